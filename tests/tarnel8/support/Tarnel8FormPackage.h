#pragma once

// The Tarnel 8 form through its tool manager, in the test's own process: a
// configuration manager over a layout (the shipped one unless told), the
// language reader of a language file and the components' link, as a
// package has them.
#include "CfgQuilbyConfigManager.h"
#include "CfgQuilbyDevice.h"
#include "ComWinNTDirectSerialItf.h"
#include "DataFolder.h"
#include "ImageList.h"
#include "KelSaveBasicOFStream.h"
#include "LangReader.h"
#include "NotificationBase.h"
#include "NotificationQuilby.h"
#include "SerialPort.h"
#include "TGrConfigManagerTarnel8.h"
#include "TGraphicConfigTarnel8Form.h"
#include "TVUND_CfgBase.h"
#include "TVUND_CfgCombo.h"
#include "TVUND_CfgNumeric.h"
#include "TarnelImage.h"
#include "TempFolder.h"
#include "TraceFolder.h"
#include "VUNDCfgManager.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QtTest>

#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

inline const std::string layoutFile = std::string(KEL_STAGE_DATA) + "/cfg_data/tarnel8/tarnel8v0100.cfg";

// A package's services and the graphic tool in a page control.
struct Package {
    explicit Package(const std::string &versionText = "TARNEL8V0100",
                     const std::string &language = std::string(KEL_STAGE_DATA) +
                                                   "/language/qct_language_eng.cfg",
                     std::uint8_t languageType = 1, const std::string &layout = layoutFile,
                     bool standardSet = false)
    {
        ComWinNTDirectSerialItf::setSettleTime(std::chrono::milliseconds(0));
        platform::setComPortPath(1, "/nonexistent/tty-of-the-tarnel8-form-test");
        platform::setTraceFolder(state.path());
        // The device reads its standard set from there into both data sets;
        // without it the device's image starts empty.
        if (standardSet)
            platform::setDataFolder(KEL_STAGE_DATA);
        reader = std::make_unique<LangReader>(language, languageType);
        device = std::make_unique<CfgQuilbyDevice>(129, "t8", versionText, 1, 1);
        device->setChannelText("");
        manager = std::make_unique<CfgQuilbyConfigManager>(layout, nullptr, 0);
        try {
            manager->initialize(layout, device.get(), &CfgQuilbyDevice::onProtocolError);
        } catch (...) {
            // No channel: the data sets are there all the same.
        }
        pair = std::make_unique<VUNDCfgManager>(reader.get(), manager.get());
        TVUND_CfgBase::SetVUNDComponentConfigManagerPtr(pair.get());
        pages.addTab(new QWidget, QStringLiteral("Other"));
        graphic = std::make_unique<TGrConfigManagerTarnel8>();
        graphic->SetMainFormEnvironment(device.get(), nullptr, nullptr, &pages, 800, 700, 24, 30, 24, false,
                                        true, false, "\\Software\\Varnholt\\Test\\",
                                        "\\Software\\Varnholt\\Test\\", nullptr, nullptr, &states, 2, -1);
        states.add(QIcon(QPixmap(16, 16)));
        states.add(QIcon(QPixmap(16, 16)));
        pages.resize(800, 700);
        graphic->ActivateTabSheet();
    }
    ~Package()
    {
        graphic.reset();
        TVUND_CfgBase::SetVUNDComponentConfigManagerPtr(nullptr);
        platform::setTraceFolder({});
        platform::setDataFolder({});
    }

    TGraphicConfigTarnel8Form *form() const { return graphic->GraphicConfigForm(); }
    void set(const std::string &key, const std::string &value)
    {
        QVERIFY(manager->setParameter(key, value, SkarnCfgConfigManager::ID_ACTUAL));
    }
    std::string actual(const std::string &key)
    {
        std::string value;
        manager->getParameter(key, value, SkarnCfgConfigManager::ID_ACTUAL);
        return value;
    }

    TempFolder state;
    NotificationQuilby notifications;
    std::unique_ptr<LangReader> reader;
    std::unique_ptr<CfgQuilbyDevice> device;
    std::unique_ptr<CfgQuilbyConfigManager> manager;
    std::unique_ptr<VUNDCfgManager> pair;
    gui::ImageList states;
    QTabWidget pages;
    std::unique_ptr<TGrConfigManagerTarnel8> graphic;
};

// The shipped layout's source without the lines that hold any of the
// texts, packed as the layout readers expect it into the folder.
inline std::string layoutWithout(const TempFolder &folder, const std::vector<std::string> &dropped)
{
    std::ifstream source(std::string(KEL_FIXTURE_DIR) + "/../../data/cfg_data/tarnel8/tarnel8v0100.txt");
    std::ostringstream kept;
    for (std::string line; std::getline(source, line);) {
        bool drop = false;
        for (const std::string &text : dropped)
            drop = drop || line.find(text) != std::string::npos;
        if (!drop)
            kept << line << '\n';
    }
    const std::string name = (folder.path() / "tarnel8v0100.cfg").string();
    KelSaveBasicOFStream<char> out(name, std::ios::out | std::ios::binary, true);
    out << kept.str();
    out.close();
    return name;
}
