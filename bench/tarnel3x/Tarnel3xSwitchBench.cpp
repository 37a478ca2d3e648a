// The Tarnel 34 form's Switch page (a program of its own, as the form needs
// an application), on the staged layout of version 0202 with all fourteen
// events in both panels: the page's display (re-reads, function and panel
// buttons, logic diagram) beside the bare re-reads of its editors and event
// parameters plus a bare QPainter drawing the diagram's recorded commands on
// an image of the same size.
//   QT_QPA_PLATFORM=offscreen build/rel/bench/kel_tarnel3x_bench
#include "BenchRatio.h"
#include "TVUND_CfgBit.h"
#include "TVUND_CfgNumeric.h"
#include "Tarnel3xBenchSetUp.h"
#include "TarnelImage.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct SwitchSetUp : Tarnel3xBenchSetUp {
    SwitchSetUp() : Tarnel3xBenchSetUp(833, "TARNEL34V0202")
    {
        for (const tarnel::SwitchEvent &e : tarnel::tarnel34SwitchEvents())
            for (const char *side : {tarnel::switchActivationPrefix, tarnel::switchDeactivationPrefix})
                set(side + std::string(e.leaf), "1");
        form->GraphicConfigPageControl->setCurrentWidget(form->Switch1);
        QApplication::processEvents();
    }
};

void BM_DisplaySwitchPage34(benchmark::State &state)
{
    SwitchSetUp s;
    for (auto _ : state)
        s.form->DisplayPageSwitchExecute();
}
BENCHMARK(BM_DisplaySwitchPage34)->Unit(benchmark::kMillisecond);

std::vector<QPoint> pointsOf(const std::string &command)
{
    std::vector<QPoint> points;
    std::size_t at = command.find(' ');
    while (at != std::string::npos) {
        int x = 0, y = 0;
        if (std::sscanf(command.c_str() + at + 1, "%d,%d", &x, &y) == 2)
            points.emplace_back(x, y);
        at = command.find(' ', at + 1);
    }
    return points;
}

// The floor: the two editors and 28 event parameters read, and the
// diagram's figures drawn by a bare QPainter; with states also the state
// reads the display makes (the group's and each event parameter's state
// against the standard set), to tell the page's own cost from theirs.
void bareSwitchFloor(benchmark::State &state, bool states)
{
    SwitchSetUp s;
    std::vector<const tarnel::Tarnel3xForm::Parameter *> parameters;
    for (const tarnel::SwitchEvent &e : tarnel::tarnel34SwitchEvents())
        for (const char *side : {tarnel::switchActivationPrefix, tarnel::switchDeactivationPrefix})
            parameters.push_back(s.form->FindConfigParameter(side + std::string(e.leaf)));
    const tarnel::Tarnel3xForm::Parameter *group = s.form->FindConfigParameter("switch.switch0");
    tarnel::RecordingCanvas recording;
    s.form->PaintSwitchLogicExecute(&recording);
    QImage image(s.form->Switch1Image->size(), QImage::Format_ARGB32_Premultiplied);
    const QFont font = s.form->Switch1Image->font();
    std::string text;
    for (auto _ : state) {
        s.form->Switch1SignalInvert->reInitFromCongigManager();
        s.form->Switch1PulseWidth->reInitFromCongigManager();
        for (const tarnel::SwitchEvent &e : tarnel::tarnel34SwitchEvents())
            for (const char *side : {tarnel::switchActivationPrefix, tarnel::switchDeactivationPrefix})
                s.manager->getParameter(side + std::string(e.leaf), text, SkarnCfgConfigManager::ID_ACTUAL);
        if (states) {
            int bits = s.form->GetParameterGroupState(group);
            for (const auto *parameter : parameters)
                bits |= s.form->GetParameterGroupState(parameter);
            benchmark::DoNotOptimize(bits);
        }
        QPainter painter(&image);
        painter.setFont(font);
        for (const std::string &c : recording.commands()) {
            const std::vector<QPoint> p = pointsOf(c);
            if (c.rfind("fill ", 0) == 0 && p.size() == 2)
                painter.fillRect(QRect(p[0], p[1]), Qt::lightGray);
            else if (c.rfind("line ", 0) == 0 && p.size() == 2)
                painter.drawLine(p[0], p[1]);
            else if (c.rfind("polyline ", 0) == 0)
                painter.drawPolyline(p.data(), int(p.size()));
            else if (c.rfind("ellipse ", 0) == 0 && p.size() == 2)
                painter.drawEllipse(QRect(p[0], p[1]));
            else if (c.rfind("text ", 0) == 0 && !p.empty())
                painter.drawText(p[0], QString::fromStdString(c.substr(c.find(' ', 5) + 1)));
            else if (int width = 1; std::sscanf(c.c_str(), "pen %*s %d", &width) == 1)
                painter.setPen(QPen(Qt::black, width));
        }
        benchmark::DoNotOptimize(text);
    }
    state.counters["commands"] = double(recording.commands().size());
}
void BM_BareSwitchFloor(benchmark::State &state)
{
    bareSwitchFloor(state, false);
}
BENCHMARK(BM_BareSwitchFloor)->Unit(benchmark::kMillisecond);
void BM_BareSwitchFloorWithStates(benchmark::State &state)
{
    bareSwitchFloor(state, true);
}
BENCHMARK(BM_BareSwitchFloorWithStates)->Unit(benchmark::kMillisecond);
KEL_BENCH_RATIO("Tarnel 34 Switch page display, fourteen events", BM_DisplaySwitchPage34, BM_BareSwitchFloor,
                2.0);
KEL_BENCH_RATIO("the same against the floor with the state reads", BM_DisplaySwitchPage34,
                BM_BareSwitchFloorWithStates, 0.0);

} // namespace
