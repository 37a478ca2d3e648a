#pragma once

#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTabWidget>

#include "StatusPanelBar.h"

#include <functional>
#include <string>

class CfgQuilbyDevice;
class QAction;
class QApplication;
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

// What the main window hands a tool manager through SetMainFormEnvironment:
// kept by the manager's dock, which builds the tab, the tool bar and the
// actions from it.
struct ToolEnvironment {
    CfgQuilbyDevice *device = nullptr;
    QApplication *application = nullptr;
    QPointer<QTabWidget> pageControl;
    QPointer<gui::StatusPanelBar> statusBar;
    // The space the tool window may take; Resize changes it.
    int projectBarHeight = 0;
    int toolsPanelWidth = 0;
    // The tool bar on the tab.
    int toolbarHeight = 0;
    int buttonWidth = 0;
    int buttonHeight = 0;
    bool flat = false;
    bool showHint = false;
    bool showCaptions = false;
    std::string registryRoot;
    std::string registryRoot2;
    // The actions' and tool bar's images, and the menus' and tab's.
    const gui::ImageList *imageList = nullptr;
    const gui::ImageList *imageListSmall = nullptr;
    int tabImageIndex = -1;
    int menuGroupIndex = 0;

    // The parameters every manager's SetMainFormEnvironment takes, in their
    // order. Three cross over: the tool bar's button height is the main tool
    // bar's height, its button width the main button height, its own height
    // the main button width.
    static ToolEnvironment fromMainForm(CfgQuilbyDevice *device, QApplication *application,
                                        QTabWidget *pageControl, gui::StatusPanelBar *statusBar,
                                        int projectBarHeight, int toolsPanelWidth, int buttonWidth,
                                        int toolbarHeight, int buttonHeight, bool flat, bool showHint,
                                        bool showCaptions, const std::string &registryRoot,
                                        const std::string &registryRoot2);
};

// The main-window side of the tool-manager pattern, the base of every tool
// manager (terminal, parameter tree and the packages' own tools):
//
//  - the environment the main window gave, and the action list: the tool's
//    actions, each with its image and its language text;
//  - the language relabelling of the actions, the menus and the tab;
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
// A manager stores the environment, makes its actions, tab sheet, menus and
// tool bar through these pieces and keeps the pointers its pattern names;
// every piece is guarded, so what another owner freed is simply gone. Window
// thread only.
class ToolDock : public QObject {
    Q_OBJECT
public:
    ToolDock() = default;
    ~ToolDock() override;

    // --- environment ---
    void setEnvironment(const ToolEnvironment &environment) { m_environment = environment; }
    const ToolEnvironment &environment() const { return m_environment; }
    // Resize's new space for the tool window.
    void setAvailableSize(int height, int width);

    // --- actions ---
    // The action list (an object of the name, the actions' owner); one made
    // before goes first.
    QObject *createActionList(const QString &name);
    // Frees the list and its actions.
    void deleteActionList();
    QObject *actionList() const { return m_actionList; }
    // An action of the list with the image of the index (kept as its
    // "ImageIndex"; none when negative) and, when a key is given, the text
    // and hint of the language file's section and key, renewed by relabel.
    // Throws when there is no action list.
    QAction *makeAction(const char *name, int imageIndex, const char *section, const char *key);

    // --- language ---
    // Renews the texts of the actions, the menus and the tab made with a key;
    // false, changing nothing, while no language is loaded.
    bool relabel();
    // The language file's text, or the fallback while no language is loaded.
    static QString langText(const char *section, const char *key, const QString &fallback = QString());

    // --- tab sheet ---
    // The page, added to the page control of the environment with the name,
    // the text of the section and key (the fallback while no language is
    // loaded) and the image of the environment's tab index; the page control
    // is made visible. Nothing without a page control, or when the page
    // exists already.
    QWidget *createTabSheet(const QString &name, const char *section, const char *key,
                            const QString &fallback, std::function<void()> onEnter);
    // The same with the page control, text and images given.
    QWidget *createTabSheet(QTabWidget *pageControl, const QString &name, const QString &text,
                            const gui::ImageList *images, int imageIndex, std::function<void()> onEnter);
    QWidget *tabSheet() const { return m_tabSheet; }
    void setTabText(const QString &text);
    // Makes the page current (entering it).
    void activateTabSheet();
    // Runs the page's enter handler (once at a time). Invokable by name, so
    // that another module's copy of the framework reaches it (the click mark).
    Q_INVOKABLE void enterTabSheet();
    // The dock of a tab sheet made by createTabSheet, of whichever module;
    // null for another page.
    static QObject *ofTabSheet(const QWidget *page);
    void deleteTabSheet();

    // --- tool window ---
    // Puts the window into a frameless subwindow of the MDI area (maximised
    // when asked) and makes it active; the subwindow goes with the window.
    void dockWindow(QWidget *window, bool maximised);
    // The subwindow the window sits in, null when it stands alone or is gone.
    QMdiSubWindow *subWindow() const { return m_subWindow; }
    // Focuses and shows the window, making its subwindow the active one.
    void showWindow();
    // Frees the window for good: its Tag is 1 while it closes, so that its
    // close handler lets it go.
    template <class Form> static void destroyWindow(QPointer<Form> &form)
    {
        Form *window = form;
        window->Tag = 1;
        window->close();
        window->Tag = 0;
        delete window;
        form = nullptr;
    }

    // --- menus ---
    // The hidden holder of the tool window's menus, a child of the window.
    QWidget *createMainMenu(QWidget *window, const QString &name);
    // A menu of the holder, named (its menu action too) and titled with the
    // section and key (empty while no language is loaded), renewed by relabel.
    QMenu *createMenu(const QString &name, const char *section, const char *key);
    // Where a menu entry takes its icon from: the action's own, or the image
    // of the action's "ImageIndex" in the environment's small list.
    enum class EntryIcon { Action, SmallList };
    // An entry of the menu that triggers the action and follows its text and
    // hint; a null action gives an entry without either.
    QAction *addMenuEntry(QMenu *menu, const char *name, QAction *action, EntryIcon icon);
    void addMenuSeparator(QMenu *menu, const char *name);
    // The menu joins the main window's menu bar at its group index whenever
    // the tool window is active (at once when it is).
    void addMenu(QMenu *menu, int groupIndex);
    // Takes every menu out of the menu bar; the menus themselves stay.
    void removeMenus();
    bool menusMerged() const { return m_merged; }
    // Takes the menus out of the menu bar and frees them with their entries
    // and the holder.
    void deleteMenus();
    // Frees the menu's entries from the last to the first, each sub-menu
    // with its own entries.
    static void clearMenu(QMenu *menu);

    // --- tool bar ---
    // A tool bar on the tab sheet, above the page's other content, sized as
    // the environment says, with its image list's icon size.
    QToolBar *createToolBar(const QString &name);
    // The same with the sizes given.
    QToolBar *createToolBar(const QString &name, int height, int buttonWidth, int buttonHeight, bool flat,
                            bool showHint, bool showCaptions, const gui::ImageList *images);
    // A button for the action (may be null), with its name.
    QToolButton *addToolButton(QToolBar *toolBar, const QString &name, QAction *action);
    QAction *addToolSeparator(QToolBar *toolBar, const QString &name, int width);

    // The main window of the page control, when there is one.
    QMainWindow *mainWindow() const;
    QMdiArea *mdiArea() const;

private:
    // The object's text comes from the section and key (literals) again on relabel.
    void remember(QObject *target, const char *section, const char *key);
    void enterIfOurs(int index, bool clicked);
    void mergeMenus();
    void onSubWindowActivated(QMdiSubWindow *window);

    struct Label {
        QPointer<QObject> target;
        const char *section;
        const char *key;
    };

    ToolEnvironment m_environment;
    QPointer<QObject> m_actionList;
    QList<Label> m_labels;
    const char *m_tabSection = nullptr;
    const char *m_tabKey = nullptr;
    QPointer<QWidget> m_mainMenu;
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
