#pragma once

// The Tarnel 37 and Tarnel 34 forms through their tool managers, in the
// test's own process: a configuration manager over the shipped layout of the
// device's version, the language reader of a language file and the
// components' link, as a package has them.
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
#include "TempFolder.h"
#include "TraceFolder.h"
#include "VUNDCfgManager.h"

#include <QTabWidget>
#include <QtTest>

#include <memory>
#include <string>

// A package's services and the graphic tool of a Tarnel 37 (881) or 34 (833)
// in a page control. An empty version text: the tool gets no device. A
// layout file given replaces the shipped one.
struct Package {
    explicit Package(int code, const std::string &versionText,
                     const std::string &language = std::string(KEL_STAGE_DATA) +
                                                   "/language/qct_language_eng.cfg",
                     std::uint8_t languageType = 1, const std::string &layout = {})
    {
        ComWinNTDirectSerialItf::setSettleTime(std::chrono::milliseconds(0));
        platform::setComPortPath(1, "/nonexistent/tty-of-the-tarnel3x-form-test");
        platform::setTraceFolder(state.path());
        platform::setDataFolder(KEL_STAGE_DATA);
        const std::string version =
            versionText.empty() ? (code == 881 ? "TARNEL37V0200" : "TARNEL34V0202") : versionText;
        layoutFile = layout.empty()
                         ? CfgLayoutFileChoice::chooseLayoutFile(static_cast<std::int16_t>(code), version)
                         : layout;
        reader = std::make_unique<LangReader>(language, languageType);
        device = std::make_unique<CfgQuilbyDevice>(code, "t3x", version, 1, 1);
        device->setChannelText("");
        manager = std::make_unique<CfgQuilbyConfigManager>(layoutFile, nullptr, 0);
        try {
            manager->initialize(layoutFile, device.get(), &CfgQuilbyDevice::onProtocolError);
        } catch (...) {
            // No channel: the data sets are there all the same.
        }
        pair = std::make_unique<VUNDCfgManager>(reader.get(), manager.get());
        TVUND_CfgBase::SetVUNDComponentConfigManagerPtr(pair.get());
        pages.addTab(new QWidget, QStringLiteral("Other"));
        if (code == 881)
            graphic = std::make_unique<TGrConfigManagerTarnel37>();
        else
            graphic = std::make_unique<TGrConfigManagerTarnel34>();
        graphic->SetMainFormEnvironment(versionText.empty() ? nullptr : device.get(), nullptr, nullptr,
                                        &pages, 800, 700, 24, 30, 24, false, true, false,
                                        "\\Software\\Varnholt\\Test\\", "\\Software\\Varnholt\\Test\\",
                                        nullptr, nullptr, &states, 2, -1);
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

    tarnel::Tarnel3xForm *form() const
    {
        return graphic->form() ? dynamic_cast<tarnel::Tarnel3xForm *>(graphic->form()->formWindow())
                               : nullptr;
    }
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
    // The main window's language switch as the graphic tool sees it: a new
    // reader from the file, then the tool's captions again.
    void switchLanguage(const std::string &languageFile)
    {
        TVUND_CfgBase::SetVUNDComponentConfigManagerPtr(nullptr);
        pair.reset();
        reader.reset();
        reader = std::make_unique<LangReader>(languageFile, 1);
        pair = std::make_unique<VUNDCfgManager>(reader.get(), manager.get());
        TVUND_CfgBase::SetVUNDComponentConfigManagerPtr(pair.get());
        graphic->ReinitLanguage();
    }
    QStringList shownTabs() const
    {
        QStringList shown;
        QTabWidget *p = form()->GraphicConfigPageControl;
        for (int i = 0; i < p->count(); ++i)
            if (p->isTabVisible(i))
                shown << p->widget(i)->objectName();
        return shown;
    }

    TempFolder state;
    NotificationQuilby notifications;
    std::string layoutFile;
    std::unique_ptr<LangReader> reader;
    std::unique_ptr<CfgQuilbyDevice> device;
    std::unique_ptr<CfgQuilbyConfigManager> manager;
    std::unique_ptr<VUNDCfgManager> pair;
    gui::ImageList states;
    QTabWidget pages;
    std::unique_ptr<tarnel::GrConfigManager> graphic;
};
