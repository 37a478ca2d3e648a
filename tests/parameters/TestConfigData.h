#pragma once

#include "SkarnCfgConfigData.h"

#include "EX_Base.h"

#include <functional>
#include <string>

// The text of the EX_Base the function throws; empty when it throws none.
inline std::string errorText(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EX_Base &e) {
        return e.getText();
    }
    return "";
}

// A configuration-data class of a made-up device family: fixed system id, and
// store and load that only run the functions a test gives them.
class TestConfigData : public SkarnCfgConfigData {
public:
    explicit TestConfigData(std::uint32_t size, std::uint16_t systemId = 0x81,
                            bool withAuthorityLevel = false)
        : SkarnCfgConfigData(size, withAuthorityLevel), m_systemId(systemId)
    {
    }

    std::uint16_t getSystemId() const override { return m_systemId; }
    bool hasData() const override { return hasBytes(); }
    int store(std::uint32_t from, std::uint32_t to, bool lastBlock) override
    {
        return onStore ? onStore(from, to, lastBlock) : 0;
    }
    int load(std::uint32_t from, std::uint32_t to) override { return onLoad ? onLoad(from, to) : 0; }

    std::function<int(std::uint32_t, std::uint32_t, bool)> onStore;
    std::function<int(std::uint32_t, std::uint32_t)> onLoad;

private:
    std::uint16_t m_systemId;
};
