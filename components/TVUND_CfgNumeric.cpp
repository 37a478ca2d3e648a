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

#include <cstdio>
#include <sstream>

QPixmap *TVUND_CfgNumeric::arrow_image_up_ = nullptr;
QPixmap *TVUND_CfgNumeric::arrow_image_down_ = nullptr;

namespace {

struct RadixRow {
    const char *letter;
    const char *key;
    const char *builtIn;
};
constexpr RadixRow radixRows[] = {
    {"d", "data_format_dec", "Dec"},
    {"x", "data_format_hex", "Hex"},
    {"o", "data_format_oct", "Oct"},
    {"b", "data_format_bin", "Bin"},
};

struct DigitRow {
    int dec, hex, oct, bin;
    std::uint32_t mask;
};
// By maximum: below 255, up to 65534, from 65535 on.
DigitRow digitRow(std::int32_t maximum)
{
    if (maximum < 255)
        return {3, 2, 3, 8, 0xFFu};
    if (maximum < 65535)
        return {5, 4, 6, 16, 0xFFFFu};
    return {10, 8, 12, 32, 0xFFFFFFFFu};
}

} // namespace

TVUND_CfgNumeric::TVUND_CfgNumeric(QWidget *owner) : TVUND_CfgBase(owner)
{
    init();
}

TVUND_CfgNumeric::~TVUND_CfgNumeric()
{
    try {
        clear();
    } catch (...) {
    }
}

void TVUND_CfgNumeric::init()
{
    try {
        initButtonGraphiks();
        createComponent();
        createRadixPopupMenu();
        createPropertyPopupMenu();
        attachPropertyMenuToFrame();
        SetCmpComponentHeight(edit_->height() + EDIT_OFFSTE_HEIGHT);
    } catch (...) {
        throw EX_VUNDComponent(EX_COMPONENT_CAN_NOT_BE_CREATED);
    }
    resize_method_ = [this](TVUND_CfgBase *) { resizeComponent(); };
    reinit_method_ = [this](TVUND_CfgBase *) { reInitComponentFromCfgManager(); };
    resave_method_ = [this](TVUND_CfgBase *) { setActualValueToConfigManager(); };
    constructing_ = false;
    // No form streaming follows: lay out once with the edit's height.
    resizeBasicComponent();
}

void TVUND_CfgNumeric::initButtonGraphiks()
{
    if (!arrow_image_up_)
        arrow_image_up_ = new QPixmap(eigene::resourceBitmap(RECOURCE_BUTTON_ARROW_UP));
    if (!arrow_image_down_)
        arrow_image_down_ = new QPixmap(eigene::resourceBitmap(RECOURCE_BUTTON_ARROW_DOWN));
}

void TVUND_CfgNumeric::createComponent()
{
    edit_ = new QLineEdit(component_container_);
    edit_->setObjectName(QStringLiteral("edit_"));
    edit_->setText(QString::number(actual_));
    edit_->resize(edit_->width(), edit_->sizeHint().height());
    edit_->setAcceptDrops(false);
    edit_->setAttribute(Qt::WA_InputMethodEnabled, false);
    edit_->installEventFilter(this);

    auto makeButton = [this](const char *name, QPixmap *glyph, void (TVUND_CfgNumeric::*handler)(QObject *)) {
        auto *button = new QToolButton(component_container_);
        button->setObjectName(QString::fromLatin1(name));
        button->setAccessibleName(QString::fromLatin1(name));
        button->setFocusPolicy(Qt::NoFocus);
        if (glyph && !glyph->isNull()) {
            button->setIcon(QIcon(*glyph));
            button->setIconSize(glyph->size());
        }
        button->setGeometry(2, 1, ARROW_BUTTON_WIDTH, ARROW_BUTTON_HEIGHT);
        connect(button, &QToolButton::clicked, this, [this, button, handler] {
            guarded([&] { (this->*handler)(button); });
        });
        return button;
    };
    button_up_ = makeButton("button_up_", arrow_image_up_, &TVUND_CfgNumeric::buttonUpClick);
    button_down_ = makeButton("button_down_", arrow_image_down_, &TVUND_CfgNumeric::buttonDownClick);
}

void TVUND_CfgNumeric::createRadixPopupMenu()
{
    if (!radix_popup_menu_ || !radix_panel_)
        throw EX_VUNDComponent(EX_COMPONENT_CAN_NOT_BE_CREATED);
    radix_panel_->clear();
    for (int i = 0; i < 4; ++i) {
        QAction *item = radix_popup_menu_->addAction(menuText(radixRows[i].key, radixRows[i].builtIn));
        item->setObjectName(QString::fromLatin1(radixRows[i].key));
        item->setCheckable(true);
        const auto radix = static_cast<TRadixModeNumeric>(i);
        connect(item, &QAction::triggered, this, [this, radix] { guarded([&] { SetCmpRadix(radix); }); });
        if (i == radix_) {
            item->setChecked(true);
            radix_panel_->setText(QString::fromLatin1(radixRows[i].letter));
        }
    }
}

void TVUND_CfgNumeric::createPropertyPopupMenu()
{
    property_popup_menu_ = new QMenu(edit_);
    property_popup_menu_->setObjectName(QStringLiteral("property_popup_menu_"));
    showsPropertyMenu(edit_);
    QMenu *menu = property_popup_menu_;
    QAction *property = menu->addAction(menuText("property", "Property"));
    property->setObjectName(QStringLiteral("property"));
    connect(property, &QAction::triggered, this, [this] { guarded([&] { displayProperty(this); }); });
    menu->addSeparator();
    QAction *radix = menu->addAction(menuText("radix_visible", "Display radix mode"));
    radix->setObjectName(QStringLiteral("radix_visible"));
    radix->setCheckable(true);
    radix->setChecked(CmpRadixVisible());
    // The check marks follow the clicks only, as the menu was built.
    connect(radix, &QAction::triggered, this, [this, radix](bool checked) {
        guarded([&] {
            SetCmpRadixVisible(checked);
            radix->setChecked(checked);
        });
    });
    QAction *arrows = menu->addAction(menuText("inc_dec_arrows_visible", "Display inc/dec arrows"));
    arrows->setObjectName(QStringLiteral("inc_dec_arrows_visible"));
    arrows->setCheckable(true);
    arrows->setChecked(arrows_visible_);
    connect(arrows, &QAction::triggered, this, [this, arrows](bool checked) {
        guarded([&] {
            SetCmpIncDecArrowsVisible(checked);
            arrows->setChecked(checked);
        });
    });
    menu->addSeparator();
    QAction *standard = menu->addAction(menuText("set_std_value_item_text", "Set standard value"));
    standard->setObjectName(QStringLiteral("set_std_value_item_text"));
    connect(standard, &QAction::triggered, this, [this] { guarded([&] { copyStdParaToActPara(this); }); });
}

void TVUND_CfgNumeric::createPropertyPanel()
{
    createPropertyPanelForm({{"label_min_label_", "label_min_", "label_para_min_value", "Minimum",
                              QString::fromStdString(getRadixValue(minimum_))},
                             {"label_max_label_", "label_max_", "label_para_max_value", "Maximum",
                              QString::fromStdString(getRadixValue(maximum_))},
                             {"label_std_label_", "label_std_", "label_para_std_value", "Standard",
                              QString::fromStdString(getRadixValue(standard_))}},
                            true);
}

void TVUND_CfgNumeric::resizeComponent()
{
    if (!edit_ || !button_up_ || !button_down_ || !radix_panel_)
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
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
    component_container_->setFrameStyle(arrows_visible_ || CmpRadixVisible() ? QFrame::Panel | QFrame::Raised
                                                                            : QFrame::NoFrame);
    const int containerHeight = component_container_->height();
    edit_->setGeometry(x, (containerHeight - edit_->height()) / 2,
                       component_container_->width() - x - EDIT_OFFSTE_POST, edit_->height());
    if (containerHeight < edit_->height() + EDIT_OFFSTE_HEIGHT)
        SetCmpComponentHeight(edit_->height() + EDIT_OFFSTE_HEIGHT);
    button_up_->move(button_up_->x(), 2);
    button_down_->move(button_down_->x(),
                       component_container_->height() - button_down_->height() - button_up_->y());
}

std::string TVUND_CfgNumeric::getRadixValue(std::int32_t value)
{
    try {
        const DigitRow row = digitRow(maximum_);
        int count = 0;
        switch (radix_) {
        case rmcDec:
            count = row.dec;
            break;
        case rmcHex:
            count = row.hex;
            break;
        case rmcOct:
            count = row.oct;
            break;
        case rmcBin:
            count = row.bin;
            break;
        }
        edit_max_length_ = count;
        const auto bits = static_cast<std::uint32_t>(value);
        char text[40] = {};
        switch (radix_) {
        case rmcDec:
            return std::to_string(value);
        case rmcHex:
            std::snprintf(text, sizeof text, "%0*X", count, bits);
            return text;
        case rmcOct:
            std::snprintf(text, sizeof text, "%0*o", count, bits);
            return text;
        case rmcBin: {
            std::string binary;
            for (int i = 0; i < count; ++i)
                binary += (bits & row.mask & ((1u << (count - 1)) >> i)) ? '1' : '0';
            return binary;
        }
        }
        return {};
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
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // A menu or another window taking the focus does not leave the edit.
        if (!writingBack() && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            guarded([&] { numericChange(edit_); });
        return false;
    }
    return refusesPastingMouse(event);
}

bool TVUND_CfgNumeric::filterKey(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste))
        return true;
    const int code = keyPressCharacter(event);
    if (code < 0)
        return false;
    char key = code > 255 ? '\0' : static_cast<char>(code);
    const char typed = key;
    guarded([&] { numericKeyPressed(edit_, key); });
    if (key == '\0')
        return true;
    // The edit's own limit would cut a longer text set from code.
    if (key != '\b' && edit_max_length_ > 0 &&
        edit_->text().size() - edit_->selectedText().size() >= edit_max_length_)
        return true;
    if (key != typed) {
        edit_->insert(QString(QChar::fromLatin1(key)));
        return true;
    }
    return false;
}

void TVUND_CfgNumeric::numericKeyPressed(QObject *, char &key)
{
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
        return;
    }
    key = '\0';
}

void TVUND_CfgNumeric::numericChange(QObject *)
{
    const std::string text = fromQString(edit_->text());
    std::int32_t value = 0;
    if (radix_ == rmcBin) {
        std::uint32_t bits = 0;
        int position = static_cast<int>(text.size()) - 1;
        for (char c : text) {
            if (c == '1')
                bits |= 1u << (static_cast<unsigned>(position) % 32u);
            --position;
        }
        value = static_cast<std::int32_t>(bits);
    } else if (radix_ == rmcDec) {
        std::istringstream in(text);
        std::int32_t read = 0;
        in >> read;
        // Beyond the 32-bit range the stream gives its nearest limit.
        value = read;
    } else if (radix_ == rmcHex || radix_ == rmcOct) {
        std::istringstream in(text);
        long long read = 0;
        in >> (radix_ == rmcHex ? std::hex : std::oct) >> read;
        // A pattern of up to 32 bits commits as that pattern (the text a
        // negative value shows); anything wider commits 0.
        if (!in.fail() && read >= -0x80000000LL && read <= 0xFFFFFFFFLL)
            value = static_cast<std::int32_t>(static_cast<std::uint32_t>(read));
    }
    if (CmpRangeChecking() == rcCoerce) {
        if (value < minimum_)
            value = minimum_;
        if (value > maximum_)
            value = maximum_;
    }
    SetCmpValueActual(value);
}

void TVUND_CfgNumeric::buttonUpClick(QObject *)
{
    std::int32_t value = static_cast<std::int32_t>(static_cast<std::uint32_t>(actual_) +
                                                   static_cast<std::uint32_t>(increment_));
    if (CmpRangeChecking() == rcCoerce && value > maximum_)
        value = maximum_;
    SetCmpValueActual(value);
    numericChange(edit_);
    if (edit_->isEnabled() && edit_->isVisible())
        edit_->setFocus(Qt::OtherFocusReason);
}

void TVUND_CfgNumeric::buttonDownClick(QObject *)
{
    std::int32_t value = static_cast<std::int32_t>(static_cast<std::uint32_t>(actual_) -
                                                   static_cast<std::uint32_t>(increment_));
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
        edit_->setText(QString::fromStdString(getRadixValue(value)));
        if (value != actual_) {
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
    if (CmpRangeChecking() == rcCoerce || CmpRangeChecking() == rcNotify) {
        if (actual_ < minimum_ || actual_ > maximum_) {
            displayValidState(1);
            ComponentOutOfRange();
        } else if (actual_ == standard_) {
            displayValidState(0);
        } else {
            displayValidState(2);
            ComponentStdDifferent();
        }
    } else {
        displayValidState(0);
    }
}

void TVUND_CfgNumeric::reInitComponentFromCfgManager()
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
        SetCmpValueMinimum(parameter.GetMinValue());
        SetCmpValueMaximum(parameter.GetMaxValue());
        SetCmpValueStandard(toInteger(parameterValue(parameter, vund_cfg_manager_->standardDataSetId())));
        SetCmpValueActual(toInteger(parameterValue(parameter, vund_cfg_manager_->actualDataSetId())));
    } catch (...) {
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    }
}

void TVUND_CfgNumeric::setActualValueToConfigManager()
{
    try {
        if (!CmpCfgManEnabled()) {
            ComponentChange();
            return;
        }
        if (!isBound())
            return;
        const SkarnCfgConfigLayout::Parameter &parameter = boundParameter();
        if (toInteger(parameterValue(parameter, vund_cfg_manager_->actualDataSetId())) != actual_)
            writeBack(parameter, std::to_string(actual_));
    } catch (...) {
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    }
}

void TVUND_CfgNumeric::SetCmpRadix(TRadixModeNumeric radix)
{
    try {
        radix_ = radix;
        if (!radix_panel_ || !radix_popup_menu_)
            throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
        const QList<QAction *> items = radix_popup_menu_->actions();
        for (QAction *item : items)
            item->setChecked(false);
        if (radix <= rmcBin) {
            if (radix < items.size())
                items[radix]->setChecked(true);
            radix_panel_->setText(QString::fromLatin1(radixRows[radix].letter));
        }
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
