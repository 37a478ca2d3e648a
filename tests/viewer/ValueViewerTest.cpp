/*
 * Drives the live value viewer, its options dialog and the manager that opens the viewer from a
 * tab page. Settings go through the registry class into a folder made new for each test, so a test
 * stores what it needs, shows the form and then reads back what was written. Measured lines enter
 * as notifications posted from the test thread or a reader thread, or as frames through a real
 * channel; the viewer collects them in its channel state and a timer tick moves them into the
 * chart. Frames the viewer sends are recorded, and their order is part of what is checked.
 */
#include "FramedSerialChannel.h"
#include "KelRegistry.h"
#include "MessageBoxAnswerer.h"
#include "NotificationBase.h"
#include "NotificationMsgBase.h"
#include "NotificationQuilby.h"
#include "PtkQuilbyFrame.h"
#include "SimulatedDevice.h"
#include "TTarnelValueViewerForm.h"
#include "TTarnelViewerOptionsForm.h"
#include "TViewerManager.h"
#include "ToolTabClickMark.h"

#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QValueAxis>

#include <atomic>
#include <cstdio>
#include <numeric>
#include <sstream>
#include <thread>

namespace {

const std::string root = "\\Software\\Varnholt\\TarnelConfigurationTool\\";
// The root already ends in a backslash, so the key holds two in a row. The manager test expects
// its viewer to have exactly this spelling.
const std::string key = root + "\\Viewer";

std::int32_t stored(const std::string &name)
{
    KelRegistry reg;
    reg.openKey(key, true);
    return reg.readInteger(name);
}

std::string storedText(const std::string &name)
{
    KelRegistry reg;
    reg.openKey(key, true);
    return reg.readString(name);
}

// Call it before the form is shown if the form is to start with the value; a later call changes
// the store behind an open form, which some tests do on purpose.
void store(const std::string &name, std::int32_t value)
{
    KelRegistry reg;
    reg.openKey(key, true);
    reg.writeInteger(name, value);
    reg.closeKey();
}

// Counts the value names under the viewer key, so a setting that is added or dropped shows up even
// when no test reads it.
std::size_t storedCount()
{
    KelRegistry reg;
    reg.openKey(key, true);
    return reg.valueNames().size();
}

// A viewer whose frames are recorded instead of sent.
struct RecordedViewer {
    TTarnelValueViewerForm form;
    std::vector<std::string> sent;
    explicit RecordedViewer(std::uint32_t type, bool channel = true)
    {
        // The key, the wait and the device type are set before show(), because showing the form
        // already reads the settings and sends the requests.
        form.RegistryKey = key;
        form.requestWaitMs = 0;
        form.setDeviceTypeCode(type);
        // The lambda holds this object's address, so a RecordedViewer has to stay where it was
        // built; the burst test keeps one on the heap for its early release. Without a channel it
        // returns false and records nothing.
        form.sendFrame = [this, channel](const std::string &text) {
            if (channel)
                sent.push_back(text);
            return channel;
        };
    }
};

// The text is handed on in the calling thread, so a test thread that posts plays the part of the
// channel's reading thread.
void post(const std::string &text)
{
    NotificationBase::post(true, NotificationMsgBase::KindReceivedTraffic, 0, text);
}

} // namespace

class ValueViewerTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and again for each data row, so settings stored
    // by one row cannot reach the next.
    void init()
    {
        m_config = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", m_config->path().toUtf8());
    }
    void cleanup() { m_config.reset(); }

    // The last column is the whole traffic from show to close, in order. The parameter requests
    // depend on the device type, the interval is padded to four digits (7 gives MMT0007), and MM-
    // ends the list even where no measurement was started.
    void requestsOnShowAndClose_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("interval");
        QTest::addColumn<QStringList>("frames");
        QTest::newRow("Tarnel 34") << 833 << 100
                                   << QStringList{"PR00512015", "PR00386001", "PR00606001", "MMT0100", "MM-"};
        QTest::newRow("Tarnel 37") << 881 << 7
                                   << QStringList{"PR00512015", "PR00386001", "PR00617001", "MMT0007", "MM-"};
        QTest::newRow("Tarnel 8") << 129 << 9999 << QStringList{"PR00730015", "PR00673001", "MMT9999", "MM-"};
        QTest::newRow("another device") << 200 << 250 << QStringList{"MMT0250", "MM-"};
        QTest::newRow("no device") << 0 << 100 << QStringList{"MMT0100", "MM-"};
        // 123456 does not fit four digits, so the MMT frame is left out while the parameter
        // requests still go.
        QTest::newRow("interval beyond four digits")
            << 129 << 123456 << QStringList{"PR00730015", "PR00673001", "MM-"};
        QTest::newRow("negative interval") << 0 << -100 << QStringList{"MM-"};
    }
    void requestsOnShowAndClose()
    {
        QFETCH(int, type);
        QFETCH(int, interval);
        QFETCH(QStringList, frames);
        store("GraphikMeasurementInterval", interval);
        // Has to exist before show(), since a bad interval brings up its message box there.
        MessageBoxAnswerer answerer;
        RecordedViewer v(static_cast<std::uint32_t>(type));
        v.form.show();
        // Start is enabled only when the measurement did not begin, so it must be the exact
        // opposite of a valid interval: 9999 disables it, 123456 leaves it enabled.
        QCOMPARE(v.form.MeasurementStart->isEnabled(), !(interval >= 1 && interval <= 9999));
        if (interval < 1 || interval > 9999) {
            QCOMPARE(answerer.seen().size(), 1);
            QVERIFY(answerer.seen().front().text.contains("GraphikMeasurementInterval"));
            QVERIFY(!v.form.measuring());
        }
        v.form.close();
        QStringList sent;
        for (const std::string &s : v.sent)
            sent << QString::fromStdString(s);
        QCOMPARE(sent, frames);
        QCOMPARE(stored("GraphikMeasurementInterval"), interval); // kept as stored
    }

    // The send function reports failure here, yet start and stop must still change places;
    // otherwise the user could not get out of the measuring state.
    void withoutChannelTheButtonsStillSwitch()
    {
        RecordedViewer v(881, false);
        v.form.show();
        QVERIFY(!v.form.MeasurementStart->isEnabled());
        QVERIFY(v.form.MeasurementStop->isEnabled());
        v.form.MeasurementStop->trigger();
        QVERIFY(v.form.MeasurementStart->isEnabled());
        QVERIFY(!v.form.MeasurementStop->isEnabled());
        QVERIFY(v.sent.empty());
    }

    // Nothing is stored beforehand, so the numbers checked are the viewer's own defaults, which
    // showing and closing it write out.
    void emptyStoreHoldsEveryValueAfterShowAndClose()
    {
        RecordedViewer v(881);
        v.form.show();
        v.form.close();
        QCOMPARE(storedCount(), std::size_t(19));
        QCOMPARE(stored("GraphikPoligonSize"), 500);
        QCOMPARE(stored("GraphikYLStop"), 1000000);
        QCOMPARE(stored("NumericFontSize"), 1);
        QCOMPARE(stored("GraphikXAutoscale"), 0);
        QCOMPARE(storedText("GraphikXLabel"), std::string("Measurements"));
        // Without a language reader the titles are empty: only the units show.
        QCOMPARE(v.form.DistanceLabel->text(), QStringLiteral(" [mm]"));
        QCOMPARE(v.form.VelocityLabel->text(), QStringLiteral(" [mm/s]"));
    }

    // Unlike a bad interval, which is kept as stored, this index is replaced in the store once the
    // viewer has been shown and closed.
    void fontSizeIndexNineShowsTenPointsAndIsStoredAsOne()
    {
        store("NumericFontSize", 9);
        RecordedViewer v(881);
        v.form.show();
        QCOMPARE(v.form.DistanceValue->font().pointSize(), 10);
        v.form.close();
        QCOMPARE(stored("NumericFontSize"), 1);
    }

    void repliesAndValueLinesFromTheReadingThread()
    {
        // Declared before the viewer, so it is destroyed after it.
        NotificationQuilby registry;
        RecordedViewer v(881);
        v.form.show();
        // The replies come after the requests, while the viewer measures.
        std::thread reader([] {
            post("PT0005120800000002000");
            post("PT00038604");
            post("PT00061702");
        });
        // After the join all three replies have been posted. The labels are then awaited with QTRY
        // because the replies are handled in the window's thread, which needs its event loop to
        // run.
        reader.join();
        QTRY_COMPARE(v.form.DistanceLabel->text(), QStringLiteral(" [cm]"));
        QTRY_COMPARE(v.form.VelocityLabel->text(), QStringLiteral(" [0.1 mm/s]"));
        // The unit from the reply goes into the store and the axis title without the brackets that
        // the label adds.
        QCOMPARE(storedText("GraphikYLLabel"), std::string("cm"));
        QCOMPARE(v.form.leftAxis->titleText(), QStringLiteral("cm"));
        // A line that arrives before the reset tick is dropped with the chart.
        std::thread first([] { post("  1234.5 -0002.25"); });
        first.join();
        // The counter back at 0 shows that the reset tick has passed. Posting the next lines
        // earlier could lose them with the old chart, and the count of 2 below would fail.
        QTRY_VERIFY(v.form.channelState()->counter() == 0);
        std::thread lines([] {
            post("  1234.5 -0002.25");
            post("V1.05 terminal reply"); // not a value line
            post("  -17.75 00003.50");
        });
        lines.join();
        // Three texts were posted but the terminal reply adds no point. The labels show the last
        // line, with the leading zeros of 00003.50 gone and its decimals kept.
        QTRY_COMPARE(v.form.position_measurement_->count(), 2);
        QCOMPARE(v.form.DistanceValue->text(), QStringLiteral("-17.75"));
        QCOMPARE(v.form.VelocityValue->text(), QStringLiteral("3.50"));
        // The x value is the sample's number since the reset, so the first line after it lies at
        // 0.
        QCOMPARE(v.form.velocity_measurement_->at(0), QPointF(0, -2.25));
        v.form.close();
        // The viewer is taken out of the registry explicitly; closing the window comes first, as
        // in the other tests that look at the registry.
        v.form.UnRegisterNotificationExecute();
        QVERIFY(registry.getItemNames().empty());
    }

    // Checks that a viewer can be closed and freed while another thread goes on posting, and that
    // no line posted afterwards still reaches its state.
    void burstFromAReaderWhileTheWindowTicksAndTheViewerCloses()
    {
        NotificationQuilby registry;
        auto v = std::make_unique<RecordedViewer>(881);
        v->form.show();
        std::atomic<bool> stop{false};
        std::atomic<int> posted{0};
        std::thread reader([&] {
            for (int i = 0; !stop.load(); ++i) {
                // Every thousandth round sends two replies in place of a value line, so units
                // change in the middle of the samples.
                if (i % 1000 == 999) {
                    post("PT00038604");
                    post("PT0005120A00000001000");
                } else {
                    post("      " + std::to_string(i % 5000));
                }
                // Counts rounds, not texts, and is set after the post, so a round that is counted
                // has been delivered in full.
                posted = i + 1;
                // A fast device (10 kHz), not a flood the chart could never draw.
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        });
        // The window ticks meanwhile.
        QTRY_VERIFY_WITH_TIMEOUT(posted.load() >= 10000 && v->form.position_measurement_->count() > 100, 30000);
        QCOMPARE(v->form.DistanceLabel->text(), QStringLiteral(" [cm]"));
        // Held separately from the form, so the counter can still be read after the viewer has
        // been freed.
        const auto state = v->form.channelState();
        v->form.close();
        v->form.UnRegisterNotificationExecute();
        // Taken after the viewer left the registry; from here on the number must not move.
        const std::uint32_t atClose = state->counter();
        v.reset(); // freed in the middle of the burst
        const int postedAtClose = posted.load();
        // Lets at least 500 more rounds pass with the viewer gone, so a late delivery would have
        // had its chance to show.
        while (posted.load() < postedAtClose + 500)
            std::this_thread::yield();
        // The thread uses this function's locals by reference, so it must be stopped and joined
        // before they go.
        stop = true;
        reader.join();
        QCoreApplication::processEvents(); // replies queued before the close find no viewer
        QCOMPARE(state->counter(), atClose);
        QVERIFY(registry.getItemNames().empty());
    }

    // Three minutes of what 115200 baud carries (576 lines a second, about
    // 29 a tick), then a flood the window never keeps up with: the series hold
    // what the x axis shows and a window more, the pending lines stay bounded
    // and a tick at the end costs what one at the start did.
    void aLongRunAndAFloodKeepTheChartBounded()
    {
        constexpr int polygon = 100;
        store("GraphikPoligonSize", polygon);
        NotificationQuilby registry;
        RecordedViewer v(881);
        v.form.show();
        QLineSeries *series = v.form.position_measurement_;
        // Two right-aligned columns of ten make 21 characters, well within the buffer. The
        // position climbs to 6999 and starts again, the velocity runs from 0 down to -299.
        const auto line = [](int i) {
            char text[32];
            std::snprintf(text, sizeof text, "%10d %10d", i % 7000, -(i % 300));
            return std::string(text);
        };
        // Twenty ticks a second for three minutes make 3600 ticks, and with 29 lines each 104400
        // lines.
        constexpr int ticks = 3 * 60 * 20;
        constexpr int perTick = 29;
        int posted = 0;
        int largest = 0;
        std::vector<qint64> tickNs;
        QElapsedTimer clock;
        for (int tick = 0; tick < ticks; ++tick) {
            for (int i = 0; i < perTick; ++i)
                post(line(posted++));
            clock.start();
            // The tick is called directly and no event loop runs in between, so each tick meets
            // exactly the 29 lines just posted.
            v.form.timer_Timer();
            tickNs.push_back(clock.nsecsElapsed());
            largest = std::max({largest, series->count(), v.form.velocity_measurement_->count()});
        }
        // No reply was posted, hence no reset: the counter holds all 104400 lines although the
        // chart keeps a small part of them.
        QCOMPARE(v.form.channelState()->counter(), std::uint32_t(posted));
        // The axis jumps by a tenth of the window: it shows at most that much more.
        constexpr int bound = 2 * polygon + polygon / 10 + 1;
        // With a window of 100 the bound is 200 + 10 + 1 = 211 points.
        QVERIFY2(largest <= bound, qPrintable(QString::number(largest)));
        // Every sample the x axis shows is there, the newest last.
        QVERIFY(series->at(0).x() <= v.form.bottomAxis->min());
        // The last sample has number 104399, so its position is 104399 % 7000 = 6399 and its
        // velocity below is -(104399 % 300) = -299.
        QCOMPARE(series->at(series->count() - 1), QPointF(posted - 1, (posted - 1) % 7000));
        QCOMPARE(v.form.velocity_measurement_->at(v.form.velocity_measurement_->count() - 1).y(),
                 double(-((posted - 1) % 300)));
        // Averages 1000 ticks from the given index. The early stretch starts at 100 to leave out
        // the first ticks, the late one covers 2600 to 3599.
        const auto mean = [&](std::size_t from) {
            return std::accumulate(tickNs.begin() + from, tickNs.begin() + from + 1000, qint64(0)) / 1000;
        };
        // A generous guard only: the points counted above are the measure.
        QVERIFY2(mean(tickNs.size() - 1000) <= 3 * mean(100) + 5'000'000,
                 qPrintable(QString("%1 ns at the start, %2 ns at the end").arg(mean(100)).arg(mean(tickNs.size() - 1000))));

        // A peer that sends without pause while the window is busy elsewhere.
        for (int i = 0; i < 50000; ++i)
            post(line(posted++));
        // 50000 lines came without a tick, but at most 2 * 201 = 402 may be waiting.
        QVERIFY(v.form.channelState()->pendingCount() <= 2 * (2 * polygon + 1));
        v.form.timer_Timer();
        QVERIFY(series->count() <= bound);
        // Dropped lines still count for x: after 154400 lines the newest point lies at 154399, so
        // the axis does not fall behind the device.
        QCOMPARE(series->at(series->count() - 1).x(), double(posted - 1));
        QVERIFY(series->at(0).x() <= v.form.bottomAxis->min());
        QCOMPARE(v.form.positionWindow().size(), std::size_t(polygon));
        v.form.close();
        v.form.UnRegisterNotificationExecute();
    }

    // Frames through the real channel from a simulated device: those with a
    // wrong block check or for another station are refused by the channel
    // and never drawn.
    void onlyFramesTheChannelAcceptedAreDrawn_data()
    {
        // 0 means frames without a block check; any other value is also the mode passed on when
        // one is added.
        QTest::addColumn<int>("bccMode");
        QTest::addColumn<int>("address"); // one-character address (mode 1, format 2); 0: none
        QTest::addColumn<QString>("refusedAddress");
        QTest::newRow("wrong block check") << 1 << 0 << QString();
        // This station's address is a blank, the other's a plus sign, so the
        // other's frames would read as values too.
        QTest::newRow("another station") << 0 << int(' ') << QStringLiteral("+");
    }
    void onlyFramesTheChannelAcceptedAreDrawn()
    {
        QFETCH(int, bccMode);
        QFETCH(int, address);
        QFETCH(QString, refusedAddress);
        char text[128];
        // The numbers are written in hexadecimal. The address row gives a mode of 00000001 and an
        // address of 00000020 for the blank, the block check row zeros in both places.
        std::snprintf(text, sizeof text, "{ 01 02 02 0d 0a %08x 00000000 %08x 00000002 %08x }", bccMode,
                      address ? 1 : 0, address);
        std::istringstream in(text);
        PtkQuilbyFrame::FramingParameter framing;
        QVERIFY(framing.readFrom(in));
        NotificationQuilby registry;
        FramedSerialChannel channel(framing);
        // Only the incoming side uses the channel; what this viewer sends is still just recorded.
        RecordedViewer v(881);
        v.form.show();
        QVERIFY(v.form.measuring());
        // Left-aligned and filled with blanks to ten characters, so 7 and 5007 give values of
        // equal length.
        const auto value = [](int n) {
            char field[16];
            std::snprintf(field, sizeof field, "%-10d", n);
            return std::string(field);
        };
        const std::string own = address ? std::string(1, char(address)) : std::string();
        // Refused and accepted frames in turns: accepted 0 to 19, refused 5000 on.
        for (int i = 0; i < 20; ++i) {
            // Refused values start at 5000, far from the accepted 0 to 19, so one that got drawn
            // would be easy to tell.
            std::string refused = refusedAddress.toStdString() + value(5000 + i);
            if (bccMode) {
                refused = SimulatedDevice::withBcc(refused, bccMode);
                // Changes the last character to A, or to B if it was A already, so the result
                // differs from the correct check whatever that was.
                refused.back() = refused.back() == 'A' ? 'B' : 'A';
            }
            channel.device().send(SimulatedDevice::frame(refused));
            const std::string good = own + value(i);
            channel.device().send(SimulatedDevice::frame(bccMode ? SimulatedDevice::withBcc(good, bccMode) : good));
        }
        QLineSeries *series = v.form.position_measurement_;
        // The last accepted frame comes after every refused one.
        QTRY_VERIFY(series->count() > 0 && series->at(series->count() - 1).y() == 19);
        // The awaited last point alone would not show a refused frame drawn between the good ones;
        // the count and the points one by one do.
        QCOMPARE(series->count(), 20);
        for (int i = 0; i < 20; ++i)
            QCOMPARE(series->at(i), QPointF(i, i));
        v.form.close();
        v.form.UnRegisterNotificationExecute();
    }

    void tarnel8HidesTheVelocity()
    {
        RecordedViewer v(129);
        v.form.show();
        QVERIFY(!v.form.VelocityValue->isVisible());
        QVERIFY(!v.form.VelocityLabel->isVisible());
        QVERIFY(!v.form.velocity_measurement_->isVisible());
        // The counter-check: in a window that is not shown every widget counts as invisible, and
        // the three checks above would pass for nothing.
        QVERIFY(v.form.DistanceValue->isVisible());
    }

    void logoStripShortensTheChart()
    {
        RecordedViewer without(881);
        without.form.show();
        const int height = without.form.new_graph_->height();
        without.form.close();
        // Stored once the first viewer has been measured and closed, so only the second one starts
        // with the strip.
        store("Info", 1);
        RecordedViewer with(881);
        with.form.show();
        // Both windows need the same size, or the height difference would not come from the strip
        // alone. The first form is closed but still exists, so its size can be read.
        with.form.resize(without.form.size());
        QCOMPARE(with.form.new_graph_->height(), height - 50);
        QVERIFY(with.form.CompanyLogoImage->isVisible());
        // The two names are the second and third parts of the registry path.
        QCOMPARE(with.form.CompanyName2Label->text(), QStringLiteral("Varnholt"));
        QCOMPARE(with.form.CompanyName3Label->text(), QStringLiteral("TarnelConfigurationTool"));
    }

    void zoomAllAndZoomInOut()
    {
        RecordedViewer v(881);
        v.form.show();
        QVERIFY(v.form.ZoomAllToolButton->isChecked());
        v.form.ZoomAllToolButton->click(); // unmarked: the fixed ranges, autoscale off and stored
        QVERIFY(!v.form.ZoomAllToolButton->isChecked());
        QCOMPARE(stored("GraphikYLAutoscale"), 0);
        // With autoscale off the axis ends at the stored stop value, here the default of 1000000.
        QCOMPARE(v.form.leftAxis->max(), 1000000.0);
        v.form.ZoomAllToolButton->click();
        QVERIFY(v.form.ZoomAllToolButton->isChecked());
        QCOMPARE(stored("GraphikYLAutoscale"), 1);
        // Zooming by hand takes the mark off the button but must not change the stored choice,
        // unlike a click on the button itself.
        v.form.ZoomInToolButton->click();
        QVERIFY(!v.form.ZoomAllToolButton->isChecked());
        QCOMPARE(stored("GraphikYLAutoscale"), 1); // the stored flag stays
        // Zoom all again fits the axes at the next samples.
        v.form.ZoomAllToolButton->click();
        v.form.channelState()->addSample(100, 0);
        v.form.channelState()->addSample(103, 0);
        // The fit happens in the tick, not in the click. Samples of 100 and 103 give an axis from
        // 96 to 106, with some room on both sides.
        v.form.timer_Timer();
        QCOMPARE(v.form.leftAxis->min(), 96.0);
        QCOMPARE(v.form.leftAxis->max(), 106.0);
        v.form.ZoomOutoolButton->click();
        QVERIFY(!v.form.ZoomAllToolButton->isChecked());
    }

    void ticksScrollTheXAxis()
    {
        store("GraphikPoligonSize", 500);
        RecordedViewer v(881);
        v.form.show();
        for (int i = 0; i < 501; ++i) {
            v.form.channelState()->addSample(static_cast<float>(i), 0);
            v.form.timer_Timer();
        }
        // The 501st sample, at x = 500, has moved the axis: it starts at 1, the oldest of the last
        // 500 samples, and ends at 1 + 500 + 50, a tenth of the window ahead.
        QCOMPARE(v.form.bottomAxis->min(), 1.0);
        QCOMPARE(v.form.bottomAxis->max(), 551.0);
        QCOMPARE(v.form.positionWindow().size(), std::size_t(500));
        QCOMPARE(v.form.DistanceValue->text(), QStringLiteral("500"));
    }

    void optionsDialogForTarnel8HidesTheVelocity()
    {
        TTarnelViewerOptionsForm d;
        d.RegistryKey = key;
        d.setDeviceTypeCode(129);
        d.show();
        for (QWidget *w : std::initializer_list<QWidget *>{
                 d.NumericOptionsVelFontColor, d.GraphikViewerVelPlotColor, d.GraphikViewerRightYAxisText,
                 d.GraphikViewerRightYAxisStart, d.GraphikViewerRightYAxisStop, d.Bevel3})
            QVERIFY(!w->isVisible());
        QVERIFY(d.GraphikViewerPosPlotColor->isVisible());
        // Samples times interval in milliseconds, with the defaults 500 * 100 = 50000 ms.
        QCOMPARE(d.GraphikViewerPoligonSizeTimeLabel->text(), QStringLiteral("50.00 s"));
        QCOMPARE(d.size(), QSize(504, 388));
    }

    void optionsDurationLabel()
    {
        TTarnelViewerOptionsForm d;
        d.RegistryKey = key;
        d.show();
        // 333 * 125 ms is 41.625 s and shows as 41.62, and 5 ms shows as 0.00: the half is not
        // rounded up. An interval of 0 empties the label, an empty interval does not.
        struct Step {
            const char *size, *interval, *label;
        } steps[] = {{"333", "125", "41.62 s"}, {"5", "1", "0.00 s"}, {"5", "", "0.00 s"}, {"5", "0", ""}};
        for (const Step &s : steps) {
            d.GraphikViewerPoligonSize->setText(s.size);
            d.GraphikViewerMeasurementInterval->setText(s.interval);
            QCOMPARE(d.GraphikViewerPoligonSizeTimeLabel->text(), QString::fromLatin1(s.label));
        }
        // The end of the x axis follows the number of samples typed in.
        QCOMPARE(d.GraphikViewerXAxisStop->text(), QStringLiteral("5"));
    }

    void optionsKeyFilterTypedAndPasted()
    {
        TTarnelViewerOptionsForm d;
        d.RegistryKey = key;
        d.show();
        QLineEdit *edit = d.GraphikViewerPoligonSize;
        edit->clear();
        edit->setFocus();
        // Typed characters are filtered one at a time, so the digits around the minus sign and the
        // letter survive.
        QTest::keyClicks(edit, "-12a3");
        QCOMPARE(edit->text(), QStringLiteral("123"));
        // Backspace has to pass the filter although it is not a digit.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), QStringLiteral("12"));
        QApplication::clipboard()->setText(QStringLiteral("-5"));
        // Pasted text is taken or refused as a whole: -5 adds nothing, not even its 5.
        edit->paste();
        QCOMPARE(edit->text(), QStringLiteral("12"));
        QApplication::clipboard()->setText(QStringLiteral("45"));
        edit->paste();
        QCOMPARE(edit->text(), QStringLiteral("1245"));
    }

    void optionsAutoscaleBoxAndOk()
    {
        TTarnelViewerOptionsForm d;
        d.RegistryKey = key;
        d.show();
        // Cleared first so that the next call is a real change; a check box sends no toggled
        // signal when it is set to the state it has.
        d.GraphikViewerLeftYAxisAutoscale->setChecked(false);
        QVERIFY(d.GraphikViewerYAxisStart->isEnabled());
        d.GraphikViewerLeftYAxisAutoscale->setChecked(true);
        // The one box governs the right axis as well as the left.
        for (QWidget *w : std::initializer_list<QWidget *>{
                 d.GraphikViewerYAxisStart, d.GraphikViewerYAxisStop, d.GraphikViewerLeftYAxisStartLabel,
                 d.GraphikViewerLeftYAxisStopLabel, d.GraphikViewerRightYAxisStart,
                 d.GraphikViewerRightYAxisStop, d.GraphikViewerRightYAxisStartLabel,
                 d.GraphikViewerRightYAxisStopLabel})
            QVERIFY(!w->isEnabled());
        d.ButtonOk->click();
        QCOMPARE(d.result(), 1);
        // The caller writes the settings after OK with this call.
        QVERIFY(d.SetRegistryValuesExecute());
        QCOMPARE(stored("GraphikYLAutoscale"), 1);
        QCOMPARE(stored("GraphikYLStart"), 0);
        // No viewer ran before, so this is the dialog's own default, 1000, where the viewer writes
        // 1000000 into an empty store.
        QCOMPARE(stored("GraphikYLStop"), 1000);
    }

    void optionsBadFieldKeepsTheDialogOpenAndWritesNothing()
    {
        TTarnelViewerOptionsForm d;
        d.RegistryKey = key;
        d.show();
        // Stored after the dialog has read its fields, so a wrong write would replace the 77. The
        // changed font size serves the same purpose for another field.
        store("GraphikPoligonSize", 77);
        d.GraphikViewerPoligonSize->clear();
        d.NumericOptionsFontSizeLevel->setCurrentIndex(5);
        MessageBoxAnswerer answerer;
        d.ButtonOk->click();
        QVERIFY(d.isVisible());
        QCOMPARE(answerer.seen().size(), 1);
        QVERIFY(answerer.seen().front().text.contains(d.GraphikViewerPoligonSizeLabel->text()));
        // The focus moves to the refused field, so the user can correct it at once.
        QCOMPARE(d.focusWidget(), d.GraphikViewerPoligonSize);
        QCOMPARE(stored("NumericFontSize"), 1); // nothing written
        QCOMPARE(stored("GraphikPoligonSize"), 77);
        // An interval outside 1 to 9999 is refused as well.
        d.GraphikViewerPoligonSize->setText("300");
        d.GraphikViewerMeasurementInterval->setText("0");
        d.ButtonOk->click();
        QVERIFY(d.isVisible());
        // The list of messages grows over both clicks, so the new one is the last.
        QCOMPARE(answerer.seen().size(), 2);
        QVERIFY(answerer.seen().back().text.contains(d.GraphikViewerMeasurementIntervalLabel->text()));
    }

    void optionsColourChosenAndConfirmed()
    {
        TTarnelViewerOptionsForm d;
        d.RegistryKey = key;
        d.chooseColour = [](const QColor &current) -> std::optional<QColor> {
            // Stands in for the colour dialog: it picks a colour for a red panel and returns
            // nothing, as on cancel, for other colours.
            if (current != QColor(255, 0, 0))
                return std::nullopt;
            return QColor(0x40, 0x80, 0xFF);
        };
        d.show();
        d.GraphikViewerPosPlotColor->click();
        // Red is in the lowest byte and blue in the highest, so (0x40, 0x80, 0xFF) becomes
        // 0xFF8040. By the same order the velocity's 0xFF0000 is blue.
        QCOMPARE(TTarnelViewerOptionsForm::panelColour(d.GraphikViewerPosPlotColor), 0xFF8040u);
        d.GraphikViewerVelPlotColor->click(); // cancelled: unchanged
        QCOMPARE(TTarnelViewerOptionsForm::panelColour(d.GraphikViewerVelPlotColor), 0xFF0000u);
        QVERIFY(d.SetRegistryValuesExecute());
        QCOMPARE(stored("GraphikPosPlotColor"), 0xFF8040);
    }

    void optionsCancelWritesNothingAndTheViewerReadsNothing()
    {
        RecordedViewer v(881);
        v.form.show();
        store("GraphikPoligonSize", 42); // changed behind the viewer's back
        v.form.beforeOptionsShown = [](TTarnelViewerOptionsForm &d) {
            // The click on the options button does not return until the dialog closes, so the
            // input is queued beforehand and runs in the dialog's own event loop.
            QTimer::singleShot(0, &d, [&d] {
                d.GraphikViewerMeasurementInterval->setText("250");
                d.ButtonCancel->click();
            });
        };
        v.form.OptionsToolButton->click();
        // After a cancel the viewer keeps its settings and does not pick up the 42 now in the
        // store.
        QCOMPARE(v.form.settings().polygonSize, 500);
        QCOMPARE(stored("GraphikMeasurementInterval"), 100);
        v.form.beforeOptionsShown = [](TTarnelViewerOptionsForm &d) {
            QTimer::singleShot(0, &d, [&d] {
                d.GraphikViewerMeasurementInterval->setText("250");
                d.ButtonOk->click();
            });
        };
        v.form.OptionsToolButton->click();
        QCOMPARE(v.form.settings().interval, 250);
        // The dialog had read the 42 from the store on opening, so OK brings it to the viewer
        // together with the new interval.
        QCOMPARE(v.form.settings().polygonSize, 42);
        v.sent.clear();
        v.form.MeasurementStop->trigger();
        v.form.MeasurementStart->trigger();
        // A restart by hand sends just the new interval; the parameter requests are not repeated.
        QCOMPARE(v.sent, (std::vector<std::string>{"MM-", "MMT0250"}));
    }

    void managerOpensOnlyOnAClick()
    {
        QTabWidget pages;
        pages.addTab(new QWidget, QStringLiteral("Terminal"));
        pages.show();
        ToolTabClickMark mark(&pages);
        TViewerManager manager;
        manager.SetMainFormEnvironment(nullptr, nullptr, nullptr, &pages, 10, 20, 30, 40, 50, true, true,
                                       true, "", root, nullptr, nullptr, nullptr, 3, -1);
        QWidget *tab = manager.tabSheet();
        QVERIFY(tab);
        QCOMPARE(tab->objectName(), QStringLiteral("DeviceToolViewer"));
        QCOMPARE(pages.tabText(pages.indexOf(tab)), QStringLiteral("ViewerAct"));
        QVERIFY(manager.closeAction());
        QCOMPARE(manager.closeAction()->objectName(), QStringLiteral("TViewerActionCloseNotification"));
        manager.closeAction()->trigger(); // changes nothing
        manager.ReinitLanguage();
        QCOMPARE(pages.tabText(pages.indexOf(tab)), QStringLiteral("ViewerAct"));

        // The viewer is closed again from within the click that opens it, so the count tells how
        // often it was really open.
        int opened = 0;
        // Looks for an open viewer on a zero timer and queues itself again until there is one. It
        // has to be armed before the click, which returns only after the viewer has closed.
        std::function<void()> answer = [&] {
            QTimer::singleShot(0, [&] {
                if (TTarnelValueViewerForm *viewer = manager.viewer()) {
                    ++opened;
                    QCOMPARE(viewer->RegistryKey, root + "\\Viewer");
                    viewer->requestWaitMs = 0;
                    viewer->close();
                } else {
                    answer();
                }
            });
        };
        pages.setCurrentWidget(tab); // from code: nothing opens
        QCoreApplication::processEvents();
        QCOMPARE(opened, 0);
        pages.setCurrentIndex(0);
        answer();
        // The search is already running here, so a viewer opened by mistake would be closed and
        // counted, and the final count would be 2.
        mark.markClick(); // the user's click on the current page (the terminal): not the viewer
        pages.setCurrentWidget(tab);
        mark.markClick();
        QCOMPARE(opened, 1);
        QVERIFY(!manager.viewer());
        QCOMPARE(pages.currentWidget(), tab);
        // The viewer opened by the manager has written its full set of values under the same key.
        QCOMPARE(storedCount(), std::size_t(19));
    }

private:
    // Replaced for each test; releasing it removes the folder with the settings in it.
    std::unique_ptr<QTemporaryDir> m_config;
};

// The test class is defined in a source file, so its generated meta-object code has to be included
// at the end of the same file.
QTEST_MAIN(ValueViewerTest)
#include "ValueViewerTest.moc"
