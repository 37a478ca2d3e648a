// The main window's life: the editions by title, the trace lines of the
// constructor, the settings start-up writes, the project it opens, and the
// exit question.
#include "AppTestEnvironment.h"
#include "LangReader.h"
#include "MainSettings.h"
#include "MainTrace.h"
#include "MessageBoxAnswerer.h"
#include "NotificationBase.h"
#include "TQuilbyMainForm.h"

#include <QAction>
#include <QtTest>

// Runs the main window inside an AppTestEnvironment and compares its edition data, visible
// actions, stored settings and trace lines with fixed expectations. makeWindow serves the tests
// that need just the constructor's work; startWindow also runs the start-up steps, so settings a
// test wants read are stored before it. A MessageBoxAnswerer is created before the step that could
// open a box; it gives the scripted answers and records what was shown. The choice of the project
// file is checked without a window, through chooseProjectFile and a made-up list of existing
// files.
class LifecycleTest : public QObject {
    Q_OBJECT
private slots:
    void editionsByTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("loomnetShown");
        QTest::addColumn<bool>("daisyChainShown");
        QTest::addColumn<bool>("modeShown");
        QTest::addColumn<bool>("viewerKey");
        QTest::newRow("Tarnel") << "Tarnel Configuration Tool"
                                << "\\Software\\Varnholt\\TarnelConfigurationTool\\"
                                << "TCT"
                                << "Tarnel Configuration Tool|*.TCT" << false << false << true << true;
        QTest::newRow("Zirn") << "Zirn Configuration Tool"
                              << "\\Software\\Varnholt\\ZirnConfigurationTool\\"
                              << "ZCT"
                              << "Zirn Configuration Tool|*.ZCT" << true << false << false << false;
        QTest::newRow("Quilby") << "Quilby Configuration Tool"
                                << "\\Software\\Varnholt\\QuilbyConfigurationTool\\"
                                << "QCT"
                                << "Quilby Configuration Tool|*.QCT" << true << true << true << false;
        // A title that matches none of the three editions expects the same values as the Quilby
        // row, so Quilby is the fallback edition.
        QTest::newRow("any other") << "Something Else"
                                   << "\\Software\\Varnholt\\QuilbyConfigurationTool\\"
                                   << "QCT"
                                   << "Quilby Configuration Tool|*.QCT" << true << true << true << false;
    }
    void editionsByTitle()
    {
        QFETCH(QString, title);
        QFETCH(QString, root);
        // The edition follows from the title given to the environment, so each row builds its own
        // environment and window.
        AppTestEnvironment env(title.toStdString());
        auto window = env.makeWindow();
        QCOMPARE(QString::fromStdString(window->edition().registryRoot), root);
        QFETCH(QString, extension);
        QCOMPARE(QString::fromStdString(window->edition().projectExtension), extension);
        QFETCH(QString, filter);
        QCOMPARE(QString::fromStdString(window->edition().projectFilter), filter);
        QFETCH(bool, loomnetShown);
        QCOMPARE(window->action("MainMenuDeviceNewLoomnet")->isVisible(), loomnetShown);
        QCOMPARE(window->action("ProjectPopupMenuNewLoomnet")->isVisible(), loomnetShown);
        QFETCH(bool, daisyChainShown);
        QCOMPARE(window->action("MainMenuDeviceNewDaisyChain")->isVisible(), daisyChainShown);
        QFETCH(bool, modeShown);
        QCOMPARE(window->action("MainMenuOptionsMode")->isVisible(), modeShown);
        QCOMPARE(window->action("N8")->isVisible(), modeShown);
        QFETCH(bool, viewerKey);
        // The column says whether a viewer key exists, while the code asks whether the text is
        // empty, hence the negation: for Tarnel true means empty() has to be false.
        QCOMPARE(window->registryTexts().viewerKey.empty(), !viewerKey);
        QCOMPARE(QString::fromStdString(window->registryTexts().framingKey), root + "Protocol\\Framing");
        QCOMPARE(window->action("HelpContents")->isEnabled(), title != "Tarnel Configuration Tool");
    }

    void constructorTracesAndASecondRunTruncates()
    {
        // The texts are compared exactly, so the leading spaces and the spelling are part of what
        // the window has to write.
        const QStringList constructor = {"-> MainForm() constructor",
                                         "reading history",
                                         "reading history done",
                                         "resetting unsafed mode",
                                         "-> MainForm::setUnsafeMode()",
                                         "<- MainForm::setUnsafeMode()",
                                         "resetting unsafed mode done",
                                         "    -> DeviceConfigurationChangedDisabledExecute()",
                                         "    <- DeviceConfigurationChangedDisabledExecute()"};
        AppTestEnvironment env;
        {
            // The inner scope ends the first window before the second is made, as two runs of the
            // program would follow each other.
            auto window = env.startWindow();
            // The log goes on after the constructor, so just its first nine lines, the length of
            // the expected list, are compared here.
            QCOMPARE(env.mainLog().mid(0, constructor.size()), constructor);
            QCOMPARE(env.mainLog().mid(constructor.size(), 5),
                     QStringList({" -> MainForm::FormShow()", "-> MainForm::InitApplicationExecute()",
                                  "-> MainForm::CreateNotificationExecute()",
                                  "-> MainForm::RegisterErrorNotificationExecute()",
                                  "-> MainForm::DisplaySplashWindowExecute()"}));
            window->close();
            // This line comes from the end of the first run. It is in the log now and has to be
            // gone after the next open.
            QVERIFY(env.mainLog().contains(" <- ExitExecute()"));
        }
        // The next run of the program.
        MainTrace::open();
        auto again = env.makeWindow();
        // The whole log is compared, not a prefix: had open() kept the old content, the first
        // run's lines would still be here. makeWindow adds no start-up lines after the
        // constructor's.
        QCOMPARE(env.mainLog(), constructor);
    }

    void emptySettingsGetTheirDefaults()
    {
        AppTestEnvironment env;
        MessageBoxAnswerer answerer;
        // Stored as 1 before the start, so that the 0 expected below proves a reset and not just a
        // default for a missing entry.
        env.setSetting("DeviceTools", "ParameterMode", "1");
        auto window = env.startWindow();
        QCOMPARE(env.setting("Project", "Path"), QStringLiteral(".\\DEFAULT.TCT"));
        for (const char *name :
             {"ApplicationResolution", "ApplicationToolbarToolTips", "ApplicationToolbarFlatButtons",
              "ApplicationToolbarShoeCaptions", "ApplicationToolsTerminal"})
            QCOMPARE(env.setting("Project", name), QStringLiteral("1"));
        // Every start is in the safe mode, whatever was stored.
        QCOMPARE(env.setting("DeviceTools", "ParameterMode"), QStringLiteral("0"));
        QVERIFY(!window->action("MainMenuOptionsModeUnsafe")->isChecked());
        QCOMPARE(window->settings().toolbarShowCaptions, 0);
        // No project file at all: no project and no box.
        QVERIFY(answerer.seen().isEmpty());
        QVERIFY(!window->terminationRequested());
        QVERIFY(!window->projectChanged());
    }

    void aStoredValueThatIsNoNumberGivesTheFallbacks()
    {
        AppTestEnvironment env;
        env.setSetting("Project", "ApplicationResolution", "0");
        env.setSetting("Project", "ApplicationToolbarToolTips", "many");
        auto window = env.startWindow();
        // Read in table order up to the broken value, then the fallbacks.
        QCOMPARE(int(window->settings().largeToolbarButtons), 1);
        QCOMPARE(window->settings().toolbarToolTips, 1);
        // The fallback holds in memory only: the unreadable text stays in the settings, whereas a
        // missing entry is written with its default at start.
        QCOMPARE(env.setting("Project", "ApplicationToolbarToolTips"), QStringLiteral("many"));
        QVERIFY(!window->terminationRequested());
    }

    void aMissingProjectFileFallsBackToTheDefault_data()
    {
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("opened");
        // Both files exist here, so the row shows that the stored path goes before the default.
        QTest::newRow("stored exists")
            << "./mine.TCT" << QStringList{"./mine.TCT", "./DEFAULT.TCT"} << "./mine.TCT";
        QTest::newRow("stored gone, default there")
            << "./gone.TCT" << QStringList{"./DEFAULT.TCT"} << "./DEFAULT.TCT";
        QTest::newRow("neither") << "./gone.TCT" << QStringList{} << "";
        QTest::newRow("empty candidate") << "" << QStringList{"./DEFAULT.TCT"} << "./DEFAULT.TCT";
        QTest::newRow("backslashes are the user's folders")
            << ".\\sub\\p.TCT" << QStringList{"./sub/p.TCT"} << "./sub/p.TCT";
    }
    void aMissingProjectFileFallsBackToTheDefault()
    {
        QFETCH(QString, candidate);
        QFETCH(QStringList, existing);
        QFETCH(QString, opened);
        // The existence test is a lambda over the row's list, so no file is touched. Paths reach
        // it with forward slashes: .\DEFAULT.TCT has to arrive as ./DEFAULT.TCT, or the default
        // rows would find nothing.
        const auto chosen =
            chooseProjectFile(candidate.toStdString(), ".\\DEFAULT.TCT", [&](const std::string &path) {
                return existing.contains(QString::fromStdString(path));
            });
        // No result is folded into an empty string, which is what the "neither" row expects.
        QCOMPARE(QString::fromStdString(chosen.value_or("")), opened);
    }

    void exitWithAChangedProject()
    {
        AppTestEnvironment env;
        auto window = env.startWindow();
        // Sets the changed state directly, without an edit, so that closing has something to ask
        // about.
        window->SetButtonsProjectChangedExecute();
        {
            MessageBoxAnswerer answerer({QMessageBox::Cancel});
            window->close();
            QCOMPARE(answerer.seen().size(), 1);
            QCOMPARE(answerer.seen()[0].icon, QMessageBox::Question);
            QCOMPARE(answerer.seen()[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            QVERIFY(window->isVisible());
            QVERIFY(!window->terminationRequested());
            // The language reader still exists after Cancel: the teardown must not begin before
            // the question is answered, or the window would go on without its texts.
            QVERIFY(KelSingleInstance<LangReader>::instanceExists());
        }
        {
            MessageBoxAnswerer answerer({QMessageBox::No});
            // The same window is closed a second time, which works only because Cancel left it
            // open. The object outlives its closing, so its exit state can be read below.
            window->close();
            QCOMPARE(answerer.seen().size(), 1);
            QVERIFY(!window->isVisible());
            QVERIFY(window->terminationRequested());
            QCOMPARE(window->exitCode(), 0);
            // The teardown ran: no language, no registry left.
            QVERIFY(!KelSingleInstance<LangReader>::instanceExists());
            QVERIFY(!KelSingleInstance<NotificationBase>::instanceExists());
        }
    }

    void anUnchangedProjectEndsWithoutAQuestion()
    {
        AppTestEnvironment env;
        auto window = env.startWindow();
        MessageBoxAnswerer answerer;
        // Leaves by the Exit action instead of close(); with no change pending, this way must end
        // the program without a box.
        window->action("Exit")->trigger();
        QVERIFY(answerer.seen().isEmpty());
        QVERIFY(window->terminationRequested());
        const QStringList log = env.mainLog();
        QVERIFY(log.contains(" -> ExitExecute()"));
        // Takes the last three lines, so nothing may be traced after ExitExecute has returned.
        QCOMPARE(log.mid(log.size() - 3), QStringList({"    terminating Application",
                                                       "    Application terminated", " <- ExitExecute()"}));
    }
};

// QTEST_MAIN supplies main() with a QApplication. The moc include after it is needed because a
// class with Q_OBJECT is defined in this source file.
QTEST_MAIN(LifecycleTest)
#include "LifecycleTest.moc"
