#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// How the user-command windows show a command, a string of bytes: control
// characters (0x00 to 0x1F and 0x7F) as the Unicode control pictures, the
// other bytes as themselves, so that what is typed, shown and saved is the
// same and carriage return and line feed survive an edit.
namespace usercommandtext {

QString toDisplay(const std::string &command);
// A control character (below 0x20, or DEL), and the picture it is shown as
// (any other character as itself).
bool isControl(QChar c);
QChar shown(QChar c);
// The bytes of a shown command; nothing when it holds a character that a
// User Command File cannot store (a byte of 0x80 or above, or no byte).
std::optional<std::string> fromDisplay(const QString &text);
// The text of item n (0 to 133) of the code list.
QString codeListItem(int n);
inline constexpr int codeListSize = 134;
// Command names are UTF-8 in the file.
inline QString nameToDisplay(const std::string &name)
{
    return QString::fromStdString(name);
}
inline std::string nameFromDisplay(const QString &name)
{
    return name.toStdString();
}

} // namespace usercommandtext

// The new/changed-command dialog of the user-command editor: a name and a
// command, the command typed or picked from the code list of the 128
// character codes. OK closes it only for a name and a command the User
// Command File keeps as they are: a name that no other row has (letter case
// aside), that holds no "=" and does not begin with "["; a command of bytes
// below 0x80. Otherwise a box says why and the dialog stays open.
class TTerminalCommandUserDefineNewForm : public QDialog {
    Q_OBJECT
public:
    explicit TTerminalCommandUserDefineNewForm(QWidget *owner = nullptr);
    ~TTerminalCommandUserDefineNewForm() override;

    // The names of the editor's other rows, set before showing.
    std::vector<std::string> other_names_;

    void setCommandName(const std::string &name);
    void setCommand(const std::string &command);
    // The trimmed name and the command's bytes, after OK.
    std::string commandName() const;
    std::string command() const;

    void FormShow();
    void UserCommandDialogNewCommandNameChange();
    void UserCommandDialogNewCommandChange();
    void UserCommandDialogNewCommandASCIIChange(int index);

    QLabel *UserCommandDialogNewCommandNameLabel;
    QLineEdit *UserCommandDialogNewCommandName;
    QLabel *UserCommandDialogNewCommandLabel;
    QLineEdit *UserCommandDialogNewCommand;
    QComboBox *UserCommandDialogNewCommandASCII;
    QPushButton *ButtonOK;
    QPushButton *ButtonCancel;
    QPushButton *ButtonHelp;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Control characters typed or pasted become their pictures.
    void showControlPictures();
    void ButtonOKClick();
    void refuse(const char *key);
};

// The dialog while it exists.
extern QPointer<TTerminalCommandUserDefineNewForm> TerminalCommandUserDefineNewForm;
