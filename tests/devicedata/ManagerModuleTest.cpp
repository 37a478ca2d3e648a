#include "CfgQuilbyDevice.h"
#include "DeviceLine.h"
#include "DeviceToolProbe.h"
#include "KelSingleInstance.h"
#include "PtkInterface.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>
#include <vector>

class ManagerInAPackage : public DeviceLine {};

// The main program makes the device object; the package's manager copies its
// actual data set and loads through the package's own protocol interface.
// A copy made by the main program's code would look for the main program's
// interface, which does not exist.
TEST_F(ManagerInAPackage, LoadsWithThePackagesOwnChannel)
{
    platform::setComPortPath(1, data.file("no-such-port"));
    CfgQuilbyDevice tarnel(129, "Halle 2", "Tarnel8-V105", 1, 1);
    platform::setComPortPath(1, "");
    tarnel.setChannelText("{ 5, e100, 0, 1, 8, 1, 1 }");
    const std::vector<std::uint8_t> memory = randomBytes(894, 40);
    device.setMemory(memory);

    void *module = dlopen(KEL_DEVICETOOL_PROBE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto setUp = reinterpret_cast<DeviceToolProbeSetUpFn>(dlsym(module, "deviceToolProbeSetUp"));
    auto load = reinterpret_cast<DeviceToolProbeLoadFn>(dlsym(module, "deviceToolProbeLoad"));
    ASSERT_NE(setUp, nullptr);
    ASSERT_NE(load, nullptr);
    setUp(port, device.portPath().c_str());

    EXPECT_EQ(load(&tarnel), 0);
    EXPECT_FALSE(KelSingleInstance<PtkInterface>::instanceExists());
    EXPECT_EQ(bytesOf(*tarnel.getActualData()), memory);
    EXPECT_EQ(bytesOf(*tarnel.getDeviceData()), memory);
    dlclose(module);
}
