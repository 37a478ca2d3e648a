/*
 * Builds one radio button for each item of a selection parameter and keeps the checked button and
 * the stored value in step. Loading runs through reInitComponentFromCfgManager, which rebuilds the
 * buttons, reads limits, standard and actual value and then checks the matching button. A click
 * runs the other way: radioGroupClick turns the caption into the item's value and hands it to
 * SetCmpValueActual, which writes it back. Items and buttons are matched by caption, so both
 * directions depend on the same language text.
 */
#include "TVUND_CfgRadioGroup.h"

#include "VUNDCfgManager.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QMenu>
#include <QRadioButton>

#include <algorithm>

TVUND_CfgRadioGroup::TVUND_CfgRadioGroup(QWidget *owner) : TVUND_CfgBase(owner)
{
    init();
}

// An exception leaving a destructor ends the program, so whatever clear throws stops here.
TVUND_CfgRadioGroup::~TVUND_CfgRadioGroup()
{
    try {
        clear();
    } catch (...) {
    }
}

void TVUND_CfgRadioGroup::init()
{
    try {
        radio_group_ = new QGroupBox(component_container_);
        radio_group_->setObjectName(QStringLiteral("radio_group_"));
        radio_group_->resize(radio_group_->width(), RADIO_GROUP_ONE_COLUMN_HEIGHT);
        auto *grid = new QGridLayout(radio_group_);
        grid->setContentsMargins(4, 0, 4, 0);
        grid->setVerticalSpacing(0);
        buttons_ = new QButtonGroup(radio_group_);
        // The user's clicks only: a selection from code runs no handler.
        connect(buttons_, &QButtonGroup::buttonClicked, this,
                [this] { guarded([&] { radioGroupClick(radio_group_); }); });

        property_popup_menu_ = new QMenu(radio_group_);
        property_popup_menu_->setObjectName(QStringLiteral("property_popup_menu_"));
        showsPropertyMenu(radio_group_);
        addMenuItem(property_popup_menu_, "property", "Property", [this] { notifyPropertyPanel(true); });
        property_popup_menu_->addSeparator();
        addMenuItem(property_popup_menu_, "set_std_value_item_text", "Set standard value",
                    [this] { copyStdParaToActPara(this); });
        attachPropertyMenuToFrame();
        // The group's own title stands in place of the label.
        SetCmpRadixVisible(false);
        SetCmpLabelCaption("");
        SetCmpLabelSize(0);
        SetCmpComponentHeight(radio_group_->height() + RADIO_GROUP_OFFSTE_HEIGHT);
        component_container_->setFrameStyle(QFrame::NoFrame);
    } catch (...) {
        throw EX_VUNDComponent(EX_COMPONENT_CAN_NOT_BE_CREATED);
    }
    // Stands outside the try block, so what it throws is not turned into a creation error. It
    // comes last because resizeComponent throws while radio_group_ is null and loading needs the
    // grid and the button group.
    finishConstruction([this] { resizeComponent(); }, [this] { reInitComponentFromCfgManager(); },
                       [this] { writeIntegerBack(actual_); });
}

// The group follows the container's width but keeps its own height; a container too low for it is
// raised, never lowered here.
void TVUND_CfgRadioGroup::resizeComponent()
{
    if (!radio_group_)
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    radio_group_->setGeometry(0, RADIO_GROUP_OFFSTE_HEIGHT, component_container_->width(), radio_group_->height());
    if (component_container_->height() < radio_group_->height() + RADIO_GROUP_OFFSTE_HEIGHT)
        SetCmpComponentHeight(radio_group_->height() + RADIO_GROUP_OFFSTE_HEIGHT);
}

void TVUND_CfgRadioGroup::removeButtons()
{
    // buttons() returns its list by value, so taking buttons out does not disturb the loop.
    // Deleting a button also takes it out of the grid.
    for (QAbstractButton *button : buttons_->buttons()) {
        buttons_->removeButton(button);
        delete button;
    }
}

// Does nothing while unbound. It runs again on a column change, so it must cope with buttons left
// from an earlier run.
void TVUND_CfgRadioGroup::reInitComponentFromCfgManager()
{
    if (!isBound())
        return;
    try {
        const SkarnCfgConfigLayout::Parameter &parameter = boundParameter();
        radio_group_->setTitle(fromLanguageText(vund_cfg_manager_->getParameterText("CONFIGURATION", &parameter)));
        // Done before the items are looked at: a parameter without items ends with an empty group,
        // and no old caption is left for selectValue to find.
        removeButtons();
        if (parameter.GetColor() != 0) {
            QPalette palette = radio_group_->palette();
            palette.setColor(QPalette::Window, toQColor(parameter.GetColor()));
            radio_group_->setPalette(palette);
            // A child widget fills its background with the Window colour only when this is set.
            radio_group_->setAutoFillBackground(true);
        }
        showAsParameter(parameter);
        const auto &items = parameter.GetSubParameters();
        if (!items.empty()) {
            const int n = static_cast<int>(items.size());
            const int c = std::max(columns_, 1);
            // Every started row gets its height, so that no button lies
            // outside the group.
            const int rows = (n + c - 1) / c;
            auto *grid = static_cast<QGridLayout *>(radio_group_->layout());
            // With 5 items in 2 columns rows is (5 + 2 - 1) / 2 = 3: items 0 to 2 fill column 0,
            // items 3 and 4 the top of column 1.
            for (int i = 0; i < n; ++i) {
                auto *button = new QRadioButton(
                    fromLanguageText(vund_cfg_manager_->getParameterText("CONFIGURATION", items[i].get())), radio_group_);
                buttons_->addButton(button, i);
                // Filled column by column.
                grid->addWidget(button, i % rows, i / rows);
            }
            // Several rows take 30 each, so 3 rows give 90; when every item has its own column the
            // single row gets 40.
            const int height = c < n ? rows * RADIO_GROUP_COLUMN_HEIGHT : RADIO_GROUP_ONE_COLUMN_HEIGHT;
            radio_group_->resize(radio_group_->width(), height);
            SetCmpComponentHeight(height + RADIO_GROUP_OFFSTE_HEIGHT);
        }
        // Limits and standard come before the actual value, because SetCmpValueActual checks
        // against all three.
        SetCmpValueMinimum(parameter.GetMinValue());
        SetCmpValueMaximum(parameter.GetMaxValue());
        SetCmpValueStandard(storedInteger(parameter, vund_cfg_manager_->standardDataSetId()));
        SetCmpValueActual(storedInteger(parameter, vund_cfg_manager_->actualDataSetId()));
        // Needed although SetCmpValueActual selects too: it returns at once for an unchanged
        // value, and the new buttons would then show no selection.
        selectValue(parameter, actual_);
    } catch (...) {
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    }
}

// Goes from value to item to caption to button; upper and lower case count as equal in the last
// step.
void TVUND_CfgRadioGroup::selectValue(const SkarnCfgConfigLayout::Parameter &parameter, std::int32_t value)
{
    QAbstractButton *chosen = nullptr;
    for (const auto &item : parameter.GetSubParameters()) {
        if (static_cast<std::int32_t>(item->GetAddition()) != value)
            continue;
        const QString name = fromLanguageText(vund_cfg_manager_->getParameterText("CONFIGURATION", item.get()));
        for (QAbstractButton *button : buttons_->buttons()) {
            if (button->text().compare(name, Qt::CaseInsensitive) == 0) {
                chosen = button;
                break;
            }
        }
    }
    if (chosen) {
        chosen->setChecked(true);
    } else if (QAbstractButton *checked = buttons_->checkedButton()) {
        // No button carries the value: none may look chosen.
        buttons_->setExclusive(false);
        // An exclusive group does not let its checked button be unchecked, hence the switch around
        // this line.
        checked->setChecked(false);
        buttons_->setExclusive(true);
    }
}

// Unbound, the value stays 0 before coercion. When several items share the clicked caption, the
// last one gives the value, as the loop runs on.
void TVUND_CfgRadioGroup::radioGroupClick(QObject *)
{
    std::int32_t value = 0;
    if (isBound()) {
        const SkarnCfgConfigLayout::Parameter *parameter = vund_cfg_manager_->findParameter(CmpCfgManName());
        QAbstractButton *checked = buttons_->checkedButton();
        // Neither a name the layout does not know nor a click beside the
        // buttons takes anything over.
        if (!parameter || !checked)
            return;
        const QString caption = checked->text();
        for (const auto &item : parameter->GetSubParameters())
            if (fromLanguageText(vund_cfg_manager_->getParameterText("CONFIGURATION", item.get())) == caption)
                value = static_cast<std::int32_t>(item->GetAddition());
    }
    SetCmpValueActual(coerced(value, minimum_, maximum_));
}

void TVUND_CfgRadioGroup::SetCmpValueActual(std::int32_t value)
{
    // Without this, selecting the value already held would write it back again.
    if (value == actual_)
        return;
    try {
        actual_ = value;
        // The manager has the value before the selection follows it.
        writeIntegerBack(actual_);
        if (isBound())
            selectValue(boundParameter(), actual_);
        checkIntegerRange(actual_, minimum_, maximum_, standard_);
    } catch (...) {
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    }
}

// The number is kept as given; the lower bound of 1 is applied when the buttons are laid out. The
// rebuild also reads the values again.
void TVUND_CfgRadioGroup::SetCmpRadioGroupColumn(int columns)
{
    if (columns == columns_)
        return;
    try {
        columns_ = columns;
        reInitComponentFromCfgManager();
    } catch (...) {
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    }
}

void TVUND_CfgRadioGroup::createPropertyPanel()
{
    createPropertyPanelForm(
        integerPanelRows(std::to_string(minimum_), std::to_string(maximum_), std::to_string(standard_)), true);
}

void TVUND_CfgRadioGroup::clear()
{
    try {
        // The menu is a child of the group box and must go first, or it would be deleted twice.
        // Buttons, grid and button group go with the box, so buttons_ is only reset.
        delete property_popup_menu_;
        property_popup_menu_ = nullptr;
        delete radio_group_;
        radio_group_ = nullptr;
        buttons_ = nullptr;
    } catch (...) {
        throw EX_VUNDComponent(EX_COMPONENT_CAN_NOT_BE_CREATED);
    }
}
