/*
 * Stores and loads a device's parameters as separately addressed items and keeps the standard
 * parameter file for them. Both transfers check the range, remember the dynamic mode, join
 * neighbouring items into telegrams, normally of up to 100 bytes, and set the mode again at the
 * end. The exchanges run through sendAndWait, which picks the serial or the network channel and
 * waits for one of two expected texts. The items point at memory owned elsewhere, which store
 * reads and load overwrites only at its end. The current object and the timings are shared by the
 * whole process.
 */
#include "CfgPexoBaseConfigData.h"

#include "CfgBlockTelegram.h"
#include "CfgQuilbyCmdBase.h"
#include "CfgQuilbyConfigManager.h"
#include "CfgQuilbyDevice.h"
#include "DataFolder.h"
#include "KelAsciiTable.h"
#include "KelSingleInstance.h"
#include "PtkExchangeGuard.h"
#include "PtkInterface.h"
#include "PtkMsgQuilbyFrame.h"
#include "PtkTelnetClient.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <thread>

namespace {

// The object constructed last, copies included; null once that one is destroyed, even when older
// ones live on.
std::atomic<CfgPexoBaseConfigData *> s_current{nullptr};
// Waits and pauses in milliseconds, shared by all objects; being atomic, they may be set while
// another thread is in an exchange.
std::atomic<std::int64_t> s_waitMs{10000};
std::atomic<std::int64_t> s_closePauseMs{1000};
std::atomic<std::int64_t> s_retryPauseMs{100};

constexpr int serialMessageLimit = 500;
constexpr int networkMessageLimit = 1024;
constexpr int matchedFirst = 1;
constexpr int matchedSecond = 2;
constexpr int tooManyOthers = 254;
constexpr int nothingCame = 255;
constexpr std::uint32_t maxTelegramBytes = 100;
constexpr std::uint32_t maxRawBytes = 120;

bool contains(const std::string &text, const std::string &part)
{
    // An empty part must not match: find would report it in every text, and waitOn would take any
    // message as the answer when an expected text is empty.
    return !part.empty() && text.find(part) != std::string::npos;
}

std::string digits4(std::uint32_t value)
{
    // Keeps the field four characters wide: 7 gives 0007, and 12345 loses its upper digit and
    // gives 2345.
    char text[16];
    std::snprintf(text, sizeof text, "%04u", value % 10000);
    return text;
}

// Takes messages until one holds an expected text; the others go back to
// the channel. 1 or 2: which text matched (reply set), 254: too many others,
// 255: nothing came in time.
template <class Channel>
int waitOn(Channel &channel, const std::string &expected1, const std::string &expected2, int limit,
           std::string &reply)
{
    int others = 0;
    for (;;) {
        auto message = channel.getMessage();
        if (!message)
            return nothingCame;
        const std::string text = textOf(*message);
        // The first text is tried first, so a reply that holds both, such as PS=00 against PS=00
        // and PS=, counts as the first.
        if (contains(text, expected1)) {
            reply = text;
            return matchedFirst;
        }
        if (contains(text, expected2)) {
            reply = text;
            return matchedSecond;
        }
        channel.forwardMessage(std::move(message));
        if (++others >= limit)
            return tooManyOthers;
    }
}

// The item's bytes as one unsigned number, little-endian; 0 for other sizes.
std::uint32_t numberOf(const CfgPexoBaseConfigData::VirtualDataItem &item)
{
    if (item.size != 1 && item.size != 2 && item.size != 4)
        return 0;
    std::uint32_t value = 0;
    // Runs from the highest byte down: bytes 34 12 give 0x12, then 0x1234. The test before the
    // decrement lets the unsigned index stop at zero.
    for (std::uint32_t i = item.size; i-- > 0;)
        value = (value << 8) | item.data[i];
    return value;
}

std::uint32_t countedSize(const CfgPexoBaseConfigData::VirtualDataItem &item)
{
    return item.raw ? std::min(item.size, maxRawBytes) : item.size;
}

std::string dataOf(const CfgPexoBaseConfigData::VirtualDataItem &item)
{
    if (item.raw)
        return hexText(std::span(item.data, countedSize(item)), HexCase::lower);
    return hexNumber(numberOf(item), static_cast<int>(2 * item.size));
}

bool hexNumber(const std::string &text, std::uint32_t &value)
{
    value = 0;
    if (text.empty())
        return false;
    for (const char c : text) {
        const int digit = hexDigitValue(c);
        if (digit < 0)
            return false;
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    return true;
}

} // namespace

// Items collected into one "PT" telegram.
struct CfgPexoBaseConfigData::Telegram {
    std::uint32_t address = 0;
    // Hex text, two digits a byte: "0a1b" counts as 2 in bytes().
    std::string data;
    // Points at elements of m_items, so that vector must not change while a telegram is in use.
    std::vector<const VirtualDataItem *> items;
    std::uint32_t bytes() const { return static_cast<std::uint32_t>(data.size() / 2); }
};

CfgPexoBaseConfigData::EX_DeviceIsNotConnected::EX_DeviceIsNotConnected()
    : Error("CfgPexoBaseConfigData::EX_DeviceIsNotConnected")
{
}

CfgPexoBaseConfigData::EX_CannotSendCommand::EX_CannotSendCommand()
    : Error("CfgPexoBaseConfigData::EX_CannotSendCommand")
{
}

CfgPexoBaseConfigData::EX_ReceivedDataIsInvalid::EX_ReceivedDataIsInvalid()
    : Error("CfgPexoBaseConfigData::EX_ReceivedDataIsInvalid")
{
}

CfgPexoBaseConfigData::EX_CantCreateStandardParameterFile::EX_CantCreateStandardParameterFile()
    : Error("CfgPexoBaseConfigData::EX_CantCreateStandardParameterFile")
{
}

CfgPexoBaseConfigData::CfgPexoBaseConfigData(CfgQuilbyCmdBase *commandSet, std::uint32_t imageSize,
                                             std::int32_t configDataId, std::uint16_t typeCode)
    : CfgFamilyConfigData(commandSet, imageSize, configDataId, typeCode)
{
    s_current = this;
}

// The image is taken over; the virtual data items point into the source's
// memory, so the copy starts without them, with the names of a new object
// (the family as the device answers to its version query).
CfgPexoBaseConfigData::CfgPexoBaseConfigData(const CfgPexoBaseConfigData &other) : CfgFamilyConfigData(other)
{
    s_current = this;
}

CfgPexoBaseConfigData::~CfgPexoBaseConfigData()
{
    CfgPexoBaseConfigData *self = this;
    // Clears the pointer only if it still names this object, so destroying an older one leaves a
    // newer one current. self is a separate variable because a failed exchange writes the actual
    // value into it.
    s_current.compare_exchange_strong(self, nullptr);
}

CfgPexoBaseConfigData *CfgPexoBaseConfigData::current()
{
    return s_current.load();
}

void CfgPexoBaseConfigData::setTimings(std::chrono::milliseconds wait, std::chrono::milliseconds closePause,
                                       std::chrono::milliseconds retryPause)
{
    s_waitMs = wait.count();
    s_closePauseMs = closePause.count();
    s_retryPauseMs = retryPause.count();
}

std::chrono::milliseconds CfgPexoBaseConfigData::waitTime()
{
    return std::chrono::milliseconds(s_waitMs.load());
}

void CfgPexoBaseConfigData::raise(CfgFamilyError::Kind kind) const
{
    throwFamilyError<CfgPexoBaseConfigData>(kind);
}

void CfgPexoBaseConfigData::selectVariant(std::initializer_list<Variant> variants, const char *otherModel)
{
    const auto code = static_cast<std::int16_t>(getSystemId());
    std::string model = otherModel;
    for (const Variant &variant : variants)
        if (static_cast<std::int16_t>(variant.code) == code)
            model = variant.model;
    // The family name has to be set before: the folder is its lower-case form followed by the
    // model as it stands, so "Abc" and "X1" give "abcX1".
    std::string folder = m_familyName;
    for (char &c : folder)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    setFolderName(folder + model);
    setModelName(model);
}

void CfgPexoBaseConfigData::addVirtualDataItem(const VirtualDataItem &item)
{
    // Copies the item but not the bytes it points to, which must outlive this object's transfers.
    // store and load compare an item only with the one before it, so items belong here in
    // ascending address order.
    m_items.push_back(item);
}

std::uint8_t CfgPexoBaseConfigData::channelType() const
{
    try {
        if (!KelSingleInstance<SkarnCfgConfigManager>::instanceExists())
            return serialChannel;
        KelSingleInstance<SkarnCfgConfigManager>::User user;
        auto *manager = dynamic_cast<CfgQuilbyConfigManager *>(user.get());
        // No manager, a manager of another class or no current device all lead to the serial
        // channel.
        const CfgQuilbyDevice *device = manager ? manager->currentDevice() : nullptr;
        return device && device->getChannelType() == networkChannel ? networkChannel : serialChannel;
    } catch (const EX_Base &) {
        return serialChannel; // the manager went away meanwhile
    }
}

std::string CfgPexoBaseConfigData::sendAndWait(const std::string &telegram, const std::string &expected1,
                                               const std::string &expected2)
{
    const auto waitMs = static_cast<std::uint32_t>(waitTime().count());
    std::string reply;
    // Starts as nothingCame so that a failed send on the network takes the same way to the
    // reconnect as a missing answer.
    int result = nothingCame;
    const PtkMsgQuilbyFrame message(telegram);

    if (channelType() == networkChannel) {
        KelSingleInstance<PtkTelnetClient>::User telnet;
        PtkExchangeGuard exchange(*telnet.get());
        telnet->setQueueMode();
        telnet->SetReceiveTimeOut(waitMs);
        // Nothing to wait for when the telegram did not go out.
        if (telnet->send(message))
            result = waitOn(*telnet.get(), expected1, expected2, networkMessageLimit, reply);
        // Only silence leads to a reconnect; tooManyOthers means the connection does deliver, and
        // it goes on to the exception below.
        if (result == nothingCame) {
            // Once more on a fresh connection to the same host (the host
            // is kept: an empty text would connect nothing).
            telnet->disconnect();
            telnet->connect(telnet->hostIp(std::string()));
            std::this_thread::sleep_for(std::chrono::milliseconds(s_retryPauseMs.load()));
            telnet->send(message);
            result = waitOn(*telnet.get(), expected1, expected2, networkMessageLimit, reply);
        }
    } else {
        KelSingleInstance<PtkInterface>::User itf;
        PtkExchangeGuard exchange(*itf.get());
        itf->setQueueMode();
        itf->setWaitTime(waitMs);
        if (itf->send(message) != 0)
            throw EX_CannotSendCommand();
        result = waitOn(*itf.get(), expected1, expected2, serialMessageLimit, reply);
    }
    if (result != matchedFirst && result != matchedSecond)
        throw EX_ErrorWhileStoring("received no result");
    return reply;
}

int CfgPexoBaseConfigData::readDynamicMode()
{
    const std::string reply = sendAndWait("dym?", "DYM=");
    const auto at = reply.find("DYM=");
    if (at == std::string::npos || at + 4 >= reply.size())
        return 0;
    const std::string digits = reply.substr(at + 4, 2);
    if (digits[0] < '0' || digits[0] > '9')
        return 0;
    int number = digits[0] - '0';
    if (digits.size() > 1 && digits[1] >= '0' && digits[1] <= '9')
        number = number * 10 + (digits[1] - '0');
    if (number == 0)
        return 0;
    // DYM=05 gives 5, which is returned as it is; 9 becomes 8, and 1, 8 and anything from 10 up
    // become 1.
    if (number >= 2 && number <= 7)
        return number;
    return number == 9 ? 8 : 1;
}

int CfgPexoBaseConfigData::setDynamicMode(int mode)
{
    // Index 0 only fills the table so that mode can be the index; modes outside 1 to 6 send
    // DYM=011.
    static const char *const commands[] = {"DYM=011", "DYM=011", "DYM=100", "DYM=111",
                                           "DYM=101", "DYM=110", "SOS"};
    sendAndWait(mode >= 1 && mode <= 6 ? commands[mode] : "DYM=011", "DS=0");
    return readDynamicMode();
}

bool CfgPexoBaseConfigData::leaveDynamicMode()
{
    // The second text lets any DS= answer end the wait; its content is not looked at, since the
    // query that follows decides.
    sendAndWait("dym=100", "DS=00", "DS=");
    return contains(sendAndWait("dym?", "DYM=02", "DS="), "DYM=02");
}

std::string CfgPexoBaseConfigData::readDeviceVersion()
{
    const std::string reply = sendAndWait(getCommandSet()->getVersionCmd(), m_familyName);
    // The wait only made sure of the family name. An empty model name fails here too, so the model
    // has to be set first.
    if (!contains(reply, m_modelName))
        throw EX_ReceivedDataIsInvalid();
    // "<family><model> V 01.23": the letter in front of the number, then
    // major and minor; a number that cannot be read stays -1.
    std::string letter;
    int major = -1;
    int minor = -1;
    const auto dot = reply.find('.');
    if (dot != std::string::npos) {
        std::size_t pos = dot;
        while (pos > 0 && std::isdigit(static_cast<unsigned char>(reply[pos - 1])))
            --pos;
        std::size_t front = pos;
        while (front > 0 && reply[front - 1] == ' ')
            --front;
        // sscanf starts here, while front may go on over further digits: in "V 2 01.23" the number
        // read is 01.23 and the letter is still V, which puts "V0123" at the end of the name.
        const std::size_t numbers = front;
        while (front > 0 &&
               (reply[front - 1] == ' ' || std::isdigit(static_cast<unsigned char>(reply[front - 1]))))
            --front;
        if (front > 0)
            letter = reply.substr(front - 1, 1);
        if (std::sscanf(reply.c_str() + numbers, "%d.%d", &major, &minor) < 1)
            major = -1;
    }
    auto twoDigits = [](int value) {
        char text[16];
        std::snprintf(text, sizeof text, "%02d", value);
        return std::string(text);
    };
    // The letter comes from the device: only a safe character may name the file.
    return CfgBlockTelegram::fileBaseName(m_familyName + m_modelName + letter + twoDigits(major) +
                                          twoDigits(minor));
}

std::string CfgPexoBaseConfigData::buildStandardFileName()
{
    try {
        // Any failure, a device of another model included, becomes an empty name, which
        // loadStandardParameterFile and checkTransfer take as not connected.
        return readDeviceVersion();
    } catch (...) {
        return {};
    }
}

std::string CfgPexoBaseConfigData::standardFilePath(const std::string &baseName) const
{
    // The base name comes from a project file or the device: the block
    // families' safe-name rule keeps it inside the variant's folder.
    const std::string name = CfgBlockTelegram::fileBaseName(baseName);
    if (m_folderName.empty() || name.empty())
        return {};
    return platform::resolveDataPath(".\\parastd\\" + m_folderName + "\\" + name + ".std").string();
}

bool CfgPexoBaseConfigData::readStandardParameterFile(const std::string &baseName)
{
    try {
        const std::string path = standardFilePath(baseName);
        return !path.empty() && readImageFile(path);
    } catch (...) {
        return false; // a base name that would leave the data folder
    }
}

bool CfgPexoBaseConfigData::createStandardParameterFile(bool flag)
{
    // The device is asked again here, so the file is named by what it answers now and not by the
    // base name kept by the caller.
    const std::string path = standardFilePath(readDeviceVersion());
    if (path.empty())
        throw EX_ReceivedDataIsInvalid();
    // load puts standardId back in its restore step, which runs after success and after a failed
    // request.
    if (flag)
        setConfigDataId(fillingStandardId);
    loadAll();
    return writeImageFile(path);
}

void CfgPexoBaseConfigData::checkTransfer(std::uint32_t from, std::uint32_t to)
{
    if (!isValid())
        throw EX_DataIsNotValid();
    // Both ends are inclusive: an image of 256 bytes accepts 255 at most, an empty one nothing.
    if (from >= getImageSize())
        throw EX_InvalidAdress(from);
    if (to >= getImageSize())
        throw EX_InvalidAdress(to);
    if (buildStandardFileName().empty())
        throw EX_DeviceIsNotConnected();
}

std::string CfgPexoBaseConfigData::acknowledged() const
{
    return getCommandSet()->getStoreReply() + "=00";
}

std::string CfgPexoBaseConfigData::anyStoreReply() const
{
    // As second text it matches a refusal such as PS=07 as well, so the caller sees the reason
    // instead of waiting for the timeout.
    return getCommandSet()->getStoreReply() + "=";
}

// The reply to the telegram of the kind ("301", "302") with its check character.
std::string CfgPexoBaseConfigData::sendTelegram(const std::string &kind, const Telegram &telegram)
{
    // With the command PT, kind 301, address 64 and the byte 0a the text is PT30100640a, then the
    // check character.
    return sendAndWait(CfgBlockTelegram::appendBcc(getCommandSet()->getStoreCmd() + kind +
                                                   digits4(telegram.address) + telegram.data),
                       acknowledged(), anyStoreReply());
}

// A telegram before the last one. An acknowledged telegram becomes the last
// acknowledged one; "PS=07" or "PS=06" has each item sent on its own, and
// each item acknowledged then becomes the last acknowledged telegram; a
// locked session throws; any other reply is let pass.
void CfgPexoBaseConfigData::storeTelegram(const Telegram &telegram, Telegram &lastAcknowledged,
                                          bool &anyAcknowledged)
{
    const std::string reply = sendTelegram("301", telegram);
    if (contains(reply, acknowledged())) {
        lastAcknowledged = telegram;
        anyAcknowledged = true;
        return;
    }
    if (contains(reply, "PS=10"))
        throw CfgQuilbyDevice::EX_ActiveSessionLocked();
    if (!contains(reply, "PS=07") && !contains(reply, "PS=06"))
        return;
    for (const VirtualDataItem *item : telegram.items) {
        Telegram single;
        single.address = item->address;
        single.data = dataOf(*item);
        single.items.push_back(item);
        if (contains(sendTelegram("301", single), acknowledged())) {
            lastAcknowledged = std::move(single);
            anyAcknowledged = true;
        }
    }
}

int CfgPexoBaseConfigData::store(std::uint32_t from, std::uint32_t to, bool)
{
    // The range is only checked: every item is sent, whatever from and to say.
    checkTransfer(from, to);
    const int kept = readDynamicMode();

    std::string reply = sendAndWait("PC31", acknowledged(), anyStoreReply());
    if (contains(reply, "PS=10")) {
        if (!isDynamicModeActive(kept) && leaveDynamicMode())
            reply = sendAndWait("PC31", acknowledged(), anyStoreReply());
        // reply still holds the first refusal when no second PC31 was sent, so this test covers
        // both cases.
        if (contains(reply, "PS=10"))
            throw CfgQuilbyDevice::EX_ActiveSessionLocked();
    }

    std::vector<Telegram> telegrams;
    const VirtualDataItem *previous = nullptr;
    for (const VirtualDataItem &item : m_items) {
        const std::string data = dataOf(item);
        // After an item at 10 with 2 bytes, one at 12 joins and one at 13 begins a new telegram;
        // so does one that would take the data past 100 bytes. A raw item of 120 bytes therefore
        // travels alone. back() is reached only once a telegram exists.
        const bool begins = !previous || item.address > previous->address + countedSize(*previous) ||
                            telegrams.back().bytes() + data.size() / 2 > maxTelegramBytes;
        if (begins) {
            telegrams.emplace_back();
            telegrams.back().address = item.address;
        }
        telegrams.back().data += data;
        telegrams.back().items.push_back(&item);
        previous = &item;
    }
    Telegram lastAcknowledged;
    bool anyAcknowledged = false;
    // Stops before the last telegram, which finishStore sends as kind 302; i + 1 avoids the wrap
    // of size() - 1 when there is none.
    for (std::size_t i = 0; i + 1 < telegrams.size(); ++i)
        storeTelegram(telegrams[i], lastAcknowledged, anyAcknowledged);
    finishStore(telegrams.empty() ? nullptr : &telegrams.back(),
                anyAcknowledged ? &lastAcknowledged : nullptr);

    try {
        setDynamicMode(kept);
    } catch (...) {
        // The store itself went through; a mode that did not come back is not its failure.
    }
    return 0;
}

void CfgPexoBaseConfigData::finishStore(const Telegram *last, const Telegram *lastAcknowledged)
{
    if (!last)
        return;
    // The last telegram closes the transfer; when the device takes it not,
    // the last one it took closes it instead.
    bool acknowledgedOne = contains(sendTelegram("302", *last), acknowledged());
    if (!acknowledgedOne && lastAcknowledged)
        acknowledgedOne = contains(sendTelegram("302", *lastAcknowledged), acknowledged());
    if (acknowledgedOne)
        closeSession();
}

void CfgPexoBaseConfigData::closeSession()
{
    try {
        // Each command waits for the acknowledgement of the one before, and the pause comes before
        // the first two only.
        const auto pause = std::chrono::milliseconds(s_closePauseMs.load());
        std::this_thread::sleep_for(pause);
        if (!contains(sendAndWait("PC13", acknowledged(), anyStoreReply()), acknowledged()))
            return;
        std::this_thread::sleep_for(pause);
        if (!contains(sendAndWait("PC01", acknowledged(), anyStoreReply()), acknowledged()))
            return;
        sendAndWait("PC13", acknowledged(), anyStoreReply());
    } catch (...) {
        // The data are stored; the device ends the session itself.
    }
}

void CfgPexoBaseConfigData::parseItemData(const std::string &data, std::uint32_t first,
                                          const VirtualDataItem &item) const
{
    // Two digits a byte: with first 100, an item at 104 starts at digit 8.
    const std::size_t offset = 2 * static_cast<std::size_t>(item.address - first);
    const std::uint32_t size = countedSize(item);
    if (item.raw) {
        // A short reply ends the loop and a byte with bad digits is skipped, so raw items can be
        // updated in part, unlike numbers.
        for (std::uint32_t i = 0; i < size && offset + 2 * i + 2 <= data.size(); ++i) {
            std::uint32_t byte = 0;
            if (hexNumber(data.substr(offset + 2 * i, 2), byte))
                item.data[i] = static_cast<unsigned char>(byte);
        }
        return;
    }
    std::uint32_t value = 0;
    if ((size != 1 && size != 2 && size != 4) || offset + 2 * size > data.size() ||
        !hexNumber(data.substr(offset, 2 * size), value))
        return; // a short or broken reply leaves the item as it was
    // The reverse of numberOf: "1234" is stored as 34 12.
    for (std::uint32_t i = 0; i < size; ++i)
        item.data[i] = static_cast<unsigned char>(value >> (8 * i));
}

void CfgPexoBaseConfigData::requestItems(const std::vector<const VirtualDataItem *> &items)
{
    // items must not be empty and has to be in ascending order. Items at 100 with 4 bytes and at
    // 104 with 2 give the length 104 + 2 - 100 = 6.
    const std::uint32_t first = items.front()->address;
    const VirtualDataItem &lastItem = *items.back();
    const std::uint32_t length = lastItem.address + countedSize(lastItem) - first;
    const std::string request =
        CfgBlockTelegram::appendBcc(getCommandSet()->getLoadCmd() + "33" + digits4(first) + digits4(length));
    std::string reply = sendAndWait(request, getCommandSet()->getStoreCmd(), anyStoreReply());
    if (reply.empty())
        throw EX_ErrorWhileStoring("received no result");
    if (!contains(reply, getCommandSet()->getStoreCmd()) && contains(reply, "PS=07")) {
        // A refused group is asked for item by item, and the recursion ends there: a single
        // refused item keeps its bytes and is no error.
        if (items.size() > 1)
            for (const VirtualDataItem *item : items)
                requestItems({item});
        return;
    }
    // The line end has to go first, since the cut below takes the last character for the check
    // character.
    if (const auto end = reply.find("\r\n"); end != std::string::npos)
        reply.erase(end);
    if (!CfgBlockTelegram::checkBcc(reply))
        throw EX_ErrorWhileStoring("no correect bcc received");
    // Nine characters stand in front (command, kind and address, as in PT3010100) and one check
    // character behind, so a reply of 22 characters yields 12 digits or 6 bytes.
    const std::string data = reply.size() > 10 ? reply.substr(9, reply.size() - 10) : std::string();
    for (const VirtualDataItem *item : items)
        parseItemData(data, first, *item);
}

int CfgPexoBaseConfigData::load(std::uint32_t from, std::uint32_t to)
{
    checkTransfer(from, to);
    const int kept = readDynamicMode();
    auto restore = [&] {
        if (getConfigDataId() == fillingStandardId)
            setConfigDataId(standardId);
        try {
            setDynamicMode(kept);
        } catch (...) {
            // keeps the load's own result or failure
        }
    };
    // The replies fill a scratch copy of the items' bytes, which replaces
    // them only when every request was answered.
    std::vector<VirtualDataItem> staged = m_items;
    std::vector<std::vector<unsigned char>> scratch(m_items.size());
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        // Filled with the present bytes, so an item that gets no usable answer is copied back
        // unchanged.
        if (m_items[i].data)
            scratch[i].assign(m_items[i].data, m_items[i].data + m_items[i].size);
        // scratch already has its full length, so these pointers stay valid until the copy at the
        // end.
        staged[i].data = scratch[i].data();
    }
    try {
        // Contiguous number items share a request up to 100 bytes; a raw item
        // is asked for on its own.
        std::vector<const VirtualDataItem *> group;
        std::uint32_t groupBytes = 0;
        for (const VirtualDataItem &item : staged) {
            // Here an item must start exactly where the last one ends: after 100 with 2 bytes, 102
            // joins and 103 does not.
            const bool joins = !group.empty() && !item.raw && !group.back()->raw &&
                               item.address == group.back()->address + group.back()->size &&
                               groupBytes + item.size <= maxTelegramBytes;
            if (!joins && !group.empty()) {
                requestItems(group);
                group.clear();
                groupBytes = 0;
            }
            group.push_back(&item);
            groupBytes += countedSize(item);
        }
        if (!group.empty())
            requestItems(group);
    } catch (...) {
        restore();
        throw;
    }
    // Reached only without an exception; before this the items' own memory was not touched.
    for (std::size_t i = 0; i < m_items.size(); ++i)
        std::copy(scratch[i].begin(), scratch[i].end(), m_items[i].data);
    restore();
    return 0;
}
