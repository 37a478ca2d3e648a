#pragma once

#include "SkarnCfgConfigLayout.h"
#include "TarnelCanvas.h"
#include "TarnelControlPage.h"
#include "TarnelPageFrame.h"
#include "TarnelSwitchPage.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class QFrame;
class QGroupBox;
class QLabel;
class QObject;
class QScrollArea;
class QToolButton;
class QWidget;
class TarnelArrow;
class TarnelImage;
class TVUND_CfgBase;
class TVUND_CfgBit;
class TVUND_CfgCombo;
class TVUND_CfgNumeric;

namespace tarnel {

// What the Switch page differs in between the positioning forms (places
// inside Switch1GroupBox unless said otherwise).
struct SwitchPageRow {
    std::span<const SwitchEvent> (*events)();
    // The digital I/O mode editor above the group box.
    bool digitalIoMode;
    Rect group;      // on the tab sheet
    int imageHeight; // of Switch1Image at 2, 7, 575 wide
    Rect functionPanel;
    // The function tool bar in the panel (or in the function scroll box)
    // and its buttons' width; its height divided by functionRows is the
    // buttons' height.
    Rect functionToolBar;
    int functionButtonWidth;
    int functionRows;
    int functionLabelTop; // label k at 55, top + 30 (k - 1)
    int fifthLabelLeft;
    // The tool bar's height after the display while some event waits for a
    // later version, and once all are offered (0: the height it got first).
    int toolBarBelowGate, toolBarAtGate;
    int functionListWidth;  // open
    int arrowButtonTops[4]; // activation input, output, deactivation input, output
    Point activationLabel, deactivationLabel;
    int activationPanelTop, deactivationPanelTop;
    SwitchPanelWidths panelWidths;
    Rect panelToolBar; // in its scroll box
    Point signalInvert;
    // The function scroll box in the function panel, and the fieldbus
    // colour (of the form's label Tarnel34ProfibusParameterColor) on the
    // panels' tool bars and scroll boxes.
    bool fieldbus;
    // The pictures of events 1 to 4 follow the switch modes of the two
    // limits (the form's MonitoringLimit1Mode and MonitoringLimit2Mode).
    bool limitPictures;
};
extern const SwitchPageRow tarnel8SwitchRow;
extern const SwitchPageRow tarnel37SwitchRow;
extern const SwitchPageRow tarnel34SwitchRow;

// The Switch page of a positioning form: the switching output's events in
// two panels, the inversion and pulse width, and the logic diagram behind
// them. Function button k, function label k and panel button k of each side
// belong to event k of the row's table; every look-up goes by that index.
// The form derives from it, builds the page into its tab sheet and gives
// the frame operations the page uses. Window thread only.
class SwitchPageControls : public virtual PageFrame {
public:
    explicit SwitchPageControls(const SwitchPageRow &row);
    virtual ~SwitchPageControls();
    SwitchPageControls(const SwitchPageControls &) = delete;
    SwitchPageControls &operator=(const SwitchPageControls &) = delete;

    // --- the page handlers ---
    void InitComponentPageSwitchExecute();
    void DisplayPageSwitchExecute();
    // Lays out the activation (true) or deactivation panel from its tool bar's Tag.
    void SwitchSetFunctionValueExecute(bool activation);
    void Switch1FunctionToolButton1Click(std::size_t k);
    void Switch1ActivationInputButtonClick(QToolButton *sender);
    void Switch1ActivationOutputButtonClick();
    void Switch1DeactivationOutputButtonClick();
    void Switch1ActivationToolButton1Click(int index);
    void Switch1DeactivationToolButton1Click(int index);
    void Switch1ActivationToolButton1MouseMove();
    void Switch1ImageMouseMove(int x, int y);
    void PaintSwitchLogicExecute(Canvas *recording = nullptr);
    void SetSwitchPulseWidthArrowToActualPositionExecute();
    void Switch1PulseWidthArrowMouseMove(int x);
    void Switch1PulseDelayArrowMouseUp();
    void SwitchZoomInFunctionPanelExecute();
    void SwitchZoomOutFunctionPanelExecute();
    int pulseWidthOrigin() const { return m_pulseOrigin; }
    int functionButtonHeight() const { return m_functionButtonHeight; }
    const SwitchPageRow &switchRow() const { return m_switchRow; }
    // The image index a button shows (-1: none).
    static int imageIndexOf(const QWidget *button);

    // --- Switch page (the design's names; one button and label per event,
    // one panel button per event and at least twelve) ---
    TVUND_CfgCombo *SwitchSystemDigitalIOMode = nullptr;
    QGroupBox *Switch1GroupBox = nullptr;
    TarnelImage *Switch1Image = nullptr, *Switch1PortImage = nullptr;
    QFrame *Switch1FunctionPanel = nullptr;
    QScrollArea *Switch1FunctionScrollBox = nullptr; // the Tarnel 34's
    QWidget *Switch1FunctionToolBar = nullptr;
    std::vector<QToolButton *> Switch1FunctionToolButton;
    std::vector<QLabel *> Switch1FunctionLabel;
    QToolButton *Switch1ActivationInputButton = nullptr, *Switch1ActivationOutputButton = nullptr,
                *Switch1DeactivationInputButton = nullptr, *Switch1DeactivationOutputButton = nullptr;
    QLabel *Switch1ActivationPanelLabel = nullptr, *Switch1DeactivationPanelLabel = nullptr;
    QFrame *Switch1ActivationPanel = nullptr, *Switch1DeactivationPanel = nullptr;
    TarnelImage *Switch1ActivationImage = nullptr, *Switch1DeactivationImage = nullptr;
    QScrollArea *Switch1ActivationScrollBox = nullptr, *Switch1DeactivationScrollBox = nullptr;
    QWidget *Switch1ActivationToolBar = nullptr, *Switch1DeactivationToolBar = nullptr;
    std::vector<QToolButton *> Switch1ActivationToolButton, Switch1DeactivationToolButton;
    TVUND_CfgBit *Switch1SignalInvert = nullptr;
    TVUND_CfgNumeric *Switch1PulseWidth = nullptr;
    QLabel *Switch1PulseWidthUnit = nullptr;
    TarnelArrow *Switch1PulseWidthArrow = nullptr;
    // The Tags of the Switch page: the selected function, the event sets
    // (or a selected event) of the panels' tool bars, the event sets of the
    // panels, and the function list open (1) or closed (0).
    std::uint32_t Switch1FunctionToolBarTag = 0, Switch1ActivationToolBarTag = 0,
                  Switch1DeactivationToolBarTag = 0, Switch1ActivationPanelTag = 0,
                  Switch1DeactivationPanelTag = 0;
    int Switch1FunctionPanelTag = 1;

protected:
    // Builds the page's controls into the tab sheet; the pulse arrow's
    // origin until the first complete paint.
    void buildSwitchPage(QWidget *sheet, int pulseOrigin);

private:
    class PointerFilter;
    // Finds the offered events' two parameters; switchEventShown tells them.
    void findSwitchEvents();
    void fitSwitchCaptions();
    bool switchEventShown(std::size_t k) const;
    void showLimitPictures();
    void switchPanelButtonClick(bool activation, int index);
    void switchOutputClick(bool activation);
    SwitchDiagram switchDiagram();
    void switchListTo(bool open);

    const SwitchPageRow &m_switchRow;
    std::unique_ptr<QObject> m_pointer;
    QWidget *m_switchSheet = nullptr;
    // The diagram waits for the page to be shown.
    bool m_switchDrawPending = false;
    TVUND_CfgCombo *m_limitMode[2] = {};
    int m_pulseOrigin = 0;
    int m_pulseRange = 180;
    int m_arrowTop = 0;
    int m_functionButtonHeight = 0;
    struct EventParameters {
        const Parameter *activation = nullptr, *deactivation = nullptr;
    };
    std::vector<EventParameters> m_switchEvents;
};

} // namespace tarnel
