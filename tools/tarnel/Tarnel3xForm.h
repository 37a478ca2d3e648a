#pragma once

#include "SkarnCfgConfigLayout.h"
#include "Tarnel3xModel.h"
#include "TarnelFormWidgets.h"
#include "TarnelGrConfigManager.h"
#include "TarnelLoggingPages.h"
#include "TarnelMonitoringPage.h"
#include "TarnelOutputPage.h"
#include "TarnelSensorControls.h"
#include "TarnelSwitchControls.h"
#include "TarnelVelocityMonitoringPage.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>
#include <unordered_map>

class CfgQuilbyDevice;
class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QScrollArea;
class QTabWidget;
class TarnelImage;
class TVUND_CfgBase;
class TVUND_CfgBit;
class TVUND_CfgCombo;
class TVUND_CfgNumeric;
namespace gui {
class ImageList;
}

namespace tarnel {

// The graphic configuration frame of a Tarnel 37 or a Tarnel 34: pages of
// pictures and parameter edit components in a page control, shown as a
// child window of the main window over the tools page control. The two
// forms are this frame with their model (versions that gate pages, the
// Output page, captions, redraw rows, the Control page's design). A page
// never redraws itself after a write: the configuration manager's change
// notification comes back through the tool manager and redraws the pages
// the parameter concerns. The Control page is complete; the other pages'
// steps are called where the frame calls them and carry the controls their
// captions go to. Window thread only.
class Tarnel3xForm : public QWidget,
                     public GraphicForm,
                     public LoggingPages,
                     public MonitoringPage,
                     public OutputPage,
                     public VelocityMonitoringPage,
                     public SensorPageControls,
                     public SwitchPageControls,
                     public widgets::ControlPageControls {
    Q_OBJECT
public:
    using Parameter = SkarnCfgConfigLayout::Parameter;

    Tarnel3xForm(const Tarnel3xModel &model, QWidget *owner);
    ~Tarnel3xForm() override;

    // --- setters of the tool manager ---
    void SetCloseAction(QAction *action) { m_closeAction = action; }
    void SetPageControl(QTabWidget *pageControl) { m_pageControl = pageControl; }
    void SetTabSheet(QWidget *tabSheet) { m_tabSheet = tabSheet; }
    void SetStateImageList(const gui::ImageList *images) { m_stateImageList = images; }
    void SetAvailableHeight(int height) override { m_availableHeight = height; }
    void SetAvailableWidth(int width) override { m_availableWidth = width; }
    void SetDevice(CfgQuilbyDevice *device) { m_device = device; }

    // --- the frame ---
    void InitExecute() override;
    void InitLanguageExecute() override;
    void InitComponentExecute();
    void RefreshAndDisplayGUIWithGivenParameterExecute();
    void RefreshPagesForParameter(const std::string &path) override;
    void FormActivate();
    void FormShow();
    void FormResize() override;
    void ComponentChangeActualValueExecute(TVUND_CfgBase *sender) override;
    QWidget *formWindow() override { return this; }

    // --- shared operations of the pages ---
    // A refused value redraws the parameter's page, so that its control
    // shows the stored value again.
    void SetConfigParameterValue(const Parameter *parameter, const std::string &text) override;
    const Parameter *FindConfigParameter(const std::string &name) const override;
    int GetParameterGroupState(const Parameter *parameter) const override;
    void ShowParameterStateMark(int stateBits, QWidget *tabSheet, QWidget *control, QWidget *image) override;
    int GetDeviceVersion() const;

    // --- Control page ---
    // The binding (the Tarnel 34 form calls it InitComponentPagePositionControlExecute).
    void InitComponentPageControl();
    void DisplayPageControlExecute();
    // The velocity diagram for VelocityControlGroupBox, the position diagram for any other sender.
    void PaintControlLogicExecute(QObject *sender);
    void PositionControlDecodeSymbolImageClick();
    void VelocityControlDecodeSymbolImageClick();

    // --- the other pages' steps, called where the frame calls them ---
    // The Logging, VelocityLogging and TapeCorrection steps are LoggingPages', noted for the tests.
    void InitComponentPageLoggingExecute()
    {
        note("InitComponentPageLogging");
        LoggingPages::InitComponentPageLoggingExecute();
    }
    void InitComponentPageMonitoringExecute()
    {
        note("InitComponentPageMonitoring");
        MonitoringPage::InitComponentPageMonitoringExecute();
    }
    void InitComponentPageVelocityLoggingExecute()
    {
        note("InitComponentPageVelocityLogging");
        LoggingPages::InitComponentPageVelocityLoggingExecute();
    }
    void InitComponentPageVelocityMonitoringExecute()
    {
        note("InitComponentPageVelocityMonitoring");
        VelocityMonitoringPage::InitComponentPageVelocityMonitoringExecute();
    }
    void InitComponentPageTapeCorrectionExecute()
    {
        note("InitComponentPageTapeCorrection");
        LoggingPages::InitComponentPageTapeCorrectionExecute();
    }
    void InitComponentPageOutputExecute()
    {
        note("InitComponentPageOutput");
        OutputPage::InitComponentPageOutputExecute();
    }
    void InitComponentPageSensorExecute()
    {
        note("InitComponentPageSensor");
        SensorPageControls::InitComponentPageSensorExecute();
    }
    void InitComponentPageSwitchExecute()
    {
        note("InitComponentPageSwitch");
        SwitchPageControls::InitComponentPageSwitchExecute();
    }
    void DisplayPageLoggingExecute()
    {
        note("DisplayPageLogging");
        LoggingPages::DisplayPageLoggingExecute();
    }
    void DisplayPageMonitoringExecute()
    {
        note("DisplayPageMonitoring");
        MonitoringPage::DisplayPageMonitoringExecute();
    }
    void DisplayPageVelocityLoggingExecute()
    {
        note("DisplayPageVelocityLogging");
        LoggingPages::DisplayPageVelocityLoggingExecute();
    }
    void DisplayPageVelocityMonitoringExecute()
    {
        note("DisplayPageVelocityMonitoring");
        VelocityMonitoringPage::DisplayPageVelocityMonitoringExecute();
    }
    void DisplayPageTapeCorrectionExecute()
    {
        note("DisplayPageTapeCorrection");
        LoggingPages::DisplayPageTapeCorrectionExecute();
    }
    void DisplayPageOutputExecute()
    {
        note("DisplayPageOutput");
        OutputPage::DisplayPageOutputExecute();
    }
    void DisplayPageSensorExecute()
    {
        note("DisplayPageSensor");
        SensorPageControls::DisplayPageSensorExecute();
    }
    void DisplayPageSwitchExecute()
    {
        note("DisplayPageSwitch");
        SwitchPageControls::DisplayPageSwitchExecute();
    }
    void SwitchZoomInFunctionPanelExecute()
    {
        note("SwitchZoomInFunctionPanel");
        SwitchPageControls::SwitchZoomInFunctionPanelExecute();
    }
    // The sensor rule's time step: the four time editors and the timing.
    void RefreshSensorTimesExecute()
    {
        note("SensorTimes");
        SensorPageControls::RefreshSensorTimesExecute();
    }

    // The image index of a tab of the form's page control (-1: no mark).
    int tabImageIndex(QWidget *tabSheet) const;
    void setTabImageIndex(QWidget *tabSheet, int index) override;
    // Whether the page's tab shows (false also for a page the form lacks).
    bool tabShown(QWidget *tabSheet) const;

    const Tarnel3xModel &model() const { return m_model; }

    // --- design ---
    QTabWidget *GraphicConfigPageControl = nullptr;
    QWidget *Control = nullptr, *Logging = nullptr, *Monitoring = nullptr, *VelocityLogging = nullptr,
            *VelocityMonitoring = nullptr, *TapeCorrection = nullptr, *Output = nullptr, *Sensor = nullptr,
            *Switch1 = nullptr;
    // Switch page: SwitchPageControls.

    // Window-close mark of the tool dock: 1 while the manager frees the form.
    int Tag = 0;

    // --- for the tests ---
    bool busy() const { return m_busy; }
    int versionNumber() const override { return m_version; }
    // Runs for every page step the frame calls, with its name.
    std::function<void(const char *step)> onPageStep;
    // Runs for every caption set, with its key.
    std::function<void(const std::string &key)> onCaption;
    // Called after each InitExecute.
    std::function<void()> onInit;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    // The form draws no focus mark of its own, so its focus coming and going
    // (at every activation change of the main window) repaints nothing.
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void note(const char *step) const
    {
        if (onPageStep)
            onPageStep(step);
    }

private:
    void buildControlPage();
    void buildCaptionControls();
    void setCaption(const CaptionRow &row, const QString &text);
    // The form's control of that object name: a caption pass names some
    // hundred, each a search through the whole form, at every language
    // switch and every load. Looked up once each.
    QObject *named(const std::string &name);
    void hideTab(QWidget *tabSheet);

    const Tarnel3xModel &m_model;
    QAction *m_closeAction = nullptr;
    QTabWidget *m_pageControl = nullptr;
    QWidget *m_tabSheet = nullptr;
    const gui::ImageList *m_stateImageList = nullptr;
    CfgQuilbyDevice *m_device = nullptr;
    int m_availableHeight = 0;
    int m_availableWidth = 0;
    int m_version = 0;
    bool m_busy = false;
    std::unordered_map<std::string, QPointer<QObject>> m_named;
};

} // namespace tarnel
