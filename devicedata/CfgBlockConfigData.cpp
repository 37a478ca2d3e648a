/*
 * Moves a parameter image to and from a device block by block, and names, reads and creates the
 * standard parameter file that fits the device's version. store and load first check the range
 * and, where the family asks for it, the connection, then run one sendAndWait per block;
 * waitForReply picks the matching reply out of the incoming messages. Any failed exchange throws
 * and ends the transfer. The family row supplies block size, texts, waits and the reset step,
 * while the two overrides at the top replace its times for the whole process.
 */
#include "CfgBlockConfigData.h"

#include "CfgBlockTelegram.h"
#include "CfgQuilbyCmdBase.h"
#include "DataFolder.h"
#include "KelSingleInstance.h"
#include "PtkExchangeGuard.h"
#include "PtkInterface.h"
#include "PtkMsgQuilbyFrame.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The defaults differ because a pause of 0 is a usable override while a wait of 0 means none:
// waitPerMessage takes values above 0, pauseAfterReset takes 0 and up.
std::atomic<std::int64_t> waitOverrideMs{0};
std::atomic<std::int64_t> pauseOverrideMs{-1};

const std::string parastd = ".\\parastd\\";
const std::string stdExtension = ".std";

} // namespace

// Only a reference to the row is kept, so the row must outlive this object and every copy of it.
CfgBlockConfigData::CfgBlockConfigData(const CfgBlockFamily &family, CfgQuilbyCmdBase *commandSet,
                                       std::uint32_t imageSize, std::int32_t configDataId,
                                       std::uint16_t typeCode)
    : CfgFamilyConfigData(commandSet, imageSize, configDataId, typeCode), m_family(family)
{
}

CfgBlockConfigData::CfgBlockConfigData(const CfgBlockConfigData &other)
    : CfgFamilyConfigData(other), m_family(other.m_family)
{
}

CfgBlockConfigData::~CfgBlockConfigData() = default;

char CfgBlockConfigData::computeBcc(const std::string &text, int mode)
{
    return CfgBlockTelegram::computeBcc(text, mode);
}

std::string CfgBlockConfigData::appendBcc(const std::string &telegram)
{
    return CfgBlockTelegram::appendBcc(telegram);
}

bool CfgBlockConfigData::checkBcc(const std::string &reply)
{
    return CfgBlockTelegram::checkBcc(reply);
}

void CfgBlockConfigData::setWaitOverride(std::chrono::milliseconds wait)
{
    waitOverrideMs = wait.count();
}

void CfgBlockConfigData::setPauseOverride(std::chrono::milliseconds pause)
{
    pauseOverrideMs = pause.count();
}

std::chrono::milliseconds CfgBlockConfigData::waitPerMessage() const
{
    // Read once into a local, so the value tested is the value returned even if another thread
    // changes the override in between.
    const std::int64_t wait = waitOverrideMs;
    return wait > 0 ? std::chrono::milliseconds(wait) : m_family.waitPerMessage;
}

std::chrono::milliseconds CfgBlockConfigData::pauseAfterReset() const
{
    const std::int64_t pause = pauseOverrideMs;
    return pause >= 0 ? std::chrono::milliseconds(pause) : m_family.pauseAfterReset;
}

// expected is both input and output: on success it holds the whole reply, on failure it is
// unchanged.
bool CfgBlockConfigData::waitForReply(std::string &expected, int maxMessages)
{
    KelSingleInstance<PtkInterface>::User user;
    int passedOver = 0;
    for (;;) {
        std::unique_ptr<PtkMessage> message = user->getMessage();
        // No message within the wait time ends the whole wait, however many messages are still
        // allowed.
        if (!message)
            return false;
        const std::string text = textOf(*message);
        const bool restart = m_family.restartAlsoM && expected == "S" && text.find('M') != std::string::npos;
        // An empty expectation matches nothing, although find would report it at position 0; such
        // a wait passes replies on until it fails.
        if (!expected.empty() && (text.find(expected) != std::string::npos || restart)) {
            expected = text;
            return true;
        }
        user->forwardMessage(std::move(message));
        // The reply is forwarded before it is counted, so none is lost at the limit: with
        // maxMessages 3 the third other reply is still passed on and then ends the wait.
        if (++passedOver >= maxMessages || endsWaitAtOtherReply())
            return false;
    }
}

std::string CfgBlockConfigData::sendAndWait(const std::string &telegram, const std::string &expected, bool *sent)
{
    KelSingleInstance<PtkInterface>::User user;
    // Taken before queue mode and send, and held until the function is left, so the throws below
    // release the exchange too.
    PtkExchangeGuard exchange(*user.get());
    PtkMsgQuilbyFrame message(telegram);
    user->setQueueMode();
    user->setWaitTime(static_cast<std::uint32_t>(waitPerMessage().count()));
    if (user->send(message) != 0)
        raise(CfgFamilyError::Kind::CannotSendCommand);
    // Set before the wait, so a caller can tell a telegram that went out unanswered from one that
    // was refused.
    if (sent)
        *sent = true;
    // waitForReply overwrites its argument, hence the copy.
    std::string reply = expected;
    if (!waitForReply(reply, m_family.messageLimit))
        throw EX_ErrorWhileStoring("received no result");
    return reply;
}

void CfgBlockConfigData::sendUnchecked(const std::string &telegram)
{
    try {
        KelSingleInstance<PtkInterface>::User user;
        PtkMsgQuilbyFrame message(telegram);
        user->send(message);
    } catch (...) {
        // The reset after a store is not checked: the blocks are stored.
    }
}

// Asks for the version once or twice. A first reply with none of the secondQuery characters holds
// only part of it, so the same command is sent again, awaiting "V", and that text is appended
// without blanks and dots.
std::string CfgBlockConfigData::readDeviceVersion(const std::string &expected, const std::string &required)
{
    const std::string versionCmd = getCommandSet()->getVersionCmd();
    const std::string reply = sendAndWait(versionCmd, expected);
    if (!CfgBlockTelegram::hasAnyOf(reply, required))
        raise(CfgFamilyError::Kind::ReceivedDataIsInvalid);
    std::string version = CfgBlockTelegram::versionPart(reply, m_family.versionStart);
    if (!CfgBlockTelegram::hasAnyOf(reply, m_family.secondQuery))
        version += CfgBlockTelegram::withoutBlanksAndDots(sendAndWait(versionCmd, "V"));
    // Emptiness is tested after the clean-up, because a reply can match and still leave no usable
    // file name.
    version = CfgBlockTelegram::fileBaseName(version);
    if (version.empty())
        raise(CfgFamilyError::Kind::ReceivedDataIsInvalid);
    return version;
}

// The first row with this type code wins; null means the code has no standard file, which callers
// must handle.
const CfgBlockFamily::StandardFile *CfgBlockConfigData::standardFile() const
{
    for (const CfgBlockFamily::StandardFile &file : m_family.standardFiles) {
        if (file.code == getTypeCode())
            return &file;
    }
    return nullptr;
}

std::string CfgBlockConfigData::buildStandardFileName()
{
    // The word comes from the code's own row, else from the family's word for any code, else it is
    // empty and no reply can match.
    const CfgBlockFamily::StandardFile *file = standardFile();
    const std::string familyWord =
        file ? file->familyWord : (m_family.anyCodeFamilyWord ? m_family.anyCodeFamilyWord : "");
    // No protocol, no device to ask (told without the exchange's throw: a
    // project's open asks for every device).
    if (!KelSingleInstance<PtkInterface>::instanceExists())
        return {};
    try {
        return readDeviceVersion(familyWord, familyWord);
    } catch (...) {
        // Every failure becomes an empty name, which store and load turn into
        // DeviceIsNotConnected.
        return {};
    }
}

// Cleans the name again because callers may pass one that did not come from readDeviceVersion.
// Folder "X\" and name "V12" give ".\parastd\X\V12.std", which is then resolved against the data
// path.
std::string CfgBlockConfigData::standardFilePath(const std::string &baseName) const
{
    const CfgBlockFamily::StandardFile *file = standardFile();
    const std::string name = CfgBlockTelegram::fileBaseName(baseName);
    if (!file || name.empty())
        return {};
    return platform::resolveDataPath(parastd + file->folder + name + stdExtension).string();
}

bool CfgBlockConfigData::readStandardParameterFile(const std::string &baseName)
{
    // An unusable name, a failed read and an exception all give the same false.
    try {
        const std::string path = standardFilePath(baseName);
        return !path.empty() && readImageFile(path);
    } catch (...) {
        return false;
    }
}

// The version and path are settled before loadAll, so a device without a usable file name costs no
// block transfer. For a code without a row the awaited word is empty, and the version query itself
// throws.
bool CfgBlockConfigData::createStandardParameterFile(bool flag)
{
    const CfgBlockFamily::StandardFile *file = standardFile();
    const std::string version = readDeviceVersion(file ? file->createWord : "", file ? file->model : "");
    const std::string path = standardFilePath(version);
    if (path.empty())
        raise(CfgFamilyError::Kind::ReceivedDataIsInvalid);
    // Marks the image as being filled; load sets the id back to standardId when it ends.
    if (flag)
        setConfigDataId(fillingStandardId);
    loadAll();
    return writeImageFile(path);
}

void CfgBlockConfigData::checkTransfer(std::uint32_t from, std::uint32_t to)
{
    const std::uint32_t size = getImageSize();
    if (!isValid())
        throw EX_DataIsNotValid();
    // Valid addresses are 0 to size - 1. An image of size 0 already throws here, so size - 1
    // further down cannot wrap.
    if (from >= size)
        throw EX_InvalidAdress(from);
    if (to >= size)
        throw EX_InvalidAdress(to);
    // An image read from a text block of another range must not be walked
    // past its end.
    if (!hasData() || !isAddressInRange(0))
        throw EX_InvalidAdress(0);
    if (!isAddressInRange(size - 1))
        throw EX_InvalidAdress(size - 1);
}

int CfgBlockConfigData::store(std::uint32_t from, std::uint32_t to, bool)
{
    // Cleared before the first check, so a store refused early does not show the progress of the
    // one before.
    m_storeProgress = {};
    checkTransfer(from, to);
    const std::uint32_t size = getImageSize();
    const std::uint32_t end = m_family.storeEnd != 0 ? std::min(size, m_family.storeEnd) : size;
    // Rounds up: 100 bytes in blocks of 32 give (100 + 31) / 32 = 4. The condition keeps the
    // unsigned subtraction from wrapping when nothing is to be sent.
    if (end > m_family.transferStart)
        m_storeProgress.blocks = (end - m_family.transferStart + m_family.block - 1) / m_family.block;
    if (m_family.connectionTest && buildStandardFileName().empty())
        raise(CfgFamilyError::Kind::DeviceIsNotConnected);

    CfgQuilbyCmdBase &commands = *getCommandSet();
    const std::string acknowledgement = commands.getStoreReply() + m_family.acknowledgementSuffix;
    Iterator bytes(*this);
    std::vector<std::uint8_t> block;
    for (std::uint32_t k = m_family.transferStart; k < end; k += m_family.block) {
        // The last block may be short: with end 100 and blocks of 32, the one from 96 ends before
        // 100 and carries 4 bytes.
        const std::uint32_t blockEnd = std::min(end, k + m_family.block);
        block.clear();
        for (std::uint32_t i = k; i < blockEnd; ++i)
            block.push_back(bytes.read(i));
        const std::string kind = k + m_family.block > end ? m_family.lastKind : m_family.moreKind;
        // Noted before sending, so that after a throw the progress still names the block that
        // failed; the upper bound is inclusive.
        m_storeProgress.from = k;
        m_storeProgress.to = blockEnd - 1;
        sendAndWait(appendBcc(CfgBlockTelegram::storeTelegram(commands.getStoreCmd(), kind, k, block,
                                                              m_family.addressDigits)),
                    acknowledgement, &m_storeProgress.sent);
        // Reached only after the acknowledgement, so it counts blocks the device has confirmed,
        // not those merely sent.
        ++m_storeProgress.confirmed;
    }
    // Every block is confirmed by now; a failed exchange would have thrown and left the device
    // without a reset.
    finishStore();
    return 0;
}

void CfgBlockConfigData::finishStore()
{
    CfgQuilbyCmdBase &commands = *getCommandSet();
    switch (m_family.afterStore) {
    case CfgBlockFamily::AfterStore::ResetUnchecked:
        sendUnchecked(commands.getResetCmd());
        break;
    case CfgBlockFamily::AfterStore::ResetThenPause:
        sendUnchecked(commands.getResetCmd());
        std::this_thread::sleep_for(pauseAfterReset());
        break;
    // Only this variant can fail the store after its blocks are confirmed, since a missing restart
    // reply throws.
    case CfgBlockFamily::AfterStore::ResetAwaitRestart:
        sendAndWait(commands.getResetCmd(), commands.getRestartReply());
        break;
    }
}

int CfgBlockConfigData::load(std::uint32_t from, std::uint32_t to)
{
    // Turns fillingStandardId back into standardId on every way out, also when a check or a block
    // throws; other ids stay as they are. It is declared ahead of the checks for that reason.
    struct RestoreStandardId {
        CfgBlockConfigData &data;
        ~RestoreStandardId()
        {
            if (data.getConfigDataId() == fillingStandardId)
                data.setConfigDataId(standardId);
        }
    } restore{*this};

    checkTransfer(from, to);
    if (m_family.connectionTest && buildStandardFileName().empty())
        raise(CfgFamilyError::Kind::DeviceIsNotConnected);

    CfgQuilbyCmdBase &commands = *getCommandSet();
    const std::int32_t id = getConfigDataId();
    const std::string readKind = (id == standardId || id == fillingStandardId || id == actualId) ? "30" : "";
    const std::uint32_t size = getImageSize();
    // The blocks gather in a scratch copy: a load that fails part way leaves
    // the image as it was, never device bytes in some blocks and edits in others.
    std::vector<std::uint8_t> scratch(size);
    std::vector<std::uint8_t> received;
    // Runs to the image end; the family's storeEnd limits stores only.
    for (std::uint32_t k = m_family.transferStart; k < size; k += m_family.block) {
        const std::uint32_t count = k + m_family.block < size ? m_family.block : size - k;
        std::string telegram =
            CfgBlockTelegram::loadTelegram(commands.getLoadCmd(), readKind, k, count, m_family.addressDigits);
        if (m_family.readTelegramBcc)
            telegram = appendBcc(telegram);
        // The device's answer is recognised by the store command's text, not by that of the read
        // command just sent.
        const std::string reply = sendAndWait(telegram, commands.getStoreCmd());
        // The reply's check is tested for every family, even where the read telegram carries none.
        if (!checkBcc(reply))
            throw EX_ErrorWhileStoring("no correect bcc received");
        // Only the block asked for is taken: a reply for another address or
        // of another length never reaches the image.
        const std::string refusal =
            CfgBlockTelegram::parseLoadReply(reply, k, count, received, m_family.addressDigits);
        if (!refusal.empty())
            throw EX_ErrorWhileStoring(refusal);
        std::copy(received.begin(), received.begin() + count, scratch.begin() + k);
    }
    // Starts at transferStart because scratch holds only zeros below it; the image keeps its own
    // bytes there.
    Iterator bytes(*this);
    for (std::uint32_t i = m_family.transferStart; i < size; ++i)
        bytes.write(i, scratch[i]);
    return 0;
}
