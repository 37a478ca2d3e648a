/*
 * Holds the rules behind the communication dialog's values: defaults, page visibility, and the
 * conversions between list indexes, texts and numbers. The baud-rate table is the shared
 * reference, since a baud index is a position in it. The functions in namespace komm keep no state
 * and report an unreadable number by throwing EX_KommConversionError.
 */
#include "KommControls.h"

#include <algorithm>
#include <charconv>

const std::array<const char *, 8> &KommControls::baudRates()
{
    // The order matters: index 3, the default selection, must remain "9600".
    static const std::array<const char *, 8> rates{"1200",  "2400",  "4800",  "9600",
                                                   "19200", "38400", "57600", "115200"};
    return rates;
}

std::string KommControls::baudText() const
{
    if (baudIndex < 0 || baudIndex >= static_cast<int>(baudRates().size()))
        return {};
    return baudRates()[static_cast<std::size_t>(baudIndex)];
}

int KommControls::baudIndexOf(std::int64_t rate)
{
    // Rates are compared as text, so 19200 finds index 4 and 14400, which has no entry, gives -1.
    const std::string text = std::to_string(rate);
    const auto &rates = baudRates();
    for (std::size_t i = 0; i < rates.size(); ++i)
        if (text == rates[i])
            return static_cast<int>(i);
    return -1;
}

void KommControls::selectPort(std::uint32_t number)
{
    portText = "COM" + std::to_string(number);
}

void KommControls::setFactoryDefaults()
{
    channelIndex = 0;
    // Reads channelIndex, so it must follow the assignment above. In mode 2 the Ethernet pages
    // still show.
    showChannelPages();
    baudIndex = 3;
    dataBitIndex = 0;
    parityIndex = 0;
    stopBitIndex = 0;
    timeoutText = "100";
    protocolIndex = 0;
    netIndex = 0;
    bccIndex = 0;
    addressText = "0";
    addressFormatIndex = 0;
    prefix = {2, 0, 0};
    suffix = {13, 10, 0};
    octets = {"192", "168", "61", "100"};
    // The Ethernet twins are copied from the serial values, which therefore have to be set first.
    ethernetNetIndex = netIndex;
    ethernetAddressModeIndex = addressFormatIndex;
    ethernetAddressText = addressText;
}

void KommControls::showChannelPages()
{
    // Exactly one of the two page sets is visible. Channel index 1 selects Ethernet in every mode.
    serialPagesVisible = mode != 2 && channelIndex != 1;
    ethernetPagesVisible = !serialPagesVisible;
}

EX_KommConversionError::EX_KommConversionError(const std::string &text) : EX_Base("EX_KommConversionError")
{
    stream() << "'" << text << "' is not a valid integer value";
}

namespace komm {

std::int32_t toNumber(const std::string &text)
{
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    // Catches empty and all-blank texts before the offset is used in pointer arithmetic.
    if (first == std::string::npos)
        throw EX_KommConversionError(text);
    const char *begin = text.data() + first;
    const char *end = text.data() + last + 1;
    std::int32_t value = 0;
    const auto result = std::from_chars(begin, end, value);
    // The conversion stops at the first character that does not fit, so "12x" yields 12 but leaves
    // a rest and is refused. Too large a number sets ec instead.
    if (result.ec != std::errc() || result.ptr != end)
        throw EX_KommConversionError(text);
    return value;
}

std::int32_t toNumberOrZero(const std::string &text)
{
    return text.empty() ? 0 : toNumber(text);
}

std::int32_t portNumber(const std::string &portText)
{
    // The first three characters are skipped unread. A bare "COM" becomes an empty text, which
    // toNumber refuses.
    return toNumber(portText.size() > 3 ? portText.substr(3) : std::string());
}

std::string charactersOf(const std::array<int, 3> &lists)
{
    std::string characters;
    // Unselected lists leave no gap: {2, 0, 13} gives two characters, which listsOf reads back as
    // {2, 13, 0}.
    for (const int index : lists)
        if (index > 0)
            characters.push_back(static_cast<char>(index));
    return characters;
}

std::array<int, 3> listsOf(const std::string &characters)
{
    std::array<int, 3> lists{0, 0, 0};
    if (characters.empty() || characters.size() > 3)
        return lists;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        // Without the cast a character above 127 could be negative where char is signed, and would
        // slip past the test below.
        const int code = static_cast<unsigned char>(characters[i]);
        lists[i] = code > 127 ? -1 : code;
    }
    return lists;
}

} // namespace komm
