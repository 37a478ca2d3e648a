#pragma once

#include "CfgBlockConfigData.h"
#include "CfgFamilyError.h"

#include <cstdint>
#include <vector>

// A member of the block families: the shared block dialogue with the row of
// its family, and the member's own four exception classes
// (Member::EX_DeviceIsNotConnected and so on).
template <class Member> class CfgBlockMember : public CfgBlockConfigData, public CfgFamilyErrors<Member> {
public:
    CfgBlockMember(const CfgBlockMember &) = default;

protected:
    CfgBlockMember(const CfgBlockFamily &family, CfgQuilbyCmdBase *commandSet, std::uint32_t imageSize,
                   std::int32_t configDataId, std::uint16_t typeCode)
        : CfgBlockConfigData(family, commandSet, imageSize, configDataId, typeCode)
    {
    }

    [[noreturn]] void raise(CfgFamilyError::Kind kind) const override
    {
        CfgFamilyErrors<Member>::raiseError(kind);
    }

    // A copy of the image bytes 0 to imageSize - 1 (checkTransfer has made
    // sure they exist and are valid).
    std::vector<std::uint8_t> imageBytes()
    {
        Iterator bytes(*this);
        std::vector<std::uint8_t> copy(getImageSize());
        for (std::uint32_t i = 0; i < copy.size(); ++i)
            copy[i] = bytes.read(i);
        return copy;
    }

    // Writes bytes into the image from address 0 on.
    void writeImageBytes(const std::vector<std::uint8_t> &source)
    {
        Iterator bytes(*this);
        for (std::uint32_t i = 0; i < source.size(); ++i)
            bytes.write(i, source[i]);
    }

    // Sets a config-data id of -1 (the standard image being filled from the
    // device) back to the standard id when a load ends, by return or throw.
    class StandardIdRestore {
    public:
        explicit StandardIdRestore(CfgBlockMember &data) : m_data(data) {}
        ~StandardIdRestore()
        {
            if (m_data.getConfigDataId() == fillingStandardId)
                m_data.setConfigDataId(standardId);
        }
        StandardIdRestore(const StandardIdRestore &) = delete;
        StandardIdRestore &operator=(const StandardIdRestore &) = delete;

    private:
        CfgBlockMember &m_data;
    };
};
