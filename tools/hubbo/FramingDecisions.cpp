/*
 * Turns the framing parameters of a serial port into the text of a frame, a mark for their state
 * and the decision whether OK is enabled. serialFraming finds the parameters in the layout,
 * readRecord reads their values through the manager, and recordOfName ties a name to its place in
 * the record order, which propertyMark relies on. Frame text has two sources: frameTexts builds it
 * from named values, dialogFrameTexts from the state of controls. Nothing is kept between calls;
 * the only shared data is a constant table of names.
 */
#include "FramingDecisions.h"

#include "ModuleDecisions.h"
#include "SkarnCfgConfigManager.h"

#include <stdexcept>

namespace modulecfg {

namespace {

// The whole text must be a number: an empty text or "12a" ends in the exception, so a caller never
// gets a made-up 0.
std::int32_t numberOf(SkarnCfgConfigManager &manager, const std::string &key, unsigned char set)
{
    std::string text;
    manager.getParameter(key, text, set);
    const std::optional<std::int32_t> value = valueOfText(text);
    if (!value)
        throw std::runtime_error("the value of " + key + " is no number: " + text);
    return *value;
}

// "<" + text + ">" for each used character (code above 0).
std::string characterTexts(const std::vector<std::int32_t> &codes,
                           const std::function<std::string(int)> &characterText)
{
    std::string text;
    for (const std::int32_t code : codes)
        if (code > 0)
            text += "<" + characterText(code) + ">";
    return text;
}

std::string formattedAddress(int format, std::int32_t address)
{
    switch (format) {
    case 2:
        return std::to_string(address);
    case 3:
        // Pads to two digits, so 5 becomes "05" while 12 stays "12".
        return (address < 10 ? "0" : "") + std::to_string(address);
    case 4:
        return "auto";
    default:
        return {};
    }
}

} // namespace

// The order must match the enum Record, since recordOfName casts the index found here: "PREFIX1"
// at index 3 is Prefix1.
const std::array<const char *, RecordCount> recordNames = {
    "BCC_MODE", "ADDRESSFORMAT", "INI_SOFT_ADDRESS", "PREFIX1",     "PREFIX2",         "PREFIX3",
    "POSTFIX1", "POSTFIX2",      "POSTFIX3",         "TIMEOUT_ACK", "DELAY_AFTER_NAK",
};

std::optional<Record> recordOfName(const std::string &name)
{
    for (std::size_t i = 0; i < recordNames.size(); ++i)
        if (name == recordNames[i])
            return static_cast<Record>(i);
    return std::nullopt;
}

// The result holds raw pointers to parameters the layout owns, so the layout must outlive it. With
// no matching port, protocol stays null and both lists stay empty.
SerialFraming serialFraming(const SkarnCfgConfigLayout &layout, const std::string &port)
{
    SerialFraming result;
    for (const auto &top : layout.getParameters()) {
        if (top->GetName() != "COMMUNICATION" || top->GetSubParameters().empty())
            continue;
        for (const auto &serial : top->GetSubParameters()) {
            if (serial->GetName() != port || serial->GetSubParameters().empty())
                continue;
            for (const auto &m : serial->GetSubParameters()) {
                if (m->GetName() == "PROTOCOL")
                    result.protocol = m.get();
                // Null for any other member, PROTOCOL included, whose own members are then not
                // collected.
                std::vector<Parameter *> *group = m->GetName() == "FRAMING"       ? &result.framing
                                                  : m->GetName() == "ACKNOWLEDGE" ? &result.acknowledge
                                                                                  : nullptr;
                if (group)
                    for (const auto &member : m->GetSubParameters())
                        group->push_back(member.get());
            }
        }
    }
    return result;
}

// The limits come from the layout, the two values from the manager. The parameter must not be
// null.
ValueRecord readRecord(SkarnCfgConfigManager &manager, const Parameter *parameter)
{
    ValueRecord record;
    record.min = parameter->GetMinValue();
    record.max = parameter->GetMaxValue();
    const std::string key = SkarnCfgConfigLayout::getParameterKey(parameter);
    record.actual = numberOf(manager, key, SkarnCfgConfigManager::ID_ACTUAL);
    record.standard = numberOf(manager, key, SkarnCfgConfigManager::ID_STANDARD);
    return record;
}

std::optional<FrameTexts> frameTexts(const std::vector<std::pair<std::string, std::int32_t>> &members,
                                     const std::function<std::string(int)> &blockCheckText,
                                     const std::function<std::string(int)> &characterText)
{
    FrameTexts texts;
    for (const auto &[name, x] : members) {
        if (name == "BCC_MODE" && x > 0) {
            // Modes above 3 never reach blockCheckText and show as "<>"; mode 0 or less leaves the
            // text empty.
            texts.blockCheck = "<" + (x <= 3 ? blockCheckText(x) : std::string()) + ">";
        } else if (name == "ADDRESSFORMAT") {
            if (x < 2) {
                texts.address.clear();
            } else {
                // Needs a plain number from an earlier INI_SOFT_ADDRESS, even for format 4, which
                // doesn't print it. With address 5, format 3 turns "5" into "<05>".
                const std::optional<std::int32_t> address = valueOfText(texts.address);
                if (!address)
                    return std::nullopt;
                texts.address = "<" + formattedAddress(x, *address) + ">";
            }
        } else if (name == "INI_SOFT_ADDRESS") {
            // Replaces whatever was there, so an address that follows its format in the list stays
            // without brackets.
            texts.address = std::to_string(x);
        } else if (name == "PREFIX1" || name == "PREFIX2" || name == "PREFIX3") {
            texts.prefix += characterTexts({x}, characterText);
        } else if (name == "POSTFIX1" || name == "POSTFIX2" || name == "POSTFIX3") {
            texts.postfix += characterTexts({x}, characterText);
        }
    }
    return texts;
}

// Unlike frameTexts this always gives a result, because the address and its mode arrive together
// and no order of members matters.
FrameTexts dialogFrameTexts(const DialogFrame &frame)
{
    FrameTexts texts;
    for (const auto &[index, text] : frame.prefixes)
        if (index > 0)
            texts.prefix += "<" + text + ">";
    if (frame.addressMode > 0) {
        // Text that is no number counts as 0, so mode 2, which is format 3, then shows "<00>".
        const std::int32_t address =
            frame.addressText.empty() ? 0 : valueOfText(frame.addressText).value_or(0);
        // The item index is the address format less one.
        texts.address = "<" + formattedAddress(frame.addressMode + 1, address) + ">";
    }
    if (frame.blockCheck > 0)
        texts.blockCheck = "<" + frame.blockCheckText + ">";
    for (const auto &[index, text] : frame.postfixes)
        if (index > 0)
            texts.postfix += "<" + text + ">";
    return texts;
}

PropertyMark propertyMark(std::optional<std::int32_t> protocol, const std::vector<NamedRecord> &framing,
                          const std::vector<NamedRecord> &acknowledge)
{
    // A missing protocol compares unequal to both numbers and so gives no mark either.
    if (protocol != 4 && protocol != 5)
        return PropertyMark::None;
    bool invalid = false;
    bool differs = false;
    const auto judge = [&](const std::vector<NamedRecord> &members, Record first, Record last) {
        for (const NamedRecord &m : members) {
            const std::optional<Record> r = recordOfName(m.name);
            // Names outside the record table or outside the asked range are skipped. The
            // comparison relies on the enum order: BccMode to Postfix3 are the framing records,
            // the last two the acknowledge ones.
            if (!r || *r < first || *r > last)
                continue;
            if (!m.values.valid())
                invalid = true;
            else if (m.values.actual != m.values.standard)
                differs = true;
        }
    };
    judge(framing, BccMode, Postfix3);
    if (protocol == 5)
        judge(acknowledge, TimeoutAck, DelayAfterNak);
    // One value outside its limits outweighs any number of values that merely differ from their
    // standard.
    return invalid ? PropertyMark::Invalid : differs ? PropertyMark::Differs : PropertyMark::None;
}

bool okEnabled(std::int32_t protocol, const std::array<ValueRecord, RecordCount> &records,
               const std::array<std::int32_t, RecordCount> &atOpen)
{
    if (protocol != 4 && protocol != 5)
        return false;
    bool changed = false;
    // Compares all eleven records, whatever the protocol, while the validity check below stops at
    // the shown ones.
    for (std::size_t i = 0; i < records.size(); ++i)
        changed = changed || records[i].actual != atOpen[i];
    // TimeoutAck is the first acknowledge record, so its index 9 is also the number of framing
    // records before it.
    const std::size_t shown = protocol == 5 ? RecordCount : TimeoutAck;
    for (std::size_t i = 0; i < shown; ++i)
        if (!records[i].valid())
            return false;
    return changed;
}

// With limits 1 and 99, 0 becomes 1 and 120 becomes 99. The upper limit is applied last, so it
// wins should min exceed max.
std::int32_t clamped(const ValueRecord &record, std::int32_t value)
{
    if (value < record.min)
        value = record.min;
    if (value > record.max)
        value = record.max;
    return value;
}

} // namespace modulecfg
