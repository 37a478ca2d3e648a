#pragma once

#include "Edition.h"
#include "ImageList.h"
#include "MainLanguage.h"
#include "MainNotifications.h"
#include "MainSettings.h"
#include "QtTranslations.h"

#include <QMainWindow>
#include <QPointer>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CfgBaseDevice;
class MdiClientArea;
class HelpCommands;
class PackageHost;
class ProjectCommands;
class ProjectTree;
class ProjectTreeEditing;
class QMenu;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class TAboutBox;
class TPleaseWaitForm;
namespace gui {
class StatusPanelBar;
}

// The main window: menus, tool bars, project bar, the tool page control the
// device tools fill, the client area and the two status bars. Every start-up,
// teardown and state step is an action of its own (object name = the step's
// name) whose handler is the name followed by "Execute"; each handler runs
// inside the handler boundary (gui::guarded) and forwards to the class that
// does the work: MainSettings (settings, layout, button states),
// MainLanguage, MainNotifications, and ProjectCommands, ProjectTree and
// PackageHost for the project and the device tools.
//
// Every control carries its component name as object name and accessible
// name. Window thread only; the notification callbacks reach the window
// through instance() and queue their work when called on another thread.
class TQuilbyMainForm : public QMainWindow {
    Q_OBJECT
    // The project commands and the tree keep the Parts' members of the window.
    friend class ProjectCommands;
    friend class ProjectTree;
    friend class ProjectTreeEditing;
    friend class HelpCommands;

public:
    explicit TQuilbyMainForm(QWidget *parent = nullptr);
    ~TQuilbyMainForm() override;

    // The one main window while it exists.
    static TQuilbyMainForm *instance();

    // Start-up and teardown (the splash, settings, language, last project).
    void FormShow(QObject *sender = nullptr);
    void InitApplicationExecute(QObject *sender = nullptr);
    void LoadLastProjectFileExecute(QObject *sender = nullptr);
    std::string getDefaultProjectPath() const;
    void ExitExecute(QObject *sender = nullptr);
    void DeleteConfigManagerExecute(QObject *sender = nullptr);

    void CreateNotificationExecute(QObject *sender = nullptr);
    void DeleteNotificationExecute(QObject *sender = nullptr);
    void RegisterErrorNotificationExecute(QObject *sender = nullptr);
    void UnRegisterErrorNotificationExecute(QObject *sender = nullptr);

    void CreateLanguageExecute(QObject *sender = nullptr);
    void DeleteLanguageExecute(QObject *sender = nullptr);
    void LanguageGermanExecute(QObject *sender = nullptr);
    void LanguageEnglishExecute(QObject *sender = nullptr);
    void LanguageFranceExecute(QObject *sender = nullptr);
    void InitFormWithActualLanguageExecute(QObject *sender = nullptr);

    void GetRegistryValuesExecute(QObject *sender = nullptr);
    void SetRegistryValuesExecute(QObject *sender = nullptr);
    void SaveLastRegistryProjectExecute(QObject *sender = nullptr);
    void InitGUIExecute(QObject *sender = nullptr);
    void SetButtonsProjectCloseExecute(QObject *sender = nullptr);
    void SetButtonsProjectOpenExecute(QObject *sender = nullptr);
    void SetButtonsProjectChangedExecute(QObject *sender = nullptr);
    void SetButtonsProjectSavedExecute(QObject *sender = nullptr);
    void SetButtonsDeviceCloseExecute(QObject *sender = nullptr);
    void SetButtonsDeviceSelectExecute(QObject *sender = nullptr);
    void SetButtonsLoomnetSelectExecute(QObject *sender = nullptr);
    void SetButtonsDaisyChainSelectExecute(QObject *sender = nullptr);
    void MainMenuOptionsToolbarClick(QObject *sender = nullptr);
    void FormResize(QObject *sender = nullptr);
    void FormPaint(QObject *sender = nullptr);
    // The splitter's can-resize event: refuses a project bar below 50 pixels.
    bool ProjectBarSplitterCanResize(int newSize) const { return newSize >= 50; }
    void LoadApplicationImageExecute(QObject *sender = nullptr);
    void redrawCommunicationPanel();
    void WindowsMinimizeExecute(QObject *sender = nullptr);
    // The number after the first "V" of the selected device's version text;
    // -1 without a device. std::invalid_argument when it is no number.
    int getDeviceVersionNumber() const;

    void DisplaySplashWindowExecute(QObject *sender = nullptr);
    void CloseSplashWindowExecute(QObject *sender = nullptr);
    void InfoExecute(QObject *sender = nullptr);
    void DisplayPleaseWaitExecute(QObject *sender = nullptr);
    void ClosePleaseWaitExecute(QObject *sender = nullptr);

    // Device side, as far as this window keeps it; the rest is PackageHost's.
    void DeviceConfigurationChangedEnabledExecute(QObject *sender = nullptr);
    void DeviceConfigurationChangedDisabledExecute(QObject *sender = nullptr);
    void DeviceDisplayKommunicationDialogExecute(QObject *sender = nullptr);
    void DeleteDeviceToolsExecute(QObject *sender = nullptr);
    void DeviceResizeToolsExecute(QObject *sender = nullptr);
    void DeviceInitWithActualLanguageExecute(QObject *sender = nullptr);
    void setUnsafeMode(bool mode);

    // The project file commands' open (hands the file to ProjectCommands).
    void loadProjectFile(const std::string &path);

    // What the window is made of.
    QAction *action(const char *name) const;
    gui::StatusPanelBar *statusPanelBar() const { return StatusBar; }
    QStatusBar *hintBar() const { return HintBar; }
    QTabWidget *pageControlTools() const { return PageControlTools; }
    MdiClientArea *mdiClient() const { return MdiClient; }
    QTreeWidget *projectTreeView() const { return ProjektTreeView; }
    QMenu *projectPopupMenu() const { return ProjectPopupMenu; }
    TAboutBox *aboutBox() const;
    TPleaseWaitForm *pleaseWaitForm() const;

    const Edition &edition() const { return m_edition; }
    MainSettings &settings() { return m_settings; }
    MainLanguage &language() { return m_language; }
    ProjectCommands &projectCommands() { return *m_projectCommands; }
    ProjectTree &projectTree() { return *m_projectTree; }
    PackageHost &packageHost() { return *m_packageHost; }
    ProjectTreeEditing &treeEditing() { return *m_treeEditing; }
    HelpCommands &helpCommands() { return *m_help; }

    // The registry texts built by the constructor.
    struct RegistryTexts {
        std::string projectKey;
        std::vector<std::string> projectValueNames;
        std::string languageKey;
        std::string languageValueName;
        std::string communicationKey;
        std::string serialDeviceKey;
        std::string protocolKey;
        std::string framingKey;
        std::string terminalTransmitKey;
        std::string terminalReceiveKey;
        std::string terminalTerminalKey;
        std::string terminalKey;
        std::string bootKey;
        std::string presentationKey;
        std::string viewerKey; // Tarnel edition only, empty otherwise
    };
    const RegistryTexts &registryTexts() const { return m_registry; }

    const std::string &projectFilePath() const { return projectFilePath_; }
    void setProjectFilePath(const std::string &path) { projectFilePath_ = path; }
    const std::string &applicationName() const { return applicationName_; }
    const std::string &selectedItemTextPath() const { return selectedItemTextPath_; }
    bool deviceConfigurationChanged() const { return deviceConfigurationChanged_; }
    bool projectChanged() const;
    // The layout mode InitGUIExecute used last (0 small, 1 large).
    int layoutModeInUse() const { return m_layoutMode; }
    const gui::ImageList &projectImageList() const;
    // The state marks handed to the packages' parameter views.
    const gui::ImageList &generalImageList() const { return DefineProjectGeneralImageList; }

    // The application's end: the message loop is told to end with the code.
    bool terminationRequested() const { return m_terminated; }
    int exitCode() const { return m_exitCode; }
    // Tests: the end is recorded but the application's loop is left alone.
    void setQuitsApplication(bool quits) { m_quitsApplication = quits; }
    // The waits of the exit sequence (100 ms and 1000 ms).
    void setExitWaits(std::chrono::milliseconds shortWait, std::chrono::milliseconds longWait);
    // The screen size of the layout decision; empty: the window's screen.
    void setScreenSizeOverride(const QSize &size) { m_screenOverride = size; }

signals:
    // A phase text of the start-up or exit sequence, after it was put into
    // the splash window's status bar.
    void splashTextShown(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class PackageHost;

    void buildForm();
    void buildActions();
    void buildMenus();
    void buildToolBars();
    void buildClientArea();
    QAction *makeAction(const char *name, const QString &text, int image,
                        void (TQuilbyMainForm::*handler)(QObject *), bool visible = true);
    QAction *makeItem(const char *name, QAction *action, QMenu *menu);
    QAction *makeSeparator(const char *name, QMenu *menu);
    QMenu *makeMenu(const char *name, const QString &title, QMenu *parent, int groupIndex = -1);
    void setImageIndex(QObject *control, int index);
    void setVisibleOf(const char *name, bool visible);
    void applyStates(const std::vector<ControlState> &states);
    void setCaptionOf(const std::string &name, const std::string &text);
    void setHintOf(const std::string &name, const std::string &text);
    void checkLanguage(MainLanguage::Language language);
    void switchLanguage(MainLanguage::Language language);
    void splashText(const QString &text);
    void terminateApplication(int code);
    void waitFor(std::chrono::milliseconds wait);
    QSize screenSize() const;
    void updateCaption();
    void rebuildWindowMenu();

    // Members of the Parts.
    std::string packageFileName_;
    bool packageLoaded_ = false;
    bool deviceConfigurationChanged_ = false;
    const gui::ImageList *terminalImageList_ = nullptr;
    const gui::ImageList *assistantImageList_ = nullptr;
    const gui::ImageList *treeConfigImageList_ = nullptr;
    std::string copiedDeviceKeyPath_;
    std::vector<std::pair<int, std::string>> projectTreeItemKeys_;
    CfgBaseDevice *selectedDevice_ = nullptr;
    std::string deviceLanguageBaseName_;
    std::string projectExtension_;
    std::string projectFilter_;
    std::string projectFilePath_;
    std::string selectedItemTextPath_;
    std::string applicationName_;
    unsigned char edition_ = Edition::Quilby;
    std::string registryRoot_;
    bool treeRebuildAllowed_ = true;
    std::int32_t currentProjectTreeIndex_ = -1;

    Edition m_edition;
    RegistryTexts m_registry;
    MainSettings m_settings;
    MainLanguage m_language;
    QtTranslations m_qtTranslations;
    MainNotifications m_notifications;
    std::unique_ptr<ProjectCommands> m_projectCommands;
    std::unique_ptr<ProjectTree> m_projectTree;
    std::unique_ptr<PackageHost> m_packageHost;
    std::unique_ptr<ProjectTreeEditing> m_treeEditing;
    std::unique_ptr<HelpCommands> m_help;
    std::unique_ptr<TAboutBox> m_aboutBox;
    std::unique_ptr<TPleaseWaitForm> m_pleaseWait;

    // Image lists.
    gui::ImageList ProjectImageList1616, ProjectImageList3232;
    gui::ImageList PageControlToolsImagesList1616, PageControlToolsImagesList3232;
    gui::ImageList TerminalImageList1616, TerminalImageList3232;
    gui::ImageList ToolsTreeConfigImageList1616, ToolsTreeConfigImageList3232;
    gui::ImageList ToolsAssistantImageList1616, ToolsAssistantImageList3232;
    gui::ImageList ProjectTreeImageList;
    gui::ImageList DefineProjectGeneralImageList;
    const gui::ImageList *m_projectImages = nullptr;

    // Controls.
    QToolBar *MainToolBar = nullptr;
    QWidget *ProjectToolbarPanel = nullptr;
    QToolBar *ProjectToolbarPanelToolbarApplication = nullptr;
    QToolBar *ProjectToolbarPanelToolbarProject = nullptr;
    QWidget *PageControlToolsPanel = nullptr;
    QTabWidget *PageControlTools = nullptr;
    QSplitter *ProjectBarSplitter = nullptr;
    QWidget *ProjectBar = nullptr;
    QWidget *ProjectBarPanel = nullptr;
    QTreeWidget *ProjektTreeView = nullptr;
    MdiClientArea *MdiClient = nullptr;
    QStatusBar *HintBar = nullptr;
    gui::StatusPanelBar *StatusBar = nullptr;
    QMenu *MainMenuWindow = nullptr;
    QMenu *ProjectPopupMenu = nullptr;

    bool m_shown = false;
    bool m_exitCancelled = false; // the window's tag
    bool m_terminated = false;
    int m_exitCode = 0;
    bool m_quitsApplication = true;
    // The main tool bar at the layout's height, or higher when the tools'
    // tab pages need it to show their tool bars whole under the tabs.
    void fitMainToolBarHeight();
    int m_mainToolBarHeight = 0; // the layout's height of the main tool bar
    int m_layoutMode = 0;
    QSize m_screenOverride;
    std::chrono::milliseconds m_shortWait{100};
    std::chrono::milliseconds m_longWait{1000};
};
