/*
 * Offers the codes of a CHARACTER parameter in a drop-down list, as names or as numbers. A re-read
 * takes over the limits, the standard and the actual value and then rebuilds the list, whose texts
 * come from codeText. A choice travels the other way: comboBoxChange turns the text back into a
 * code and hands it to SetCmpValueActual, which selects the item, writes back and checks the
 * range. Both directions depend on radix_, so the list has to be rebuilt after each change of it.
 */
#include "TVUND_CfgChar.h"

#include "VUNDCfgManager.h"

#include <QComboBox>

#include <vector>

namespace {

// The order follows TRadixModeChar, because markRadix gets this list together with a value of that
// enum.
const std::vector<TVUND_CfgBase::RadixItem> radixItems = {
    {"a", "data_format_data_spec", "Data define"}, {"d", "data_format_dec", "Dec"},
    {"x", "data_format_hex", "Hex"},              {"o", "data_format_oct", "Oct"},
    {"b", "data_format_bin", "Bin"},
};

// A list of codes never grows beyond the codes of a byte, whatever limits a
// layout gives.
constexpr std::int32_t maxItems = 256;

} // namespace

TVUND_CfgChar::TVUND_CfgChar(QWidget *owner) : TVUND_CfgBase(owner)
{
    init();
}

TVUND_CfgChar::~TVUND_CfgChar()
{
    try {
        clear();
    } catch (...) {
    }
}

void TVUND_CfgChar::init()
{
    try {
        combo_box_ = createListMember(
            radixItems, radix_,
            [this](int radix) {
                // SetCmpRadix leaves the old texts standing; without the rebuild comboBoxChange
                // would read them in the new radix.
                SetCmpRadix(static_cast<TRadixModeChar>(radix));
                reInitComboBox();
            },
            [this] { comboBoxChange(combo_box_); }, [this] { copyStdParaToActPara(this); });
    } catch (...) {
        throw EX_VUNDComponent(EX_COMPONENT_CAN_NOT_BE_CREATED);
    }
    finishConstruction([this] { resizeListEditor(combo_box_); }, [this] { reInitComponentFromCfgManager(); },
                       [this] { writeIntegerBack(actual_); });
}

const SkarnCfgConfigLayout::Parameter *TVUND_CfgChar::characterParameter() const
{
    if (!isBound())
        return nullptr;
    // The lookup can yield null for an unknown name, so the pointer is tested before its type is
    // asked.
    const SkarnCfgConfigLayout::Parameter *parameter = vund_cfg_manager_->findParameter(CmpCfgManName());
    return parameter && parameter->GetType() == SkarnCfgConfigLayout::CHARACTER ? parameter : nullptr;
}

std::string TVUND_CfgChar::getRadixValue(std::int32_t value) const
{
    try {
        // Looks the parameter up on each call; reInitComboBox calls codeText directly and so
        // spares a lookup per item.
        return codeText(value, characterParameter() != nullptr);
    } catch (...) {
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    }
}

std::string TVUND_CfgChar::codeText(std::int32_t value, bool boundToCharacter) const
{
    if (radix_ == rmaASCII) {
        if (!boundToCharacter)
            return {};
        // A code without a name shows as its number.
        if (value < 0 || value > 127)
            return std::to_string(value);
        return characterName("CHARACTER", "char_", value);
    }
    // The digit counts derive from maximum_, so the maximum must be current before a text is made.
    // The 1 matches rmaDec, the first numeric mode of the enum.
    return formatNumber(numberRadixOf(radix_, 1), value, digitCounts(maximum_, 10));
}

void TVUND_CfgChar::reInitComboBox()
{
    if (!isBound())
        return;
    try {
        const SkarnCfgConfigLayout::Parameter &parameter = boundParameter();
        QStringList texts;
        // Stays -1, which selects nothing, when the actual value lies outside the listed codes.
        // With a minimum of 32, code 65 is item 65 - 32 = 33.
        int selected = -1;
        // For another parameter type texts stays empty, and so does the list.
        if (parameter.GetType() == SkarnCfgConfigLayout::CHARACTER)
            for (std::int32_t code = minimum_; code <= maximum_ && code - minimum_ < maxItems; ++code) {
                texts << fromLanguageText(codeText(code, true));
                if (code == actual_)
                    selected = code - minimum_;
            }
        replaceItems(combo_box_, texts);
        combo_box_->setCurrentIndex(selected);
    } catch (...) {
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    }
}

void TVUND_CfgChar::reInitComponentFromCfgManager()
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
        // Limits come before the values: SetCmpValueActual uses the maximum for the digit counts,
        // the minimum for item positions and both for the range check.
        SetCmpValueMinimum(parameter.GetMinValue());
        SetCmpValueMaximum(parameter.GetMaxValue());
        SetCmpValueStandard(storedInteger(parameter, vund_cfg_manager_->standardDataSetId()));
        SetCmpValueActual(storedInteger(parameter, vund_cfg_manager_->actualDataSetId()));
        // Comes last, as the selection made by SetCmpValueActual still refers to the previous
        // items.
        reInitComboBox();
    } catch (...) {
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    }
}

void TVUND_CfgChar::comboBoxChange(QObject *)
{
    whileBusy([this] {
        // A name the layout does not know takes nothing over.
        if (isBound() && !vund_cfg_manager_->findParameter(CmpCfgManName()))
            return;
        const std::string text = toLanguageText(combo_box_->currentText());
        std::int32_t value = 0;
        if (radix_ == rmaASCII) {
            if (characterParameter()) {
                bool named = false;
                // Runs to the end without a break: if several codes share a name, the highest one
                // is taken.
                for (std::int32_t code = 0; code <= 127; ++code) {
                    if (characterName("CHARACTER", "char_", code) == text) {
                        value = code;
                        named = true;
                    }
                }
                // An item of a code without a name shows that code.
                const int index = combo_box_->currentIndex();
                // With a minimum of 120, item 10 is code 130, which lies beyond the names and is
                // shown as 130. An index of -1 means no selection and is excluded below.
                const std::int32_t code = minimum_ + index;
                if (!named && index >= 0 && (code < 0 || code > 127))
                    value = code;
            }
        } else {
            value = readNumber(numberRadixOf(radix_, 1), text);
        }
        SetCmpValueActual(coerced(value, minimum_, maximum_));
    });
}

void TVUND_CfgChar::SetCmpValueActual(std::int32_t value)
{
    try {
        if (value != actual_) {
            actual_ = value;
            // With a minimum of 32, the name of code 97 may be found at item 33, which belongs to
            // code 65. The step below then moves to 33 + 32 = 65, and 32 + 65 is 97 again. An item
            // already at 65 lies outside the tested span of 33 to 58 and stays.
            int index = selectText(combo_box_, getRadixValue(value));
            // The names of a lower-case letter and its capital may differ in
            // case only: the lower-case code keeps its own item.
            if (value > 96 && value < 123 && index > 64 - minimum_ && index < 91 - minimum_ &&
                index + 32 < combo_box_->count())
                combo_box_->setCurrentIndex(index + 32);
            writeIntegerBack(actual_);
        }
        checkIntegerRange(actual_, minimum_, maximum_, standard_);
    } catch (...) {
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    }
}

void TVUND_CfgChar::SetCmpRadix(TRadixModeChar radix)
{
    try {
        radix_ = radix;
        markRadix(radixItems, radix);
    } catch (...) {
        throw EX_VUNDComponent(EX_BASE_COMPONENT_PUBLISHED_MEMBER_ERROR);
    }
}

void TVUND_CfgChar::createPropertyPanel()
{
    // The limits and the standard value appear in the radix valid at this moment.
    createPropertyPanelForm(integerPanelRows(getRadixValue(minimum_), getRadixValue(maximum_), getRadixValue(standard_)),
                            true);
}

void TVUND_CfgChar::clear()
{
    clearListMember(combo_box_);
}
