/*
 * Turns the framing parameters of the serial interface into the label texts of a receive and a
 * transmit row, works out where the labels of a row sit, and folds the parameters' state bits into
 * one rating. One helper builds both rows for monitorTexts; placeMonitorRow then reads a finished
 * row part by part through partText. Nothing is kept between calls: language texts, label widths
 * and state bits come in through the caller's callbacks.
 */
#include "TarnelFrameMonitor.h"

#include "KommStatusTexts.h"

namespace tarnel {

// Indexed by FramingValue, so the order must follow the enum. The acknowledge paths must stay
// last, because framingPropertyState reads a leading run of this array.
const std::array<const char *, FramingValueCount> framingPaths = {
    "communication.serial_0.framing.addressformat",   "communication.serial_0.framing.ini_soft_address",
    "communication.serial_0.framing.rx.bcc_mode",     "communication.serial_0.framing.rx.prefix1",
    "communication.serial_0.framing.rx.prefix2",      "communication.serial_0.framing.rx.prefix3",
    "communication.serial_0.framing.rx.postfix1",     "communication.serial_0.framing.rx.postfix2",
    "communication.serial_0.framing.rx.postfix3",     "communication.serial_0.framing.tx.bcc_mode",
    "communication.serial_0.framing.tx.prefix1",      "communication.serial_0.framing.tx.prefix2",
    "communication.serial_0.framing.tx.prefix3",      "communication.serial_0.framing.tx.postfix1",
    "communication.serial_0.framing.tx.postfix2",     "communication.serial_0.framing.tx.postfix3",
    "communication.serial_0.acknowledge.timeout_ack", "communication.serial_0.acknowledge.delay_after_nak",
};

// Green, blue, red, maroon, purple (0x00BBGGRR).
const std::array<Colour, MonitorPartCount> monitorPartColours = {0x008000, 0xFF0000, 0x0000FF, 0x000080,
                                                                 0x800080};

namespace {

// A string object rather than a literal, because partText returns a reference to it.
const std::string dataText = "<Data>";

std::string addressText(const FramingValues &v)
{
    // Both values are required, even for format 4, whose text does not contain the address.
    if (!v[AddressFormat] || !v[Address])
        return {};
    const std::int64_t n = *v[Address];
    switch (*v[AddressFormat]) {
    case 2:
        return "<" + std::to_string(n) + ">";
    case 3:
        // Pads to two digits: address 7 gives "<07>", 12 gives "<12>".
        return "<" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ">";
    case 4:
        return "<Auto>";
    case 5:
        return "<S" + std::to_string(n) + ">";
    default:
        return {};
    }
}

MonitorRow rowTexts(const FramingValues &v, int bcc, int prefix, int postfix, const char *direction,
                    const MonitorLanguage &language)
{
    MonitorRow row;
    for (int i = 0; i < 3; ++i) {
        // prefix and postfix name the first of three consecutive enum positions. A character
        // without a value or with code 0 adds nothing, so the remaining ones close up.
        if (v[prefix + i])
            row.prefix += characterPart(*v[prefix + i], language);
        if (v[postfix + i])
            row.postfix += characterPart(*v[postfix + i], language);
    }
    // Only modes 1 to 11 are looked up; mode 3 of the rx row reads the key
    // "communication.serial_0.framing.rx.bcc_mode.mode3". Any other mode leaves the text empty.
    if (v[bcc] && *v[bcc] >= 1 && *v[bcc] <= 11 && language.configuration)
        row.bcc = "<" +
                  language.configuration(std::string("communication.serial_0.framing.") + direction +
                                         ".bcc_mode.mode" + std::to_string(*v[bcc])) +
                  ">";
    row.address = addressText(v);
    return row;
}

} // namespace

std::string characterPart(std::int64_t code, const MonitorLanguage &language)
{
    // The callback is tested too, since calling an empty std::function throws.
    if (code <= 0 || !language.ascii)
        return {};
    const std::string text = language.ascii(komm::characterKey(static_cast<int>(code)));
    if (text.empty())
        return {};
    return "<" + komm::characterCodeText(text) + ">";
}

MonitorTexts monitorTexts(const FramingValues &values, const MonitorLanguage *language)
{
    if (!language)
        return {};
    return {rowTexts(values, RxBcc, RxPrefix1, RxPostfix1, "rx", *language),
            rowTexts(values, TxBcc, TxPrefix1, TxPostfix1, "tx", *language)};
}

const std::string &partText(const MonitorRow &row, MonitorPart part)
{
    switch (part) {
    case PartPrefix:
        return row.prefix;
    case PartAddress:
        return row.address;
    case PartBcc:
        return row.bcc;
    case PartPostfix:
        return row.postfix;
    case PartData:
    case MonitorPartCount:
        break;
    }
    return dataText;
}

RowPlaces placeMonitorRow(const MonitorRow &texts,
                          const std::function<int(MonitorPart, const std::string &)> &width, int start)
{
    RowPlaces places;
    int x = start;
    for (int p = 0; p < MonitorPartCount; ++p) {
        const auto part = static_cast<MonitorPart>(p);
        const std::string &text = partText(texts, part);
        if (part != PartData && text.empty())
            continue;
        places[p] = {true, x};
        // The postfix is last, so its width is never asked for. With start 100, a prefix 40 wide,
        // no address, data 50 wide and no bcc, the prefix sits at 100, the data at 155 and the
        // postfix at 220.
        if (part != PartPostfix)
            x += width(part, text) + 15;
    }
    return places;
}

PropertyState framingPropertyState(std::int64_t protocol, const std::function<int(const char *path)> &stateOf)
{
    PropertyState state;
    int count = 0;
    if (protocol == protocolFraming)
        count = framingOnlyCount;
    else if (protocol == protocolFramingAck)
        count = FramingValueCount;
    // A protocol without framing leaves count at 0, which disables the button and skips the loop.
    state.buttonEnabled = count > 0;
    for (int i = 0; i < count; ++i)
        state.stateBits |= stateOf(framingPaths[i]);
    return state;
}

} // namespace tarnel
