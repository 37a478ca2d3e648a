#pragma once

#include "SkarnCfgConfigLayout.h"
#include "TarnelCanvas.h"
#include "TarnelFormWidgets.h"
#include "TarnelGrConfigManager.h"
#include "TarnelLoggingPages.h"
#include "TarnelMonitorLabels.h"
#include "TarnelPageRules.h"
#include "TarnelSensorControls.h"
#include "TarnelSwitchControls.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <span>
#include <string>

class CfgQuilbyDevice;
class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QToolButton;
class TarnelArrow;
class QTabWidget;
class TarnelImage;
class TVUND_CfgBase;
class TVUND_CfgBit;
class TVUND_CfgCombo;
class TVUND_CfgNumeric;
namespace gui {
class ImageList;
}

// The graphic configuration of a Tarnel 8: pages of pictures and parameter
// edit components in a page control, shown as a child window of the main
// window over the tools page control. A page never redraws itself after a
// write: the configuration manager's change notification comes back
// through the tool manager and redraws the pages the parameter concerns.
// The frame's shared operations are tarnel::FormFrame's; the Control page
// is built here, the Logging pages come from tarnel::LoggingPages, the
// other pages carry the controls their captions go to.
// Window thread only.
class TGraphicConfigTarnel8Form : public QWidget,
                                  public tarnel::GraphicForm,
                                  public tarnel::LoggingPages,
                                  public tarnel::SensorPageControls,
                                  public tarnel::SwitchPageControls,
                                  public tarnel::widgets::ControlPageControls {
    Q_OBJECT
public:
    using Parameter = SkarnCfgConfigLayout::Parameter;

    explicit TGraphicConfigTarnel8Form(QWidget *owner = nullptr);
    ~TGraphicConfigTarnel8Form() override;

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
    void ChangeCheckboxStateExecute(QWidget *sender);
    void ComponentChangeActualValueExecuteute(QWidget *sender);
    QWidget *formWindow() override { return this; }

    // --- shared operations of the pages ---
    // A refused value redraws the parameter's page, so that its control
    // shows the stored value again.
    void SetConfigParameterValue(const Parameter *parameter, const std::string &text) override;
    const Parameter *FindConfigParameter(const std::string &name) const override;
    int GetParameterGroupState(const Parameter *parameter) const override;
    void ShowParameterStateMark(int stateBits, QWidget *tabSheet, QWidget *control, QWidget *image) override;
    int GetDeviceVersion() const;
    std::uint8_t GetVersionClass() const;

    // --- Control page ---
    void InitComponentPageControlExecute();
    void DisplayPageControlExecute();
    void PaintControlLogicExecute();
    void PositionControlDecodeSymbolImageClick();
    void VelocityControlDecodeSymbolImageClick();

    // --- the other pages' steps, called where the frame calls them ---
    void InitComponentPageOutputExecute() {}
    void Sensor1LinkToControlPageImageClick();

    // --- Switch page and its logic diagram: tarnel::SwitchPageControls ---

    // The image index of a tab of the form's page control (-1: no mark).
    int tabImageIndex(QWidget *tabSheet) const;
    void setTabImageIndex(QWidget *tabSheet, int index) override;

    // --- Communication page ---
    void InitComponentPageCommunicationExecute();
    void DisplayPageCommunicationExecute();
    void DisplayCommunicationPropertyStateExecute();
    // Also the click of CommunicationProperty: the framing properties dialog.
    void DisplayCommunicationPropertyPanelExecute();
    void DisplayCommunicationMonitorExecute();

    // --- design ---
    QTabWidget *GraphicConfigPageControl = nullptr;
    QWidget *Control = nullptr, *Logging = nullptr, *Monitoring = nullptr, *VelocityLogging = nullptr,
            *VelocityMonitoring = nullptr, *TapeCorrection = nullptr, *Output = nullptr, *Sensor = nullptr,
            *Switch1 = nullptr, *Communication = nullptr;
    // Control page: tarnel::widgets::ControlPageControls.
    // Communication page.
    QGroupBox *CommunicationGroupBox = nullptr, *CommunicationMonitorGroupBox = nullptr;
    TVUND_CfgCombo *CommunicationBaudrate = nullptr, *CommunicationDatamode = nullptr,
                   *CommunicationProtocol = nullptr;
    TVUND_CfgNumeric *SerialDeviceAddress = nullptr;
    QLabel *CommunicationBaudrateUnitLabel = nullptr;
    QWidget *CommunicationPropertyErrorPanel = nullptr;
    TarnelImage *CommunicationPropertyErrorImage = nullptr;
    QPushButton *CommunicationProperty = nullptr;
    tarnel::MonitorLabels communicationMonitor;
    QLabel *CommunicationMonitorRXLabel = nullptr, *CommunicationMonitorTXLabel = nullptr;
    // Output page.
    QGroupBox *OutputFormatGroupBox = nullptr;
    QLabel *OutputFormatBevelLabel = nullptr;
    QMenu *OutputHeaderPopupMenu = nullptr;
    // Window-close mark of the tool dock: 1 while the manager frees the form.
    int Tag = 0;

    // --- for the tests ---
    bool busy() const { return m_busy; }
    int versionNumber() const override { return m_version; }
    std::uint8_t versionClass() const { return m_versionClass; }
    std::uint8_t sensorVersionClass() const override { return m_versionClass; }
    // Runs for every page step of RefreshPagesForParameter with its name.
    std::function<void(const char *step)> onPageStep;
    // Called after each InitExecute.
    std::function<void()> onInit;
    // Called for every write of SetConfigParameterValue with the dotted
    // path and the text.
    std::function<void(const std::string &path, const std::string &text)> onWrite;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    // The form draws no focus mark of its own, so its focus coming and going
    // (at every activation change of the main window) repaints nothing.
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void buildControlPage();
    // The position part of the Control page's display (also its diagram).
    void buildCaptionControls();
    void applyDigitalIoLayout(const tarnel::DigitalIoLayout &layout);
    void displaySensorDigitalIo() override;
    void buildCommunicationPage();
    void digitalIoRule();
    void bindEditor(TVUND_CfgBase *editor, const char *path);
    QMenu *popupMenu(QWidget *owner, const char *name, int items);

    QAction *m_closeAction = nullptr;
    QTabWidget *m_pageControl = nullptr;
    QWidget *m_tabSheet = nullptr;
    const gui::ImageList *m_stateImageList = nullptr;
    CfgQuilbyDevice *m_device = nullptr;
    int m_availableHeight = 0;
    int m_availableWidth = 0;
    int m_version = 0;
    std::uint8_t m_versionClass = 0;
    bool m_busy = false;
};
