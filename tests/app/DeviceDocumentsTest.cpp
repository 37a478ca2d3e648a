// The device dialogs, the device properties command and the documents of the
// help menu through the real window and dialogs, over a data folder of the
// test's own with standard parameter and document files.
#include "AppEditionProject.h"
#include "AppTestEnvironment.h"
#include "CfgBaseDevice.h"
#include "DeviceCatalog.h"
#include "DeviceDialogs.h"
#include "HelpCommands.h"
#include "MessageBoxAnswerer.h"
#include "PackageHost.h"
#include "ProjectCommands.h"
#include "ProjectTestFiles.h"
#include "ProjectTree.h"
#include "TQuilbyMainForm.h"
#include "TreeEditingSupport.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <filesystem>

using namespace treeediting;
using devicecatalog::Language;

namespace {

using Kind = DeviceConfigProject;

// Writes the file anew and creates its folders first. Without a content argument it holds the
// single byte "x", enough where a test needs just the name to exist. An existing file of that name
// is overwritten.
void touch(const QString &path, const QByteArray &content = "x")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // In a helper, QVERIFY returns from the helper alone: the test is marked as failed, but the
    // calling test function runs on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QStringList entriesOf(const QComboBox *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    return texts;
}

// The shipped Tarnel 8 set under a version name of the test.
void tarnel8Set(const QString &data, const QString &name)
{
    // Both version names used by the tests get a copy of the same shipped file, so two sets differ
    // by name and not by content.
    const QString folder = data + "/parastd/tarnel8";
    QDir().mkpath(folder);
    // QFile::copy does not overwrite and returns false when the target exists, so a name can be
    // used once per data folder.
    QVERIFY(QFile::copy(QString(KEL_STAGE_DATA) + "/parastd/tarnel8/TARNEL8V0100.std", folder + "/" + name));
}

// Counts whole lines that are equal to the given one, leading blanks included. The cast is there
// because the list's count need not be an int.
int countOf(const QStringList &lines, const QString &line)
{
    return static_cast<int>(lines.count(line));
}

} // namespace

// QtTest calls each private slot as a test of its own. The class has no fields: every slot that
// needs a window builds its own environment, data folder and window, so no slot relies on what
// another one left behind.
class DeviceDocumentsTest : public QObject {
    Q_OBJECT
private slots:
    // Walks the dialog through the same steps for three editions: nothing chosen, a name typed,
    // family, type and version chosen, the name cleared again. The name unlocks the family list,
    // and OK needs a name as well as a version.
    void newDeviceDialogLayoutsAndVersions()
    {
        AppTestEnvironment env;
        const QString data = env.useOwnDataFolder(true);
        // Found as "hubbo208v1.std.std", then "HUBBO208V2.std": the list shows them the other way round.
        touch(data + "/parastd/hubbo208/HUBBO208V2.std");
        // The doubled ending is deliberate: the list has to show "hubbo208v1", so both ".std" go,
        // while the lower case of the file name stays.
        touch(data + "/parastd/hubbo208/hubbo208v1.std.std");
        // Lies in the same folder but is missing from the expected versions below: the ending
        // alone does not make a file a version of the type.
        touch(data + "/parastd/hubbo208/OTHER.std");
        touch(data + "/parastd/hubbo21_100_2/Hubbo21V7.std");
        auto window = env.startWindow();
        struct Layout {
            unsigned char edition;
            // Index of the Hubbo family in the edition's family list; it differs by edition.
            int hubboFamily;
            int hubboEntries;
            // The expected versions of type entry 3, in the order the list shows them.
            QStringList entry3Versions;
        };
        // Editions 2 and 1 differ just in the place of the Hubbo family, index 2 against 1.
        // Edition 5 has five Hubbo types instead of four, and its entry 3 takes its version from
        // the folder hubbo21_100_2.
        for (const Layout &e :
             {Layout{2, 2, 4, {"HUBBO208V2", "hubbo208v1"}}, Layout{1, 1, 4, {"HUBBO208V2", "hubbo208v1"}},
              Layout{5, 1, 5, {"Hubbo21V7"}}}) {
            TQuilbyNewDeviceForm dialog(e.edition, window.get());
            // Shown without a modal loop, so the steps below can work on the dialog directly.
            dialog.show();
            for (QComboBox *list :
                 {dialog.NewDeviceType, dialog.NewDeviceTypeTarnel, dialog.NewDeviceTypeZirn}) {
                // Of the three family lists, just the one that familyList() returns for the
                // edition may be visible.
                QCOMPARE(list->isVisible(), list == dialog.familyList());
                QCOMPARE(list->currentIndex(), -1);
                QVERIFY(!list->isEnabled());
            }
            QCOMPARE(dialog.NewDeviceType->itemText(2), QStringLiteral("Andere Geräte"));
            QCOMPARE(dialog.typeList(TQuilbyNewDeviceForm::Hubbo)->count(), e.hubboEntries);
            QVERIFY(!dialog.ButtonOK->isEnabled());
            QVERIFY(!dialog.ButtonHelp->isEnabled());
            // Real key events, so the dialog reacts as it does to a user; one character is enough
            // to unlock the family list.
            QTest::keyClicks(dialog.NewDeviceName, QStringLiteral("n"));
            QVERIFY(dialog.familyList()->isEnabled());
            choose(dialog.familyList(), e.hubboFamily);
            QVERIFY(dialog.group(TQuilbyNewDeviceForm::Hubbo)->isVisible());
            // Entry 0 has no files: no version, no OK.
            QVERIFY(!dialog.ButtonOK->isEnabled());
            choose(dialog.typeList(TQuilbyNewDeviceForm::Hubbo), 3);
            QComboBox *versions = dialog.versionList(TQuilbyNewDeviceForm::Hubbo);
            QCOMPARE(entriesOf(versions), e.entry3Versions);
            // The first version is preselected, so OK becomes available without a further choice.
            QCOMPARE(versions->currentIndex(), 0);
            QVERIFY(dialog.ButtonOK->isEnabled());
            // Family, type and version are still chosen here; losing the name alone has to lock OK
            // and the family list again.
            dialog.NewDeviceName->clear();
            QVERIFY(!dialog.ButtonOK->isEnabled());
            QVERIFY(!dialog.familyList()->isEnabled());
        }
    }

    // Runs the dialog for a device whose version is found and for one whose type is not in the
    // list, then without a device. The form's tag shows whether the dialog ran.
    void propertiesDialogFindsTheVersionOfTheDevice()
    {
        AppTestEnvironment env;
        const QString data = env.useOwnDataFolder(true);
        tarnel8Set(data, "TARNEL8V0100.std");
        tarnel8Set(data, "Tarnel8V0200.std");
        touch(data + "/parastd/hubbo21/HUBBO21V1.std");
        ProjectTestFiles files;
        auto window = env.startWindow();
        window->loadProjectFile(files.write("plant.TCT", 2, [](AppEditionProject &p) {
            // The version is stored in lower case while the file is "TARNEL8V0100.std"; the dialog
            // must still select it, so the comparison ignores case.
            p.addSingleDevice(Kind::ProjectItem, "project_0", 0x01000000, 0x81, "t8", "tarnel8v0100");
            p.addSingleDevice(Kind::ProjectItem, "project_0", 0x02000000, 0xA01, "h21", "HUBBO21V1");
        }));
        AppEditionProject *project = window->projectCommands().project();
        const ProjectTree &tree = window->projectTree();
        struct Case {
            const char *name;
            int typeEntry;
            QStringList versions;
            QString selected;
        };
        // For "t8" the list shows upper-case names, although one file is called
        // "Tarnel8V0200.std". For "h21" no type entry matches (-1), and the version list stays
        // empty even though the folder hubbo21 holds a file.
        for (const Case &c :
             {Case{"t8", 28, {"TARNEL8V0200", "TARNEL8V0100"}, "TARNEL8V0100"}, Case{"h21", -1, {}, {}}}) {
            TQuilbyDeviceInfoForm form(window.get());
            // Searched by name because the tree lists the newest device first, so the row does not
            // follow the order in which the devices were added.
            int at = 0;
            while (tree.item(at)->text(0) != QString::fromLatin1(c.name))
                ++at;
            form.setDevice(project->findDevice(tree.getTreeItemKeyPath(at)));
            // 7 is a marker: a dialog that was shown and cancelled leaves 0, a call without a
            // device leaves the 7.
            form.setTag(7);
            // Must be set up before the Execute call below, which does not return until the modal
            // dialog is closed; the Cancel click in here ends it.
            whenModalShown<TQuilbyDeviceInfoForm>([&](TQuilbyDeviceInfoForm *shown) {
                QCOMPARE(shown->DeviceGroupBoxType->currentIndex(), c.typeEntry);
                // The type is shown for information; the user can change the name and the version
                // but not the type.
                QVERIFY(!shown->DeviceGroupBoxType->isEnabled());
                QCOMPARE(entriesOf(shown->DeviceGroupBoxVersion), c.versions);
                QCOMPARE(shown->DeviceGroupBoxVersion->currentText(), c.selected);
                QTest::mouseClick(shown->ButtonCancel, Qt::LeftButton);
            });
            form.DisplayDeviceProportiesExecute();
            QCOMPARE(form.tag(), 0);
        }
        // Without a device the dialog is not shown and the tag stays.
        TQuilbyDeviceInfoForm empty(window.get());
        empty.setTag(7);
        empty.DisplayDeviceProportiesExecute();
        QCOMPARE(empty.tag(), 7);
    }

    // Three confirmed dialogs that build on each other: nothing changed, the name changed, the
    // version changed. The test then saves and reloads the project, so the order of the runs
    // matters.
    void devicePropertiesCommand()
    {
        AppTestEnvironment env;
        const QString data = env.useOwnDataFolder(true);
        tarnel8Set(data, "TARNEL8V0100.std");
        tarnel8Set(data, "TARNEL8V0200.std");
        ProjectTestFiles files;
        auto window = env.startWindow();
        window->loadProjectFile(files.write("plant.TCT", 2, [](AppEditionProject &p) {
            p.addSingleDevice(Kind::ProjectItem, "project_0", 0x01000000, 0x81, "t8", "TARNEL8V0100");
        }));
        ProjectTree &tree = window->projectTree();
        // The device pointer is last used before the project is loaded again at the end; after
        // that the test looks at the tree alone.
        CfgBaseDevice *device = window->projectCommands().project()->findDevice("project_0single_device_0");
        // The test packages record their calls; the Tarnel 8's tools are its copy.
        window->packageHost().setPackageFolder(std::filesystem::path(KEL_TEST_PACKAGE_FOLDER) / "all");
        // Selecting the device is what loads its package, so the package folder has to be set
        // before.
        selectItem(*window, 1);
        QVERIFY(window->packageHost().isLoaded());
        SkarnCfgConfigData::Iterator standard(*device->getStandardData());
        // A marker in the standard data: it must still be 9 after a change of name and give way to
        // the file's value after a change of version.
        standard.write(0x10, 9);
        // The six leading blanks belong to the log line, since countOf compares whole lines.
        const QString deleted = QStringLiteral("      deleting device tool");
        // A null string leaves its field as the dialog filled it; an empty but non-null name would
        // clear the field. The callback is registered before the action is triggered, because the
        // trigger returns only when the dialog has closed.
        const auto run = [&](const QString &name, const QString &version) {
            whenModalShown<TQuilbyDeviceInfoForm>([name, version](TQuilbyDeviceInfoForm *form) {
                Closer closer{form};
                if (!name.isNull()) {
                    form->DeviceGroupBoxName->clear();
                    QTest::keyClicks(form->DeviceGroupBoxName, name);
                }
                if (!version.isNull())
                    form->DeviceGroupBoxVersion->setCurrentIndex(
                        form->DeviceGroupBoxVersion->findText(version));
                QTest::mouseClick(form->ButtonOK, Qt::LeftButton);
            });
            window->action("QuilbyInfo")->trigger();
        };

        // Confirmed without changes: the project counts as changed all the same.
        QVERIFY(!window->action("ProjectSave")->isEnabled());
        run({}, {});
        QVERIFY(window->action("ProjectSave")->isEnabled());
        QCOMPARE(tree.item(1)->text(0), QStringLiteral("t8"));

        // The name only: column 0 and the project, the tools stay.
        const int tools = countOf(env.mainLog(), deleted);
        run(QStringLiteral("Crane"), {});
        QCOMPARE(tree.item(1)->text(0), QStringLiteral("Crane"));
        QCOMPARE(device->getName(), std::string("Crane"));
        QCOMPARE(countOf(env.mainLog(), deleted), tools);
        QCOMPARE(int(standard.read(0x10)), 9);

        // The version: column 1, the standard set of the version, the tools anew.
        run({}, QStringLiteral("TARNEL8V0200"));
        QCOMPARE(tree.item(1)->text(1), QStringLiteral("Tarnel 8#TARNEL8V0200"));
        QCOMPARE(device->getVersionText(), std::string("TARNEL8V0200"));
        // Takes the standard data from the device again instead of reusing the iterator from
        // before the change; the 9 written above has been replaced by 2.
        QCOMPARE(int(SkarnCfgConfigData::Iterator(*device->getStandardData()).read(0x10)), 2);
        // One more deletion than before, and a package that is loaded again, together show that
        // the tools were replaced once.
        QCOMPARE(countOf(env.mainLog(), deleted), tools + 1);
        QVERIFY(window->packageHost().isLoaded());
        QCOMPARE(tree.currentIndex(), 1);
        // Saved and opened again, the device keeps both.
        window->action("ProjectSave")->trigger();
        // Loading the same path again makes the tree show what was written to the file, not what
        // was still in memory.
        window->loadProjectFile(window->projectFilePath());
        QCOMPARE(treeLines(tree), (QStringList{"Plant A | ", "  Crane | Tarnel 8#TARNEL8V0200"}));
    }

    // Checks the path functions by themselves, without a window or files: they return a name
    // whether or not such a document exists.
    void documentTable()
    {
        struct Row {
            // An int, so that -1 can stand beside the 16-bit codes.
            int code; // -1: no device
            Language language;
            const char *path;
        };
        // Whole paths are compared because the file names follow no common language suffix: "_de",
        // "fr" and none at all occur. An unknown code such as 0x1234 gives the same as no device,
        // a path with an empty file name.
        const Row rows[] = {
            {0x0B00, Language::English, ".\\HelpFiles\\ENG\\Hubbo30_31_e.pdf"},
            {0x0C00, Language::French, ".\\HelpFiles\\FR\\Hubbo30_31_f.pdf"},
            {0x0A00, Language::German, ".\\HelpFiles\\DE\\Hubbo21_de.pdf"},
            {0x0310, Language::German, ".\\HelpFiles\\DE\\Quilby31_32.pdf"},
            {0x0320, Language::French, ".\\HelpFiles\\FR\\Quilby31_32fr.pdf"},
            {0x0081, Language::English, ".\\HelpFiles\\ENG\\Tarnel8.pdf"},
            {0x7540, Language::German, ".\\HelpFiles\\DE\\TD_Fennik754B_de.pdf"},
            {0x1902, Language::German, ".\\HelpFiles\\DE\\Gimsa90.pdf"},
            {0x1234, Language::English, ".\\HelpFiles\\ENG\\.pdf"},
            {-1, Language::French, ".\\HelpFiles\\FR\\.pdf"},
        };
        for (const Row &row : rows) {
            // The largest code in the table, 0x7540, is 30016 and fits into the signed 16-bit
            // type.
            const auto code =
                row.code < 0 ? std::nullopt : std::optional<std::int16_t>(std::int16_t(row.code));
            QCOMPARE(QString::fromStdString(devicecatalog::documentPath(code, row.language)),
                     QString::fromLatin1(row.path));
        }
        // The edition decides the product in the name: 1 and 2 give quilby, 5 gives zirnak.
        // Manuals lie directly in HelpFiles, with the language in the file name instead of a
        // folder.
        QCOMPARE(devicecatalog::manualPath(1, Language::English),
                 std::string(".\\HelpFiles\\readme_quilby_eng.pdf"));
        QCOMPARE(devicecatalog::manualPath(5, Language::French),
                 std::string(".\\HelpFiles\\readme_zirnak_fr.pdf"));
        QCOMPARE(devicecatalog::manualPath(2, Language::German),
                 std::string(".\\HelpFiles\\readme_quilby_de.pdf"));
        QCOMPARE(devicecatalog::modbusPath(Language::German),
                 std::string(".\\HelpFiles\\DE\\TD_Tarnel8RTUModbus_de.pdf"));
        // French has no description of its own and gets the English one.
        QCOMPARE(devicecatalog::modbusPath(Language::French),
                 std::string(".\\HelpFiles\\ENG\\TB_Tarnel8RTUModbus_en.pdf"));
    }

    // Follows the fallback step by step: the device's document, else the default page of the
    // current language, else a message. The files created here decide which step is reached.
    void productInfoAndTheDefaultPage()
    {
        AppTestEnvironment env;
        const QString data = env.useOwnDataFolder(true);
        touch(data + "/HelpFiles/ENG/Hubbo30_31_e.pdf");
        touch(data + "/HelpFiles/HTML/Default_DE.html");
        ProjectTestFiles files;
        auto window = env.startWindow();
        window->loadProjectFile(files.write("plant.TCT", 2, [](AppEditionProject &p) {
            p.addSingleDevice(Kind::ProjectItem, "project_0", 0x02000000, 0xB00, "h30", "");
        }));
        QList<QUrl> opened;
        bool opens = true;
        // Stands in for starting a real viewer: it records the address and reports what `opens`
        // says. Both are captured by reference, so the test can switch to failure later.
        window->helpCommands().setOpener([&](const QUrl &url) {
            opened << url;
            return opens;
        });
        const QDir folder(data);
        MessageBoxAnswerer answerer;
        selectItem(*window, 1);

        // German: no Hubbo 30 document, so the default page, found without regard to case.
        window->action("ProductInfo")->trigger();
        QCOMPARE(opened,
                 (QList<QUrl>{QUrl::fromLocalFile(folder.filePath("HelpFiles/HTML/Default_DE.html"))}));
        QVERIFY(answerer.seen().isEmpty());

        // English: the document itself; an opener that fails names it.
        window->LanguageEnglishExecute();
        opened.clear();
        window->action("ProductInfo")->trigger();
        QCOMPARE(opened,
                 (QList<QUrl>{QUrl::fromLocalFile(folder.filePath("HelpFiles/ENG/Hubbo30_31_e.pdf"))}));
        opens = false;
        window->action("ProductInfo")->trigger();
        QCOMPARE(answerer.texts(),
                 (QStringList{QStringLiteral("No program is installed that opens the file %1.")
                                  .arg(folder.filePath("HelpFiles/ENG/Hubbo30_31_e.pdf"))}));
        QCOMPARE(answerer.seen()[0].caption, QStringLiteral("Error"));

        // Neither the document nor the English default page: the message names the page.
        answerer.clear();
        opens = true;
        // The German default page still exists but must not be used for English; the message
        // therefore names default_en.html.
        QVERIFY(QFile::remove(folder.filePath("HelpFiles/ENG/Hubbo30_31_e.pdf")));
        window->action("ProductInfo")->trigger();
        QCOMPARE(answerer.texts(),
                 (QStringList{QStringLiteral("The file %1 cannot be found.")
                                  .arg(folder.filePath("HelpFiles/HTML/default_en.html"))}));

        // Without a language reader nothing happens.
        answerer.clear();
        opened.clear();
        window->DeleteLanguageExecute();
        window->action("ProductInfo")->trigger();
        window->action("HelpContents")->trigger();
        QVERIFY(opened.isEmpty());
        QVERIFY(answerer.seen().isEmpty());
    }

    // The documents asked for are absent from the data folder, so the path in each message tells
    // which one the action looked for.
    void manualAndModbusDescription()
    {
        AppTestEnvironment env("Quilby Configuration Tool");
        const QString data = env.useOwnDataFolder(true);
        ProjectTestFiles files;
        auto window = env.startWindow();
        window->loadProjectFile(files.write("plant.QCT", 1, [](AppEditionProject &p) {
            p.addSingleDevice(Kind::ProjectItem, "project_0", 0x01000000, 0x81, "t8", "V280");
            p.addSingleDevice(Kind::ProjectItem, "project_0", 0x01000000, 0x371, "t37", "V1");
        }));
        const QDir folder(data);
        QVERIFY(!window->action("HelpIndex")->isEnabled());
        QVERIFY(!window->action("HelpUsing")->isEnabled());
        MessageBoxAnswerer answerer;
        // The expected path is a full one in the data folder with forward slashes, although the
        // path functions give relative names with backslashes.
        const auto missing = [&](const char *path) {
            return QStringLiteral("Die Datei %1 wurde nicht gefunden.").arg(folder.filePath(path));
        };
        // The manual depends on edition and language, so it is asked for before the test selects a
        // device.
        window->action("HelpContents")->trigger();
        // Newest first: t37, then t8.
        selectItem(*window, 2);
        window->action("MainMenuHelpModbusRTUDescription")->trigger();
        window->LanguageEnglishExecute();
        window->action("HelpContents")->trigger();
        window->action("MainMenuHelpModbusRTUDescription")->trigger();
        window->LanguageFranceExecute();
        window->action("MainMenuHelpModbusRTUDescription")->trigger();
        // Not a Tarnel 8: nothing.
        selectItem(*window, 1);
        window->action("MainMenuHelpModbusRTUDescription")->trigger();
        // Six actions were triggered; the last, on t37, adds no message.
        QCOMPARE(answerer.texts().size(), 5);
        QCOMPARE(answerer.texts()[0], missing("HelpFiles/readme_quilby_de.pdf"));
        QCOMPARE(answerer.texts()[1], missing("HelpFiles/DE/TD_Tarnel8RTUModbus_de.pdf"));
        QCOMPARE(answerer.texts()[2], QStringLiteral("The file %1 cannot be found.")
                                          .arg(folder.filePath("HelpFiles/readme_quilby_eng.pdf")));
        // Only the path is compared here, so the check does not depend on the wording of the
        // message in either language.
        QVERIFY(answerer.texts()[3].contains(folder.filePath("HelpFiles/ENG/TB_Tarnel8RTUModbus_en.pdf")));
        QVERIFY(answerer.texts()[4].contains(folder.filePath("HelpFiles/ENG/TB_Tarnel8RTUModbus_en.pdf")));
    }
};

// Supplies main with the application object that the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(DeviceDocumentsTest)
#include "DeviceDocumentsTest.moc"
