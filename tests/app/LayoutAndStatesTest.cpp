// Settings and layout of the main window: the button-state tables, the
// layout by screen size, the caption, the minimum size, the tool-bar dialog,
// the status bar and its lamp.
#include "AppTestEnvironment.h"
#include "MainSettings.h"
#include "MdiClientArea.h"
#include "MessageBoxAnswerer.h"
#include "StatusPanelBar.h"
#include "TDisplayModeForm.h"
#include "TQuilbyMainForm.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QtTest>

namespace {

// One control's row of the node table: its state in DeviceClose,
// DeviceSelect, LoomnetSelect and DaisyChainSelect. "E"/"D" enabled or
// disabled, "V"/"H" visible or hidden, "-" unchanged; two letters: enabled
// and visible.
struct NodeRow {
    // Looked up as an action, and also the key under which the state before the switch is kept.
    const char *name;
    // The index is the state number of the test rows, 0 to 3, and is also used for nodeActions, so
    // columns and actions must stay in the same order.
    const char *states[4];
};

// The table as the Quilby edition shows it (Loomnet and daisy chain offered),
// no device copied.
const NodeRow quilbyRows[] = {
    {"ProjectPopupMenuActionListNewProject", {"E", "D", "D", "D"}},
    {"ProjectPopupMenuNew", {"V", "H", "V", "V"}},
    {"ProjectPopupMenuActionListNewDevice", {"E", "D", "E", "E"}},
    {"ProjectPopupMenuNewDevice", {"V", "H", "V", "V"}},
    {"ProjectPopupMenuActionListNewLoomnet", {"E", "D", "D", "D"}},
    {"ProjectPopupMenuNewLoomnet", {"V", "H", "H", "H"}},
    {"ProjectPopupMenuActionListNewDaisyChain", {"E", "D", "D", "D"}},
    {"ProjectPopupMenuNewDaisyChain", {"V", "H", "H", "H"}},
    {"ProjectPopupMenuActionListNewSubProject", {"E", "D", "D", "D"}},
    {"ProjectPopupMenuNewSubProject", {"V", "H", "H", "H"}},
    {"N5", {"V", "H", "V", "V"}},
    {"ProjectPopupMenuActionListDeleteDevice", {"E", "E", "E", "E"}},
    {"N21", {"H", "V", "H", "H"}},
    {"ProjectPopupMenuParameterLoad", {"H", "V", "H", "H"}},
    {"ProjectPopupMenuParameterSave", {"H", "V", "H", "H"}},
    {"N15", {"H", "V", "H", "H"}},
    {"ProjectPopupMenuDeviceSetStandard", {"H", "V", "H", "H"}},
    {"ProjectPopupMenuDeviceOptions", {"H", "V", "H", "H"}},
    {"N6", {"V", "V", "H", "H"}},
    {"ProjectPopupMenuProjectOptions", {"V", "H", "H", "H"}},
    {"QuilbyNew", {"E", "D", "E", "E"}},
    {"SaveToDevice", {"D", "E", "D", "D"}},
    {"LoadFromDevice", {"D", "E", "D", "D"}},
    {"QuilbyInfo", {"D", "E", "D", "D"}},
    {"ProductInfo", {"D", "E", "D", "D"}},
    {"LoadStandardValues", {"D", "E", "D", "D"}},
    {"DataSheet", {"DH", "E", "D", "DH"}},
    {"MainMenuHelpDeviceUHFNotes", {"DH", "E", "D", "DH"}},
    {"MainMenuHelpModbusRTUDescription", {"DH", "E", "D", "DH"}},
    {"KommunicationOptions", {"E", "D", "E", "E"}},
    {"ProjectPopupMenuActionListCopyDevice", {"D", "E", "-", "-"}},
    {"ProjectPopupMenuActionListPasteDevice", {"D", "D", "-", "-"}},
};

// In the column order of NodeRow. Swapping two names here would check one state against the
// expectations of another.
const char *const nodeActions[] = {"SetButtonsDeviceClose", "SetButtonsDeviceSelect",
                                   "SetButtonsLoomnetSelect", "SetButtonsDaisyChainSelect"};

} // namespace

class LayoutAndStatesTest : public QObject {
    Q_OBJECT
private slots:
    // Passes just the state number; the row name is what appears in the test report.
    void nodeStates_data()
    {
        QTest::addColumn<int>("state");
        QTest::newRow("DeviceClose") << 0;
        QTest::newRow("DeviceSelect") << 1;
        QTest::newRow("LoomnetSelect") << 2;
        QTest::newRow("DaisyChainSelect") << 3;
    }
    // Moves the window from one node state to another and compares every listed control with its
    // column. A control that a state forgets to set keeps the look of the previous state and
    // fails.
    void nodeStates()
    {
        QFETCH(int, state);
        // The table holds for this edition. The default environment is the Tarnel edition, which
        // hides the Loomnet and daisy-chain items.
        AppTestEnvironment env("Quilby Configuration Tool");
        auto window = env.startWindow();
        // From the opposite state, so that every listed control must change,
        // and "-" shows what it was before.
        window->action(nodeActions[state == 1 ? 0 : 1])->trigger();
        // Taken after the first switch and before the second, so it holds what an unchanged
        // control must still show.
        std::map<std::string, std::pair<bool, bool>> before;
        for (const NodeRow &row : quilbyRows)
            before[row.name] = {window->action(row.name)->isEnabled(), window->action(row.name)->isVisible()};
        // States 0, 2 and 3 are entered from DeviceSelect, and state 1 from DeviceClose.
        window->action(nodeActions[state])->trigger();
        for (const NodeRow &row : quilbyRows) {
            QAction *a = window->action(row.name);
            // The letters are tested one by one below, so DH demands both disabled and hidden,
            // while a single letter leaves the other property untested.
            const QString code = QString::fromLatin1(row.states[state]);
            const QByteArray what = QByteArray(row.name) + " " + code.toLatin1();
            // Copy is enabled in DeviceSelect, so entering LoomnetSelect from there must leave it
            // enabled, and paste must stay disabled.
            if (code == "-") {
                QVERIFY2(a->isEnabled() == before[row.name].first, what);
                continue;
            }
            // Qt reports a hidden action as disabled; it is enabled once shown.
            if (code.contains('E') && a->isVisible())
                QVERIFY2(a->isEnabled(), what);
            // Needs no look at visibility, since a hidden action reports itself as disabled
            // anyway.
            if (code.contains('D'))
                QVERIFY2(!a->isEnabled(), what);
            if (code.contains('V'))
                QVERIFY2(a->isVisible(), what);
            if (code.contains('H'))
                QVERIFY2(!a->isVisible(), what);
        }
    }

    // DeviceClose is the state in which the Quilby table enables and shows these items, so finding
    // them off here is due to the edition and not to the state.
    void theTarnelEditionOffersNoGroups()
    {
        AppTestEnvironment env;
        auto window = env.startWindow();
        window->SetButtonsDeviceCloseExecute();
        for (const char *name :
             {"ProjectPopupMenuActionListNewLoomnet", "ProjectPopupMenuActionListNewDaisyChain"})
            QVERIFY(!window->action(name)->isEnabled());
        // Both menus are covered, the project popup and the device menu of the main window.
        for (const char *name : {"ProjectPopupMenuNewLoomnet", "ProjectPopupMenuNewDaisyChain",
                                 "MainMenuDeviceNewLoomnet", "MainMenuDeviceNewDaisyChain"})
            QVERIFY2(!window->action(name)->isVisible(), name);
    }

    // Save is enabled in the Changed state alone; Save as and the view are enabled by Open alone.
    void projectStates_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("saveAs");
        QTest::addColumn<bool>("view");
        QTest::newRow("Close") << "SetButtonsProjectClose" << false << false << false;
        QTest::newRow("Open") << "SetButtonsProjectOpen" << false << true << true;
        QTest::newRow("Changed") << "SetButtonsProjectChanged" << true << false << false;
        QTest::newRow("Saved") << "SetButtonsProjectSaved" << false << false << false;
    }
    // Begins from the closed state, so an enabled action must come from the state under test and
    // not from the start-up.
    void projectStates()
    {
        QFETCH(QString, state);
        AppTestEnvironment env;
        auto window = env.startWindow();
        window->SetButtonsProjectCloseExecute();
        window->action(state.toLatin1().constData())->trigger();
        QFETCH(bool, save);
        QCOMPARE(window->action("ProjectSave")->isEnabled(), save);
        QCOMPARE(window->action("MainMenuProjectSave")->isEnabled(), save);
        // The window's own changed flag must follow the save button, as closing the program
        // depends on it.
        QCOMPARE(window->projectChanged(), save);
        QFETCH(bool, saveAs);
        QCOMPARE(window->action("ProjectSaveAs")->isEnabled(), saveAs);
        QFETCH(bool, view);
        QCOMPARE(window->action("ProjectView")->isEnabled(), view);
    }

    // Width and height both have to suffice: 1280x720 fails by its height and 1000x800 by its
    // width. On 1280x1024 the stored value decides, and 0 keeps the small layout.
    void theLayoutFollowsTheScreen_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("mode");
        QTest::newRow("1280x720 small") << QSize(1280, 720) << "1" << 0;
        QTest::newRow("1000x800 small") << QSize(1000, 800) << "1" << 0;
        QTest::newRow("1280x1024 large") << QSize(1280, 1024) << "1" << 1;
        QTest::newRow("small by setting") << QSize(1280, 1024) << "0" << 0;
    }
    void theLayoutFollowsTheScreen()
    {
        QFETCH(QSize, screen);
        QFETCH(QString, stored);
        QFETCH(int, mode);
        AppTestEnvironment env;
        env.setSetting("Project", "ApplicationResolution", stored);
        // Made but not started, because the screen size must be set before the window is shown and
        // picks its layout.
        auto window = env.makeWindow();
        window->setScreenSizeOverride(screen);
        window->show();
        QCOMPARE(window->layoutModeInUse(), mode);
        QCOMPARE(window->projectImageList().size(), mode == 1 ? 32 : 16);
        // A small screen forces mode 0 but must not overwrite the stored 1, so the large layout
        // returns on a larger screen.
        QCOMPARE(env.setting("Project", "ApplicationResolution"), stored);
    }

    // Checks the calculation alone, without a window, for modes 0, 1 and 2.
    void toolbarGeometryByMode()
    {
        const ToolbarLayout small = toolbarLayout(0, false);
        QCOMPARE(small.barButtonWidth, 23);
        QCOMPARE(small.barButtonHeight, 22);
        QCOMPARE(small.projectTop, 27);
        const ToolbarLayout large = toolbarLayout(1, false);
        QCOMPARE(large.mainButtonHeight, 87);
        // Comes to 270.
        QCOMPARE(large.panelWidth, 6 * 39 + 36);
        // The second argument adds 40 to the height of the large buttons, from 87 to 127.
        QCOMPARE(toolbarLayout(1, true).mainButtonHeight, 127);
        // Mode 2 is passed through and not turned into one of the others, and its panel has no
        // width.
        QCOMPARE(toolbarLayout(2, false).mode, 2);
        QCOMPARE(toolbarLayout(2, false).panelWidth, 0);
    }

    void theCaptionShortensALongPath_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("pathWidth");
        QTest::addColumn<QString>("shown");
        // The path has 47 characters, and the same text is repeated in the test function, so both
        // must be changed together.
        const QString path = "/home/user/projects/plant/hall/line/DEFAULT.TCT";
        // Room: 1000 - (100 + 400) = 500. 700 wide: (700 - 500) / 10 + 10 = 30, from the 30th character.
        QTest::newRow("fits") << 1000 << 500 << path;
        // Counting from 0, the 30th character has index 29, which leaves "...l/line/DEFAULT.TCT".
        // In the row above the path is exactly as wide as the room and is not cut.
        QTest::newRow("too long") << 1000 << 700 << "..." + path.mid(29);
    }
    void theCaptionShortensALongPath()
    {
        QFETCH(int, windowWidth);
        QFETCH(int, pathWidth);
        QFETCH(QString, shown);
        const std::string path = "/home/user/projects/plant/hall/line/DEFAULT.TCT";
        // The measured widths are handed in as numbers, so the result does not depend on the fonts
        // of the machine.
        QCOMPARE(QString::fromStdString(captionPath(path, windowWidth, 100, pathWidth, 10)), shown);
    }

    // The same shortening seen in a real window, where only the dots in front and the file name at
    // the end are fixed, as the cut depends on the font.
    void theWindowCaptionShowsTheTail()
    {
        AppTestEnvironment env;
        auto window = env.startWindow();
        // More than 400 characters, too long for a window 900 wide.
        const std::string path = "/" + std::string(400, 'x') + "/tail.TCT";
        window->setProjectFilePath(path);
        window->resize(900, 700);
        // Called directly so that the caption is worked out now, without waiting for a resize
        // event.
        window->FormResize();
        QVERIFY(window->windowTitle().startsWith("Tarnel Configuration Tool [ ..."));
        QVERIFY(window->windowTitle().endsWith("/tail.TCT ] "));
        // A short path afterwards must appear whole, with no dots left over from the long one.
        window->setProjectFilePath("./DEFAULT.TCT");
        window->FormResize();
        QCOMPARE(window->windowTitle(), QStringLiteral("Tarnel Configuration Tool [ ./DEFAULT.TCT ] "));
    }

    void theWindowKeepsItsMinimumSize()
    {
        AppTestEnvironment env;
        auto window = env.startWindow();
        // Below the minimum in both directions, so each side has to be held at its own limit of
        // 800 and 600.
        window->resize(700, 500);
        QVERIFY(window->width() >= 800);
        QVERIFY(window->height() >= 600);
        // 50 is the smallest position the splitter accepts; 49 is the last one refused.
        QVERIFY(!window->ProjectBarSplitterCanResize(49));
        QVERIFY(window->ProjectBarSplitterCanResize(50));
    }

    // OK depends on whether the boxes differ from their state at opening, not on whether they were
    // clicked. The states are recorded inside the dialog and compared after it has closed.
    void theToolbarDialogEnablesOkOnAChange()
    {
        AppTestEnvironment env;
        auto window = env.makeWindow();
        // Large enough for the large layout, so the box for large buttons starts checked, which
        // the callback relies on.
        window->setScreenSizeOverride(QSize(1280, 1024));
        window->show();
        QList<bool> okStates;
        // Must be registered before the menu item is triggered, as that call lasts until the
        // dialog closes.
        whenModalShown<TDisplayModeForm>([&](TDisplayModeForm *dialog) {
            okStates << dialog->ButtonOK->isEnabled();
            QVERIFY(dialog->LargeToolbarButtonsCheckBox->isChecked());
            QTest::mouseClick(dialog->LargeToolbarButtonsCheckBox, Qt::LeftButton);
            okStates << dialog->ButtonOK->isEnabled();
            QTest::mouseClick(dialog->LargeToolbarButtonsCheckBox, Qt::LeftButton);
            okStates << dialog->ButtonOK->isEnabled();
            QTest::mouseClick(dialog->FlatToolbarButtonsCheckBox, Qt::LeftButton);
            QTest::mouseClick(dialog->LargeToolbarButtonsCheckBox, Qt::LeftButton);
            okStates << dialog->ButtonOK->isEnabled();
            QTest::mouseClick(dialog->ButtonOK, Qt::LeftButton);
        });
        window->action("MainMenuOptionsToolbar")->trigger();
        // Disabled on opening, enabled after one click, disabled again when the second click
        // restores the box, enabled once both boxes differ. A dialog that never opened would leave
        // the list empty and fail here.
        QCOMPARE(okStates, QList<bool>({false, true, false, true}));
        // The new layout is in use as soon as the dialog closes, without a restart.
        QCOMPARE(window->layoutModeInUse(), 0);
        QCOMPARE(env.setting("Project", "ApplicationResolution"), QStringLiteral("0"));
        // The flat-button box was clicked once, so the 0 shows it had been on before.
        QCOMPARE(env.setting("Project", "ApplicationToolbarFlatButtons"), QStringLiteral("0"));
        // Captions stay off, and the value written back says so.
        QCOMPARE(env.setting("Project", "ApplicationToolbarShoeCaptions"), QStringLiteral("0"));
    }

    void theStatusBarHasItsPanelsAndARedLamp()
    {
        AppTestEnvironment env;
        auto window = env.startWindow();
        // The window must be on screen first, because a status bar in an unshown window does not
        // count as visible.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        gui::StatusPanelBar *bar = window->statusPanelBar();
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->panelCount(), 11);
        // The first panel takes what is left beside the 850 of the rest and stops at zero: a
        // window 900 wide gives 50, one 800 wide gives 0 and not -50.
        QCOMPARE(bar->panelWidth(0), std::max(0, window->width() - 850));
        QCOMPARE(bar->panelWidth(1), 500);
        // Counted from 0, so the lamp sits in the fourth panel.
        QCOMPARE(bar->lampPanel(), 3);
        QCOMPARE(bar->lampColor(), QColor(254, 78, 73));
        QVERIFY(window->mdiClient()->hasBackground());
    }
};

// The generated main creates the application object that the windows of these tests need.
QTEST_MAIN(LayoutAndStatesTest)
#include "LayoutAndStatesTest.moc"
