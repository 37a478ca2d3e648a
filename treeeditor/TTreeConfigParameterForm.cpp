/*
 * Lets the user change the value of the tree's current parameter in a modal dialog.
 * DisplayParameterForChangesExecute reads the actual and standard value, fillByType picks a list,
 * number or string editor by the parameter's type, and OK runs writeByType, which checks the
 * limits and writes. For numbers and lists the value being edited is held in ParameterValue and
 * the widgets only show it; for strings the edit field itself holds it. The parameter is looked up
 * again through the global TreeConfigForm in each handler, so the dialog depends on the tree's
 * current row staying the same while it is open.
 */
#include "TTreeConfigParameterForm.h"

#include "CfgQuilbyConfigManager.h"
#include "EX_Base.h"
#include "GuiBoundary.h"
#include "KelAsciiTable.h"
#include "KelMessageBox.h"
#include "KelSingleInstance.h"
#include "LangReader.h"
#include "SkarnCfgConfigManager.h"
#include "TTreeConfigForm.h"
#include "TreeValueText.h"

#include <QAction>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>

QPointer<TTreeConfigParameterForm> TreeConfigParameterForm;

namespace {

using Layout = SkarnCfgConfigLayout;
using Parameter = Layout::Parameter;

constexpr const char *section = "CONFIG_TREE_PARAMETER_FORM";
// The index is the radix number used throughout this dialog: 0 decimal, 1 hexadecimal, 2 octal, 3
// binary. RadixItems, the digit counts in switchRadix and the stored row formats follow the same
// order.
constexpr std::array<const char *, 4> radixLetters{"d", "h", "o", "b"};
// A QLineEdit's own "no limit".
constexpr int unlimited = 32767;

QString lang(const char *panel, const std::string &key)
{
    return QString::fromStdString(getLangText(panel, key));
}

bool isNumberType(std::uint32_t type)
{
    // These types are typed as digits in one of the four radixes; they alone use the radix panel,
    // the key filter and the row format.
    return type == Layout::WORD || type == Layout::DWORD || type == Layout::BYTE || type == Layout::BITFIELD;
}

bool isSelection(std::uint32_t type)
{
    return type == Layout::WORD_SELECTION || type == Layout::BYTE_SELECTION || type == Layout::THREE_BYTE_SELECTION;
}

bool isListType(std::uint32_t type)
{
    // These types are chosen from the combo box. A type that is neither number, list nor STRING
    // gets no editor and is not written.
    return type == Layout::BIT || type == Layout::CHARACTER || isSelection(type);
}

// "char_07f", "ascii_000": the language key of a character code.
std::string codeKey(const char *prefix, int code)
{
    // The longest key made here is "ascii_" with three digits: 6 + 3 characters and the closing
    // zero need 10 of the 16 bytes.
    char key[16];
    std::snprintf(key, sizeof key, "%s%03x", prefix, static_cast<unsigned>(code));
    return key;
}

// The device keeps texts as bytes, one per character.
QString fromDevice(const std::string &text)
{
    // The size is passed along, so zero bytes inside the text do not end it early; untilZero does
    // that where it is wanted.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string toDevice(const QString &text)
{
    // A character outside Latin-1 has no byte of its own and does not survive the conversion.
    return text.toLatin1().toStdString();
}

// The data set holds a STRING filled up with zero bytes.
std::string untilZero(const std::string &text)
{
    // Without a zero byte find gives npos, and substr then returns the whole text.
    return text.substr(0, text.find('\0'));
}

// What an exception says without the class name in front.
std::string reasonOf(const std::string &text)
{
    // For example "<X> too large" has its end at position 2, so the text from position 4 is kept:
    // "too large". A text without a leading '<' or without "> " is returned as it is.
    const auto end = text.find("> ");
    return !text.empty() && text.front() == '<' && end != std::string::npos ? text.substr(end + 2) : text;
}

} // namespace

TTreeConfigParameterForm::TTreeConfigParameterForm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TreeConfigParameterForm"));
    setWindowTitle(QStringLiteral("Parameter name"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(672, 243);
    QFont formFont = font();
    // The font is set in pixels because all positions below are fixed pixel values; a size in
    // points would grow with the screen's resolution and overrun them.
    formFont.setPixelSize(11);
    setFont(formFont);

    const auto label = [](QWidget *parent, const char *name, const char *text, int left, int top, int width) {
        auto *l = new QLabel(QString::fromLatin1(text), parent);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(left, top, width, 16);
        return l;
    };
    ParameterName = label(this, "ParameterName", "", 10, 8, 430);
    ParameterName->resize(430, 20);
    ParameterName->setAlignment(Qt::AlignCenter);
    QFont nameFont = ParameterName->font();
    nameFont.setBold(true);
    nameFont.setPixelSize(13);
    ParameterName->setFont(nameFont);

    ParameterGroupBox = new QGroupBox(this);
    ParameterGroupBox->setObjectName(QStringLiteral("ParameterGroupBox"));
    ParameterGroupBox->setGeometry(10, 30, 653, 64);
    ParameterActValueLabel = label(ParameterGroupBox, "ParameterActValueLabel", "Actual value", 9, 10, 416);
    ParameterActValueComboBox = new QComboBox(ParameterGroupBox);
    ParameterActValueComboBox->setObjectName(QStringLiteral("ParameterActValueComboBox"));
    ParameterActValueComboBox->setGeometry(9, 30, 56, 21);
    // Only a choice of the user is a change, as the list's own filling is not.
    connect(ParameterActValueComboBox, &QComboBox::activated, this, [this] {
        gui::guarded("ParameterActValueComboBoxChange", [this] { ParameterActValueComboBoxChange(ParameterActValueComboBox); });
    });

    ParameterActValueMaskEditPanel = new QFrame(ParameterGroupBox);
    ParameterActValueMaskEditPanel->setObjectName(QStringLiteral("ParameterActValueMaskEditPanel"));
    ParameterActValueMaskEditPanel->setGeometry(72, 30, 155, 25);
    ParameterActValueMaskEditPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    ParameterActValueMaskEditRadix = new QFrame(ParameterActValueMaskEditPanel);
    ParameterActValueMaskEditRadix->setObjectName(QStringLiteral("ParameterActValueMaskEditRadix"));
    ParameterActValueMaskEditRadix->setGeometry(1, 2, 30, 22);
    ParameterActValueMaskEditRadixLabel =
        label(ParameterActValueMaskEditRadix, "ParameterActValueMaskEditRadixLabel", "d", 20, 4, 9);
    // A QLabel has no signal for a click, so eventFilter watches for the released mouse button and
    // opens the radix menu.
    ParameterActValueMaskEditRadixLabel->installEventFilter(this);
    const auto arrow = [this](const char *name, Qt::ArrowType type, int top) {
        auto *b = new QToolButton(ParameterActValueMaskEditRadix);
        b->setObjectName(QString::fromLatin1(name));
        b->setArrowType(type);
        b->setGeometry(1, top, 15, 10);
        // The arrows must not take the keyboard focus, so that the user can go on typing after a
        // click on them.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    ParameterActValueMaskEditRadixBitBtnUP = arrow("ParameterActValueMaskEditRadixBitBtnUP", Qt::UpArrow, 0);
    ParameterActValueMaskEditRadixBitBtnDOWN = arrow("ParameterActValueMaskEditRadixBitBtnDOWN", Qt::DownArrow, 11);
    ParameterActValueMaskEdit = new QLineEdit(ParameterActValueMaskEditPanel);
    ParameterActValueMaskEdit->setObjectName(QStringLiteral("ParameterActValueMaskEdit"));
    ParameterActValueMaskEdit->setGeometry(31, 1, 123, 21);
    QFont editFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    editFont.setPixelSize(12);
    ParameterActValueMaskEdit->setFont(editFont);
    ParameterActValueMaskEdit->installEventFilter(this);
    // What the dialog sets itself is no edit of the user: only typing is
    // read into the held value.
    connect(ParameterActValueMaskEdit, &QLineEdit::textEdited, this, [this](const QString &text) {
        // The field's limit may have been widened for a text longer than m_editMaxLength. As soon
        // as the edited text fits, the proper limit returns: with a limit of 4 and 8 characters
        // shown, it is set once 4 or fewer are left.
        if (m_editMaxLength > 0 && text.size() <= m_editMaxLength)
            ParameterActValueMaskEdit->setMaxLength(m_editMaxLength);
        gui::guarded("ParameterActValueMaskEditChange",
                     [this] { ParameterActValueMaskEditChange(ParameterActValueMaskEdit); });
    });

    ParameterExtraCharLabel = label(ParameterGroupBox, "ParameterExtraCharLabel", "Extra character", 296, 10, 113);
    ParameterExtraCharComboBox = new QComboBox(ParameterGroupBox);
    ParameterExtraCharComboBox->setObjectName(QStringLiteral("ParameterExtraCharComboBox"));
    ParameterExtraCharComboBox->setEditable(true);
    // Typed text must not become a new entry, because an entry's index is used as its character
    // code.
    ParameterExtraCharComboBox->setInsertPolicy(QComboBox::NoInsert);
    ParameterExtraCharComboBox->setGeometry(294, 31, 49, 21);
    ParameterExtraCharComboBox->lineEdit()->installEventFilter(this);
    ParameterExtarCharInsertBtn = new QPushButton(QStringLiteral("insert"), ParameterGroupBox);
    ParameterExtarCharInsertBtn->setObjectName(QStringLiteral("ParameterExtarCharInsertBtn"));
    ParameterExtarCharInsertBtn->setGeometry(354, 32, 60, 19);
    // A button with auto-default would take over the Enter key from OK when it has the focus.
    ParameterExtarCharInsertBtn->setAutoDefault(false);
    connect(ParameterExtarCharInsertBtn, &QPushButton::clicked, this, [this] {
        gui::guarded("ParameterExtraCharComboBoxDblClick",
                     [this] { ParameterExtraCharComboBoxDblClick(ParameterExtarCharInsertBtn); });
    });

    ParameterStdValueLabel = label(this, "ParameterStdValueLabel", "Standard value", 20, 110, 120);
    ParameterMaxValueLabel = label(this, "ParameterMaxValueLabel", "Maximal value", 20, 130, 120);
    ParameterMinValueLabel = label(this, "ParameterMinValueLabel", "Minimal value", 20, 150, 120);
    ParameterAddressLabel = label(this, "ParameterAddressLabel", "Address", 20, 170, 120);
    ParameterStdValue = label(this, "ParameterStdValue", "", 150, 110, 435);
    ParameterMaxValue = label(this, "ParameterMaxValue", "", 150, 130, 435);
    ParameterMinValue = label(this, "ParameterMinValue", "", 150, 150, 435);
    ParameterAddress = label(this, "ParameterAddress", "", 150, 170, 435);

    const auto button = [this](const char *name, const char *text, int left) {
        auto *b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(left, 213, 100, 24);
        b->setAutoDefault(false);
        return b;
    };
    ButtonOK = button("ButtonOK", "&OK", 323);
    ButtonCancel = button("ButtonCancel", "&Cancel", 443);
    ButtonHelp = button("ButtonHelp", "Help", 563);
    ButtonHelp->setEnabled(false);
    ButtonOK->setDefault(true);
    // The write runs before the dialog closes, so a value that cannot be
    // written stays in the dialog with its message.
    connect(ButtonOK, &QPushButton::clicked, this, [this] {
        // Only a false from writeByType keeps the dialog open; refuse has shown the reason by
        // then.
        bool close = true;
        gui::guarded("ButtonOKClick", [&] { close = writeByType(); });
        if (close)
            accept();
    });
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

    RadixPopupMenu = new QMenu(this);
    RadixPopupMenu->setObjectName(QStringLiteral("RadixPopupMenu"));
    const std::array<const char *, 4> radixNames{"dec", "hex", "oct", "bin"};
    for (int i = 0; i < 4; ++i) {
        RadixItems[i] = RadixPopupMenu->addAction(QString::fromLatin1(radixNames[i]));
        RadixItems[i]->setObjectName(QString::fromLatin1(radixNames[i]));
        RadixItems[i]->setCheckable(true);
        // The items form no exclusive group. switchRadix sets all four on each choice, which also
        // restores the tick that Qt removes when the item already checked is chosen again.
        RadixItems[i]->setChecked(i == 0);
        // The lambda keeps its own copy of the name, since the pointer from c_str has to be valid
        // when the item is triggered, long after this loop.
        const std::string handler = std::string(radixNames[i]) + "Click";
        connect(RadixItems[i], &QAction::triggered, this,
                [this, i, handler] { gui::guarded(handler.c_str(), [&] { switchRadix(i); }); });
    }

    // Wraps a handler in a named action; the action is passed to the handler as sender, and the
    // handler runs under gui::guarded with its name.
    const auto action = [this](const char *name, void (TTreeConfigParameterForm::*handler)(QObject *)) {
        auto *a = new QAction(QString::fromLatin1(name), this);
        a->setObjectName(QString::fromLatin1(name));
        const std::string handlerName = std::string(name) + "Execute";
        connect(a, &QAction::triggered, this, [this, a, handler, handlerName] {
            gui::guarded(handlerName.c_str(), [&] { (this->*handler)(a); });
        });
        return a;
    };
    using F = TTreeConfigParameterForm;
    InitFormWithActualLanguage = action("InitFormWithActualLanguage", &F::InitFormWithActualLanguageExecute);
    DisplayParameterForChanges = action("DisplayParameterForChanges", &F::DisplayParameterForChangesExecute);
    DisplayControlParameterActual = action("DisplayControlParameterActual", &F::DisplayControlParameterActualExecute);
    ChangeValueControlArrowUp = action("ChangeValueControlArrowUp", &F::ChangeValueControlArrowUpExecute);
    ChangeValueControlArrowDown = action("ChangeValueControlArrowDown", &F::ChangeValueControlArrowDownExecute);
    // The arrow buttons trigger the actions rather than calling the handlers, so a click takes the
    // same guarded way as the action itself.
    connect(ParameterActValueMaskEditRadixBitBtnUP, &QToolButton::clicked, ChangeValueControlArrowUp,
            &QAction::trigger);
    connect(ParameterActValueMaskEditRadixBitBtnDOWN, &QToolButton::clicked, ChangeValueControlArrowDown,
            &QAction::trigger);
}

TTreeConfigParameterForm::~TTreeConfigParameterForm()
{
    // The global pointer is cleared only if it still points to this dialog; one that already
    // points to another dialog is left alone.
    if (TreeConfigParameterForm == this)
        TreeConfigParameterForm = nullptr;
}

const Parameter *TTreeConfigParameterForm::currentParameter() const
{
    // Looked up on each call instead of kept, as the tree can be rebuilt or closed. Callers have
    // to expect null.
    return TreeConfigForm ? TreeConfigForm->rowParameter(TreeConfigForm->currentRow()) : nullptr;
}

int TTreeConfigParameterForm::checkedRadix() const
{
    for (int i = 0; i < 4; ++i)
        if (RadixItems[i]->isChecked())
            return i;
    // With no item checked, decimal counts as chosen.
    return 0;
}

QPoint TTreeConfigParameterForm::radixMenuPoint() const
{
    // The panel's position is relative to its group box and the offsets make up for the rest. With
    // the dialog at 100, 100 and the panel at 9, 30 the menu opens at 149, 180.
    return {x() + ParameterActValueMaskEditPanel->x() + 40, y() + ParameterActValueMaskEditPanel->y() + 50};
}

// ---- opening ----

void TTreeConfigParameterForm::DisplayParameterForChangesExecute(QObject *)
{
    try {
        if (!TreeConfigForm)
            return;
        // The row is remembered so that the same one can be selected again after OK.
        const int row = TreeConfigForm->currentRow();
        const Parameter *parameter = TreeConfigForm->rowParameter(row);
        if (!parameter)
            return;
        KelSingleInstance<SkarnCfgConfigManager>::User base;
        // Only a CfgQuilbyConfigManager will do; with any other manager the dialog does not open.
        auto *quilby = dynamic_cast<CfgQuilbyConfigManager *>(base.get());
        if (!quilby)
            return;
        KelSingleInstance<CfgQuilbyConfigManager>::User manager(quilby);
        KelSingleInstance<LangReader>::User reader;

        ParameterName->setText(QString::fromStdString(parameter->GetDisplayText()));
        QString address = QString::number(parameter->GetAddress());
        // A bit is addressed by its byte or word and its number in it: address 12 and addition 3
        // are shown as "12.3".
        if (parameter->GetType() == Layout::BIT)
            address += QLatin1Char('.') + QString::number(parameter->GetAddition());
        ParameterAddress->setText(address);
        const std::string key = Layout::getParameterKey(parameter);
        std::string actualText;
        std::string standardText;
        // Both values are read as text; fillByType converts them to numbers for the types that
        // need it.
        manager->getParameter(key, actualText, SkarnCfgConfigManager::ID_ACTUAL);
        manager->getParameter(key, standardText, SkarnCfgConfigManager::ID_STANDARD);
        fillByType(*parameter, row, actualText, standardText);

        // The value was already written by the OK button before exec returned, so only the
        // selection and the focus are left to do. The tree window is tested again, as it may have
        // gone in the meantime.
        if (exec() != QDialog::Accepted || !TreeConfigForm)
            return;
        TreeConfigForm->setCurrentRow(row);
        TreeConfigForm->ParameterTree->setFocus();
    } catch (...) {
    }
}

void TTreeConfigParameterForm::showEditors(bool list, bool editPanel, bool extraCharacter)
{
    // Shown each time because fillByType hides the label for a type without an editor, and the
    // same dialog serves the next parameter.
    ParameterActValueLabel->show();
    ParameterActValueComboBox->setVisible(list);
    ParameterActValueMaskEditPanel->setVisible(editPanel);
    for (QWidget *w : std::initializer_list<QWidget *>{ParameterExtraCharComboBox, ParameterExtarCharInsertBtn,
                                                       ParameterExtraCharLabel})
        w->setVisible(extraCharacter);
}

void TTreeConfigParameterForm::placeListEditor()
{
    showEditors(true, false, false);
    ParameterActValueComboBox->setGeometry(9, 30, ParameterGroupBox->width() - 18, 21);
    ParameterActValueComboBox->setFocus();
    ParameterActValueComboBox->clear();
    ParameterActValueComboBox->setCurrentIndex(-1);
    // Removes the out-of-range text that an earlier parameter may have left in the empty list.
    ParameterActValueComboBox->setPlaceholderText(QString());
    // The three labels must start empty: the selection branch of fillByType fills in the
    // out-of-range text only where a label is still empty.
    ParameterStdValue->clear();
    ParameterMinValue->clear();
    ParameterMaxValue->clear();
}

void TTreeConfigParameterForm::placeNumberEditor()
{
    showEditors(false, true, false);
    ParameterActValueMaskEditPanel->setGeometry(9, 30, ParameterGroupBox->width() - 18, 25);
    // Brings back the radix panel, which placeStringEditor hides.
    ParameterActValueMaskEditRadix->show();
    ParameterActValueMaskEdit->setGeometry(31, 1, ParameterActValueMaskEditPanel->width() - 32, 21);
    // Only what the key filter lets through: no pasting by mouse or drop.
    ParameterActValueMaskEdit->setAcceptDrops(false);
    ParameterActValueMaskEdit->setContextMenuPolicy(Qt::NoContextMenu);
    ParameterActValueMaskEdit->setFocus();
}

void TTreeConfigParameterForm::placeStringEditor()
{
    showEditors(false, true, true);
    ParameterActValueMaskEditPanel->setGeometry(9, 30, ParameterGroupBox->width() - 18, 25);
    // This does more than free the space: DisplayControlParameterActualExecute does nothing while
    // the radix panel is hidden, so it cannot overwrite the string with a number.
    ParameterActValueMaskEditRadix->hide();
    const int listWidth = 59;
    const int buttonWidth = 60;
    // With the group box 653 wide the panel is 635, which leaves 635 - 59 - 60 - 10 = 506 for the
    // edit field. The list then starts at 514 and the button at 575.
    const int editWidth = ParameterActValueMaskEditPanel->width() - listWidth - buttonWidth - 10;
    ParameterActValueMaskEdit->setGeometry(1, 1, editWidth, 21);
    ParameterExtraCharComboBox->setGeometry(editWidth + 8, 31, listWidth, 21);
    ParameterExtarCharInsertBtn->setGeometry(editWidth + 8 + listWidth + 2, 32, buttonWidth, 19);
    ParameterExtraCharLabel->move(editWidth + 8, ParameterExtraCharLabel->y());
    // The number editor turns dropping and the context menu off, so both are turned on again for
    // text.
    ParameterActValueMaskEdit->setAcceptDrops(true);
    ParameterActValueMaskEdit->setContextMenuPolicy(Qt::DefaultContextMenu);
    ParameterActValueMaskEdit->setFocus();
}

std::int64_t TTreeConfigParameterForm::limitValue(std::int32_t value) const
{
    // Widens to 64 bits so that limits compare in the right order. In an unsigned parameter a
    // stored -1 counts as 4294967295 and lies above 0; in a signed one it stays -1.
    return m_unsignedLimits ? std::int64_t{static_cast<std::uint32_t>(value)} : std::int64_t{value};
}

void TTreeConfigParameterForm::setEditMaxLength(int length)
{
    m_editMaxLength = length;
    // setMaxLength cuts a text that is too long, so the limit is not set below the present length.
    // A limit of 8 with 12 characters in the field gives 12 for now; the textEdited handler lowers
    // it later. A length of 0 or less means no limit.
    ParameterActValueMaskEdit->setMaxLength(
        length > 0 ? std::max(length, static_cast<int>(ParameterActValueMaskEdit->text().size())) : unlimited);
}

void TTreeConfigParameterForm::fillByType(const Parameter &parameter, int row, const std::string &actualText,
                                          const std::string &standardText)
{
    const std::uint32_t type = parameter.GetType();
    const std::int32_t min = parameter.GetMinValue();
    // For a STRING these two are limits of the text's length, for the other types limits of the
    // value.
    const std::int32_t max = parameter.GetMaxValue();
    // Character codes keep signed limits: their lists count from code 0.
    m_unsignedLimits = !parameter.IsSigned() && type != Layout::CHARACTER;
    std::int32_t actual = 0;
    std::int32_t standard = 0;
    // Texts of other types are not converted, as a STRING need not hold a number.
    if (isNumberType(type) || isListType(type)) {
        actual = treevalue::toNumber(actualText);
        standard = treevalue::toNumber(standardText);
    }
    const QString outOfRange = lang("CONFIGURATION", "data_out_of_range");
    const auto orOutOfRange = [&](QLabel *label) {
        if (label->text().isEmpty())
            label->setText(outOfRange);
    };
    // No entry chosen: the list shows the out-of-range text in its place.
    const auto select = [&](int index) {
        ParameterActValueComboBox->setCurrentIndex(index);
        if (index < 0)
            ParameterActValueComboBox->setPlaceholderText(outOfRange);
    };

    if (type == Layout::STRING) {
        placeStringEditor();
        ButtonOK->setEnabled(false);
        ParameterExtraCharComboBox->clear();
        // One entry for each code in order, so that the index is the code when a character is
        // inserted.
        for (int code = 0; code < 128; ++code)
            ParameterExtraCharComboBox->addItem(lang("CHARACTER", codeKey("char_", code)));
        ParameterExtraCharComboBox->setCurrentIndex(0);
        ParameterMinValue->setText(QString::number(min));
        ParameterMaxValue->setText(QString::number(max));
        ParameterStdValue->setText(fromDevice(untilZero(standardText)));
        // Typing stops at the maximum; a longer stored text is shown whole.
        ParameterActValueMaskEdit->setMaxLength(unlimited);
        ParameterActValueMaskEdit->setText(fromDevice(untilZero(actualText)));
        // Must follow setText: the limit takes the length of the text already in the field into
        // account.
        setEditMaxLength(max);
        ButtonOK->setEnabled(true);
        return;
    }
    if (isNumberType(type)) {
        placeNumberEditor();
        ParameterMinValue->setText(QString::number(min));
        ParameterMaxValue->setText(QString::number(max));
        ParameterStdValue->setText(QString::number(standard));
        // From here on ParameterValue is what counts and what gets written; the field below is
        // redrawn from it in the chosen radix.
        ParameterValue = actual;
        ParameterMinimum = min;
        ParameterMaximum = max;
        // The limit left by the previous parameter would otherwise cut the new text.
        ParameterActValueMaskEdit->setMaxLength(unlimited);
        ParameterActValueMaskEdit->setText(QString::number(actual));
        const std::vector<std::int32_t> &formats = TreeConfigForm->RowFormats;
        const int format = row >= 0 && row < static_cast<int>(formats.size()) ? formats[std::size_t(row)] : 0;
        // The row's stored format is used if it is 1 to 3; anything else, including a row without
        // a format, opens in decimal. switchRadix also redraws the value, so it has to come after
        // ParameterValue is set.
        switchRadix(format >= 1 && format <= 3 ? format : 0);
        ButtonOK->setEnabled(true);
        return;
    }
    if (type == Layout::BIT) {
        placeListEditor();
        const QString off = lang("CONFIGURATION", "datatype_bool_false");
        const QString on = lang("CONFIGURATION", "datatype_bool_true");
        ParameterActValueComboBox->addItems({off, on});
        // Qt selects the first entry by itself when a list is filled, so the call is needed for -1
        // as well. A stored 2, for example, shows no entry and leaves OK disabled until the user
        // picks one.
        select(actual == 0 || actual == 1 ? actual : -1);
        ParameterMinValue->setText(off);
        ParameterMaxValue->setText(on);
        ParameterStdValue->setText(standard == 0 ? off : standard == 1 ? on : outOfRange);
        ParameterValue = actual;
        ParameterMinimum = 0;
        ParameterMaximum = 1;
        ButtonOK->setEnabled(actual == 0 || actual == 1);
        return;
    }
    if (isSelection(type)) {
        placeListEditor();
        int chosen = -1;
        int index = 0;
        // Of items with the same value the last one counts, as in the tree.
        for (const auto &item : parameter.GetSubParameters()) {
            ParameterActValueComboBox->addItem(QString::fromStdString(item->GetDisplayText()));
            // There is no break, so a later item with the same value replaces an earlier match.
            if (static_cast<std::int32_t>(item->GetAddition()) == actual)
                chosen = index;
            ++index;
        }
        select(chosen);
        ParameterStdValue->setText(QString::fromStdString(treevalue::itemText(parameter, standard)));
        // A limit is shown as a number only if an item has that value; otherwise the label stays
        // empty and gets the out-of-range text below.
        if (!treevalue::itemText(parameter, min).empty())
            ParameterMinValue->setText(QString::number(min));
        if (!treevalue::itemText(parameter, max).empty())
            ParameterMaxValue->setText(QString::number(max));
        for (QLabel *label : {ParameterStdValue, ParameterMinValue, ParameterMaxValue})
            orOutOfRange(label);
        ParameterValue = actual;
        ParameterMinimum = min;
        ParameterMaximum = max;
        ButtonOK->setEnabled(true);
        return;
    }
    if (type == Layout::CHARACTER) {
        placeListEditor();
        // The list holds the codes 0 to 127 within the limits; entry 0 is the
        // lowest of them.
        const int first = std::max(min, 0);
        const int last = std::min(max, 127);
        for (int code = first; code <= last; ++code)
            ParameterActValueComboBox->addItem(lang("ASCII", codeKey("ascii_", code)));
        select(actual >= first && actual <= last ? actual - first : -1);
        const auto asciiText = [&](QLabel *label, std::int32_t code) {
            // Values and limits outside 0 to 127 have no text of their own.
            label->setText(code >= 0 && code <= 127 ? lang("ASCII", codeKey("ascii_", code)) : outOfRange);
        };
        asciiText(ParameterStdValue, standard);
        asciiText(ParameterMinValue, min);
        asciiText(ParameterMaxValue, max);
        ParameterValue = actual;
        ParameterMinimum = min;
        ParameterMaximum = max;
        ButtonOK->setEnabled(true);
        return;
    }
    // A type without an editor shows only its name, and with OK disabled the user can only cancel.
    showEditors(false, false, false);
    ParameterActValueLabel->hide();
    for (QLabel *label : {ParameterAddress, ParameterMinValue, ParameterMaxValue, ParameterStdValue})
        label->clear();
    ButtonOK->setEnabled(false);
}

// ---- radix and value ----

void TTreeConfigParameterForm::switchRadix(int radix)
{
    // Setting every item keeps exactly one checked, which checkedRadix relies on.
    for (int i = 0; i < 4; ++i)
        RadixItems[i]->setChecked(i == radix);
    ParameterActValueMaskEditRadixLabel->setText(QString::fromLatin1(radixLetters[std::size_t(radix)]));
    const Parameter *parameter = currentParameter();
    if (parameter && isNumberType(parameter->GetType())) {
        // The digit counts depend on the type's width. For a parameter that is no number the
        // earlier counts stay.
        const treevalue::Digits digits = treevalue::digitsOf(parameter->GetType());
        RadixDigits = std::array{digits.dec, digits.hex, digits.oct, digits.bin}[std::size_t(radix)];
        // The mask covers the type's bits: 8 binary digits give 255. Full width is handled apart,
        // since shifting a 32-bit value by 32 is undefined.
        RadixMask = digits.bin == 32 ? ~0U : (1U << digits.bin) - 1;
    }
    setEditMaxLength(RadixDigits);
    // Switching the radix changes only how the value is shown; ParameterValue stays as it is.
    DisplayControlParameterActualExecute();
}

void TTreeConfigParameterForm::DisplayControlParameterActualExecute(QObject *)
{
    // True for the number editor only. isVisibleTo is asked instead of isVisible because
    // fillByType runs before the dialog is on the screen, when isVisible would still be false.
    if (!ParameterActValueMaskEditRadix->isVisibleTo(this))
        return;
    std::string text;
    switch (checkedRadix()) {
    case 1:
        text = hexNumber(static_cast<std::uint32_t>(ParameterValue), RadixDigits);
        break;
    case 2:
        text = treevalue::octText(ParameterValue, RadixDigits);
        break;
    case 3:
        // A negative value is cut to the type's bits first: with 8 binary digits -1 becomes 255.
        text = treevalue::binText(static_cast<std::int32_t>(static_cast<std::uint32_t>(ParameterValue) & RadixMask),
                                  RadixDigits);
        break;
    default:
        text = std::to_string(ParameterValue);
        break;
    }
    // A negative value in hexadecimal is wider than its digits: never cut.
    const QString shown = QString::fromStdString(text);
    // The limit is set before the text, as setText cuts to it too. setText does not emit
    // textEdited, so showing the value does not read it back in.
    ParameterActValueMaskEdit->setMaxLength(std::max(RadixDigits, static_cast<int>(shown.size())));
    ParameterActValueMaskEdit->setText(shown);
}

void TTreeConfigParameterForm::ParameterActValueMaskEditChange(QObject *)
{
    const Parameter *parameter = currentParameter();
    // The text of a STRING is not held in ParameterValue; writeByType takes it from the field.
    if (!parameter || !isNumberType(parameter->GetType()))
        return;
    std::int32_t value = ParameterValue;
    // Text that cannot be read leaves the held value alone. A readable one is held within the
    // limits while the field keeps what was typed: with limits 10 to 100, typing 5 holds 10, and
    // going on to 50 holds 50. The inner std::max covers a maximum below the minimum, for which
    // std::clamp would be undefined.
    if (treevalue::readTyped(checkedRadix(), toDevice(ParameterActValueMaskEdit->text()), value))
        ParameterValue = static_cast<std::int32_t>(std::clamp(limitValue(value), limitValue(ParameterMinimum),
                                                              std::max(limitValue(ParameterMinimum),
                                                                       limitValue(ParameterMaximum))));
}

void TTreeConfigParameterForm::ParameterActValueMaskEditKeyPress(QObject *, char32_t &key)
{
    // Deleting is allowed in each editor. The filter reports a refused character by setting key to
    // 0, and eventFilter then swallows the event.
    if (key == U'\b')
        return;
    const Parameter *parameter = currentParameter();
    // Text fields take any character; only numbers are filtered.
    if (!parameter || !isNumberType(parameter->GetType()))
        return;
    const auto within = [key](char32_t from, char32_t to) { return key >= from && key <= to; };
    bool passes = false;
    switch (checkedRadix()) {
    case 1:
        passes = within(U'0', U'9') || within(U'A', U'F') || within(U'a', U'f');
        break;
    case 2:
        passes = within(U'0', U'7');
        break;
    case 3:
        passes = key == U'0' || key == U'1';
        break;
    default:
        // A minus sign passes only for a signed parameter and only in decimal.
        passes = within(U'0', U'9') || (key == U'-' && parameter->IsSigned());
        break;
    }
    if (!passes)
        key = 0;
}

void TTreeConfigParameterForm::ChangeValueControlArrowUpExecute(QObject *)
{
    // The sum is formed in 64 bits, so a step from the largest 32-bit value cannot overflow before
    // it is cut to the maximum.
    ParameterValue = static_cast<std::int32_t>(
        std::min(limitValue(ParameterMaximum), limitValue(ParameterValue) + ArrowStep));
    DisplayControlParameterActualExecute();
}

void TTreeConfigParameterForm::ChangeValueControlArrowDownExecute(QObject *)
{
    // Likewise for going down: in an unsigned parameter at 0 the difference becomes negative in 64
    // bits and is raised to the minimum instead of wrapping around.
    ParameterValue = static_cast<std::int32_t>(
        std::max(limitValue(ParameterMinimum), limitValue(ParameterValue) - ArrowStep));
    DisplayControlParameterActualExecute();
}

void TTreeConfigParameterForm::ParameterActValueComboBoxChange(QObject *)
{
    const Parameter *parameter = currentParameter();
    if (!parameter)
        return;
    const int index = ParameterActValueComboBox->currentIndex();
    const std::uint32_t type = parameter->GetType();
    if (type == Layout::BIT) {
        // The list holds off and on in this order, so the index is the value.
        ParameterValue = index;
        // A value other than 0 and 1 is repaired by choosing an entry.
        ButtonOK->setEnabled(index == 0 || index == 1);
    } else if (isSelection(type)) {
        // The item is found by its shown text and not by its index; of several items with the same
        // text the last one gives the value.
        const std::string chosen = ParameterActValueComboBox->currentText().toStdString();
        for (const auto &item : parameter->GetSubParameters())
            if (item->GetDisplayText() == chosen)
                ParameterValue = static_cast<std::int32_t>(item->GetAddition());
    } else if (type == Layout::CHARACTER) {
        // The reverse of the index calculation in fillByType: with a minimum of 32, entry 33 is
        // code 65.
        ParameterValue = index + std::max(parameter->GetMinValue(), 0);
    }
    DisplayControlParameterActualExecute();
}

void TTreeConfigParameterForm::ParameterExtraCharComboBoxDblClick(QObject *)
{
    const int code = ParameterExtraCharComboBox->currentIndex();
    // Code 0 inserts nothing, since a zero byte marks the end of a stored text. An index of -1,
    // for no entry, is covered as well.
    const QString character = code > 0 ? QString(QChar(code)) : QString();
    const QString text = ParameterActValueMaskEdit->text();
    // Appended at the end, not at the caret.
    if (text.size() < m_editMaxLength)
        ParameterActValueMaskEdit->setText(text + character);
}

void TTreeConfigParameterForm::ParameterActValueMaskEditRadixLabelMouseUp()
{
    RadixPopupMenu->popup(radixMenuPoint());
}

// ---- closing ----

void TTreeConfigParameterForm::refuse(const std::string &text)
{
    gui::messageBox(this, QString::fromStdString(text), windowTitle(), 16);
}

bool TTreeConfigParameterForm::writeValue(const std::string &key, const std::string &text)
{
    // Without a manager there is nothing to write to; this counts as done, so the dialog may
    // close.
    if (!KelSingleInstance<SkarnCfgConfigManager>::instanceExists())
        return true;
    std::string refusal;
    try {
        KelSingleInstance<SkarnCfgConfigManager>::User manager;
        // The manager may refuse the value by throwing. The two handlers below turn that into a
        // message, while an exception of another kind leaves this method.
        manager->setParameter(key, text, SkarnCfgConfigManager::ID_ACTUAL);
        return true;
    } catch (const EX_Base &e) {
        refusal = reasonOf(e.getText());
    } catch (const std::exception &e) {
        refusal = e.what();
    }
    // The message opens after the handlers, when the User taken above has already been destroyed.
    refuse(refusal);
    return false;
}

bool TTreeConfigParameterForm::writeByType()
{
    const Parameter *parameter = currentParameter();
    // The return value tells the OK button whether to close. With no current parameter there is
    // nothing to write and nothing to correct.
    if (!parameter)
        return true;
    const int row = TreeConfigForm->currentRow();
    const std::string key = Layout::getParameterKey(parameter);
    const std::uint32_t type = parameter->GetType();
    const std::string outOfRange = getLangText("CONFIGURATION", "data_out_of_range");
    if (type == Layout::STRING) {
        const std::string text = toDevice(ParameterActValueMaskEdit->text());
        // toDevice gives one byte per character, so this is the length to hold against the
        // parameter's limits.
        const auto length = static_cast<std::int64_t>(text.size());
        if (treevalue::outsideLimits(*parameter, length)) {
            refuse(outOfRange);
            return false;
        }
        return writeValue(key, text);
    }
    if (!isNumberType(type) && !isListType(type))
        return true;
    // Typing and arrows keep the value within limits, but a stored value can be outside them from
    // the start: 300 with a maximum of 200 is refused if OK is pressed without a change.
    if (limitValue(ParameterValue) < limitValue(ParameterMinimum) ||
        limitValue(ParameterValue) > limitValue(ParameterMaximum)) {
        refuse(outOfRange);
        return false;
    }
    std::vector<std::int32_t> &formats = TreeConfigForm->RowFormats;
    const bool hasFormat = isNumberType(type) && row >= 0 && row < static_cast<int>(formats.size());
    // Remembered so that a refused write can restore the row's format. Lists have no radix and
    // leave the format untouched.
    const std::int32_t formatBefore = hasFormat ? formats[std::size_t(row)] : 0;
    // Set before the write: its notification shows the row in the new radix.
    if (hasFormat)
        formats[std::size_t(row)] = checkedRadix();
    if (writeValue(key, std::to_string(ParameterValue)))
        return true;
    // The formats are fetched anew through TreeConfigForm instead of the reference above, because
    // the write may have changed or closed the tree. The row is checked against the present size
    // for the same reason.
    if (hasFormat && TreeConfigForm && row < static_cast<int>(TreeConfigForm->RowFormats.size()))
        TreeConfigForm->RowFormats[std::size_t(row)] = formatBefore;
    return false;
}

// ---- showing, language and events ----

void TTreeConfigParameterForm::FormShow()
{
    InitFormWithActualLanguageExecute();
}

void TTreeConfigParameterForm::InitFormWithActualLanguageExecute(QObject *)
{
    // If a lookup fails, the captions that were not reached keep their former text.
    try {
        setWindowTitle(QString::fromStdString(getLangHeadline(section)));
        for (auto [label, key] : {std::pair{ParameterAddressLabel, "label_para_add"},
                                  {ParameterMinValueLabel, "label_para_min_value"},
                                  {ParameterMaxValueLabel, "label_para_max_value"},
                                  {ParameterStdValueLabel, "label_para_std_value"},
                                  {ParameterActValueLabel, "label_para_act_value"},
                                  {ParameterExtraCharLabel, "label_para_extra_char"}})
            label->setText(lang(section, key));
        ParameterExtarCharInsertBtn->setText(lang("BUTTONS", "add"));
        // The radixes are the first four formats.
        for (int i = 0; i < 4; ++i)
            RadixItems[i]->setText(lang("CONFIG_TREE_OPTIONS_FORM", treevalue::formatKeys[std::size_t(i)]));
        ButtonOK->setText(lang("BUTTONS", "ok"));
        ButtonCancel->setText(lang("BUTTONS", "cancel"));
        ButtonHelp->setText(lang("BUTTONS", "help"));
    } catch (...) {
    }
}

void TTreeConfigParameterForm::showEvent(QShowEvent *event)
{
    // A spontaneous event comes from the window system, for example when the window is restored;
    // the dialog then stays where the user has moved it.
    if (!event->spontaneous()) {
        // On an available area of 1920 by 1040 at the origin the centre is 959, 519 and the
        // dialog's own 335, 121, so it is placed at 624, 398.
        if (QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        gui::guarded("FormShow", [this] { FormShow(); });
    }
    QDialog::showEvent(event);
}

bool TTreeConfigParameterForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ParameterActValueMaskEditRadixLabel && event->type() == QEvent::MouseButtonRelease) {
        // Returning true afterwards ends the event here, so the label does not handle it as well.
        gui::guarded("ParameterActValueMaskEditRadixLabelMouseUp",
                     [this] { ParameterActValueMaskEditRadixLabelMouseUp(); });
        return true;
    }
    if (watched == ParameterExtraCharComboBox->lineEdit() && event->type() == QEvent::MouseButtonDblClick) {
        // The double click is passed on after the insertion, so the field also reacts to it in its
        // usual way.
        gui::guarded("ParameterExtraCharComboBoxDblClick",
                     [this] { ParameterExtraCharComboBoxDblClick(ParameterExtraCharComboBox); });
        return false;
    }
    // Past this point only the value field is left; mouse and key events are restricted there
    // according to the parameter's type.
    if (watched != ParameterActValueMaskEdit)
        return QDialog::eventFilter(watched, event);
    const Parameter *parameter = currentParameter();
    const bool number = parameter && isNumberType(parameter->GetType());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    // Swallowed for numbers only, since such a paste would get around the key filter.
    case QEvent::MouseButtonDblClick:
        // The middle button pastes the selection.
        return number && static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton;
    case QEvent::KeyPress: {
        const auto *k = static_cast<QKeyEvent *>(event);
        // The key is translated into one character code for the filter; keys that type nothing
        // leave the switch early and go to the field unchanged.
        char32_t key = 0;
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // The dialog's keys, not typed characters.
            return false;
        case Qt::Key_Backspace:
            key = U'\b';
            break;
        default:
            if (k->matches(QKeySequence::Paste)) {
                // The code of Ctrl+V, also used for the platform's other paste keys. It is no
                // digit, so pasting is refused for numbers and passes for text.
                key = 0x16;
            } else if ((k->modifiers() & Qt::ControlModifier) && k->key() >= Qt::Key_A && k->key() <= Qt::Key_Z) {
                // Ctrl with a letter gives the codes 1 to 26: Ctrl+A is 1 and Ctrl+C is 3. None of
                // the digit ranges contains them, so a number field refuses such a key.
                key = static_cast<char32_t>(k->key() - Qt::Key_A + 1);
            } else if (k->text().isEmpty() || k->key() == Qt::Key_Delete) {
                // Caret and delete keys type no character.
                return false;
            } else {
                // Converted through UCS-4 so that a character made of two UTF-16 units arrives as
                // one code.
                key = k->text().toUcs4().value(0);
            }
            break;
        }
        gui::guarded("ParameterActValueMaskEditKeyPress",
                     [&] { ParameterActValueMaskEditKeyPress(ParameterActValueMaskEdit, key); });
        // A key set to 0 by the filter is swallowed; any other goes on to the field, which inserts
        // it and then emits textEdited.
        return key == 0;
    }
    default:
        return QDialog::eventFilter(watched, event);
    }
}
