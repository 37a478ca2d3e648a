/*
 * Reads, writes and rates configuration values for the forms, and works out version numbers and
 * form sizes. Nothing is kept here between calls: the values live in the single configuration
 * manager, reached through a short-lived User handle. Rating a group runs from parameterGroupState
 * into the recursive stateOf, which fetches the actual and standard texts with valueText and
 * converts numeric ones with wholeNumber; stateMark turns such bits into a display. Writing and
 * finding swallow exceptions, while rating and actualNumber pass them on to the caller.
 */
#include "TarnelFormFrame.h"

#include "CfgQuilbyDevice.h"
#include "KelSingleInstance.h"
#include "SkarnCfgConfigManager.h"
#include "TraceFolder.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>

namespace tarnel {

namespace {

using Layout = SkarnCfgConfigLayout;

// The whole text has to be the number: "12a" stops at the a, so last is not the end and the text
// is refused. A leading blank or plus sign, an empty text and a number beyond long long are
// refused too; a minus sign is accepted.
long long wholeNumber(const std::string &text, const std::string &key)
{
    long long value = 0;
    const char *end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || last != end)
        throw std::invalid_argument("the value \"" + text + "\" of " + key + " is no whole number");
    return value;
}

// Turns a failed read into an exception, so that a missing value is not compared as if it were an
// empty text.
std::string valueText(SkarnCfgConfigManager &manager, const std::string &key, unsigned char id)
{
    std::string text;
    if (!manager.getParameter(key, text, id))
        throw std::invalid_argument("no value of " + key + " in data set " + std::to_string(id));
    return text;
}

// A single parameter gives 0, stateDiffers or stateInvalid but not both, since the invalid case
// returns first. A structure ORs its members, so one differing and one invalid member give 1 | 2 =
// 3. A type not listed gives 0.
int stateOf(SkarnCfgConfigManager &manager, const Layout::Parameter &parameter)
{
    switch (parameter.GetType()) {
    case Layout::STRUCTURE: {
        int bits = 0;
        for (const auto &member : parameter.GetSubParameters())
            bits |= stateOf(manager, *member);
        return bits;
    }
    case Layout::STRING: {
        const std::string key = Layout::getParameterKey(&parameter);
        const std::string actual = valueText(manager, key, SkarnCfgConfigManager::ID_ACTUAL);
        // The size is in bytes, and a text of exactly GetAddition() bytes still passes.
        if (actual.size() > parameter.GetAddition())
            return stateInvalid;
        return actual != valueText(manager, key, SkarnCfgConfigManager::ID_STANDARD) ? stateDiffers : 0;
    }
    case Layout::WORD:
    case Layout::DWORD:
    case Layout::BIT:
    case Layout::BYTE:
    case Layout::WORD_SELECTION:
    case Layout::BYTE_SELECTION:
    case Layout::CHARACTER: {
        const std::string key = Layout::getParameterKey(&parameter);
        // Compared as numbers, so "07" and "7" are equal. Both texts are converted before the
        // limits are checked: a standard value that is no number throws even when the actual one
        // is out of range.
        const long long actual = wholeNumber(valueText(manager, key, SkarnCfgConfigManager::ID_ACTUAL), key);
        const long long standard =
            wholeNumber(valueText(manager, key, SkarnCfgConfigManager::ID_STANDARD), key);
        if (actual < parameter.GetMinValue() || actual > parameter.GetMaxValue())
            return stateInvalid;
        return standard != actual ? stateDiffers : 0;
    }
    default:
        return 0;
    }
}

} // namespace

bool FormFrame::setConfigParameterValue(const Parameter *parameter, const std::string &text)
{
    try {
        if (!parameter)
            return false;
        KelSingleInstance<SkarnCfgConfigManager>::User manager;
        return manager->setParameter(Layout::getParameterKey(parameter), text,
                                     SkarnCfgConfigManager::ID_ACTUAL);
    } catch (...) {
        return false;
    }
}

const FormFrame::Parameter *FormFrame::findConfigParameter(const std::string &name)
{
    try {
        if (!KelSingleInstance<SkarnCfgConfigManager>::instanceExists())
            return nullptr;
        KelSingleInstance<SkarnCfgConfigManager>::User manager;
        return manager->getLayout().findParameter(name);
    } catch (...) {
        return nullptr;
    }
}

int FormFrame::parameterGroupState(const Parameter *parameter)
{
    if (!parameter || !KelSingleInstance<SkarnCfgConfigManager>::instanceExists())
        return 0;
    KelSingleInstance<SkarnCfgConfigManager>::User manager;
    return stateOf(*manager.get(), *parameter);
}

// An empty result means there is nothing to read; a parameter that exists but has no value in the
// data set throws from valueText instead.
std::optional<long long> FormFrame::actualNumber(const std::string &name)
{
    if (!KelSingleInstance<SkarnCfgConfigManager>::instanceExists())
        return std::nullopt;
    KelSingleInstance<SkarnCfgConfigManager>::User manager;
    const Parameter *parameter = manager->getLayout().findParameter(name);
    if (!parameter)
        return std::nullopt;
    const std::string key = Layout::getParameterKey(parameter);
    return wholeNumber(valueText(*manager.get(), key, SkarnCfgConfigManager::ID_ACTUAL), key);
}

StateMark FormFrame::stateMark(int stateBits)
{
    // Invalid is tested first and wins: bits 3 give the error colour and image 0, not the colour
    // for a differing value.
    if (stateBits & stateInvalid)
        return {true, false, errorColour, 0};
    if (stateBits & stateDiffers)
        return {false, false, differsColour, 1};
    return {};
}

// The bound i + 1 < size() keeps the look at the next character inside the text and copes with an
// empty one. In "DEVV0215" the first V is passed over because no digit follows it, and the second
// gives 215. A number too large for int ends the search with -1.
int FormFrame::versionFromText(const std::string &versionText)
{
    for (std::size_t i = 0; i + 1 < versionText.size(); ++i) {
        if (versionText[i] != 'V' || !std::isdigit(static_cast<unsigned char>(versionText[i + 1])))
            continue;
        int version = 0;
        const char *begin = versionText.data() + i + 1;
        const auto [last, error] = std::from_chars(begin, versionText.data() + versionText.size(), version);
        return error == std::errc() ? version : -1;
    }
    return -1;
}

int FormFrame::deviceVersion(const CfgQuilbyDevice *device)
{
    if (!device)
        return -1;
    const std::string text = device->getVersionText();
    const int version = versionFromText(text);
    if (version < 0) {
        // The form still opens, with every gated page hidden; say why once.
        platform::TraceFile trace("DeviceToolManager_debug.out", platform::TraceOpen::Append);
        trace.line("the version text \"" + text + "\" holds no version number after a \"V\": version -1");
    }
    return version;
}

// The 100 and 200 series share classes 1 to 5, so 145 and 245 both give 3; classes 6 and 7 exist
// only from 270 to 289. The gaps, 170 to 199 and 290 upwards, give 0. A version of -1 is below 120
// and gives 1.
std::uint8_t FormFrame::versionClass(int v)
{
    if (v < 120 || (v >= 200 && v <= 219))
        return 1;
    if ((v >= 120 && v <= 139) || (v >= 220 && v <= 239))
        return 2;
    if ((v >= 140 && v <= 149) || (v >= 240 && v <= 249))
        return 3;
    if ((v >= 150 && v <= 159) || (v >= 250 && v <= 259))
        return 4;
    if ((v >= 160 && v <= 169) || (v >= 260 && v <= 269))
        return 5;
    if (v >= 270 && v <= 279)
        return 6;
    if (v >= 280 && v <= 289)
        return 7;
    return 0;
}

FormResizeResult FormFrame::fitForm(const FormResizeInput &in)
{
    FormResizeResult out{in.width, in.height, 0, 0};
    if (!in.maximised) {
        // The border, outer minus client size, is counted twice. With width 816, client width 800
        // and page width 700 the form needs 2 * 16 + 700 = 732; if 1000 are available without
        // margins it becomes 1000 wide, and the page's left edge is (1000 - 700) / 2 - 4 = 146.
        // The needed size wins over a smaller available one.
        const int neededWidth = 2 * (in.width - in.clientWidth) + in.pageWidth;
        const int neededHeight = 2 * (in.height - in.clientHeight) + in.pageHeight;
        out.height = std::max(neededHeight, in.availableHeight - in.marginTop - in.marginBottom);
        out.width = std::max(neededWidth, in.availableWidth - in.marginLeft - in.marginRight);
    }
    // Computed for a maximised form too, from its unchanged size. The lower limit of 0 keeps the
    // page's top left corner in view when the page is larger than the form.
    out.pageTop = std::max(0, (out.height - in.pageHeight) / 2 - 15);
    out.pageLeft = std::max(0, (out.width - in.pageWidth) / 2 - 4);
    return out;
}

} // namespace tarnel
