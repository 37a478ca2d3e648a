#pragma once

#include "ToolDock.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>

class CfgQuilbyDevice;
class NotificationMsgBase;
class QAction;
class QApplication;
class QTabWidget;
class TGraphicConfigModuleForm;
namespace gui {
class ImageList;
class StatusPanelBar;
} // namespace gui

// The graphic configuration tool of a connection module in the main window:
// its tab sheet on the tool page control, the close action by which its
// form reports that it closed, and the form, made on the first entry of the
// tab and docked as a maximised subwindow. It keeps the form in step with
// the main window's size and language, and with the parameter memory
// through the notification item "GrConfig". One per package (the
// notification callback finds it through a package-wide pointer). The
// Hubbo 30, 21 and 208 tools differ in the form they make. Window thread
// only; the callback may run on any thread.
class TGrConfigManagerModule : public QObject {
    Q_OBJECT
public:
    // Makes the form with the owner; the manager then hands it what it needs.
    using FormMaker = std::function<TGraphicConfigModuleForm *(QWidget *owner, CfgQuilbyDevice *device)>;

    // A step on the open form after its initialisation, at its making and
    // after each language change (the Hubbo 21 edition 100.2's own title).
    using FormStep = std::function<void(TGraphicConfigModuleForm &form, CfgQuilbyDevice *device)>;

    // Registers "GrConfig"; a failure of the registration passes on.
    explicit TGrConfigManagerModule(FormMaker makeForm, FormStep afterInit = {});
    ~TGrConfigManagerModule() override;
    TGrConfigManagerModule(const TGrConfigManagerModule &) = delete;
    TGrConfigManagerModule &operator=(const TGrConfigManagerModule &) = delete;

    void SetMainFormEnvironment(CfgQuilbyDevice *device, QApplication *application,
                                gui::StatusPanelBar *statusBar, QTabWidget *pageControl, int availableHeight,
                                int availableWidth, int buttonWidth, int toolbarHeight, int buttonHeight,
                                bool flat, bool showHint, bool showCaptions, const std::string &registryRoot,
                                const std::string &registryRoot2, const gui::ImageList *actionImages,
                                int ignored, const gui::ImageList *stateImages, int tabImageIndex,
                                int ignored2);
    void ActivateTabSheet();
    void CreateForm();
    void CloseForm();
    void Close();
    void Resize(int height, int width);
    void ReinitLanguage();
    TGraphicConfigModuleForm *GetOpenForm() const;

    // --- for the tests ---
    QWidget *tabSheet() const { return tab_sheet_; }
    QAction *closeAction() const { return close_action_; }
    QObject *actionList() const { return action_list_; }
    int tabImageIndex() const { return tab_image_index_; }
    int availableHeight() const { return available_height_; }
    int availableWidth() const { return available_width_; }
    const ToolDock &dock() const { return m_dock; }

    // The callback of the item "GrConfig".
    static void GrConfigNotificationCallback(NotificationMsgBase *message);

private:
    void CreateActionList();
    void DeleteActionList();
    void CreateTabSheet();
    void GrConfigTabEnter();
    void GrConfigCloseNotificationExecute();
    void RegisterGrConfigNotification();
    void UnregisterGrConfigNotification();
    // The steps of a notification on the window thread.
    void notified(std::uint32_t kind, const std::string &text);

    FormMaker m_makeForm;
    FormStep m_afterInit;
    CfgQuilbyDevice *device_ = nullptr;
    QApplication *application_ = nullptr;
    QPointer<QTabWidget> page_control_;
    int available_height_ = 0;
    int available_width_ = 0;
    gui::StatusPanelBar *status_bar_ = nullptr;
    int button_width_ = 0;
    int toolbar_height_ = 0;
    int button_height_ = 0;
    bool flat_ = false;
    bool show_hint_ = false;
    bool show_captions_ = false;
    std::string registry_root_;
    std::string registry_root2_;
    int tab_image_index_ = -1;
    const gui::ImageList *action_images_ = nullptr;
    const gui::ImageList *state_images_ = nullptr;
    QPointer<QWidget> tab_sheet_;
    QObject *action_list_ = nullptr;
    QAction *close_action_ = nullptr;
    bool form_open_ = false;
    TGraphicConfigModuleForm *form_ = nullptr;
    ToolDock m_dock;
};
