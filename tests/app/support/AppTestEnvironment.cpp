/*
 * Redirects the process-wide state a window test touches (XDG variables, trace and data folders,
 * application title) into temporary folders, then builds windows on top of it. The constructor
 * sets this up and the destructor puts the data folder and title back, so the object has to
 * outlive its windows. Settings are written and read through the INI file itself, so a test can
 * prepare values before the window starts and check them afterwards.
 */
#include "AppTestEnvironment.h"

#include "DataFolder.h"
#include "Edition.h"
#include "MainTrace.h"
#include "TQuilbyMainForm.h"
#include "TraceFolder.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTextStream>

#include <chrono>

AppTestEnvironment::AppTestEnvironment(const std::string &title_) : title(title_)
{
    qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    qputenv("XDG_STATE_HOME", m_state.path().toUtf8());
    qputenv("XDG_DATA_HOME", m_dataHome.path().toUtf8());
    platform::setTraceFolder({});
    platform::setDataFolder(KEL_STAGE_DATA);
    setApplicationTitle(title);
    // Opened last, because the log has to land below the state folder set above, where mainLog()
    // looks for it.
    MainTrace::open();
}

AppTestEnvironment::~AppTestEnvironment()
{
    // Closed here because the temporary folders are removed when the members go, after this body.
    MainTrace::close();
    platform::setDataFolder({});
    setApplicationTitle(deliveredTitle);
}

std::unique_ptr<TQuilbyMainForm> AppTestEnvironment::makeWindow()
{
    // Set again because title is a public member that a test may change after construction.
    setApplicationTitle(title);
    auto window = std::make_unique<TQuilbyMainForm>();
    window->setQuitsApplication(false);
    window->setExitWaits(std::chrono::milliseconds(0), std::chrono::milliseconds(0));
    return window;
}

std::unique_ptr<TQuilbyMainForm> AppTestEnvironment::startWindow()
{
    auto window = makeWindow();
    window->show();
    return window;
}

QStringList AppTestEnvironment::mainLog() const
{
    QFile file(m_state.path() + "/tarnelconfigurationtool/main.log");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    // A final newline leaves an empty last element: "a\nb\n" splits into "a", "b" and "". An empty
    // file likewise gives an empty list, the same result as a file that can't be opened.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString AppTestEnvironment::settingsFile() const
{
    const Edition edition = Edition::fromTitle(title);
    // The third non-empty part of the root key names the file: "\A\B\C" gives "C".
    const QString app = QString::fromStdString(edition.registryRoot).split('\\', Qt::SkipEmptyParts).value(2);
    return m_config.path() + "/Varnholt/" + app + ".ini";
}

QString AppTestEnvironment::setting(const QString &group, const QString &name) const
{
    QSettings ini(settingsFile(), QSettings::IniFormat);
    return ini.value(group + "/" + name).toString();
}

// Tells a missing value from one stored as empty, which setting() returns alike.
bool AppTestEnvironment::hasSetting(const QString &group, const QString &name) const
{
    QSettings ini(settingsFile(), QSettings::IniFormat);
    return ini.contains(group + "/" + name);
}

void AppTestEnvironment::setSetting(const QString &group, const QString &name, const QString &value)
{
    QSettings ini(settingsFile(), QSettings::IniFormat);
    // Values of the edition's root key have no group (the file's [General]).
    ini.setValue(group.isEmpty() ? name : group + "/" + name, value);
    // Puts the value on disk before returning.
    ini.sync();
}

QString AppTestEnvironment::useOwnDataFolder(bool withLanguageFiles)
{
    QDir data(m_data.path());
    data.mkpath("language");
    if (withLanguageFiles) {
        const QDir staged(QString(KEL_STAGE_DATA) + "/language");
        // QFile::copy does not overwrite, so a second call keeps language files a test has already
        // altered.
        for (const QString &name : staged.entryList(QDir::Files))
            QFile::copy(staged.filePath(name), data.filePath("language/" + name));
    }
    platform::setDataFolder(m_data.path().toStdString());
    return m_data.path();
}

void AppTestEnvironment::usePackageDevice(const std::string &portPath)
{
    qputenv("KEL_DATA_DIR", KEL_STAGE_DATA);
    setSetting("Language", "Language", ".\\language\\qct_language_eng.cfg");
    setSetting("SerialPorts", "COM5", QString::fromStdString(portPath));
}
