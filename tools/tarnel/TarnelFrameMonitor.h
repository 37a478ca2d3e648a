#pragma once

#include "TarnelCanvas.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tarnel {

// The framing of the serial host interface as the frame monitor and the
// properties rating read it. The sixteen framing parameters in the order
// both use, then the two acknowledge parameters.
enum FramingValue {
    AddressFormat,
    Address,
    RxBcc,
    RxPrefix1,
    RxPrefix2,
    RxPrefix3,
    RxPostfix1,
    RxPostfix2,
    RxPostfix3,
    TxBcc,
    TxPrefix1,
    TxPrefix2,
    TxPrefix3,
    TxPostfix1,
    TxPostfix2,
    TxPostfix3,
    AckTimeout,
    DelayAfterNak,
    FramingValueCount
};
constexpr int framingOnlyCount = AckTimeout; // the sixteen rated for protocol 4
extern const std::array<const char *, FramingValueCount> framingPaths;

// Framed protocols: 4 without, 5 with acknowledge; any other has no framing.
constexpr int protocolFraming = 4;
constexpr int protocolFramingAck = 5;

// The values the monitor is built from; a value missing from the layout
// (or an unbound editor) is none and adds nothing to its label.
using FramingValues = std::array<std::optional<std::int64_t>, framingOnlyCount>;

// The label texts of one monitor row; an empty text keeps its label hidden.
struct MonitorRow {
    std::string prefix, address, bcc, postfix;
    bool operator==(const MonitorRow &) const = default;
};
struct MonitorTexts {
    MonitorRow rx, tx;
    bool operator==(const MonitorTexts &) const = default;
};

// The language texts the monitor uses: the raw text of a section "ASCII"
// key ("02     02 Hex    STX") and of a section "CONFIGURATION" key.
struct MonitorLanguage {
    std::function<std::string(const std::string &key)> ascii;
    std::function<std::string(const std::string &key)> configuration;
};

// The bracketed text of a character code: "<" name ">", nothing for a code
// of 0 or below or an empty language text.
std::string characterPart(std::int64_t code, const MonitorLanguage &language);

// The eight texts of the two rows. Without a language (no reader) all stay
// empty, the address included.
MonitorTexts monitorTexts(const FramingValues &values, const MonitorLanguage *language);

// The parts of a row in their placing order, and their colours.
enum MonitorPart { PartPrefix, PartAddress, PartData, PartBcc, PartPostfix, MonitorPartCount };
extern const std::array<Colour, MonitorPartCount> monitorPartColours;
constexpr Colour monitorCaptionColour = 0x000000;

// Where a row's labels go: from x = start, each shown label its width and a
// gap of 15 after the one before; empty ones hidden, the data label always
// shown.
struct LabelPlace {
    bool visible = false;
    int x = 0;
    bool operator==(const LabelPlace &) const = default;
};
using RowPlaces = std::array<LabelPlace, MonitorPartCount>;
RowPlaces placeMonitorRow(const MonitorRow &texts,
                          const std::function<int(MonitorPart, const std::string &)> &width, int start = 100);
// The text a part label shows ("<Data>" for the data part).
const std::string &partText(const MonitorRow &row, MonitorPart part);

// The properties rating: the OR of the state bits of the sixteen framing
// parameters for protocol 4, of all eighteen for 5, nothing for another
// protocol; stateOf gives 0 for a parameter the layout lacks.
struct PropertyState {
    bool buttonEnabled = false;
    int stateBits = 0;
    bool operator==(const PropertyState &) const = default;
};
PropertyState framingPropertyState(std::int64_t protocol,
                                   const std::function<int(const char *path)> &stateOf);

} // namespace tarnel
