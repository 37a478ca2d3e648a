/*
 * Keeps a list of user commands in a table and moves it between the settings, a command file and
 * the terminal's pop-up menu. The settings give the file name, the file fills the rows, New,
 * Change and Delete alter the rows alone, and OK or Save as writes them out. The menu is rebuilt
 * from the file and not from the rows, so a save has to come before it. Loading, saving, caption
 * and menu all work on m_fileName, and the tag on ButtonOK tells the modal call whether the rows
 * still need saving. Load and a finished Save as touch the settings while the dialog is still
 * open, so Cancel has to go back to the remembered name.
 */
#include "TTerminalCommandUserDefineForm.h"

#include "FileDialog.h"
#include "GuiBoundary.h"
#include "KelMessageBox.h"
#include "KelSingleInstance.h"
#include "LangReader.h"
#include "NotificationBase.h"
#include "ReplaceFile.h"
#include "TTerminalCommandUserDefineNewForm.h"
#include "TTerminalForm.h"
#include "TerminalFile.h"
#include "TerminalLook.h"
#include "UserCommandFile.h"

#include <QAction>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>

#include <filesystem>
#include <memory>
#include <system_error>

QPointer<TTerminalCommandUserDefineForm> TerminalCommandUserDefineForm;

namespace {

constexpr const char *section = "TERMINAL_CMD_DEF";
constexpr const char *tagProperty = "Tag";
// Title for as long as there is no LangReader; setCaption appends the file's path to either title.
constexpr const char *designCaption = "User define commandos";
constexpr int nameColumn = 0;
constexpr int commandColumn = 1;
constexpr int labelColumn = 2;
// Item data role under which a command cell keeps the command itself, next to the text it
// displays.
constexpr int commandRole = Qt::UserRole;

QString langText(const char *panel, const char *key)
{
    return QString::fromStdString(getLangText(panel, key));
}

QString pathText(const std::string &path)
{
    return QString::fromStdString(path);
}

// Makes one button of the fixed 100 x 24 size. Auto-default is switched off because QDialog
// otherwise lets Enter press such a button, which could start New or Load while the user is in the
// grid.
QPushButton *button(QWidget *parent, const char *name, const char *caption, int left, int top)
{
    auto *b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(left, top, 100, 24);
    b->setAutoDefault(false);
    return b;
}

// Both file dialogs share these settings. A name typed without an extension gets the suffix, so
// "list" becomes "list.UCF"; the filter names both spellings because file name matching can be
// case-sensitive.
QFileDialog *fileDialog(QWidget *parent, const char *name, QFileDialog::AcceptMode mode)
{
    QFileDialog *dialog = gui::fileDialog(parent, name, mode);
    dialog->setDefaultSuffix(QStringLiteral("UCF"));
    dialog->setNameFilter(QStringLiteral("User Command File (*.UCF *.ucf)"));
    return dialog;
}

// The error_code overload keeps is_regular_file from throwing: a path that cannot be examined
// counts as no file, as does an empty one.
bool fileExists(const std::filesystem::path &path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

} // namespace

TTerminalCommandUserDefineForm::TTerminalCommandUserDefineForm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TerminalCommandUserDefineForm"));
    setWindowTitle(QString::fromLatin1(designCaption));
    // CustomizeWindowHint drops the default title bar buttons and only the title is added back, so
    // the dialog is left through OK, Cancel or Escape.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The controls are placed at fixed coordinates without a layout, so the size must not change.
    // The rightmost buttons end at 643 + 100 = 743 of 752, the lowest at 423 + 24 = 447 of 453.
    setFixedSize(752, 453);

    auto *grid = new QTableWidget(1, 3, this);
    TerminalCommandUserDefineStringGrid = grid;
    grid->setObjectName(QStringLiteral("TerminalCommandUserDefineStringGrid"));
    grid->setGeometry(10, 11, 613, 400);
    grid->setFont(terminallook::toFont({QStringLiteral("Terminal"), 9, 0, 0}));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->setHorizontalHeaderLabels({QString(), QString(), QString()});
    // 243 + 243 + 120 = 606, which fits the grid's width of 613 without a horizontal scroll bar.
    for (auto [column, width] : {std::pair{0, 243}, {1, 243}, {2, 120}})
        grid->setColumnWidth(column, width);
    // The grid has at least one row from here on; an empty list is shown as one blank row.
    // ChangeUserCommandExecute indexes the entries without a check and depends on this.
    setRow(0, {}, {});
    grid->setItem(0, labelColumn, new QTableWidgetItem);
    // The handler takes the column first and counts rows from 1, so the grid's row 0 is passed as
    // 1. Its result is not used.
    connect(grid, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { TerminalCommandUserDefineStringGridSelectCell(column, row + 1); });

    NewUserCommandButton = button(this, "NewUserCommandButton", "New", 643, 11);
    ChangeUserCommandButton = button(this, "ChangeUserCommandButton", "Change", 643, 63);
    DeleteUserCommandButton = button(this, "DeleteUserCommandButton", "Delete", 643, 114);
    LoadUserCommandButton = button(this, "LoadUserCommandButton", "Load", 643, 321);
    SaveUserCommandButton = button(this, "SaveUserCommandButton", "Save as", 643, 372);
    ButtonOK = button(this, "ButtonOK", "OK", 403, 423);
    ButtonCancel = button(this, "ButtonCancel", "Cancel", 523, 423);
    ButtonHelp = button(this, "ButtonHelp", "Help", 643, 423);
    ButtonHelp->setEnabled(false);
    ButtonOK->setProperty(tagProperty, 0);
    ButtonOK->setEnabled(false);
    TerminalUserCommandOpenDialog =
        fileDialog(this, "TerminalUserCommandOpenDialog", QFileDialog::AcceptOpen);
    TerminalUserCommandSaveDialog =
        fileDialog(this, "TerminalUserCommandSaveDialog", QFileDialog::AcceptSave);

    TerminalUserCommandActionList = new QObject(this);
    TerminalUserCommandActionList->setObjectName(QStringLiteral("TerminalUserCommandActionList"));
    // Makes an action that can be found by its object name and runs the given method through
    // gui::guarded, under the action's name plus "Execute": "Init" runs as "InitExecute". The
    // handler is a template parameter because some of the methods return bool and others void; the
    // result is dropped. The name is captured as a string by value, as the lambda outlives this
    // constructor.
    const auto action = [this](const char *name, auto handler) {
        auto *a = new QAction(QString::fromLatin1(name), TerminalUserCommandActionList);
        a->setObjectName(QString::fromLatin1(name));
        const std::string handlerName = std::string(name) + "Execute";
        connect(a, &QAction::triggered, this, [this, handler, handlerName] {
            gui::guarded(handlerName.c_str(), [&] { (this->*handler)(); });
        });
        return a;
    };
    using F = TTerminalCommandUserDefineForm;
    action("Init", &F::InitExecute);
    action("DisplayUserCommandDefineForm", &F::DisplayUserCommandDefineFormExecute);
    action("GetUserCommandFileNameFromRegistry", &F::GetUserCommandFileNameFromRegistryExecute);
    action("SetUserCommandFileNameFromRegistry", &F::SetUserCommandFileNameFromRegistryExecute);
    action("LoadUserCommandFile", &F::LoadUserCommandFileExecute);
    action("SaveUserCommandFile", &F::SaveUserCommandFileExecute);
    action("SaveAsUserCommandFile", &F::SaveAsUserCommandFileExecute);
    QAction *newCommand = action("NewUserCommand", &F::NewUserCommandExecute);
    QAction *changeCommand = action("ChangeUserCommand", &F::ChangeUserCommandExecute);
    QAction *deleteCommand = action("DeleteUserCommand", &F::DeleteUserCommandExecute);
    action("SetUseCommandToMenu", &F::SetUseCommandToMenuExecute);
    // These three buttons go through their actions, so a click and a triggered action take the
    // same guarded path. Load and Save as have click handlers of their own, since they ask for a
    // file first.
    connect(NewUserCommandButton, &QPushButton::clicked, newCommand, &QAction::trigger);
    connect(ChangeUserCommandButton, &QPushButton::clicked, changeCommand, &QAction::trigger);
    connect(DeleteUserCommandButton, &QPushButton::clicked, deleteCommand, &QAction::trigger);
    connect(LoadUserCommandButton, &QPushButton::clicked, this,
            [this] { gui::guarded("LoadUserCommandButtonClick", [this] { LoadUserCommandButtonClick(); }); });
    connect(SaveUserCommandButton, &QPushButton::clicked, this,
            [this] { gui::guarded("SaveUserCommandButtonClick", [this] { SaveUserCommandButtonClick(); }); });
    // accept only closes the dialog; the saving is done by DisplayUserCommandDefineFormExecute
    // once exec returns.
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    grid->setFocus();
    // Set last, so that code following the global pointer finds the controls and actions already
    // built.
    TerminalCommandUserDefineForm = this;
}

TTerminalCommandUserDefineForm::~TTerminalCommandUserDefineForm() = default;

int TTerminalCommandUserDefineForm::buttonOKTag() const
{
    return ButtonOK->property(tagProperty).toInt();
}

// Records the latest operation and makes OK available, which FormShow leaves disabled until
// something has happened.
void TTerminalCommandUserDefineForm::setButtonOKTag(int tag)
{
    ButtonOK->setProperty(tagProperty, tag);
    ButtonOK->setEnabled(true);
}

// --- the grid ---

void TTerminalCommandUserDefineForm::setRow(int row, const std::string &name, const std::string &command)
{
    // Replaces the name and command cells and leaves the label cell alone, since a label belongs
    // to the row's place and not to its entry. The table owns the items and deletes those they
    // replace.
    QTableWidget *grid = TerminalCommandUserDefineStringGrid;
    auto *nameItem = new QTableWidgetItem(usercommandtext::nameToDisplay(name));
    auto *commandItem = new QTableWidgetItem(usercommandtext::toDisplay(command));
    // The displayed text is a converted form, so the command is also kept as bytes; rowCommand
    // reads these and never has to convert the display text back.
    commandItem->setData(commandRole, QByteArray::fromStdString(command));
    grid->setItem(row, nameColumn, nameItem);
    grid->setItem(row, commandColumn, commandItem);
}

// The label is worked out from the row number alone, so it stays right when entries move up
// through the rows.
void TTerminalCommandUserDefineForm::setLabel(int row, const std::string &ctrlText)
{
    TerminalCommandUserDefineStringGrid->setItem(
        row, labelColumn,
        new QTableWidgetItem(QString::fromStdString(usercommands::hotKeyLabel(row, ctrlText))));
}

// Unlike the command, the name is converted back from the displayed text. A missing cell gives an
// empty name.
std::string TTerminalCommandUserDefineForm::rowName(int row) const
{
    const QTableWidgetItem *item = TerminalCommandUserDefineStringGrid->item(row, nameColumn);
    return item ? usercommandtext::nameFromDisplay(item->text()) : std::string();
}

std::string TTerminalCommandUserDefineForm::rowCommand(int row) const
{
    const QTableWidgetItem *item = TerminalCommandUserDefineStringGrid->item(row, commandColumn);
    return item ? item->data(commandRole).toByteArray().toStdString() : std::string();
}

// The blank row of an empty list is included, so the result has at least one entry, possibly with
// an empty name and command.
std::vector<usercommands::Entry> TTerminalCommandUserDefineForm::gridEntries() const
{
    std::vector<usercommands::Entry> entries;
    for (int row = 0; row < TerminalCommandUserDefineStringGrid->rowCount(); ++row)
        entries.push_back({rowName(row), rowCommand(row)});
    return entries;
}

int TTerminalCommandUserDefineForm::currentEntryRow() const
{
    const int row = TerminalCommandUserDefineStringGrid->currentRow();
    // Qt reports -1 while no cell is current; that falls back to row 0, which exists because the
    // grid is never left without rows.
    return row >= 0 && row < TerminalCommandUserDefineStringGrid->rowCount() ? row : 0;
}

bool TTerminalCommandUserDefineForm::TerminalCommandUserDefineStringGridSelectCell(int, int)
{
    // The grid keeps its current row itself; every cell may be selected.
    return true;
}

// --- settings and file ---

void TTerminalCommandUserDefineForm::InitExecute()
{
    // The order matters: loading resolves the name just read, and the menu reads the file that
    // loading may first have to create.
    GetUserCommandFileNameFromRegistryExecute();
    LoadUserCommandFileExecute();
    SetUseCommandToMenuExecute();
}

void TTerminalCommandUserDefineForm::GetUserCommandFileNameFromRegistryExecute()
{
    const std::string name = usercommands::storedFileNameOrDefault(registry_key_);
    // Both names start out equal. Load and Save as then move m_fileName on, while this one keeps
    // the settings' name as last read, for chooseStartFolder.
    user_command_file_name_ = name;
    m_fileName = name;
}

void TTerminalCommandUserDefineForm::SetUserCommandFileNameFromRegistryExecute()
{
    usercommands::storeFileName(registry_key_, usercommands::storedFileName(registry_key_)
                                                   ? m_fileName
                                                   : usercommands::defaultFileName);
}

void TTerminalCommandUserDefineForm::LoadUserCommandFileExecute()
{
    QTableWidget *grid = TerminalCommandUserDefineStringGrid;
    // The old rows are cleared before the file is read, so after a failure the grid does not show
    // another file's entries under the new name.
    grid->setRowCount(1);
    setRow(0, {}, {});
    grid->setItem(0, labelColumn, new QTableWidgetItem);
    const std::filesystem::path path = usercommands::resolve(m_fileName);
    const usercommands::Loaded loaded = usercommands::loadOrCreate(path);
    if (loaded.state == usercommands::Loaded::State::Unreadable) {
        // Once per editor: showing it loads the file again.
        if (m_reportedUnreadable != path.string())
            terminalfile::showFileError(this, "error.cannot_open_file", path.string());
        // Only the last path is remembered: unreadable files A, B and then A again give three
        // messages, A twice in a row gives one.
        m_reportedUnreadable = path.string();
        return;
    }
    if (loaded.state == usercommands::Loaded::State::CannotCreate) {
        // Not remembered like the unreadable case, so this message appears at each load that fails
        // this way.
        terminalfile::showFileError(this, "error.cannot_save_file", path.string());
        return;
    }
    const std::vector<usercommands::Entry> entries = usercommands::entries(loaded.file);
    const std::string ctrl = usercommands::ctrlText();
    // With no entries the grid keeps its one blank row and the loop does nothing; with 5 entries
    // there are 5 rows, each labelled by its position.
    grid->setRowCount(std::max<int>(1, static_cast<int>(entries.size())));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int row = static_cast<int>(i);
        setRow(row, entries[i].name, entries[i].command);
        setLabel(row, ctrl);
    }
}

bool TTerminalCommandUserDefineForm::SaveUserCommandFileExecute()
{
    const std::filesystem::path path = usercommands::resolve(m_fileName);
    // A read-only file leads to the Save as dialog, which calls this method again with the name
    // chosen there. The result here is false even if that inner save succeeds, because the file
    // asked for was not written; SaveUserCommandButtonClick allows for this.
    if (platform::isReadOnly(path.string())) {
        NotificationBase::post(true, NotificationMsgBase::KindUserMessage, 0,
                               "message.utcf_file_is_read_only");
        SaveUserCommandButtonClick();
        return false;
    }
    // save gives an empty result on success; anything else is treated as a failure.
    if (!usercommands::save(path, usercommands::fileText(gridEntries())).empty()) {
        terminalfile::showFileError(this, "error.cannot_save_file", path.string());
        return false;
    }
    return true;
}

bool TTerminalCommandUserDefineForm::SaveAsUserCommandFileExecute()
{
    // The rows go to m_fileName, so the caller sets the new name first. Settings and tag change
    // only after the write has succeeded.
    if (!SaveUserCommandFileExecute())
        return false;
    SetUserCommandFileNameFromRegistryExecute();
    setButtonOKTag(2);
    return true;
}

void TTerminalCommandUserDefineForm::SetUseCommandToMenuExecute()
{
    // The menu belongs to the terminal, and the QPointer is empty once it is gone; the refresh at
    // the end is still triggered then.
    if (target_popup_menu_) {
        // actions() returns a list of its own, so taking entries out of the menu does not disturb
        // the loop.
        const QList<QAction *> entries = target_popup_menu_->actions();
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            target_popup_menu_->removeAction(*it);
            delete *it;
        }
        const std::filesystem::path path = usercommands::resolve(m_fileName);
        // The entries come from the file, so rows edited but not yet saved do not appear in the
        // menu.
        for (const usercommands::Entry &command : usercommands::readEntries(m_fileName)) {
            auto *entry = new QAction(usercommandtext::nameToDisplay(command.name), target_popup_menu_);
            entry->setToolTip(pathText(path.string()));
            target_popup_menu_->addAction(entry);
        }
    }
    if (TerminalForm && TerminalForm->RefreshUserCommandsAction)
        TerminalForm->RefreshUserCommandsAction->trigger();
}

// --- the window ---

void TTerminalCommandUserDefineForm::setCaption()
{
    // The language texts are asked for only when a LangReader exists; without one the built-in
    // title is used.
    const QString headline = KelSingleInstance<LangReader>::instanceExists()
                                 ? QString::fromStdString(getLangHeadline(section))
                                 : QString::fromLatin1(designCaption);
    setWindowTitle(headline + QStringLiteral(" [") + pathText(usercommands::resolve(m_fileName).string()) +
                   QStringLiteral("]"));
}

void TTerminalCommandUserDefineForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    gui::guarded("TTerminalCommandUserDefineForm::FormShow", [this] { FormShow(); });
}

void TTerminalCommandUserDefineForm::FormShow()
{
    // Showing reads name and file afresh, which replaces whatever the grid held, including the
    // rows loaded by InitExecute.
    GetUserCommandFileNameFromRegistryExecute();
    LoadUserCommandFileExecute();
    setCaption();
    if (KelSingleInstance<LangReader>::instanceExists()) {
        TerminalCommandUserDefineStringGrid->setHorizontalHeaderLabels({langText(section, "label_cmd_name"),
                                                                        langText(section, "label_cmd"),
                                                                        langText(section, "label_cmd_fx")});
        const std::pair<QPushButton *, const char *> buttons[] = {
            {ButtonOK, "accept"},
            {ButtonCancel, "cancel"},
            {ButtonHelp, "help"},
            {NewUserCommandButton, "new"},
            {ChangeUserCommandButton, "change"},
            {DeleteUserCommandButton, "delete"},
            {LoadUserCommandButton, "load"},
            {SaveUserCommandButton, "save_as"},
        };
        for (const auto &[b, key] : buttons)
            b->setText(langText("BUTTONS", key));
    }
    // Nothing has been changed yet, so only Cancel is offered until setButtonOKTag enables OK.
    ButtonOK->setEnabled(false);
}

void TTerminalCommandUserDefineForm::DisplayUserCommandDefineFormExecute()
{
    GetUserCommandFileNameFromRegistryExecute();
    // Taken before the dialog opens, because Load and Save as change m_fileName while it is open.
    const std::string remembered = m_fileName;
    if (exec() == QDialog::Accepted) {
        // After 1 the rows are those just loaded and after 2 those just saved, so writing them
        // again would gain nothing. An edit after either sets the tag back to 0, and OK then saves
        // to the file now in use.
        const int tag = buttonOKTag();
        if (tag != 1 && tag != 2)
            SaveUserCommandFileExecute();
        // Has to follow the save, as the menu is filled from the file.
        SetUseCommandToMenuExecute();
        return;
    }
    // Cancel returns to the earlier name in the settings too. A file already written by Save as
    // stays on disk.
    m_fileName = remembered;
    SetUserCommandFileNameFromRegistryExecute();
}

void TTerminalCommandUserDefineForm::chooseStartFolder(QFileDialog &dialog) const
{
    std::filesystem::path folder;
    // The folder of the file named in the settings comes first, then that of the project file in
    // the owner window's title. If neither file exists, the dialog keeps its own folder.
    const std::filesystem::path current = usercommands::resolve(user_command_file_name_);
    if (fileExists(current)) {
        folder = current.parent_path();
    } else if (parentWidget()) {
        // The name as it stands: a relative one is not made absolute here.
        const std::filesystem::path project =
            terminalfile::projectFileOfCaption(parentWidget()->window()->windowTitle()).toStdString();
        if (fileExists(project))
            folder = project.parent_path();
    }
    if (!folder.empty())
        dialog.setDirectory(pathText(folder.string()));
}

void TTerminalCommandUserDefineForm::LoadUserCommandButtonClick()
{
    chooseStartFolder(*TerminalUserCommandOpenDialog);
    const std::optional<QString> chosen = gui::chosenFile(*TerminalUserCommandOpenDialog);
    if (!chosen)
        return;
    // The new file's entries replace the rows, including edits not yet saved.
    m_fileName = chosen->toStdString();
    setCaption();
    LoadUserCommandFileExecute();
    SetUserCommandFileNameFromRegistryExecute();
    // From now on OK closes without writing, until an edit sets the tag to 0.
    setButtonOKTag(1);
}

void TTerminalCommandUserDefineForm::SaveUserCommandButtonClick()
{
    chooseStartFolder(*TerminalUserCommandSaveDialog);
    const std::optional<QString> chosen = gui::chosenFile(*TerminalUserCommandSaveDialog);
    if (!chosen)
        return;
    // Kept for undoing the choice. Saving to a read-only A opens a second dialog: if B is saved
    // there, m_fileName is B, differs from the picked A and stays. If that dialog is cancelled or
    // B fails, m_fileName is A again and this name comes back.
    const std::string previous = m_fileName;
    const std::string picked = chosen->toStdString();
    m_fileName = picked;
    setCaption();
    // A list that did not reach the new file keeps the file it came from.
    if (!SaveAsUserCommandFileExecute() && m_fileName == picked) {
        m_fileName = previous;
        setCaption();
    }
}

// --- the entries ---

namespace {

// The dialog, shown modally with the row's name and command and the names
// of the other rows; true on OK.
bool askForCommand(TTerminalCommandUserDefineNewForm &dialog, const std::vector<usercommands::Entry> &rows,
                   int except, const usercommands::Entry &start)
{
    // Collects the names in use elsewhere in the list. The row being changed is left out so that
    // it can keep its own name; New passes -1, which matches no row. Names are added without
    // clearing, so each call needs a fresh dialog.
    for (int row = 0; row < static_cast<int>(rows.size()); ++row)
        if (row != except && !rows[static_cast<std::size_t>(row)].name.empty())
            dialog.other_names_.push_back(rows[static_cast<std::size_t>(row)].name);
    dialog.setCommandName(start.name);
    dialog.setCommand(start.command);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

void TTerminalCommandUserDefineForm::NewUserCommandExecute()
{
    auto dialog = std::make_unique<TTerminalCommandUserDefineNewForm>(this);
    QTableWidget *grid = TerminalCommandUserDefineStringGrid;
    const bool accepted = askForCommand(*dialog, gridEntries(), -1, {});
    if (accepted) {
        int row = 0;
        // A single row without a name stands for an empty list and is filled in place. Otherwise a
        // row is added: with 3 rows the new entry gets index 3 and the count becomes 4.
        if (grid->rowCount() != 1 || !rowName(0).empty()) {
            row = grid->rowCount();
            grid->setRowCount(row + 1);
        }
        setRow(row, dialog->commandName(), dialog->command());
        setButtonOKTag(0);
    }
    // Also after Cancel: the last row shows the label of its place.
    setLabel(grid->rowCount() - 1, usercommands::ctrlText());
}

void TTerminalCommandUserDefineForm::ChangeUserCommandExecute()
{
    auto dialog = std::make_unique<TTerminalCommandUserDefineNewForm>(this);
    const int row = currentEntryRow();
    const std::vector<usercommands::Entry> rows = gridEntries();
    if (!askForCommand(*dialog, rows, row, rows[static_cast<std::size_t>(row)]))
        return;
    // The label is not touched, as the entry keeps its place.
    setRow(row, dialog->commandName(), dialog->command());
    setButtonOKTag(0);
}

void TTerminalCommandUserDefineForm::DeleteUserCommandExecute()
{
    QTableWidget *grid = TerminalCommandUserDefineStringGrid;
    const int selected = currentEntryRow();
    // Moves the later entries up by one and then drops the last row. Deleting row 0 of A, B, C
    // writes B to row 0 and C to row 1 and removes row 2; the labels stay with their rows. A
    // single row is blanked instead, which keeps the grid at one row or more.
    for (int row = selected; row + 1 < grid->rowCount(); ++row)
        setRow(row, rowName(row + 1), rowCommand(row + 1));
    if (grid->rowCount() < 2)
        setRow(0, {}, {});
    else
        grid->setRowCount(grid->rowCount() - 1);
    setButtonOKTag(0);
}
