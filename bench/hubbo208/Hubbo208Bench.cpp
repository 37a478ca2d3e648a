// The Hubbo 208i graphic configuration (a program of its own, as the form
// needs an application), on the staged layout and standard set, with the
// components' link installed: a choice in one component until its change
// notification has re-read both pages and enabled their fields again,
// beside a floor that writes the same value and re-reads the same 29
// components without the enabling.
//   QT_QPA_PLATFORM=offscreen build/rel/bench/kel_hubbo208_bench
#include "BenchRatio.h"
#include "CfgLayoutFileChoice.h"
#include "CfgQuilbyConfigManager.h"
#include "CfgQuilbyDevice.h"
#include "ComWinNTDirectSerialItf.h"
#include "DataFolder.h"
#include "ImageList.h"
#include "LangReader.h"
#include "NotificationQuilby.h"
#include "SerialPort.h"
#include "TDeviceToolManagerHubbo208.h"
#include "TGraphicConfigHubbo208Form.h"
#include "TVUND_CfgCombo.h"
#include "VUNDCfgManagerSetup.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QTabWidget>

#include <memory>
#include <string>

namespace {

QApplication &application()
{
    static int argc = 1;
    static char name[] = "kel_hubbo208_bench";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}

struct FormSetUp {
    FormSetUp()
    {
        ComWinNTDirectSerialItf::setSettleTime(std::chrono::milliseconds(0));
        platform::setComPortPath(1, "/nonexistent/tty-of-the-hubbo208-bench");
        platform::setDataFolder(KEL_STAGE_DATA);
        reader =
            std::make_unique<LangReader>(std::string(KEL_STAGE_DATA) + "/language/qct_language_eng.cfg", 1);
        device = std::make_unique<CfgQuilbyDevice>(3336, "Hall 3", "HUBBO208V0100", 1, 1);
        device->setChannelText("");
        const std::string layout = CfgLayoutFileChoice::chooseLayoutFile(3336, "HUBBO208V0100");
        manager = std::make_unique<CfgQuilbyConfigManager>(layout, nullptr, 0);
        try {
            manager->initialize(layout, device.get(), &CfgQuilbyDevice::onProtocolError);
        } catch (...) {
        }
        devicetool::createVUNDCfgManager();
        states.add(gui::paintedIcon(QStringLiteral("!"), Qt::red, 16));
        states.add(gui::paintedIcon(QStringLiteral("*"), Qt::yellow, 16));
        pages.resize(900, 700);
        pages.show();
        tool = std::make_unique<TGrConfigManagerHubbo208>();
        tool->SetMainFormEnvironment(device.get(), qApp, nullptr, &pages, 600, 800, 0, 0, 0, false, false,
                                     false, "", "", nullptr, 0, &states, 2, -1);
        tool->ActivateTabSheet();
        form = static_cast<TGraphicConfigHubbo208Form *>(tool->GetOpenForm());
        QApplication::processEvents();
    }
    ~FormSetUp()
    {
        tool.reset();
        devicetool::deleteVUNDCfgManager();
        manager.reset();
        device.reset();
        reader.reset();
    }

    QApplication &app = application();
    NotificationQuilby notifications;
    std::unique_ptr<LangReader> reader;
    std::unique_ptr<CfgQuilbyDevice> device;
    std::unique_ptr<CfgQuilbyConfigManager> manager;
    gui::ImageList states{16};
    QTabWidget pages;
    std::unique_ptr<TGrConfigManagerHubbo208> tool;
    TGraphicConfigHubbo208Form *form = nullptr;
};

void BM_ComponentChoice(benchmark::State &state)
{
    FormSetUp s;
    TVUND_CfgCombo *mode = s.form->EthernetOpMode;
    int index = 0;
    for (auto _ : state) {
        index = (index + 1) % 3;
        mode->combo_box_->setCurrentIndex(index);
        mode->comboBoxChange(mode->combo_box_);
    }
}
BENCHMARK(BM_ComponentChoice)->Unit(benchmark::kMicrosecond);

void BM_BareReRead(benchmark::State &state)
{
    FormSetUp s;
    int index = 0;
    for (auto _ : state) {
        index = (index + 1) % 3;
        s.manager->SkarnCfgConfigManager::setParameter("communication.ethernet.operation_mode",
                                                       std::to_string(index), 0);
        for (const auto *page : {&s.form->ethernetComponents(), &s.form->rs232Components()})
            for (const TGraphicConfigHubbo208Form::Bound &b : *page)
                b.component->reInitFromCongigManager();
    }
}
BENCHMARK(BM_BareReRead)->Unit(benchmark::kMicrosecond);
KEL_BENCH_RATIO("Hubbo 208i component choice, both pages re-read and enabled", BM_ComponentChoice,
                BM_BareReRead, 1.5);

} // namespace
