/*
 * Builds the objects a module test works on and takes them down again. Both constructors run
 * start() for the process-wide settings, the language reader, the notifications and the device,
 * then create the manager and initialise it on that device. They differ in the layout's source: a
 * file chosen by type code and version, or a layout object handed in. store() and value() go
 * through the manager to the data set that the set number picks.
 */
#include "ModuleFixture.h"

#include "CfgLayoutFileChoice.h"
#include "ComWinNTDirectSerialItf.h"
#include "DataFolder.h"
#include "SerialPort.h"

#include <QColor>

#include <chrono>

namespace {

// The version of the standard set we ship for the module.
const char *versionOf(std::uint16_t code)
{
    switch (code) {
    case 3072:
        return "HUBBO31V0113";
    case 2560:
    case 2561:
        return "HUBBO21V0114";
    case 3336:
        return "HUBBO208V0100";
    default:
        return "HUBBO30V0113";
    }
}

} // namespace

ModuleFixture::ModuleFixture(std::uint16_t code, bool withLanguage)
{
    start(code, withLanguage);
    const std::string layout = CfgLayoutFileChoice::chooseLayoutFile(code, versionOf(code));
    manager = std::make_unique<CfgQuilbyConfigManager>(layout, nullptr, 0);
    try {
        manager->initialize(layout, device.get(), &CfgQuilbyDevice::onProtocolError);
    } catch (...) {
        // No channel in these tests: the data sets are set all the same.
    }
}

ModuleFixture::ModuleFixture(SkarnCfgConfigLayout layout, bool withLanguage, std::uint16_t code)
{
    start(code, withLanguage);
    manager = std::make_unique<CfgQuilbyConfigManager>(std::move(layout), nullptr, 0);
    try {
        manager->initialize("", device.get(), &CfgQuilbyDevice::onProtocolError);
    } catch (...) {
    }
}

// The settings come first, so that the device and the manager are created with the staged data
// folder in place. The destructor takes back the folder only; the settle time and the port path
// stay for the process.
void ModuleFixture::start(std::uint16_t code, bool withLanguage)
{
    ComWinNTDirectSerialItf::setSettleTime(std::chrono::milliseconds(0));
    platform::setComPortPath(1, "/nonexistent/tty-of-the-module-tests");
    platform::setDataFolder(KEL_STAGE_DATA);
    if (withLanguage)
        reader = std::make_unique<LangReader>(
            std::string(KEL_FIXTURE_DIR) + "/../../app/language/language_eng.txt", 0);
    notifications = std::make_unique<NotificationQuilby>();
    device = std::make_unique<CfgQuilbyDevice>(code, "Hall 3", versionOf(code), 1, 1);
    device->setChannelText("");
    states.add(gui::paintedIcon(QStringLiteral("!"), Qt::red, 16));
    states.add(gui::paintedIcon(QStringLiteral("*"), QColor(255, 160, 0), 16));
}

ModuleFixture::~ModuleFixture()
{
    // The manager holds on to no device that is gone: it was handed the raw pointer, so it goes
    // first. Members would otherwise be destroyed after this body, when the data folder is already
    // cleared.
    manager.reset();
    device.reset();
    notifications.reset();
    reader.reset();
    platform::setDataFolder({});
}

void ModuleFixture::store(const std::string &key, const std::string &text, unsigned char set)
{
    // The key must exist in the layout, since p is used without a check.
    const auto *p = manager->getLayout().findParameter(key);
    SkarnCfgConfigData *data = set == 2 ? manager->getStandard() : manager->getActual();
    manager->writeValue(*data, p->GetType(), p->GetAddress(), p->GetAddition(), text, p->GetBitMask(),
                        p->IsSigned());
}

std::string ModuleFixture::value(const std::string &key, unsigned char set)
{
    std::string text;
    manager->getParameter(key, text, set);
    return text;
}

std::unique_ptr<SkarnCfgConfigLayout::Parameter> layoutParameter(const std::string &name, std::uint32_t type,
                                                                 std::uint32_t address, std::int32_t minimum,
                                                                 std::int32_t maximum, std::uint32_t addition,
                                                                 SkarnCfgConfigLayout::ParameterList members)
{
    auto p = std::make_unique<SkarnCfgConfigLayout::Parameter>(name, type, address, addition, 0, members,
                                                               nullptr, true, false, false, 0, 0, 1);
    // A negative limit wraps modulo 2^32: -1 is passed as 4294967295.
    p->SetMinimum(static_cast<std::uint32_t>(minimum));
    p->SetMaximum(static_cast<std::uint32_t>(maximum));
    return p;
}
