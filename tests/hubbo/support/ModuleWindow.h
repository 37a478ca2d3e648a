#pragma once

// What the connection-module package tests do with the real main window: a
// simulated module on COM5 and the window that selects it, a device's tools
// started from a package folder, the docked form, a user's choice in a
// drop-down list, the marks of a control's group, the radio buttons of a
// group, the terminal's preset buttons, the start options' ticks, the test
// package's waits and the bytes of a data set.
#include "CfgQuilbyDevice.h"
#include "ImageBytes.h"
#include "PackageHost.h"
#include "PackageRoad.h"
#include "SimulatedFamilyDevice.h"
#include "SkarnCfgConfigData.h"
#include "TQuilbyMainForm.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace modulewindow {

using ::bytesOf;

// The simulated modules as their packages speak to them.
inline SimulatedFamilyDevice::Mode hubbo30Mode()
{
    SimulatedFamilyDevice::Mode mode;
    mode.memorySize = 511;
    mode.versionReplies = {"Hubbo 30 V0113"};
    mode.restartReply = "M";
    mode.address = "00";
    return mode;
}

inline SimulatedFamilyDevice::Mode hubbo21Mode()
{
    SimulatedFamilyDevice::Mode mode;
    mode.memorySize = 511;
    mode.versionReplies = {"Hubbo 21 V0114"};
    mode.restartReply = "s";
    return mode;
}

inline SimulatedFamilyDevice::Mode hubbo208Mode()
{
    SimulatedFamilyDevice::Mode mode;
    mode.memorySize = 64;
    mode.versionReplies = {"Hubbo 208 V0100"};
    mode.restartReply = "";
    mode.addressDigits = 4;
    mode.acknowledgement = "PS00";
    mode.readTelegramBcc = true;
    return mode;
}

// The main window and a module on COM5 at the modules' 57600 baud, the
// simulated module holding the standard set; start() selects it. A test
// takes the parts by name: auto &[hubbo, env, device, window] = road.
struct ModuleRoad : PackageRoad<SimulatedFamilyDevice> {
    ModuleRoad(const SimulatedFamilyDevice::Mode &mode, int code, const char *version,
               const char *name = "Hall 3")
        : PackageRoad(code, name, version, mode)
    {
        device.setChannelText("{ 5, e100, 0, 1, 8, 1, 1 }");
        simulated.setMemory(bytesOf(*device.getStandardData()));
    }
};

// The device selected in the window: the package of the folder loads and
// its tools start.
inline void selectDevice(TQuilbyMainForm &window, CfgQuilbyDevice &device, const char *packageFolder)
{
    window.packageHost().setRedrawWait(std::chrono::milliseconds(0));
    window.packageHost().setPackageFolder(packageFolder);
    window.packageHost().deleteDeviceTools();
    window.SetButtonsDeviceSelectExecute();
    window.packageHost().createDeviceTools(&device);
}

inline QWidget *graphicForm(TQuilbyMainForm &window)
{
    return window.findChild<QWidget *>(QStringLiteral("DeviceGraphicalConfig"));
}

// A user's choice in a drop-down list: its popup, a key, Enter.
inline void choose(QComboBox *list, Qt::Key key)
{
    list->showPopup();
    QTest::keyClick(list->view(), key);
    QTest::keyClick(list->view(), Qt::Key_Return);
}

inline QFrame *panelOf(QWidget *form, const QString &control)
{
    return form->findChild<QFrame *>(control + QStringLiteral("ErrorPanel"));
}

inline bool panelMarked(QWidget *form, const QString &control)
{
    auto *image = form->findChild<QLabel *>(control + QStringLiteral("ErrorImage"));
    return !panelOf(form, control)->property("ParentBackground").toBool() && !image->isHidden();
}

inline QColor panelColour(QWidget *form, const QString &control)
{
    return panelOf(form, control)->palette().color(QPalette::Window);
}

// The radio buttons of a group (the package's own classes do not cast
// across the module boundary: Qt's own do).
inline QList<QRadioButton *> radios(QWidget *form, const QString &group)
{
    return form->findChild<QGroupBox *>(group)->findChildren<QRadioButton *>();
}

inline int checkedIndex(QWidget *form, const QString &group)
{
    const QList<QRadioButton *> buttons = radios(form, group);
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked())
            return i;
    return -1;
}

// The terminal's preset buttons with these captions, top to bottom; waits
// up to waitMs until there are as many as captions.
inline QList<QToolButton *> presetButtons(TQuilbyMainForm &window, const QStringList &captions,
                                          int waitMs = 5000)
{
    QList<QToolButton *> presets;
    const auto found = [&] {
        presets.clear();
        for (QToolButton *b : window.findChildren<QToolButton *>())
            if (b->defaultAction() && captions.contains(b->defaultAction()->text()) &&
                b->objectName().startsWith(QStringLiteral("SpeedButton")))
                presets << b;
        return presets.size() == captions.size();
    };
    if (!QTest::qWaitFor(found, waitMs))
        return {};
    std::sort(presets.begin(), presets.end(), [](QToolButton *a, QToolButton *b) { return a->y() < b->y(); });
    return presets;
}

// The ticks of the start-options dialog as it opens; it is cancelled.
inline QList<bool> startOptionTicks(TQuilbyMainForm &window)
{
    QList<bool> ticks;
    QTimer::singleShot(50, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            auto *list = modal->findChild<QListWidget *>(QStringLiteral("DeviceToolsCheckListBox"));
            for (int i = 0; i < list->count(); ++i)
                ticks << (list->item(i)->checkState() == Qt::Checked);
            modal->findChild<QPushButton *>(QStringLiteral("ButtonCancel"))->click();
        }
    });
    window.packageHost().setDeviceToolStartOptions();
    return ticks;
}

// The hooks of the loaded test build of a package (its file in the test
// package folder): waitMs for each message, and pauseMs after a store
// unless it is negative (then the package's own pause).
inline void setTestWaits(const char *packageFile, int waitMs, int pauseMs = -1)
{
    void *package = dlopen(packageFile, RTLD_NOW | RTLD_NOLOAD);
    QVERIFY(package);
    auto setUp = reinterpret_cast<void (*)(int)>(dlsym(package, "testPackageSetUp"));
    auto pause = reinterpret_cast<void (*)(int)>(dlsym(package, "testPackagePause"));
    QVERIFY(setUp && pause);
    setUp(waitMs);
    if (pauseMs >= 0)
        pause(pauseMs);
    dlclose(package);
}

} // namespace modulewindow
