#pragma once

#include "ToolDock.h"

#include <QPointer>

#include <string>

class CfgQuilbyDevice;
class NotificationMsgBase;
class QAction;
class QApplication;
class QTabWidget;
class QWidget;
namespace gui {
class ImageList;
class StatusPanelBar;
} // namespace gui

namespace tarnel {

// What the graphic tool manager asks of its form. Each form class of the
// positioning packages implements it beside its QWidget.
class GraphicForm {
public:
    virtual ~GraphicForm() = default;
    virtual QWidget *formWindow() = 0;
    virtual void SetAvailableHeight(int height) = 0;
    virtual void SetAvailableWidth(int width) = 0;
    virtual void FormResize() = 0;
    virtual void InitLanguageExecute() = 0;
    virtual void InitExecute() = 0;
    // The dotted path of a changed parameter, upper case.
    virtual void RefreshPagesForParameter(const std::string &path) = 0;
};

// The graphic-configuration tool: its tab "GraphicConfig" in the tools page
// control, the notification item "GrConfig" through which parameter
// changes reach the form, and the form made on the first entry into the
// tab by the derived manager's CreateForm. One per package. Window thread;
// a notification posted on another thread is carried over to it.
class GrConfigManager {
public:
    GrConfigManager();
    virtual ~GrConfigManager();
    GrConfigManager(const GrConfigManager &) = delete;
    GrConfigManager &operator=(const GrConfigManager &) = delete;

    void SetMainFormEnvironment(CfgQuilbyDevice *device, QApplication *application,
                                gui::StatusPanelBar *statusBar, QTabWidget *pageControl, int projectBarHeight,
                                int toolsPanelWidth, int buttonWidth, int toolbarHeight, int buttonHeight,
                                bool flat, bool showHint, bool showCaptions, const std::string &registryRoot,
                                const std::string &registryRoot2, const gui::ImageList *toolImageList,
                                const gui::ImageList *toolImageListSmall,
                                const gui::ImageList *stateImageList, int tabImageIndex, int menuGroupIndex);
    void ActivateTabSheet();
    void Resize(int height, int width);
    void ReinitLanguage();

    // --- for the tests and the derived managers ---
    QWidget *tabSheet() const { return m_dock.tabSheet(); }
    bool formOpen() const { return m_formOpen; }
    // The open form; null once it is gone.
    GraphicForm *form() const { return m_window ? m_form : nullptr; }
    int availableHeight() const { return m_availableHeight; }
    int availableWidth() const { return m_availableWidth; }

protected:
    // Makes, hands over and shows the form (adopt it first); runs under the
    // tab's entry, whose catch-all closes a half-built form.
    virtual void CreateForm() = 0;
    // Keeps the form as this manager's and sets the form-open flag.
    void adoptForm(GraphicForm *form);
    void closeForm();

    ToolDock m_dock;
    QPointer<QAction> TGrConfigActionCloseNotification;
    const gui::ImageList *m_stateImageList = nullptr;

private:
    void GrConfigTabEnter();
    void GrConfigCloseNotificationExecute();
    static void GrConfigNotificationCallback(NotificationMsgBase *message);
    void onNotification(std::uint32_t kindBits, const std::string &key);

    QPointer<QWidget> m_window;
    GraphicForm *m_form = nullptr;
    bool m_formOpen = false;
    int m_availableHeight = 0;
    int m_availableWidth = 0;
};

} // namespace tarnel
