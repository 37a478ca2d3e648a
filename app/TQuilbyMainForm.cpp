/*
 * Builds and runs the application's main window, from a form assembled in code to an ordered
 * shutdown. The constructor creates named actions, menus and bars and applies the edition; the
 * first show event then runs the start-up chain of settings, layout, language and last project,
 * with a splash window reporting progress. Actions are found again by object name, so edition
 * rules, language tables and button-state tables can address controls as strings. Menu items and
 * some tool buttons mirror an action through linkItem. Commands go out to helper objects for
 * project, tree, device package and help, with exceptions stopped at a guard. Exit takes down in a
 * fixed order what start-up created, and one flag keeps paint events from acting meanwhile.
 */
#include "TQuilbyMainForm.h"
#include "WaitCursor.h"

#include "AppImages.h"
#include "CfgBaseDevice.h"
#include "GuiBoundary.h"
#include "HelpCommands.h"
#include "KelMessageBox.h"
#include "LangReader.h"
#include "MainTrace.h"
#include "MdiClientArea.h"
#include "PackageHost.h"
#include "ProjectCommands.h"
#include "ProjectTree.h"
#include "ProjectTreeEditing.h"
#include "SkarnCfgConfigManager.h"
#include "StatusPanelBar.h"
#include "TAboutBox.h"
#include "TDisplayModeForm.h"
#include "TPleaseWaitForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLayout>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <atomic>
#include <charconv>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace {

// Set by the constructor once the form is built and cleared by the destructor. The atomic makes
// reading the pointer free of a data race; it does not keep the form alive for the reader.
std::atomic<TQuilbyMainForm *> g_mainForm{nullptr};

// The two lamp colours of the status bar. The lamp starts as off in buildClientArea and
// redrawCommunicationPanel() chooses between the two afterwards.
const QColor lampOff(254, 78, 73);
const QColor lampOn(0, 217, 0);

void trace(const std::string &text)
{
    MainTrace::line(text);
}

QString qs(const std::string &text)
{
    // Reads the bytes as UTF-8, so text that reaches captions and hints through here must be in
    // that encoding.
    return QString::fromStdString(text);
}

// The component name is the object name (tests and automation find the
// control by it); a screen reader reads the caption the user sees.
void nameControl(QObject *control, const char *name)
{
    control->setObjectName(QString::fromLatin1(name));
}

// A menu item or tool button of its own that takes caption, hint, image,
// enabled and checked state from its action, as an action's controls do:
// its visibility is its own, but follows the action's when that changes.
void linkItem(QAction *item, QAction *action)
{
    // Shared by pointer because connect() stores a copy of the lambda. The direct call below and
    // the stored copy must see the same last visibility.
    auto lastVisible = std::make_shared<bool>(action->isVisible());
    auto sync = [item, action, lastVisible] {
        item->setText(action->text());
        item->setToolTip(action->toolTip());
        item->setStatusTip(action->statusTip());
        item->setEnabled(action->isEnabled());
        item->setCheckable(action->isCheckable());
        item->setChecked(action->isChecked());
        // An index of 0 or more means setImageIndex gave the item its own picture, which has to
        // survive later changes of the action. Below 0 the item shows the action's picture.
        if (item->property("imageIndex").toInt() < 0)
            item->setIcon(action->icon());
        // Acts on a change of the action's visibility, not on its value. Example: an edition hides
        // the item while the action stays visible; when the action is later disabled, both flags
        // here are still true, so the item is greyed but stays hidden.
        if (action->isVisible() != *lastVisible) {
            *lastVisible = action->isVisible();
            // A real change of the action overrides what was set on the item itself, so an item
            // hidden by the edition appears again once its action goes from hidden to visible.
            item->setVisible(*lastVisible);
        }
    };
    // Must be set before the first sync. A missing property converts to 0, which would look like a
    // picture of the item's own and keep the action's icon off it.
    item->setProperty("imageIndex", -1);
    // Copies the start state at once. Visibility is left out here, as the remembered value equals
    // the current one: an item made for a hidden action starts out visible.
    sync();
    // With the item as context object the connection ends when the item is destroyed, so the
    // lambda does not run on a dead pointer.
    QObject::connect(action, &QAction::changed, item, sync);
    // Passes the click on to the action, so the handler is connected in one place however many
    // controls show the command.
    QObject::connect(item, &QAction::triggered, action, [action] { action->trigger(); });
}

} // namespace

TQuilbyMainForm *TQuilbyMainForm::instance()
{
    // Null until the constructor has finished buildForm() and again after the destructor, so a
    // caller has to test the result.
    return g_mainForm.load();
}

// Builds the form first, because the steps below look up actions by name and use them without a
// test. What needs a visible window, such as splash, language and last project, waits for the
// first show event.
TQuilbyMainForm::TQuilbyMainForm(QWidget *parent)
    : QMainWindow(parent), m_edition(Edition::fromTitle(applicationTitle())), m_settings(m_edition),
      m_language(m_edition)
{
    // 1. The form from its resource.
    buildForm();
    // Lets FormPaint do its work. The exit path and the destructor clear the flag before they take
    // objects apart.
    treeRebuildAllowed_ = true;
    trace("-> MainForm() constructor");
    // Published after buildForm(), so code run while the controls are created still gets null from
    // instance().
    g_mainForm = this;

    // 2. Start values.
    packageLoaded_ = false;
    selectedDevice_ = nullptr;
    currentProjectTreeIndex_ = -1;

    // 3. An exception that escapes a handler is dropped with one trace line.
    gui::setBoundaryTrace([](const std::string &line) { MainTrace::line(line); });

    // 4. The edition.
    edition_ = m_edition.edition;
    // Copies of the edition's texts. applicationName_ is a start value:
    // InitFormWithActualLanguageExecute replaces it with the name from the language file.
    registryRoot_ = m_edition.registryRoot;
    applicationName_ = m_edition.applicationName;
    projectExtension_ = m_edition.projectExtension;
    projectFilter_ = m_edition.projectFilter;
    // The names below are those of menu items, not of the actions behind them. Hiding the item
    // leaves the action visible, and linkItem keeps the item hidden until the action's own
    // visibility changes.
    if (m_edition.isTarnel()) {
        for (const char *name : {"MainMenuDeviceNewLoomnet", "MainMenuDeviceNewDaisyChain",
                                 "ProjectPopupMenuNewLoomnet", "ProjectPopupMenuNewDaisyChain"})
            setVisibleOf(name, false);
        // Disabled at the action itself, so the help menu item follows through linkItem and the
        // tool bar button, which shows the action directly, is disabled too.
        action("HelpContents")->setEnabled(false);
    } else if (m_edition.isZirn()) {
        // Separators and submenus can stand in this list beside plain items, because makeSeparator
        // and makeMenu give their actions object names as well.
        for (const char *name : {"MainMenuDeviceNewDaisyChain", "ProjectPopupMenuNewDaisyChain", "N8",
                                 "MainMenuOptionsMode", "MainMenuOptionsModeUnsafe"})
            setVisibleOf(name, false);
        // Gives the linked items a picture of their own. The index stored with it stops linkItem
        // from putting the action's picture back at the next change.
        setImageIndex(action("MainMenuDeviceTransmit"), AppImages::ImageZirnLoad);
        setImageIndex(action("MainMenuDeviceReceive"), AppImages::ImageZirnSave);
        setImageIndex(action("MainMenuDeviceInfo"), AppImages::ImageZirnInfo);
        setImageIndex(action("ProjectPopupMenuParameterLoad"), AppImages::ImageZirnLoad);
        setImageIndex(action("ProjectPopupMenuParameterSave"), AppImages::ImageZirnSave);
        setImageIndex(action("ProjectPopupMenuDeviceOptions"), AppImages::ImageZirnInfo);
    } else {
        for (const char *name : {"MainMenuDeviceNewLoomnet", "MainMenuDeviceNewDaisyChain",
                                 "ProjectPopupMenuNewLoomnet", "ProjectPopupMenuNewDaisyChain"})
            setVisibleOf(name, true);
    }

    // 5. The recent-project list.
    trace("reading history");
    m_projectCommands->readHistory();
    trace("reading history done");

    // 6. Every start begins in the safe parameter mode.
    action("MainMenuOptionsModeUnsafe")->setChecked(false);
    trace("resetting unsafed mode");
    // Needed besides clearing the mark: setChecked() does not emit triggered, so the menu item's
    // click handler has not run and the stored mode would stay as it was.
    setUnsafeMode(false);
    trace("resetting unsafed mode done");

    // 7.
    for (const char *name : {"N21", "ProjectPopupMenuParameterLoad", "ProjectPopupMenuParameterSave", "N15",
                             "ProjectPopupMenuDeviceSetStandard", "N6", "ProjectPopupMenuDeviceOptions"})
        setVisibleOf(name, true);

    // 8. The registry texts.
    const std::string &root = registryRoot_;
    // Key names are appended to the root as they stand, so a separator between the two has to be
    // part of the root text. The deeper keys bring their own backslash.
    m_registry.projectKey = root + "Project";
    m_registry.projectValueNames = {"Path",
                                    "ApplicationResolution",
                                    "ApplicationToolbarToolTips",
                                    "ApplicationToolbarFlatButtons",
                                    "ApplicationToolbarShoeCaptions",
                                    "ApplicationToolsTerminal"};
    m_registry.languageKey = root + "Language";
    m_registry.languageValueName = "Language";
    m_registry.communicationKey = root + "Communication";
    m_registry.serialDeviceKey = root + "Communication\\SerialDevice";
    m_registry.protocolKey = root + "Protocol";
    m_registry.framingKey = root + "Protocol\\Framing";
    m_registry.terminalTransmitKey = root + "Terminal\\Options\\Transmit";
    m_registry.terminalReceiveKey = root + "Terminal\\Options\\Receive";
    m_registry.terminalTerminalKey = root + "Terminal\\Options\\Terminal";
    m_registry.terminalKey = root + "Terminal";
    m_registry.bootKey = root + "Boot";
    m_registry.presentationKey = root + "Presentation";
    // Other editions get an empty key, so code that uses it must be ready for one.
    m_registry.viewerKey = m_edition.isTarnel() ? root + "Viewer" : std::string();

    // 9.
    DeviceConfigurationChangedDisabledExecute();

    // 10. The paint and resize handlers show the status bar.
    StatusBar->hide();
}

TQuilbyMainForm::~TQuilbyMainForm()
{
    // Paint events that arrive during destruction find the flag cleared and leave FormPaint at
    // once.
    treeRebuildAllowed_ = false;
    projectTreeItemKeys_.clear();
    // The windows of their own go before the language and the registry they use.
    m_pleaseWait.reset();
    m_aboutBox.reset();
    TQuilbyMainForm *self = this;
    // Clears the pointer if it still names this form. Had another form registered itself in the
    // meantime, its entry would stay.
    g_mainForm.compare_exchange_strong(self, nullptr);
}

// --- The form ---------------------------------------------------------------

void TQuilbyMainForm::buildForm()
{
    setObjectName(QStringLiteral("QuilbyMainForm"));
    resize(1008, 673 + 120);
    setMinimumSize(800, 600);
    // Both sizes of the picture lists are loaded once. InitGUIExecute later switches by pointer
    // between the 16 and 32 pixel lists, so these members must live as long as the controls that
    // use them.
    ProjectImageList1616 = AppImages::projectImages(16);
    ProjectImageList3232 = AppImages::projectImages(32);
    PageControlToolsImagesList1616 = AppImages::pageControlImages(16);
    PageControlToolsImagesList3232 = AppImages::pageControlImages(32);
    TerminalImageList1616 = AppImages::terminalImages(16);
    TerminalImageList3232 = AppImages::terminalImages(32);
    ToolsTreeConfigImageList1616 = AppImages::treeConfigImages(16);
    ToolsTreeConfigImageList3232 = AppImages::treeConfigImages(32);
    ToolsAssistantImageList1616 = AppImages::assistantImages(16);
    ToolsAssistantImageList3232 = AppImages::assistantImages(32);
    ProjectTreeImageList = AppImages::projectTreeImages();
    DefineProjectGeneralImageList = AppImages::generalImages();
    // Small pictures until InitGUIExecute decides. projectImageList() dereferences this pointer
    // without a test, so it has to be set here.
    m_projectImages = &ProjectImageList1616;

    // The order matters: ProjectTree takes the tree widget by reference, so the client area comes
    // first. Menus and tool bars come after the actions, because linkItem reads the action the
    // moment an item is made.
    buildClientArea();
    m_projectCommands = std::make_unique<ProjectCommands>(*this);
    m_projectTree = std::make_unique<ProjectTree>(*this, *ProjektTreeView);
    m_packageHost = std::make_unique<PackageHost>(*this);
    m_treeEditing = std::make_unique<ProjectTreeEditing>(*this);
    m_help = std::make_unique<HelpCommands>(*this);
    buildActions();
    buildMenus();
    buildToolBars();
}

void TQuilbyMainForm::buildClientArea()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("ClientPanel"));
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    ProjectBarSplitter = new QSplitter(Qt::Horizontal, central);
    nameControl(ProjectBarSplitter, "ProjectBarSplitter");
    ProjectBarSplitter->setChildrenCollapsible(false);
    // As a child of the splitter the bar joins it at once. The two addWidget calls further down
    // fix the order: the project bar at index 0, the client area at index 1.
    ProjectBar = new QWidget(ProjectBarSplitter);
    nameControl(ProjectBar, "ProjectBar");
    ProjectBar->setMinimumWidth(50); // the splitter's limit
    auto *barLayout = new QVBoxLayout(ProjectBar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    ProjectBarPanel = new QWidget(ProjectBar);
    nameControl(ProjectBarPanel, "ProjectBarPanel");
    barLayout->addWidget(ProjectBarPanel);
    auto *panelLayout = new QVBoxLayout(ProjectBarPanel);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    ProjektTreeView = new QTreeWidget(ProjectBarPanel);
    nameControl(ProjektTreeView, "ProjektTreeView");
    ProjektTreeView->setHeaderHidden(true);
    // Makes the tree emit customContextMenuRequested instead of handling the click itself;
    // buildMenus connects that signal to the popup menu.
    ProjektTreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    panelLayout->addWidget(ProjektTreeView);

    MdiClient = new MdiClientArea(ProjectBarSplitter);
    nameControl(MdiClient, "MdiClient");
    ProjectBarSplitter->addWidget(ProjectBar);
    ProjectBarSplitter->addWidget(MdiClient);
    // Index 1 is the client area. It takes the extra room when the window grows, while the project
    // bar with factor 0 keeps its width.
    ProjectBarSplitter->setStretchFactor(1, 1);
    // The two widths add up to the form's starting width: 173 + 835 = 1008.
    ProjectBarSplitter->setSizes({173, 835});
    column->addWidget(ProjectBarSplitter, 1);

    HintBar = new QStatusBar(central);
    nameControl(HintBar, "HintBar");
    HintBar->setSizeGripEnabled(false);
    column->addWidget(HintBar);
    setCentralWidget(central);

    StatusBar = new gui::StatusPanelBar(gui::StatusPanelBar::mainWindowPanelWidths(), this);
    // The form has two bars at the bottom. This one is the window's status bar with its panels and
    // lamp; HintBar inside the central widget carries the hint texts.
    nameControl(StatusBar, "StatusBar");
    StatusBar->setLampPanel(gui::StatusPanelBar::mainWindowLampPanel);
    StatusBar->setLampColor(lampOff);
    setStatusBar(StatusBar);
    // A click reported by the panel bar opens the communication dialog, whichever panel it came
    // from, because the lambda takes no panel number.
    connect(StatusBar, &gui::StatusPanelBar::panelClicked, this, [this] {
        gui::guarded("MainForm::StatusBarClick", [this] { DeviceDisplayKommunicationDialogExecute(); });
    });
}

// Creates an action owned by the form and findable by its object name. A null handler leaves
// triggered unconnected: forward() then adds its own connection, and a few actions stay as names
// without an effect.
QAction *TQuilbyMainForm::makeAction(const char *name, const QString &text, int image,
                                     void (TQuilbyMainForm::*handler)(QObject *), bool visible)
{
    auto *a = new QAction(text, this);
    a->setObjectName(QString::fromLatin1(name));
    a->setVisible(visible);
    // The index is recorded even without a picture, since a missing property would read as 0
    // instead of "none".
    a->setProperty("imageIndex", -1);
    if (image >= 0)
        setImageIndex(a, image);
    // Built once and captured by value, so the text behind c_str() is still there when the lambda
    // runs long after this method has returned.
    const std::string handlerName = std::string("MainForm::") + name + "Execute";
    if (handler)
        connect(a, &QAction::triggered, this, [this, a, handler, handlerName] {
            // Passes the action as the sender argument and runs the handler inside the guard, so
            // that an exception does not travel through Qt's signal code.
            gui::guarded(handlerName.c_str(), [&] { (this->*handler)(a); });
        });
    return a;
}

// Creates a separate action that mirrors the given one, which must not be null, as linkItem reads
// it at once. With a null menu the item is created but placed nowhere; buildToolBars uses that to
// put it on a tool bar.
QAction *TQuilbyMainForm::makeItem(const char *name, QAction *action, QMenu *menu)
{
    auto *item = new QAction(this);
    item->setObjectName(QString::fromLatin1(name));
    linkItem(item, action);
    if (menu)
        menu->addAction(item);
    return item;
}

// Separators get a name so that setVisibleOf can hide them together with the items around them.
QAction *TQuilbyMainForm::makeSeparator(const char *name, QMenu *menu)
{
    QAction *separator = menu->addSeparator();
    separator->setObjectName(QString::fromLatin1(name));
    return separator;
}

// Without a parent the menu goes on the menu bar. The menu and its action carry the same object
// name: action() finds the QAction, which is how a complete submenu can be hidden by name.
QMenu *TQuilbyMainForm::makeMenu(const char *name, const QString &title, QMenu *parent, int groupIndex)
{
    QMenu *menu = parent ? parent->addMenu(title) : menuBar()->addMenu(title);
    nameControl(menu, name);
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    // The device tools merge their menus by these group indices.
    if (groupIndex >= 0)
        menu->menuAction()->setProperty("groupIndex", groupIndex);
    return menu;
}

// Creates the named actions that menus and tool bars are linked to afterwards. The first group are
// program steps, made invisible; the rest are user commands. A command of the form itself goes
// through makeAction, one that belongs to a helper object through forward().
void TQuilbyMainForm::buildActions()
{
    using F = TQuilbyMainForm;
    namespace I = AppImages;
    // SingleInstanceActionList and InitActionList: the invisible steps.
    makeAction("LoadApplicationImage", {}, -1, &F::LoadApplicationImageExecute, false);
    makeAction("CreateNotification", {}, -1, &F::CreateNotificationExecute, false);
    makeAction("DeleteNotification", {}, -1, &F::DeleteNotificationExecute, false);
    makeAction("RegisterErrorNotification", {}, -1, &F::RegisterErrorNotificationExecute, false);
    makeAction("UnRegisterErrorNotification", {}, -1, &F::UnRegisterErrorNotificationExecute, false);
    makeAction("CreateLanguage", {}, -1, &F::CreateLanguageExecute, false);
    makeAction("DeleteLanguage", {}, -1, &F::DeleteLanguageExecute, false);
    makeAction("DeleteConfigManager", {}, -1, &F::DeleteConfigManagerExecute, false);
    makeAction("InitApplication", {}, -1, &F::InitApplicationExecute, false);
    makeAction("GetRegistryValues", {}, -1, &F::GetRegistryValuesExecute, false);
    makeAction("SetRegistryValues", {}, -1, &F::SetRegistryValuesExecute, false);
    makeAction("InitGUI", {}, -1, &F::InitGUIExecute, false);
    makeAction("SetButtonsProjectClose", {}, -1, &F::SetButtonsProjectCloseExecute, false);
    makeAction("SetButtonsProjectOpen", {}, -1, &F::SetButtonsProjectOpenExecute, false);
    makeAction("SetButtonsProjectChanged", {}, -1, &F::SetButtonsProjectChangedExecute, false);
    makeAction("SetButtonsProjectSaved", {}, -1, &F::SetButtonsProjectSavedExecute, false);
    makeAction("SetButtonsDeviceClose", {}, -1, &F::SetButtonsDeviceCloseExecute, false);
    makeAction("SetButtonsDeviceSelect", {}, -1, &F::SetButtonsDeviceSelectExecute, false);
    makeAction("SetButtonsLoomnetSelect", {}, -1, &F::SetButtonsLoomnetSelectExecute, false);
    makeAction("SetButtonsDaisyChainSelect", {}, -1, &F::SetButtonsDaisyChainSelectExecute, false);
    makeAction("DisplaySplashWindow", {}, -1, &F::DisplaySplashWindowExecute, false);
    makeAction("CloseSplashWindow", {}, -1, &F::CloseSplashWindowExecute, false);
    makeAction("LoadLastProjectFile", {}, -1, &F::LoadLastProjectFileExecute, false);
    makeAction("DisplayPleaseWait", {}, -1, &F::DisplayPleaseWaitExecute, false);
    makeAction("ClossePleaseWait", {}, -1, &F::ClosePleaseWaitExecute, false);
    makeAction("InitFormWithActualLanguage", {}, -1, &F::InitFormWithActualLanguageExecute, false);
    makeAction("SaveLastRegistryProject", {}, -1, &F::SaveLastRegistryProjectExecute, false);
    makeAction("DeviceConfigurationChangedEnabled", {}, -1, &F::DeviceConfigurationChangedEnabledExecute,
               false);
    makeAction("DeviceConfigurationChangedDisabled", {}, -1, &F::DeviceConfigurationChangedDisabledExecute,
               false);
    // These three have no handler: they can be looked up and switched by name, but triggering them
    // does nothing.
    makeAction("DisplayProjectInTree", {}, -1, nullptr, false);
    makeAction("DeviceButtonEnabled", {}, -1, nullptr, false);
    makeAction("DeviceButtonDisabled", {}, -1, nullptr, false);

    // MainActionList: the user's commands. The project and device commands
    // are their classes' operations.
    auto forward = [this](const char *name, const QString &text, int image, auto body) {
        // Created without a handler because makeAction accepts only methods of this class. The
        // connection below runs the given lambda instead, under the same "MainForm::...Execute"
        // naming of the guard.
        QAction *a = makeAction(name, text, image, nullptr);
        const std::string handlerName = std::string("MainForm::") + name + "Execute";
        connect(a, &QAction::triggered, this,
                [body, handlerName] { gui::guarded(handlerName.c_str(), body); });
        return a;
    };
    // The lambdas fetch the helper object through the form at the time of the click, not when the
    // action is created.
    forward("ProjectNew", tr("New project"), I::ImageProjectNew, [this] { m_projectCommands->projectNew(); });
    forward("ProjectOpen", tr("Open project"), I::ImageProjectOpen,
            [this] { m_projectCommands->projectOpen(); });
    forward("ProjectSave", tr("Save project"), I::ImageProjectSave,
            [this] { m_projectCommands->projectSave(); });
    forward("ProjectSaveAs", tr("Save project as"), I::ImageProjectSaveAs,
            [this] { m_projectCommands->projectSaveAs(); });
    forward("ProjectView", tr("Project properties"), I::ImageProjectView,
            [this] { m_projectCommands->projectView(); });
    makeAction("Exit", tr("Exit"), I::ImageExit, &F::ExitExecute);
    forward("QuilbyNew", tr("New device"), I::ImageNewDevice, [this] { m_treeEditing->newDevice(); });
    forward("LoadFromDevice", tr("Load from device"), I::ImageLoadFromDevice,
            [this] { m_packageHost->loadFromDevice(); });
    forward("SaveToDevice", tr("Save to device"), I::ImageSaveToDevice,
            [this] { m_packageHost->saveToDevice(); });
    forward("LoadStandardValues", tr("Load standard values"), I::ImageStandardValues,
            [this] { m_packageHost->setParameterStd(); });
    forward("QuilbyInfo", tr("Device properties"), I::ImageDeviceInfo,
            [this] { m_help->deviceProperties(); });
    forward("ProductInfo", tr("Technical description"), I::ImageProductInfo,
            [this] { m_help->productInfo(); });
    forward("DataSheet", tr("Data sheet"), I::ImageDataSheet, [] {});
    forward("ImportParameterFile", tr("Import parameter file"), I::ImageImport, [] {});
    forward("ExportParameterFile", tr("Export parameter file"), I::ImageExport, [] {});
    makeAction("DeviceDisplayKommunicationDialog", tr("Communication"), I::ImageCommunication,
               &F::DeviceDisplayKommunicationDialogExecute);
    makeAction("KommunicationOptions", tr("Communication..."), I::ImageCommunication,
               &F::DeviceDisplayKommunicationDialogExecute);
    for (const char *name : {"LanguageGerman", "LanguageEnglish", "LanguageFrance"}) {
        // Compared as std::string so that the characters are compared; comparing two char pointers
        // would compare addresses.
        void (F::*handler)(QObject *) = std::string(name) == "LanguageGerman"    ? &F::LanguageGermanExecute
                                        : std::string(name) == "LanguageEnglish" ? &F::LanguageEnglishExecute
                                                                                 : &F::LanguageFranceExecute;
        // No image: a menu shows a checked action's image in place of its check mark.
        QAction *a = makeAction(name, QString::fromLatin1(name), -1, handler);
        // A click lets Qt toggle the mark before the handler runs. Choosing the language already
        // in use therefore unchecks it for a moment, and checkLanguage() sets it again at the end
        // of the switch.
        a->setCheckable(true);
    }
    forward("HelpContents", tr("Contents"), I::ImageHelpContents, [this] { m_help->helpContents(); });
    // No help system here: index and help on help stay disabled.
    forward("HelpIndex", tr("Index"), I::ImageHelpIndex, [] {})->setEnabled(false);
    forward("HelpUsing", tr("Using help"), I::ImageHelpIndex, [] {})->setEnabled(false);
    makeAction("Info", tr("About"), I::ImageAbout, &F::InfoExecute);
    forward("DeviceConfigurationDescription", tr("Configuration description"), I::ImageProductInfo, [] {});
    forward("DeviceStartupTips", tr("Start-up tips"), I::ImageProductInfo, [] {});
    forward("DeviceTransponderDescription", tr("Transponder description"), I::ImageProductInfo, [] {});
    makeAction("WindowsMinimize", tr("Minimize all"), I::ImageMinimize, &F::WindowsMinimizeExecute);

    // ProjectPopupMenuActionList: the tree's editing commands.
    forward("ProjectPopupMenuActionListNewDevice", tr("New device"), I::ImageNewDevice,
            [this] { m_treeEditing->newDevice(); });
    forward("ProjectPopupMenuActionListNewLoomnet", tr("New Loomnet"), I::ImageNewLoomnet,
            [this] { m_treeEditing->newLoomnet(); });
    forward("ProjectPopupMenuActionListNewDaisyChain", tr("New daisy chain"), I::ImageNewDaisyChain,
            [this] { m_treeEditing->newDaisyChain(); });
    forward("ProjectPopupMenuActionListNewSubProject", tr("New sub-project"), I::ImageNewSubProject,
            [this] { m_treeEditing->newSubProject(); });
    forward("ProjectPopupMenuActionListNewProject", tr("New project"), I::ImageProjectNew,
            [this] { m_treeEditing->newProject(); });
    forward("ProjectPopupMenuActionListDeleteDevice", tr("Delete"), I::ImageDelete,
            [this] { m_treeEditing->deleteNode(); });
    forward("ProjectPopupMenuActionListCopyDevice", tr("Copy"), I::ImageCopy,
            [this] { m_treeEditing->copyDevice(); });
    forward("ProjectPopupMenuActionListPasteDevice", tr("Paste"), I::ImagePaste,
            [this] { m_treeEditing->pasteDevice(); });
}

// Fills the menu bar and the tree's popup menu with items linked to the actions, so buildActions
// must have run. The object names given here are what the edition rules and caption tables refer
// to, so a renamed item drops out of them.
void TQuilbyMainForm::buildMenus()
{
    menuBar()->setObjectName(QStringLiteral("MainMenu"));

    QMenu *project = makeMenu("MainMenuProject", tr("Project"), nullptr, 10);
    makeItem("MainMenuProjectNew", action("ProjectNew"), project);
    makeSeparator("MainMenuProjectN1", project);
    makeItem("MainMenuProjectOpen", action("ProjectOpen"), project);
    makeItem("MainMenuProjectSave", action("ProjectSave"), project);
    makeItem("MainMenuProjectSaveAs", action("ProjectSaveAs"), project);
    makeSeparator("MainMenuProjectN2", project);
    QMenu *recent = makeMenu("MainMenuProjectRecent", tr("Recent projects"), project);
    // Five slots, MainMenuProjectRecent_0 to MainMenuProjectRecent_4, start empty and hidden. The
    // index captured by value tells openRecent which slot was clicked.
    for (int i = 0; i < 5; ++i) {
        auto *item = recent->addAction(QString());
        item->setObjectName(QStringLiteral("MainMenuProjectRecent_%1").arg(i));
        item->setVisible(false);
        connect(item, &QAction::triggered, this, [this, i] {
            gui::guarded("MainForm::MainMenuProjectRecentClick",
                         [this, i] { m_projectCommands->openRecent(i); });
        });
    }
    makeSeparator("MainMenuProjectN3", project);
    makeItem("MainMenuProjectInfo", action("ProjectView"), project);
    makeSeparator("MainMenuProjectN4", project);
    makeItem("MainMenuProjectExit", action("Exit"), project);

    QMenu *device = makeMenu("MainMenuDevice", tr("Device"), nullptr, 20);
    QMenu *deviceNew = makeMenu("MainMenuDeviceNew", tr("New"), device);
    makeItem("MainMenuDeviceNewSingle", action("QuilbyNew"), deviceNew);
    makeItem("MainMenuDeviceNewLoomnet", action("ProjectPopupMenuActionListNewLoomnet"), deviceNew);
    makeItem("MainMenuDeviceNewDaisyChain", action("ProjectPopupMenuActionListNewDaisyChain"), deviceNew);
    makeItem("MainMenuDeviceNewSubProject", action("ProjectPopupMenuActionListNewSubProject"), deviceNew);
    makeSeparator("MainMenuDeviceN1", device);
    makeItem("Copy1", action("ProjectPopupMenuActionListCopyDevice"), device);
    makeItem("Paste1", action("ProjectPopupMenuActionListPasteDevice"), device);
    makeSeparator("MainMenuDeviceN2", device);
    makeItem("MainMenuDeviceDelete", action("ProjectPopupMenuActionListDeleteDevice"), device);
    makeSeparator("MainMenuDeviceN3", device);
    makeItem("DeviceDisplayKommunicationDialog1", action("DeviceDisplayKommunicationDialog"), device);
    makeSeparator("MainMenuDeviceN4", device);
    makeItem("MainMenuDeviceTransmit", action("LoadFromDevice"), device);
    makeItem("MainMenuDeviceReceive", action("SaveToDevice"), device);
    makeSeparator("MainMenuDeviceN5", device);
    makeItem("MainMenuImportParameterFile", action("ImportParameterFile"), device);
    makeItem("MainMenuExportParameterFile", action("ExportParameterFile"), device);
    makeSeparator("MainMenuDeviceN6", device);
    makeItem("MainMenuDeviceSetStandard", action("LoadStandardValues"), device);
    makeSeparator("MainMenuDeviceN7", device);
    makeItem("MainMenuDeviceInfo", action("QuilbyInfo"), device);
    makeSeparator("MainMenuDeviceN8", device)->setVisible(false);
    QAction *presentation = device->addAction(tr("Presentation"));
    presentation->setObjectName(QStringLiteral("MainMenuDevicePresentation"));
    presentation->setVisible(false);
    presentation->setEnabled(false);

    QMenu *options = makeMenu("MainMenuOptions", tr("Options"), nullptr, 90);
    makeItem("MainMenuOptionsCommunication", action("KommunicationOptions"), options);
    makeSeparator("MainMenuOptionsN1", options);
    QMenu *language = makeMenu("MainMenuLanguage", tr("Language"), options);
    makeItem("MainMenuLanguageDE", action("LanguageGerman"), language);
    makeItem("MainMenuLanguageENG", action("LanguageEnglish"), language);
    // Hides the menu item and leaves the LanguageFrance action visible. checkLanguage() still
    // needs that action, and the item stays hidden because the action's visibility does not change
    // with it.
    makeItem("MainMenuLanguageFRC", action("LanguageFrance"), language)->setVisible(false);
    makeSeparator("MainMenuOptionsN2", options);
    QAction *toolOptions = options->addAction(tr("Device tools"));
    toolOptions->setObjectName(QStringLiteral("ToolOptions"));
    connect(toolOptions, &QAction::triggered, this, [this] {
        gui::guarded("MainForm::ToolOptionsClick", [this] { m_packageHost->setDeviceToolStartOptions(); });
    });
    makeSeparator("MainMenuOptionsN3", options);
    QAction *toolbar = options->addAction(tr("Toolbar"));
    toolbar->setObjectName(QStringLiteral("MainMenuOptionsToolbar"));
    // This item has no action behind it, so it gets picture and click handler directly.
    setImageIndex(toolbar, AppImages::ImageToolbar);
    connect(toolbar, &QAction::triggered, this, [this] {
        gui::guarded("MainForm::MainMenuOptionsToolbarClick", [this] { MainMenuOptionsToolbarClick(); });
    });
    makeSeparator("N8", options);
    QMenu *mode = makeMenu("MainMenuOptionsMode", tr("Parameter mode"), options);
    QAction *unsafe = mode->addAction(tr("Unsafe"));
    unsafe->setObjectName(QStringLiteral("MainMenuOptionsModeUnsafe"));
    unsafe->setCheckable(true);
    // Qt has toggled the mark already; the handler decides it.
    connect(unsafe, &QAction::triggered, this, [this](bool checked) {
        // Passes the state from before the click. Example: the mark was off, Qt has set it and
        // reports true, so unsafeModeClick receives false.
        gui::guarded("MainForm::MainMenuOptionsModeUnsafeClick",
                     [this, checked] { m_packageHost->unsafeModeClick(!checked); });
    });

    MainMenuWindow = makeMenu("MainMenuWindow", tr("Window"), nullptr, 90);
    makeItem("Minimize", action("WindowsMinimize"), MainMenuWindow);
    // The entries for the open child windows are made fresh each time the menu is about to open,
    // so opening or closing a child need not touch the menu.
    connect(MainMenuWindow, &QMenu::aboutToShow, this, [this] { rebuildWindowMenu(); });

    QMenu *help = makeMenu("MainMenuHelp", tr("Help"), nullptr, 90);
    makeItem("MainMenuHelpContents", action("HelpContents"), help);
    makeItem("MainMenuHelpDeviceTechnicalDescription", action("ProductInfo"), help);
    makeItem("MainMenuHelpDeviceDataSheet", action("DataSheet"), help);
    makeItem("MainMenuHelpDeviceConfigurationDescription", action("DeviceConfigurationDescription"), help);
    makeItem("MainMenuHelpDeviceStartUpTips", action("DeviceStartupTips"), help);
    makeItem("MainMenuHelpDeviceTransponderDescription", action("DeviceTransponderDescription"), help);
    for (const char *name : {"MainMenuHelpDeviceUHFNotes", "MainMenuHelpModbusRTUDescription"}) {
        // The object name serves as the first caption of these two entries, which have no action
        // to copy a text from.
        QAction *item = help->addAction(QString::fromLatin1(name));
        item->setObjectName(QString::fromLatin1(name));
        setImageIndex(item, AppImages::ImageProductInfo);
    }
    // action() finds plain menu entries as well as the actions from buildActions, since both are
    // QAction objects below this form.
    action("MainMenuHelpModbusRTUDescription")->setVisible(false);
    connect(action("MainMenuHelpModbusRTUDescription"), &QAction::triggered, this, [this] {
        gui::guarded("MainForm::MainMenuHelpModbusRTUDescriptionClick",
                     [this] { m_help->modbusDescription(); });
    });
    makeSeparator("N9", help);
    makeItem("MainMenuHelpIndex", action("HelpIndex"), help);
    makeItem("MainMenuHelpUsingHelp", action("HelpUsing"), help);
    makeSeparator("MainMenuHelpN1", help);
    makeItem("MainMenuHelpAbout", action("Info"), help);

    // The project tree's popup menu.
    ProjectPopupMenu = new QMenu(this);
    nameControl(ProjectPopupMenu, "ProjectPopupMenu");
    QMenu *popupNew = makeMenu("ProjectPopupMenuNew", tr("New"), ProjectPopupMenu);
    makeItem("ProjectPopupMenuNewDevice", action("ProjectPopupMenuActionListNewDevice"), popupNew);
    makeItem("ProjectPopupMenuNewLoomnet", action("ProjectPopupMenuActionListNewLoomnet"), popupNew);
    makeItem("ProjectPopupMenuNewDaisyChain", action("ProjectPopupMenuActionListNewDaisyChain"), popupNew);
    makeItem("ProjectPopupMenuNewSubProject", action("ProjectPopupMenuActionListNewSubProject"), popupNew);
    makeSeparator("N5", ProjectPopupMenu);
    makeItem("ProjectPopupMenuDelete", action("ProjectPopupMenuActionListDeleteDevice"), ProjectPopupMenu);
    makeItem("ProjectPopupMenuCopy", action("ProjectPopupMenuActionListCopyDevice"), ProjectPopupMenu);
    makeItem("ProjectPopupMenuPaste", action("ProjectPopupMenuActionListPasteDevice"), ProjectPopupMenu);
    makeSeparator("N21", ProjectPopupMenu);
    makeItem("ProjectPopupMenuParameterLoad", action("LoadFromDevice"), ProjectPopupMenu);
    makeItem("ProjectPopupMenuParameterSave", action("SaveToDevice"), ProjectPopupMenu);
    makeSeparator("N15", ProjectPopupMenu);
    makeItem("ProjectPopupMenuDeviceSetStandard", action("LoadStandardValues"), ProjectPopupMenu);
    makeSeparator("N6", ProjectPopupMenu);
    makeItem("ProjectPopupMenuDeviceOptions", action("QuilbyInfo"), ProjectPopupMenu);
    makeItem("ProjectPopupMenuProjectOptions", action("ProjectView"), ProjectPopupMenu);
    connect(ProjektTreeView, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // The signal of a scroll area gives the position relative to its viewport, so the viewport
        // must do the mapping; the tree widget itself would be off by its frame.
        ProjectPopupMenu->popup(ProjektTreeView->viewport()->mapToGlobal(at));
    });
}

// Puts two small tool bars and the tools' tab control side by side into one wide bar. Sizes and
// positions are left to InitGUIExecute, which needs the stored settings first.
void TQuilbyMainForm::buildToolBars()
{
    MainToolBar = new QToolBar(this);
    nameControl(MainToolBar, "MainToolBar");
    MainToolBar->setMovable(false);
    MainToolBar->setFloatable(false);
    addToolBar(Qt::TopToolBarArea, MainToolBar);
    auto *content = new QWidget(MainToolBar);
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // This panel has no layout. InitGUIExecute places the two bars in it with setGeometry, one
    // below the other.
    ProjectToolbarPanel = new QWidget(content);
    nameControl(ProjectToolbarPanel, "ProjectToolbarPanel");
    ProjectToolbarPanelToolbarApplication = new QToolBar(ProjectToolbarPanel);
    nameControl(ProjectToolbarPanelToolbarApplication, "ProjectToolbarPanelToolbarApplication");
    ProjectToolbarPanelToolbarProject = new QToolBar(ProjectToolbarPanel);
    nameControl(ProjectToolbarPanelToolbarProject, "ProjectToolbarPanelToolbarProject");
    QToolBar *app = ProjectToolbarPanelToolbarApplication;
    // This bar shows the actions themselves, so its buttons follow them without a link.
    app->addAction(action("ProjectNew"));
    app->addSeparator();
    app->addAction(action("ProjectOpen"));
    app->addAction(action("ProjectSave"));
    app->addSeparator();
    app->addAction(action("ProjectView"));
    app->addSeparator();
    app->addAction(action("HelpContents"));
    app->addSeparator();
    app->addAction(action("Exit"));
    QToolBar *proj = ProjectToolbarPanelToolbarProject;
    // The project bar gets linked items instead, because an edition may give these buttons
    // pictures that differ from those of the action.
    auto button = [this, proj](const char *name, const char *actionName) {
        QAction *item = makeItem(name, action(actionName), nullptr);
        // The button widget exists once the item has been added, so it is looked up and named
        // after this call. Item and button can share a name, as action() searches among QAction
        // objects and skips widgets.
        proj->addAction(item);
        if (QWidget *w = proj->widgetForAction(item))
            nameControl(w, name);
    };
    button("ToolButton4", "QuilbyNew");
    proj->addSeparator();
    button("ToolButton6", "LoadFromDevice");
    button("ToolButton7", "SaveToDevice");
    proj->addSeparator();
    button("ToolButton15", "QuilbyInfo");
    button("ToolButton10", "ProductInfo");
    button("ToolButton2", "LoadStandardValues");
    for (QToolBar *bar : {app, proj}) {
        bar->setMovable(false);
        bar->installEventFilter(this);
    }
    // At the top when the bar is higher than the design for the tools' pages.
    row->addWidget(ProjectToolbarPanel, 0, Qt::AlignTop);

    PageControlToolsPanel = new QWidget(content);
    nameControl(PageControlToolsPanel, "PageControlToolsPanel");
    auto *tabs = new QVBoxLayout(PageControlToolsPanel);
    tabs->setContentsMargins(4, 4, 4, 0);
    PageControlTools = new QTabWidget(PageControlToolsPanel);
    nameControl(PageControlTools, "PageControlTools");
    PageControlTools->setDocumentMode(true);
    // The tools' tabs name their pictures in this list.
    gui::setControlImages(PageControlTools, &PageControlToolsImagesList1616);
    tabs->addWidget(PageControlTools);
    // Stretch 1 gives the tab control's panel the room the project panel leaves, within the fixed
    // width that FormShow and FormResize set.
    row->addWidget(PageControlToolsPanel, 1);
    MainToolBar->addWidget(content);
}

// Searches the whole object tree below the form and returns null for an unknown name. Names must
// be unique among actions, since one match is returned. setVisibleOf, setCaptionOf, setHintOf and
// applyStates tolerate null; direct uses of the result rely on the name being there.
QAction *TQuilbyMainForm::action(const char *name) const
{
    return findChild<QAction *>(QString::fromLatin1(name));
}

void TQuilbyMainForm::setImageIndex(QObject *control, int index)
{
    // The cast gives null for a null pointer or an object that is not an action, so both are
    // ignored.
    auto *a = qobject_cast<QAction *>(control);
    if (!a)
        return;
    // Marks the picture as the action's own. linkItem tests this value before it copies an icon.
    a->setProperty("imageIndex", index);
    QIcon icon;
    // One icon holds both sizes, so changing a bar's icon size between 16 and 32 needs no new
    // icon.
    icon.addPixmap(ProjectImageList1616.icon(index).pixmap(16, 16));
    icon.addPixmap(ProjectImageList3232.icon(index).pixmap(32, 32));
    a->setIcon(index >= 0 ? icon : QIcon());
}

void TQuilbyMainForm::setVisibleOf(const char *name, bool visible)
{
    // An unknown name is skipped without notice, so a misspelt one shows up as a control that does
    // not change.
    if (QAction *a = action(name))
        a->setVisible(visible);
}

const gui::ImageList &TQuilbyMainForm::projectImageList() const
{
    return *m_projectImages;
}

TAboutBox *TQuilbyMainForm::aboutBox() const
{
    // Null except while the splash window or the About dialog exists; both use the same member.
    return m_aboutBox.get();
}

TPleaseWaitForm *TQuilbyMainForm::pleaseWaitForm() const
{
    // Null unless DisplayPleaseWaitExecute has opened the window. The form keeps ownership, so the
    // pointer ends with ClosePleaseWaitExecute.
    return m_pleaseWait.get();
}

bool TQuilbyMainForm::projectChanged() const
{
    // Whether there is something to save is not stored apart: it is the enabled state of the save
    // action, which the project state tables set. Enabling or disabling that action elsewhere
    // changes what ExitExecute asks.
    return action("ProjectSave")->isEnabled();
}

void TQuilbyMainForm::setExitWaits(std::chrono::milliseconds shortWait, std::chrono::milliseconds longWait)
{
    // Used by ExitExecute for its pauses. A wait of zero or less is skipped by waitFor.
    m_shortWait = shortWait;
    m_longWait = longWait;
}

void TQuilbyMainForm::waitFor(std::chrono::milliseconds wait)
{
    // Blocks the calling thread and handles no events, so the splash text has to be painted before
    // the wait; splashText does that.
    if (wait.count() > 0)
        std::this_thread::sleep_for(wait);
}

void TQuilbyMainForm::terminateApplication(int code)
{
    // The result is recorded in either case; the event loop is ended only if the form is set to
    // quit the application. exit() returns to the caller, so code after a call to this method
    // still runs.
    m_terminated = true;
    m_exitCode = code;
    if (m_quitsApplication)
        QCoreApplication::exit(code);
}

// --- Events -----------------------------------------------------------------

void TQuilbyMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Qt sends further show events, for instance after the window was minimized. Start-up must run
    // once.
    if (m_shown)
        return;
    // Set before FormShow, because start-up handles pending events along the way and a show event
    // arriving then would start it a second time.
    m_shown = true;
    gui::guarded("MainForm::FormShow", [this] { FormShow(); });
}

void TQuilbyMainForm::closeEvent(QCloseEvent *event)
{
    // Closing the window runs the same steps as the Exit command. If the user answers Cancel to
    // the save question, ExitExecute sets m_exitCancelled and the event is ignored, which keeps
    // the window open.
    gui::guarded("MainForm::FormClose", [this] {
        trace(" -> FormClose()");
        ClosePleaseWaitExecute();
        treeRebuildAllowed_ = false;
        ExitExecute();
    });
    if (m_exitCancelled) {
        event->ignore();
        m_exitCancelled = false;
    } else {
        event->accept();
    }
    trace(" <- FormClose()");
}

void TQuilbyMainForm::resizeEvent(QResizeEvent *event)
{
    // The base class lays out bars and central widget first, so FormResize works with their new
    // sizes.
    QMainWindow::resizeEvent(event);
    gui::guarded("MainForm::FormResize", [this] { FormResize(); });
}

void TQuilbyMainForm::paintEvent(QPaintEvent *event)
{
    QMainWindow::paintEvent(event);
    gui::guarded("MainForm::FormPaint", [this] { FormPaint(); });
}

bool TQuilbyMainForm::event(QEvent *event)
{
    // Hints go to the hint bar; the panel bar keeps its panels.
    if (event->type() == QEvent::StatusTip) {
        // QMainWindow would write the tip into its status bar, here the panel bar; returning true
        // prevents that. An empty tip, sent when the mouse leaves an item, clears the hint.
        HintBar->showMessage(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

bool TQuilbyMainForm::eventFilter(QObject *watched, QEvent *event)
{
    // The tool bars' hints are a setting.
    if (event->type() == QEvent::ToolTip && m_settings.toolbarToolTips == 0 &&
        (watched == ProjectToolbarPanelToolbarApplication || watched == ProjectToolbarPanelToolbarProject))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

// --- Start-up ---------------------------------------------------------------

void TQuilbyMainForm::FormShow(QObject *)
{
    trace(" -> MainForm::FormShow()");
    ProjektTreeView->setProperty("tag", -1);
    // Has to come before the width calculation below, because InitGUIExecute inside it fixes the
    // width of the project tool bar panel.
    InitApplicationExecute();
    gui::guarded("MainForm::FormShow", [this] {
        // The tools' panel gets what the project panel leaves. Example: a window 1008 wide with a
        // project panel of 300 gives 708. The lower limit 0 avoids a negative width in a narrow
        // window.
        PageControlToolsPanel->setFixedWidth(std::max(0, width() - ProjectToolbarPanel->width()));
        // Panel 0 takes up the changes in window width; at 1008 it becomes 158.
        StatusBar->setPanelWidth(0, width() - 850);
    });
}

void TQuilbyMainForm::splashText(const QString &text)
{
    // Start-up and exit call this without knowing whether the splash window could be created, so a
    // missing one is no error.
    if (!m_aboutBox)
        return;
    m_aboutBox->statusBar()->show();
    m_aboutBox->setStatusText(text);
    emit splashTextShown(text);
    // The caller is busy and does not return to the event loop between steps; without this the new
    // text would not be painted.
    gui::processPendingEvents();
}

void TQuilbyMainForm::InitApplicationExecute(QObject *)
{
    // Declared outside the try so that the handler can drop the wait cursor before the application
    // is ended.
    std::unique_ptr<WaitCursor> cursor;
    try {
        trace("-> MainForm::InitApplicationExecute()");
        cursor = std::make_unique<WaitCursor>();
        selectedItemTextPath_.clear();
        projectTreeItemKeys_.clear();
        // Hides the device help entries for every edition first; the Zirn branch then shows five
        // of the six again. The Modbus entry stays hidden in both branches.
        for (const char *name :
             {"MainMenuHelpDeviceTechnicalDescription", "MainMenuHelpDeviceConfigurationDescription",
              "MainMenuHelpDeviceStartUpTips", "MainMenuHelpDeviceTransponderDescription",
              "MainMenuHelpDeviceUHFNotes", "MainMenuHelpModbusRTUDescription"})
            setVisibleOf(name, false);
        if (m_edition.isTarnel()) {
            LoadApplicationImageExecute();
            setImageIndex(action("ToolButton4"), AppImages::ImageTarnelNewDevice);
        } else if (m_edition.isZirn()) {
            // The linked items get their own picture here. Setting it on the shared action would
            // also change the other controls that mirror it.
            for (const char *name : {"MainMenuDeviceNewSingle", "ProjectPopupMenuNewDevice", "ToolButton4"})
                setImageIndex(action(name), AppImages::ImageZirnNewDevice);
            setImageIndex(action("ToolButton6"), AppImages::ImageZirnLoad);
            setImageIndex(action("ToolButton7"), AppImages::ImageZirnSave);
            setImageIndex(action("ToolButton15"), AppImages::ImageZirnInfo);
            for (const char *name :
                 {"MainMenuHelpDeviceTechnicalDescription", "MainMenuHelpDeviceConfigurationDescription",
                  "MainMenuHelpDeviceStartUpTips", "MainMenuHelpDeviceTransponderDescription",
                  "MainMenuHelpDeviceUHFNotes"})
                setVisibleOf(name, true);
            for (const char *name : {"MainMenuHelpIndex", "MainMenuHelpUsingHelp", "N9"})
                setVisibleOf(name, false);
        }
        // Creating comes before registering; ExitExecute goes the opposite way, first
        // unregistering, then deleting.
        CreateNotificationExecute();
        RegisterErrorNotificationExecute();
        DisplaySplashWindowExecute();
        splashText(QStringLiteral("Initializing system"));
        splashText(QStringLiteral("Loading stored settings"));
        // The stored settings must be read before the next step, since InitGUIExecute takes button
        // size, captions and flatness from them and the last project is looked up there too.
        GetRegistryValuesExecute();
        InitGUIExecute();
        // Puts the buttons into the state without a project, which holds until the last project
        // has been dealt with below.
        SetButtonsProjectCloseExecute();
        splashText(QStringLiteral("Loading application language file"));
        // Loads the reader that InitFormWithActualLanguageExecute needs; without one, that step
        // leaves the form's captions as they are.
        CreateLanguageExecute();
        splashText(QStringLiteral("Init the application with the current language"));
        InitFormWithActualLanguageExecute();
        splashText(QStringLiteral("Loading last project"));
        LoadLastProjectFileExecute();
        SetButtonsProjectOpenExecute();
        SetButtonsDeviceCloseExecute();
        CloseSplashWindowExecute();
    } catch (...) {
        const std::string text = gui::currentExceptionText();
        gui::messageBox(this, text, std::string("Exception"), 16);
        // The splash window is closed here as well, as the normal close at the end of the try was
        // skipped.
        CloseSplashWindowExecute();
        cursor.reset();
        terminateApplication(1);
    }
}

std::string TQuilbyMainForm::getDefaultProjectPath() const
{
    return m_edition.defaultProjectPath;
}

void TQuilbyMainForm::LoadLastProjectFileExecute(QObject *)
{
    try {
        // Offers the stored project and the edition's default path to chooseProjectFile, which
        // decides with the file test passed in. No choice is a normal result: start-up goes on
        // without loading a project.
        const std::string candidate = m_settings.lastProjectCandidate();
        const auto chosen =
            chooseProjectFile(candidate, getDefaultProjectPath(), [](const std::string &path) {
                // The overload with an error code does not throw: a path that cannot be examined
                // counts as not being a file.
                std::error_code ec;
                return std::filesystem::is_regular_file(path, ec);
            });
        if (chosen)
            loadProjectFile(*chosen);
    } catch (...) {
        gui::messageBox(this, gui::currentExceptionText(), std::string("Exception"), 16);
    }
    // Runs after a failed load too. The button-state tables ask whether this path is empty, so the
    // device state applied next finds nothing to paste.
    copiedDeviceKeyPath_.clear();
}

void TQuilbyMainForm::loadProjectFile(const std::string &path)
{
    m_projectCommands->loadProjectFile(path);
}

// --- Exit -------------------------------------------------------------------

void TQuilbyMainForm::ExitExecute(QObject *)
{
    // Ends the application in a fixed order: pending device changes, device tools, the save
    // question, then the teardown under a splash window. Up to the save question the user can
    // still turn back; after it there is no way to cancel.
    auto cursor = std::make_unique<WaitCursor>();
    trace(" -> ExitExecute()");
    ClosePleaseWaitExecute();
    // Splash and message windows let paint events through while objects disappear. With the flag
    // cleared FormPaint does nothing for them.
    treeRebuildAllowed_ = false;
    // An edit not yet sent lives only in the device's tools, which go next.
    m_projectCommands->askTransmitChangedConfiguration();
    DeleteDeviceToolsExecute();
    // The question is asked when the save action is enabled. Yes saves, Cancel returns with the
    // window kept, and another answer goes on without saving.
    if (projectChanged()) {
        const int answer = gui::messageBox(this, getLangText("EXCEPTIONS", "warning.file_not_saved"),
                                           getLangText("EXCEPTIONS", "message"), 35);
        if (answer == gui::IdCancel) {
            m_exitCancelled = true;
            // The window stays: the tree works again and the first node's tools come back.
            treeRebuildAllowed_ = true;
            // With the tools already deleted above, a cancelled exit has to restore a usable
            // window and not just return.
            ProjektTreeView->setEnabled(true);
            if (m_projectTree->itemCount() > 0)
                m_projectTree->reselectFirst();
            return;
        }
        if (answer == gui::IdYes)
            m_projectCommands->projectSave();
    }
    // Reached once the user can no longer cancel, so a cancelled exit does not write the list.
    m_projectCommands->writeHistory();
    DisplaySplashWindowExecute();
    // The shutdown texts are literals rather than language entries, because the language is
    // removed between the first and the last of them.
    splashText(QStringLiteral("Shutting down . . . ."));
    waitFor(m_shortWait);
    splashText(QStringLiteral("Shutting down . . . . . ."));
    waitFor(m_shortWait);
    // Undoes start-up in reverse for the notifications. The language goes after the save question
    // above, which still took its texts from it.
    UnRegisterErrorNotificationExecute();
    DeleteNotificationExecute();
    DeleteLanguageExecute();
    DeleteConfigManagerExecute();
    SaveLastRegistryProjectExecute();
    waitFor(m_shortWait);
    DeleteDeviceToolsExecute();
    waitFor(m_longWait);
    splashText(QStringLiteral("Shutting down . . . . . . . ."));
    waitFor(m_shortWait);
    m_projectCommands->deleteProject();
    CloseSplashWindowExecute();
    trace("    terminating Application");
    // Comes last because it may end the event loop; the two trace lines after it still run, since
    // the call returns.
    terminateApplication(0);
    trace("    Application terminated");
    trace(" <- ExitExecute()");
}

void TQuilbyMainForm::DeleteConfigManagerExecute(QObject *)
{
    try {
        // Asks first, because getting hold of a single instance may create it, and one should not
        // come into being just to be deleted.
        if (!KelSingleInstance<SkarnCfgConfigManager>::instanceExists())
            return;
        SkarnCfgConfigManager *manager = nullptr;
        {
            // The inner block ends the User object before the delete, so its destructor runs while
            // the manager still exists.
            KelSingleInstance<SkarnCfgConfigManager>::User user;
            manager = user.get();
        }
        delete manager;
    } catch (...) {
    }
}

// --- Notifications ----------------------------------------------------------

void TQuilbyMainForm::CreateNotificationExecute(QObject *)
{
    trace("-> MainForm::CreateNotificationExecute()");
    m_notifications.create();
}

void TQuilbyMainForm::RegisterErrorNotificationExecute(QObject *)
{
    trace("-> MainForm::RegisterErrorNotificationExecute()");
    m_notifications.registerErrorItem();
}

void TQuilbyMainForm::UnRegisterErrorNotificationExecute(QObject *)
{
    m_notifications.unregisterErrorItem();
}

void TQuilbyMainForm::DeleteNotificationExecute(QObject *)
{
    m_notifications.remove();
}

// --- Language ---------------------------------------------------------------

void TQuilbyMainForm::checkLanguage(MainLanguage::Language language)
{
    // Checks at most one language; None clears all three. setChecked() does not emit triggered, so
    // this does not start another switch. The marks also serve as state:
    // DeviceInitWithActualLanguageExecute chooses the tools' language file by them. The menu items
    // follow through linkItem.
    action("LanguageGerman")->setChecked(language == MainLanguage::Language::German);
    action("LanguageEnglish")->setChecked(language == MainLanguage::Language::English);
    action("LanguageFrance")->setChecked(language == MainLanguage::Language::French);
    m_qtTranslations.use(language);
}

void TQuilbyMainForm::CreateLanguageExecute(QObject *)
{
    // Clears the marks first, so none is left standing if no language file can be opened.
    checkLanguage(MainLanguage::Language::None);
    const MainLanguage::Language loaded = m_language.create();
    if (loaded == MainLanguage::Language::None) {
        gui::messageBox(this, std::string("Can not open language file"), std::string("ERROR"), 16);
        terminateApplication(1);
        // Leaves without a mark. Here a missing file is a return value and not an exception, so
        // the caller's handler does not run.
        return;
    }
    checkLanguage(loaded);
}

void TQuilbyMainForm::DeleteLanguageExecute(QObject *)
{
    m_language.remove();
}

void TQuilbyMainForm::switchLanguage(MainLanguage::Language language)
{
    WaitCursor cursor;
    try {
        // Comes first because it can fail, and then the marks and captions are still those of the
        // old language.
        m_language.switchTo(language);
        // Must come before the form is refreshed, since the refresh derives the device tools' file
        // name from the marks.
        checkLanguage(language);
        // Reports its own errors and does not pass them on, so the handler below deals with
        // failures of the switch itself.
        InitFormWithActualLanguageExecute();
    } catch (...) {
        // The language still stored comes back.
        DeleteLanguageExecute();
        CreateLanguageExecute();
    }
}

void TQuilbyMainForm::LanguageGermanExecute(QObject *)
{
    switchLanguage(MainLanguage::Language::German);
}

void TQuilbyMainForm::LanguageEnglishExecute(QObject *)
{
    switchLanguage(MainLanguage::Language::English);
}

void TQuilbyMainForm::LanguageFranceExecute(QObject *)
{
    switchLanguage(MainLanguage::Language::French);
}

void TQuilbyMainForm::setCaptionOf(const std::string &name, const std::string &text)
{
    // The caption table may name a control that does not exist here; it is skipped. A text set on
    // a linked item lasts until its action next changes, when linkItem copies the action's text
    // over it, so a lasting caption belongs on the action.
    if (QAction *a = action(name.c_str()))
        a->setText(qs(text));
}

void TQuilbyMainForm::setHintOf(const std::string &name, const std::string &text)
{
    if (QAction *a = action(name.c_str())) {
        // The same text serves as the pop-up hint and as the line in the hint bar, which event()
        // fills from the status tip.
        a->setToolTip(qs(text));
        a->setStatusTip(qs(text));
    }
}

void TQuilbyMainForm::InitFormWithActualLanguageExecute(QObject *)
{
    try {
        // Without a reader the captions stay as built, but the device tools below are informed all
        // the same.
        if (m_language.hasReader()) {
            // Replaces the edition's name before the title is composed, as updateCaption() reads
            // this member.
            applicationName_ = getLangText("MAIN_FORM", m_language.applicationNameKey());
            updateCaption();
            // Each row has one section and key. Its text goes to the controls listed for captions
            // and its description to those listed for hints, so one row can serve an action and
            // further controls.
            for (const MainLanguage::Row &row : m_language.captionTable()) {
                for (const std::string &name : row.captionOf)
                    setCaptionOf(name, getLangText(row.section, row.key));
                for (const std::string &name : row.hintOf)
                    setHintOf(name, getLangDescription(row.section, row.key));
            }
        }
        DeviceInitWithActualLanguageExecute();
    } catch (...) {
        gui::messageBox(this, std::string("Cannot init application with the current language"),
                        std::string("Error"), 0);
    }
}

void TQuilbyMainForm::updateCaption()
{
    // Shows the full path: name "App" and path "a.prj" give "App [ a.prj ] ". FormResize builds
    // the same form with a path fitted to the window width.
    setWindowTitle(qs(applicationName_ + " [ " + projectFilePath_ + " ] "));
}

// --- Settings, layout, button states ------------------------------------------

void TQuilbyMainForm::GetRegistryValuesExecute(QObject *)
{
    m_settings.getRegistryValues(projectFilePath_);
}

void TQuilbyMainForm::SetRegistryValuesExecute(QObject *)
{
    m_settings.setRegistryValues(projectFilePath_);
}

void TQuilbyMainForm::SaveLastRegistryProjectExecute(QObject *)
{
    m_settings.saveLastRegistryProject(projectFilePath_);
}

QSize TQuilbyMainForm::screenSize() const
{
    // A valid override replaces the real screen. Otherwise the window's own screen counts, then
    // the primary one, and 1024 x 768 if there is none, so that layoutMode gets a usable size.
    if (m_screenOverride.isValid())
        return m_screenOverride;
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->size() : QSize(1024, 768);
}

void TQuilbyMainForm::InitGUIExecute(QObject *)
{
    gui::guarded("MainForm::InitGUIExecute", [this] {
        const QSize screen = screenSize();
        // The layout depends on the setting and on the screen size together. A result other than 0
        // or 1 leaves the present layout untouched.
        const int mode = layoutMode(m_settings.largeToolbarButtons, screen.width(), screen.height());
        if (mode != 0 && mode != 1)
            return;
        m_layoutMode = mode;
        const ToolbarLayout l = toolbarLayout(mode, m_settings.toolbarShowCaptions != 0);
        const bool large = l.largeImages;
        // The design's height is kept as a lower limit for fitMainToolBarHeight(), which may need
        // more.
        m_mainToolBarHeight = l.mainHeight;
        // The bars' separators take room the original's did not: the panel
        // grows to show every button.
        int barWidth = l.barWidth;
        // The first pass sizes the buttons and finds the wider of both bars; placing has to wait
        // for it, because both bars get the same width. Example: a design width of 200 with hints
        // of 190 and 230 gives 230.
        for (QToolBar *bar : {ProjectToolbarPanelToolbarApplication, ProjectToolbarPanelToolbarProject}) {
            bar->setIconSize(large ? QSize(32, 32) : QSize(16, 16));
            bar->setToolButtonStyle(l.captions ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
            for (QToolButton *b : bar->findChildren<QToolButton *>()) {
                b->setFixedSize(l.barButtonWidth, l.barButtonHeight);
                b->setAutoRaise(m_settings.toolbarFlatButtons != 0);
            }
            bar->adjustSize();
            barWidth = std::max(barWidth, bar->sizeHint().width());
        }
        // Keeps the design's margin beside the widened bars. With a design of 200 for the bar, 210
        // for the panel and a measured 230, the panel becomes 230 + 10 = 240 wide.
        ProjectToolbarPanel->setFixedSize(barWidth + (l.panelWidth - l.barWidth), l.panelHeight);
        // The application bar goes to the first position; top then changes to the project bar's
        // position for the second turn of the loop.
        int top = l.applicationTop;
        for (QToolBar *bar : {ProjectToolbarPanelToolbarApplication, ProjectToolbarPanelToolbarProject}) {
            bar->setGeometry(0, top, barWidth, l.barHeight);
            top = l.projectTop;
        }
        // The two parts add up to the window width. Example: bar width 174 and window width 1008
        // give 173 and 835. The design's width is used here, not the one widened for the buttons.
        ProjectBarSplitter->setSizes({l.barWidth - 1, std::max(0, width() - l.barWidth + 1)});
        PageControlTools->setIconSize(large ? QSize(32, 32) : QSize(16, 16));
        gui::setControlImages(PageControlTools,
                              large ? &PageControlToolsImagesList3232 : &PageControlToolsImagesList1616);
        // These pointers refer to members of the form, so a change of size swaps the list without
        // loading pictures again.
        m_projectImages = large ? &ProjectImageList3232 : &ProjectImageList1616;
        terminalImageList_ = large ? &TerminalImageList3232 : &TerminalImageList1616;
        assistantImageList_ = large ? &ToolsAssistantImageList3232 : &ToolsAssistantImageList1616;
        treeConfigImageList_ = large ? &ToolsTreeConfigImageList3232 : &ToolsTreeConfigImageList1616;
        // Must be last, since it measures the bar height, button style, icon sizes and terminal
        // list set above.
        fitMainToolBarHeight();
    });
}

void TQuilbyMainForm::fitMainToolBarHeight()
{
    // The tab bar Qt draws is higher than the design's, so the tools' tool
    // bars may need more than the design's height leaves below it. A sheet
    // with a bar made as the tools make theirs (sizes of the project bars,
    // the terminal's image size) tells how much.
    QWidget sheet;
    // The sheet and the tab bar further down are local, are not shown and serve for measuring. The
    // bar and button are children of the sheet and go with it.
    auto *column = new QVBoxLayout(&sheet);
    column->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(&sheet);
    QToolBar *design = ProjectToolbarPanelToolbarApplication;
    // The height given by setGeometry in InitGUIExecute is the least a tool's bar may have.
    bar->setMinimumHeight(design->height());
    // Falls back to 16, the small size, as long as no layout has chosen a list.
    const int image = terminalImageList_ ? terminalImageList_->size() : 16;
    bar->setIconSize(QSize(image, image));
    bar->setToolButtonStyle(design->toolButtonStyle());
    // The border of buttons that are not flat adds to their height, so it has to be part of the
    // measurement.
    if (m_settings.toolbarFlatButtons == 0)
        bar->setStyleSheet(QStringLiteral("QToolButton { border: 1px outset palette(mid); }"));
    auto *button = new QToolButton(bar);
    button->setText(QStringLiteral("X"));
    button->setToolButtonStyle(bar->toolButtonStyle());
    button->setIconSize(bar->iconSize());
    // Takes the size of the first real button, so that the sample is no smaller than what the
    // layout has just set. An empty bar leaves the sample at its natural size.
    if (const QList<QAction *> actions = design->actions(); !actions.isEmpty())
        if (const QWidget *first = design->widgetForAction(actions.front()))
            button->setMinimumSize(first->size());
    bar->addWidget(button);
    column->addWidget(bar);

    // The tools' tabs carry a picture each.
    QTabBar tabs;
    tabs.setDocumentMode(PageControlTools->documentMode());
    tabs.setIconSize(PageControlTools->iconSize());
    // A transparent picture of the right size is enough: the tab's height depends on the icon's
    // size, not on its content.
    QPixmap picture(PageControlTools->iconSize());
    picture.fill(Qt::transparent);
    tabs.addTab(QIcon(picture), QStringLiteral("X"));

    // The tool bar's contents margins hold its frame.
    const QMargins frame = MainToolBar->layout()->contentsMargins();
    const QMargins panel = PageControlToolsPanel->layout()->contentsMargins();
    // Adds what lies one below the other. Example: frame 2 + 2, panel margins 4 + 0, tabs 30 and
    // sheet 40 give 78; with a design height of 70 the bar becomes 78, with 90 it stays at 90.
    const int needed = frame.top() + frame.bottom() + panel.top() + panel.bottom() +
                       tabs.sizeHint().height() + sheet.minimumSizeHint().height();
    MainToolBar->setFixedHeight(std::max(m_mainToolBarHeight, needed));
}

void TQuilbyMainForm::applyStates(const std::vector<ControlState> &states)
{
    // Each entry names a control and may set enabled, visible, both or neither; a value left out
    // keeps the present state. Names without an action are skipped, so a table can cover controls
    // that do not exist in this form.
    for (const ControlState &s : states) {
        QAction *a = action(s.name.c_str());
        if (!a)
            continue;
        if (s.enabled)
            a->setEnabled(*s.enabled);
        if (s.visible)
            a->setVisible(*s.visible);
    }
}

void TQuilbyMainForm::SetButtonsProjectCloseExecute(QObject *)
{
    applyStates(projectStateTable(ProjectState::Close));
}

void TQuilbyMainForm::SetButtonsProjectOpenExecute(QObject *)
{
    applyStates(projectStateTable(ProjectState::Open));
}

void TQuilbyMainForm::SetButtonsProjectChangedExecute(QObject *)
{
    applyStates(projectStateTable(ProjectState::Changed));
}

void TQuilbyMainForm::SetButtonsProjectSavedExecute(QObject *)
{
    applyStates(projectStateTable(ProjectState::Saved));
}

void TQuilbyMainForm::SetButtonsDeviceCloseExecute(QObject *)
{
    // The last argument says whether a device has been copied and could be pasted. It is evaluated
    // at the call, so a copy made later shows in the buttons once a state is applied again. The
    // next three methods work the same way.
    applyStates(nodeStateTable(NodeState::DeviceClose, m_edition, !copiedDeviceKeyPath_.empty()));
}

void TQuilbyMainForm::SetButtonsDeviceSelectExecute(QObject *)
{
    applyStates(nodeStateTable(NodeState::DeviceSelect, m_edition, !copiedDeviceKeyPath_.empty()));
}

void TQuilbyMainForm::SetButtonsLoomnetSelectExecute(QObject *)
{
    applyStates(nodeStateTable(NodeState::LoomnetSelect, m_edition, !copiedDeviceKeyPath_.empty()));
}

void TQuilbyMainForm::SetButtonsDaisyChainSelectExecute(QObject *)
{
    applyStates(nodeStateTable(NodeState::DaisyChainSelect, m_edition, !copiedDeviceKeyPath_.empty()));
}

void TQuilbyMainForm::MainMenuOptionsToolbarClick(QObject *)
{
    auto dialog = std::make_unique<TDisplayModeForm>(this);
    dialog->LargeToolbarButtonsCheckBox->setChecked(m_settings.largeToolbarButtons != 0);
    dialog->FlatToolbarButtonsCheckBox->setChecked(m_settings.toolbarFlatButtons != 0);
    // Cancel leaves before a setting has been touched, so neither the registry nor the layout
    // changes.
    if (dialog->exec() != QDialog::Accepted)
        return;
    m_settings.largeToolbarButtons = dialog->LargeToolbarButtonsCheckBox->isChecked() ? 1 : 0;
    m_settings.toolbarFlatButtons = dialog->FlatToolbarButtonsCheckBox->isChecked() ? 1 : 0;
    // Stores the choice before the layout is rebuilt, so it is kept even if a later step fails.
    SetRegistryValuesExecute();
    // The layout runs twice. The first pass sets the new button sizes; Qt then handles the
    // resulting events and FormResize adapts the rest, and the second pass measures size hints and
    // widths that have settled.
    InitGUIExecute();
    gui::processPendingEvents();
    FormResize();
    gui::processPendingEvents();
    InitGUIExecute();
    // Selecting the first node again brings its tools up anew, now that the image lists and bar
    // heights have changed. An empty tree has nothing to select.
    if (m_projectTree->itemCount() > 0)
        m_projectTree->reselectFirst();
}

void TQuilbyMainForm::FormResize(QObject *)
{
    // The constructor hides the bar; the first resize or permitted paint shows it.
    if (StatusBar->isHidden())
        StatusBar->show();
    PageControlToolsPanel->setFixedWidth(std::max(0, width() - ProjectToolbarPanel->width()));
    StatusBar->setPanelWidth(0, width() - 850);
    // The headline text comes from the language reader, so before the language is loaded the title
    // stays as it is.
    if (m_language.hasReader()) {
        const QFontMetrics metrics(font());
        const int headline = metrics.horizontalAdvance(qs(getLangHeadline("MAIN_FORM")));
        const int pathWidth = metrics.horizontalAdvance(qs(projectFilePath_));
        // pointSize() is -1 for a font set in pixels; the pixel size then takes its place so that
        // captionPath gets a positive number.
        const int pointSize = font().pointSize() > 0 ? font().pointSize() : font().pixelSize();
        setWindowTitle(qs(applicationName_ + " [ " +
                          captionPath(projectFilePath_, width(), headline, pathWidth, pointSize) + " ] "));
    }
    // Comes after the panel widths, as the room left for the tools is calculated from the form's
    // current sizes.
    DeviceResizeToolsExecute();
    redrawCommunicationPanel();
}

void TQuilbyMainForm::FormPaint(QObject *)
{
    if (!treeRebuildAllowed_)
        return;
    // The tree is rebuilt after every change, not here: a tree changed from a
    // paint event would repaint without end.
    if (StatusBar->isHidden())
        StatusBar->show();
    redrawCommunicationPanel();
}

void TQuilbyMainForm::LoadApplicationImageExecute(QObject *)
{
    MdiClient->setBackground(
        AppImages::backgroundTile(),
        AppImages::editionLogo(m_edition.isTarnel() ? QStringLiteral("Tarnel") : QStringLiteral("Quilby")));
}

void TQuilbyMainForm::redrawCommunicationPanel()
{
    // Asks for the state anew at each call. Paint and resize are the callers, so the lamp shows
    // the connection as it was at the last of these events.
    StatusBar->setLampColor(m_packageHost->isCommunicationOK() ? lampOn : lampOff);
}

void TQuilbyMainForm::WindowsMinimizeExecute(QObject *)
{
    for (QMdiSubWindow *child : MdiClient->subWindowList())
        child->showMinimized();
}

void TQuilbyMainForm::rebuildWindowMenu()
{
    // actions() returns a list of its own, so entries can be removed from the menu during the
    // loop. Entries without the mdiChild mark, such as Minimize, read as false and stay.
    for (QAction *a : MainMenuWindow->actions())
        if (a->property("mdiChild").toBool())
            MainMenuWindow->removeAction(a), a->deleteLater();
    for (QMdiSubWindow *child : MdiClient->subWindowList()) {
        QAction *a = MainMenuWindow->addAction(child->windowTitle());
        // Marks the entry as belonging to a child window, so that the next rebuild finds and
        // removes it.
        a->setProperty("mdiChild", true);
        connect(a, &QAction::triggered, MdiClient, [this, child] { MdiClient->setActiveSubWindow(child); });
    }
}

int TQuilbyMainForm::getDeviceVersionNumber() const
{
    // Returns the whole number behind the first 'V' of the version text, or -1 without a selected
    // device. "X V12" gives 12. A text without 'V', "V1.2" or "V 12" throws, so callers must
    // expect an exception as well as -1.
    if (!selectedDevice_)
        return -1;
    const std::string version = selectedDevice_->getVersionText();
    const std::size_t v = version.find('V');
    const std::string digits = v == std::string::npos ? std::string() : version.substr(v + 1);
    int number = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // Besides a failed conversion, a rest behind the number is an error: for "1.2" the conversion
    // stops at the dot and the end pointer does not reach the end of the text.
    if (digits.empty() || result.ec != std::errc() || result.ptr != digits.data() + digits.size())
        throw std::invalid_argument("'" + digits + "' is not a valid integer value");
    return number;
}

// --- About, splash, please wait ---------------------------------------------

void TQuilbyMainForm::DisplaySplashWindowExecute(QObject *)
{
    trace("-> MainForm::DisplaySplashWindowExecute()");
    try {
        // A failure here is not fatal: the member stays null, splashText() then does nothing, and
        // start-up or exit goes on without the window.
        m_aboutBox = std::make_unique<TAboutBox>(this);
    } catch (...) {
        m_aboutBox.reset();
    }
    if (!m_aboutBox) {
        trace("-> could not create AboutBox ");
        return;
    }
    gui::guarded("MainForm::DisplaySplashWindowExecute", [this] {
        // Disabled so that it takes no input while it only reports progress; InfoExecute shows the
        // same form as a usable dialog.
        m_aboutBox->setEnabled(false);
        m_aboutBox->statusBar()->show();
        m_aboutBox->show();
    });
    // Lets the window paint itself now, as the caller goes on working without returning to the
    // event loop.
    gui::processPendingEvents();
}

void TQuilbyMainForm::CloseSplashWindowExecute(QObject *)
{
    if (m_aboutBox) {
        try {
            m_aboutBox.reset();
        } catch (...) {
        }
    }
    // Repaints what the window covered; it runs even if there was none.
    gui::processPendingEvents();
}

void TQuilbyMainForm::InfoExecute(QObject *)
{
    gui::guarded("MainForm::InfoExecute", [this] {
        // Uses the splash window's member, so while the dialog is open aboutBox() returns it, and
        // a splash window still standing is replaced.
        m_aboutBox = std::make_unique<TAboutBox>(this);
        m_aboutBox->hide();
        m_aboutBox->exec();
    });
    // Outside the guard, so the dialog is also released when exec() ended with an exception.
    m_aboutBox.reset();
}

void TQuilbyMainForm::DisplayPleaseWaitExecute(QObject *)
{
    try {
        // A second call replaces the window that is still open, since the old object goes when the
        // new one is assigned.
        m_pleaseWait = std::make_unique<TPleaseWaitForm>(this);
        m_pleaseWait->show();
    } catch (...) {
        m_pleaseWait.reset();
        gui::messageBox(this, gui::currentExceptionText(), std::string("Exception"), 16);
    }
    gui::processPendingEvents();
}

void TQuilbyMainForm::ClosePleaseWaitExecute(QObject *)
{
    // Exit and close call this without knowing whether the window is open; calling it twice does
    // no harm.
    if (!m_pleaseWait)
        return;
    try {
        m_pleaseWait->close();
        m_pleaseWait.reset();
    } catch (...) {
        gui::messageBox(this, gui::currentExceptionText(), std::string("Exception"), 16);
    }
}

// --- Device side --------------------------------------------------------------

void TQuilbyMainForm::DeviceConfigurationChangedEnabledExecute(QObject *)
{
    // Records a change that has not yet gone to the device. The constructor starts with the flag
    // cleared through the method below.
    deviceConfigurationChanged_ = true;
}

void TQuilbyMainForm::DeviceConfigurationChangedDisabledExecute(QObject *)
{
    trace("    -> DeviceConfigurationChangedDisabledExecute()");
    deviceConfigurationChanged_ = false;
    trace("    <- DeviceConfigurationChangedDisabledExecute()");
}

void TQuilbyMainForm::DeviceDisplayKommunicationDialogExecute(QObject *)
{
    m_packageHost->displayCommunicationDialog();
}

void TQuilbyMainForm::DeleteDeviceToolsExecute(QObject *)
{
    m_packageHost->deleteDeviceTools();
}

void TQuilbyMainForm::DeviceResizeToolsExecute(QObject *)
{
    try {
        // The room for the tools is the form's height without the main tool bar and both bottom
        // bars. Example: 793 - 100 - 20 - 20 = 653. The width is what remains beside the project
        // bar.
        const int height = this->height() - MainToolBar->height() - StatusBar->height() - HintBar->height();
        m_packageHost->resizeTools(height, width() - ProjectBar->width());
    } catch (...) {
    }
}

void TQuilbyMainForm::DeviceInitWithActualLanguageExecute(QObject *)
{
    try {
        // The language marks decide the file. With English checked and a base name of "Dev" the
        // tools get "Dev_eng.cfg"; without a mark the base name goes out unchanged.
        // checkLanguage() must therefore have run before.
        const char *suffix = action("LanguageGerman")->isChecked()    ? "_de.cfg"
                             : action("LanguageEnglish")->isChecked() ? "_eng.cfg"
                             : action("LanguageFrance")->isChecked()  ? "_fr.cfg"
                                                                      : "";
        m_packageHost->reinitLanguage(m_language.reader(), deviceLanguageBaseName_ + suffix);
    } catch (...) {
    }
}

void TQuilbyMainForm::setUnsafeMode(bool mode)
{
    trace("-> MainForm::setUnsafeMode()");
    // Changes the stored mode and leaves the menu mark alone, so the caller has to keep the two in
    // step, as the constructor does.
    m_settings.setUnsafeMode(mode);
    trace("<- MainForm::setUnsafeMode()");
}
