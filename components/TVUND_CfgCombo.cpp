/*
 * Lets the user pick a parameter value from a drop-down list, filled either from the parameter's
 * sub-parameters or, for a CHARACTER parameter, from its codes. fillEntries turns values into
 * texts and comboBoxChange turns the chosen text back into a value, so both must follow the same
 * naming rules and the same radix. SetCmpValueActual is the common way in for a choice, the
 * standard value and a re-read: it selects the entry, writes back and checks the range.
 */
#include "TVUND_CfgCombo.h"

#include "VUNDCfgManager.h"

#include <QComboBox>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// The order follows TRadixModeCombo, because markRadix gets this list together with a value of
// that enum.
const std::vector<TVUND_CfgBase::RadixItem> radixItems = {
    {"f", "data_format_data_spec", "Data define"}, {"d", "data_format_dec", "Dec"},
    {"x", "data_format_hex", "Hex"},              {"o", "data_format_oct", "Oct"},
    {"b", "data_format_bin", "Bin"},
};

bool isCharacter(const SkarnCfgConfigLayout::Parameter &parameter)
{
    return parameter.GetType() == SkarnCfgConfigLayout::CHARACTER;
}

} // namespace

TVUND_CfgCombo::TVUND_CfgCombo(QWidget *owner) : TVUND_CfgBase(owner)
{
    init();
}

TVUND_CfgCombo::~TVUND_CfgCombo()
{
    // Keeps an exception from clear inside the destructor, where letting it out would end the
    // program.
    try {
        clear();
    } catch (...) {
    }
}

void TVUND_CfgCombo::init()
{
    try {
        combo_box_ = createListMember(
            radixItems, radix_,
            [this](int radix) {
                // Only the mark and radix_ change here; the entries get their new texts from the
                // rebuild that follows.
                SetCmpRadix(static_cast<TRadixModeCombo>(radix));
                reInitComboBox();
            },
            [this] { comboBoxChange(combo_box_); }, [this] { copyStdParaToActPara(this); });
    } catch (...) {
        throw EX_VUNDComponent(EX_COMPONENT_CAN_NOT_BE_CREATED);
    }
    finishConstruction([this] { resizeListEditor(combo_box_); }, [this] { reInitComponentFromCfgManager(); },
                       [this] { writeIntegerBack(actual_); });
}

std::string TVUND_CfgCombo::getRadixValue(std::int32_t value) const
{
    try {
        // Numbers need no binding, only maximum_ for the digit counts; names need the bound
        // parameter.
        if (radix_ != rmbDataDef)
            return formatNumber(numberRadixOf(radix_, 1), value, digitCounts(maximum_, 10));
        if (!isBound())
            return {};
        const SkarnCfgConfigLayout::Parameter &parameter = boundParameter();
        std::string text;
        // The last item of the value names it.
        for (const auto &item : parameter.GetSubParameters())
            if (static_cast<std::int32_t>(item->GetAddition()) == value)
                text = vund_cfg_manager_->getParameterText("CONFIGURATION", item.get());
        // Comes after the items, so for a CHARACTER parameter the character name replaces an
        // item's name.
        if (isCharacter(parameter) && value >= parameter.GetMinValue() && value >= 0 && value <= 127)
            text = characterName("ASCII", "ascii_", value);
        return text;
    } catch (...) {
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    }
}

void TVUND_CfgCombo::fillEntries(const SkarnCfgConfigLayout::Parameter &parameter)
{
    QStringList texts;
    if (isCharacter(parameter)) {
        // Clips to the codes that have names: limits of -10 and 200 give 0 to 127, that is 128
        // entries.
        const std::int32_t first = std::max(parameter.GetMinValue(), 0);
        const std::int32_t last = std::min(parameter.GetMaxValue(), 127);
        int selected = -1;
        for (std::int32_t code = first; code <= last; ++code) {
            texts << fromLanguageText(radix_ == rmbDataDef ? characterName("ASCII", "ascii_", code)
                                                    : getRadixValue(code));
            // Counted from first and not from the parameter's minimum: with a minimum of -10, code
            // 65 is entry 65. An actual value outside the list leaves -1, no selection.
            if (code == actual_)
                selected = code - first;
        }
        replaceItems(combo_box_, texts);
        combo_box_->setCurrentIndex(selected);
        return;
    }
    // By name, each value takes the name of its last item: one pass for all.
    std::map<std::int32_t, std::string> names;
    // Asking getRadixValue for each entry would walk through all sub-parameters each time; the map
    // avoids that.
    if (radix_ == rmbDataDef)
        for (const auto &item : parameter.GetSubParameters())
            names[static_cast<std::int32_t>(item->GetAddition())] =
                vund_cfg_manager_->getParameterText("CONFIGURATION", item.get());
    // Gives one entry per sub-parameter, even for equal values: if value 3 is named first A and
    // then B, both entries read B.
    for (const auto &item : parameter.GetSubParameters()) {
        const auto value = static_cast<std::int32_t>(item->GetAddition());
        texts << fromLanguageText(radix_ == rmbDataDef ? names[value] : getRadixValue(value));
    }
    replaceItems(combo_box_, texts);
    if (radix_ == rmbDataDef) {
        // An actual value without an item has no name; find detects this, and an empty text is
        // looked for instead.
        const auto named = names.find(actual_);
        selectText(combo_box_, named == names.end() ? std::string() : named->second);
    } else {
        selectText(combo_box_, getRadixValue(actual_));
    }
}

void TVUND_CfgCombo::reInitComboBox()
{
    if (!isBound())
        return;
    try {
        fillEntries(boundParameter());
    } catch (...) {
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    }
}

void TVUND_CfgCombo::reInitComponentFromCfgManager()
{
    if (!isBound())
        return;
    try {
        const SkarnCfgConfigLayout::Parameter &parameter = boundParameter();
        SetCmpLabelCaption(vund_cfg_manager_->getParameterText("CONFIGURATION", &parameter));
        if (parameter.GetColor() != 0) {
            QPalette palette = combo_box_->palette();
            palette.setColor(QPalette::Button, toQColor(parameter.GetColor()));
            combo_box_->setPalette(palette);
        }
        showAsParameter(parameter);
        // The limits and the standard value must be in place before SetCmpValueActual, which
        // formats by the maximum and checks against all three.
        SetCmpValueMinimum(parameter.GetMinValue());
        SetCmpValueMaximum(parameter.GetMaxValue());
        SetCmpValueStandard(storedInteger(parameter, vund_cfg_manager_->standardDataSetId()));
        SetCmpValueActual(storedInteger(parameter, vund_cfg_manager_->actualDataSetId()));
        // Follows the actual value because it also selects: the call before it could only search
        // the previous entries.
        fillEntries(parameter);
    } catch (...) {
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    }
}

void TVUND_CfgCombo::comboBoxChange(QObject *)
{
    whileBusy([this] {
        // The items are language texts: compared as such, so that a name
        // beyond ASCII finds its item.
        const std::string text = toLanguageText(combo_box_->currentText());
        std::int32_t value = 0;
        if (radix_ == rmbDataDef) {
            if (isBound()) {
                // Looked up by name instead of through boundParameter, so that an unknown name can
                // be recognised by null.
                const SkarnCfgConfigLayout::Parameter *parameter =
                    vund_cfg_manager_->findParameter(CmpCfgManName());
                // A name the layout does not know takes nothing over.
                if (!parameter)
                    return;
                // No break, so the last item with this name wins. The character names below are
                // tried afterwards and win over the items, the same precedence as in
                // getRadixValue.
                for (const auto &item : parameter->GetSubParameters())
                    if (vund_cfg_manager_->getParameterText("CONFIGURATION", item.get()) == text)
                        value = static_cast<std::int32_t>(item->GetAddition());
                if (isCharacter(*parameter))
                    for (std::int32_t code = 0; code <= 127; ++code)
                        if (characterName("ASCII", "ascii_", code) == text)
                            value = code;
            }
        } else {
            // Reads with the same radix that formatted the entry, so the number comes back
            // unchanged.
            value = readNumber(numberRadixOf(radix_, 1), text);
        }
        SetCmpValueActual(coerced(value, minimum_, maximum_));
    });
}

void TVUND_CfgCombo::SetCmpValueActual(std::int32_t value)
{
    try {
        if (value != actual_) {
            // Set before the write-back and the range check, which both work on actual_. An equal
            // value skips the writing but is still checked, as limits or standard may have
            // changed.
            actual_ = value;
            selectText(combo_box_, getRadixValue(value));
            writeIntegerBack(actual_);
        }
        checkIntegerRange(actual_, minimum_, maximum_, standard_);
    } catch (...) {
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    }
}

void TVUND_CfgCombo::SetCmpRadix(TRadixModeCombo radix)
{
    try {
        // Only future texts are affected: getRadixValue uses the new radix at once, while the
        // entries wait for reInitComboBox.
        radix_ = radix;
        markRadix(radixItems, radix);
    } catch (...) {
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    }
}

void TVUND_CfgCombo::createPropertyPanel()
{
    // In the name mode a limit without a named item gives an empty text in its row.
    createPropertyPanelForm(integerPanelRows(getRadixValue(minimum_), getRadixValue(maximum_), getRadixValue(standard_)),
                            true);
}

void TVUND_CfgCombo::clear()
{
    clearListMember(combo_box_);
}
