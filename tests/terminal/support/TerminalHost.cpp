/*
 * Builds a small main window for the terminal tests and docks a terminal manager in it. The
 * constructor redirects settings, state and data to the window's own temporary folders before it
 * creates the menus, pages, status bar and images, so a host must exist before a test stores
 * settings. dock() passes pointers to these pieces, which is why the test structs declare the host
 * before the manager.
 */
#include "TerminalHost.h"

#include "TTerminalManager.h"
#include "TraceFolder.h"

#include <QMenuBar>
#include <QSplitter>

TerminalHost::TerminalHost()
{
    qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    qputenv("XDG_STATE_HOME", m_state.path().toUtf8());
    qputenv("XDG_DATA_HOME", m_data.path().toUtf8());
    platform::setTraceFolder(m_state.path().toStdString());
    for (auto [name, group] : {std::pair{"MainMenuProject", 10}, {"MainMenuDevice", 20}, {"MainMenuHelp", 90}}) {
        QMenu *menu = menuBar()->addMenu(QString::fromLatin1(name));
        menu->setObjectName(QString::fromLatin1(name));
        // menuBarNames() reads the names from the menu bar's actions, so the menu's name alone
        // would not be enough.
        menu->menuAction()->setObjectName(QString::fromLatin1(name));
        menu->menuAction()->setProperty("groupIndex", group);
    }
    auto *split = new QSplitter(Qt::Vertical, this);
    pages = new QTabWidget(split);
    pages->setObjectName(QStringLiteral("PageControlTools"));
    mdi = new QMdiArea(split);
    mdi->setObjectName(QStringLiteral("MdiClient"));
    setCentralWidget(split);
    status = new gui::StatusPanelBar(gui::StatusPanelBar::mainWindowPanelWidths(), this);
    setStatusBar(status);
    // Both lists get the indexes 0 to 12, and each icon shows its own index.
    for (int i = 0; i < 13; ++i) {
        images.add(gui::paintedIcon(QString::number(i), Qt::darkCyan, 24));
        smallImages.add(gui::paintedIcon(QString::number(i), Qt::darkCyan, 16));
    }
    resize(1000, 700);
}

TerminalHost::~TerminalHost()
{
    // The trace folder is a process-wide setting, and m_state deletes that folder right after this
    // body.
    platform::setTraceFolder({});
}

std::string TerminalHost::traceFile() const
{
    return (m_state.path() + QStringLiteral("/terminal.txt")).toStdString();
}

std::string TerminalHost::dataFolder() const
{
    return (m_data.path() + QStringLiteral("/tarnelconfigurationtool")).toStdString();
}

void TerminalHost::dock(TTerminalManager &manager, CfgQuilbyDevice *device)
{
    manager.SetMainFormEnvironment(device, nullptr, pages, status, 120, 800, 23, 26, 22, true, true, false, root, root,
                                   terminalKey(), receiveKey(), transmitKey(), key("Terminal\\Tarnel 8"), 0, 30,
                                   &images, &smallImages, "PC  ->", "Tarnel ->");
}

QStringList TerminalHost::menuBarNames() const
{
    QStringList names;
    for (QAction *action : menuBar()->actions())
        names << action->objectName();
    return names;
}
