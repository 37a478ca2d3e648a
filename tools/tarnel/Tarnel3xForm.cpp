/*
 * Builds the graphic configuration window for either device and keeps its pages in step with the
 * configuration. The constructor creates the sheets and controls from a Tarnel3xModel. InitExecute
 * then reads the device version and runs captions, component set-up and display in that order,
 * with m_version deciding which velocity and tape steps run. A user's edit goes from an editor
 * through ComponentChangeActualValueExecute to SetConfigParameterValue, and a refused write comes
 * back through RefreshPagesForParameter. The setters for the device and the image list belong
 * before InitExecute, because its steps use both.
 */
#include "Tarnel3xForm.h"

#include "KelSingleInstance.h"
#include "LangReader.h"
#include "ListTexts.h"
#include "TVUND_CfgBit.h"
#include "TVUND_CfgCombo.h"
#include "TVUND_CfgNumeric.h"
#include "TarnelCaptionFit.h"
#include "TarnelFormFrame.h"
#include "TarnelFormWidgets.h"
#include "TarnelImage.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>

#include <stdexcept>

namespace tarnel {

using namespace widgets;

namespace {

// The control a caption row names, of the kind the row needs.
template <class T> T &as(QObject *target)
{
    // A null target and a target of another class both end in the throw, so callers get a usable
    // reference or an exception. Within a caption pass, InitLanguageExecute catches it and the
    // remaining rows keep their old texts.
    auto *control = qobject_cast<T *>(target);
    if (!control)
        throw std::logic_error("a caption for a control of another kind");
    return *control;
}

} // namespace

// The Tarnel 37 is the form with the Output page.
Tarnel3xForm::Tarnel3xForm(const Tarnel3xModel &model, QWidget *owner)
    : QWidget(owner), LoggingPages(*model.logging), MonitoringPage(*model.monitoring),
      VelocityMonitoringPage(*model.velocityMonitoring, model.velocityVersion),
      SensorPageControls(model.outputPage ? tarnel37SensorRow : tarnel34SensorRow),
      SwitchPageControls(model.outputPage ? tarnel37SwitchRow : tarnel34SwitchRow), m_model(model)
{
    // The form keeps only a reference to the model, so the model must outlive it. The base classes
    // are constructed from the parameter because m_model is initialised after them.
    setObjectName(QString::fromLatin1(model.formName));
    setWindowFlag(Qt::FramelessWindowHint);
    resize(675, 715);
    GraphicConfigPageControl = make<MarkedPageControl>(this, "GraphicConfigPageControl", 12, 166, 640, 531);
    // Scroll buttons where the design wraps its tabs into rows: the German
    // tab texts run past the page control.
    GraphicConfigPageControl->tabBar()->setUsesScrollButtons(true);
    GraphicConfigPageControl->setElideMode(Qt::ElideNone);
    // Every tab shows in the design; only the component set-up hides some.
    const auto page = [this](QWidget *&sheet, const char *name) {
        // addTab makes the page control the owner of the sheet. The object name is what named()
        // later finds captions by, and it also serves as the tab text until a caption replaces it.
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
    // Without this page the Output pointer stays null, which buildCaptionControls tests. The order
    // of these calls is also the order of the tabs.
    if (model.outputPage)
        page(Output, "Output");
    page(Sensor, "Sensor");
    page(Switch1, "Switch1");
    buildControlPage();
    buildSensorPage(Sensor);
    // The switch page is given the end of the sensor signal, which is its start plus its width as
    // sensorTiming() reports them.
    buildSwitchPage(Switch1, sensorTiming().signalStart + sensorTiming().signalWidth);
    buildCaptionControls();
}

Tarnel3xForm::~Tarnel3xForm() = default;

void Tarnel3xForm::buildControlPage()
{
    const ControlGeometry &g = m_model.control;
    buildControlControls(Control, {g.group, g.image, g.velocityGroup, g.velocityImage, false});
    // These clicks only change the current page, to the logging page that belongs to the diagram.
    // They write no parameter.
    PositionControlDecodeSymbolImage->onClick = [this] { PositionControlDecodeSymbolImageClick(); };
    VelocityControlDecodeSymbolImage->onClick = [this] { VelocityControlDecodeSymbolImageClick(); };
    // The velocity start mode reports its changes; its stop mode and the
    // enable box write back through their own editors only.
    VelocityControlActivation->OnComponentChange = [this](TVUND_CfgBase *s) {
        ComponentChangeActualValueExecute(s);
    };
}

// Creates the controls of the remaining pages, apart from Sensor and Switch1. They have to exist
// before InitLanguageExecute runs, since a caption row whose control is not found throws.
void Tarnel3xForm::buildCaptionControls()
{
    buildLoggingPages(Logging, VelocityLogging, TapeCorrection);
    buildMonitoringPage(Monitoring);
    buildVelocityMonitoringPage(VelocityMonitoring);
    if (Output)
        buildOutputPage(Output);
}

void Tarnel3xForm::hideTab(QWidget *tabSheet)
{
    widgets::setTabShown(GraphicConfigPageControl, tabSheet, false);
}

bool Tarnel3xForm::tabShown(QWidget *tabSheet) const
{
    // A null sheet is tested first, as for the Output page of a form without one. A sheet that is
    // not in the page control gives -1 from indexOf and so counts as not shown.
    const int at = tabSheet ? GraphicConfigPageControl->indexOf(tabSheet) : -1;
    return at >= 0 && GraphicConfigPageControl->isTabVisible(at);
}

// --- frame ---

void Tarnel3xForm::InitExecute()
{
    m_busy = true;
    // The version is read before the other steps because caption gates, tab hiding and page
    // display all compare against m_version. It stays fixed until the next InitExecute.
    m_version = GetDeviceVersion();
    InitLanguageExecute();
    InitComponentExecute();
    RefreshAndDisplayGUIWithGivenParameterExecute();
    m_busy = false;
    // Runs after m_busy is cleared, so the callback already sees busy() as false.
    if (onInit)
        onInit();
}

QObject *Tarnel3xForm::named(const std::string &name)
{
    // The reference points into the map, so the search result below is stored at once. QPointer
    // turns null when its control is destroyed, and the next call then searches again. A name that
    // was not found also leaves a null entry and is searched for again.
    QPointer<QObject> &known = m_named[name];
    if (!known)
        known = findChild<QObject *>(QString::fromStdString(name));
    return known;
}

void Tarnel3xForm::setCaption(const CaptionRow &row, const QString &text)
{
    using Kind = CaptionRow::Kind;
    // This caption goes to the form itself, which findChild would not return because it searches
    // only children. It is therefore handled before the look-up.
    if (row.kind == Kind::Window) {
        setWindowTitle(text);
        return;
    }
    QObject *target = named(row.target);
    if (!target)
        throw std::logic_error("no control " + row.target);
    switch (row.kind) {
    case Kind::Tab:
        // The cast is unchecked, so a Tab row must name one of the sheets in the page control.
        gui::setTabText(GraphicConfigPageControl,
                        GraphicConfigPageControl->indexOf(static_cast<QWidget *>(target)), text);
        break;
    case Kind::Title:
        as<QGroupBox>(target).setTitle(text);
        break;
    case Kind::Text:
        // Text rows reach three kinds of control: plain labels, the label of a parameter editor,
        // and buttons. Whatever is neither a label nor an editor must be a button, or as() throws.
        if (auto *l = qobject_cast<QLabel *>(target))
            l->setText(text);
        else if (auto *editor = qobject_cast<TVUND_CfgBase *>(target))
            editor->SetCmpLabelCaption(text.toStdString());
        else
            as<QAbstractButton>(target).setText(text);
        break;
    case Kind::Hint:
    case Kind::HintOfTab:
        // Both kinds set a tool tip and differ only in where InitLanguageExecute takes the text
        // from. The target has to be a widget, since the cast is not checked.
        static_cast<QWidget *>(target)->setToolTip(text);
        break;
    case Kind::MenuItem: {
        // The index of a row counts the entries without separators. In a menu of entry, separator,
        // entry, index 1 means the last one. Only the copied list is shortened, while the pointers
        // in it still lead to the menu's own actions. The index must be below the shortened count.
        QList<QAction *> items = as<QMenu>(target).actions();
        items.removeIf([](const QAction *item) { return item->isSeparator(); });
        items.at(row.index)->setText(row.dots ? text + QStringLiteral("...") : text);
        break;
    }
    case Kind::Window:
        break;
    }
}

void Tarnel3xForm::InitLanguageExecute()
{
    // A failure stops the captions where it happened.
    try {
        // Without a language reader the pass ends here and the controls keep the texts they have.
        if (!KelSingleInstance<LangReader>::instanceExists())
            return;
        KelSingleInstance<LangReader>::User reader;
        // Rows are applied in model order, and a HintOfTab row relies on that: it copies the text
        // its tab has at that moment, so the Tab row for the same sheet must come earlier. Its key
        // is an object name, not a language key.
        for (const CaptionRow &row : m_model.captions) {
            if (!m_model.open(row.gate, m_version))
                continue;
            QString text;
            if (row.kind == CaptionRow::Kind::HintOfTab) {
                auto *sheet = qobject_cast<QWidget *>(named(row.key));
                text = GraphicConfigPageControl->tabText(GraphicConfigPageControl->indexOf(sheet));
            } else {
                text = QString::fromStdString(getLangText(row.section, row.key));
            }
            // Reported before the caption is set, so when setCaption throws, the last key reported
            // is that of the failing row.
            if (onCaption)
                onCaption(row.key);
            setCaption(row, text);
        }
    } catch (...) {
    }
}

void Tarnel3xForm::InitComponentExecute()
{
    InitComponentPageControl();
    InitComponentPageLoggingExecute();
    InitComponentPageMonitoringExecute();
    // Hidden tabs stay hidden until the form is made anew.
    if (m_version < m_model.velocityVersion) {
        // Both velocity pages share one gate, and the tape page has its own. With limits of 108
        // and 200, version 150 sets up the velocity pages and hides the tape page.
        hideTab(VelocityLogging);
        hideTab(VelocityMonitoring);
    } else {
        InitComponentPageVelocityLoggingExecute();
        InitComponentPageVelocityMonitoringExecute();
    }
    if (m_version < m_model.tapeVersion)
        hideTab(TapeCorrection);
    else
        InitComponentPageTapeCorrectionExecute();
    if (m_model.outputPage)
        InitComponentPageOutputExecute();
    InitComponentPageSensorExecute();
    InitComponentPageSwitchExecute();
}

void Tarnel3xForm::RefreshAndDisplayGUIWithGivenParameterExecute()
{
    // Null means that there is no page to restore, and the destructor of Back then does nothing.
    QWidget *looking = m_model.keepsActivePage ? GraphicConfigPageControl->currentWidget() : nullptr;
    // The user's page comes back also when a step fails.
    struct Back {
        QTabWidget *pages;
        QWidget *page;
        ~Back()
        {
            if (page)
                pages->setCurrentWidget(page);
        }
    } back{GraphicConfigPageControl, looking};
    // Declared after back and therefore destroyed before it: the hold on the marks ends first,
    // then the user's page returns. It spans the display steps, which change tab marks.
    const widgets::MarkedPageControl::MarksHeld marks(GraphicConfigPageControl, m_stateImageList);
    if (m_model.keepsActivePage)
        GraphicConfigPageControl->setCurrentWidget(Control);
    DisplayPageControlExecute();
    DisplayPageLoggingExecute();
    DisplayPageMonitoringExecute();
    // The same gates as in InitComponentExecute, so a page whose set-up was skipped is not
    // displayed either.
    if (m_version >= m_model.velocityVersion) {
        DisplayPageVelocityLoggingExecute();
        DisplayPageVelocityMonitoringExecute();
    }
    if (m_version >= m_model.tapeVersion)
        DisplayPageTapeCorrectionExecute();
    if (m_model.outputPage)
        DisplayPageOutputExecute();
    DisplayPageSensorExecute();
    DisplayPageSwitchExecute();
    SwitchZoomInFunctionPanelExecute();
}

void Tarnel3xForm::RefreshPagesForParameter(const std::string &path)
{
    const widgets::MarkedPageControl::MarksHeld marks(GraphicConfigPageControl, m_stateImageList);
    // The steps run in the order refreshSteps returns them. The path is expected in capitals, as
    // the model's rows are written and as SetConfigParameterValue passes it.
    for (const PageStep step : refreshSteps(m_model.refresh, m_version, path)) {
        switch (step) {
        case PageStep::DisplaySensor:
            DisplayPageSensorExecute();
            break;
        case PageStep::DisplayControl:
            DisplayPageControlExecute();
            break;
        case PageStep::DisplayLogging:
            DisplayPageLoggingExecute();
            break;
        case PageStep::DisplayMonitoring:
            DisplayPageMonitoringExecute();
            break;
        case PageStep::DisplayTapeCorrection:
            DisplayPageTapeCorrectionExecute();
            break;
        case PageStep::DisplayVelocityLogging:
            DisplayPageVelocityLoggingExecute();
            break;
        case PageStep::DisplayVelocityMonitoring:
            DisplayPageVelocityMonitoringExecute();
            break;
        case PageStep::DisplayOutput:
            DisplayPageOutputExecute();
            break;
        case PageStep::SensorTimes:
            RefreshSensorTimesExecute();
            break;
        case PageStep::DisplaySwitch:
            DisplayPageSwitchExecute();
            break;
        case PageStep::DisplayCommunication:
        case PageStep::DigitalIoMode:
            break; // no such rows in these forms
        }
    }
}

void Tarnel3xForm::FormActivate()
{
    // Both pointers come from the tool manager's setters. Until both are set, activating the
    // window changes no page.
    if (m_pageControl && m_tabSheet)
        m_pageControl->setCurrentWidget(m_tabSheet);
}

void Tarnel3xForm::FormShow()
{
    showForm(this, GraphicConfigPageControl, m_availableWidth, m_availableHeight);
}

void Tarnel3xForm::FormResize()
{
    fitForm(this, GraphicConfigPageControl, m_availableWidth, m_availableHeight);
}

void Tarnel3xForm::closeEvent(QCloseEvent *event)
{
    // The close action runs while the form still exists. deleteLater postpones the destruction
    // until control is back in the event loop, so this handler and its callers can finish.
    if (m_closeAction)
        m_closeAction->trigger();
    event->accept();
    deleteLater();
}

void Tarnel3xForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FormShow();
}

bool Tarnel3xForm::event(QEvent *event)
{
    // The activation is only observed here. The event still goes on to QWidget for its normal
    // handling.
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(event);
}

void Tarnel3xForm::focusInEvent(QFocusEvent *) {}

void Tarnel3xForm::focusOutEvent(QFocusEvent *) {}

void Tarnel3xForm::ComponentChangeActualValueExecute(TVUND_CfgBase *sender)
{
    // The write is routed through SetConfigParameterValue, so a refused value gets the redraw that
    // restores the editor.
    rewriteActualValue(sender,
                       [this](const Parameter *p, const std::string &v) { SetConfigParameterValue(p, v); });
}

// --- shared operations ---

void Tarnel3xForm::SetConfigParameterValue(const Parameter *parameter, const std::string &value)
{
    // An accepted write returns without a redraw, and so does a missing parameter, which has no
    // path to choose pages by. An exception during the redraw below does not reach the editor that
    // made the change.
    if (FormFrame::setConfigParameterValue(parameter, value) || !parameter)
        return;
    try {
        RefreshPagesForParameter(upperCase(SkarnCfgConfigLayout::getParameterPath(parameter)));
    } catch (...) {
    }
}

const Tarnel3xForm::Parameter *Tarnel3xForm::FindConfigParameter(const std::string &name) const
{
    return FormFrame::findConfigParameter(name);
}

int Tarnel3xForm::GetParameterGroupState(const Parameter *parameter) const
{
    return FormFrame::parameterGroupState(parameter);
}

int Tarnel3xForm::tabImageIndex(QWidget *tabSheet) const
{
    // The namespace is needed, because the bare name would find this member again and recurse
    // without end.
    return widgets::tabImageIndex(tabSheet);
}

void Tarnel3xForm::setTabImageIndex(QWidget *tabSheet, int index)
{
    widgets::setTabImageIndex(GraphicConfigPageControl, tabSheet, index, m_stateImageList);
}

void Tarnel3xForm::ShowParameterStateMark(int stateBits, QWidget *tabSheet, QWidget *control, QWidget *image)
{
    try {
        // The tab is marked through the callback, with image 0, while the control and its image
        // are handed over directly.
        showStateMark(this, stateBits, control, image, m_stateImageList,
                      [this, tabSheet] { setTabImageIndex(tabSheet, 0); });
    } catch (...) {
    }
}

int Tarnel3xForm::GetDeviceVersion() const
{
    return FormFrame::deviceVersion(m_device);
}

// --- Control page ---

void Tarnel3xForm::InitComponentPageControl()
{
    note("InitComponentPageControl");
    try {
        const auto changed = [this](TVUND_CfgBase *sender) { ComponentChangeActualValueExecute(sender); };
        PositionControlActivation->OnComponentChange = changed;
        PositionControlDeactivation->OnComponentChange = changed;
        ControlTimeout->OnComponentChange = changed;
        bindEditor(PositionControlActivation, "tarnel_measurement.control.position.start_mode");
        bindEditor(PositionControlDeactivation, "tarnel_measurement.control.position.stop_mode");
        bindEditor(ControlTimeout, "tarnel_measurement.control.position.timeout");
        // The group box is shown again explicitly because the same form can be initialised
        // repeatedly. After a load below the limit, a later one at or above it brings the box back
        // and binds its editors.
        if (m_version < m_model.velocityVersion) {
            VelocityControlGroupBox->hide();
        } else {
            VelocityControlGroupBox->show();
            bindEditor(EnableVelocityCalc, "tarnel_measurement.control.velocity.enable");
            bindEditor(VelocityControlActivation, "tarnel_measurement.control.velocity.start_mode");
            bindEditor(VelocityControlDeactivation, "tarnel_measurement.control.velocity.stop_mode");
        }
    } catch (...) {
    }
}

void Tarnel3xForm::DisplayPageControlExecute()
{
    note("DisplayPageControl");
    try {
        WaitCursor cursor;
        // The mark is cleared first and set to image 0 when the control group or, from the
        // velocity version on, the velocity group has the invalid bit. Clearing it later would
        // lose a mark just set. Other state bits do not matter here.
        setTabImageIndex(Control, -1);
        if (const Parameter *group = FindConfigParameter("tarnel_measurement.control"))
            if (GetParameterGroupState(group) & stateInvalid)
                setTabImageIndex(Control, 0);
        displayPositionControlOf(this);
        if (m_version >= m_model.velocityVersion) {
            if (const Parameter *group = FindConfigParameter("tarnel_measurement.control.velocity"))
                if (GetParameterGroupState(group) & stateInvalid)
                    setTabImageIndex(Control, 0);
            // The editors are reloaded before anything reads them: the stop editor is enabled from
            // the start editor's value further down. A start value of 0 disables it, and a value
            // such as 2 enables it.
            EnableVelocityCalc->reInitFromCongigManager();
            VelocityControlActivation->reInitFromCongigManager();
            VelocityControlDeactivation->reInitFromCongigManager();
            pagecontrols::fitEditorLabel(EnableVelocityCalc);
            fitControlDiagram(VelocityControlActivation, VelocityControlDeactivation,
                              VelocityControlDecodeSymbolImage);
            // The symbol still opens the velocity logging with the start off.
            VelocityControlDeactivation->setEnabled(VelocityControlActivation->CmpValueActual() != 0);
            // Painted last, when the editors have been reloaded, fitted and enabled or disabled.
            PaintControlLogicExecute(VelocityControlGroupBox);
        }
    } catch (...) {
    }
}

void Tarnel3xForm::PaintControlLogicExecute(QObject *sender)
{
    // Any sender but the velocity group box, null included, selects the position diagram. Each
    // diagram is paired with the logging group whose page its symbol opens.
    if (sender == VelocityControlGroupBox)
        paintControlDiagram(this, VelocityControlImage, VelocityControlDecodeSymbolImage,
                            VelocityControlActivation, VelocityControlDeactivation,
                            "tarnel_measurement.velocity_logging");
    else
        paintControlDiagram(this, PositionControlImage, PositionControlDecodeSymbolImage,
                            PositionControlActivation, PositionControlDeactivation,
                            "tarnel_measurement.value_logging");
}

void Tarnel3xForm::PositionControlDecodeSymbolImageClick()
{
    GraphicConfigPageControl->setCurrentWidget(Logging);
}

void Tarnel3xForm::VelocityControlDecodeSymbolImageClick()
{
    GraphicConfigPageControl->setCurrentWidget(VelocityLogging);
}

} // namespace tarnel
