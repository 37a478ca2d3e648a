#pragma once

// What the Tarnel 37 and Tarnel 34 benchmarks share: the application (the
// form needs one) and the package's services in this process with the
// graphic tool and its form, on the staged layout and standard set of a
// version.
#include "CfgLayoutFileChoice.h"
#include "CfgQuilbyConfigManager.h"
#include "CfgQuilbyDevice.h"
#include "ComWinNTDirectSerialItf.h"
#include "DataFolder.h"
#include "ImageList.h"
#include "LangReader.h"
#include "NotificationQuilby.h"
#include "SerialPort.h"
#include "TGrConfigManagerTarnel34.h"
#include "TGrConfigManagerTarnel37.h"
#include "TVUND_CfgBase.h"
#include "Tarnel3xForm.h"
#include "VUNDCfgManager.h"

#include <QApplication>
#include <QTabWidget>

#include <memory>
#include <string>

inline QApplication &tarnel3xBenchApplication()
{
    static int argc = 1;
    static char name[] = "kel_tarnel3x_bench";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}

// A Tarnel 37 (881) or Tarnel 34 (833) of the version text.
struct Tarnel3xBenchSetUp {
    Tarnel3xBenchSetUp(int code, const std::string &version)
    {
        ComWinNTDirectSerialItf::setSettleTime(std::chrono::milliseconds(0));
        platform::setComPortPath(1, "/nonexistent/tty-of-the-tarnel3x-bench");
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
        if (code == 881)
            tool = std::make_unique<TGrConfigManagerTarnel37>();
        else
            tool = std::make_unique<TGrConfigManagerTarnel34>();
        tool->SetMainFormEnvironment(device.get(), nullptr, nullptr, &pages, 800, 700, 24, 30, 24, false,
                                     true, false, "", "", nullptr, nullptr, &states, 2, -1);
        tool->ActivateTabSheet();
        form = tool->form() ? dynamic_cast<tarnel::Tarnel3xForm *>(tool->form()->formWindow()) : nullptr;
        QApplication::processEvents();
    }
    ~Tarnel3xBenchSetUp()
    {
        tool.reset();
        TVUND_CfgBase::SetVUNDComponentConfigManagerPtr(nullptr);
        pair.reset();
        manager.reset();
        device.reset();
        reader.reset();
        platform::setDataFolder({});
    }
    Tarnel3xBenchSetUp(const Tarnel3xBenchSetUp &) = delete;
    Tarnel3xBenchSetUp &operator=(const Tarnel3xBenchSetUp &) = delete;

    void set(const std::string &key, const std::string &value)
    {
        manager->setParameter(key, value, SkarnCfgConfigManager::ID_ACTUAL);
    }

    // The application before any widget.
    QApplication &app = tarnel3xBenchApplication();
    NotificationQuilby notifications;
    std::unique_ptr<LangReader> reader;
    std::unique_ptr<CfgQuilbyDevice> device;
    std::unique_ptr<CfgQuilbyConfigManager> manager;
    std::unique_ptr<VUNDCfgManager> pair;
    gui::ImageList states{16};
    QTabWidget pages;
    std::unique_ptr<tarnel::GrConfigManager> tool;
    tarnel::Tarnel3xForm *form = nullptr;
};
