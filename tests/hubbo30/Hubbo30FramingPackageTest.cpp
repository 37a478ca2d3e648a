// The properties dialog and the Loomnet-master page end to end: the real
// main window loads the real hubbo30.so for a Hubbo 30 with the staged
// layout; a simulated Hubbo 30 sits on a pseudo-terminal. The dialog sets
// the protocol's framing and acknowledge, the page the collect mode and its
// settings; "Save to device" leaves them in the module's bytes, and a new
// load shows them with their marks and the collect-mode group.
#include "CfgQuilbyDevice.h"
#include "MessageBoxAnswerer.h"
#include "ModuleWindow.h"
#include "PackageHost.h"
#include "TQuilbyMainForm.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <vector>

using namespace modulewindow;

namespace {

void choose(QComboBox *list, int index)
{
    list->showPopup();
    list->view()->setCurrentIndex(list->model()->index(index, 0));
    QTest::keyClick(list->view(), Qt::Key_Return);
}

template <typename T> T *child(QWidget *root, const char *name)
{
    T *found = root->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no %s", name);
    return found;
}

void enter(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

class Hubbo30FramingPackageTest : public QObject {
    Q_OBJECT
private slots:
    void framingAndCollectModeReachTheModule()
    {
        ModuleRoad road(hubbo30Mode(), 2816, "HUBBO30V0113");
        auto &[hubbo, env, device, window] = road;
        road.start();
        QWidget *form = road.form();
        QVERIFY(form);

        // The protocol with acknowledge, then its properties.
        choose(child<QComboBox>(form, "CommunicationProtocol"), 1);
        auto *properties = child<QPushButton>(form, "CommunicationProperty");
        QVERIFY(properties->isEnabled());
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            shown = dialog != nullptr;
            if (!dialog)
                return;
            QVERIFY(!child<QGroupBox>(dialog, "SerialDeviceProtocolFramingACKNAKGroupBox")->isHidden());
            choose(child<QComboBox>(dialog, "SerialDeviceProtocolBCC"), 2);
            choose(child<QComboBox>(dialog, "SerialDevicePrefix2"), 2);
            enter(child<QLineEdit>(dialog, "SerialDeviceProtocolFramingTimeoutACK"), QStringLiteral("700"));
            QTest::mouseClick(child<QPushButton>(dialog, "ButtonOK"), Qt::LeftButton);
        });
        QTest::mouseClick(properties, Qt::LeftButton);
        QVERIFY(shown);
        QCOMPARE(child<QLabel>(form, "CommunicationMonitorPrefixLabel")->text(),
                 QStringLiteral("<STX><STX>"));

        // The Loomnet-master page: collect mode and its settings.
        child<QTabWidget>(form, "GraphicConfigPageControl")->setCurrentIndex(1);
        QTest::mouseClick(child<QCheckBox>(form, "LoomnetMasterOperateModeCollectorMode"), Qt::LeftButton);
        QVERIFY(!child<QGroupBox>(form, "LoomnetMasterCollectorGroupBox")->isHidden());
        QTest::mouseClick(child<QCheckBox>(form, "LoomnetMasterCollectorWordMode"), Qt::LeftButton);
        choose(child<QComboBox>(form, "LoomnetMasterCollectorSeparatorCharacter"), 13);
        enter(child<QLineEdit>(form, "LoomnetMasterCollectorMaxTelegrammLength"), QStringLiteral("100"));

        MessageBoxAnswerer answerer({QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes});
        window->findChild<QAction *>("SaveToDevice")->trigger();
        std::vector<std::uint8_t> stored = hubbo.memory();
        QCOMPARE(int(stored[0x1C1]), 5); // protocol
        QCOMPARE(int(stored[0x1C2]), 2); // block check
        QCOMPARE(int(stored[0x1C6]), 2); // prefix 2
        QCOMPARE(int(stored[0x1CC] | stored[0x1CD] << 8), 700);
        QCOMPARE(int(stored[0x1F4]), 2);  // operate mode
        QCOMPARE(int(stored[0x1E0]), 1);  // word mode
        QCOMPARE(int(stored[0x1E5]), 13); // separator
        QCOMPARE(int(stored[0x1E6]), 100);

        // A new load shows them, marked, with the collect-mode group.
        std::vector<std::uint8_t> image = stored;
        image[0x1E6] = 120;
        hubbo.setMemory(image);
        window->findChild<QAction *>("LoadFromDevice")->trigger();
        QCOMPARE(child<QLineEdit>(form, "LoomnetMasterCollectorMaxTelegrammLength")->text(),
                 QStringLiteral("120"));
        QCOMPARE(child<QComboBox>(form, "LoomnetMasterCollectorSeparatorCharacter")->currentIndex(), 13);
        QVERIFY(child<QCheckBox>(form, "LoomnetMasterCollectorWordMode")->isChecked());
        QVERIFY(!child<QGroupBox>(form, "LoomnetMasterCollectorGroupBox")->isHidden());
        QVERIFY(
            !child<QFrame>(form, "CommunicationPropertyErrorPanel")->property("ParentBackground").toBool());
        QCOMPARE(child<QLabel>(form, "CommunicationMonitorBCCLabel")->text(), QStringLiteral("<Mode 2>"));
        window->packageHost().deleteDeviceTools();
    }
};

QTEST_MAIN(Hubbo30FramingPackageTest)
#include "Hubbo30FramingPackageTest.moc"
