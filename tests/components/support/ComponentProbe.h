#pragma once

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <string>

// Small helpers of the component tests.
template <class T> T *child(const QWidget *parent, const char *name)
{
    return parent->findChild<T *>(QString::fromLatin1(name));
}

// The item of the property (or radix) popup menu with the object name.
inline QAction *menuItem(const QWidget *component, const char *menu, const char *item)
{
    QMenu *popup = child<QMenu>(component, menu);
    return popup ? popup->findChild<QAction *>(QString::fromLatin1(item)) : nullptr;
}

// What a property panel showed: its title and the text of each label and
// memo by object name, with the panel's size. Opened through the menu item.
struct PanelView {
    QString title;
    QSize size;
    bool memoVisible = false;
    QString memo;
    std::map<QString, QString> labels;
    std::map<QString, QRect> geometry;
};

inline PanelView openPropertyPanel(QWidget *component)
{
    PanelView view;
    QTimer::singleShot(0, [&view] {
        auto *panel = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!panel)
            return;
        view.title = panel->windowTitle();
        view.size = panel->size();
        for (QLabel *label : panel->findChildren<QLabel *>()) {
            view.labels[label->objectName()] = label->text();
            view.geometry[label->objectName()] = label->geometry();
        }
        if (QWidget *memo = panel->findChild<QWidget *>(QStringLiteral("memo_"))) {
            view.memoVisible = !memo->isHidden();
            view.memo = memo->property("plainText").toString();
        }
        panel->reject();
    });
    menuItem(component, "property_popup_menu_", "property")->trigger();
    return view;
}
