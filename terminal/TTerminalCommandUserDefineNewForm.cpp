/*
 * Lets the user enter or change one user command, made of a name and a byte string that is edited
 * as text with control bytes shown as visible pictures. The caller fills the fields through the
 * setters and other_names_, shows the dialog and reads the results back after it was accepted.
 * Each edit runs through the textChanged handlers, which put pictures in place of raw control
 * characters and switch the command field and OK. The final checks wait for the OK click, which
 * either refuses with a box and leaves the dialog open or accepts.
 */
#include "TTerminalCommandUserDefineNewForm.h"

#include "KelMessageBox.h"
#include "KelSingleInstance.h"
#include "LangReader.h"
#include "TerminalLook.h"
#include "UserCommandFile.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <array>

// The constructor stores the newest dialog here. A QPointer turns null by itself when its object
// is destroyed, so the destructor has nothing to clear.
QPointer<TTerminalCommandUserDefineNewForm> TerminalCommandUserDefineNewForm;

namespace usercommandtext {

namespace {

// The pictures for 0x00 to 0x1F stand in code order, so adding the code to this base finds the
// picture: 0x0D becomes 0x240D. DEL lies outside that rule and has its own constant.
constexpr char16_t firstControlPicture = 0x2400;
constexpr char16_t deletePicture = 0x2421;
constexpr unsigned char deleteByte = 0x7F;

// Indexed by character code, 0 to 32, so the order of the names must not change.
constexpr std::array<const char *, 33> controlNames = {
    "NULL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
    "VT",   "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN",  "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US",  "SP",
};

} // namespace

bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == deleteByte;
}

QChar shown(QChar c)
{
    if (c.unicode() < 0x20)
        return QChar(static_cast<char16_t>(firstControlPicture + c.unicode()));
    return c.unicode() == deleteByte ? QChar(deletePicture) : c;
}

QString toDisplay(const std::string &command)
{
    QString text;
    text.reserve(static_cast<qsizetype>(command.size()));
    // The step through unsigned char stops sign extension where char is signed: byte 0xE9 becomes
    // U+00E9, not U+FFE9.
    for (const char c : command)
        text += shown(QChar(static_cast<char16_t>(static_cast<unsigned char>(c))));
    return text;
}

// Undoes toDisplay for bytes below 0x80. A raw control character is accepted too and kept as its
// own byte. A single character that does not fit fails the whole text, so a command never comes
// back with bytes missing.
std::optional<std::string> fromDisplay(const QString &text)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        // U+240D minus the base gives 0x0D. U+2420 is just past the range and is not the picture
        // of DEL, so it ends in the failure below.
        if (code >= firstControlPicture && code < firstControlPicture + 0x20)
            bytes += static_cast<char>(code - firstControlPicture);
        else if (code == deletePicture)
            bytes += static_cast<char>(deleteByte);
        else if (code < 0x80)
            bytes += static_cast<char>(code);
        else
            return std::nullopt;
    }
    return bytes;
}

// Builds a row of padded columns: item 13 is "13" filled up to seven characters, then "0D Hex",
// four spaces and "CR".
QString codeListItem(int n)
{
    // The list is longer than the 128 codes; its items 128 to 133 stay blank, and picking one is
    // refused.
    if (n < 0 || n >= 128)
        return {};
    QString item = (n < 100 ? QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')) : QString::number(n))
                       .leftJustified(7, QLatin1Char(' '));
    item += QString::number(n, 16).toUpper().rightJustified(2, QLatin1Char('0')) + QStringLiteral(" Hex");
    const bool wide = n == 15 || n == 31 || n == 47 || n == 63 || n == 96 || n == 111;
    item += QString(wide ? 5 : 4, QLatin1Char(' '));
    // This column is only a label. What a pick inserts comes from the item's index, so the special
    // cases here do not change the command.
    if (n <= 32)
        item += QLatin1String(controlNames[static_cast<std::size_t>(n)]);
    else if (n == 96)
        item += QChar(0x00B4);
    else if (n != 64 && n != 127)
        item += QChar(static_cast<char16_t>(n));
    return item;
}

} // namespace usercommandtext

namespace {

constexpr const char *section = "TERMINAL_CMD_DEF_NEW";

QString langText(const char *panel, const char *key)
{
    return QString::fromStdString(getLangText(panel, key));
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Only spaces and tabs are cut off; a line break at either end stays and is caught by the control
// check in ButtonOKClick. An all-blank name makes both indexes meet and gives an empty string.
QString trimmedName(const QString &name)
{
    qsizetype first = 0;
    qsizetype last = name.size();
    while (first < last && isBlank(name[first]))
        ++first;
    while (last > first && isBlank(name[last - 1]))
        --last;
    return name.mid(first, last - first);
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption, int left, int top)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(left, top, 100, 24);
    // An auto-default button in a dialog takes over Enter while it has the focus; switched off,
    // Enter stays with the default button.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TTerminalCommandUserDefineNewForm::TTerminalCommandUserDefineNewForm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TerminalCommandUserDefineNewForm"));
    setWindowTitle(QStringLiteral("New user command"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(443, 193);
    UserCommandDialogNewCommandNameLabel = new QLabel(QStringLiteral("Command name"), this);
    UserCommandDialogNewCommandNameLabel->setObjectName(
        QStringLiteral("UserCommandDialogNewCommandNameLabel"));
    UserCommandDialogNewCommandNameLabel->setGeometry(10, 11, 431, 16);
    UserCommandDialogNewCommandName = new QLineEdit(this);
    UserCommandDialogNewCommandName->setObjectName(QStringLiteral("UserCommandDialogNewCommandName"));
    UserCommandDialogNewCommandName->setGeometry(10, 28, 424, 21);
    UserCommandDialogNewCommandLabel = new QLabel(QStringLiteral("Command"), this);
    UserCommandDialogNewCommandLabel->setObjectName(QStringLiteral("UserCommandDialogNewCommandLabel"));
    UserCommandDialogNewCommandLabel->setGeometry(10, 60, 431, 16);
    UserCommandDialogNewCommand = new QLineEdit(this);
    UserCommandDialogNewCommand->setObjectName(QStringLiteral("UserCommandDialogNewCommand"));
    UserCommandDialogNewCommand->setGeometry(10, 77, 280, 20);
    UserCommandDialogNewCommand->setFont(terminallook::toFont({QStringLiteral("Terminal"), 9, 0, 0}));
    UserCommandDialogNewCommand->setEnabled(false);
    UserCommandDialogNewCommandASCII = new QComboBox(this);
    UserCommandDialogNewCommandASCII->setObjectName(QStringLiteral("UserCommandDialogNewCommandASCII"));
    UserCommandDialogNewCommandASCII->setGeometry(293, 77, 140, 21);
    UserCommandDialogNewCommandASCII->setMaxVisibleItems(7);
    UserCommandDialogNewCommandASCII->setFont(terminallook::toFont({QStringLiteral("Terminal"), 9, 0, 0}));
    for (int n = 0; n < usercommandtext::codeListSize; ++n)
        UserCommandDialogNewCommandASCII->addItem(usercommandtext::codeListItem(n));
    // Filling a combo box selects its first item, so the selection is taken back.
    UserCommandDialogNewCommandASCII->setCurrentIndex(-1);
    ButtonOK = button(this, "ButtonOK", QStringLiteral("OK"), 94, 163);
    ButtonOK->setDefault(true);
    ButtonOK->setEnabled(false);
    ButtonCancel = button(this, "ButtonCancel", QStringLiteral("Cancel"), 214, 163);
    ButtonHelp = button(this, "ButtonHelp", QStringLiteral("Help"), 334, 163);
    ButtonHelp->setEnabled(false);

    connect(UserCommandDialogNewCommandName, &QLineEdit::textChanged, this,
            &TTerminalCommandUserDefineNewForm::UserCommandDialogNewCommandNameChange);
    // Pictures go in before the OK state is worked out. Replacing the text fires textChanged
    // again, so this runs nested once; the inner pass finds nothing raw and goes no deeper.
    connect(UserCommandDialogNewCommand, &QLineEdit::textChanged, this, [this] {
        showControlPictures();
        UserCommandDialogNewCommandChange();
    });
    // The activated signal comes from a pick by the user and not from setCurrentIndex, so the
    // reset in FormShow inserts nothing, and picking the same item twice inserts it twice.
    connect(UserCommandDialogNewCommandASCII, &QComboBox::activated, this,
            &TTerminalCommandUserDefineNewForm::UserCommandDialogNewCommandASCIIChange);
    connect(ButtonOK, &QPushButton::clicked, this, &TTerminalCommandUserDefineNewForm::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    TerminalCommandUserDefineNewForm = this;
}

TTerminalCommandUserDefineNewForm::~TTerminalCommandUserDefineNewForm() = default;

void TTerminalCommandUserDefineNewForm::setCommandName(const std::string &name)
{
    UserCommandDialogNewCommandName->setText(usercommandtext::nameToDisplay(name));
}

// setText also works on the disabled field, so the two setters may be called in either order.
void TTerminalCommandUserDefineNewForm::setCommand(const std::string &command)
{
    UserCommandDialogNewCommand->setText(usercommandtext::toDisplay(command));
}

std::string TTerminalCommandUserDefineNewForm::commandName() const
{
    return usercommandtext::nameFromDisplay(trimmedName(UserCommandDialogNewCommandName->text()));
}

std::string TTerminalCommandUserDefineNewForm::command() const
{
    // The fallback to an empty string is not reached after OK, because ButtonOKClick has tested
    // the same text.
    return usercommandtext::fromDisplay(UserCommandDialogNewCommand->text()).value_or(std::string());
}

void TTerminalCommandUserDefineNewForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TTerminalCommandUserDefineNewForm::FormShow()
{
    UserCommandDialogNewCommandName->setFocus();
    UserCommandDialogNewCommandASCII->setCurrentIndex(-1);
    if (KelSingleInstance<LangReader>::instanceExists()) {
        setWindowTitle(QString::fromStdString(getLangHeadline(section)));
        UserCommandDialogNewCommandNameLabel->setText(langText(section, "label_cmd_name"));
        UserCommandDialogNewCommandLabel->setText(langText(section, "label_cmd"));
        ButtonOK->setText(langText("BUTTONS", "ok"));
        ButtonCancel->setText(langText("BUTTONS", "cancel"));
        ButtonHelp->setText(langText("BUTTONS", "help"));
    }
    // Setters called before the show have enabled OK through textChanged. This takes it back, so a
    // prefilled dialog can be confirmed only after an edit.
    ButtonOK->setEnabled(false);
}

void TTerminalCommandUserDefineNewForm::UserCommandDialogNewCommandNameChange()
{
    // Blanks count as a name here; the trimmed name is judged on OK. The command keeps its text
    // while its field is disabled.
    const bool named = !UserCommandDialogNewCommandName->text().isEmpty();
    UserCommandDialogNewCommand->setEnabled(named);
    ButtonOK->setEnabled(named && !UserCommandDialogNewCommand->text().isEmpty());
}

void TTerminalCommandUserDefineNewForm::UserCommandDialogNewCommandChange()
{
    ButtonOK->setEnabled(!UserCommandDialogNewCommand->text().isEmpty());
}

void TTerminalCommandUserDefineNewForm::UserCommandDialogNewCommandASCIIChange(int index)
{
    if (index < 0)
        return;
    if (index >= 0x80) {
        refuse("error.user_cmd_byte_not_storable");
        return;
    }
    // The list is in code order, so the index is the byte itself: index 10 adds U+240A. It goes to
    // the end of the text, wherever the cursor stands.
    UserCommandDialogNewCommand->setText(
        UserCommandDialogNewCommand->text() +
        usercommandtext::toDisplay(std::string(1, static_cast<char>(index))));
}

void TTerminalCommandUserDefineNewForm::showControlPictures()
{
    QLineEdit *edit = UserCommandDialogNewCommand;
    QString text = edit->text();
    bool raw = false;
    for (QChar &c : text) {
        if (usercommandtext::isControl(c)) {
            c = usercommandtext::shown(c);
            raw = true;
        }
    }
    if (!raw)
        return;
    // Each character was replaced by exactly one other, so the old position still fits; setText
    // alone would leave the cursor at the end.
    const int cursor = edit->cursorPosition();
    edit->setText(text);
    edit->setCursorPosition(cursor);
}

void TTerminalCommandUserDefineNewForm::refuse(const char *key)
{
    gui::messageBox(this, getLangText("EXCEPTIONS", key), getLangText("EXCEPTIONS", "error"), 16);
}

void TTerminalCommandUserDefineNewForm::ButtonOKClick()
{
    const QString name = trimmedName(UserCommandDialogNewCommandName->text());
    // The name field does not turn control characters into pictures, so pasted ones are still raw
    // and can be found here.
    const bool control = std::any_of(name.begin(), name.end(), usercommandtext::isControl);
    if (name.isEmpty() || name.contains(QLatin1Char('=')) || name.startsWith(QLatin1Char('[')) || control) {
        refuse("error.user_cmd_name_invalid");
        return;
    }
    const std::string bare = usercommandtext::nameFromDisplay(name);
    // Compares the same trimmed form that commandName returns: " Reset " clashes with another row
    // named "reset".
    if (std::any_of(other_names_.begin(), other_names_.end(),
                    [&](const std::string &other) { return usercommands::equalNoCase(other, bare); })) {
        refuse("error.user_cmd_name_exists");
        return;
    }
    // Only success counts here, as command() converts again later. An empty command would pass
    // this test; the disabled OK button is what keeps it out.
    if (!usercommandtext::fromDisplay(UserCommandDialogNewCommand->text())) {
        refuse("error.user_cmd_byte_not_storable");
        return;
    }
    accept();
}
