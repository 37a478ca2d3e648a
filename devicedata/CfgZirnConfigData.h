#pragma once

#include "CfgBlockMember.h"

#include <span>
#include <string>
#include <vector>

// Zirnak 12, 32, 62 read/write modules and the Zirnol 32 interface: the whole
// 88-byte image travels in one telegram each way, its bytes as upper-case
// hexadecimal digits, without block checks and without a connection test.
// The first reply that is not the one awaited ends the wait with the user
// message "error.zirnak_invalid_configuration" (when the module has a
// notification registry).
class CfgZirnConfigData : public CfgBlockMember<CfgZirnConfigData> {
public:
    static const CfgBlockFamily family;
    // Standard-parameter folders and model texts of every Zirn device type.
    static const std::span<const CfgBlockFamily::StandardFile> standardFiles;

    CfgZirnConfigData(CfgQuilbyCmdBase *commandSet, std::uint32_t imageSize, std::int32_t configDataId,
                      std::uint16_t typeCode);

    int store(std::uint32_t from, std::uint32_t to, bool lastBlock) override;
    int load(std::uint32_t from, std::uint32_t to) override;

    // storeCmd, the first address as two hexadecimal digits, then the bytes
    // as upper-case hexadecimal pairs.
    static std::string storeTelegram(const std::string &storeCmd, std::uint8_t address,
                                     std::span<const std::uint8_t> bytes);
    // The image bytes of a load reply whose data begin after dataOffset
    // characters; characters past the image are ignored. Throws
    // SkarnCfgConfigData::EX_ErrorWhileStoring when the reply is shorter
    // than its head, holds fewer bytes than the image or a character that is
    // no hexadecimal digit.
    static std::vector<std::uint8_t> parseLoadReply(const std::string &reply, std::size_t dataOffset,
                                                    std::uint32_t imageSize);

protected:
    bool endsWaitAtOtherReply() override;
};
