#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <string>

class TQuilbyMainForm;

// A fresh user for one window test: settings, traces and the recent-project
// list in temporary folders (XDG_CONFIG_HOME, XDG_STATE_HOME, XDG_DATA_HOME), the data folder of the build
// tree, "main.log" opened anew, the waits of the exit sequence at 0.
class AppTestEnvironment {
public:
    explicit AppTestEnvironment(const std::string &title = "Tarnel Configuration Tool");
    ~AppTestEnvironment();

    // The window of the title, made (its constructor runs) but not shown.
    std::unique_ptr<TQuilbyMainForm> makeWindow();
    // Made and shown: the start-up sequence has run.
    std::unique_ptr<TQuilbyMainForm> startWindow();

    QString configHome() const { return m_config.path(); }
    QString stateHome() const { return m_state.path(); }
    QString dataHome() const { return m_dataHome.path(); }
    QStringList mainLog() const;
    // A value of the edition's settings, as the INI file holds it ("" when missing).
    QString setting(const QString &group, const QString &name) const;
    bool hasSetting(const QString &group, const QString &name) const;
    void setSetting(const QString &group, const QString &name, const QString &value);
    QString settingsFile() const;

    // A data folder of our own: a copy of the build tree's language files
    // (or none), for files that are missing or broken.
    QString useOwnDataFolder(bool withLanguageFiles);
    // For a package test: the staged data folder (also for the package's own
    // lookup), English, and COM5 mapped to the simulated device's port.
    void usePackageDevice(const std::string &portPath);

    std::string title;

private:
    QTemporaryDir m_config;
    QTemporaryDir m_state;
    QTemporaryDir m_data;
    QTemporaryDir m_dataHome;
};
