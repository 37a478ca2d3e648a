#pragma once

#include "ViewerAxis.h"
#include "ViewerChannel.h"
#include "ViewerLines.h"
#include "ViewerSettings.h"

#include <QDialog>
#include <QList>
#include <QPointF>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CfgQuilbyDevice;
class QAction;
class QChart;
class QChartView;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QLineSeries;
class QMenuBar;
class QTimer;
class QToolBar;
class QToolButton;
class QValueAxis;
class QWidget;

// The live chart of a positioning device's position and velocity, shown
// modally by the viewer tool. The device's value lines and replies arrive on
// the channel's reading thread into a shared state (ViewerChannelState);
// a 50 ms tick on the window thread draws what came, so nothing on the
// reading thread touches a widget.
class TTarnelValueViewerForm : public QDialog {
    Q_OBJECT
public:
    explicit TTarnelValueViewerForm(QWidget *parent = nullptr);
    ~TTarnelValueViewerForm() override;

    void SetDevice(CfgQuilbyDevice *device) { m_device = device; }
    // The device-type code when no device object is at hand (tests).
    void setDeviceTypeCode(std::uint32_t code) { m_typeCode = code; }
    std::string RegistryKey;
    // How a frame reaches the device: the current channel unless a test
    // records them. False when it was not sent.
    std::function<bool(const std::string &text)> sendFrame;
    // The pause after the requests on showing (100 ms).
    int requestWaitMs = 100;

    // Handlers, by their names.
    void FormShow();
    void InitExecute();
    void RequestDeviceUnits();
    void MeasurementStartExecute();
    void MeasurementStopExecute();
    void MeasurementZoomAllExecute();
    void MeasurementZoomInExecute();
    void MeasurementZoomOutExecute();
    void MeasurementZoomAreaExecute();
    void OptionsExecute();
    void ExitExecute();
    void GetRegistryOptionsExecute();
    void GetRegistryRefreshOptionsExecute();
    void SetRegistryOptionsExecute();
    void FormResize();
    void timer_Timer();
    void RegisterNotificationExecute();
    void UnRegisterNotificationExecute();
    void LYMaxClicked();
    void LYMinClicked();
    void RYMaxClicked();
    void RYMinClicked();
    void MinMaxAction();

    // For the options dialog opened by Options (a test answers it).
    std::function<void(class TTarnelViewerOptionsForm &)> beforeOptionsShown;

    const tarnel::viewer::ViewerSettings &settings() const { return m_settings; }
    std::shared_ptr<tarnel::viewer::ViewerChannelState> channelState() const { return m_state; }
    const tarnel::viewer::ValueWindow &positionWindow() const { return m_posWindow; }
    const tarnel::viewer::ValueWindow &velocityWindow() const { return m_velWindow; }
    bool measuring() const;

    // Controls and chart, by their names.
    QToolBar *ViewerMainToolBar = nullptr;
    QToolButton *StartToolButton = nullptr, *StopToolButton = nullptr, *ZoomAllToolButton = nullptr,
                *ZoomInToolButton = nullptr, *ZoomOutoolButton = nullptr, *ZoomAreaToolButton = nullptr,
                *OptionsToolButton = nullptr, *ExitToolButton = nullptr;
    QAction *MeasurementStart = nullptr, *MeasurementStop = nullptr, *MeasurementZoomAll = nullptr,
            *MeasurementZoomIn = nullptr, *MeasurementZoomOut = nullptr, *MeasurementZoomArea = nullptr,
            *Options = nullptr, *Exit = nullptr;
    QFrame *ToolBarBevel = nullptr, *TitleBevel = nullptr;
    QLabel *DistanceLabel = nullptr, *VelocityLabel = nullptr;
    QLineEdit *DistanceValue = nullptr, *VelocityValue = nullptr;
    QChartView *new_graph_ = nullptr;
    QChart *chart = nullptr;
    QLineSeries *position_measurement_ = nullptr, *velocity_measurement_ = nullptr;
    QValueAxis *bottomAxis = nullptr, *leftAxis = nullptr, *rightAxis = nullptr;
    QLabel *CompanyLogoImage = nullptr, *CompanyName2Label = nullptr, *CompanyName3Label = nullptr,
           *TarnelValueViewerLogo = nullptr;
    QWidget *l_y_min_max_panel = nullptr, *r_y_min_max_panel = nullptr;
    QLabel *l_y_min_max_label = nullptr, *r_y_min_max_label = nullptr;
    QCheckBox *l_y_max_enabled = nullptr, *l_y_min_enabled = nullptr, *r_y_max_enabled = nullptr,
              *r_y_min_enabled = nullptr;
    QLineEdit *l_y_max_value = nullptr, *l_y_min_value = nullptr, *r_y_max_value = nullptr,
              *r_y_min_value = nullptr;
    QTimer *timer_ = nullptr;
    QMenuBar *ViewerValueGraphicMenu = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    std::uint32_t deviceTypeCode() const;
    bool send(const std::string &text);
    void onReply(const tarnel::viewer::ReplyResult &reply);
    void applyFonts();
    void applyCaptions();
    void setAxisRange(QValueAxis *axis, const tarnel::viewer::AxisRange &range);
    void applyAxesFromSettings();
    void untickMinMax();
    void clearSeries();
    // The series and their copy keep the points from x = from: the expired
    // go from the front, the added come at the end.
    static constexpr qsizetype smallBatch = 4;
    void updateSeries(QLineSeries *series, QList<QPointF> &kept,
                      const std::vector<tarnel::viewer::ViewerPoint> &added, double from);
    void minMaxClicked(QCheckBox *box, QLineEdit *edit, QValueAxis *axis, bool maximum);
    void minMaxAxis(QValueAxis *axis, QCheckBox *maxBox, QLineEdit *maxEdit, QCheckBox *minBox,
                    QLineEdit *minEdit, const tarnel::viewer::ValueWindow &window, bool &autoscale,
                    std::int32_t &start, std::int32_t &stop);

    CfgQuilbyDevice *m_device = nullptr;
    std::uint32_t m_typeCode = 0;
    std::shared_ptr<tarnel::viewer::ViewerChannelState> m_state;
    tarnel::viewer::ViewerSettings m_settings;
    tarnel::viewer::ValueWindow m_posWindow, m_velWindow;
    tarnel::viewer::ViewerChannelState::Batch m_batch;
    QList<QPointF> m_posPoints, m_velPoints; // what the series hold, oldest first
    QString m_positionTitle, m_velocityTitle;
    bool m_shown = false;
    bool m_closed = false;
    bool m_leftAutomatic = false, m_rightAutomatic = false;
    int m_zoomAreaTag = 0;
};
