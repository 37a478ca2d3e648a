/*
 * Stands in for a real configuration manager so that tests need no device. The constructor gives
 * the base class five valid images of one size; the overridden hooks append to a single log
 * string, which shows the order in which the base class called them. Tests reach the images
 * through the accessors to set onStore and onLoad, and must not call an accessor once its image
 * has been dropped.
 */
#pragma once

#include "SkarnCfgConfigManager.h"
#include "TestConfigData.h"

#include <string>

// A manager over five TestConfigData images that records its hooks.
class TestManager : public SkarnCfgConfigManager {
public:
    TestManager(SkarnCfgConfigLayout layout, std::uint32_t imageSize, StoreCallback callback = nullptr,
                std::uint32_t maxChangedRanges = 0)
        : SkarnCfgConfigManager(std::move(layout), std::move(callback), maxChangedRanges)
    {
        m_actual = makeImage(imageSize);
        m_temporary = makeImage(imageSize);
        m_standard = makeImage(imageSize);
        m_old = makeImage(imageSize);
        m_deviceImage = makeImage(imageSize);
        setRangePause(std::chrono::milliseconds(0));
        setConnectionPollInterval(std::chrono::milliseconds(1));
    }

    void init() override {}
    void beforeStore() override { log += "before "; }
    bool confirmStore() override
    {
        log += "confirm ";
        return confirmResult;
    }
    void afterStore(bool wholeImage, bool success) override
    {
        // The flags print as 1 or 0, so a failed store of the whole image logs "after(1,0) ".
        log += "after(" + std::to_string(wholeImage) + "," + std::to_string(success) + ") ";
    }

    // The casts are unchecked. They hold because makeImage creates nothing but TestConfigData.
    TestConfigData &actual() { return static_cast<TestConfigData &>(*m_actual); }
    TestConfigData &temporary() { return static_cast<TestConfigData &>(*m_temporary); }
    TestConfigData &standard() { return static_cast<TestConfigData &>(*m_standard); }
    TestConfigData &old() { return static_cast<TestConfigData &>(*m_old); }
    TestConfigData &device() { return static_cast<TestConfigData &>(*m_deviceImage); }
    void dropStandard() { m_standard.reset(); }
    void dropTemporary() { m_temporary.reset(); }
    void dropActualAndOld()
    {
        m_actual.reset();
        m_old.reset();
    }

    std::string log;
    bool confirmResult = true;

private:
    static std::unique_ptr<SkarnCfgConfigData> makeImage(std::uint32_t size)
    {
        auto image = std::make_unique<TestConfigData>(size);
        image->setValid();
        return image;
    }
};
