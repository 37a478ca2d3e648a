// A Hubbo 30 made as a user makes one: the new-device dialog of the main
// window in a project, with the shipped standard sets; choosing the new
// device then loads the real hubbo30.so and docks its graphic tab.
#include "AppTestEnvironment.h"
#include "CfgBaseDevice.h"
#include "DeviceDialogs.h"
#include "MessageBoxAnswerer.h"
#include "PackageHost.h"
#include "ProjectCommands.h"
#include "ProjectTestFiles.h"
#include "ProjectTree.h"
#include "TQuilbyMainForm.h"
#include "TreeEditingSupport.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace treeediting;

class Hubbo30NewDeviceTest : public QObject {
    Q_OBJECT
private slots:
    void aHubbo30MadeInTheNewDeviceDialogGetsItsTools()
    {
        AppTestEnvironment env; // Tarnel edition, the shipped data folder
        ProjectTestFiles files;
        // The package finds the staged data too; the new device's COM1 leads nowhere.
        env.usePackageDevice("/nonexistent/tty-of-the-new-hubbo30");
        auto window = env.startWindow();
        window->packageHost().setPackageFolder(KEL_STAGE_PKG);
        window->loadProjectFile(files.write("plant.TCT", 2));
        ProjectTree &tree = window->projectTree();
        selectItem(*window, 0);
        whenModalShown<TQuilbyNewDeviceForm>([](TQuilbyNewDeviceForm *dialog) {
            Closer closer{dialog};
            QTest::keyClicks(dialog->NewDeviceName, QStringLiteral("Hub 1"));
            choose(dialog->familyList(), dialog->familyList()->findText(QStringLiteral("Hubbo"),
                                                                         Qt::MatchContains));
            QComboBox *types = dialog->typeList(TQuilbyNewDeviceForm::Hubbo);
            int hubbo30 = -1;
            for (int i = 0; i < types->count(); ++i)
                if (types->itemText(i).simplified() == QStringLiteral("Hubbo 30"))
                    hubbo30 = i;
            QVERIFY(hubbo30 >= 0);
            choose(types, hubbo30);
            QComboBox *versions = dialog->versionList(TQuilbyNewDeviceForm::Hubbo);
            QCOMPARE(versions->currentText(), QStringLiteral("HUBBO30V0113"));
            QVERIFY(dialog->ButtonOK->isEnabled());
            QTest::mouseClick(dialog->ButtonOK, Qt::LeftButton);
        });
        window->action("QuilbyNew")->trigger();
        QCOMPARE(treeLines(tree), (QStringList{"Plant A | ", "  Hub 1 |  Hubbo 30#HUBBO30V0113"}));
        const CfgBaseDevice *device =
            window->projectCommands().project()->findDevice("project_0single_device_0");
        QVERIFY(device);
        QCOMPARE(device->getDeviceType() & 0xFFFFu, 2816u);
        QVERIFY(device->getStandardData());

        // Chosen, it gets the package's tools: the graphic tab in front,
        // showing the shipped standard set's rate.
        selectItem(*window, 1);
        QVERIFY(window->packageHost().isLoaded());
        QTabWidget *pages = window->pageControlTools();
        QVERIFY(pages->count() > 0);
        QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("DeviceToolGrConfig"));
        QWidget *form = window->findChild<QWidget *>(QStringLiteral("DeviceGraphicalConfig"));
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("Hubbo 30 - Graphic configuration"));
        auto *baud = form->findChild<QComboBox *>(QStringLiteral("CommunicationBaudrate"));
        QVERIFY(baud);
        QCOMPARE(baud->currentText(), QStringLiteral("9600"));
        window->packageHost().deleteDeviceTools();
        QCOMPARE(pages->count(), 0);
    }
};

QTEST_MAIN(Hubbo30NewDeviceTest)
#include "Hubbo30NewDeviceTest.moc"
