/*
 * Gives a tool its place in the main window: a tab page with tool bars, a docked MDI subwindow,
 * and menus merged into the main menu bar. Labelled actions and menus are remembered with their
 * language keys, so that relabel can translate them again in place. Signals drive most of the
 * control flow: a tab change or click leads through enterIfOurs to the tool's enter callback, and
 * subwindow activation merges or removes the menus. An action list must exist before makeAction,
 * and a tab sheet before createToolBar. The main window and the MDI area are both found through
 * the page control, so without one there is neither docking nor merging.
 */
#include "ToolDock.h"

#include "ImageList.h"
#include "KelSingleInstance.h"
#include "LangReader.h"

#include <QAction>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

constexpr const char *groupIndexProperty = "groupIndex";
constexpr const char *imageIndexProperty = "ImageIndex";
constexpr const char *dockProperty = "kelToolDock";

} // namespace

// The image lists and the tab's image index are not among the parameters; they keep their defaults
// until the caller sets them on the result.
ToolEnvironment ToolEnvironment::fromMainForm(CfgQuilbyDevice *device, QApplication *application,
                                              QTabWidget *pageControl, gui::StatusPanelBar *statusBar,
                                              int projectBarHeight, int toolsPanelWidth, int buttonWidth,
                                              int toolbarHeight, int buttonHeight, bool flat, bool showHint,
                                              bool showCaptions, const std::string &registryRoot,
                                              const std::string &registryRoot2)
{
    ToolEnvironment environment;
    environment.device = device;
    environment.application = application;
    environment.pageControl = pageControl;
    environment.statusBar = statusBar;
    environment.projectBarHeight = projectBarHeight;
    environment.toolsPanelWidth = toolsPanelWidth;
    environment.toolbarHeight = buttonWidth;
    environment.buttonHeight = toolbarHeight;
    environment.buttonWidth = buttonHeight;
    environment.flat = flat;
    environment.showHint = showHint;
    environment.showCaptions = showCaptions;
    environment.registryRoot = registryRoot;
    environment.registryRoot2 = registryRoot2;
    return environment;
}

ToolDock::~ToolDock()
{
    // Takes the menus' actions off the bar, so the main window no longer offers the menus of a
    // tool that has ended.
    removeMenus();
}

void ToolDock::setAvailableSize(int height, int width)
{
    // Only records the sizes; widgets that already exist are not resized.
    m_environment.projectBarHeight = height;
    m_environment.toolsPanelWidth = width;
}

QObject *ToolDock::createActionList(const QString &name)
{
    // The actions are children of the list, so making a new list frees every action of the
    // previous one. Pointers to those actions must not be used afterwards.
    deleteActionList();
    m_actionList = new QObject;
    m_actionList->setObjectName(name);
    return m_actionList;
}

void ToolDock::deleteActionList()
{
    delete m_actionList.data();
    m_actionList = nullptr;
}

QAction *ToolDock::makeAction(const char *name, int imageIndex, const char *section, const char *key)
{
    if (!m_actionList)
        throw std::logic_error("no action list");
    auto *action = new QAction(m_actionList);
    action->setObjectName(QString::fromLatin1(name));
    // A negative index means no image. The index is stored even without an image list, because
    // addMenuEntry uses it to pick the matching small image.
    if (imageIndex >= 0) {
        action->setProperty(imageIndexProperty, imageIndex);
        if (m_environment.imageList)
            action->setIcon(m_environment.imageList->icon(imageIndex));
    }
    // An action without a key gets no text here and is not remembered, so relabel leaves it alone.
    if (key) {
        action->setText(QString::fromStdString(getLangText(section, key)));
        action->setToolTip(QString::fromStdString(getLangDescription(section, key)));
        remember(action, section, key);
    }
    return action;
}

void ToolDock::remember(QObject *target, const char *section, const char *key)
{
    // Menus come anew with every window: the labels of those gone go.
    m_labels.removeIf([](const Label &label) { return !label.target; });
    m_labels.append({target, section, key});
}

bool ToolDock::relabel()
{
    if (!KelSingleInstance<LangReader>::instanceExists())
        return false;
    // A label whose target has been deleted matches neither cast and is passed over. Menu entries
    // are not in this list: those made by addMenuEntry take their new text from their action's
    // changed signal.
    for (const Label &label : m_labels) {
        if (auto *action = qobject_cast<QAction *>(label.target.data())) {
            action->setText(QString::fromStdString(getLangText(label.section, label.key)));
            action->setToolTip(QString::fromStdString(getLangDescription(label.section, label.key)));
        } else if (auto *menu = qobject_cast<QMenu *>(label.target.data())) {
            menu->setTitle(QString::fromStdString(getLangText(label.section, label.key)));
        }
    }
    // The key is set only by the createTabSheet overload that takes a section; a tab made with
    // ready text keeps that text.
    if (m_tabKey)
        setTabText(QString::fromStdString(getLangText(m_tabSection, m_tabKey)));
    return true;
}

QWidget *ToolDock::createTabSheet(const QString &name, const char *section, const char *key,
                                  const QString &fallback, std::function<void()> onEnter)
{
    // A tool has at most one tab sheet: a second call returns the existing page and ignores its
    // arguments. Without a page control the result is null.
    if (m_tabSheet || !m_environment.pageControl)
        return m_tabSheet;
    m_tabSection = section;
    m_tabKey = key;
    return createTabSheet(m_environment.pageControl, name, langText(section, key, fallback),
                          m_environment.imageListSmall, m_environment.tabImageIndex, std::move(onEnter));
}

QWidget *ToolDock::createTabSheet(QTabWidget *pageControl, const QString &name, const QString &text,
                                  const gui::ImageList *images, int imageIndex, std::function<void()> onEnter)
{
    if (m_tabSheet || !pageControl)
        return m_tabSheet;
    m_pageControl = pageControl;
    m_onEnter = std::move(onEnter);
    auto *page = new QWidget(pageControl);
    page->setObjectName(name);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The stretch takes up the free height below, so tool bars inserted at index 0 stay at the top
    // of the page.
    layout->addStretch(1);
    // A tab's image index names an image of the page control's own list;
    // a page control without one takes the tool's.
    if (const gui::ImageList *tabImages = gui::controlImages(pageControl))
        images = tabImages;
    const QIcon icon = images && imageIndex >= 0 ? images->icon(imageIndex) : QIcon();
    pageControl->addTab(page, icon, text);
    // The back reference that ofTabSheet reads; it is stored as a plain QObject pointer because
    // the lookup asks for exactly that type.
    page->setProperty(dockProperty, QVariant::fromValue(static_cast<QObject *>(this)));
    page->setProperty("Tag", 0); // 1 only while a click on the tab is handled

    m_tabSheet = page;
    // Connected only after addTab: the first page of an empty tab widget becomes current at once,
    // and that must not run the enter callback during creation. The click signal is needed too,
    // since clicking the tab that is already current changes nothing and so emits no
    // currentChanged.
    connect(pageControl, &QTabWidget::currentChanged, this, [this](int index) { enterIfOurs(index, false); });
    connect(pageControl, &QTabWidget::tabBarClicked, this, [this](int index) { enterIfOurs(index, true); });
    pageControl->setVisible(true);
    return page;
}

void ToolDock::enterIfOurs(int index, bool clicked)
{
    // An index of -1, as after a click beside the tabs or when the last page goes, yields a null
    // widget and so never matches the page.
    if (!m_pageControl || !m_tabSheet || m_entering || m_pageControl->widget(index) != m_tabSheet)
        return;
    // A click on a page that is not current makes it current, which enters it.
    if (clicked && m_pageControl->currentIndex() != index)
        return;
    enterTabSheet();
}

void ToolDock::enterTabSheet()
{
    if (!m_tabSheet || m_entering)
        return;
    // The callback may itself switch tabs or activate this page; the flag makes such nested calls
    // return instead of running the callback again.
    m_entering = true;
    if (m_onEnter)
        m_onEnter();
    m_entering = false;
}

QObject *ToolDock::ofTabSheet(const QWidget *page)
{
    // Null for a page that no dock has marked, so the caller can tell a tool's page from others.
    return page ? page->property(dockProperty).value<QObject *>() : nullptr;
}

void ToolDock::setTabText(const QString &text)
{
    if (m_pageControl && m_tabSheet)
        m_pageControl->setTabText(m_pageControl->indexOf(m_tabSheet), text);
}

void ToolDock::activateTabSheet()
{
    if (!m_pageControl || !m_tabSheet)
        return;
    // Setting the widget that is already current emits no signal, so the page is entered directly;
    // otherwise currentChanged does it. Either way the callback runs once.
    if (m_pageControl->currentWidget() == m_tabSheet)
        enterIfOurs(m_pageControl->currentIndex(), false);
    else
        m_pageControl->setCurrentWidget(m_tabSheet);
    m_tabSheet->show();
}

void ToolDock::deleteTabSheet()
{
    // Removing the page can make another tab current. Disconnecting first keeps that change from
    // reaching this dock while its page is being destroyed.
    if (m_pageControl)
        disconnect(m_pageControl, nullptr, this, nullptr);
    delete m_tabSheet.data();
    m_tabSheet = nullptr;
}

QString ToolDock::langText(const char *section, const char *key, const QString &fallback)
{
    return KelSingleInstance<LangReader>::instanceExists() ? QString::fromStdString(getLangText(section, key))
                                                           : fallback;
}

QMainWindow *ToolDock::mainWindow() const
{
    return m_pageControl ? qobject_cast<QMainWindow *>(m_pageControl->window()) : nullptr;
}

QMdiArea *ToolDock::mdiArea() const
{
    return m_pageControl ? m_pageControl->window()->findChild<QMdiArea *>() : nullptr;
}

void ToolDock::dockWindow(QWidget *window, bool maximised)
{
    // The window is remembered even when there is no MDI area; showWindow then shows it as it is.
    m_window = window;
    QMdiArea *area = mdiArea();
    if (!area) {
        m_subWindow = nullptr;
        return;
    }
    // The activation signal is connected once per area. Connecting at every docking would run
    // onSubWindowActivated several times for one activation.
    if (m_watchedArea != area) {
        if (m_watchedArea)
            disconnect(m_watchedArea, nullptr, this, nullptr);
        m_watchedArea = area;
        connect(area, &QMdiArea::subWindowActivated, this, &ToolDock::onSubWindowActivated);
    }
    auto *sub = new QMdiSubWindow(area, Qt::FramelessWindowHint);
    sub->setWidget(window);
    // Closing the subwindow only hides it, so showWindow can bring the same window back.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    // The subwindow ends with the window it holds, whoever frees the window.
    connect(window, &QObject::destroyed, sub, &QObject::deleteLater);
    area->addSubWindow(sub);
    // Set before the subwindow is shown and activated, because onSubWindowActivated compares
    // against it to decide whether the menus belong in the bar.
    m_subWindow = sub;
    if (maximised)
        sub->showMaximized();
    else
        sub->show();
    area->setActiveSubWindow(sub);
}

void ToolDock::showWindow()
{
    if (m_subWindow) {
        m_subWindow->show();
        if (QMdiArea *area = m_subWindow->mdiArea())
            area->setActiveSubWindow(m_subWindow);
        // Merged explicitly, since a subwindow that is already active emits no new activation. A
        // repeated merge does no harm: menus already in the bar are skipped.
        mergeMenus();
    }
    if (m_window) {
        m_window->show();
        m_window->setFocus();
    }
}

QWidget *ToolDock::createMainMenu(QWidget *window, const QString &name)
{
    // The holder is never shown; it is the parent of the menus made by createMenu, which therefore
    // end with the window at the latest.
    auto *holder = new QWidget(window);
    holder->setObjectName(name);
    holder->hide();
    m_mainMenu = holder;
    return holder;
}

QMenu *ToolDock::createMenu(const QString &name, const char *section, const char *key)
{
    auto *menu = new QMenu(langText(section, key), m_mainMenu);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    remember(menu, section, key);
    return menu;
}

QAction *ToolDock::addMenuEntry(QMenu *menu, const char *name, QAction *action, EntryIcon icon)
{
    auto *entry = new QAction(menu);
    entry->setObjectName(QString::fromLatin1(name));
    if (action) {
        entry->setText(action->text());
        entry->setToolTip(action->toolTip());
        if (icon == EntryIcon::Action)
            entry->setIcon(action->icon());
        else if (m_environment.imageListSmall && action->property(imageIndexProperty).isValid())
            entry->setIcon(m_environment.imageListSmall->icon(action->property(imageIndexProperty).toInt()));
        QObject::connect(entry, &QAction::triggered, action, &QAction::trigger);
        // Only text and tooltip follow the action; the icon is chosen once, above. With the entry
        // as context, the connection ends when the entry is deleted.
        QObject::connect(action, &QAction::changed, entry, [entry, action] {
            entry->setText(action->text());
            entry->setToolTip(action->toolTip());
        });
    }
    menu->addAction(entry);
    return entry;
}

void ToolDock::addMenuSeparator(QMenu *menu, const char *name)
{
    menu->addSeparator()->setObjectName(QString::fromLatin1(name));
}

void ToolDock::clearMenu(QMenu *menu)
{
    // Works on a copy of the list, because each removal changes the menu's own list.
    const QList<QAction *> entries = menu->actions();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (QMenu *sub = (*it)->menu()) {
            clearMenu(sub);
            // Deleting a submenu also deletes its menu action, which takes the entry out of this
            // menu.
            delete sub;
        } else {
            menu->removeAction(*it);
            // Entries and separators created for this menu are its children and are freed. An
            // action owned elsewhere, such as one from the action list, is only taken out and
            // lives on.
            if ((*it)->parent() == menu)
                delete *it;
        }
    }
}

void ToolDock::deleteMenus()
{
    // The order matters: first off the menu bar, then emptied, then deleted, and the holder last,
    // since it is the parent of the menus from createMenu.
    removeMenus();
    for (const Menu &entry : m_menus)
        if (entry.menu)
            clearMenu(entry.menu);
    for (const Menu &entry : m_menus)
        delete entry.menu.data();
    m_menus.clear();
    delete m_mainMenu.data();
    m_mainMenu = nullptr;
}

void ToolDock::addMenu(QMenu *menu, int groupIndex)
{
    menu->menuAction()->setProperty(groupIndexProperty, groupIndex);
    m_menus.append({menu, groupIndex});
    // The menus count as active when nothing is docked, when this tool's subwindow is the active
    // one, or when the area has no active subwindow. If another tool's window is active, the menu
    // is only recorded and appears at the next activation.
    const bool active = !m_subWindow || !m_watchedArea || m_watchedArea->activeSubWindow() == m_subWindow ||
                        !m_watchedArea->activeSubWindow();
    if (active || m_merged) {
        m_merged = false;
        mergeMenus();
    }
}

void ToolDock::mergeMenus()
{
    QMainWindow *main = mainWindow();
    if (!main)
        return;
    QMenuBar *bar = main->menuBar();
    // Each menu goes before the first bar entry with a higher group index. With groups 0, 10 and
    // 90 in the bar, a menu of group 20 lands before 90, and another of group 20 lands after it,
    // so equal groups keep their order. Bar entries without a group are passed over, and if no
    // higher group is found the menu is appended.
    for (const Menu &entry : m_menus) {
        if (!entry.menu)
            continue;
        QAction *ours = entry.menu->menuAction();
        if (bar->actions().contains(ours))
            continue;
        QAction *before = nullptr;
        for (QAction *action : bar->actions()) {
            const QVariant group = action->property(groupIndexProperty);
            if (group.isValid() && group.toInt() > entry.groupIndex) {
                before = action;
                break;
            }
        }
        bar->insertAction(before, ours);
    }
    m_merged = true;
}

void ToolDock::removeMenus()
{
    // Only takes the actions off the bar; the menus themselves live on for the next merge.
    if (QMainWindow *main = mainWindow())
        for (const Menu &entry : m_menus)
            if (entry.menu)
                main->menuBar()->removeAction(entry.menu->menuAction());
    m_merged = false;
}

void ToolDock::onSubWindowActivated(QMdiSubWindow *window)
{
    // Null means the area lost its activation as a whole: the menus stay.
    if (!window || !m_subWindow)
        return;
    if (window == m_subWindow) {
        mergeMenus();
    } else {
        removeMenus();
    }
}

QToolBar *ToolDock::createToolBar(const QString &name)
{
    return createToolBar(name, m_environment.toolbarHeight, m_environment.buttonWidth,
                         m_environment.buttonHeight, m_environment.flat, m_environment.showHint,
                         m_environment.showCaptions, m_environment.imageList);
}

QToolBar *ToolDock::createToolBar(const QString &name, int height, int buttonWidth, int buttonHeight,
                                  bool flat, bool showHint, bool showCaptions, const gui::ImageList *images)
{
    // Tool bars live on the tab page, so the result is null until createTabSheet has succeeded;
    // callers have to check it.
    if (!m_tabSheet)
        return nullptr;
    auto *bar = new QToolBar(m_tabSheet);
    bar->setObjectName(name);
    // A Qt tool bar grows to its buttons; these are the least sizes.
    bar->setMinimumHeight(height);
    // Kept as properties on the bar because addToolButton receives nothing but the bar and reads
    // its button size, flatness and hint setting from there.
    bar->setProperty("ButtonWidth", buttonWidth);
    bar->setProperty("ButtonHeight", buttonHeight);
    bar->setProperty("Flat", flat);
    bar->setProperty("ShowHint", showHint);
    bar->setProperty("ShowCaptions", showCaptions);
    if (images)
        bar->setIconSize(QSize(images->size(), images->size()));
    bar->setToolButtonStyle(showCaptions ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    if (!flat)
        bar->setStyleSheet(QStringLiteral("QToolButton { border: 1px outset palette(mid); }"));
    // Inserted at the top, so a tool bar created later stands above the earlier ones.
    if (auto *layout = qobject_cast<QVBoxLayout *>(m_tabSheet->layout()))
        layout->insertWidget(0, bar);
    bar->show();
    return bar;
}

QToolButton *ToolDock::addToolButton(QToolBar *toolBar, const QString &name, QAction *action)
{
    auto *button = new QToolButton(toolBar);
    button->setObjectName(name);
    if (action)
        button->setDefaultAction(action);
    button->setToolButtonStyle(toolBar->toolButtonStyle());
    button->setIconSize(toolBar->iconSize());
    button->setMinimumSize(toolBar->property("ButtonWidth").toInt(),
                           toolBar->property("ButtonHeight").toInt());
    button->setAutoRaise(toolBar->property("Flat").toBool());
    // Has to follow setDefaultAction, which copies the action's tooltip to the button and would
    // undo the clearing.
    if (!toolBar->property("ShowHint").toBool())
        button->setToolTip(QString());
    // A tool bar manages an added widget through the action returned here; showing or hiding the
    // button goes through that action, so it gets a name by which it can be found.
    QAction *holder = toolBar->addWidget(button);
    holder->setObjectName(name + QStringLiteral("Holder"));
    return button;
}

QAction *ToolDock::addToolSeparator(QToolBar *toolBar, const QString &name, int width)
{
    // The gap is an empty widget of fixed width rather than a Qt separator, so its size is exactly
    // the one asked for and no line is drawn.
    auto *spacer = new QWidget(toolBar);
    spacer->setObjectName(name);
    spacer->setFixedWidth(width);
    QAction *holder = toolBar->addWidget(spacer);
    holder->setObjectName(name + QStringLiteral("Holder"));
    return holder;
}
