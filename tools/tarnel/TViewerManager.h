#pragma once

#include "ToolDock.h"

#include <QPointer>

#include <cstdint>
#include <string>

class CfgQuilbyDevice;
class QAction;
class QApplication;
class QTabWidget;
class TTarnelValueViewerForm;
namespace gui {
class ImageList;
class StatusPanelBar;
} // namespace gui

// The viewer tool of the positioning packages: one tab on the tools page
// control; each time the user clicks it, a fresh value viewer opens modally
// and is freed when it closes. No menus, no tool bar, no form kept.
class TViewerManager {
public:
    TViewerManager();
    ~TViewerManager();
    TViewerManager(const TViewerManager &) = delete;
    TViewerManager &operator=(const TViewerManager &) = delete;

    void SetMainFormEnvironment(CfgQuilbyDevice *device, QApplication *formOwner,
                                gui::StatusPanelBar *statusBar, QTabWidget *toolsPageControl, int height,
                                int width, int buttonWidth, int toolbarHeight, int buttonHeight, bool flat,
                                bool showHint, bool showCaptions, const std::string &registryPath1,
                                const std::string &registryPath2, const gui::ImageList *actionImages,
                                const void *handle1, const void *handle2, int tabImageIndex,
                                int menuGroupIndex);
    void Resize(int height, int width);
    void ReinitLanguage();
    void Close() {}
    void ShowViewerForm();

    // The tab and the close action (null when not made).
    QWidget *tabSheet() const { return m_dock.tabSheet(); }
    QAction *closeAction() const { return m_closeAction; }
    // The viewer while ShowViewerForm runs (tests answer it).
    TTarnelValueViewerForm *viewer() const { return m_viewer; }
    const std::string &registryPath2() const { return m_registryPath2; }
    int height() const { return m_height; }
    int width() const { return m_width; }

private:
    void CreateActionList();
    void DeleteActionList();
    void CreateTabSheet();
    void DeleteTabSheet();
    void ViewerCloseActionExecute();
    void ViewerTabEnter();

    CfgQuilbyDevice *m_device = nullptr;
    int m_height = 0;
    int m_width = 0;
    std::string m_registryPath1;
    std::string m_registryPath2;
    int m_tabImageIndex = -1;
    int m_menuGroupIndex = 0;
    ToolDock m_dock;
    QPointer<QAction> m_closeAction;
    QPointer<TTarnelValueViewerForm> m_viewer;
};
