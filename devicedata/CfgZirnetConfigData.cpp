/*
 * Exchanges configuration data with the Zirnet units, building on the Zirn telegram and reply
 * format. The stores cut their bytes out of a copy of the image and put a count field between the
 * command and the start address. Both loads send the same request through loadImage and differ in
 * the reply they await and in their check beforehand. The dialogue settings are a copy of the Zirn
 * family with its file table replaced.
 */
#include "CfgZirnetConfigData.h"

#include "CfgQuilbyCmdBase.h"
#include "CfgZirnConfigData.h"
#include "KelAsciiTable.h"
#include "NotificationBase.h"
#include "NotificationMsgBase.h"

#include <array>

namespace {

const CfgBlockFamily::StandardFile zirnetFiles[] = {
    {4961, "zirnet61\\", "Zirn", "Zirn", "et61"},
    {4993, "zirnet81\\", "Zirn", "Zirn", "et81"},
    {5040, "zirnet100\\", "Zirn", "Zirn", "et100"},
    {5056, "zirnet200\\", "Zirn", "Zirn", "et200"},
};

// The address byte of a telegram: its low eight bits.
std::string hex2(std::uint32_t value)
{
    return hexText(std::array{static_cast<std::uint8_t>(value)});
}

} // namespace

const std::span<const CfgBlockFamily::StandardFile> CfgZirnetConfigData::standardFiles = zirnetFiles;

// The Zirn family's dialogue with the Zirnet rows alone: another code has no
// standard parameter file. Made on first use, after every static of the Zirn unit.
const CfgBlockFamily &CfgZirnetConfigData::family()
{
    static const CfgBlockFamily zirnet = [] {
        // A copy, so replacing the table leaves the Zirn family unchanged. The local static lives
        // until the program ends, which lets the base class be given a reference to it.
        CfgBlockFamily f = CfgZirnConfigData::family;
        f.standardFiles = zirnetFiles;
        return f;
    }();
    return zirnet;
}

CfgZirnetConfigData::CfgZirnetConfigData(CfgQuilbyCmdBase *commandSet, std::uint32_t imageSize,
                                         std::int32_t configDataId, std::uint16_t typeCode)
    : CfgBlockMember(family(), commandSet, imageSize, configDataId, typeCode)
{
}

bool CfgZirnetConfigData::endsWaitAtOtherReply()
{
    // As the Zirn modules: any other answer means the unit refused the configuration.
    return NotificationBase::post(true, NotificationMsgBase::KindUserMessage, 0,
                                  "error.zirnak_invalid_configuration");
}

int CfgZirnetConfigData::store(std::uint32_t from, std::uint32_t to, bool)
{
    checkTransfer(from, to);
    // Without this test to - from would wrap round to a huge unsigned value, and the end of the
    // slice below could lie before its start.
    if (to < from)
        throw EX_InvalidAdress(to); // no bytes to send, and no count to give
    const std::vector<std::uint8_t> image = imageBytes();
    // The end address is inclusive, hence the + 1. A store from 16 to 19 takes four bytes and
    // sends "03" as the count field and "10" as the address.
    const std::vector<std::uint8_t> bytes(image.begin() + from, image.begin() + to + 1);
    CfgQuilbyCmdBase &commands = *getCommandSet();
    sendAndWait(CfgZirnConfigData::storeTelegram(commands.getStoreCmd() + hex2(to - from),
                                                 static_cast<std::uint8_t>(from), bytes),
                commands.getStoreReply() + "1");
    return 0;
}

int CfgZirnetConfigData::storeAll()
{
    if (!isValid())
        throw EX_DataIsNotValid();
    // The index of the last byte, not a count: the image must hold at least 49 bytes, or 50 on the
    // large units. The test has to precede the slice, which would otherwise run past the end of
    // the vector.
    const std::uint32_t last = isLarge() ? 49 : 48;
    if (last >= getImageSize())
        throw EX_InvalidAdress(last);
    const std::vector<std::uint8_t> image = imageBytes();
    const std::vector<std::uint8_t> bytes(image.begin(), image.begin() + last + 1);
    CfgQuilbyCmdBase &commands = *getCommandSet();
    // Here the field is the number of bytes: 49 gives "31" and 50 gives "32", the same texts
    // loadAll awaits as its reply head.
    sendAndWait(CfgZirnConfigData::storeTelegram(commands.getStoreCmd() + hex2(last + 1), 0x00, bytes),
                commands.getStoreReply() + "1");
    return 0;
}

void CfgZirnetConfigData::loadImage(const std::string &expected)
{
    // The data begin after four characters whichever reply head the caller awaits. The image is
    // written only after the whole reply has been parsed, so a malformed reply does not change it.
    const std::string reply = sendAndWait(getCommandSet()->getLoadCmd() + "FF00", expected);
    writeImageBytes(CfgZirnConfigData::parseLoadReply(reply, 4, getImageSize()));
}

int CfgZirnetConfigData::load(std::uint32_t from, std::uint32_t to)
{
    StandardIdRestore restore(*this);
    checkTransfer(from, to);
    loadImage(getCommandSet()->getLoadCmd() + "00");
    return 0;
}

int CfgZirnetConfigData::loadAll()
{
    // Set up before the validity check, so its destructor also runs when that check throws.
    StandardIdRestore restore(*this);
    if (!isValid())
        throw EX_DataIsNotValid();
    // Unlike load, which takes a range and checks it, this asks for valid data first and then
    // awaits a head that depends on the device type.
    loadImage(isLarge() ? "32" : "31");
    return 0;
}

std::string CfgZirnetConfigData::makeStandardParameterFileName(const std::string &familyText,
                                                               const std::string &modelText)
{
    return readDeviceVersion(familyText, modelText);
}
