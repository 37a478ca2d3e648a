/*
 * Moves a configuration image to and from the module as one hexadecimal telegram each way. A store
 * or load first checks its range, then hands sendAndWait a telegram and the reply to await; a load
 * goes on to turn that reply into bytes and write them to the image. The settings of this dialogue
 * sit in one static record that the constructor passes to the base class. The telegram builder and
 * the reply parser keep no state, so the Zirnet class uses them with its own command prefixes.
 */
#include "CfgZirnConfigData.h"

#include "CfgBlockTelegram.h"
#include "KelAsciiTable.h"
#include "CfgQuilbyCmdBase.h"
#include "NotificationBase.h"
#include "NotificationMsgBase.h"

namespace {

using namespace std::chrono_literals;

const CfgBlockFamily::StandardFile zirnFiles[] = {
    {4370, "zirnak12\\", "Zirn", "Zirn", "ak12"},   {4402, "zirnak32\\", "Zirn", "Zirn", "ak32"},
    {4450, "zirnak62\\", "Zirn", "Zirn", "ak62"},   {4482, "zirnak82\\", "Zirn", "Zirn", "ak82"},
    {4658, "zirnol32\\", "Zirn", "Zirn", "ol32"},   {4961, "zirnet61\\", "Zirn", "Zirn", "et61"},
    {4993, "zirnet81\\", "Zirn", "Zirn", "et81"},   {5040, "zirnet100\\", "Zirn", "Zirn", "et100"},
    {5056, "zirnet200\\", "Zirn", "Zirn", "et200"},
};

constexpr const char *invalidConfigurationKey = "error.zirnak_invalid_configuration";

} // namespace

// The span refers to the table above and copies nothing, so the table has to stay a static of this
// unit.
const std::span<const CfgBlockFamily::StandardFile> CfgZirnConfigData::standardFiles = zirnFiles;

const CfgBlockFamily CfgZirnConfigData::family = {
    .block = 88,
    .moreKind = "",
    .lastKind = "",
    .connectionTest = false,
    .afterStore = CfgBlockFamily::AfterStore::ResetUnchecked, // not used: nothing follows a store
    .waitPerMessage = 5000ms,
    .pauseAfterReset = 0ms,
    .messageLimit = 500,
    .secondQuery = "V",
    .versionStart = "V",
    .standardFiles = zirnFiles,
    .anyCodeFamilyWord = "Zirn",
};

CfgZirnConfigData::CfgZirnConfigData(CfgQuilbyCmdBase *commandSet, std::uint32_t imageSize,
                                     std::int32_t configDataId, std::uint16_t typeCode)
    : CfgBlockMember(family, commandSet, imageSize, configDataId, typeCode)
{
}

std::string CfgZirnConfigData::storeTelegram(const std::string &storeCmd, std::uint8_t address,
                                             std::span<const std::uint8_t> bytes)
{
    // With storeCmd "C", address 0x00 and the bytes 0x1F and 0xA0 the telegram is "C001FA0".
    std::string telegram = storeCmd;
    appendHex(telegram, std::span(&address, 1));
    appendHex(telegram, bytes);
    return telegram;
}

std::vector<std::uint8_t> CfgZirnConfigData::parseLoadReply(const std::string &reply, std::size_t dataOffset,
                                                            std::uint32_t imageSize)
{
    // This test must come before substr, which throws std::out_of_range for an offset past the
    // end.
    if (reply.size() < dataOffset)
        throw EX_ErrorWhileStoring("received no result");
    const std::string data = reply.substr(dataOffset);
    // A short reply is refused as a whole: a load never reports success for
    // bytes the device did not send.
    if (data.size() < 2 * static_cast<std::size_t>(imageSize))
        throw EX_ErrorWhileStoring("received wrong number of bytes");
    std::vector<std::uint8_t> bytes(imageSize);
    // Two characters make one byte, the high digit first: "3A" gives 3 * 16 + 10 = 58.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = hexDigitValue(data[2 * i]);
        const int low = hexDigitValue(data[2 * i + 1]);
        // The digits are tested before the cast, which would turn a negative value into a
        // plausible byte. The bytes go to a local vector, so a throw here leaves the caller's
        // image as it was.
        if (high < 0 || low < 0)
            throw EX_ErrorWhileStoring("received invalid data");
        bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return bytes;
}

bool CfgZirnConfigData::endsWaitAtOtherReply()
{
    // The module answers at once: any other answer means it refused the
    // configuration. Without a registry to tell the user, the wait goes on.
    return NotificationBase::post(true, NotificationMsgBase::KindUserMessage, 0, invalidConfigurationKey);
}

int CfgZirnConfigData::store(std::uint32_t from, std::uint32_t to, bool)
{
    // The range is checked but does not select anything: the telegram carries the whole image from
    // address 0.
    checkTransfer(from, to);
    CfgQuilbyCmdBase &commands = *getCommandSet();
    sendAndWait(storeTelegram(commands.getStoreCmd(), 0x00, imageBytes()), commands.getStoreReply() + "1");
    return 0;
}

int CfgZirnConfigData::load(std::uint32_t from, std::uint32_t to)
{
    // Declared ahead of the calls that can throw, so its destructor runs on every way out and,
    // after a successful load, once the image has been written.
    StandardIdRestore restore(*this);
    checkTransfer(from, to);
    CfgQuilbyCmdBase &commands = *getCommandSet();
    const std::string reply = sendAndWait(commands.getLoadCmd() + "FF00", commands.getLoadCmd() + "00");
    // The Zirnol 32 answers with a head one character shorter.
    writeImageBytes(parseLoadReply(reply, getTypeCode() == 4658 ? 3 : 4, getImageSize()));
    return 0;
}
