#pragma once

// What the benchmarks of the positioning forms share: the application (the
// forms need one) and a package's services in this process with its graphic
// tool docked in a page control, on the staged layout and standard set of a
// device code and version.
#include "CfgLayoutFileChoice.h"
#include "CfgQuilbyConfigManager.h"
#include "CfgQuilbyDevice.h"
#include "ComWinNTDirectSerialItf.h"
#include "DataFolder.h"
#include "ImageList.h"
#include "LangReader.h"
#include "NotificationQuilby.h"
#include "SerialPort.h"
#include "TVUND_CfgBase.h"
#include "TarnelGrConfigManager.h"
#include "VUNDCfgManager.h"

#include <QApplication>
#include <QTabWidget>

#include <memory>
#include <string>

inline QApplication &positioningBenchApplication()
{
    static int argc = 1;
    static char name[] = "kel_positioning_bench";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}

struct PositioningBenchSetUp {
    // The tool is made once the services are there: it registers with them.
    using MakeTool = std::unique_ptr<tarnel::GrConfigManager> (*)(int code);
    PositioningBenchSetUp(int code, const std::string &version, MakeTool makeTool)
    {
        ComWinNTDirectSerialItf::setSettleTime(std::chrono::milliseconds(0));
        platform::setComPortPath(1, "/nonexistent/tty-of-the-positioning-bench");
        platform::setDataFolder(KEL_STAGE_DATA);
        reader =
            std::make_unique<LangReader>(std::string(KEL_STAGE_DATA) + "/language/qct_language_eng.cfg", 1);
        device = std::make_unique<CfgQuilbyDevice>(code, "Hall 3", version, 1, 1);
        device->setChannelText("");
        const std::string layout =
            CfgLayoutFileChoice::chooseLayoutFile(static_cast<std::int16_t>(code), version);
        manager = std::make_unique<CfgQuilbyConfigManager>(layout, nullptr, 0);
        try {
            manager->initialize(layout, device.get(), &CfgQuilbyDevice::onProtocolError);
        } catch (...) {
            // No channel: the data sets are there all the same.
        }
        pair = std::make_unique<VUNDCfgManager>(reader.get(), manager.get());
        TVUND_CfgBase::SetVUNDComponentConfigManagerPtr(pair.get());
        states.add(gui::paintedIcon(QStringLiteral("!"), Qt::red, 16));
        states.add(gui::paintedIcon(QStringLiteral("*"), Qt::yellow, 16));
        pages.addTab(new QWidget, QStringLiteral("Other"));
        pages.resize(900, 800);
        pages.show();
        tool = makeTool(code);
        tool->SetMainFormEnvironment(device.get(), nullptr, nullptr, &pages, 800, 700, 24, 30, 24, false,
                                     true, false, "", "", nullptr, nullptr, &states, 2, -1);
        tool->ActivateTabSheet();
        QApplication::processEvents();
    }
    ~PositioningBenchSetUp()
    {
        tool.reset();
        TVUND_CfgBase::SetVUNDComponentConfigManagerPtr(nullptr);
        pair.reset();
        manager.reset();
        device.reset();
        reader.reset();
        platform::setDataFolder({});
    }
    PositioningBenchSetUp(const PositioningBenchSetUp &) = delete;
    PositioningBenchSetUp &operator=(const PositioningBenchSetUp &) = delete;

    void set(const std::string &key, const std::string &value)
    {
        manager->setParameter(key, value, SkarnCfgConfigManager::ID_ACTUAL);
    }

    // The application before any widget.
    QApplication &app = positioningBenchApplication();
    NotificationQuilby notifications;
    std::unique_ptr<LangReader> reader;
    std::unique_ptr<CfgQuilbyDevice> device;
    std::unique_ptr<CfgQuilbyConfigManager> manager;
    std::unique_ptr<VUNDCfgManager> pair;
    gui::ImageList states{16};
    QTabWidget pages;
    std::unique_ptr<tarnel::GrConfigManager> tool;
};
