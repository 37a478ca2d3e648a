#pragma once

#include "SkarnCfgConfigLayout.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class SkarnCfgConfigManager;

// What the frame monitor, the properties button's mark and the
// communication properties dialog decide without any window: how a
// telegram of the host port is framed, which mark the button carries, and
// the dialog's OK rule and clamping.
namespace modulecfg {

using Parameter = SkarnCfgConfigLayout::Parameter;

// COMMUNICATION / SERIAL_0 (or another port) of a layout (exact names, only
// parameters with members descended into): its PROTOCOL and the members of
// FRAMING and of ACKNOWLEDGE in layout order.
struct SerialFraming {
    Parameter *protocol = nullptr;
    std::vector<Parameter *> framing;
    std::vector<Parameter *> acknowledge;
};
SerialFraming serialFraming(const SkarnCfgConfigLayout &layout, const std::string &port = "SERIAL_0");

// A value as the dialog edits it: ACTUAL, STANDARD and the inclusive
// limits.
struct ValueRecord {
    std::int32_t actual = 0;
    std::int32_t standard = 0;
    std::int32_t min = 0;
    std::int32_t max = 0;
    bool valid() const { return actual >= min && actual <= max; }
    bool operator==(const ValueRecord &) const = default;
};

// The eleven framing and acknowledge values in the order of the dialog's
// records, which is also the order they are written back in.
enum Record {
    BccMode,
    AddressFormat,
    IniSoftAddress,
    Prefix1,
    Prefix2,
    Prefix3,
    Postfix1,
    Postfix2,
    Postfix3,
    TimeoutAck,
    DelayAfterNak,
    RecordCount
};
extern const std::array<const char *, RecordCount> recordNames;
// The record of a member's name; none for another name.
std::optional<Record> recordOfName(const std::string &name);

// A member of FRAMING or ACKNOWLEDGE with its values read.
struct NamedRecord {
    std::string name;
    ValueRecord values;
};

// The four values of a parameter; throws when a value is no number.
ValueRecord readRecord(SkarnCfgConfigManager &manager, const Parameter *parameter);

// The label texts of a frame; an empty text leaves its label out.
struct FrameTexts {
    std::string prefix;
    std::string address;
    std::string blockCheck;
    std::string postfix;
    bool operator==(const FrameTexts &) const = default;
};

// The frame the ACTUAL values of FRAMING's members give, in layout order:
// the address format formats the address text built before it, so a format
// of 2 or more with no number before it gives none (the monitor then shows
// nothing). blockCheckText gives the text of mode 1 to 3, characterText the
// text of a character code.
std::optional<FrameTexts> frameTexts(const std::vector<std::pair<std::string, std::int32_t>> &members,
                                     const std::function<std::string(int)> &blockCheckText,
                                     const std::function<std::string(int)> &characterText);

// The frame of the dialog's controls: the texts of the chosen prefix and
// postfix entries (index above 0), the address format's item index with
// the address edit's text, the chosen block check's text (index above 0).
struct DialogFrame {
    std::array<std::pair<int, std::string>, 3> prefixes;
    std::array<std::pair<int, std::string>, 3> postfixes;
    int addressMode = -1;
    std::string addressText;
    int blockCheck = -1;
    std::string blockCheckText;
};
FrameTexts dialogFrameTexts(const DialogFrame &frame);

// The mark of the properties button: protocol 4 judges the framing
// members, 5 the acknowledge members too, any other protocol nothing.
enum class PropertyMark { None, Invalid, Differs };
PropertyMark propertyMark(std::optional<std::int32_t> protocol, const std::vector<NamedRecord> &framing,
                          const std::vector<NamedRecord> &acknowledge);

// The dialog's OK: enabled when a value differs from its value at open and
// no value shown is invalid (the framing values under protocol 4 and 5,
// the acknowledge values under 5); never under another protocol.
bool okEnabled(std::int32_t protocol, const std::array<ValueRecord, RecordCount> &records,
               const std::array<std::int32_t, RecordCount> &atOpen);

// A chosen or typed value moved into the record's limits.
std::int32_t clamped(const ValueRecord &record, std::int32_t value);

} // namespace modulecfg
