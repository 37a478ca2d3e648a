#pragma once

// What the connection-module package tests do with the real main window: a
// device's tools started from a package folder, the docked form, a user's
// choice in a drop-down list, the marks of a control's group, the radio
// buttons of a group, the terminal's preset buttons and the bytes of a
// data set.
#include "CfgQuilbyDevice.h"
#include "ImageBytes.h"
#include "PackageHost.h"
#include "SkarnCfgConfigData.h"
#include "TQuilbyMainForm.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <chrono>
#include <vector>

namespace modulewindow {

using ::bytesOf;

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

} // namespace modulewindow
