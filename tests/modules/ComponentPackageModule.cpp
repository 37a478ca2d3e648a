/*
 * Builds one set of configuration objects and two form components behind C entry points, for a
 * program that loads this library at run time. A single heap-allocated package carries the state
 * from call to call: create fills it in, value reads from its manager, and destroy takes it down
 * in dependency order. Value may only be called between the other two. Exceptions raised inside
 * create or value are caught there and do not reach the caller.
 */
#include "ComponentPackage.h"

#include "CfgQuilbyConfigManager.h"
#include "CfgQuilbyDevice.h"
#include "ComWinNTDirectSerialItf.h"
#include "LangReader.h"
#include "NotificationItem.h"
#include "NotificationQuilby.h"
#include "SerialPort.h"
#include "TVUND_CfgBit.h"
#include "TVUND_CfgNumeric.h"
#include "VUNDCfgManagerSetup.h"

#include <chrono>
#include <memory>
#include <string>

#define PACKAGE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using Layout = SkarnCfgConfigLayout;

struct Package {
    NotificationQuilby notifications;
    std::unique_ptr<LangReader> reader;
    std::unique_ptr<CfgQuilbyDevice> device;
    std::unique_ptr<CfgQuilbyConfigManager> manager;
    TVUND_CfgNumeric *numeric = nullptr;
    TVUND_CfgBit *bit = nullptr;
    std::string value;
};

Package *package = nullptr;
int changes = 0;

// Registered by its plain address, so the counter it raises has to sit at namespace scope rather
// than in the package.
void count(NotificationMsgBase *message)
{
    if (message->isKind(NotificationMsgBase::KindParameterChanged))
        ++changes;
}

std::unique_ptr<Layout::Parameter> parameter(const char *name, std::uint32_t type, std::uint32_t address,
                                             std::uint32_t addition)
{
    auto p = std::make_unique<Layout::Parameter>(name, type, address, addition, 0, Layout::ParameterList{},
                                                 nullptr, true, false, false, 0, 0, 1);
    p->SetMinimum(0);
    p->SetMaximum(1000);
    return p;
}

} // namespace

PACKAGE_EXPORT bool componentPackageCreate(QWidget *form, const char *languageFile)
{
    try {
        package = new Package;
        package->notifications.registerItem(NotificationItem("Package", &count));
        package->reader = std::make_unique<LangReader>(languageFile, 0);
        ComWinNTDirectSerialItf::setSettleTime(std::chrono::milliseconds(0));
        // The path names no device, so opening the channel is expected to fail below; the inner
        // try block swallows that and the values are still set.
        platform::setComPortPath(1, "/nonexistent/tty-of-the-component-package");
        package->device = std::make_unique<CfgQuilbyDevice>(129, "Halle 2", "Tarnel8-V105", 1, 1);
        package->device->setChannelText("");
        Layout layout;
        layout.addParameter(parameter("COLOURED", Layout::WORD, 12, 0));
        Layout::ParameterList bits;
        bits.push_back(parameter("BIT0", Layout::BIT, 16, 0));
        bits.push_back(parameter("BIT3", Layout::BIT, 16, 3));
        layout.addParameter(std::make_unique<Layout::Parameter>("FLAGS", Layout::STRUCTURE, 16, 2, 0, bits,
                                                                nullptr, true, false, false, 0, 0, 1));
        package->manager = std::make_unique<CfgQuilbyConfigManager>(std::move(layout), nullptr, 0);
        try {
            package->manager->initialize("", package->device.get(), &CfgQuilbyDevice::onProtocolError);
        } catch (...) {
            // No channel: the data sets are set all the same.
        }
        package->manager->setParameter("COLOURED", "321", 0);
        package->manager->setParameter("FLAGS.BIT3", "1", 0);
        // Drops whatever the two setParameter calls above have added, so counting starts from zero
        // here.
        changes = 0;
        devicetool::createVUNDCfgManager();
        package->numeric = new TVUND_CfgNumeric(form);
        package->numeric->SetCmpCfgManName("COLOURED");
        package->bit = new TVUND_CfgBit(form);
        package->bit->move(0, 40);
        package->bit->SetCmpCfgManName("FLAGS.BIT3");
        return true;
    } catch (...) {
        return false;
    }
}

// The text is kept in the package, so the pointer holds only until the next call or until the
// package is destroyed. It is cleared first, so a failed lookup does not return the previous
// value.
PACKAGE_EXPORT const char *componentPackageValue(const char *key)
{
    package->value.clear();
    try {
        package->manager->getParameter(key, package->value, 0);
    } catch (...) {
    }
    return package->value.c_str();
}

PACKAGE_EXPORT int componentPackageChanges()
{
    return changes;
}

PACKAGE_EXPORT void componentPackageDestroy()
{
    if (!package)
        return;
    // The components go before the link they were bound through, and the manager goes before the
    // device whose pointer it was given. Both component pointers are raw, so deleting the package
    // alone would not free them.
    delete package->numeric;
    delete package->bit;
    devicetool::deleteVUNDCfgManager();
    package->notifications.unregisterItem(NotificationItem("Package", &count));
    package->manager.reset();
    package->device.reset();
    package->reader.reset();
    delete package;
    package = nullptr;
    platform::setComPortPath(1, "");
}
