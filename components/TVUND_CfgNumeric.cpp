/*
 * Edits an integer parameter in a line edit, with optional arrow buttons and a choice of radix.
 * Key presses pass through eventFilter, filterKey and numericKeyPressed, which refuse or replace
 * characters that do not fit the radix. Enter, leaving the edit and the arrows lead to
 * numericChange, which reads the text, coerces it and calls SetCmpValueActual. That method
 * rewrites the text, stores and writes back a changed value and evaluates the range. getRadixValue
 * formats the text and also sets the length limit for typing, so both follow the radix and the
 * maximum.
 */
#include "TVUND_CfgNumeric.h"

#include "ComponentResources.h"
#include "VUNDCfgManager.h"

#include <QAction>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include <vector>

// Shared by all instances and loaded by the first one. A QImage may exist before the application
// object, which a static QPixmap may not.
QImage TVUND_CfgNumeric::arrow_image_up_;
QImage TVUND_CfgNumeric::arrow_image_down_;

namespace {

// Starts with decimal, as there is no name mode here; that is why numberRadixOf gets 0 in this
// class and 1 in the list editors.
const std::vector<TVUND_CfgBase::RadixItem> radixItems = {
    {"d", "data_format_dec", "Dec"},
    {"x", "data_format_hex", "Hex"},
    {"o", "data_format_oct", "Oct"},
    {"b", "data_format_bin", "Bin"},
};


} // namespace

TVUND_CfgNumeric::TVUND_CfgNumeric(QWidget *owner) : TVUND_CfgBase(owner)
{
    init();
}

TVUND_CfgNumeric::~TVUND_CfgNumeric()
{
    // An exception from clear must not leave the destructor, or the program would end.
    try {
        clear();
    } catch (...) {
    }
}

void TVUND_CfgNumeric::init()
{
    try {
        // The order matters: the buttons take their icons from these images, the property menu
        // needs the edit as its parent, and the component height is taken from the finished edit.
        initButtonGraphiks();
        createComponent();
        createRadixPopupMenu();
        createPropertyPopupMenu();
        attachPropertyMenuToFrame();
        SetCmpComponentHeight(edit_->height() + EDIT_OFFSTE_HEIGHT);
    } catch (...) {
        throw EX_VUNDComponent(EX_COMPONENT_CAN_NOT_BE_CREATED);
    }
    finishConstruction([this] { resizeComponent(); }, [this] { reInitComponentFromCfgManager(); },
                       [this] { setActualValueToConfigManager(); });
}

void TVUND_CfgNumeric::initButtonGraphiks()
{
    // Tested for null, so further instances reuse the picture, and a picture that failed to load
    // is tried again by the next instance.
    if (arrow_image_up_.isNull())
        arrow_image_up_ = eigene::resourceBitmap(RECOURCE_BUTTON_ARROW_UP);
    if (arrow_image_down_.isNull())
        arrow_image_down_ = eigene::resourceBitmap(RECOURCE_BUTTON_ARROW_DOWN);
}

void TVUND_CfgNumeric::createComponent()
{
    edit_ = new QLineEdit(component_container_);
    edit_->setObjectName(QStringLiteral("edit_"));
    edit_->setText(QString::number(actual_));
    // Only the height is settled here; resizeComponent gives the edit its width.
    edit_->resize(edit_->width(), edit_->sizeHint().height());
    // Dropped text and input methods would bring in characters that never pass numericKeyPressed.
    edit_->setAcceptDrops(false);
    edit_->setAttribute(Qt::WA_InputMethodEnabled, false);
    edit_->installEventFilter(this);

    auto makeButton = [this](const char *name, const QImage &glyph, void (TVUND_CfgNumeric::*handler)(QObject *)) {
        auto *button = new QToolButton(component_container_);
        button->setObjectName(QString::fromLatin1(name));
        // Without this a click could take the focus from the edit, whose FocusOut would commit the
        // text before the arrow's own step.
        button->setFocusPolicy(Qt::NoFocus);
        // A missing picture leaves a button without an icon that still works.
        if (!glyph.isNull()) {
            button->setIcon(QIcon(QPixmap::fromImage(glyph)));
            button->setIconSize(glyph.size());
        }
        button->setGeometry(2, 1, ARROW_BUTTON_WIDTH, ARROW_BUTTON_HEIGHT);
        connect(button, &QToolButton::clicked, this, [this, button, handler] {
            guarded([&] { (this->*handler)(button); });
        });
        return button;
    };
    button_up_ = makeButton("button_up_", arrow_image_up_, &TVUND_CfgNumeric::buttonUpClick);
    button_down_ = makeButton("button_down_", arrow_image_down_, &TVUND_CfgNumeric::buttonDownClick);
    nameArrowButtons();
}

void TVUND_CfgNumeric::nameArrowButtons()
{
    // The buttons show a picture only: a screen reader says these names. Set
    // at every re-read, each new name goes out to the screen reader.
    const auto name = [](QWidget *button, const QString &text) {
        if (button->accessibleName() != text)
            button->setAccessibleName(text);
    };
    name(button_up_, panelText("arrow_up", "up"));
    name(button_down_, panelText("arrow_down", "down"));
}

void TVUND_CfgNumeric::createRadixPopupMenu()
{
    // SetCmpRadix also rewrites the text, so no separate refresh is needed after a choice in this
    // menu.
    fillRadixMenu(radixItems, radix_, [this](int radix) { SetCmpRadix(static_cast<TRadixModeNumeric>(radix)); });
}

void TVUND_CfgNumeric::createPropertyPopupMenu()
{
    property_popup_menu_ = new QMenu(edit_);
    property_popup_menu_->setObjectName(QStringLiteral("property_popup_menu_"));
    showsPropertyMenu(edit_);
    QMenu *menu = property_popup_menu_;
    addMenuItem(menu, "property", "Property", [this] { displayProperty(this); });
    menu->addSeparator();
    addRadixVisibleItem(menu);
    QAction *arrows = menu->addAction(menuText("inc_dec_arrows_visible", "Display inc/dec arrows"));
    arrows->setObjectName(QStringLiteral("inc_dec_arrows_visible"));
    arrows->setCheckable(true);
    arrows->setChecked(arrows_visible_);
    connect(arrows, &QAction::triggered, this, [this, arrows](bool checked) {
        guarded([&] {
            SetCmpIncDecArrowsVisible(checked);
            // Brings the mark in line with the state just set.
            arrows->setChecked(checked);
        });
    });
    menu->addSeparator();
    addMenuItem(menu, "set_std_value_item_text", "Set standard value", [this] { copyStdParaToActPara(this); });
}

void TVUND_CfgNumeric::createPropertyPanel()
{
    createPropertyPanelForm(integerPanelRows(getRadixValue(minimum_), getRadixValue(maximum_), getRadixValue(standard_)),
                            true);
}

void TVUND_CfgNumeric::resizeComponent()
{
    // clear sets these pointers to null, and a layout run after it must not reach them.
    if (!edit_ || !button_up_ || !button_down_ || !radix_panel_)
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    // x runs from left to right past the arrows and the radix panel; what is left of the width
    // goes to the edit.
    int x = 0;
    if (arrows_visible_) {
        button_up_->move(ARROW_BUTTON_OFFSET + 2, button_up_->y());
        button_down_->move(ARROW_BUTTON_OFFSET + 2, button_down_->y());
        button_up_->show();
        button_down_->show();
        x = ARROW_BUTTON_OFFSET + ARROW_BUTTON_WIDTH;
    } else {
        button_up_->hide();
        button_down_->hide();
    }
    if (CmpRadixVisible()) {
        radix_panel_->move(x + RADIX_POSITION_OFFSET, radix_panel_->y());
        x += RADIX_POSITION_OFFSET + RADIX_SIZE;
    } else {
        x += EDIT_OFFSTE_POST;
    }
    // The raised frame encloses the arrows and the radix panel; with both hidden, the edit stands
    // without it.
    component_container_->setFrameStyle(arrows_visible_ || CmpRadixVisible() ? QFrame::Panel | QFrame::Raised
                                                                            : QFrame::NoFrame);
    const int containerHeight = component_container_->height();
    // Centres the edit: in a container 30 high, an edit of 20 starts at 5.
    edit_->setGeometry(x, (containerHeight - edit_->height()) / 2,
                       component_container_->width() - x - EDIT_OFFSTE_POST, edit_->height());
    if (containerHeight < edit_->height() + EDIT_OFFSTE_HEIGHT)
        SetCmpComponentHeight(edit_->height() + EDIT_OFFSTE_HEIGHT);
    // The up button sits 2 below the top and the down button 2 above the bottom. The height is
    // read again because the step before may have raised it: at 30, with buttons 12 high, the
    // lower one starts at 30 - 12 - 2 = 16.
    button_up_->move(button_up_->x(), 2);
    button_down_->move(button_down_->x(),
                       component_container_->height() - button_down_->height() - button_up_->y());
}

std::string TVUND_CfgNumeric::getRadixValue(std::int32_t value)
{
    try {
        const DigitCounts counts = digitCounts(maximum_, 12);
        const int digits[] = {counts.dec, counts.hex, counts.oct, counts.bin};
        // The array follows the order of the radix modes. A mode beyond rmcBin gives 0, which
        // filterKey takes as no limit.
        edit_max_length_ = radix_ <= rmcBin ? digits[radix_] : 0;
        return formatNumber(numberRadixOf(radix_, 0), value, counts);
    } catch (...) {
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    }
}

// ---- typing and committing ----

bool TVUND_CfgNumeric::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != edit_)
        return TVUND_CfgBase::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress)
        return filterKey(static_cast<QKeyEvent *>(event));
    // Leaving the edit commits, except while a write-back is running, so that one commit does not
    // start inside another.
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // A menu or another window taking the focus does not leave the edit.
        if (!writingBack() && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            guarded([&] { numericChange(edit_); });
        // The edit has to see the event too, or it would not notice that it lost the focus.
        return false;
    }
    return refusesPastingMouse(event);
}

// Returning true swallows the key, false leaves it to the edit. The length test subtracts the
// selection because typing replaces it: at a limit of 5, five characters with two selected count
// as 3, and one more is accepted.
bool TVUND_CfgNumeric::filterKey(QKeyEvent *event)
{
    // Pasted text would bypass the check of single characters.
    if (event->matches(QKeySequence::Paste))
        return true;
    const int code = keyPressCharacter(event);
    if (code < 0)
        return false;
    // A character beyond 255 becomes zero, which is refused below, instead of being cut to some
    // other character.
    char key = code > 255 ? '\0' : static_cast<char>(code);
    const char typed = key;
    // The handler answers through key: zero means refused, another character means that one is to
    // be entered instead.
    guarded([&] { numericKeyPressed(edit_, key); });
    if (key == '\0')
        return true;
    // The edit's own limit would cut a longer text set from code.
    if (key != '\b' && edit_max_length_ > 0 &&
        edit_->text().size() - edit_->selectedText().size() >= edit_max_length_)
        return true;
    // The event still carries the typed character, so the replacement is inserted here and the
    // event swallowed. insert also replaces a selection, as typing would.
    if (key != typed) {
        edit_->insert(QString(QChar::fromLatin1(key)));
        return true;
    }
    return false;
}

void TVUND_CfgNumeric::numericKeyPressed(QObject *, char &key)
{
    // Enter commits and is then swallowed. The focus is set again only if the commit has left the
    // edit enabled and visible.
    if (key == '\r') {
        key = '\0';
        numericChange(edit_);
        if (edit_->isEnabled() && edit_->isVisible())
            edit_->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (key == '\b')
        return;
    const bool digit = key >= '0' && key <= '9';
    switch (radix_) {
    case rmcDec:
        if (digit)
            return;
        // A minus is refused only for a known parameter that is unsigned; it then leaves the
        // switch and is cleared at the end.
        if (key == '-') {
            if (!isBound())
                return;
            // A name the layout does not know is treated as unbound.
            const SkarnCfgConfigLayout::Parameter *parameter = vund_cfg_manager_->findParameter(CmpCfgManName());
            if (!parameter || parameter->IsSigned())
                return;
        }
        break;
    case rmcHex:
        if (digit || (key >= 'A' && key <= 'F'))
            return;
        if (key >= 'a' && key <= 'f') {
            // Hexadecimal letters are entered as capitals: 'c' - 'a' + 'A' is 'C'.
            key = static_cast<char>(key - 'a' + 'A');
            return;
        }
        break;
    case rmcOct:
        if (key >= '0' && key <= '7')
            return;
        break;
    case rmcBin:
        if (key == '0' || key == '1')
            return;
        break;
    default:
        // Another radix mode restricts nothing.
        return;
    }
    // Reached only by characters that no case accepted.
    key = '\0';
}

void TVUND_CfgNumeric::numericChange(QObject *)
{
    // Reads in the radix in which the text was formatted. SetCmpValueActual writes the text anew
    // even for an equal value, so the edit then shows the value's normal form.
    SetCmpValueActual(coerced(readNumber(numberRadixOf(radix_, 0), fromQString(edit_->text())), minimum_, maximum_));
}

void TVUND_CfgNumeric::buttonUpClick(QObject *)
{
    // Counts from the last committed value, not from text still being typed. The unsigned sum
    // wraps, so 2147483647 + 1 becomes -2147483648 without signed overflow.
    std::int32_t value = static_cast<std::int32_t>(static_cast<std::uint32_t>(actual_) +
                                                   static_cast<std::uint32_t>(increment_));
    // With a maximum of 100, a step of 5 from 98 gives 103 and is set to 100; in other modes 103
    // is passed on.
    if (CmpRangeChecking() == rcCoerce && value > maximum_)
        value = maximum_;
    SetCmpValueActual(value);
    // Reads back the text just written and so sends the stepped value through the same coercion as
    // typed input.
    numericChange(edit_);
    if (edit_->isEnabled() && edit_->isVisible())
        edit_->setFocus(Qt::OtherFocusReason);
}

void TVUND_CfgNumeric::buttonDownClick(QObject *)
{
    // Wraps like the upward step: -2147483648 - 1 becomes 2147483647.
    std::int32_t value = static_cast<std::int32_t>(static_cast<std::uint32_t>(actual_) -
                                                   static_cast<std::uint32_t>(increment_));
    // With a minimum of 0, a step of 5 from 3 gives -2 and is set to 0.
    if (CmpRangeChecking() == rcCoerce && value < minimum_)
        value = minimum_;
    SetCmpValueActual(value);
    numericChange(edit_);
    if (edit_->isEnabled() && edit_->isVisible())
        edit_->setFocus(Qt::OtherFocusReason);
}

// ---- value, state, binding ----

void TVUND_CfgNumeric::SetCmpValueActual(std::int32_t value)
{
    try {
        // Stands before the comparison on purpose: typed text may differ from the formatted one
        // although the value is the same.
        edit_->setText(QString::fromStdString(getRadixValue(value)));
        if (value != actual_) {
            // Stored first, as the write-back reads actual_.
            actual_ = value;
            setActualValueToConfigManager();
        }
        checkValueRange();
    } catch (...) {
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    }
}

void TVUND_CfgNumeric::checkValueRange()
{
    checkIntegerRange(actual_, minimum_, maximum_, standard_);
}

void TVUND_CfgNumeric::reInitComponentFromCfgManager()
{
    if (!isBound())
        return;
    try {
        const SkarnCfgConfigLayout::Parameter &parameter = boundParameter();
        SetCmpLabelCaption(vund_cfg_manager_->getParameterText("CONFIGURATION", &parameter));
        // Renewed with the caption, so the names of the arrows follow the current language texts.
        nameArrowButtons();
        if (parameter.GetColor() != 0) {
            QPalette palette = edit_->palette();
            palette.setColor(QPalette::Base, toQColor(parameter.GetColor()));
            edit_->setPalette(palette);
        }
        showAsParameter(parameter);
        // The maximum fixes the digit counts and the typing limit, so the limits must be set
        // before SetCmpValueActual formats the text. The standard value precedes it for the range
        // check.
        SetCmpValueMinimum(parameter.GetMinValue());
        SetCmpValueMaximum(parameter.GetMaxValue());
        SetCmpValueStandard(storedInteger(parameter, vund_cfg_manager_->standardDataSetId()));
        SetCmpValueActual(storedInteger(parameter, vund_cfg_manager_->actualDataSetId()));
    } catch (...) {
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    }
}

void TVUND_CfgNumeric::setActualValueToConfigManager()
{
    writeIntegerBack(actual_);
}

void TVUND_CfgNumeric::SetCmpRadix(TRadixModeNumeric radix)
{
    try {
        radix_ = radix;
        markRadix(radixItems, radix);
        // The text must change together with the radix: a 10 left over from hexadecimal stands for
        // 16 but would be read as ten in decimal at the next commit.
        edit_->setText(QString::fromStdString(getRadixValue(actual_)));
    } catch (...) {
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    }
}

void TVUND_CfgNumeric::SetCmpIncDecArrowsVisible(bool visible)
{
    if (visible == arrows_visible_)
        return;
    arrows_visible_ = visible;
    // If no layout is allowed now, only the flag changes, and the next run of resizeComponent
    // applies it.
    if (relayoutAllowed()) {
        try {
            resizeComponent();
        } catch (...) {
            throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
        }
    }
}

void TVUND_CfgNumeric::clear()
{
    try {
        // Deleting the edit takes its focus, which must not commit now.
        if (edit_)
            edit_->removeEventFilter(this);
        // The menu is a child of the edit and would be deleted with it, so it goes first. Setting
        // each pointer to null lets resizeComponent detect the cleared state.
        delete property_popup_menu_;
        property_popup_menu_ = nullptr;
        delete button_up_;
        button_up_ = nullptr;
        delete button_down_;
        button_down_ = nullptr;
        delete edit_;
        edit_ = nullptr;
    } catch (...) {
        throw EX_VUNDComponent(EX_COMPONENT_CAN_NOT_BE_CREATED);
    }
}
