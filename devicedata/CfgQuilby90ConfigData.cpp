/*
 * Moves the parameter image of a Quilby 90 reader to and from the device as text, one command
 * group at a time. store and load check their range and hand over to transferCommandGroups, which
 * sets the modes, asks for the group list and works through it in the reader's order. For each
 * group, m_groups turns the command-group file into groupText, whose addresses and entries steer
 * the conversion. A group for which loadCommandGroup or storeCommandGroup gives false ends the
 * transfer with an exception.
 */
#include "CfgQuilby90ConfigData.h"

#include "CfgBlockTelegram.h"
#include "CfgQuilbyCmdBase.h"
#include "KelSingleInstance.h"
#include "PtkExchangeGuard.h"
#include "PtkInterface.h"
#include "PtkMsgQuilbyFrame.h"

#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

const CfgBlockFamily::StandardFile standardFiles[] = {
    {2304, "quilby90\\", "Quilby", "Quilby", "90"},
    {2305, "quilby90cax\\", "Quilby", "Quilby", "90CAX"},
};

const std::string groupFile = CfgQuilby90CommandGroups::defaultFilePath;

} // namespace

// waitPerMessage is the limit for one message and messageLimit the number of unrelated messages
// passed over, so queryExternalParameters ends even when the reader keeps sending.
const CfgBlockFamily CfgQuilby90ConfigData::family = {
    .block = 2048,
    .moreKind = "",
    .lastKind = "",
    .connectionTest = false,
    .afterStore = CfgBlockFamily::AfterStore::ResetUnchecked, // not used: the store has its own end
    .waitPerMessage = 10000ms,
    .pauseAfterReset = 8000ms,
    .messageLimit = 500,
    .secondQuery = "",
    .versionStart = "",
    .standardFiles = standardFiles,
    .anyCodeFamilyWord = "Quilby",
};

CfgQuilby90ConfigData::CfgQuilby90ConfigData(CfgQuilbyCmdBase *commandSet, std::uint32_t imageSize,
                                             std::int32_t configDataId, std::uint16_t typeCode)
    : CfgBlockMember(family, commandSet, imageSize, configDataId, typeCode)
{
}

std::string CfgQuilby90ConfigData::readDeviceVersion(const std::string &expected, const std::string &required)
{
    const std::string reply = sendAndWait(getCommandSet()->getVersionCmd(), expected);
    if (!CfgBlockTelegram::hasAnyOf(reply, required))
        raise(CfgFamilyError::Kind::ReceivedDataIsInvalid);
    const std::string version = CfgBlockTelegram::fileBaseName(
        CfgBlockTelegram::withoutBlanksAndDots(reply.substr(0, reply.find('/'))));
    if (version.empty())
        raise(CfgFamilyError::Kind::ReceivedDataIsInvalid);
    return version;
}

bool CfgQuilby90ConfigData::sendModeCommand(const std::string &text)
{
    return !sendAndWait(text, text).empty();
}

std::string CfgQuilby90ConfigData::queryCommandGroups()
{
    return sendAndWait("3?AP", "3AP");
}

// Starting at the first "C" skips the head of the reply; names after a comma may begin with any
// letter. "3APCA,BG,,CB" gives CA, BG and CB, while "3AP" gives an empty list, which
// transferCommandGroups turns into an exception.
std::vector<std::string> CfgQuilby90ConfigData::splitGroupList(const std::string &reply)
{
    std::vector<std::string> groups;
    const std::size_t first = reply.find('C');
    if (first == std::string::npos)
        return groups;
    std::size_t pos = first;
    for (;;) {
        const std::size_t comma = reply.find(',', pos);
        const std::string name =
            reply.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        // An empty name would match any reply and any group text.
        if (!name.empty())
            groups.push_back(name);
        if (comma == std::string::npos)
            break;
        pos = comma + 1;
    }
    return groups;
}

// An answer without "_" means yes, one with "_" only if it contains "_103": "8PS" and "8PS_103"
// give true, "8PS_200" gives false.
bool CfgQuilby90ConfigData::wantsExternalWrite(const std::string &reply)
{
    return reply.find('_') == std::string::npos || reply.find("_103") != std::string::npos;
}

bool CfgQuilby90ConfigData::loadCommandGroup(const std::string &group)
{
    std::vector<std::uint8_t> image = imageBytes();
    if (!loadCommandGroup(group, image))
        return false;
    writeImageBytes(image);
    return true;
}

bool CfgQuilby90ConfigData::loadCommandGroup(const std::string &group, std::vector<std::uint8_t> &image)
{
    m_groups.wantedGroup = group;
    const std::string reply = sendAndWait("3?" + group, group);
    if (!m_groups.readCommandGroupFile(groupFile))
        return false;
    const std::string &text = m_groups.groupText;
    // groupText still holds the previous group when the file has no element for this one, so it
    // must contain the group's name before its addresses are used.
    const std::size_t name = reply.find(group);
    if (text.empty() || name == std::string::npos || text.find(group) == std::string::npos)
        return false;
    // The group's own a and bs stand before the first "#ATR#", so the first match of each key
    // belongs to the group and not to an entry. With a=100 and bs=20, both hexadecimal, start is
    // 256 and end is 288, the first address behind the group.
    const long start = CfgQuilby90CommandGroups::readAttributeNumber(text, "a=");
    const long end = start + CfgQuilby90CommandGroups::readAttributeNumber(text, "bs=");
    const std::size_t entries = text.find("#ATR#");
    CfgQuilby90CommandGroups::loadGroupValues(image, group, start, end, reply.substr(name + group.size()),
                                              entries == std::string::npos ? std::string()
                                                                           : text.substr(entries));
    return true;
}

// Converts the whole group before anything is sent: with no group text or no values the result is
// false and the reader gets no command for this group.
bool CfgQuilby90ConfigData::storeCommandGroup(const std::string &group)
{
    m_groups.wantedGroup = group;
    if (!m_groups.readCommandGroupFile(groupFile))
        return false;
    const std::string &text = m_groups.groupText;
    if (text.empty() || text.find(group) == std::string::npos)
        return false;
    const long start = CfgQuilby90CommandGroups::readAttributeNumber(text, "a=");
    const long end = start + CfgQuilby90CommandGroups::readAttributeNumber(text, "bs=");
    const std::size_t entries = text.find("#ATR#");
    const std::string values = CfgQuilby90CommandGroups::buildGroupValues(
        imageBytes(), group, start, end, entries == std::string::npos ? std::string() : text.substr(entries));
    if (values.empty())
        return false;
    sendAndWait("3" + group + values, group);
    return true;
}

// A failed send raises, but a missing answer does not: if getMessage gives nothing, or
// messageLimit messages pass without a match, the store goes on without the external write.
bool CfgQuilby90ConfigData::queryExternalParameters()
{
    KelSingleInstance<PtkInterface>::User user;
    PtkExchangeGuard exchange(*user.get());
    PtkMsgQuilbyFrame message("8?PS");
    user->setQueueMode();
    user->setWaitTime(static_cast<std::uint32_t>(waitPerMessage().count()));
    if (user->send(message) != 0)
        raise(CfgFamilyError::Kind::CannotSendCommand);
    // As every other wait: a chatty reader cannot hold the store for ever.
    for (int passedOver = 0; passedOver < family.messageLimit; ++passedOver) {
        std::unique_ptr<PtkMessage> reply = user->getMessage();
        if (!reply)
            return false;
        const std::string text = textOf(*reply);
        if (text.find('8') != std::string::npos && text.find("PS") != std::string::npos)
            return wantsExternalWrite(text);
        user->forwardMessage(std::move(reply));
    }
    return false;
}

void CfgQuilby90ConfigData::transferCommandGroups(int mode)
{
    sendModeCommand("11");
    sendModeCommand("13");
    const std::vector<std::string> groups = splitGroupList(queryCommandGroups());
    if (groups.empty())
        throw EX_ErrorWhileLoading("no command group receive");
    // A load collects the groups in this copy, so an exception halfway leaves the image unchanged.
    // A store takes the image bytes in storeCommandGroup instead, and groups sent before a failing
    // one have already gone to the reader.
    std::vector<std::uint8_t> loaded = mode == 1 ? imageBytes() : std::vector<std::uint8_t>();
    for (const std::string &group : groups) {
        if (group == "BG")
            continue;
        if (mode == 1 && !loadCommandGroup(group, loaded))
            throw EX_ErrorWhileLoading("error in command group");
        if (mode == 0 && !storeCommandGroup(group))
            throw EX_ErrorWhileStoring("error in command group");
    }
    if (mode == 1) {
        sendModeCommand("11");
        writeImageBytes(loaded);
        return;
    }
    // A store gets here only after the loop has run through; a failing group throws earlier, and
    // then neither "3EEW" nor the reset is sent.
    sendAndWait("3EEW", "3EEW");
    sendModeCommand("11");
    sendModeCommand("18");
    if (queryExternalParameters())
        sendAndWait("8EXT_W", "8EXT_W");
    sendModeCommand("11");
    sendAndWait(getCommandSet()->getResetCmd(), "Quilby90");
    // The reader restarts; it takes new commands only after this pause.
    std::this_thread::sleep_for(pauseAfterReset());
}

int CfgQuilby90ConfigData::store(std::uint32_t from, std::uint32_t to, bool)
{
    checkTransfer(from, to);
    transferCommandGroups(0);
    return 0;
}

int CfgQuilby90ConfigData::load(std::uint32_t from, std::uint32_t to)
{
    // Made first, so that its destructor runs after the check and the transfer, and also when
    // either throws.
    StandardIdRestore restore(*this);
    checkTransfer(from, to);
    transferCommandGroups(1);
    return 0;
}
