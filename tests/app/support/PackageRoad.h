#pragma once

// The real main window with a package folder and a device on COM5, the
// simulated device on the other side of the port; the package tests of the
// positioning devices and of the connection modules drive it.
#include "AppTestEnvironment.h"
#include "CfgQuilbyDevice.h"
#include "ComWinNTDirectSerialItf.h"
#include "ImageBytes.h"
#include "MessageBoxAnswerer.h"
#include "PackageHost.h"
#include "SerialPort.h"
#include "TQuilbyMainForm.h"

#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// Ticks the start-options window's lines as asked, then presses the button.
inline void answerStartOptions(const QString &button, QStringList *shown, std::vector<bool> ticks = {})
{
    whenModalShownImpl([button, shown, ticks](QWidget *modal) {
        auto *list = modal->findChild<QListWidget *>(QStringLiteral("DeviceToolsCheckListBox"));
        if (!list)
            return false;
        for (int i = 0; i < list->count(); ++i) {
            *shown << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? "=1" : "=0");
            if (i < int(ticks.size()))
                list->item(i)->setCheckState(ticks[i] ? Qt::Checked : Qt::Unchecked);
        }
        modal->findChild<QPushButton *>(button)->click();
        return true;
    });
}

// The terminal's preset buttons from top to bottom.
inline QList<QToolButton *> presetButtons(QWidget *terminal)
{
    QList<QToolButton *> buttons;
    for (QToolButton *button : terminal->findChildren<QToolButton *>())
        if (button->objectName().startsWith(QStringLiteral("SpeedButton")))
            buttons << button;
    std::sort(buttons.begin(), buttons.end(), [](QToolButton *a, QToolButton *b) { return a->y() < b->y(); });
    return buttons;
}

// The simulated device comes first and goes last: the tools and the window
// close the port before the other side of it goes away.
template <class Simulated> struct PackageRoad {
    template <class... SimulatedArgs>
    PackageRoad(int code, const char *name, const char *version, SimulatedArgs &&...simulatedArgs)
        : simulated(std::forward<SimulatedArgs>(simulatedArgs)...), device(code, name, version, 1, 1)
    {
        ComWinNTDirectSerialItf::setSettleTime(std::chrono::milliseconds(0));
        platform::setComPortPath(1, "/nonexistent/tty-of-the-package-test");
        env.usePackageDevice(simulated.portPath());
        device.setChannelText("{ 5, 1c200, 0, 1, 8, 1, 1 }");
    }
    ~PackageRoad()
    {
        // Also after a failed check: the tools go before the window.
        if (window)
            window->packageHost().deleteDeviceTools();
    }
    // The window, and the device selected: its package loads from the
    // folder and its tools start.
    void start(const char *packageFolder = KEL_STAGE_PKG)
    {
        window = env.startWindow();
        window->packageHost().setRedrawWait(std::chrono::milliseconds(0));
        window->packageHost().setPackageFolder(packageFolder);
        window->packageHost().deleteDeviceTools();
        window->SetButtonsDeviceSelectExecute();
        window->packageHost().createDeviceTools(&device);
    }
    QWidget *form() const { return window->findChild<QWidget *>(QStringLiteral("DeviceGraphicalConfig")); }
    template <class W> W *in(const char *name) const
    {
        QWidget *f = form();
        return f ? f->findChild<W *>(QString::fromLatin1(name)) : nullptr;
    }
    QString currentTab() const
    {
        QWidget *page = window->pageControlTools()->currentWidget();
        return page ? page->objectName() : QString();
    }
    QStringList tabs() const
    {
        QStringList names;
        for (int i = 0; i < window->pageControlTools()->count(); ++i)
            names << window->pageControlTools()->widget(i)->objectName();
        return names;
    }
    // How often the simulated device received the telegram.
    int sent(const std::string &telegram) const
    {
        const auto telegrams = simulated.telegrams();
        return static_cast<int>(std::count(telegrams.begin(), telegrams.end(), telegram));
    }

    Simulated simulated;
    AppTestEnvironment env;
    CfgQuilbyDevice device;
    std::unique_ptr<TQuilbyMainForm> window;
};
