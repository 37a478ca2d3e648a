// The real program: started offscreen by a new user (empty settings), it
// finishes its start-up and is ended; it refuses to start without a display.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// Starts the staged program as a process of its own, so nothing of the test's process replaces a
// part of it. What it did is read from its files, output and exit code.
class SmokeTest : public QObject {
    Q_OBJECT
private slots:
    void startsUpAndIsEnded()
    {
        // Three separate folders, so that a file in the wrong place is noticed. They are removed
        // when the test ends.
        QTemporaryDir config, state, work;
        QProcess program;
        // Starts from the caller's environment and overrides what matters. KEL_DATA_DIR is removed
        // so that a value set outside cannot change which data the program uses.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", config.path());
        env.insert("XDG_STATE_HOME", state.path());
        env.remove("KEL_DATA_DIR");
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(work.path());
        program.start(QString(KEL_STAGE_BIN) + "/tarnelconfigurationtool", {});
        QVERIFY(program.waitForStarted());
        // The check below builds a new QSettings object at each try and so looks at the file
        // again, for up to 30 seconds.
        const QString ini = config.path() + "/Varnholt/TarnelConfigurationTool.ini";
        // The language is the last setting start-up writes.
        QTRY_VERIFY_WITH_TIMEOUT(QSettings(ini, QSettings::IniFormat).contains("Language/Language"), 30000);
        QSettings settings(ini, QSettings::IniFormat);
        QCOMPARE(settings.value("Language/Language").toString(),
                 QStringLiteral(".\\language\\qct_language_de.cfg"));
        QCOMPARE(settings.value("Project/Path").toString(), QStringLiteral(".\\DEFAULT.TCT"));
        QVERIFY(QFile::exists(state.path() + "/tarnelconfigurationtool/main.log"));
        // Traces are not written to the working folder.
        QVERIFY(QDir(work.path()).entryList(QDir::Files).isEmpty());
        // The settings were written by a program that is still alive, not by one that crashed
        // afterwards. It would go on running, so it is killed.
        QCOMPARE(program.state(), QProcess::Running);
        program.kill();
        QVERIFY(program.waitForFinished());
    }

    void withoutADisplayItSaysSo()
    {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // QT_QPA_PLATFORM goes too, since a value such as offscreen would let the program start
        // without a display.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(name);
        program.setProcessEnvironment(env);
        program.start(QString(KEL_STAGE_BIN) + "/tarnelconfigurationtool", {});
        QVERIFY(program.waitForFinished(30000));
        QVERIFY(program.exitCode() != 0);
        const QStringList lines =
            QString::fromUtf8(program.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
        // The empty part behind the last line end is skipped, so exactly one line of message may
        // appear.
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines[0].contains("no display"));
    }

    void helpListsTheOptions()
    {
        QProcess program;
        program.start(QString(KEL_STAGE_BIN) + "/tarnelconfigurationtool", {"--help"});
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(program.readAllStandardOutput().contains("--data-folder DIR"));
    }
};

QTEST_MAIN(SmokeTest)
#include "SmokeTest.moc"
