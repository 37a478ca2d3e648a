/*
 * Runs the configuration window of the device: it builds a tab control with its pages, binds their
 * editors to configuration parameters and keeps the display in step with the stored values. The
 * constructor only makes widgets; InitExecute then reads the version, sets the captions, binds the
 * editors and fills the pages, in that order. An edit travels from the editor's change handler
 * through SetConfigParameterValue into the configuration, and from there RefreshPagesForParameter
 * redraws the pages the parameter affects. While m_busy is set, the two handlers that find their
 * parameter in the Tag property write nothing.
 */
#include "TGraphicConfigTarnel8Form.h"

#include "ImageList.h"
#include "KelSingleInstance.h"
#include "LangReader.h"
#include "ListTexts.h"
#include "SkarnCfgConfigManager.h"
#include "TVUND_CfgBit.h"
#include "TVUND_CfgCombo.h"
#include "TVUND_CfgNumeric.h"
#include "TarnelArrow.h"
#include "TarnelControlPage.h"
#include "TarnelFormFrame.h"
#include "TarnelFormWidgets.h"
#include "TarnelImage.h"
#include "TarnelPageRules.h"
#include "TarnelPainterCanvas.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <cctype>

namespace {

using tarnel::FormFrame;
using tarnel::widgets::MarkedPageControl;
using tarnel::widgets::WaitCursor;

using tarnel::widgets::colourOf;
using tarnel::widgets::label;
using tarnel::widgets::make;
using tarnel::widgets::rectOf;
using tarnel::widgets::upperCase;

// Language texts arrive as UTF-8, which is what fromStdString expects, so umlauts survive the
// conversion.
QString text(const std::string &utf8)
{
    return QString::fromStdString(utf8);
}

} // namespace

// Makes the tab control and its pages before any page content, because the build methods use the
// sheets as parents. No parameter is read here; the form shows no configuration values until
// InitExecute has run.
TGraphicConfigTarnel8Form::TGraphicConfigTarnel8Form(QWidget *owner)
    : QWidget(owner), LoggingPages(tarnel::tarnel8LoggingRow), SensorPageControls(tarnel::tarnel8SensorRow),
      SwitchPageControls(tarnel::tarnel8SwitchRow)
{
    setObjectName(QStringLiteral("GraphicConfigTarnel8Form"));
    setWindowFlag(Qt::FramelessWindowHint);
    resize(675, 715);
    GraphicConfigPageControl = make<MarkedPageControl>(this, "GraphicConfigPageControl", 12, 166, 640, 531);
    GraphicConfigPageControl->tabBar()->setUsesScrollButtons(false);
    GraphicConfigPageControl->setElideMode(Qt::ElideNone);
    // Takes the member by reference, so the call both creates the sheet and stores it in the form.
    // The sheet is made without a parent because addTab hands it to the tab control. The object
    // name also serves as the caption until InitLanguageExecute sets a translated one.
    const auto page = [this](QWidget *&sheet, const char *name) {
        sheet = new QWidget;
        sheet->setObjectName(QString::fromLatin1(name));
        GraphicConfigPageControl->addTab(sheet, QString::fromLatin1(name));
    };
    page(Control, "Control");
    page(Logging, "Logging");
    page(Monitoring, "Monitoring");
    page(VelocityLogging, "VelocityLogging");
    page(VelocityMonitoring, "VelocityMonitoring");
    page(TapeCorrection, "TapeCorrection");
    page(Output, "Output");
    page(Sensor, "Sensor");
    page(Switch1, "Switch1");
    page(Communication, "Communication");
    // These tabs are hidden, not removed, so their sheets stay valid parents for the build methods
    // and indexOf still finds them.
    for (QWidget *never : {Monitoring, VelocityLogging, VelocityMonitoring})
        GraphicConfigPageControl->setTabVisible(GraphicConfigPageControl->indexOf(never), false);
    buildControlPage();
    buildLoggingPages(Logging, VelocityLogging, TapeCorrection);
    buildCommunicationPage();
    buildCaptionControls();
    buildSensorPage(Sensor);
    // The switch page receives the point where the sensor signal ends, start plus width, so a
    // change to the sensor timing carries over to it.
    buildSwitchPage(Switch1, sensorTiming().signalStart + sensorTiming().signalWidth);
}

TGraphicConfigTarnel8Form::~TGraphicConfigTarnel8Form() = default;

// Builds the controls from the given rectangles and then adds the handlers that belong to this
// form. The change handlers of the position editors are set later, in
// InitComponentPageControlExecute.
void TGraphicConfigTarnel8Form::buildControlPage()
{
    buildControlControls(
        Control, {{10, 6, 591, 210}, {2, 15, 587, 193}, {10, 224, 591, 190}, {2, 38, 587, 150}, true});
    // The Tarnel 8 never shows its velocity group.
    VelocityControlGroupBox->hide();
    PositionControlDecodeSymbolImage->onClick = [this] { PositionControlDecodeSymbolImageClick(); };
    VelocityControlDecodeSymbolImage->onClick = [this] { VelocityControlDecodeSymbolImageClick(); };
    // This handler is set here because InitComponentPageControlExecute deals only with the
    // position group and the timeout.
    VelocityControlActivation->OnComponentChange = [this](TVUND_CfgBase *s) {
        ComponentChangeActualValueExecute(s);
    };
}

QMenu *TGraphicConfigTarnel8Form::popupMenu(QWidget *owner, const char *name, int items)
{
    return tarnel::widgets::popupMenu(owner, name, items);
}

void TGraphicConfigTarnel8Form::buildCaptionControls()
{
    OutputFormatGroupBox = make<QGroupBox>(Output, "OutputFormatGroupBox", 10, 6, 591, 300);
    OutputFormatBevelLabel = label(OutputFormatGroupBox, "OutputFormatBevelLabel", 8, 20, "Output modules");
    // The 19 entries match the outputItems table in InitLanguageExecute, which gives entry i its
    // text. A new entry needs a change in both places.
    OutputHeaderPopupMenu = popupMenu(OutputFormatGroupBox, "OutputHeaderPopupMenu", 19);
}

// --- frame ---

void TGraphicConfigTarnel8Form::InitExecute()
{
    // Keeps the Tag handlers from writing back values that only change because the form is being
    // filled. It is cleared before onInit is called, so a listener there can already make changes
    // that are stored.
    m_busy = true;
    // The version has to be stored first, since GetVersionClass derives its result from m_version.
    m_version = GetDeviceVersion();
    m_versionClass = GetVersionClass();
    InitLanguageExecute();
    InitComponentExecute();
    RefreshAndDisplayGUIWithGivenParameterExecute();
    m_busy = false;
    if (onInit)
        onInit();
}

// Replaces the captions given at construction with those of the current language. Without a
// language reader they stay as built. An exception ends the method quietly: captions set before it
// keep their new text, the later ones their old.
void TGraphicConfigTarnel8Form::InitLanguageExecute()
{
    try {
        if (!KelSingleInstance<LangReader>::instanceExists())
            return;
        KelSingleInstance<LangReader>::User reader;
        const auto lang = [](const char *section, const std::string &key) {
            return text(getLangText(section, key));
        };
        // Most captions are looked up under the path of the parameter they describe, in the
        // section CONFIGURATION. Renaming a parameter path therefore means its text key has to
        // follow.
        const auto config = [&](const std::string &key) { return lang("CONFIGURATION", key); };
        const auto tab = [this](QWidget *sheet, const QString &caption) {
            gui::setTabText(GraphicConfigPageControl, GraphicConfigPageControl->indexOf(sheet), caption);
        };
        setWindowTitle(lang("GR_CFG_MAIN_WINDOW", "gr_cfg_window_tarnel_8_name"));
        tab(Control, config("control"));
        ControlGroupBox->setTitle(config("tarnel_measurement.control.position"));
        PositionControlActivationLabel->setText(config("tarnel_measurement.control.start_mode"));
        PositionControlDeactivationLabel->setText(config("tarnel_measurement.control.stop_mode"));
        tab(Communication, config("communication"));
        CommunicationGroupBox->setTitle(config("communication.serial_0"));
        CommunicationProperty->setText(lang("BUTTONS", "properties"));
        CommunicationMonitorRXLabel->setText(config("communication.serial_0.framing.rx"));
        CommunicationMonitorTXLabel->setText(config("communication.serial_0.framing.tx"));
        // The labels are positioned by hand, so no layout adapts them to a new text. Without
        // adjustSize a longer translation would be cut off at the old width.
        CommunicationMonitorRXLabel->adjustSize();
        CommunicationMonitorTXLabel->adjustSize();
        VelocityControlGroupBox->setTitle(config("tarnel_measurement.control.velocity"));
        VelocityControlActivationLabel->setText(config("tarnel_measurement.control.velocity.start_mode"));
        VelocityControlDeactivationLabel->setText(config("tarnel_measurement.control.velocity.stop_mode"));
        tab(Logging, config("tarnel_measurement.value_logging"));
        LoggingIntegrationDepthUnit->setText(
            lang("GR_CFG_MAIN_WINDOW", "tarnel_3x_measurement_logging_measurements"));
        LoggingPresetLabel->setText(config("tarnel_measurement.value_logging.preset"));
        LoggingErrorToleranceLabel->setText(config("tarnel_measurement.value_logging.error_tolerance"));
        for (QLabel *sized : {LoggingIntegrationDepthUnit, LoggingPresetLabel, LoggingErrorToleranceLabel})
            sized->adjustSize();
        tab(Output, config("tarnel_measurement.value_output"));
        OutputFormatGroupBox->setTitle(config("tarnel_measurement.value_output.host_itf"));
        OutputFormatBevelLabel->setText(
            config("tarnel_measurement.value_output.host_itf.format.output_modul"));
        // The order is that of the menu entries: item i is the end of the text key for action i.
        // For i = 1 the key ends in modul_1.mode.character, and that entry also gets three dots
        // appended.
        static const char *const outputItems[] = {"function.none",
                                                  "mode.character",
                                                  "function.output_position",
                                                  "function.error_state",
                                                  "function.band_error",
                                                  "function.data_state",
                                                  "function.min_position",
                                                  "function.max_position",
                                                  "function.limit1",
                                                  "function.limit2",
                                                  "function.hold_position",
                                                  "function.polling_state",
                                                  "function.velocity",
                                                  "function.velocity_error",
                                                  "function.velocity_limit1",
                                                  "function.velocity_limit2",
                                                  "function.velocity_limit3",
                                                  "function.velocity_limit4",
                                                  "function.moving_direction"};
        const QList<QAction *> outputActions = OutputHeaderPopupMenu->actions();
        // Bounded by the table and by the menu, so a menu with fewer entries just leaves the rest
        // of the table unused.
        for (int i = 0; i < 19 && i < outputActions.size(); ++i) {
            outputActions[i]->setText(
                config(std::string("tarnel_measurement.value_output.host_itf.format.output_modul.modul_1.") +
                       outputItems[i]));
            if (i == 1)
                outputActions[i]->setText(outputActions[i]->text() + QStringLiteral("..."));
        }
        tab(Sensor, config("sensor"));
        Sensor1EnabledImage->setToolTip(config("sensor.sensor0"));
        Sensor1ModeLabel->setText(config("sensor.sensor0.mode"));
        // Both entries are addressed by position, so the menu must have been built with at least
        // two, the disabled mode first.
        const QList<QAction *> modeItems = Sensor1ModePopupMenu->actions();
        modeItems[0]->setText(config("sensor.sensor0.mode.disabled"));
        modeItems[1]->setText(config("sensor.sensor0.mode.output_is_input"));
        Sensor1DebounceTimeLabel->setText(config("sensor.sensor0.debounce_time"));
        Sensor1DelayOnTimeLabel->setText(config("sensor.sensor0.delay_on_time"));
        Sensor1ActiveTimeLabel->setText(config("sensor.sensor0.activation_time"));
        Sensor1DelayOffTimeLabel->setText(config("sensor.sensor0.delay_off"));
        Sensor1FunctionLabel->setText(config("sensor.sensor0.function"));
        static const char *const functions[] = {"none", "tarnel_preset", "tarnel_start_mess",
                                                "tarnel_stop_mess", "tarnel_start_stop_autocontrol"};
        // As with the modes, position decides: functions[i] names the text of entry i, and the
        // menu has to hold at least five.
        const QList<QAction *> functionItems = Sensor1FunctionPopupMenu->actions();
        for (int i = 0; i < 5; ++i)
            functionItems[i]->setText(config(std::string("sensor.sensor0.function.") + functions[i]));
        tab(Switch1, config("switch"));
        // Reads back the caption that was set on the tab just above, so this line has to stay
        // behind it.
        Switch1PortImage->setToolTip(
            GraphicConfigPageControl->tabText(GraphicConfigPageControl->indexOf(Switch1)));
        static const char *const events[] = {"meas_val_err_true", "meas_val_err_false", "meas_area_err_true",
                                             "meas_area_err_false", "mvs_tape_switch_event"};
        for (int k = 0; k < 5; ++k)
            Switch1FunctionLabel[k]->setText(config(std::string("switch.switch0.activation.") + events[k]));
        Switch1ActivationPanelLabel->setText(config("switch.switch0.activation"));
        Switch1DeactivationPanelLabel->setText(config("switch.switch0.deactivation"));
    } catch (...) {
    }
}

// Binds page by page and takes the pages this form does not offer out of the tab bar. The Output
// page is still initialised after its tab is hidden.
void TGraphicConfigTarnel8Form::InitComponentExecute()
{
    InitComponentPageControlExecute();
    InitComponentPageLoggingExecute();
    for (QWidget *hidden : {Output, VelocityLogging, VelocityMonitoring, TapeCorrection})
        tarnel::widgets::setTabShown(GraphicConfigPageControl, hidden, false);
    InitComponentPageOutputExecute();
    InitComponentPageSensorExecute();
    InitComponentPageSwitchExecute();
    InitComponentPageCommunicationExecute();
}

// Redraws every page in use, whatever has changed. Each display method reads the configuration
// itself, so they need nothing but bound editors.
void TGraphicConfigTarnel8Form::RefreshAndDisplayGUIWithGivenParameterExecute()
{
    // Lives to the end of the method, so that all tab marks set by the display steps fall within
    // its scope. The same guard surrounds the loop in RefreshPagesForParameter.
    const MarkedPageControl::MarksHeld marks(GraphicConfigPageControl, m_stateImageList);
    DisplayPageControlExecute();
    DisplayPageLoggingExecute();
    DisplayPageSensorExecute();
    DisplayPageSwitchExecute();
    SwitchZoomInFunctionPanelExecute();
    DisplayPageCommunicationExecute();
}

// Redraws only what a changed parameter affects. refreshSteps decides which steps these are and in
// what order; this method merely carries them out. SetConfigParameterValue passes the path in
// upper case.
void TGraphicConfigTarnel8Form::RefreshPagesForParameter(const std::string &path)
{
    using tarnel::PageStep;
    const MarkedPageControl::MarksHeld marks(GraphicConfigPageControl, m_stateImageList);
    for (const PageStep step : tarnel::refreshSteps(path)) {
        // Reports a step by name before it runs, so a listener hears of it even if the step then
        // fails. Steps without a page here are not reported.
        const auto note = [this](const char *name) {
            if (onPageStep)
                onPageStep(name);
        };
        switch (step) {
        case PageStep::DisplaySensor:
            note("DisplayPageSensor");
            DisplayPageSensorExecute();
            break;
        case PageStep::DisplayControl:
            note("DisplayPageControl");
            DisplayPageControlExecute();
            break;
        case PageStep::DisplayCommunication:
            note("DisplayPageCommunication");
            DisplayPageCommunicationExecute();
            break;
        case PageStep::DisplayLogging:
            note("DisplayPageLogging");
            DisplayPageLoggingExecute();
            break;
        case PageStep::DigitalIoMode:
            note("DigitalIoMode");
            digitalIoRule();
            break;
        case PageStep::SensorTimes:
            note("SensorTimes");
            RefreshSensorTimesExecute();
            break;
        case PageStep::DisplaySwitch:
            note("DisplayPageSwitch");
            DisplayPageSwitchExecute();
            break;
        case PageStep::DisplayMonitoring:
        case PageStep::DisplayTapeCorrection:
        case PageStep::DisplayVelocityLogging:
        case PageStep::DisplayVelocityMonitoring:
        case PageStep::DisplayOutput:
            break; // pages the Tarnel 8 form does not have
        }
    }
}

// Applies the mode of the shared digital line, which is either sensor or switch, to the form. Both
// editors are read again so that they agree, and the switch page's editor then supplies the value.
void TGraphicConfigTarnel8Form::digitalIoRule()
{
    SensorSystemDigitalIOMode->reInitFromCongigManager();
    SwitchSystemDigitalIOMode->reInitFromCongigManager();
    const auto layout = tarnel::digitalIoLayout(SwitchSystemDigitalIOMode->CmpValueActual());
    // A value without a layout changes neither the arrangement nor the page in front.
    if (!layout)
        return;
    // When the layout names neither of the two pages, the user stays on the current one while the
    // layout is still applied.
    if (layout->activePage == tarnel::ActivePage::Sensor)
        GraphicConfigPageControl->setCurrentWidget(Sensor);
    else if (layout->activePage == tarnel::ActivePage::Switch1)
        GraphicConfigPageControl->setCurrentWidget(Switch1);
    applyDigitalIoLayout(*layout);
}

// Brings the sheet held in m_tabSheet to the front in the control that contains this form. It does
// nothing until both pointers are set.
void TGraphicConfigTarnel8Form::FormActivate()
{
    if (m_pageControl && m_tabSheet)
        m_pageControl->setCurrentWidget(m_tabSheet);
}

void TGraphicConfigTarnel8Form::FormShow()
{
    tarnel::widgets::showForm(this, GraphicConfigPageControl, m_availableWidth, m_availableHeight);
}

void TGraphicConfigTarnel8Form::FormResize()
{
    tarnel::widgets::fitForm(this, GraphicConfigPageControl, m_availableWidth, m_availableHeight);
}

// Lets the close action run first, while the form is still complete, then accepts and deletes the
// form.
void TGraphicConfigTarnel8Form::closeEvent(QCloseEvent *event)
{
    if (m_closeAction)
        m_closeAction->trigger();
    event->accept();
    // The form is still handling its own event here, so it cannot be deleted at once. deleteLater
    // waits for the event loop; after that, pointers to the form are no longer valid.
    deleteLater();
}

// The base class goes first, then the form is fitted. This happens on each show event, not just
// the first.
void TGraphicConfigTarnel8Form::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FormShow();
}

// Passes the event on and does not call FormResize, so fitting the form after a change of the
// available size is up to the caller.
void TGraphicConfigTarnel8Form::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
}

// Activation is handled in addition to the normal processing, so the event still reaches QWidget.
bool TGraphicConfigTarnel8Form::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(event);
}

// Empty on purpose of the override: the repaint that QWidget does by default on a focus change
// does not take place.
void TGraphicConfigTarnel8Form::focusInEvent(QFocusEvent *) {}

void TGraphicConfigTarnel8Form::focusOutEvent(QFocusEvent *) {}

// Hands the write back to this form as a callback, so that a change from an editor also reaches
// onWrite and refreshes the dependent pages. Unlike the two handlers below, it does not look at
// m_busy.
void TGraphicConfigTarnel8Form::ComponentChangeActualValueExecute(TVUND_CfgBase *sender)
{
    tarnel::widgets::rewriteActualValue(
        sender, [this](const Parameter *p, const std::string &v) { SetConfigParameterValue(p, v); });
}

// Stores a checkbox as text: checked gives "1", unchecked "0". The Tag property must hold the
// Parameter as a void pointer; a sender without one yields null and is ignored.
void TGraphicConfigTarnel8Form::ChangeCheckboxStateExecute(QWidget *sender)
{
    const auto *parameter =
        sender ? static_cast<const Parameter *>(sender->property("Tag").value<void *>()) : nullptr;
    if (!parameter)
        return;
    // Disabled during the write, because the write can redraw pages and the box should take no
    // further click until that is done.
    sender->setEnabled(false);
    if (!m_busy)
        SetConfigParameterValue(parameter, sender->property("checked").toBool() ? "1" : "0");
    sender->setEnabled(true);
}

// The counterpart for selection boxes, which stores the position of the chosen entry: with the
// third entry selected, currentIndex is 2 and "2" is written. The order of the entries thus has to
// match the values of the parameter.
void TGraphicConfigTarnel8Form::ComponentChangeActualValueExecuteute(QWidget *sender)
{
    try {
        const auto *parameter =
            sender ? static_cast<const Parameter *>(sender->property("Tag").value<void *>()) : nullptr;
        if (!parameter || m_busy)
            return;
        SetConfigParameterValue(parameter, std::to_string(sender->property("currentIndex").toInt()));
    } catch (...) {
    }
}

// --- shared operations ---

void TGraphicConfigTarnel8Form::SetConfigParameterValue(const Parameter *parameter, const std::string &value)
{
    // Told before the value is stored, so a listener hears of each attempted write, including
    // those that lead to no refresh.
    if (onWrite && parameter)
        onWrite(SkarnCfgConfigLayout::getParameterPath(parameter), value);
    // The store is attempted first, as the left operand. Pages are refreshed only if it returns
    // false and there is a parameter whose path can be looked up.
    if (FormFrame::setConfigParameterValue(parameter, value) || !parameter)
        return;
    try {
        // The steps are chosen by the path in upper case: communication.serial_0.baudrate, for
        // instance, is passed as COMMUNICATION.SERIAL_0.BAUDRATE.
        RefreshPagesForParameter(upperCase(SkarnCfgConfigLayout::getParameterPath(parameter)));
    } catch (...) {
    }
}

const TGraphicConfigTarnel8Form::Parameter *
TGraphicConfigTarnel8Form::FindConfigParameter(const std::string &name) const
{
    return FormFrame::findConfigParameter(name);
}

int TGraphicConfigTarnel8Form::GetParameterGroupState(const Parameter *parameter) const
{
    return FormFrame::parameterGroupState(parameter);
}

int TGraphicConfigTarnel8Form::tabImageIndex(QWidget *tabSheet) const
{
    return tarnel::widgets::tabImageIndex(tabSheet);
}

// The display methods pass -1 at their start and 0 once a parameter group turns out invalid.
void TGraphicConfigTarnel8Form::setTabImageIndex(QWidget *tabSheet, int index)
{
    tarnel::widgets::setTabImageIndex(GraphicConfigPageControl, tabSheet, index, m_stateImageList);
}

// Marks a control according to its state bits. The callback can only set the mark of the tab,
// never take it away, so the page's display method has to reset the tab before calling this.
void TGraphicConfigTarnel8Form::ShowParameterStateMark(int stateBits, QWidget *tabSheet, QWidget *control,
                                                       QWidget *image)
{
    try {
        tarnel::widgets::showStateMark(this, stateBits, control, image, m_stateImageList,
                                       [this, tabSheet] { setTabImageIndex(tabSheet, 0); });
    } catch (...) {
    }
}

int TGraphicConfigTarnel8Form::GetDeviceVersion() const
{
    return FormFrame::deviceVersion(m_device);
}

// Uses the version stored by InitExecute and does not ask the device again.
std::uint8_t TGraphicConfigTarnel8Form::GetVersionClass() const
{
    return FormFrame::versionClass(m_version);
}

// --- Control page ---

void TGraphicConfigTarnel8Form::bindEditor(TVUND_CfgBase *editor, const char *path)
{
    tarnel::widgets::bindEditor(editor, path);
}

// One try spans all three bindings, so a parameter that cannot be bound also leaves those after it
// unbound. The handlers are assigned before the first binding and are in place either way.
void TGraphicConfigTarnel8Form::InitComponentPageControlExecute()
{
    try {
        const auto changed = [this](TVUND_CfgBase *sender) { ComponentChangeActualValueExecute(sender); };
        PositionControlActivation->OnComponentChange = changed;
        PositionControlDeactivation->OnComponentChange = changed;
        ControlTimeout->OnComponentChange = changed;
        bindEditor(PositionControlActivation, "tarnel_measurement.control.position.start_mode");
        bindEditor(PositionControlDeactivation, "tarnel_measurement.control.position.stop_mode");
        bindEditor(ControlTimeout, "tarnel_measurement.control.position.polling_timeout");
    } catch (...) {
    }
    // Outside the try, so the velocity group is hidden even when a binding has failed.
    VelocityControlGroupBox->hide();
}

void TGraphicConfigTarnel8Form::DisplayPageControlExecute()
{
    try {
        WaitCursor cursor;
        setTabImageIndex(Control, -1);
        // A group that is not found counts as unmarked. Of the state bits only the invalid one
        // matters for the tab.
        if (const Parameter *group = FindConfigParameter("tarnel_measurement.control"))
            if (GetParameterGroupState(group) & tarnel::stateInvalid)
                setTabImageIndex(Control, 0);
        displayPositionControlOf(this);
    } catch (...) {
    }
}

// Draws the diagram from the start and stop editors. The decode symbol in it stands for the value
// logging, whose path is passed along, and a click on it opens the Logging page.
void TGraphicConfigTarnel8Form::PaintControlLogicExecute()
{
    tarnel::widgets::paintControlDiagram(this, PositionControlImage, PositionControlDecodeSymbolImage,
                                         PositionControlActivation, PositionControlDeactivation,
                                         "tarnel_measurement.value_logging");
}

void TGraphicConfigTarnel8Form::PositionControlDecodeSymbolImageClick()
{
    GraphicConfigPageControl->setCurrentWidget(Logging);
}

void TGraphicConfigTarnel8Form::VelocityControlDecodeSymbolImageClick()
{
    GraphicConfigPageControl->setCurrentWidget(VelocityLogging);
}
