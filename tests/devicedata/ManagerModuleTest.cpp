#include "CfgQuilbyDevice.h"
#include "DeviceLine.h"
#include "DeviceToolProbe.h"
#include "KelSingleInstance.h"
#include "LangReader.h"
#include "PtkInterface.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>
#include <string>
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

// The package's language reader is a copy of the main program's, made and
// registered in the package: it answers as the source did, also after the
// main program's reader is deleted.
TEST(LanguageInAPackage, TheCopyAnswersAfterTheMainProgramsReaderIsGone)
{
    void *module = dlopen(KEL_DEVICETOOL_PROBE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto copyLanguage =
        reinterpret_cast<DeviceToolProbeCopyLanguageFn>(dlsym(module, "deviceToolProbeCopyLanguage"));
    auto langText = reinterpret_cast<DeviceToolProbeLangTextFn>(dlsym(module, "deviceToolProbeLangText"));
    ASSERT_NE(copyLanguage, nullptr);
    ASSERT_NE(langText, nullptr);
    auto textOf = [&](const char *panel, const char *id) {
        char text[128];
        langText(panel, id, text, sizeof text);
        return std::string(text);
    };

    auto reader = std::make_unique<LangReader>(std::string(KEL_FIXTURE_DIR) + "/lang/several_panels.txt", 0);
    // Before the copy the package has no reader: the id comes back.
    EXPECT_EQ(textOf("MAIN_FORM", "button.ok"), "button.ok");
    ASSERT_EQ(copyLanguage(reader.get()), 0);
    reader.reset();
    EXPECT_EQ(textOf("MAIN_FORM", "button.ok"), "OK");
    EXPECT_EQ(textOf("exceptions", "error.x"), "Text\n2");
    EXPECT_EQ(textOf("MAIN_FORM", "missing"), "missing");
    EXPECT_EQ(getLangText("MAIN_FORM", "button.ok"), "button.ok"); // this module has none
    copyLanguage(nullptr);
    EXPECT_EQ(textOf("MAIN_FORM", "button.ok"), "button.ok");
    dlclose(module);
}
