#include "DeviceToolProbe.h"

#include "CfgBlockConfigData.h"
#include "CfgProtocolChannel.h"
#include "CfgQuilbyConfigManager.h"
#include "CfgQuilbyDevice.h"
#include "ComWinNTDirectSerialItf.h"
#include "KelSingleInstance.h"
#include "PtkInterface.h"
#include "SerialPort.h"

#include <chrono>

extern "C" __attribute__((visibility("default"))) void deviceToolProbeSetUp(unsigned port, const char *path)
{
    platform::setComPortPath(port, path);
    ComWinNTDirectSerialItf::setSettleTime(std::chrono::milliseconds(0));
    CfgBlockConfigData::setWaitOverride(std::chrono::milliseconds(150));
}

extern "C" __attribute__((visibility("default"))) int deviceToolProbeLoad(CfgQuilbyDevice *device)
{
    int result = 2;
    try {
        CfgQuilbyConfigManager manager(SkarnCfgConfigLayout(), nullptr, 0);
        manager.initialize("", device, &CfgQuilbyDevice::onProtocolError);
        {
            KelSingleInstance<PtkInterface>::User itf;
            itf->open();
        }
        result = 1;
        manager.loadFromDevice();
        result = 0;
    } catch (...) {
    }
    CfgProtocolChannel::teardown();
    return result;
}
