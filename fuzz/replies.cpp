// The reply parsers of the device dialogues: block read replies, version
// replies, Zirn load replies and the Quilby 90 group list and answers.
#include "CfgBlockTelegram.h"
#include "CfgQuilby90ConfigData.h"
#include "CfgZirnConfigData.h"
#include "FuzzSupport.h"
#include "SkarnCfgConfigData.h"

#include <cstdlib>
#include <vector>

// The first three bytes become parameters and the rest one reply text, which is handed to the
// parsers in turn. Rejecting a reply is a normal outcome; an abort means that an accepted result
// breaks its promised size or character set. The version text found in the reply goes on into the
// file name check.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 3)
        return 0;
    // For example, 255 and 64 give address 1020 and count 64; a count of 0 occurs too.
    const std::uint32_t address = data[0] * 4u;
    const std::uint32_t count = data[1] % 65;
    const int digits = 3 + (data[2] & 1);
    const std::string reply = asText(data + 3, size - 3);

    std::vector<std::uint8_t> bytes;
    const std::string refused = CfgBlockTelegram::parseLoadReply(reply, address, count, bytes, digits);
    // An empty text means the reply was accepted, and only then must the size match.
    if (refused.empty() && bytes.size() != count)
        std::abort();
    (void)CfgBlockTelegram::checkBcc(reply);

    const std::string version = CfgBlockTelegram::versionPart(reply, (data[2] & 2) ? "VAT" : "V");
    const std::string name = CfgBlockTelegram::fileBaseName(version);
    for (const char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '+' || c == '-'))
            std::abort();

    try {
        const std::vector<std::uint8_t> image =
            CfgZirnConfigData::parseLoadReply(reply, (data[2] & 4) ? 3 : 4, (data[2] & 8) ? 88 : 103);
        if (image.size() != ((data[2] & 8) ? 88u : 103u))
            std::abort();
    } catch (const SkarnCfgConfigData::EX_ErrorWhileStoring &) {
    }

    for (const std::string &group : CfgQuilby90ConfigData::splitGroupList(reply))
        if (group.empty())
            std::abort();
    (void)CfgQuilby90ConfigData::wantsExternalWrite(reply);
    return 0;
}
