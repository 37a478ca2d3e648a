#pragma once

#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabWidget>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QMainWindow;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTabWidget;
class QToolBar;
class QToolButton;
class QWidget;
namespace gui {
class ImageList;
}

// The main-window side of the tool-manager pattern, shared by the managers of
// the terminal and the parameter tree:
//
//  - the tab sheet, a page of the tool page control; entering it (the page
//    becoming current, or a click on it while it is current) calls onEnter;
//  - the tool window, a frameless subwindow of the main window's MDI area
//    (found through the page control's top-level window; without one the
//    window stands alone);
//  - the window's menus, merged into the main window's menu bar among the
//    main window's own menus by group index (the property "groupIndex" of a
//    menu-bar action) while the tool window is the active subwindow, taken
//    out while another subwindow is active;
//  - the tool bar on the tab sheet, above the tool's page content.
//
// The manager keeps the pointers the pattern names (tab sheet, menus, tool
// bar) and calls these pieces; every piece is guarded, so what another owner
// freed is simply gone. Window thread only.
class ToolDock : public QObject {
    Q_OBJECT
public:
    ToolDock() = default;
    ~ToolDock() override;

    // --- tab sheet ---
    // The page, added to the page control (owner) with the text, the name and
    // the image of the index; the page control is made visible.
    QWidget *createTabSheet(QTabWidget *pageControl, const QString &name, const QString &text,
                            const gui::ImageList *images, int imageIndex, std::function<void()> onEnter);
    QWidget *tabSheet() const { return m_tabSheet; }
    void setTabText(const QString &text);
    // Makes the page current (entering it).
    void activateTabSheet();
    void deleteTabSheet();

    // --- tool window ---
    // Puts the window into a frameless subwindow of the MDI area (maximised
    // when asked) and makes it active; the subwindow goes with the window.
    void dockWindow(QWidget *window, bool maximised);
    // The subwindow the window sits in, null when it stands alone or is gone.
    QMdiSubWindow *subWindow() const { return m_subWindow; }
    // Focuses and shows the window, making its subwindow the active one.
    void showWindow();

    // --- menus ---
    // The menu joins the main window's menu bar at its group index whenever
    // the tool window is active (at once when it is).
    void addMenu(QMenu *menu, int groupIndex);
    // Takes every menu out of the menu bar; the menus themselves stay.
    void removeMenus();
    bool menusMerged() const { return m_merged; }

    // --- tool bar ---
    // A tool bar on the tab sheet, above the page's other content.
    QToolBar *createToolBar(const QString &name, int height, int buttonWidth, int buttonHeight, bool flat,
                            bool showHint, bool showCaptions, const gui::ImageList *images);
    // A button for the action (may be null), with its name.
    QToolButton *addToolButton(QToolBar *toolBar, const QString &name, QAction *action);
    QAction *addToolSeparator(QToolBar *toolBar, const QString &name, int width);

    // The language file's text, or the fallback while no language is loaded.
    static QString langText(const char *section, const char *key, const QString &fallback = QString());

    // The main window of the page control, when there is one.
    QMainWindow *mainWindow() const;
    QMdiArea *mdiArea() const;

private:
    void enterIfOurs(int index, bool clicked);
    void mergeMenus();
    void onSubWindowActivated(QMdiSubWindow *window);

    QPointer<QTabWidget> m_pageControl;
    QPointer<QWidget> m_tabSheet;
    std::function<void()> m_onEnter;
    bool m_entering = false;
    QPointer<QMdiSubWindow> m_subWindow;
    QPointer<QWidget> m_window;
    QPointer<QMdiArea> m_watchedArea;
    struct Menu {
        QPointer<QMenu> menu;
        int groupIndex;
    };
    QList<Menu> m_menus;
    bool m_merged = false;
};
