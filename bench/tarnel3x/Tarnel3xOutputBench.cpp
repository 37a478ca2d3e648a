// The Tarnel 37 form's Output page (a program of its own, as the form needs
// an application), on the staged layout of version 0200: a function chosen
// for a module, through the configuration manager's change notification,
// until the monitor has been drawn again, beside a bare QPainter drawing the
// same boxes, pictures and texts on an image of the same size.
//   QT_QPA_PLATFORM=offscreen build/rel/bench/kel_tarnel3x_bench
#include "BenchRatio.h"
#include "Tarnel3xBenchSetUp.h"
#include "TarnelImage.h"
#include "TarnelPageImages.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include <algorithm>
#include <string>

namespace {

const std::string modules = "tarnel_measurement.value_output.host.format.output_modul.";

// A telegram of every kind of field: three values, flags and the direction.
struct OutputSetUp : Tarnel3xBenchSetUp {
    OutputSetUp() : Tarnel3xBenchSetUp(881, "TARNEL37V0200")
    {
        set("tarnel_measurement.value_output.host.format.output_length", "16");
        const char *codes[] = {"128", "129", "130", "132", "134", "135", "136", "147", "137", "0"};
        for (int n = 1; n <= 10; ++n)
            set(modules + "modul_" + std::to_string(n) + ".function", codes[n - 1]);
        form->GraphicConfigPageControl->setCurrentWidget(form->Output);
        // The pointer over module 2.
        QToolButton *button = form->OutputHeaderChoiceToolButton[1];
        QMouseEvent move(QEvent::MouseMove, QPointF(4, 4), button->mapToGlobal(QPointF(4, 4)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &move);
        QApplication::processEvents();
    }
    QAction *item(int n) const
    {
        return form->OutputHeaderPopupMenu->findChild<QAction *>(
            QStringLiteral("OutputHeaderMenuItem%1").arg(n));
    }
};

void BM_OutputModuleChoice(benchmark::State &state)
{
    OutputSetUp s;
    // Error state and band error in turn: each choice is a change.
    QAction *items[] = {s.item(4), s.item(3)};
    int step = 0;
    for (auto _ : state)
        s.form->OutputHeaderMenuItem0Click(items[step++ % 2]);
    state.counters["bits"] = s.form->outputBitTotal();
}
BENCHMARK(BM_OutputModuleChoice)->Unit(benchmark::kMillisecond);

// The monitor's figures, drawn with a bare QPainter: as many boxes, pictures
// and texts as the monitor draws, on an image of its size.
void BM_BareMonitorPaint(benchmark::State &state)
{
    OutputSetUp s;
    tarnel::RecordingCanvas recording;
    s.form->DisplayMonitorExecute(&recording);
    const auto count = [&recording](const char *kind) {
        return int(std::count_if(recording.commands().begin(), recording.commands().end(),
                                 [kind](const std::string &c) { return c.rfind(kind, 0) == 0; }));
    };
    const int boxes = count("rectangle "), pictures = count("image "), texts = count("text ");
    QPixmap picture = tarnel::outputHeaderImage(11).pixmap(25, 25);
    QImage image(s.form->OutputMonitorImage->size(), QImage::Format_ARGB32_Premultiplied);
    const QFont font = s.form->OutputMonitorImage->font();
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setFont(font);
        painter.fillRect(image.rect(), Qt::lightGray);
        for (int i = 0; i < boxes; ++i) {
            painter.fillRect(25 + 41 * i, 9, 31, 31, Qt::lightGray);
            painter.drawRect(25 + 41 * i, 9, 30, 30);
        }
        for (int i = 0; i < pictures; ++i)
            painter.drawPixmap(28 + 41 * i, 12, picture);
        for (int i = 0; i < texts; ++i) {
            const QString text = QString::number(i + 1);
            const QRect box(25 + 20 * i % 600, 45, painter.fontMetrics().horizontalAdvance(text),
                            painter.fontMetrics().height());
            painter.fillRect(box, Qt::lightGray);
            painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
        }
    }
    state.counters["boxes"] = boxes;
    state.counters["texts"] = texts;
}
BENCHMARK(BM_BareMonitorPaint)->Unit(benchmark::kMillisecond);
KEL_BENCH_RATIO("Output module choice until the monitor is drawn", BM_OutputModuleChoice, BM_BareMonitorPaint,
                2.0);

} // namespace
