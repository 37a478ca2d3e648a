// The Switch page of the Tarnel 8 form, the switching output with its
// events and logic diagram, and the Sensor page's digital I/O mode (the
// rest of that page is tarnel::SensorPageControls). The tables, painters
// and arrow arithmetic are tools/tarnel's; here the controls are built,
// read and moved.
#include "TGraphicConfigTarnel8Form.h"

#include "KelSingleInstance.h"
#include "SkarnCfgConfigManager.h"
#include "TVUND_CfgBit.h"
#include "TVUND_CfgCombo.h"
#include "TVUND_CfgNumeric.h"
#include "TarnelArrow.h"
#include "TarnelFormWidgets.h"
#include "TarnelImage.h"
#include "TarnelPageImages.h"
#include "TarnelPageRules.h"
#include "TarnelPainterCanvas.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <stdexcept>

namespace {

using tarnel::widgets::colourOf;
using tarnel::widgets::make;
using tarnel::widgets::rectOf;
using tarnel::widgets::WaitCursor;

using namespace tarnel::pagecontrols;

} // namespace

// --- building the pages ---

void TGraphicConfigTarnel8Form::buildSwitchPage()
{
    SwitchSystemDigitalIOMode = modeEditor(Switch1, "SwitchSystemDigitalIOMode");
    Switch1GroupBox = make<QGroupBox>(Switch1, "Switch1GroupBox", 10, 32, 591, 441);
    QWidget *box = Switch1GroupBox;
    Switch1Image = make<TarnelImage>(box, "Switch1Image", 2, 7, 575, 430);
    Switch1Image->setMouseTracking(true);
    Switch1Image->installEventFilter(this);

    Switch1FunctionPanel = make<QFrame>(box, "Switch1FunctionPanel", 8, 56, 73, 345);
    Switch1FunctionPanel->setAutoFillBackground(true);
    Switch1FunctionPanel->setBackgroundRole(QPalette::Base);
    Switch1FunctionToolBar = make<QWidget>(Switch1FunctionPanel, "Switch1FunctionToolBar", 2, 105, 39, 152);
    const auto events = tarnel::tarnel8SwitchEvents();
    for (std::size_t k = 0; k < events.size(); ++k) {
        const std::string n = std::to_string(k + 1);
        auto *button = make<QToolButton>(Switch1FunctionToolBar, ("Switch1FunctionToolButton" + n).c_str(), 0,
                                         int(k) * 30, 39, 28);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setIconSize(QSize(32, 24));
        button->setIcon(tarnel::switchFunctionImage(events[k].image));
        button->setProperty(imageIndexProperty, events[k].image);
        connect(button, &QToolButton::clicked, this, [this, k] { Switch1FunctionToolButton1Click(k); });
        Switch1FunctionToolButton[k] = button;
        Switch1FunctionLabel[k] = caption(Switch1FunctionPanel, ("Switch1FunctionLabel" + n).c_str(), 55,
                                          116 + 30 * int(k), 240, events[k].designCaption);
    }
    const auto arrowButton = [box](const char *name, int top, Qt::ArrowType arrow) {
        auto *button = make<QToolButton>(box, name, 70, top, 30, 25);
        button->setArrowType(arrow);
        button->setEnabled(false);
        return button;
    };
    Switch1ActivationInputButton = arrowButton("Switch1ActivationInputButton", 114, Qt::RightArrow);
    Switch1ActivationOutputButton = arrowButton("Switch1ActivationOutputButton", 149, Qt::LeftArrow);
    Switch1DeactivationInputButton = arrowButton("Switch1DeactivationInputButton", 285, Qt::RightArrow);
    Switch1DeactivationOutputButton = arrowButton("Switch1DeactivationOutputButton", 320, Qt::LeftArrow);
    connect(Switch1ActivationInputButton, &QToolButton::clicked, this,
            [this] { Switch1ActivationInputButtonClick(Switch1ActivationInputButton); });
    connect(Switch1DeactivationInputButton, &QToolButton::clicked, this,
            [this] { Switch1ActivationInputButtonClick(Switch1DeactivationInputButton); });
    connect(Switch1ActivationOutputButton, &QToolButton::clicked, this,
            [this] { Switch1ActivationOutputButtonClick(); });
    connect(Switch1DeactivationOutputButton, &QToolButton::clicked, this,
            [this] { Switch1DeactivationOutputButtonClick(); });

    Switch1ActivationPanelLabel = caption(box, "Switch1ActivationPanelLabel", 87, 56, 85, "Activation", true);
    Switch1DeactivationPanelLabel =
        caption(box, "Switch1DeactivationPanelLabel", 95, 227, 85, "Deactivation", true);
    const auto panel = [this, box](bool activation) {
        const char *side = activation ? "Activation" : "Deactivation";
        const std::string prefix = std::string("Switch1") + side;
        auto *frame = make<QFrame>(box, (prefix + "Panel").c_str(), 107, activation ? 77 : 248, 61, 135);
        auto *image = make<TarnelImage>(frame, (prefix + "Image").c_str(), 10, 10, 16, 18);
        auto *scroll = make<QScrollArea>(frame, (prefix + "ScrollBox").c_str(), 2, 2, 56, 127);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setBackgroundRole(QPalette::Base);
        scroll->verticalScrollBar()->setSingleStep(30);
        scroll->setWidgetResizable(false);
        auto *bar = new QWidget;
        bar->setObjectName(QString::fromStdString(prefix + "ToolBar"));
        bar->resize(40, 369);
        scroll->setWidget(bar);
        auto &buttons = activation ? Switch1ActivationToolButton : Switch1DeactivationToolButton;
        for (int i = 0; i < 12; ++i) {
            auto *button = make<QToolButton>(bar, (prefix + "ToolButton" + std::to_string(i + 1)).c_str(), 0,
                                             30 * i, 40, 30);
            button->setCheckable(true);
            button->setAutoRaise(true);
            button->setIconSize(QSize(32, 24));
            button->setProperty(imageIndexProperty, -1);
            button->setMouseTracking(true);
            button->installEventFilter(this);
            connect(button, &QToolButton::clicked, this, [this, activation, i] {
                if (activation)
                    Switch1ActivationToolButton1Click(i);
                else
                    Switch1DeactivationToolButton1Click(i);
            });
            buttons[std::size_t(i)] = button;
        }
        for (QWidget *w : {static_cast<QWidget *>(scroll->viewport()), bar}) {
            w->setMouseTracking(true);
            w->installEventFilter(this);
        }
        (activation ? Switch1ActivationPanel : Switch1DeactivationPanel) = frame;
        (activation ? Switch1ActivationImage : Switch1DeactivationImage) = image;
        (activation ? Switch1ActivationScrollBox : Switch1DeactivationScrollBox) = scroll;
        (activation ? Switch1ActivationToolBar : Switch1DeactivationToolBar) = bar;
        image->hide();
    };
    panel(true);
    panel(false);

    Switch1SignalInvert = bitEditor(box, "Switch1SignalInvert", 186, 75, 194, 170);
    Switch1PulseWidth = make<TVUND_CfgNumeric>(box, "Switch1PulseWidth", 270, 199, 171, 27);
    Switch1PulseWidth->beginLoading();
    Switch1PulseWidth->SetCmpLabelSize(90);
    Switch1PulseWidth->SetCmpComponentSize(60);
    Switch1PulseWidth->SetCmpComponentHeight(25);
    Switch1PulseWidth->Loaded();
    Switch1PulseWidthUnit = caption(box, "Switch1PulseWidthUnit", 445, 210, 20, "ms");
    Switch1PortImage = make<TarnelImage>(box, "Switch1PortImage", 513, 156, 16, 16);
    picture(Switch1PortImage, tarnel::switchPortImage());
    Switch1PulseWidthArrow = make<TarnelArrow>(box, "Switch1PulseWidthArrow", 312, 186, 9, 9);
    Switch1PulseWidthArrow->onMouseMove = [this](int x, Qt::MouseButtons buttons) {
        if (buttons & Qt::LeftButton)
            Switch1PulseWidthArrowMouseMove(x);
    };
    Switch1PulseWidthArrow->onMouseUp = [this] { Switch1PulseDelayArrowMouseUp(); };
    m_arrowTop = Switch1PulseWidthArrow->y();
    Switch1Image->lower();
}

bool TGraphicConfigTarnel8Form::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseMove || type == QEvent::Enter) {
        if (watched == Switch1Image) {
            if (type == QEvent::MouseMove) {
                const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
                Switch1ImageMouseMove(at.x(), at.y());
            }
        } else if (auto *w = qobject_cast<QWidget *>(watched);
                   w && (w == Switch1ActivationScrollBox->viewport() ||
                         w == Switch1DeactivationScrollBox->viewport() || w == Switch1ActivationToolBar ||
                         w == Switch1DeactivationToolBar || w->parentWidget() == Switch1ActivationToolBar ||
                         w->parentWidget() == Switch1DeactivationToolBar)) {
            Switch1ActivationToolButton1MouseMove();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- Sensor page: the Tarnel 8's digital I/O mode ---

void TGraphicConfigTarnel8Form::displaySensorDigitalIo()
{
    SensorSystemDigitalIOMode->reInitFromCongigManager();
    SwitchSystemDigitalIOMode->reInitFromCongigManager();
    if (const auto layout = tarnel::digitalIoLayout(SwitchSystemDigitalIOMode->CmpValueActual()))
        applyDigitalIoLayout(*layout);
}

void TGraphicConfigTarnel8Form::applyDigitalIoLayout(const tarnel::DigitalIoLayout &layout)
{
    GraphicConfigPageControl->setTabVisible(GraphicConfigPageControl->indexOf(Sensor), layout.sensorTab);
    GraphicConfigPageControl->setTabVisible(GraphicConfigPageControl->indexOf(Switch1), layout.switchTab);
    SensorGroupBox->setVisible(layout.sensorGroup);
    Switch1GroupBox->setVisible(layout.switchGroup);
}

void TGraphicConfigTarnel8Form::Sensor1LinkToControlPageImageClick()
{
    GraphicConfigPageControl->setCurrentWidget(Control);
}

// --- Switch page ---

void TGraphicConfigTarnel8Form::InitComponentPageSwitchExecute()
{
    try {
        const auto changed = [this](TVUND_CfgBase *sender) { ComponentChangeActualValueExecute(sender); };
        bindEditor(SwitchSystemDigitalIOMode, "system.digital_io_mode");
        Switch1SignalInvert->OnComponentChange = changed;
        bindEditor(Switch1SignalInvert, "switch.switch0.inversion");
        Switch1PulseWidth->OnComponentChange = changed;
        bindEditor(Switch1PulseWidth, "switch.switch0.pulse_duration");
        fitEditorLabel(SwitchSystemDigitalIOMode, 160);
        fitEditorLabel(Switch1SignalInvert, 170);
    } catch (...) {
    }
}

void TGraphicConfigTarnel8Form::findSwitchEvents()
{
    const auto events = tarnel::tarnel8SwitchEvents();
    m_switchEvents = {};
    for (std::size_t k = 0; k < events.size() && k < m_switchEvents.size(); ++k) {
        if (!tarnel::switchEventOffered(events[k], m_version))
            continue;
        // An event the layout lacks is neither offered nor read.
        const Parameter *on =
            FindConfigParameter(std::string(tarnel::switchActivationPrefix) + events[k].leaf);
        const Parameter *off =
            FindConfigParameter(std::string(tarnel::switchDeactivationPrefix) + events[k].leaf);
        if (on && off)
            m_switchEvents[k] = {on, off};
    }
}

bool TGraphicConfigTarnel8Form::switchEventShown(std::size_t k) const
{
    return k < m_switchEvents.size() && m_switchEvents[k].activation;
}

void TGraphicConfigTarnel8Form::DisplayPageSwitchExecute()
{
    WaitCursor cursor;
    try {
        setTabImageIndex(Switch1, -1);
        Switch1FunctionToolBar->resize(Switch1FunctionToolBar->width(), Switch1FunctionPanel->height() - 2);
        m_functionButtonHeight = Switch1FunctionToolBar->height() / 12;
        if (!managerExists())
            return;
        if (const Parameter *group = FindConfigParameter("switch.switch0"))
            if (GetParameterGroupState(group) & tarnel::stateInvalid)
                setTabImageIndex(Switch1, 0);
        findSwitchEvents();
        const auto events = tarnel::tarnel8SwitchEvents();
        for (std::size_t k = 0; k < events.size(); ++k) {
            const bool shown = switchEventShown(k);
            Switch1FunctionToolButton[k]->setVisible(shown);
            Switch1FunctionLabel[k]->setVisible(shown);
            Switch1FunctionToolButton[k]->setGeometry(0, int(k) * 30, 39, m_functionButtonHeight);
        }
        Switch1FunctionToolBar->resize(Switch1FunctionToolBar->width(), 190);
        Switch1SignalInvert->reInitFromCongigManager();
        Switch1SignalInvert->setVisible(Switch1FunctionPanelTag == 0);
        Switch1PulseWidth->reInitFromCongigManager();
        const auto pass = [&](bool activation, QWidget *panel, QWidget *image) {
            std::uint32_t set = 0;
            int state = 0;
            for (std::size_t k = 0; k < events.size(); ++k) {
                if (!switchEventShown(k))
                    continue;
                const Parameter *parameter =
                    activation ? m_switchEvents[k].activation : m_switchEvents[k].deactivation;
                if (wholeNumber(actualText(parameter)) != 0)
                    set |= events[k].mask;
                state |= GetParameterGroupState(parameter);
            }
            ShowParameterStateMark(state, Switch1, panel, image);
            return set;
        };
        const std::uint32_t activation = pass(true, Switch1ActivationPanel, Switch1ActivationImage);
        const std::uint32_t deactivation = pass(false, Switch1DeactivationPanel, Switch1DeactivationImage);
        Switch1ActivationToolBarTag = Switch1ActivationPanelTag = activation;
        SwitchSetFunctionValueExecute(true);
        Switch1DeactivationToolBarTag = Switch1DeactivationPanelTag = deactivation;
        SwitchSetFunctionValueExecute(false);
        PaintSwitchLogicExecute();
    } catch (...) {
    }
}

void TGraphicConfigTarnel8Form::SwitchSetFunctionValueExecute(bool activation)
{
    const std::uint32_t set = activation ? Switch1ActivationToolBarTag : Switch1DeactivationToolBarTag;
    auto &buttons = activation ? Switch1ActivationToolButton : Switch1DeactivationToolButton;
    QFrame *panel = activation ? Switch1ActivationPanel : Switch1DeactivationPanel;
    QScrollArea *scroll = activation ? Switch1ActivationScrollBox : Switch1DeactivationScrollBox;
    for (QToolButton *button : buttons) {
        button->hide();
        button->setProperty(imageIndexProperty, -1);
    }
    const auto events = tarnel::tarnel8SwitchEvents();
    int n = 0;
    for (std::size_t k = 0; k < events.size() && k < buttons.size(); ++k) {
        if ((set & events[k].mask) == 0 || !switchEventShown(k))
            continue;
        QToolButton *button = buttons[k];
        const int image = imageIndexOf(Switch1FunctionToolButton[k]);
        button->setProperty(imageIndexProperty, image);
        showPicture(button, image, tarnel::switchFunctionImage);
        button->setChecked(false);
        if (const auto owner = tarnel::switchEventOfImage(events, image))
            button->setToolTip(Switch1FunctionLabel[*owner]->text());
        button->setGeometry(0, 30 * n, 40, 30);
        button->show();
        ++n;
    }
    const tarnel::SwitchPanelSizes sizes = tarnel::switchPanelSizes(n);
    panel->resize(sizes.panelWidth, panel->height());
    scroll->resize(sizes.scrollWidth, scroll->height());
    scroll->widget()->resize(40, sizes.range);
}

void TGraphicConfigTarnel8Form::releaseOthers(std::span<QToolButton *const> group, const QToolButton *keep)
{
    for (QToolButton *button : group)
        if (button != keep)
            button->setChecked(false);
}

void TGraphicConfigTarnel8Form::Switch1FunctionToolButton1Click(std::size_t k)
{
    const auto events = tarnel::tarnel8SwitchEvents();
    if (k >= events.size())
        return;
    QToolButton *clicked = Switch1FunctionToolButton[k];
    releaseOthers(Switch1FunctionToolButton, clicked);
    Switch1FunctionToolBarTag = events[k].mask;
    if (!clicked->isChecked())
        return;
    const int image = imageIndexOf(clicked);
    const auto inPanel = [image](const std::array<QToolButton *, 12> &buttons) {
        for (const QToolButton *button : buttons)
            if (imageIndexOf(button) == image)
                return true;
        return false;
    };
    Switch1ActivationInputButton->setEnabled(!inPanel(Switch1ActivationToolButton));
    Switch1ActivationOutputButton->setEnabled(false);
    Switch1DeactivationInputButton->setEnabled(!inPanel(Switch1DeactivationToolButton));
    Switch1DeactivationOutputButton->setEnabled(false);
}

void TGraphicConfigTarnel8Form::Switch1ActivationInputButtonClick(QToolButton *sender)
{
    const bool activation = sender == Switch1ActivationInputButton;
    const auto events = tarnel::tarnel8SwitchEvents();
    if (const auto k = tarnel::switchEventOfMask(events, Switch1FunctionToolBarTag)) {
        Switch1FunctionToolButton[*k]->setChecked(false);
        const std::string path =
            (activation ? tarnel::switchActivationPrefix : tarnel::switchDeactivationPrefix) +
            std::string(events[*k].leaf);
        if (managerExists())
            if (const Parameter *parameter = FindConfigParameter(path))
                SetConfigParameterValue(parameter, "1");
    }
    Switch1ActivationInputButton->setEnabled(false);
    Switch1DeactivationInputButton->setEnabled(false);
}

void TGraphicConfigTarnel8Form::switchPanelButtonClick(bool activation, int index)
{
    auto &buttons = activation ? Switch1ActivationToolButton : Switch1DeactivationToolButton;
    if (index < 0 || std::size_t(index) >= buttons.size())
        return;
    QToolButton *clicked = buttons[std::size_t(index)];
    releaseOthers(buttons, clicked);
    const auto events = tarnel::tarnel8SwitchEvents();
    if (const auto k = tarnel::switchEventOfImage(events, imageIndexOf(clicked)))
        (activation ? Switch1ActivationToolBarTag : Switch1DeactivationToolBarTag) = events[*k].mask;
    if (!clicked->isChecked())
        return;
    releaseOthers(Switch1FunctionToolButton, nullptr);
    (activation ? Switch1ActivationInputButton : Switch1DeactivationInputButton)->setEnabled(false);
    (activation ? Switch1ActivationOutputButton : Switch1DeactivationOutputButton)->setEnabled(true);
}

void TGraphicConfigTarnel8Form::Switch1ActivationToolButton1Click(int index)
{
    switchPanelButtonClick(true, index);
}

void TGraphicConfigTarnel8Form::Switch1DeactivationToolButton1Click(int index)
{
    switchPanelButtonClick(false, index);
}

void TGraphicConfigTarnel8Form::switchOutputClick(bool activation)
{
    const auto events = tarnel::tarnel8SwitchEvents();
    const std::uint32_t selected = activation ? Switch1ActivationToolBarTag : Switch1DeactivationToolBarTag;
    if (const auto k = tarnel::switchEventOfMask(events, selected)) {
        (activation ? Switch1ActivationToolButton : Switch1DeactivationToolButton)[*k]->setChecked(false);
        const std::string path =
            (activation ? tarnel::switchActivationPrefix : tarnel::switchDeactivationPrefix) +
            std::string(events[*k].leaf);
        if (managerExists())
            if (const Parameter *parameter = FindConfigParameter(path))
                SetConfigParameterValue(parameter, "0");
    }
    Switch1ActivationOutputButton->setEnabled(false);
    Switch1DeactivationOutputButton->setEnabled(false);
}

void TGraphicConfigTarnel8Form::Switch1ActivationOutputButtonClick()
{
    switchOutputClick(true);
}

void TGraphicConfigTarnel8Form::Switch1DeactivationOutputButtonClick()
{
    switchOutputClick(false);
}

void TGraphicConfigTarnel8Form::Switch1ActivationToolButton1MouseMove()
{
    SwitchZoomOutFunctionPanelExecute();
}

void TGraphicConfigTarnel8Form::Switch1ImageMouseMove(int x, int y)
{
    if (Switch1FunctionPanelTag == 0)
        return;
    const QRect f = Switch1FunctionPanel->geometry();
    const QWidget *a = Switch1ActivationPanel;
    if (x < f.left() || x > a->x() + a->width() + 30 || y < f.top() || y > f.top() + f.height())
        SwitchZoomInFunctionPanelExecute();
}

tarnel::SwitchDiagram TGraphicConfigTarnel8Form::switchDiagram() const
{
    tarnel::SwitchDiagram d;
    d.image = rectOf(Switch1Image);
    d.port = rectOf(Switch1PortImage);
    d.activationPanel = rectOf(Switch1ActivationPanel);
    d.deactivationPanel = rectOf(Switch1DeactivationPanel);
    d.pulseWidth = rectOf(Switch1PulseWidth);
    d.arrow = rectOf(Switch1PulseWidthArrow);
    d.pulseLabelSize = Switch1PulseWidth->CmpLabelSize();
    d.pulseComponentSize = Switch1PulseWidth->CmpComponentSize();
    d.arrowTop = m_arrowTop;
    d.range = m_pulseRange;
    d.activationSet = Switch1ActivationPanelTag;
    d.deactivationSet = Switch1DeactivationPanelTag;
    d.listOpen = Switch1FunctionPanelTag != 0;
    d.inverted = Switch1SignalInvert->CmpValueActual();
    d.pulse = {Switch1PulseWidth->CmpValueActual(), Switch1PulseWidth->CmpValueMaximum()};
    d.background = colourOf(Switch1GroupBox->palette().color(QPalette::Window));
    d.formColour = colourOf(palette().color(QPalette::Window));
    return d;
}

void TGraphicConfigTarnel8Form::PaintSwitchLogicExecute(tarnel::Canvas *recording)
{
    const tarnel::SwitchDiagram d = switchDiagram();
    tarnel::SwitchPlaces places;
    if (recording) {
        places =
            tarnel::paintSwitchLogic(*recording, nullptr, d, tarnel::tarnel8SwitchEvents(), m_pulseOrigin);
    } else {
        tarnel::PainterCanvas image(Switch1Image->canvasImage(), Switch1Image->font());
        tarnel::PainterCanvas arrow(Switch1PulseWidthArrow->canvasImage(), font());
        places = tarnel::paintSwitchLogic(image, &arrow, d, tarnel::tarnel8SwitchEvents(), m_pulseOrigin);
    }
    Switch1SignalInvert->move(places.signalInvertLeft, Switch1SignalInvert->y());
    Switch1PulseWidth->move(places.pulseWidthLeft, Switch1PulseWidth->y());
    Switch1PulseWidthUnit->move(places.pulseUnitLeft, Switch1PulseWidthUnit->y());
    Switch1PortImage->setVisible(places.portShown);
    if (places.arrowLeft)
        Switch1PulseWidthArrow->move(*places.arrowLeft, Switch1PulseWidthArrow->y());
}

void TGraphicConfigTarnel8Form::SetSwitchPulseWidthArrowToActualPositionExecute()
{
    Switch1PulseWidthArrow->move(
        tarnel::placePulseArrow({Switch1PulseWidth->CmpValueActual(), Switch1PulseWidth->CmpValueMaximum()},
                                m_pulseOrigin, m_pulseRange),
        Switch1PulseWidthArrow->y());
}

void TGraphicConfigTarnel8Form::Switch1PulseWidthArrowMouseMove(int x)
{
    const auto drag = tarnel::dragPulseArrow(Switch1PulseWidthArrow->x() + x, m_pulseOrigin,
                                             Switch1PulseWidth->CmpValueMaximum(), m_pulseRange);
    if (!drag)
        return;
    Switch1PulseWidthArrow->move(drag->left, Switch1PulseWidthArrow->y());
    Switch1PulseWidth->SetCmpCfgManEnabled(false);
    Switch1PulseWidth->SetCmpValueActual(drag->value);
    PaintSwitchLogicExecute();
}

void TGraphicConfigTarnel8Form::Switch1PulseDelayArrowMouseUp()
{
    if (!Switch1PulseWidth->CmpCfgManEnabled())
        Switch1PulseWidth->SetCmpCfgManEnabled(true);
}

void TGraphicConfigTarnel8Form::switchListTo(bool open)
{
    const tarnel::SwitchListPlaces places =
        tarnel::switchListPlaces(open, Switch1ActivationInputButton->width());
    Switch1FunctionPanelTag = open ? 1 : 0;
    Switch1FunctionPanel->setGeometry(places.functionLeft, Switch1FunctionPanel->y(), places.functionWidth,
                                      Switch1FunctionPanel->height());
    Switch1FunctionPanel->setVisible(open);
    for (QToolButton *button : {Switch1ActivationInputButton, Switch1ActivationOutputButton,
                                Switch1DeactivationInputButton, Switch1DeactivationOutputButton}) {
        button->move(places.buttonsLeft, button->y());
        button->setVisible(open);
    }
    Switch1ActivationPanel->move(places.panelLeft, Switch1ActivationPanel->y());
    Switch1DeactivationPanel->move(places.panelLeft, Switch1DeactivationPanel->y());
    fitCaption(Switch1ActivationPanelLabel, places.labelLeft);
    fitCaption(Switch1DeactivationPanelLabel, places.labelLeft);
    for (QWidget *w : std::initializer_list<QWidget *>{Switch1SignalInvert, Switch1PulseWidth,
                                                       Switch1PulseWidthUnit, Switch1PulseWidthArrow})
        w->setVisible(!open);
    PaintSwitchLogicExecute();
}

void TGraphicConfigTarnel8Form::SwitchZoomOutFunctionPanelExecute()
{
    if (Switch1FunctionPanelTag == 0)
        switchListTo(true);
}

void TGraphicConfigTarnel8Form::SwitchZoomInFunctionPanelExecute()
{
    if (Switch1FunctionPanelTag != 0)
        switchListTo(false);
}
