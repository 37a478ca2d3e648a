/*
 * Sets the transfer constants of this family and replaces the block-wise store by one of three
 * fixed telegrams. store makes its checks, storeTelegrams turns a copy of the image into texts,
 * and each text goes out with its check character and is waited for before the next. finishStore
 * follows only when all three have got through.
 */
#include "CfgHubbo31ConfigData.h"

#include "CfgBlockTelegram.h"
#include "CfgQuilbyCmdBase.h"

#include <vector>

namespace {

using namespace std::chrono_literals;

const CfgBlockFamily::StandardFile standardFiles[] = {
    {3072, "hubbo31\\", "Hubbo", "Hubbo", "3"},
};

constexpr std::uint32_t tailStart = 446;
constexpr std::uint32_t lastSingle = 419;

// The single parameters of the second telegram: first address, byte count.
// 418 stands between 264 and 274 as the module expects it.
struct Segment {
    std::uint32_t address;
    std::uint32_t count;
};
// The highest byte named here is 418 and the last telegram takes 419, so an image longer than 446
// bytes covers each subspan; the order here is the order in the telegram.
constexpr Segment segments[] = {{43, 20}, {256, 1}, {258, 2}, {262, 1}, {264, 2},
                                {418, 1}, {274, 1}, {276, 2}, {282, 1}, {284, 2}};

} // namespace

const CfgBlockFamily CfgHubbo31ConfigData::family = {
    .block = 100,
    .moreKind = "301",
    .lastKind = "300",
    .connectionTest = false,
    .afterStore = CfgBlockFamily::AfterStore::ResetAwaitRestart,
    .waitPerMessage = 10000ms,
    .pauseAfterReset = 0ms,
    .messageLimit = 500,
    .secondQuery = "V",
    .versionStart = "V",
    .standardFiles = standardFiles,
    .restartAlsoM = true,
    .anyCodeFamilyWord = "Hubbo",
};

CfgHubbo31ConfigData::CfgHubbo31ConfigData(CfgQuilbyCmdBase *commandSet, std::uint32_t imageSize,
                                           std::int32_t configDataId, std::uint16_t typeCode)
    : CfgBlockMember(family, commandSet, imageSize, configDataId, typeCode)
{
}

std::vector<std::string> CfgHubbo31ConfigData::storeTelegrams(const std::string &storeCmd,
                                                              std::span<const std::uint8_t> image)
{
    std::vector<std::string> telegrams;
    telegrams.push_back(
        CfgBlockTelegram::storeTelegram(storeCmd, "301", tailStart, image.subspan(tailStart)));
    std::string singles = storeCmd + "301";
    for (const Segment &segment : segments) {
        // segment has to stay a reference: a copy would have its own address, and the first
        // parameter would get a separator too.
        if (&segment != &segments[0])
            singles += ";";
        // Command and kind stay empty since singles already begins with them.
        singles += CfgBlockTelegram::storeTelegram("", "", segment.address,
                                                   image.subspan(segment.address, segment.count));
    }
    telegrams.push_back(singles);
    telegrams.push_back(
        CfgBlockTelegram::storeTelegram(storeCmd, "300", lastSingle, image.subspan(lastSingle, 1)));
    return telegrams;
}

// from and to are only checked: whatever range is asked for, the same three telegrams go out.
int CfgHubbo31ConfigData::store(std::uint32_t from, std::uint32_t to, bool)
{
    checkTransfer(from, to);
    // The telegrams reach up to the tail block: an image smaller than that
    // has nothing of it to send.
    if (getImageSize() <= tailStart)
        throw EX_InvalidAdress(tailStart);
    const std::vector<std::uint8_t> image = imageBytes();
    const std::string acknowledgement = getCommandSet()->getStoreReply() + "0";
    for (const std::string &telegram : storeTelegrams(getCommandSet()->getStoreCmd(), image))
        sendAndWait(appendBcc(telegram), acknowledgement);
    finishStore();
    return 0;
}
