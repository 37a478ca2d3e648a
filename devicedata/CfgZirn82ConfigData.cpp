/*
 * Stores and loads the image with telegrams built and parsed by CfgZirnConfigData, in place of the
 * block transfer that the family table describes. A store writes two fixed blocks and waits for
 * the reply to each; a load fetches the image with one request. In both, the address range passed
 * in is checked but does not narrow the transfer.
 */
#include "CfgZirn82ConfigData.h"

#include "CfgQuilbyCmdBase.h"
#include "CfgZirnConfigData.h"

namespace {

using namespace std::chrono_literals;

// The blocks a store writes: first address and byte count. The bytes 16 to
// 95 are the module's own and never written.
struct Block {
    std::uint8_t address;
    std::uint32_t count;
};
constexpr Block storeBlocks[] = {{0x00, 16}, {0x60, 7}};

} // namespace

const CfgBlockFamily CfgZirn82ConfigData::family = {
    .block = 103,
    .moreKind = "",
    .lastKind = "",
    .connectionTest = false,
    .afterStore = CfgBlockFamily::AfterStore::ResetUnchecked, // not used: nothing follows a store
    .waitPerMessage = 15000ms,
    .pauseAfterReset = 0ms,
    .messageLimit = 500,
    .secondQuery = "V",
    .versionStart = "V",
    .standardFiles = CfgZirnConfigData::standardFiles,
    .anyCodeFamilyWord = "Zirn",
};

CfgZirn82ConfigData::CfgZirn82ConfigData(CfgQuilbyCmdBase *commandSet, std::uint32_t imageSize,
                                         std::int32_t configDataId, std::uint16_t typeCode)
    : CfgBlockMember(family, commandSet, imageSize, configDataId, typeCode)
{
}

int CfgZirn82ConfigData::store(std::uint32_t from, std::uint32_t to, bool)
{
    checkTransfer(from, to);
    const Block &last = storeBlocks[std::size(storeBlocks) - 1];
    // The last block must be the one that ends highest, since it alone is tested against the image
    // size. It ends at 96 + 7 = 103, so a smaller image raises the exception with address 102
    // before anything is sent.
    if (getImageSize() < last.address + last.count)
        throw EX_InvalidAdress(last.address + last.count - 1);
    CfgQuilbyCmdBase &commands = *getCommandSet();
    const std::vector<std::uint8_t> image = imageBytes();
    for (const Block &block : storeBlocks) {
        sendAndWait(CfgZirnConfigData::storeTelegram(commands.getStoreCmd(), block.address,
                                                     std::span(image).subspan(block.address, block.count)),
                    commands.getStoreReply() + "1");
    }
    return 0;
}

int CfgZirn82ConfigData::load(std::uint32_t from, std::uint32_t to)
{
    StandardIdRestore restore(*this);
    checkTransfer(from, to);
    CfgQuilbyCmdBase &commands = *getCommandSet();
    const std::string reply = sendAndWait(commands.getLoadCmd() + "FF00", commands.getLoadCmd() + "00");
    // The reply is parsed completely before writeImageBytes runs, so a parse that throws leaves
    // the image as it was.
    writeImageBytes(CfgZirnConfigData::parseLoadReply(reply, 4, getImageSize()));
    return 0;
}
