/*
 * Shows one boolean parameter of the configuration manager as a check box without text. init
 * builds the box first, then the menu that hangs on it, and finally gives the base class callbacks
 * for layout, re-reading and writing back. A click, the standard value menu item and a re-read all
 * meet in SetCmpValueActual, which keeps actual_, the box and the stored value in step. The
 * write-back compares with the store first, so a value that has just been read is not written
 * again.
 */
#include "TVUND_CfgBit.h"

#include "VUNDCfgManager.h"

#include <QCheckBox>
#include <QFrame>
#include <QMenu>

TVUND_CfgBit::TVUND_CfgBit(QWidget *owner) : TVUND_CfgBase(owner)
{
    init();
}

TVUND_CfgBit::~TVUND_CfgBit()
{
    // clear can throw, and an exception leaving a destructor would end the program, so it stops
    // here.
    try {
        clear();
    } catch (...) {
    }
}

void TVUND_CfgBit::init()
{
    try {
        createComponent();
        createPropertyPopupMenu();
        attachPropertyMenuToFrame();
        SetCmpRadixVisible(false);
        SetCmpLabelPosition(lpRight);
        // Both sizes are taken from the box, so createComponent has to run before this.
        SetCmpComponentSize(check_box_->width() + 2);
        SetCmpComponentHeight(check_box_->height() + 2);
    } catch (...) {
        throw EX_VUNDComponent(EX_COMPONENT_CAN_NOT_BE_CREATED);
    }
    // Stands outside the try block, so an exception raised here keeps its own error code.
    finishConstruction([this] { resizeComponent(); }, [this] { reInitComponentFromCfgManager(); },
                       [this] { setActualValueToConfigManager(); });
}

void TVUND_CfgBit::createComponent()
{
    check_box_ = new QCheckBox(component_container_);
    check_box_->setObjectName(QStringLiteral("check_box_"));
    // The hinted height serves for both sides, as the width hint need not equal it.
    const int side = check_box_->sizeHint().height();
    // A square box without text.
    check_box_->resize(side, side);
    check_box_->setAutoFillBackground(false);
    component_container_->setFrameStyle(QFrame::NoFrame);
    // The user's clicks only: setting the box from code runs no handler.
    connect(check_box_, &QCheckBox::clicked, this, [this] { guarded([&] { checkBoxClick(check_box_); }); });
}

void TVUND_CfgBit::createPropertyPopupMenu()
{
    try {
        property_popup_menu_ = new QMenu(check_box_);
        property_popup_menu_->setObjectName(QStringLiteral("property_popup_menu_"));
        showsPropertyMenu(check_box_);
        addMenuItem(property_popup_menu_, "property", "Property", [this] { displayProperty(this); });
        property_popup_menu_->addSeparator();
        addMenuItem(property_popup_menu_, "set_std_value_item_text", "Set standard value",
                    [this] { copyStdParaToActPara(this); });
    } catch (...) {
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    }
}

void TVUND_CfgBit::createPropertyPanel()
{
    createPropertyPanelForm({{"label_std_label_", "label_std_", "label_para_std_value", "Standard",
                              standard_ ? QStringLiteral("true") : QStringLiteral("false")}},
                            false);
}

void TVUND_CfgBit::resizeComponent()
{
    // clear sets the box to null; a layout run after that ends in an exception instead of a null
    // access.
    if (!check_box_)
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    // With y at 1, the 2 added to the box height leaves one pixel above and one below.
    check_box_->move(5, 1);
    if (component_container_->height() < check_box_->height() + 2)
        SetCmpComponentHeight(check_box_->height() + 2);
}

void TVUND_CfgBit::checkBoxClick(QObject *)
{
    // Qt has already toggled the box when clicked arrives, so isChecked gives the new state.
    SetCmpValueActual(check_box_->isChecked());
}

void TVUND_CfgBit::SetCmpValueActual(bool value)
{
    try {
        if (value != actual_) {
            // Must precede the write-back, which takes its value from actual_ and not from an
            // argument.
            actual_ = value;
            check_box_->setChecked(value);
            setActualValueToConfigManager();
        }
        // Stands outside the comparison because the standard value may have changed while the
        // actual one did not.
        checkValueRange();
    } catch (...) {
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    }
}

void TVUND_CfgBit::checkValueRange()
{
    if ((CmpRangeChecking() == rcCoerce || CmpRangeChecking() == rcNotify) && actual_ != standard_) {
        displayValidState(2);
        ComponentStdDifferent();
    } else {
        displayValidState(0);
    }
}

void TVUND_CfgBit::reInitComponentFromCfgManager()
{
    if (!isBound())
        return;
    try {
        const SkarnCfgConfigLayout::Parameter &parameter = boundParameter();
        // A label of size 0 keeps its caption.
        if (CmpLabelSize() != 0)
            SetCmpLabelCaption(vund_cfg_manager_->getParameterText("CONFIGURATION", &parameter));
        // Colour 0 leaves the palette as it is.
        if (parameter.GetColor() != 0) {
            QPalette palette = check_box_->palette();
            palette.setColor(QPalette::Base, toQColor(parameter.GetColor()));
            check_box_->setPalette(palette);
        }
        showAsParameter(parameter);
        // The standard value goes first, since setting the actual value compares the two at once.
        SetCmpValueStandard(storedInteger(parameter, vund_cfg_manager_->standardDataSetId()) != 0);
        SetCmpValueActual(storedInteger(parameter, vund_cfg_manager_->actualDataSetId()) != 0);
    } catch (...) {
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    }
}

void TVUND_CfgBit::setActualValueToConfigManager()
{
    try {
        if (!CmpCfgManEnabled()) {
            ComponentChange();
            return;
        }
        if (!isBound())
            return;
        const SkarnCfgConfigLayout::Parameter &parameter = boundParameter();
        // Compared as booleans: a stored 5 with the box checked counts as equal and stays 5, it
        // does not become 1.
        const bool stored = storedInteger(parameter, vund_cfg_manager_->actualDataSetId()) != 0;
        if (stored != actual_)
            writeBack(parameter, actual_ ? "1" : "0");
    } catch (...) {
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    }
}

void TVUND_CfgBit::clear()
{
    try {
        // The menu is a child of the box and would be deleted with it, so it goes first.
        delete property_popup_menu_;
        property_popup_menu_ = nullptr;
        delete check_box_;
        check_box_ = nullptr;
    } catch (...) {
        throw EX_VUNDComponent(EX_COMPONENT_CAN_NOT_BE_CREATED);
    }
}
