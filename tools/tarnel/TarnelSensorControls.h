#pragma once

#include "SkarnCfgConfigLayout.h"
#include "TarnelCaptionFit.h"
#include "TarnelCanvas.h"
#include "TarnelPageFrame.h"
#include "TarnelSensorPage.h"

#include <QColor>
#include <QIcon>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QToolButton;
class QWidget;
class TarnelArrow;
class TarnelImage;
class TVUND_CfgBase;
class TVUND_CfgBit;
class TVUND_CfgCombo;
class TVUND_CfgNumeric;

namespace tarnel {

// What the Sensor page differs in between the positioning forms.
struct SensorPageRow {
    std::span<const SensorMenuItem> (*functionItems)();
    int groupTop;   // of SensorGroupBox on its tab sheet
    int groupWidth; // the page image is 4 narrower
    // The digital I/O mode editor above the group box (its display step is
    // the form's displaySensorDigitalIo).
    bool digitalIoMode;
    SensorFlowLayout flow;
    // The function button's panel: at 0, 2, 60 x 38 with the button at 2, 0
    // (false) or at 2, 2, 60 x 40 with the button in its first row (true).
    bool functionPanelFirstRow;
    // The wider mode and function frames, the fieldbus colour (of the form's
    // label Tarnel34ProfibusParameterColor) on their tool bars, the mode's
    // state image hidden and an eleventh, invisible function item.
    bool fieldbusFrames;
};
extern const SensorPageRow tarnel8SensorRow;
extern const SensorPageRow tarnel37SensorRow;
extern const SensorPageRow tarnel34SensorRow;

// The Sensor page of a positioning form: its controls (named as the form's
// design names them) and the page handlers. The form derives from it,
// builds the page into its tab sheet and gives the frame operations the
// page uses. Window thread only.
class SensorPageControls : public virtual PageFrame {
public:
    explicit SensorPageControls(const SensorPageRow &row) : m_sensorRow(row) {}
    virtual ~SensorPageControls() = default;
    SensorPageControls(const SensorPageControls &) = delete;
    SensorPageControls &operator=(const SensorPageControls &) = delete;

    // The firmware generation the Tarnel 8's function gate reads.
    virtual std::uint8_t sensorVersionClass() const { return 0; }
    // The display's digital I/O step (forms with the digital I/O editor).
    virtual void displaySensorDigitalIo() {}

    // --- the page handlers ---
    void InitComponentPageSensorExecute();
    void DisplayPageSensorExecute();
    void Sensor1ModeMenuItem1Click(QAction *item);
    void Sensor1FunctionMenuItem1Click(QAction *item);
    void PaintSensorExecute();
    void PaintSensorLogicExecute(Canvas &canvas);
    // The sensor rule's time step: the four time editors and the timing.
    void RefreshSensorTimesExecute();
    // An arrow dragged with the left button held (x inside the arrow), and
    // its release.
    void SensorArrowMouseMove(SensorArrow arrow, int x);
    void SensorArrowMouseUp(SensorArrow arrow);
    // Places the debounce arrow and paints the timing diagram, on the
    // recording canvas when one is given (the arrows still move). While the
    // page is hidden only the arrows move; the page draws when shown.
    void paintSensorTime(Canvas *recording = nullptr);
    const SensorTiming &sensorTiming() const { return m_sensorTiming; }
    const SensorPageRow &sensorRow() const { return m_sensorRow; }

    // --- Sensor page ---
    TVUND_CfgCombo *SensorSystemDigitalIOMode = nullptr;
    QGroupBox *SensorGroupBox = nullptr;
    TarnelImage *SensorImage = nullptr, *Sensor1TimeImage = nullptr, *Sensor1EnabledImage = nullptr;
    QLabel *Sensor1EnabledImageLabel = nullptr;
    TVUND_CfgBit *Sensor1Inversion = nullptr;
    QLabel *Sensor1ModeLabel = nullptr, *Sensor1DebounceTimeLabel = nullptr,
           *Sensor1DelayOnTimeLabel = nullptr, *Sensor1ActiveTimeLabel = nullptr,
           *Sensor1DelayOffTimeLabel = nullptr, *Sensor1FunctionLabel = nullptr;
    TVUND_CfgNumeric *Sensor1DebounceTime = nullptr, *Sensor1DelayOnTime = nullptr,
                     *Sensor1ActiveTime = nullptr, *Sensor1DelayOffTime = nullptr;
    QLabel *Sensor1DebounceTimeUnit = nullptr, *Sensor1ActiveTimeUnit = nullptr,
           *Sensor1DelayOnTimeUnit = nullptr, *Sensor1DelayOffTimeUnit = nullptr;
    TarnelArrow *Sensor1DebounceArrow = nullptr, *Sensor1ActiveArrow = nullptr,
                *Sensor1DelayOnArrow = nullptr, *Sensor1DelayOffArrow = nullptr;
    QFrame *Sensor1ModeErrorPanel = nullptr, *Sensor1FunctionErrorPanel = nullptr;
    TarnelImage *Sensor1ModeErrorImage = nullptr, *Sensor1FunctionErrorImage = nullptr;
    QWidget *Sensor1ModeToolPanel = nullptr; // the Tarnel 34's frame around the mode tool bar
    QWidget *Sensor1ModeToolBar = nullptr, *Sensor1FunctionPanel = nullptr, *Sensor1FunctionToolBar = nullptr;
    QToolButton *Sensor1Mode = nullptr, *Sensor1Function = nullptr;
    QMenu *Sensor1ModePopupMenu = nullptr, *Sensor1FunctionPopupMenu = nullptr;

protected:
    // Builds the page's controls into the tab sheet and sets the diagram
    // geometry from the timing image.
    void buildSensorPage(QWidget *sheet);

private:
    void showSensorMenuChecks(QMenu *menu, QToolButton *button, std::span<const SensorMenuItem> items,
                              long value, QIcon (*image)(int));
    void sensorMenuClick(QAction *item, const char *path, QMenu *menu, std::span<const SensorMenuItem> items);
    std::array<TVUND_CfgNumeric *, 4> sensorTimeEditors() const;
    std::array<TarnelArrow *, 4> sensorArrows() const;
    SensorTimingInput sensorTimingInput();
    void fitSensorCaptions();

    const SensorPageRow &m_sensorRow;
    QWidget *m_sensorSheet = nullptr;
    SensorTiming m_sensorTiming;
    // Set by a paint while the page was hidden, cleared by the full paint.
    bool m_sensorDrawPending = false;
    // The captions of a hidden page are fitted when it is shown.
    bool m_sensorFitPending = false;
};

// Helpers the positioning forms' pages of pictures share.
namespace pagecontrols {
// A caption with its design text and place; fitCaption grows it (around
// its middle when centred) when a translation is longer.
QLabel *caption(QWidget *parent, const char *name, int left, int top, int width, const char *design,
                bool centred = false);
TVUND_CfgBit *bitEditor(QWidget *parent, const char *name, int left, int top, int width, int labelSize);
TVUND_CfgCombo *modeEditor(QWidget *parent, const char *name);
// The actual value text of a parameter, and a text as a whole number
// (anything else throws).
std::string actualText(const SkarnCfgConfigLayout::Parameter *parameter);
long wholeNumber(const std::string &text);
bool managerExists();
// Draws the icon into the image.
void picture(TarnelImage *image, const QIcon &icon);
// The image index a button shows (-1: none); setImage sets it and the
// button's picture, which is drawn only when it changes.
int imageIndexOf(const QWidget *button);
void setImage(QToolButton *button, int index, QIcon (*image)(int));
// Gives the button the picture of the index unless it shows it already.
void showPicture(QToolButton *button, int index, QIcon (*image)(int));
extern const char *const imageIndexProperty;
// Paints the widget's background (and its buttons') in the colour.
void fill(QWidget *widget, const QColor &colour);
// The colour of the form's fieldbus marker label Tarnel34ProfibusParameterColor.
std::optional<QColor> fieldbusColour(const QWidget *form);
} // namespace pagecontrols

} // namespace tarnel
