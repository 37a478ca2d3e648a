#pragma once

// What the benchmarks of the connection-module forms share: the application
// (the forms need one) and a module's services in this process with its
// graphic tool docked in a page control, on the staged layout and standard
// set of a device code and version.
#include "CfgLayoutFileChoice.h"
#include "CfgQuilbyConfigManager.h"
#include "CfgQuilbyDevice.h"
#include "ComWinNTDirectSerialItf.h"
#include "DataFolder.h"
#include "ImageList.h"
#include "LangReader.h"
#include "NotificationQuilby.h"
#include "SerialPort.h"
#include "VUNDCfgManagerSetup.h"

#include <QApplication>
#include <QTabWidget>

#include <cstdint>
#include <memory>
#include <string>

inline QApplication &moduleBenchApplication()
{
    static int argc = 1;
    static char name[] = "kel_module_bench";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}

// Tool is the package's graphic tool manager, Form the form it docks.
template <class Tool, class Form> struct ModuleBenchSetUp {
    // withComponents: the form is made of parameter-edit components, which
    // reach the configuration manager through their link.
    ModuleBenchSetUp(std::uint16_t code, const std::string &version, bool withComponents = false)
        : components(withComponents)
    {
        ComWinNTDirectSerialItf::setSettleTime(std::chrono::milliseconds(0));
        platform::setComPortPath(1, "/nonexistent/tty-of-the-module-bench");
        platform::setDataFolder(KEL_STAGE_DATA);
        reader =
            std::make_unique<LangReader>(std::string(KEL_STAGE_DATA) + "/language/qct_language_eng.cfg", 1);
        device = std::make_unique<CfgQuilbyDevice>(code, "Hall 3", version, 1, 1);
        device->setChannelText("");
        const std::string layout = CfgLayoutFileChoice::chooseLayoutFile(static_cast<std::int16_t>(code), version);
        manager = std::make_unique<CfgQuilbyConfigManager>(layout, nullptr, 0);
        try {
            manager->initialize(layout, device.get(), &CfgQuilbyDevice::onProtocolError);
        } catch (...) {
            // No channel: the data sets are there all the same.
        }
        if (components)
            devicetool::createVUNDCfgManager();
        states.add(gui::paintedIcon(QStringLiteral("!"), Qt::red, 16));
        states.add(gui::paintedIcon(QStringLiteral("*"), Qt::yellow, 16));
        pages.resize(900, 700);
        pages.show();
        tool = std::make_unique<Tool>();
        tool->SetMainFormEnvironment(device.get(), qApp, nullptr, &pages, 600, 800, 0, 0, 0, false, false,
                                     false, "", "", nullptr, 0, &states, 2, -1);
        tool->ActivateTabSheet();
        form = static_cast<Form *>(tool->GetOpenForm());
        QApplication::processEvents();
    }
    ~ModuleBenchSetUp()
    {
        tool.reset();
        if (components)
            devicetool::deleteVUNDCfgManager();
        manager.reset();
        device.reset();
        reader.reset();
    }
    ModuleBenchSetUp(const ModuleBenchSetUp &) = delete;
    ModuleBenchSetUp &operator=(const ModuleBenchSetUp &) = delete;

    // The application before any widget.
    QApplication &app = moduleBenchApplication();
    const bool components;
    NotificationQuilby notifications;
    std::unique_ptr<LangReader> reader;
    std::unique_ptr<CfgQuilbyDevice> device;
    std::unique_ptr<CfgQuilbyConfigManager> manager;
    gui::ImageList states{16};
    QTabWidget pages;
    std::unique_ptr<Tool> tool;
    Form *form = nullptr;
};
