#pragma once

#include "UserCommandFile.h"

#include <QDialog>
#include <QPointer>

#include <string>
#include <vector>

class QFileDialog;
class QMenu;
class QPushButton;
class QTableWidget;

// The user-command editor: the list of the User Command File in use as a
// grid (name, command, hot-key label), with New, Change and Delete through
// the new/changed-command dialog, Load of another file and Save As.
//
// The terminal window creates it, sets target_popup_menu_ and
// registry_key_, runs InitExecute and then either SetUseCommandToMenuExecute
// (at start, to fill its pop-up) or DisplayUserCommandDefineFormExecute (the
// editor shown modally), and frees it.
//
// The file it works on is the open dialog's file name (fileName()), as the
// settings hold it: a relative name lies in the program's per-user data
// folder. ButtonOK's Tag records what happened last: 0 an entry was added,
// changed or deleted, 1 another file was loaded, 2 the list was saved under a
// new name; OK saves the list only after 0.
class TTerminalCommandUserDefineForm : public QDialog {
    Q_OBJECT
public:
    explicit TTerminalCommandUserDefineForm(QWidget *owner = nullptr);
    ~TTerminalCommandUserDefineForm() override;

    // The file named in the settings; the start folder of the file dialogs.
    std::string user_command_file_name_ = ".\\default.ucf";
    // The terminal's pop-up of user commands, not owned.
    QPointer<QMenu> target_popup_menu_;
    // The device's terminal key, which holds the value "UserCmdFile".
    std::string registry_key_;

    void InitExecute();
    void GetUserCommandFileNameFromRegistryExecute();
    void SetUserCommandFileNameFromRegistryExecute();
    void LoadUserCommandFileExecute();
    // True when the list is in the file now.
    bool SaveUserCommandFileExecute();
    bool SaveAsUserCommandFileExecute();
    void SetUseCommandToMenuExecute();
    void FormShow();
    void DisplayUserCommandDefineFormExecute();
    void LoadUserCommandButtonClick();
    void SaveUserCommandButtonClick();
    bool TerminalCommandUserDefineStringGridSelectCell(int column, int row);
    void NewUserCommandExecute();
    void ChangeUserCommandExecute();
    void DeleteUserCommandExecute();

    const std::string &fileName() const { return m_fileName; }
    int buttonOKTag() const;
    // The grid's rows as the file gets them.
    std::vector<usercommands::Entry> gridEntries() const;

    QTableWidget *TerminalCommandUserDefineStringGrid;
    QPushButton *NewUserCommandButton;
    QPushButton *ChangeUserCommandButton;
    QPushButton *DeleteUserCommandButton;
    QPushButton *LoadUserCommandButton;
    QPushButton *SaveUserCommandButton;
    QPushButton *ButtonOK;
    QPushButton *ButtonCancel;
    QPushButton *ButtonHelp;
    QFileDialog *TerminalUserCommandOpenDialog;
    QFileDialog *TerminalUserCommandSaveDialog;
    QObject *TerminalUserCommandActionList;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setButtonOKTag(int tag);
    void setCaption();
    void setRow(int row, const std::string &name, const std::string &command);
    void setLabel(int row, const std::string &ctrlText);
    std::string rowName(int row) const;
    std::string rowCommand(int row) const;
    // The row New, Change and Delete act on: the grid's current row, the
    // first while none is selected.
    int currentEntryRow() const;
    void chooseStartFolder(QFileDialog &dialog) const;

    std::string m_fileName;
    std::string m_reportedUnreadable;
};

// The editor while it exists.
extern QPointer<TTerminalCommandUserDefineForm> TerminalCommandUserDefineForm;
