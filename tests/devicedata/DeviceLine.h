/*
 * Gives the device tests a simulated device on a serial port, a data folder that lasts for one
 * test, and helpers to fill and read images. SetUp points process-wide settings at them and
 * TearDown resets those, so a derived fixture calls this SetUp before its own steps and this
 * TearDown after them. The protocol channel stays closed until a test calls openLine or opens it
 * through a device object.
 */
#pragma once

#include "CfgBlockConfigData.h"
#include "CfgProtocolChannel.h"
#include "ComWinNTDirectSerialItf.h"
#include "ComWinNTSerialParameter.h"
#include "DataFolder.h"
#include "PtkItfQuilbyFrame.h"
#include "SimulatedTarnel8.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

// A simulated Tarnel 8 on COM5, a data folder of its own and short waits.
class DeviceLine : public ::testing::Test {
protected:
    static constexpr unsigned port = 5;
    static constexpr std::chrono::milliseconds wait{150};

    void SetUp() override
    {
        ComWinNTDirectSerialItf::setSettleTime(std::chrono::milliseconds(0));
        CfgBlockConfigData::setWaitOverride(wait);
        platform::setDataFolder(data.path());
        std::filesystem::create_directories(data.path() / "parastd" / "tarnel8");
        device.mapComPort(port);
    }
    void TearDown() override
    {
        // The channel goes first, since its port leads to device, which is destroyed only after
        // TearDown.
        CfgProtocolChannel::teardown();
        CfgBlockConfigData::setWaitOverride(std::chrono::milliseconds(0));
        platform::setDataFolder({});
    }

    // The framed protocol over the device's port, reading.
    void openLine()
    {
        auto serial = std::make_unique<ComWinNTDirectSerialItf>(
            ComWinNTSerialParameter(port, 57600, 0, 1, 8, true, true), true);
        // A failed assertion leaves openLine only; the calling test runs on.
        ASSERT_TRUE(serial->isOpen()) << serial->getErrorText();
        PtkItfQuilbyFrame *itf =
            CfgProtocolChannel::install(std::move(serial), nullptr, PtkQuilbyFrame::FramingParameter());
        itf->setReadTimeOut(1);
        itf->open();
    }

    static std::vector<std::uint8_t> randomBytes(std::size_t count, unsigned seed)
    {
        // The sequence of mt19937 is fixed by the standard, so a seed gives the same bytes on each
        // run.
        std::mt19937 random(seed);
        std::vector<std::uint8_t> bytes(count);
        for (std::uint8_t &b : bytes)
            b = static_cast<std::uint8_t>(random());
        return bytes;
    }

    static void fill(SkarnCfgConfigData &image, const std::vector<std::uint8_t> &bytes)
    {
        SkarnCfgConfigData::Iterator it(image);
        for (std::uint32_t i = 0; i < bytes.size(); ++i)
            it.write(i, bytes[i]);
    }

    static std::vector<std::uint8_t> bytesOf(SkarnCfgConfigData &image)
    {
        SkarnCfgConfigData::Iterator it(image);
        std::vector<std::uint8_t> bytes;
        for (std::uint32_t i = 0; i < image.getSize(); ++i)
            bytes.push_back(it.read(i));
        return bytes;
    }

    std::filesystem::path standardFile(const std::string &name) const
    {
        return data.path() / "parastd" / "tarnel8" / (name + ".std");
    }

    // Declared before device, so the folder is removed after the device is gone.
    TempFolder data;
    SimulatedTarnel8 device;
};
