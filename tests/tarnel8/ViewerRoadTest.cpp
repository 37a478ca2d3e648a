// The value viewer of the real Tarnel 8 package through the real main
// window, against the simulated Tarnel 8 streaming on a pseudo-terminal
// mapped as COM5: a click on the viewer tab opens it, its requests and the
// start go out, the streamed lines become points and field texts, Exit stops
// the device, and a second click opens a new viewer with the stored settings.
#include "AppTestEnvironment.h"
#include "CfgQuilbyDevice.h"
#include "ComWinNTDirectSerialItf.h"
#include "MessageBoxAnswerer.h"
#include "PackageHost.h"
#include "SerialPort.h"
#include "SimulatedTarnel8.h"
#include "TQuilbyMainForm.h"

#include <QAction>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <functional>

namespace {

bool sent(const SimulatedTarnel8 &tarnel, const std::string &telegram)
{
    const auto frames = tarnel.telegrams();
    return std::find(frames.begin(), frames.end(), telegram) != frames.end();
}

// Runs the check inside the viewer's modal loop, as soon as it shows; the
// viewer is closed afterwards in any case.
void whileViewerShown(std::function<void(QDialog *)> check)
{
    QTimer::singleShot(10, [check] {
        auto *viewer = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!viewer || viewer->objectName() != QStringLiteral("TarnelValueViewerForm")) {
            whileViewerShown(check);
            return;
        }
        check(viewer);
        // A failed check leaves the loop as well.
        if (viewer->isVisible())
            viewer->close();
    });
}

void clickTab(QTabWidget *pages, QWidget *page)
{
    QTabBar *bar = pages->tabBar();
    const QPoint at = bar->tabRect(pages->indexOf(page)).center();
    QTest::mouseClick(bar, Qt::LeftButton, {}, at);
}

} // namespace

class ViewerRoadTest : public QObject {
    Q_OBJECT
private slots:
    void aClickOnTheViewerTabShowsTheStreamingDevice()
    {
        ComWinNTDirectSerialItf::setSettleTime(std::chrono::milliseconds(0));
        platform::setComPortPath(1, "/nonexistent/tty-of-the-viewer-test");
        SimulatedTarnel8 tarnel;
        AppTestEnvironment env;
        CfgQuilbyDevice device{129, "Halle 2", "TARNEL8V0100", 1, 1};
        env.usePackageDevice(tarnel.portPath());
        device.setChannelText("{ 5, 1c200, 0, 1, 8, 1, 1 }");
        std::unique_ptr<TQuilbyMainForm> window = env.startWindow();
        window->packageHost().setRedrawWait(std::chrono::milliseconds(0));
        window->packageHost().setPackageFolder(KEL_STAGE_PKG);
        window->packageHost().deleteDeviceTools();
        window->SetButtonsDeviceSelectExecute();
        window->packageHost().createDeviceTools(&device);
        QTabWidget *pages = window->pageControlTools();
        QWidget *tab = window->findChild<QWidget *>(QStringLiteral("DeviceToolViewer"));
        QVERIFY(tab);
        MessageBoxAnswerer answerer({QMessageBox::Yes, QMessageBox::Yes});
        window->show();

        bool checked = false;
        whileViewerShown([&](QDialog *viewer) {
            QTRY_VERIFY(sent(tarnel, "MMT0100"));
            const auto frames = tarnel.telegrams();
            const auto first = std::find(frames.begin(), frames.end(), "PR00730015");
            QVERIFY(first != frames.end() && first + 1 != frames.end() && first[1] == "PR00673001");
            QVERIFY(std::find(first, frames.end(), "MMT0100") != frames.end());
            auto *field = viewer->findChild<QLineEdit *>(QStringLiteral("DistanceValue"));
            QVERIFY(field);
            QTRY_VERIFY(!field->text().isEmpty());
            QTRY_VERIFY(field->text().toDouble() >= 1005.0); // the ramp moves on
            QVERIFY(!viewer->findChild<QLineEdit *>(QStringLiteral("VelocityValue"))->isVisible());
            // Zoom all off: stored, and the next viewer starts with it.
            viewer->findChild<QToolButton *>(QStringLiteral("ZoomAllToolButton"))->click();
            viewer->findChild<QToolButton *>(QStringLiteral("ExitToolButton"))->click();
            checked = true;
        });
        clickTab(pages, tab);
        QTRY_VERIFY(checked);
        QTRY_VERIFY(sent(tarnel, "MM-"));
        QTRY_VERIFY(!tarnel.measurement()->streaming());
        QCOMPARE(pages->currentWidget(), tab);

        bool second = false;
        whileViewerShown([&](QDialog *viewer) {
            QVERIFY(!viewer->findChild<QToolButton *>(QStringLiteral("ZoomAllToolButton"))->isChecked());
            viewer->close();
            second = true;
        });
        clickTab(pages, pages->widget(0));
        clickTab(pages, tab);
        QTRY_VERIFY(second);
        window->packageHost().deleteDeviceTools();
    }
};

QTEST_MAIN(ViewerRoadTest)
#include "ViewerRoadTest.moc"
