// The Hubbo 30 graphic configuration (a program of its own, as the form
// needs an application), on the staged Hubbo 30 layout and standard set:
// a user's choice on the Communication page until both redraws it causes
// have ended (the one of the change notification and the one after the
// write), and a kind-64 refill of the form; each beside a floor that reads
// the same parameters by key from the configuration manager and sets the
// same controls without marking. Then the opening of the communication
// properties dialog until it shows, beside a bare dialog with the same six
// character lists filled from a vector of texts, and a redraw of the
// Loomnet-master page beside reading its parameters by key and setting the
// same controls unmarked.
//   QT_QPA_PLATFORM=offscreen build/rel/bench/kel_hubbo30_bench
#include "BenchRatio.h"
#include "CfgQuilbyConfigManager.h"
#include "ModuleBenchSetUp.h"
#include "ModuleRadioGroup.h"
#include "NotificationBase.h"
#include "TDeviceToolManagerHubbo30.h"
#include "TGraphicConfigHubbo30Form.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>

#include <memory>
#include <string>

namespace {

using Layout = SkarnCfgConfigLayout;

const char *const keys[] = {"communication.serial_0.baudrate", "communication.serial_0.datamode",
                            "communication.serial_0.handshake", "communication.serial_0.protocol"};

// The package's services in this process and the graphic tool with its form.
struct FormSetUp : ModuleBenchSetUp<TGrConfigManagerHubbo30, TGraphicConfigHubbo30Form> {
    FormSetUp() : ModuleBenchSetUp(2816, "HUBBO30V0113") {}
};

// The floor of one page fill: the same reads by key, the same controls set,
// no marks.
void bareFill(FormSetUp &s)
{
    TGraphicConfigHubbo30Form &f = *s.form;
    std::string text;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        s.manager->getParameter(keys[i], text, SkarnCfgConfigManager::ID_ACTUAL);
        values[i] = std::stoi(text);
        s.manager->getParameter(keys[i], text, SkarnCfgConfigManager::ID_STANDARD);
    }
    QComboBox *lists[] = {f.CommunicationBaudrate, f.CommunicationHandshake, f.CommunicationProtocol};
    const int listValue[] = {values[0], values[2], values[3]};
    const char *listKeys[] = {keys[0], keys[2], keys[3]};
    for (int i = 0; i < 3; ++i) {
        const Layout::Parameter *p = s.manager->getLayout().findParameter(listKeys[i]);
        lists[i]->clear();
        int chosen = -1;
        for (const auto &item : p->GetSubParameters()) {
            lists[i]->addItem(QString::fromStdString(item->GetDisplayText()));
            if (static_cast<int>(item->GetAddition()) == listValue[i])
                chosen = lists[i]->count() - 1;
        }
        lists[i]->setCurrentIndex(chosen);
    }
    f.CommunicationDatabit->setItemIndex(values[1] >= 13 ? 2 : values[1] >= 6 ? 1 : 0);
    f.CommunicationStartStop->setItemIndex(values[1] % 2);
    f.CommunicationParity->setItemIndex(values[1] % 3);
}

void BM_CommunicationChoice(benchmark::State &state)
{
    FormSetUp s;
    int index = 0;
    for (auto _ : state) {
        index = (index + 1) % s.form->CommunicationBaudrate->count();
        s.form->CommunicationBaudrate->setCurrentIndex(index);
        s.form->ChangeCommunicationParameterExecute(s.form->CommunicationBaudrate);
    }
}
BENCHMARK(BM_CommunicationChoice)->Unit(benchmark::kMillisecond);

void BM_BareChoice(benchmark::State &state)
{
    FormSetUp s;
    int index = 0;
    for (auto _ : state) {
        index = (index + 1) % 8;
        s.manager->SkarnCfgConfigManager::setParameter(keys[0], std::to_string(index), 0);
        bareFill(s);
        bareFill(s);
    }
}
BENCHMARK(BM_BareChoice)->Unit(benchmark::kMillisecond);
KEL_BENCH_RATIO("Communication page choice, both redraws", BM_CommunicationChoice, BM_BareChoice, 2.0);

void BM_FormRefill(benchmark::State &state)
{
    FormSetUp s;
    for (auto _ : state)
        NotificationBase::post(false, NotificationMsgBase::KindLoaded, 0, "");
}
BENCHMARK(BM_FormRefill)->Unit(benchmark::kMillisecond);

void BM_BareRefill(benchmark::State &state)
{
    FormSetUp s;
    for (auto _ : state)
        bareFill(s);
}
BENCHMARK(BM_BareRefill)->Unit(benchmark::kMillisecond);
KEL_BENCH_RATIO("kind-64 refill of the form", BM_FormRefill, BM_BareRefill, 2.0);

// The modal dialog shows and its loop runs: then it closes, unanswered.
void closeOnceShown()
{
    QTimer::singleShot(0, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            static_cast<QDialog *>(modal)->reject();
    });
}

void BM_PropertiesDialogOpen(benchmark::State &state)
{
    FormSetUp s;
    for (auto _ : state) {
        closeOnceShown();
        s.form->DisplayCommunicationPropertyPanelExecute();
    }
}
BENCHMARK(BM_PropertiesDialogOpen)->Unit(benchmark::kMillisecond);

void BM_BarePropertiesDialog(benchmark::State &state)
{
    FormSetUp s;
    std::vector<QString> texts;
    for (int code = 0; code < 128; ++code)
        texts.push_back(QStringLiteral("Hex %1 <%2>").arg(code, 2, 16, QLatin1Char('0')).arg(code));
    for (auto _ : state) {
        QDialog dialog(s.form);
        dialog.resize(512, 373);
        for (int i = 0; i < 6; ++i) {
            auto *list = new QComboBox(&dialog);
            list->setGeometry(10 + 80 * i, 10, 75, 21);
            for (const QString &text : texts)
                list->addItem(text);
            list->setCurrentIndex(i);
        }
        closeOnceShown();
        dialog.exec();
    }
}
BENCHMARK(BM_BarePropertiesDialog)->Unit(benchmark::kMillisecond);
KEL_BENCH_RATIO("communication properties dialog until shown", BM_PropertiesDialogOpen, BM_BarePropertiesDialog,
                2.0);

void BM_LoomnetRedraw(benchmark::State &state)
{
    FormSetUp s;
    for (auto _ : state)
        s.form->DisplayPageLoomnetExecute();
}
BENCHMARK(BM_LoomnetRedraw)->Unit(benchmark::kMicrosecond);

void BM_BareLoomnetFill(benchmark::State &state)
{
    FormSetUp s;
    std::vector<std::pair<std::string, QWidget *>> bound;
    for (const auto &group : s.form->loomnetGroups)
        if (const Layout::Parameter *p = s.form->boundParameter(group.control))
            bound.emplace_back(Layout::getParameterKey(p), group.control);
    std::string text;
    for (auto _ : state)
        for (const auto &[key, control] : bound) {
            s.manager->getParameter(key, text, SkarnCfgConfigManager::ID_ACTUAL);
            const int value = std::stoi(text);
            s.manager->getParameter(key, text, SkarnCfgConfigManager::ID_STANDARD);
            if (auto *edit = qobject_cast<QLineEdit *>(control))
                edit->setText(QString::number(value));
            else if (auto *list = qobject_cast<QComboBox *>(control))
                list->setCurrentIndex(value);
            else if (auto *box = qobject_cast<QCheckBox *>(control))
                box->setChecked(value != 0);
        }
}
BENCHMARK(BM_BareLoomnetFill)->Unit(benchmark::kMicrosecond);
KEL_BENCH_RATIO("Loomnet-master page redraw", BM_LoomnetRedraw, BM_BareLoomnetFill, 2.0);

} // namespace
