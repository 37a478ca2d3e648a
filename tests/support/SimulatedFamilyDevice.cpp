/*
 * Answers configuration telegrams out of a parameter memory and a table of group texts. onFrame
 * takes off the device address, lets the measurement output have the telegram first, then works
 * out the faults and the replies under m_stateMutex and sends them after its release. answer()
 * picks the handler by grammar; it and the handlers rely on the caller holding that lock, because
 * the test's threads read and set the same state. An empty list of replies means silence.
 */
#include "SimulatedFamilyDevice.h"

#include "KelAsciiTable.h"

#include <cstdio>
#include <thread>

namespace {

// Stops at the end of memory, so a range reaching past it gives fewer pairs than asked for. The
// bytes 10 and 255 give "0aff", or "0AFF" in upper case.
std::string hexBytes(const std::vector<std::uint8_t> &memory, std::size_t from, std::size_t count, bool upper)
{
    std::string text;
    char pair[3];
    for (std::size_t i = from; i < from + count && i < memory.size(); ++i) {
        std::snprintf(pair, sizeof pair, upper ? "%02X" : "%02x", memory[i]);
        text += pair;
    }
    return text;
}

// Pads but does not cut: 7 with three digits gives "007", 1234 stays "1234".
std::string decimal(std::size_t value, int digits)
{
    std::string text = std::to_string(value);
    while (static_cast<int>(text.size()) < digits)
        text.insert(text.begin(), '0');
    return text;
}

// Reads up to the first character that is not a digit: "12A" gives 12, an empty text 0.
std::size_t readDecimal(const std::string &text)
{
    std::size_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    return value;
}

// Writes hexadecimal pairs into memory from address on, inside memory only.
void writeHex(std::vector<std::uint8_t> &memory, std::size_t address, const std::string &hex)
{
    // A single digit left at the end is ignored. A bad pair ends the writing, but the pairs before
    // it stay stored: "0AZZ0B" stores just 0x0A.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2, ++address) {
        const int high = hexDigitValue(hex[i]);
        const int low = hexDigitValue(hex[i + 1]);
        if (high < 0 || low < 0 || address >= memory.size())
            return;
        memory[address] = static_cast<std::uint8_t>(high * 16 + low);
    }
}

} // namespace

// The memory starts as zeros. The callback keeps a pointer to this object and uses m_mode, so the
// measurement must be stopped before the object goes.
SimulatedFamilyDevice::SimulatedFamilyDevice(const Mode &mode) : m_mode(mode), m_memory(mode.memorySize)
{
    if (mode.measurementOutput)
        m_measurement = std::make_unique<SimulatedMeasurement>(
            [this](const std::string &body) { send(SimulatedDevice::frame(m_mode.address + body)); });
}

SimulatedFamilyDevice::~SimulatedFamilyDevice()
{
    // The reader goes first: it calls this class's onFrame, which uses m_measurement and the state
    // below. The base destructor's own stop() then finds nothing left to do.
    stop();
    if (m_measurement)
        m_measurement->stop();
}

// The counters start again, so answerCount and fromBlock count from this call.
void SimulatedFamilyDevice::setFaults(const Faults &faults)
{
    std::lock_guard guard(m_stateMutex);
    m_faults = faults;
    m_answered = 0;
    m_blocks = 0;
}

void SimulatedFamilyDevice::setVersionReplies(const std::vector<std::string> &replies)
{
    std::lock_guard guard(m_stateMutex);
    m_mode.versionReplies = replies;
    m_versionIndex = 0;
}

std::vector<std::uint8_t> SimulatedFamilyDevice::memory() const
{
    std::lock_guard guard(m_stateMutex);
    return m_memory;
}

void SimulatedFamilyDevice::setMemory(const std::vector<std::uint8_t> &bytes)
{
    std::lock_guard guard(m_stateMutex);
    // Resizing keeps the memory at the mode's size whatever is passed in: 3 bytes into 894 leave
    // 891 zeros behind them, and a longer image is cut.
    m_memory = bytes;
    m_memory.resize(m_mode.memorySize);
}

void SimulatedFamilyDevice::setGroupList(const std::string &list)
{
    std::lock_guard guard(m_stateMutex);
    m_groupList = list;
}

void SimulatedFamilyDevice::setGroupText(const std::string &group, const std::string &text)
{
    std::lock_guard guard(m_stateMutex);
    m_groups[group] = text;
}

std::string SimulatedFamilyDevice::groupText(const std::string &group) const
{
    std::lock_guard guard(m_stateMutex);
    const auto found = m_groups.find(group);
    return found == m_groups.end() ? std::string() : found->second;
}

// For plain ASCII text this equals mode 3 of withBcc. "PR" gives 0x50 ^ 0x52 = 0x02, lifted to
// 0x22, the character '"'. The lift keeps the check out of the control characters, so it cannot be
// taken for part of the CR LF.
char SimulatedFamilyDevice::telegramBcc(const std::string &text)
{
    unsigned x = 0;
    for (char c : text)
        x ^= static_cast<unsigned char>(c);
    x &= 0xFF;
    if (x < 0x20)
        x += 0x20;
    else if (x == 0x7F)
        x = 0x20;
    return static_cast<char>(x);
}

void SimulatedFamilyDevice::onFrame(const std::string &addressed)
{
    const std::string &address = m_mode.address;
    // With the address "00" the frame "00V" becomes "V"; a frame without the address is handled as
    // it came.
    const std::string frame =
        !address.empty() && addressed.rfind(address, 0) == 0 ? addressed.substr(address.size()) : addressed;
    std::vector<std::string> replies;
    std::chrono::milliseconds late{0};
    // A telegram the measurement output handles ends here, also with no reply to send, and touches
    // neither the faults nor the counters.
    if (m_measurement) {
        if (auto own = m_measurement->handle(frame)) {
            for (const std::string &reply : *own)
                send(SimulatedDevice::frame(m_mode.address + reply));
            return;
        }
    }
    {
        std::lock_guard guard(m_stateMutex);
        const bool block = frame.rfind("PT", 0) == 0 || frame.rfind("PR", 0) == 0;
        // Tested before the count goes up, so the first block telegram is number 0. With fromBlock
        // 2 the third "PT" or "PR" is the first one hit, and a "V" in between is answered
        // normally.
        const bool hit = m_faults.fromBlock < 0 || (block && m_blocks >= m_faults.fromBlock);
        if (block)
            ++m_blocks;
        const Faults faults = hit ? m_faults : Faults{};
        // Leaves before answer() runs, so a store telegram met with silence does not change the
        // memory either. The answer limit is read from m_faults and thus holds whatever fromBlock
        // says.
        if (faults.silent || (m_faults.answerCount >= 0 && m_answered >= m_faults.answerCount))
            return;
        ++m_answered;
        replies = answer(frame, faults);
        // Chatter goes with a real answer, not into a silence: two before "Q1" give "XX", "XX",
        // "Q1".
        if (!replies.empty() && (faults.chatterFor.empty() || faults.chatterFor == frame)) {
            for (int i = 0; i < faults.chatterBefore; ++i)
                replies.insert(replies.begin(), "XX");
        }
        late = faults.late;
    }
    std::string bytes;
    for (const std::string &reply : replies)
        bytes += SimulatedDevice::frame(m_mode.address + reply);
    // The pause is outside the lock, so memory() and setFaults() need not wait for it. By then a
    // store has already taken effect.
    if (late.count() > 0) {
        answerFromNow();
        std::this_thread::sleep_for(late);
    }
    if (!bytes.empty())
        send(bytes);
}

// The index stops at the last entry, so "A", "B" are answered as A, B, B. An empty entry uses up
// its turn as well.
std::string SimulatedFamilyDevice::versionReply()
{
    if (m_mode.versionReplies.empty())
        return {};
    const std::string &reply =
        m_mode.versionReplies[std::min(m_versionIndex, m_mode.versionReplies.size() - 1)];
    ++m_versionIndex;
    return reply;
}

std::vector<std::string> SimulatedFamilyDevice::answer(const std::string &telegram, const Faults &faults)
{
    if (telegram == "V") {
        const std::string reply = versionReply();
        return reply.empty() ? std::vector<std::string>{} : std::vector{reply};
    }
    switch (m_mode.grammar) {
    case Grammar::Zirn:
        return answerZirn(telegram, faults);
    case Grammar::Quilby90:
        return answerQuilby90(telegram);
    case Grammar::Blocks:
        break;
    }
    return answerBlocks(telegram, faults);
}

std::vector<std::string> SimulatedFamilyDevice::answerBlocks(const std::string &telegram,
                                                             const Faults &faults)
{
    const int digits = m_mode.addressDigits;
    if (telegram == "H")
        return m_mode.restartReply.empty() ? std::vector<std::string>{} : std::vector{m_mode.restartReply};
    // Five characters ("PT" and the kind) precede the address. With three address digits, "PT300"
    // "010" "0aff" and the check store 0x0A at 10 and 0xFF at 11; a further ";02001" before the
    // check stores 0x01 at 20.
    if (telegram.rfind("PT", 0) == 0 && telegram.size() > 6) {
        const std::string body = telegram.substr(0, telegram.size() - 1);
        // Checked before anything is written, so a damaged telegram leaves the memory as it was.
        if (telegramBcc(body) != telegram.back())
            return {"ER"};
        // Kind, then segments: the first with the family's address digits,
        // the others (after ";") with three.
        std::string rest = body.substr(5);
        int width = digits;
        for (;;) {
            const std::size_t end = rest.find(';');
            const std::string segment = rest.substr(0, end);
            writeHex(m_memory, readDecimal(segment.substr(0, static_cast<std::size_t>(width))),
                     segment.substr(std::min(segment.size(), static_cast<std::size_t>(width))));
            if (end == std::string::npos)
                break;
            rest = rest.substr(end + 1);
            width = 3;
        }
        // The fault changes the acknowledgement alone; the bytes are stored by now.
        return {faults.acknowledgement.empty() ? m_mode.acknowledgement : faults.acknowledgement};
    }
    if (telegram.rfind("PR", 0) == 0) {
        std::string body = telegram.substr(2);
        if (m_mode.readTelegramBcc) {
            if (body.empty() || telegramBcc(telegram.substr(0, telegram.size() - 1)) != telegram.back())
                return {"ER"};
            body.pop_back();
        }
        // The length tells whether a kind is there: with three digits, "30010002" has one (8
        // characters) and "010002" has none (6).
        const bool withKind = body.size() == static_cast<std::size_t>(2 + 2 * digits);
        if (!m_mode.readKind.empty() && (!withKind || body.compare(0, 2, m_mode.readKind) != 0))
            return {};
        if (withKind)
            body = body.substr(2); // read kind "30"
        const std::size_t address = readDecimal(body.substr(0, static_cast<std::size_t>(digits)));
        std::size_t count = readDecimal(body.substr(static_cast<std::size_t>(digits)));
        // Held at 0 when more bytes are to be missing than were asked for, since the unsigned
        // difference would wrap.
        count = count > static_cast<std::size_t>(faults.missingBytes) ? count - faults.missingBytes : 0;
        // The shift alters the address named in the reply, while the bytes come from the one asked
        // for. The check is taken over the finished text, so a shifted or short reply still
        // carries a matching one.
        std::string reply = "PT300" + decimal(address + faults.addressShift, digits) +
                            hexBytes(m_memory, address, count, false);
        char bcc = telegramBcc(reply);
        // The swap makes sure the character differs from the right one, even when that is '!'
        // itself.
        if (faults.wrongBcc)
            bcc = bcc == '!' ? '"' : '!';
        return {reply + bcc};
    }
    return {};
}

std::vector<std::string> SimulatedFamilyDevice::answerZirn(const std::string &telegram, const Faults &faults)
{
    // "C0A12FF" stores 0x12 at 10 and 0xFF at 11. Two hexadecimal digits reach start addresses 0
    // to 255.
    if (telegram.rfind("C", 0) == 0 && telegram.size() >= 3) {
        const int high = hexDigitValue(telegram[1]);
        const int low = hexDigitValue(telegram[2]);
        if (high < 0 || low < 0)
            return {"ER"};
        writeHex(m_memory, static_cast<std::size_t>(high * 16 + low), telegram.substr(3));
        return {faults.acknowledgement.empty() ? "Q1" : faults.acknowledgement};
    }
    if (telegram == "GFF00") {
        const std::size_t count = m_memory.size() > static_cast<std::size_t>(faults.missingBytes)
                                      ? m_memory.size() - faults.missingBytes
                                      : 0;
        return {m_mode.zirnLoadHead + hexBytes(m_memory, 0, count, true)};
    }
    return {};
}

std::vector<std::string> SimulatedFamilyDevice::answerQuilby90(const std::string &telegram)
{
    // The order of the tests matters: "3EEW" must be caught before the store branch for "3",
    // "3?AP" before the general "3?", and that again before "3".
    if (telegram == "11" || telegram == "13" || telegram == "18" || telegram == "3EEW" ||
        telegram == "8EXT_W")
        return {telegram};
    if (telegram == "H")
        return m_mode.restartReply.empty() ? std::vector<std::string>{} : std::vector{m_mode.restartReply};
    if (telegram == "8?PS")
        return m_mode.externalReply.empty() ? std::vector<std::string>{} : std::vector{m_mode.externalReply};
    if (telegram == "3?AP")
        return {"3AP" + m_groupList};
    if (telegram.rfind("3?", 0) == 0) {
        const std::string group = telegram.substr(2);
        const auto found = m_groups.find(group);
        // An unknown group is answered with its name and no text.
        return {"3" + group + (found == m_groups.end() ? std::string() : found->second)};
    }
    if (telegram.rfind("3", 0) == 0) {
        // The longest known group name the telegram starts with.
        std::string best;
        // With the groups "C" and "COa", the telegram "3COa12" stores "12" under "COa"; taking the
        // shorter name would store "Oa12" under "C".
        for (const auto &[group, text] : m_groups) {
            if (telegram.compare(1, group.size(), group) == 0 && group.size() > best.size())
                best = group;
        }
        // A store does not create groups: the name must have been set through setGroupText()
        // before.
        if (best.empty())
            return {"ER"};
        m_groups[best] = telegram.substr(1 + best.size());
        return {"3" + best};
    }
    return {};
}
