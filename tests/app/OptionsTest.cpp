// The program's options and the data folder it takes them from.
#include "AppOptions.h"
#include "AppTestEnvironment.h"
#include "DataFolder.h"

#include <QtTest>

// Checks how the command line becomes AppOptions and how applyDataFolder turns the options and the
// stored setting into the data folder in use. The parser reports a problem in its error text, and
// applyDataFolder returns one, so empty means success in both. The folder test changes
// process-wide state, the platform's folder and an environment variable.
class OptionsTest : public QObject {
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("help");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("error");
        QTest::newRow("none") << QStringList{} << false << "" << false;
        QTest::newRow("help") << QStringList{"--help"} << true << "" << false;
        QTest::newRow("folder") << QStringList{"--data-folder", "/opt/data"} << false << "/opt/data" << false;
        QTest::newRow("folder=") << QStringList{"--data-folder=/opt/data"} << false << "/opt/data" << false;
        // The option comes last with no value after it: an error, and no folder is set.
        QTest::newRow("folder missing") << QStringList{"--data-folder"} << false << "" << true;
        // Arguments meant for Qt pass through without an error.
        QTest::newRow("Qt's own") << QStringList{"-platform", "offscreen"} << false << "" << false;
    }
    void parse()
    {
        QFETCH(QStringList, arguments);
        std::vector<std::string> args;
        for (const QString &a : arguments)
            args.push_back(a.toStdString());
        const AppOptions options = AppOptions::parse(args);
        QFETCH(bool, help);
        QCOMPARE(options.help, help);
        QFETCH(QString, folder);
        QCOMPARE(QString::fromStdString(options.dataFolder.value_or("")), folder);
        QFETCH(bool, error);
        QCOMPARE(!options.error.empty(), error);
    }

    void theDataFolderComesFromOptionOrSetting()
    {
        AppTestEnvironment env;
        const QByteArray environment = qgetenv("KEL_DATA_DIR");
        // applyDataFolder changes this variable for the whole process. The guard puts the old
        // value back even when a failing QCOMPARE leaves the function early.
        const auto restore = qScopeGuard([&] { qputenv("KEL_DATA_DIR", environment); });
        const std::string root = "\\Software\\Varnholt\\TarnelConfigurationTool\\";
        QTemporaryDir fromSetting, fromOption;
        env.setSetting("", "DataFolder", fromSetting.path());
        // Starts from no folder, so the one found next can only come from the setting.
        platform::setDataFolder({});
        QCOMPARE(QString::fromStdString(applyDataFolder(AppOptions{}, root)), QString());
        QCOMPARE(QString::fromStdString(platform::dataFolder().string()), fromSetting.path());
        AppOptions options;
        // The setting is still stored, so this shows that the option goes before it.
        options.dataFolder = fromOption.path().toStdString();
        QCOMPARE(QString::fromStdString(applyDataFolder(options, root)), QString());
        QCOMPARE(QString::fromStdString(platform::dataFolder().string()), fromOption.path());
        // The packages' own lookup reads the same folder from the environment.
        QCOMPARE(qEnvironmentVariable("KEL_DATA_DIR"), fromOption.path());
        // A path below an existing folder that nothing has created.
        options.dataFolder = fromOption.path().toStdString() + "/missing";
        QVERIFY(applyDataFolder(options, root).find("does not exist") != std::string::npos);
    }
};

QTEST_MAIN(OptionsTest)
#include "OptionsTest.moc"
