/*
 * Edits a text parameter either as plain characters or as hex pairs. The bytes live in actual_,
 * while the edit holds only their formatted text. Keys pass through eventFilter, and stringChange
 * turns the edit's text back into bytes for SetCmpValueActual, which shows, stores, writes back
 * and checks them. In hex mode hex_text_ holds the bytes on show and hex_digit_count_ is 1 while a
 * pair is half typed; both must be reset whenever the text is rebuilt from the value. Each byte
 * takes three characters there, two digits and a space, and all caret arithmetic rests on that.
 */
#include "TVUND_CfgString.h"

#include "VUNDCfgManager.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include <algorithm>
#include <vector>

namespace {

const std::vector<TVUND_CfgBase::RadixItem> radixItems = {
    {"s", "data_format_str", "String"},
    {"a", "data_format_ascii_str", "ASCII-Hex"},
};

// Anything that is no hex digit counts as 0, so decoding a pair cannot fail.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The stored text holds the parameter's full length, zero bytes filling it
// up: the value ends at the first of them.
std::string untilZero(const std::string &stored)
{
    // Without a zero byte find gives npos and the whole text is kept; "AB" followed by two zero
    // bytes gives "AB".
    return stored.substr(0, stored.find('\0'));
}

bool hasControlOrHighBytes(const std::string &value)
{
    return std::any_of(value.begin(), value.end(), [](char c) {
        // A plain char may be signed, and a byte above 127 would then compare as negative.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 32 || byte > 127;
    });
}

} // namespace

TVUND_CfgString::TVUND_CfgString(QWidget *owner) : TVUND_CfgBase(owner)
{
    init();
}

TVUND_CfgString::~TVUND_CfgString()
{
    try {
        clear();
    } catch (...) {
    }
}

void TVUND_CfgString::init()
{
    try {
        edit_ = new QLineEdit(component_container_);
        edit_->setObjectName(QStringLiteral("edit_"));
        edit_->setText(toQString(actual_));
        edit_->resize(edit_->width(), edit_->sizeHint().height());
        // Dropped text would reach the edit without passing the key checks in stringKeyPressed.
        edit_->setAcceptDrops(false);
        edit_->setAttribute(Qt::WA_InputMethodEnabled, false);
        edit_->installEventFilter(this);
        fillRadixMenu(radixItems, radix_, [this](int radix) { SetCmpRadix(static_cast<TRadixModeString>(radix)); });
        property_popup_menu_ = new QMenu(edit_);
        property_popup_menu_->setObjectName(QStringLiteral("property_popup_menu_"));
        showsPropertyMenu(edit_);
        addMenuItem(property_popup_menu_, "property", "Property", [this] { notifyPropertyPanel(true); });
        property_popup_menu_->addSeparator();
        addRadixVisibleItem(property_popup_menu_);
        property_popup_menu_->addSeparator();
        addMenuItem(property_popup_menu_, "set_std_value_item_text", "Set standard value",
                    [this] { copyStdParaToActPara(this); });
        attachPropertyMenuToFrame();
        SetCmpComponentHeight(edit_->height() + EDIT_OFFSTE_HEIGHT);
    } catch (...) {
        throw EX_VUNDComponent(EX_COMPONENT_CAN_NOT_BE_CREATED);
    }
    // Runs after the edit exists, because resizeComponent throws without it and loading sets its
    // palette and text.
    finishConstruction([this] { resizeComponent(); }, [this] { reInitComponentFromCfgManager(); },
                       [this] { setActualValueToConfigManager(); });
}

void TVUND_CfgString::resizeComponent()
{
    if (!edit_ || !radix_panel_)
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    int x = EDIT_OFFSTE_POST;
    if (CmpRadixVisible()) {
        radix_panel_->move(RADIX_POSITION_OFFSET, radix_panel_->y());
        x = RADIX_POSITION_OFFSET + RADIX_SIZE;
        component_container_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    } else {
        component_container_->setFrameStyle(QFrame::NoFrame);
    }
    const int containerHeight = component_container_->height();
    // The edit keeps its height, is centred vertically and takes the width left beside the radix
    // panel, or nearly all of it when the panel is hidden.
    edit_->setGeometry(x, (containerHeight - edit_->height()) / 2,
                       component_container_->width() - x - EDIT_OFFSTE_POST, edit_->height());
    if (containerHeight < edit_->height() + EDIT_OFFSTE_HEIGHT)
        SetCmpComponentHeight(edit_->height() + EDIT_OFFSTE_HEIGHT);
}

// "AB" becomes "41 42 ". The space after the last pair stays, so byte n starts at character 3n and
// a complete text has a length divisible by three.
std::string TVUND_CfgString::asciiHex(const std::string &value)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(value.size() * 3);
    for (char c : value) {
        // Shifting a negative char would give a negative index into digits.
        const auto byte = static_cast<unsigned char>(c);
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
        text += ' ';
    }
    return text;
}

std::string TVUND_CfgString::getRadixValue(const std::string &value) const
{
    switch (radix_) {
    case rmsString:
        return value;
    case rmsAsciiHex:
        return asciiHex(value);
    }
    return {};
}

// Takes the text to show and the bytes behind it, as the font depends on the bytes. setText moves
// the caret to the end, so callers that need another position set it afterwards.
void TVUND_CfgString::showText(const std::string &formatted, const std::string &value)
{
    // Control characters and bytes above 127 show in a fixed-width font.
    const bool fixed = radix_ == rmsString && hasControlOrHighBytes(value);
    QFont font = fixed ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QApplication::font();
    font.setPointSize(fixed ? 9 : 8);
    edit_->setText(toQString(formatted));
    // Another font changes the edit's natural height, so the layout is done again, but only then.
    if (font != edit_->font()) {
        edit_->setFont(font);
        edit_->resize(edit_->width(), edit_->sizeHint().height());
        resizeComponent();
    }
}

// Hex needs three characters for each byte: a size of 8 allows 24. The result 0 means no limit. It
// is checked in stringKeyPressed, not by the edit itself.
void TVUND_CfgString::setEditMaxLength()
{
    edit_max_length_ = radix_ == rmsAsciiHex ? 3 * size_ : radix_ == rmsString ? size_ : 0;
}

// ---- value, state, binding ----

void TVUND_CfgString::SetCmpValueActual(const std::string &value)
{
    try {
        // Shown even when the value is unchanged, so that unfinished input goes: typed "41 4"
        // decodes to "A" and shows as "41 " again.
        showText(getRadixValue(value), value);
        edit_->end(false);
        if (value != actual_) {
            // Stored first, because the write back reads actual_.
            actual_ = value;
            setActualValueToConfigManager();
        }
        checkValueRange();
    } catch (...) {
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    }
}

// Too long outranks different from standard: with size 4, "HELLO" shows state 1 whatever the
// standard is. Under other range modes the state is 0.
void TVUND_CfgString::checkValueRange()
{
    if (CmpRangeChecking() == rcCoerce || CmpRangeChecking() == rcNotify) {
        // Compared as signed 64-bit numbers, since a negative size_ would become huge in an
        // unsigned comparison.
        if (static_cast<std::int64_t>(actual_.size()) > size_) {
            displayValidState(1);
            ComponentOutOfRange();
        } else if (actual_ != standard_) {
            displayValidState(2);
            ComponentStdDifferent();
        } else {
            displayValidState(0);
        }
    } else {
        displayValidState(0);
    }
}

void TVUND_CfgString::reInitComponentFromCfgManager()
{
    if (!isBound())
        return;
    try {
        const SkarnCfgConfigLayout::Parameter &parameter = boundParameter();
        SetCmpLabelCaption(vund_cfg_manager_->getParameterText("CONFIGURATION", &parameter));
        if (parameter.GetColor() != 0) {
            QPalette palette = edit_->palette();
            palette.setColor(QPalette::Base, toQColor(parameter.GetColor()));
            edit_->setPalette(palette);
        }
        showAsParameter(parameter);
        // The size comes first: the typing limit is derived from it and the range check of the
        // actual value uses it.
        SetCmpValueSize(static_cast<std::int32_t>(parameter.GetAddition()));
        setEditMaxLength();
        // The standard must be in place before the actual value, which is compared with it for the
        // valid state.
        SetCmpValueStandard(untilZero(parameterValue(parameter, vund_cfg_manager_->standardDataSetId())));
        SetCmpValueActual(untilZero(parameterValue(parameter, vund_cfg_manager_->actualDataSetId())));
        if (radix_ == rmsAsciiHex) {
            hex_text_ = actual_;
            hex_digit_count_ = 0;
        }
    } catch (...) {
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    }
}

void TVUND_CfgString::setActualValueToConfigManager()
{
    try {
        // Without the manager the change is only announced.
        if (!CmpCfgManEnabled()) {
            ComponentChange();
            return;
        }
        if (!isBound())
            return;
        const SkarnCfgConfigLayout::Parameter &parameter = boundParameter();
        // The stored text is cut at its first zero byte, so its filling does not count as a
        // difference. A value just loaded is therefore not written back.
        if (untilZero(parameterValue(parameter, vund_cfg_manager_->actualDataSetId())) != actual_)
            writeBack(parameter, actual_);
    } catch (...) {
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    }
}

// Only the presentation changes, not actual_. The text is rebuilt from the value, so typed
// characters not yet committed are replaced.
void TVUND_CfgString::SetCmpRadix(TRadixModeString radix)
{
    try {
        // Set before the calls below, since the length limit and the formatting both read radix_.
        radix_ = radix;
        markRadix(radixItems, radix);
        setEditMaxLength();
        if (radix == rmsString) {
            showText(getRadixValue(actual_), actual_);
            edit_->end(false);
        } else if (radix == rmsAsciiHex) {
            hex_text_ = actual_;
            showText(asciiHex(hex_text_), hex_text_);
            edit_->end(false);
            hex_digit_count_ = 0;
        }
    } catch (...) {
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    }
}

// ---- typing and committing ----

void TVUND_CfgString::stringChange(QObject *)
{
    const std::string text = fromQString(edit_->text());
    std::string value;
    if (radix_ == rmsAsciiHex) {
        // "41 42 " gives 16 * 4 + 1 = 65 at p = 0 and 66 at p = 3. A single digit at the end is
        // left out, and an empty text ends the loop at once because nothing is subtracted from the
        // size.
        for (std::size_t p = 0; p + 1 < text.size(); p += 3)
            value += static_cast<char>(16 * hexDigit(text[p]) + hexDigit(text[p + 1]));
    } else {
        value = text;
    }
    // Only rcCoerce shortens the value; otherwise it stays too long and checkValueRange judges it.
    // A negative size cuts to empty.
    if (CmpRangeChecking() == rcCoerce && static_cast<std::int64_t>(value.size()) > size_)
        value.resize(static_cast<std::size_t>(std::max(size_, 0)));
    SetCmpValueActual(value);
    // Taken from actual_ after the commit, so the hex state matches the possibly shortened value.
    if (radix_ == rmsAsciiHex) {
        hex_text_ = actual_;
        hex_digit_count_ = 0;
    }
}

// Returning true keeps an event from the edit. Where the edit must act before the handler, it gets
// the event by a direct call, and true then prevents a second delivery.
bool TVUND_CfgString::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != edit_)
        return TVUND_CfgBase::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        bool used = false;
        guarded([&] { used = stringKeyPressed(static_cast<QKeyEvent *>(event)); });
        return used;
    }
    case QEvent::KeyRelease:
        guarded([&] { stringKeyUp(static_cast<QKeyEvent *>(event)); });
        return false;
    case QEvent::FocusIn:
        // The edit takes the focus first, then the selection snaps.
        edit_->event(event);
        guarded([&] { stringGetFokus(); });
        return true;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            edit_->event(event);
            guarded([&] { stringGetFokus(); });
            return true;
        }
        return refusesPastingMouse(event);
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // A menu or another window taking the focus does not leave the edit.
        if (!writingBack() && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            guarded([&] { stringChange(edit_); });
        return false;
    }
    default:
        return refusesPastingMouse(event);
    }
}

// Returns true when the key is used up and false when the edit shall handle it itself.
bool TVUND_CfgString::stringKeyPressed(QKeyEvent *event)
{
    // Pasted text would get round the checks made for each character.
    if (event->matches(QKeySequence::Paste))
        return true;
    const bool hex = radix_ == rmsAsciiHex;
    const bool arrow = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right ||
                       event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
    // The selection is not extended by keyboard.
    if (hex && arrow && (event->modifiers() & Qt::ShiftModifier))
        return true;
    const int code = keyPressCharacter(event);
    if (code < 0)
        return false;
    if (code > 127)
        return true;
    const char key = static_cast<char>(code);
    // Enter commits and keeps the focus in the edit.
    if (key == '\r') {
        stringChange(edit_);
        if (edit_->isEnabled() && edit_->isVisible())
            edit_->setFocus(Qt::OtherFocusReason);
        return true;
    }
    const int length = static_cast<int>(edit_->text().size());
    if (!hex) {
        // Selected characters will be replaced and do not count: with a limit of 8, a full text
        // with 3 selected leaves 5, so the key passes.
        if (key != '\b' && edit_max_length_ > 0 && length - edit_->selectedText().size() >= edit_max_length_)
            return true;
        // Control characters other than Backspace would not type anything
        // but run the edit's shortcuts (select all, cut).
        return key != '\b' && code < 32;
    }
    if (key == '\b') {
        // Only the first digit of a pair has been typed; the edit removes that one character
        // itself.
        if (hex_digit_count_ == 1) {
            hex_digit_count_ = 0;
            return false;
        }
        const int caret = edit_->cursorPosition();
        if (caret == 0 || hex_text_.empty())
            return true;
        if (caret < length) {
            // On a pair boundary the byte before the caret goes, otherwise the one the caret
            // stands in: caret 3 removes byte 0, caret 4 byte 1.
            const int byte = caret % 3 == 0 ? caret / 3 - 1 : caret / 3;
            removeByte(static_cast<std::size_t>(byte), std::max(caret - 3, 0));
        } else {
            removeByte(hex_text_.size() - 1, length);
        }
        return true;
    }
    if (edit_max_length_ > 0 && length >= edit_max_length_)
        return true;
    if (hex_digit_count_ == 0) {
        // A first digit up to 7 keeps the byte at 7F or below, matching the limit of 127 for plain
        // typing. The edit inserts the digit itself.
        if (key >= '0' && key <= '7') {
            hex_digit_count_ = 1;
            return false;
        }
        return true;
    }
    if (!isHexDigit(key))
        return true;
    // Upper case, as asciiHex writes it.
    const char digit = key >= 'a' && key <= 'f' ? static_cast<char>(key - 'a' + 'A') : key;
    // Completes the pair: "41 4" and the key b give "41 4B " with the caret at 6.
    edit_->insert(QString(QChar::fromLatin1(digit)) + QLatin1Char(' '));
    // Remembered because the commit sets the text anew and moves the caret to the end.
    const int caret = edit_->cursorPosition();
    stringChange(edit_);
    edit_->setCursorPosition(caret);
    return true;
}

// Changes hex_text_ and the display but not actual_; the removal is committed by the next
// stringChange. A byte number past the end removes nothing, and the caret is held within the text.
void TVUND_CfgString::removeByte(std::size_t byte, int caret)
{
    if (byte < hex_text_.size())
        hex_text_.erase(byte, 1);
    const std::string text = asciiHex(hex_text_);
    showText(text, hex_text_);
    edit_->setCursorPosition(std::min(static_cast<int>(text.size()), caret));
}

// Puts right in hex mode what the edit did with the key press, so that the caret stands on a pair
// boundary and no broken pair remains.
void TVUND_CfgString::stringKeyUp(QKeyEvent *event)
{
    if (radix_ != rmsAsciiHex)
        return;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const int caret = edit_->cursorPosition();
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        if (!shift)
            edit_->setCursorPosition(caret - caret % 3);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        if (!shift)
            edit_->setCursorPosition(std::min(caret - caret % 3 + 3, static_cast<int>(edit_->text().size())));
        break;
    case Qt::Key_Delete:
        if (hex_digit_count_ == 1) {
            hex_digit_count_ = 0;
            return;
        }
        // A length not divisible by three means part of a pair went. Delete at the start of "41 42
        // " leaves "1 42 ", so byte 0 is removed whole and "42 " remains. Otherwise the text is
        // committed as it stands.
        if (edit_->text().size() % 3 != 0)
            removeByte(static_cast<std::size_t>(caret / 3), caret);
        else {
            stringChange(edit_);
            edit_->setCursorPosition(std::min(static_cast<int>(edit_->text().size()), caret));
        }
        break;
    default:
        break;
    }
}

void TVUND_CfgString::stringGetFokus()
{
    if (radix_ != rmsAsciiHex)
        return;
    const bool selected = edit_->hasSelectedText();
    const int start = selected ? edit_->selectionStart() : edit_->cursorPosition();
    const int length = selected ? static_cast<int>(edit_->selectedText().size()) : 0;
    // The start moves back to its pair, and without a selection three characters are taken: caret
    // 4 selects characters 3 to 5, the whole second byte.
    edit_->setSelection(start - start % 3, length - length % 3 + 3);
}

// The standard value appears in the current radix, so in hex mode as pairs.
void TVUND_CfgString::createPropertyPanel()
{
    createPropertyPanelForm({{"label_size_label_", "label_size_", "label_para_value_length", "Size",
                              QString::number(size_)},
                             {"label_std_label_", "label_std_", "label_para_std_value", "Standard",
                              toQString(getRadixValue(standard_))}},
                            true);
}

void TVUND_CfgString::clear()
{
    try {
        // Deleting the edit takes its focus, which must not commit now.
        if (edit_)
            edit_->removeEventFilter(this);
        // The menu is a child of the edit and must be deleted before it, or it would be deleted
        // twice.
        delete property_popup_menu_;
        property_popup_menu_ = nullptr;
        delete edit_;
        edit_ = nullptr;
    } catch (...) {
        throw EX_VUNDComponent(EX_COMPONENT_CAN_NOT_BE_CREATED);
    }
}
