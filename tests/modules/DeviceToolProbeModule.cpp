/*
 * Lets a loading test use a device object and a language reader of the main program from inside
 * this module, and turns exceptions in the load and copy calls into result codes.
 */
#include "DeviceToolProbe.h"

#include "CfgBlockConfigData.h"
#include "CfgProtocolChannel.h"
#include "CfgQuilbyConfigManager.h"
#include "CfgQuilbyDevice.h"
#include "ComWinNTDirectSerialItf.h"
#include "KelSingleInstance.h"
#include "LangReader.h"
#include "PtkInterface.h"
#include "SerialPort.h"

#include <chrono>
#include <cstring>
#include <memory>

extern "C" __attribute__((visibility("default"))) void deviceToolProbeSetUp(unsigned port, const char *path)
{
    platform::setComPortPath(port, path);
    ComWinNTDirectSerialItf::setSettleTime(std::chrono::milliseconds(0));
    CfgBlockConfigData::setWaitOverride(std::chrono::milliseconds(150));
}

extern "C" __attribute__((visibility("default"))) int deviceToolProbeLoad(CfgQuilbyDevice *device)
{
    // Holds the code for the step in progress: 2 until initialize returns, 1 until the load
    // returns, then 0. An exception leaves the last value standing.
    int result = 2;
    try {
        CfgQuilbyConfigManager manager(SkarnCfgConfigLayout(), nullptr, 0);
        manager.initialize("", device, &CfgQuilbyDevice::onProtocolError);
        result = 1;
        manager.loadFromDevice();
        result = 0;
    } catch (...) {
    }
    CfgProtocolChannel::teardown();
    return result;
}

namespace {
std::unique_ptr<LangReader> g_reader;
}

extern "C" __attribute__((visibility("default"))) int deviceToolProbeCopyLanguage(const LangReader *source)
{
    try {
        // The old reader goes before the copy is made, so a failed copy leaves the module with
        // none.
        g_reader.reset();
        if (source)
            g_reader = std::make_unique<LangReader>(*source);
        return 0;
    } catch (...) {
        return 1;
    }
}

extern "C" __attribute__((visibility("default"))) void deviceToolProbeLangText(const char *panel, const char *id,
                                                                               char *text, unsigned size)
{
    const std::string found = getLangText(panel, id);
    // strncpy adds no terminator when the text fills the space, hence the next line. With size 8
    // at most 7 characters are kept; size must be at least 1.
    std::strncpy(text, found.c_str(), size - 1);
    text[size - 1] = 0;
}
