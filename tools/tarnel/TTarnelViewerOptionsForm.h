#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class CfgQuilbyDevice;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarnel::viewer {
struct ViewerSettings;
}

// The value viewer's options dialog: edits the viewer's settings below its
// key. OK checks every field, then closes with result 1 (the viewer lets the
// dialog write); Cancel closes with 2 and writes nothing.
class TTarnelViewerOptionsForm : public QDialog {
    Q_OBJECT
public:
    enum Result { ResultOk = 1, ResultCancel = 2 };

    explicit TTarnelViewerOptionsForm(QWidget *parent = nullptr);
    ~TTarnelViewerOptionsForm() override;

    void SetDevice(CfgQuilbyDevice *device) { m_device = device; }
    // The device-type code used when no device object is at hand (tests).
    void setDeviceTypeCode(std::uint32_t code) { m_typeCode = code; }
    std::string RegistryKey;

    void FormShow();
    void GetRegistryValuesExecute();
    // Writes every value; false when it could not (the fields are checked first by OK).
    bool SetRegistryValuesExecute();
    void GraphikViewerPoligonSizeChange();
    void GraphikViewerLeftYAxisAutoscaleClick();
    // The colour chooser: the chosen colour, nothing when the user cancels.
    // A QColorDialog unless a test replaces it.
    std::function<std::optional<QColor>(const QColor &current)> chooseColour;

    // The first field that does not hold a valid number: focused and named in
    // a box; true when all do.
    bool checkFields();

    // Colours of the four panels (0x00BBGGRR).
    static std::uint32_t panelColour(const QPushButton *panel);
    static void setPanelColour(QPushButton *panel, std::uint32_t colour);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void fitCaptions();
    void colourClick(QPushButton *panel);
    void fill(const tarnel::viewer::ViewerSettings &s);
    std::uint32_t deviceTypeCode() const;
    void okClick();

    CfgQuilbyDevice *m_device = nullptr;
    std::uint32_t m_typeCode = 0;
    bool m_shown = false;

public:
    // The controls, by their names.
    QGroupBox *GroupBox1 = nullptr, *NumericViewerGroupBox = nullptr, *GraphikViewerGroupBox = nullptr,
              *PresentationGroupBox = nullptr;
    QLabel *NumericOptionsFontSizeLevelLabel = nullptr, *NumericOptionsFontColorLevelLabel = nullptr;
    QComboBox *NumericOptionsFontSizeLevel = nullptr;
    QPushButton *NumericOptionsPosFontColor = nullptr, *NumericOptionsVelFontColor = nullptr;
    QLabel *GraphikViewerPoligonSizeLabel = nullptr, *GraphikViewerPoligonSizeTimeLabel = nullptr,
           *GraphikViewerPlotColorLabel = nullptr, *GraphikViewerMeasurementIntervalLabel = nullptr,
           *GraphikViewerMeasurementIntervalUnitLabel = nullptr;
    QLineEdit *GraphikViewerPoligonSize = nullptr, *GraphikViewerMeasurementInterval = nullptr;
    QPushButton *GraphikViewerPosPlotColor = nullptr, *GraphikViewerVelPlotColor = nullptr;
    QCheckBox *GraphikViewerLeftYAxisAutoscale = nullptr;
    QLabel *GraphikViewerXAxisLabel = nullptr, *GraphikViewerXAxisTextLabel = nullptr,
           *GraphikViewerXAxisStartLabel = nullptr, *GraphikViewerXAxisStopLabel = nullptr;
    QFrame *Bevel1 = nullptr, *Bevel2 = nullptr, *Bevel3 = nullptr;
    QLineEdit *GraphikViewerXAxisText = nullptr, *GraphikViewerXAxisStart = nullptr,
              *GraphikViewerXAxisStop = nullptr;
    QCheckBox *GraphikViewerXAxisAutoscale = nullptr;
    QLabel *GraphikViewerLeftYAxisLabel = nullptr, *GraphikViewerLeftYAxisTextLabel = nullptr,
           *GraphikViewerLeftYAxisStartLabel = nullptr, *GraphikViewerLeftYAxisStopLabel = nullptr;
    QLineEdit *GraphikViewerLeftYAxisText = nullptr, *GraphikViewerYAxisStart = nullptr,
              *GraphikViewerYAxisStop = nullptr;
    QLabel *GraphikViewerRightYAxisLabel = nullptr, *GraphikViewerRightYAxisTextLabel = nullptr,
           *GraphikViewerRightYAxisStartLabel = nullptr, *GraphikViewerRightYAxisStopLabel = nullptr;
    QLineEdit *GraphikViewerRightYAxisText = nullptr, *GraphikViewerRightYAxisStart = nullptr,
              *GraphikViewerRightYAxisStop = nullptr;
    QCheckBox *GraphikViewerRightYAxisAutoscale = nullptr;
    QCheckBox *LogoCheckBox = nullptr;
    QPushButton *ButtonOk = nullptr, *ButtonCancel = nullptr;
};
