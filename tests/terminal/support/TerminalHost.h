#pragma once

#include "ImageList.h"
#include "StatusPanelBar.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>

#include <memory>
#include <string>

class TTerminalManager;
class CfgQuilbyDevice;

// A main window made of the GUI layer's pieces, as the main program builds
// it: a menu bar with the groups 10, 20 and 90, the tool page control, the
// MDI area, the eleven-panel status bar and the image lists; settings,
// traces and user data in temporary folders.
class TerminalHost : public QMainWindow {
public:
    TerminalHost();
    ~TerminalHost() override;

    static constexpr const char *root = "\\Software\\Varnholt\\TarnelConfigurationTool\\";
    static std::string key(const std::string &below) { return root + below; }
    static std::string transmitKey() { return key("Terminal\\Options\\Transmit"); }
    static std::string receiveKey() { return key("Terminal\\Options\\Receive"); }
    static std::string terminalKey() { return key("Terminal\\Options\\Terminal"); }
    std::string traceFile() const;
    // The program's per-user data folder (user command files).
    std::string dataFolder() const;

    // SetMainFormEnvironment with the host's pieces: main tool bar button
    // height 22, button width 23, height 26.
    void dock(TTerminalManager &manager, CfgQuilbyDevice *device = nullptr);
    // The menu bar's titles in order (the menus' object names).
    QStringList menuBarNames() const;

    QTabWidget *pages;
    QMdiArea *mdi;
    gui::StatusPanelBar *status;
    gui::ImageList images{24};
    gui::ImageList smallImages{16};

private:
    QTemporaryDir m_config;
    QTemporaryDir m_state;
    QTemporaryDir m_data;
};
