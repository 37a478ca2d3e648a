#include "TGraphicConfigTarnel8Form.h"

#include "ImageList.h"
#include "KelSingleInstance.h"
#include "LangReader.h"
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
using tarnel::widgets::WaitCursor;

constexpr const char *tabImageProperty = "TarnelImageIndex";

QString text(const std::string &utf8)
{
    return QString::fromStdString(utf8);
}

std::string upperCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

tarnel::Colour colourOf(const QColor &colour)
{
    return static_cast<tarnel::Colour>(colour.red()) | (static_cast<tarnel::Colour>(colour.green()) << 8) |
           (static_cast<tarnel::Colour>(colour.blue()) << 16);
}

tarnel::Rect rectOf(const QWidget *widget)
{
    return {widget->x(), widget->y(), widget->width(), widget->height()};
}

template <class Widget>
Widget *make(QWidget *parent, const char *name, int left, int top, int width, int height)
{
    auto *widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

QLabel *label(QWidget *parent, const char *name, int left, int top, const char *design)
{
    auto *l = make<QLabel>(parent, name, left, top, 300, 17);
    l->setText(QString::fromLatin1(design));
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

} // namespace

TGraphicConfigTarnel8Form::TGraphicConfigTarnel8Form(QWidget *owner)
    : QWidget(owner), LoggingPages(tarnel::tarnel8LoggingRow)
{
    setObjectName(QStringLiteral("GraphicConfigTarnel8Form"));
    setWindowFlag(Qt::FramelessWindowHint);
    resize(675, 715);
    GraphicConfigPageControl = make<QTabWidget>(this, "GraphicConfigPageControl", 12, 166, 640, 531);
    GraphicConfigPageControl->tabBar()->setUsesScrollButtons(false);
    GraphicConfigPageControl->setElideMode(Qt::ElideNone);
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
    for (QWidget *never : {Monitoring, VelocityLogging, VelocityMonitoring})
        GraphicConfigPageControl->setTabVisible(GraphicConfigPageControl->indexOf(never), false);
    buildControlPage();
    buildLoggingPages(Logging, VelocityLogging, TapeCorrection);
    buildCommunicationPage();
    buildCaptionControls();
    buildSensorPage();
    buildSwitchPage();
    m_sensorTiming = tarnel::SensorTiming::forImage(Sensor1TimeImage->width(), Sensor1TimeImage->height(),
                                                    Sensor1DelayOnArrow->height());
    m_pulseOrigin = m_sensorTiming.signalStart + m_sensorTiming.signalWidth;
}

TGraphicConfigTarnel8Form::~TGraphicConfigTarnel8Form() = default;

void TGraphicConfigTarnel8Form::buildControlPage()
{
    ControlGroupBox = make<QGroupBox>(Control, "ControlGroupBox", 10, 6, 591, 210);
    PositionControlImage = make<TarnelImage>(ControlGroupBox, "PositionControlImage", 2, 15, 587, 193);
    PositionControlDecodeSymbolImage =
        make<TarnelImage>(ControlGroupBox, "PositionControlDecodeSymbolImage", 450, 25, 70, 120);
    PositionControlDecodeSymbolImage->setCursor(Qt::PointingHandCursor);
    PositionControlDecodeSymbolImage->onClick = [this] { PositionControlDecodeSymbolImageClick(); };
    PositionControlActivationLabel =
        label(ControlGroupBox, "PositionControlActivationLabel", 38, 20, "Start mode");
    PositionControlDeactivationLabel =
        label(ControlGroupBox, "PositionControlDeactivationLabel", 38, 90, "Stop mode");
    const auto combo = [](QWidget *parent, const char *name, int left, int top) {
        auto *c = make<TVUND_CfgCombo>(parent, name, left, top, 331, 27);
        c->beginLoading();
        c->SetCmpLabelSize(0);
        c->SetCmpComponentSize(310);
        c->SetCmpComponentHeight(25);
        c->Loaded();
        return c;
    };
    PositionControlActivation = combo(ControlGroupBox, "PositionControlActivation", 15, 40);
    PositionControlDeactivation = combo(ControlGroupBox, "PositionControlDeactivation", 15, 110);
    ControlPositionBevel0 = make<QFrame>(ControlGroupBox, "ControlPositionBevel0", 8, 160, 560, 3);
    ControlPositionBevel0->setFrameShape(QFrame::HLine);
    ControlPositionBevel0->setFrameShadow(QFrame::Sunken);
    ControlTimeout = make<TVUND_CfgNumeric>(ControlGroupBox, "ControlTimeout", 15, 170, 329, 27);
    ControlTimeout->beginLoading();
    ControlTimeout->SetCmpLabelSize(208);
    ControlTimeout->SetCmpComponentSize(100);
    ControlTimeout->SetCmpComponentHeight(25);
    ControlTimeout->Loaded();
    ControlTimeoutUnit = label(ControlGroupBox, "ControlTimeoutUnit", 348, 180, "ms");
    // The editors lie over the diagram.
    PositionControlImage->lower();

    VelocityControlGroupBox = make<QGroupBox>(Control, "VelocityControlGroupBox", 10, 224, 591, 190);
    VelocityControlGroupBox->hide();
    EnableVelocityCalc = make<TVUND_CfgBit>(VelocityControlGroupBox, "EnableVelocityCalc", 16, 16, 194, 21);
    VelocityControlImage =
        make<TarnelImage>(VelocityControlGroupBox, "VelocityControlImage", 2, 38, 587, 150);
    VelocityControlImage->lower();
    VelocityControlActivationLabel =
        label(VelocityControlGroupBox, "VelocityControlActivationLabel", 38, 44, "Start mode");
    VelocityControlDeactivationLabel =
        label(VelocityControlGroupBox, "VelocityControlDeactivationLabel", 38, 114, "Stop mode");
    VelocityControlDecodeSymbolImage =
        make<TarnelImage>(VelocityControlGroupBox, "VelocityControlDecodeSymbolImage", 450, 49, 70, 120);
    VelocityControlDecodeSymbolImage->setCursor(Qt::PointingHandCursor);
    VelocityControlDecodeSymbolImage->onClick = [this] { VelocityControlDecodeSymbolImageClick(); };
    VelocityControlActivation = combo(VelocityControlGroupBox, "VelocityControlActivation", 15, 64);
    VelocityControlDeactivation = combo(VelocityControlGroupBox, "VelocityControlDeactivation", 15, 134);
    VelocityControlActivation->OnComponentChange = [this](TVUND_CfgBase *s) {
        ComponentChangeActualValueExecute(s);
    };
}

QMenu *TGraphicConfigTarnel8Form::popupMenu(QWidget *owner, const char *name, int items)
{
    auto *menu = new QMenu(owner);
    menu->setObjectName(QString::fromLatin1(name));
    for (int i = 0; i < items; ++i) {
        QAction *item = menu->addAction(QString::fromLatin1(name) + QString::number(i));
        item->setObjectName(
            QString::fromLatin1(name).replace(QStringLiteral("PopupMenu"), QStringLiteral("MenuItem")) +
            QString::number(i));
    }
    return menu;
}

void TGraphicConfigTarnel8Form::buildCaptionControls()
{
    OutputFormatGroupBox = make<QGroupBox>(Output, "OutputFormatGroupBox", 10, 6, 591, 300);
    OutputFormatBevelLabel = label(OutputFormatGroupBox, "OutputFormatBevelLabel", 8, 20, "Output modules");
    OutputHeaderPopupMenu = popupMenu(OutputFormatGroupBox, "OutputHeaderPopupMenu", 19);
}

// --- frame ---

void TGraphicConfigTarnel8Form::InitExecute()
{
    m_busy = true;
    m_version = GetDeviceVersion();
    m_versionClass = GetVersionClass();
    InitLanguageExecute();
    InitComponentExecute();
    RefreshAndDisplayGUIWithGivenParameterExecute();
    m_busy = false;
    if (onInit)
        onInit();
}

void TGraphicConfigTarnel8Form::InitLanguageExecute()
{
    try {
        if (!KelSingleInstance<LangReader>::instanceExists())
            return;
        KelSingleInstance<LangReader>::User reader;
        const auto lang = [](const char *section, const std::string &key) {
            return text(getLangText(section, key));
        };
        const auto config = [&](const std::string &key) { return lang("CONFIGURATION", key); };
        const auto tab = [this](QWidget *sheet, const QString &caption) {
            GraphicConfigPageControl->setTabText(GraphicConfigPageControl->indexOf(sheet), caption);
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
        const QList<QAction *> functionItems = Sensor1FunctionPopupMenu->actions();
        for (int i = 0; i < 5; ++i)
            functionItems[i]->setText(config(std::string("sensor.sensor0.function.") + functions[i]));
        tab(Switch1, config("switch"));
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

void TGraphicConfigTarnel8Form::InitComponentExecute()
{
    InitComponentPageControlExecute();
    InitComponentPageLoggingExecute();
    for (QWidget *hidden : {Output, VelocityLogging, VelocityMonitoring, TapeCorrection})
        GraphicConfigPageControl->setTabVisible(GraphicConfigPageControl->indexOf(hidden), false);
    InitComponentPageOutputExecute();
    InitComponentPageSensorExecute();
    InitComponentPageSwitchExecute();
    InitComponentPageCommunicationExecute();
}

void TGraphicConfigTarnel8Form::RefreshAndDisplayGUIWithGivenParameterExecute()
{
    DisplayPageControlExecute();
    DisplayPageLoggingExecute();
    DisplayPageSensorExecute();
    DisplayPageSwitchExecute();
    SwitchZoomInFunctionPanelExecute();
    DisplayPageCommunicationExecute();
}

void TGraphicConfigTarnel8Form::RefreshPagesForParameter(const std::string &path)
{
    using tarnel::PageStep;
    for (const PageStep step : tarnel::refreshSteps(path)) {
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
        }
    }
}

void TGraphicConfigTarnel8Form::digitalIoRule()
{
    SensorSystemDigitalIOMode->reInitFromCongigManager();
    SwitchSystemDigitalIOMode->reInitFromCongigManager();
    const auto layout = tarnel::digitalIoLayout(SwitchSystemDigitalIOMode->CmpValueActual());
    if (!layout)
        return;
    if (layout->activePage == tarnel::ActivePage::Sensor)
        GraphicConfigPageControl->setCurrentWidget(Sensor);
    else if (layout->activePage == tarnel::ActivePage::Switch1)
        GraphicConfigPageControl->setCurrentWidget(Switch1);
    applyDigitalIoLayout(*layout);
}

void TGraphicConfigTarnel8Form::FormActivate()
{
    if (m_pageControl && m_tabSheet)
        m_pageControl->setCurrentWidget(m_tabSheet);
}

void TGraphicConfigTarnel8Form::FormShow()
{
    // Docked, the subwindow is what moves and takes the size.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->move(0, 0);
    else
        move(0, 0);
    FormResize();
}

void TGraphicConfigTarnel8Form::FormResize()
{
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    QWidget *outer = sub ? static_cast<QWidget *>(sub) : this;
    tarnel::FormResizeInput in;
    in.width = outer->width();
    in.height = outer->height();
    in.clientWidth = sub ? sub->contentsRect().width() : width();
    in.clientHeight = sub ? sub->contentsRect().height() : height();
    in.pageWidth = GraphicConfigPageControl->width();
    in.pageHeight = GraphicConfigPageControl->height();
    in.availableWidth = m_availableWidth;
    in.availableHeight = m_availableHeight;
    const QMargins margins = contentsMargins();
    in.marginLeft = margins.left(), in.marginTop = margins.top();
    in.marginRight = margins.right(), in.marginBottom = margins.bottom();
    in.maximised = outer->isMaximized();
    const tarnel::FormResizeResult out = FormFrame::fitForm(in);
    if (!in.maximised && (out.width != outer->width() || out.height != outer->height()))
        outer->resize(out.width, out.height);
    GraphicConfigPageControl->move(out.pageLeft, out.pageTop);
}

void TGraphicConfigTarnel8Form::closeEvent(QCloseEvent *event)
{
    if (m_closeAction)
        m_closeAction->trigger();
    event->accept();
    deleteLater();
}

void TGraphicConfigTarnel8Form::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TGraphicConfigTarnel8Form::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
}

bool TGraphicConfigTarnel8Form::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(event);
}

void TGraphicConfigTarnel8Form::ComponentChangeActualValueExecute(TVUND_CfgBase *sender)
{
    try {
        if (!sender || !sender->CmpCfgManEnabled() || sender->CmpCfgManName().empty() ||
            !KelSingleInstance<SkarnCfgConfigManager>::instanceExists())
            return;
        const Parameter *parameter = FindConfigParameter(sender->CmpCfgManName());
        if (!parameter)
            return;
        std::string value;
        {
            KelSingleInstance<SkarnCfgConfigManager>::User manager;
            manager->getParameter(SkarnCfgConfigLayout::getParameterKey(parameter), value,
                                  SkarnCfgConfigManager::ID_ACTUAL);
        }
        // The same text again: a value the editor changed has been written
        // already, and its change notification redraws the pages.
        SetConfigParameterValue(parameter, value);
    } catch (...) {
    }
}

void TGraphicConfigTarnel8Form::ChangeCheckboxStateExecute(QWidget *sender)
{
    const auto *parameter =
        sender ? static_cast<const Parameter *>(sender->property("Tag").value<void *>()) : nullptr;
    if (!parameter)
        return;
    sender->setEnabled(false);
    if (!m_busy)
        SetConfigParameterValue(parameter, sender->property("checked").toBool() ? "1" : "0");
    sender->setEnabled(true);
}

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
    if (onWrite && parameter)
        onWrite(SkarnCfgConfigLayout::getParameterPath(parameter), value);
    if (FormFrame::setConfigParameterValue(parameter, value) || !parameter)
        return;
    try {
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
    const QVariant index = tabSheet ? tabSheet->property(tabImageProperty) : QVariant();
    return index.isValid() ? index.toInt() : -1;
}

void TGraphicConfigTarnel8Form::setTabImageIndex(QWidget *tabSheet, int index)
{
    // Every display clears and sets the mark again: only a change reaches the tab.
    if (!tabSheet || tabImageIndex(tabSheet) == index)
        return;
    tabSheet->setProperty(tabImageProperty, index);
    const int at = GraphicConfigPageControl->indexOf(tabSheet);
    if (at >= 0)
        GraphicConfigPageControl->setTabIcon(
            at, index >= 0 && m_stateImageList ? m_stateImageList->icon(index) : QIcon());
}

void TGraphicConfigTarnel8Form::ShowParameterStateMark(int stateBits, QWidget *tabSheet, QWidget *control,
                                                       QWidget *image)
{
    try {
        const tarnel::StateMark mark = FormFrame::stateMark(stateBits);
        if (mark.markTab)
            setTabImageIndex(tabSheet, 0);
        if (control) {
            control->setAutoFillBackground(!mark.formColour);
            QPalette palette = control->palette();
            palette.setColor(QPalette::Window, mark.formColour ? this->palette().color(QPalette::Window)
                                                               : tarnel::toQColor(mark.colour));
            control->setPalette(palette);
        }
        if (auto *picture = qobject_cast<TarnelImage *>(image)) {
            picture->setVisible(mark.stateImage >= 0);
            if (mark.stateImage >= 0 && m_stateImageList) {
                QImage &canvas = picture->canvasImage();
                QPainter painter(&canvas);
                painter.drawPixmap(0, 0, m_stateImageList->icon(mark.stateImage).pixmap(16, 16));
            }
        } else if (image) {
            image->setVisible(mark.stateImage >= 0);
        }
    } catch (...) {
    }
}

int TGraphicConfigTarnel8Form::GetDeviceVersion() const
{
    return FormFrame::deviceVersion(m_device);
}

std::uint8_t TGraphicConfigTarnel8Form::GetVersionClass() const
{
    return FormFrame::versionClass(m_version);
}

// --- Control page ---

void TGraphicConfigTarnel8Form::bindEditor(TVUND_CfgBase *editor, const char *path)
{
    editor->SetCmpStatusColorOoR(tarnel::errorColour);
    editor->SetCmpStatusColorStdDiff(tarnel::differsColour);
    editor->SetCmpCfgManName(path);
}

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
    VelocityControlGroupBox->hide();
}

void TGraphicConfigTarnel8Form::DisplayPageControlExecute()
{
    try {
        WaitCursor cursor;
        setTabImageIndex(Control, -1);
        if (const Parameter *group = FindConfigParameter("tarnel_measurement.control"))
            if (GetParameterGroupState(group) & tarnel::stateInvalid)
                setTabImageIndex(Control, 0);
        PositionControlActivation->reInitFromCongigManager();
        PositionControlDeactivation->reInitFromCongigManager();
        const tarnel::ControlPageState state = tarnel::controlPageState(
            PositionControlActivation->CmpValueActual(), PositionControlDeactivation->CmpValueActual());
        PositionControlDecodeSymbolImage->setEnabled(state.startOn);
        PositionControlDeactivation->setEnabled(state.startOn);
        ControlPositionBevel0->setVisible(state.timeoutShown);
        ControlTimeout->setVisible(state.timeoutShown);
        ControlTimeoutUnit->setVisible(state.timeoutShown);
        ControlGroupBox->resize(ControlGroupBox->width(), state.groupHeight);
        if (state.timeoutShown)
            ControlTimeout->reInitFromCongigManager();
        PaintControlLogicExecute();
    } catch (...) {
    }
}

void TGraphicConfigTarnel8Form::PaintControlLogicExecute()
{
    tarnel::ControlDiagram places;
    places.image = rectOf(PositionControlImage);
    places.start = rectOf(PositionControlActivation);
    places.stop = rectOf(PositionControlDeactivation);
    places.symbol = rectOf(PositionControlDecodeSymbolImage);
    places.background = colourOf(palette().color(QPalette::Window));
    std::optional<std::string> inscription;
    try {
        if (KelSingleInstance<LangReader>::instanceExists())
            inscription = getLangText("CONFIGURATION", "tarnel_measurement.value_logging");
    } catch (...) {
    }
    tarnel::PainterCanvas diagram(PositionControlImage->canvasImage(), PositionControlImage->font());
    tarnel::PainterCanvas symbol(PositionControlDecodeSymbolImage->canvasImage(),
                                 PositionControlDecodeSymbolImage->font());
    tarnel::paintControlLogic(diagram, symbol, places, PositionControlActivation->CmpValueActual() != 0,
                              inscription);
}

void TGraphicConfigTarnel8Form::PositionControlDecodeSymbolImageClick()
{
    GraphicConfigPageControl->setCurrentWidget(Logging);
}

void TGraphicConfigTarnel8Form::VelocityControlDecodeSymbolImageClick()
{
    GraphicConfigPageControl->setCurrentWidget(VelocityLogging);
}
