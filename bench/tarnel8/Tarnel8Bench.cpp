// The Tarnel 8 graphic configuration (a program of its own, as the form
// needs an application), on the staged layout and standard set: an edit in
// the framing properties dialog until its monitor shows the new frame,
// beside setting the same twelve label texts and places on bare labels; and
// the Logging page's display, beside the fourteen bare re-reads of its
// editors.
//   QT_QPA_PLATFORM=offscreen build/rel/bench/kel_tarnel8_bench
#include "BenchRatio.h"
#include "CfgQuilbyConfigManager.h"
#include "CfgQuilbyDevice.h"
#include "ComWinNTDirectSerialItf.h"
#include "DataFolder.h"
#include "ImageList.h"
#include "LangReader.h"
#include "NotificationQuilby.h"
#include "SerialPort.h"
#include "TGrConfigManagerTarnel8.h"
#include "TGraphicConfigQuilby8CommunicationPropertiesForm.h"
#include "TGraphicConfigTarnel8Form.h"
#include "TVUND_CfgBase.h"
#include "TVUND_CfgChar.h"
#include "VUNDCfgManager.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QTabWidget>

#include <memory>
#include <string>

namespace {

QApplication &application()
{
    static int argc = 1;
    static char name[] = "kel_tarnel8_bench";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's other benchmarks may have made it.
    static QApplication *app = qApp ? qApp : new QApplication(argc, argv);
    return *app;
}

// The package's services in this process and the graphic tool with its form.
struct FormSetUp {
    FormSetUp()
    {
        ComWinNTDirectSerialItf::setSettleTime(std::chrono::milliseconds(0));
        platform::setComPortPath(1, "/nonexistent/tty-of-the-tarnel8-bench");
        platform::setDataFolder(KEL_STAGE_DATA);
        reader =
            std::make_unique<LangReader>(std::string(KEL_STAGE_DATA) + "/language/qct_language_eng.cfg", 1);
        device = std::make_unique<CfgQuilbyDevice>(129, "t8", "TARNEL8V0100", 1, 1);
        device->setChannelText("");
        const std::string layout = std::string(KEL_STAGE_DATA) + "/cfg_data/tarnel8/tarnel8v0100.cfg";
        manager = std::make_unique<CfgQuilbyConfigManager>(layout, nullptr, 0);
        try {
            manager->initialize(layout, device.get(), &CfgQuilbyDevice::onProtocolError);
        } catch (...) {
        }
        pair = std::make_unique<VUNDCfgManager>(reader.get(), manager.get());
        TVUND_CfgBase::SetVUNDComponentConfigManagerPtr(pair.get());
        states.add(QIcon(QPixmap(16, 16)));
        states.add(QIcon(QPixmap(16, 16)));
        pages.resize(900, 800);
        pages.show();
        tool = std::make_unique<TGrConfigManagerTarnel8>();
        tool->SetMainFormEnvironment(device.get(), qApp, nullptr, &pages, 800, 700, 0, 0, 0, false, true,
                                     false, "", "", nullptr, nullptr, &states, 2, -1);
        tool->ActivateTabSheet();
        form = tool->GraphicConfigForm();
        form->GraphicConfigPageControl->setCurrentWidget(form->Logging);
        QApplication::processEvents();
    }
    ~FormSetUp()
    {
        tool.reset();
        TVUND_CfgBase::SetVUNDComponentConfigManagerPtr(nullptr);
        pair.reset();
        manager.reset();
        device.reset();
        reader.reset();
        platform::setDataFolder({});
    }

    // The application before any widget.
    QApplication &app = application();
    NotificationQuilby notifications;
    std::unique_ptr<LangReader> reader;
    std::unique_ptr<CfgQuilbyDevice> device;
    std::unique_ptr<CfgQuilbyConfigManager> manager;
    std::unique_ptr<VUNDCfgManager> pair;
    gui::ImageList states{16};
    QTabWidget pages;
    std::unique_ptr<TGrConfigManagerTarnel8> tool;
    TGraphicConfigTarnel8Form *form = nullptr;
};

void BM_DialogEdit(benchmark::State &state)
{
    FormSetUp s;
    TGraphicConfigQuilby8CommunicationPropertiesForm dialog(s.form);
    dialog.FormShow();
    dialog.show();
    QApplication::processEvents();
    int code = 2;
    for (auto _ : state) {
        code = code == 2 ? 13 : 2;
        dialog.SerialDeviceRXPrefix[1]->SetCmpValueActual(code);
    }
}
BENCHMARK(BM_DialogEdit)->Unit(benchmark::kMicrosecond);

// The floor: twelve label texts and places set on bare labels.
void BM_BareMonitorLabels(benchmark::State &state)
{
    application();
    QWidget group;
    group.resize(543, 60);
    QLabel *labels[12];
    for (QLabel *&l : labels)
        l = new QLabel(&group);
    group.show();
    QApplication::processEvents();
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        int x = 100;
        for (int i = 0; i < 12; ++i) {
            labels[i]->setText(flip ? QStringLiteral("<STX><CR>") : QStringLiteral("<STX>"));
            labels[i]->move(x, i < 6 ? 15 : 39);
            x += 40;
        }
    }
}
BENCHMARK(BM_BareMonitorLabels)->Unit(benchmark::kMicrosecond);
KEL_BENCH_RATIO("properties dialog edit to monitor", BM_DialogEdit, BM_BareMonitorLabels, 2.0);

void BM_DisplayPageLogging(benchmark::State &state)
{
    FormSetUp s;
    for (auto _ : state)
        s.form->DisplayPageLoggingExecute();
}
BENCHMARK(BM_DisplayPageLogging)->Unit(benchmark::kMicrosecond);

void BM_BareLoggingRereads(benchmark::State &state)
{
    FormSetUp s;
    const std::vector<TVUND_CfgBase *> editors = s.form->loggingRereads();
    for (auto _ : state)
        for (TVUND_CfgBase *e : editors)
            e->reInitFromCongigManager();
}
BENCHMARK(BM_BareLoggingRereads)->Unit(benchmark::kMicrosecond);
KEL_BENCH_RATIO("Logging page display", BM_DisplayPageLogging, BM_BareLoggingRereads, 1.5);

} // namespace
