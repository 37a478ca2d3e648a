// The Sensor and Switch pages of the Tarnel 8 form: the switching input
// with its signal-flow picture and timing diagram, the switching output with
// its events and logic diagram. The tables, painters and arrow arithmetic
// are tools/tarnel's; here the controls are built, read and moved.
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

using tarnel::SensorArrow;
using tarnel::widgets::colourOf;
using tarnel::widgets::make;
using tarnel::widgets::rectOf;
using tarnel::widgets::WaitCursor;

QLabel *caption(QWidget *parent, const char *name, int left, int top, int width, const char *design,
                bool centred = false)
{
    auto *l = make<QLabel>(parent, name, left, top, width, 17);
    l->setText(QString::fromLatin1(design));
    if (centred)
        l->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->setProperty("designWidth", width);
    l->setProperty("designLeft", left);
    return l;
}

// A caption longer than its place grows, around its middle when centred,
// so that a translation is never cut; the left it is given is the design's.
void fitCaption(QLabel *label, int left)
{
    const int design = label->property("designWidth").toInt();
    const int width = std::max(design, label->fontMetrics().horizontalAdvance(label->text()) + 4);
    if (label->alignment() & Qt::AlignHCenter)
        left = std::max(0, left - (width - design) / 2);
    label->setGeometry(left, label->y(), width, label->height());
}

// An editor whose label stands beside its box: the label as wide as its text.
void fitEditorLabel(TVUND_CfgBase *editor, int least)
{
    const int text =
        editor->fontMetrics().horizontalAdvance(QString::fromStdString(editor->CmpLabelCaption())) + 8;
    const int label = std::max(least, text);
    if (label == editor->CmpLabelSize())
        return;
    editor->resize(editor->width() + label - editor->CmpLabelSize(), editor->height());
    editor->SetCmpLabelSize(label);
}

// The actual value text of a parameter.
std::string actualText(const SkarnCfgConfigLayout::Parameter *parameter)
{
    KelSingleInstance<SkarnCfgConfigManager>::User manager;
    std::string value;
    manager->getParameter(SkarnCfgConfigLayout::getParameterKey(parameter), value,
                          SkarnCfgConfigManager::ID_ACTUAL);
    return value;
}

// A value text as a whole number; anything else throws.
long wholeNumber(const std::string &text)
{
    std::size_t used = 0;
    const long value = std::stol(text, &used, 10);
    while (used < text.size() && text[used] == ' ')
        ++used;
    if (used != text.size())
        throw std::invalid_argument("not a whole number");
    return value;
}

bool managerExists()
{
    return KelSingleInstance<SkarnCfgConfigManager>::instanceExists();
}

TVUND_CfgNumeric *timeEditor(QWidget *parent, const char *name, int left, int top, int step)
{
    auto *editor = make<TVUND_CfgNumeric>(parent, name, left, top, 86, 27);
    editor->beginLoading();
    editor->SetCmpLabelSize(0);
    editor->SetCmpComponentSize(65);
    editor->SetCmpComponentHeight(25);
    editor->SetCmpValueIncrement(step);
    editor->Loaded();
    return editor;
}

TVUND_CfgBit *bitEditor(QWidget *parent, const char *name, int left, int top, int width, int labelSize)
{
    auto *editor = make<TVUND_CfgBit>(parent, name, left, top, width, 21);
    editor->beginLoading();
    editor->SetCmpLabelPosition(lpRight);
    editor->SetCmpLabelSize(labelSize);
    editor->SetCmpComponentSize(19);
    editor->SetCmpComponentHeight(19);
    editor->Loaded();
    return editor;
}

TVUND_CfgCombo *modeEditor(QWidget *parent, const char *name)
{
    auto *editor = make<TVUND_CfgCombo>(parent, name, 12, 8, 532, 27);
    editor->beginLoading();
    editor->SetCmpLabelSize(160);
    editor->SetCmpComponentSize(361);
    editor->SetCmpComponentHeight(25);
    editor->Loaded();
    return editor;
}

void picture(TarnelImage *image, const QIcon &icon)
{
    QImage &canvas = image->canvasImage();
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.drawPixmap(0, 0, icon.pixmap(image->size()));
}

constexpr const char *imageIndexProperty = "TarnelImageIndex";
constexpr const char *iconIndexProperty = "TarnelIconIndex";

// Gives the button the picture of the index unless it shows it already:
// the pictures are drawn anew each time they are asked for.
void showPicture(QToolButton *button, int index, QIcon (*image)(int))
{
    const QVariant shown = button->property(iconIndexProperty);
    if (shown.isValid() && shown.toInt() == index)
        return;
    button->setIcon(image(index));
    button->setProperty(iconIndexProperty, index);
}

} // namespace

int TGraphicConfigTarnel8Form::imageIndexOf(const QWidget *button)
{
    const QVariant index = button ? button->property(imageIndexProperty) : QVariant();
    return index.isValid() ? index.toInt() : -1;
}

// --- building the pages ---

void TGraphicConfigTarnel8Form::buildSensorPage()
{
    SensorSystemDigitalIOMode = modeEditor(Sensor, "SensorSystemDigitalIOMode");
    SensorGroupBox = make<QGroupBox>(Sensor, "SensorGroupBox", 10, 30, 532, 260);
    QWidget *box = SensorGroupBox;
    SensorImage = make<TarnelImage>(box, "SensorImage", 2, 15, 528, 243);
    Sensor1TimeImage = make<TarnelImage>(box, "Sensor1TimeImage", 212, 81, 215, 105);
    Sensor1EnabledImage = make<TarnelImage>(box, "Sensor1EnabledImage", 5, 125, 16, 16);
    picture(Sensor1EnabledImage, tarnel::sensorInputImage());
    Sensor1EnabledImageLabel = caption(box, "Sensor1EnabledImageLabel", 4, 110, 30, "S 1");
    QFont bold = Sensor1EnabledImageLabel->font();
    bold.setBold(true);
    Sensor1EnabledImageLabel->setFont(bold);
    Sensor1Inversion = bitEditor(box, "Sensor1Inversion", 20, 35, 91, 47);
    Sensor1ModeLabel = caption(box, "Sensor1ModeLabel", 108, 39, 75, "Mode", true);
    Sensor1FunctionLabel = caption(box, "Sensor1FunctionLabel", 452, 39, 75, "Function", true);
    Sensor1DebounceTimeLabel = caption(box, "Sensor1DebounceTimeLabel", 188, 39, 130, "Debounce time", true);
    Sensor1ActiveTimeLabel = caption(box, "Sensor1ActiveTimeLabel", 335, 39, 110, "Active time", true);
    Sensor1DelayOnTimeLabel = caption(box, "Sensor1DelayOnTimeLabel", 188, 212, 130, "Delay on", true);
    Sensor1DelayOffTimeLabel = caption(box, "Sensor1DelayOffTimeLabel", 352, 212, 110, "Delay off");
    Sensor1DebounceTime = timeEditor(box, "Sensor1DebounceTime", 206, 63, 10);
    Sensor1ActiveTime = timeEditor(box, "Sensor1ActiveTime", 322, 63, 1000);
    Sensor1DelayOnTime = timeEditor(box, "Sensor1DelayOnTime", 206, 176, 1000);
    Sensor1DelayOffTime = timeEditor(box, "Sensor1DelayOffTime", 322, 176, 1000);
    Sensor1DebounceTimeUnit = caption(box, "Sensor1DebounceTimeUnit", 293, 75, 20, "ms");
    Sensor1ActiveTimeUnit = caption(box, "Sensor1ActiveTimeUnit", 409, 75, 20, "ms");
    Sensor1DelayOnTimeUnit = caption(box, "Sensor1DelayOnTimeUnit", 293, 188, 20, "ms");
    Sensor1DelayOffTimeUnit = caption(box, "Sensor1DelayOffTimeUnit", 409, 188, 20, "ms");
    Sensor1DebounceArrow = make<TarnelArrow>(box, "Sensor1DebounceArrow", 248, 95, 9, 9);
    Sensor1ActiveArrow = make<TarnelArrow>(box, "Sensor1ActiveArrow", 392, 95, 9, 9);
    Sensor1DelayOnArrow = make<TarnelArrow>(box, "Sensor1DelayOnArrow", 248, 163, 9, 9);
    Sensor1DelayOffArrow = make<TarnelArrow>(box, "Sensor1DelayOffArrow", 392, 163, 9, 9);

    Sensor1ModeErrorPanel = make<QFrame>(box, "Sensor1ModeErrorPanel", 113, 110, 64, 44);
    Sensor1ModeErrorImage = make<TarnelImage>(Sensor1ModeErrorPanel, "Sensor1ModeErrorImage", 5, 12, 16, 18);
    Sensor1ModeToolBar = make<QWidget>(Sensor1ModeErrorPanel, "Sensor1ModeToolBar", 2, 2, 60, 40);
    Sensor1Mode = make<QToolButton>(Sensor1ModeToolBar, "Sensor1Mode", 0, 1, 60, 38);
    Sensor1FunctionErrorPanel = make<QFrame>(box, "Sensor1FunctionErrorPanel", 457, 110, 64, 44);
    Sensor1FunctionErrorImage =
        make<TarnelImage>(Sensor1FunctionErrorPanel, "Sensor1FunctionErrorImage", 8, 12, 16, 18);
    Sensor1FunctionPanel = make<QWidget>(Sensor1FunctionErrorPanel, "Sensor1FunctionPanel", 0, 2, 60, 38);
    Sensor1FunctionToolBar = make<QWidget>(Sensor1FunctionPanel, "Sensor1FunctionToolBar", 0, 0, 60, 38);
    Sensor1Function = make<QToolButton>(Sensor1FunctionToolBar, "Sensor1Function", 2, 0, 58, 38);
    for (QToolButton *button : {Sensor1Mode, Sensor1Function}) {
        button->setPopupMode(QToolButton::InstantPopup);
        button->setIconSize(QSize(40, 32));
        button->setAutoRaise(true);
    }

    const auto menu = [box](const char *name, std::span<const tarnel::SensorMenuItem> items,
                            QIcon (*image)(int)) {
        auto *m = new QMenu(box);
        m->setObjectName(QString::fromLatin1(name));
        for (std::size_t i = 0; i < items.size(); ++i) {
            QAction *item = m->addAction(image(items[i].menuImage), QString());
            item->setCheckable(true);
            item->setObjectName(QString::fromLatin1(name).replace("PopupMenu", "MenuItem") +
                                QString::number(i + 1));
        }
        return m;
    };
    Sensor1ModePopupMenu =
        menu("Sensor1ModePopupMenu", tarnel::tarnel8SensorModeItems(), tarnel::sensorModeImage);
    Sensor1FunctionPopupMenu =
        menu("Sensor1FunctionPopupMenu", tarnel::tarnel8SensorFunctionItems(), tarnel::sensorFunctionImage);
    Sensor1Mode->setMenu(Sensor1ModePopupMenu);
    Sensor1Function->setMenu(Sensor1FunctionPopupMenu);
    for (QAction *item : Sensor1ModePopupMenu->actions())
        connect(item, &QAction::triggered, this, [this, item] { Sensor1ModeMenuItem1Click(item); });
    for (QAction *item : Sensor1FunctionPopupMenu->actions())
        connect(item, &QAction::triggered, this, [this, item] { Sensor1FunctionMenuItem1Click(item); });
    setSensorButtonImage(Sensor1Mode, 0, tarnel::sensorModeImage);
    setSensorButtonImage(Sensor1Function, 0, tarnel::sensorFunctionImage);

    // The pictures lie under the controls.
    Sensor1TimeImage->lower();
    SensorImage->lower();

    const struct {
        TarnelArrow *arrow;
        SensorArrow which;
    } arrows[] = {{Sensor1DebounceArrow, SensorArrow::Debounce},
                  {Sensor1DelayOnArrow, SensorArrow::DelayOn},
                  {Sensor1ActiveArrow, SensorArrow::Signal},
                  {Sensor1DelayOffArrow, SensorArrow::DelayOff}};
    for (const auto &a : arrows) {
        a.arrow->onMouseMove = [this, which = a.which](int x, Qt::MouseButtons buttons) {
            if (buttons & Qt::LeftButton)
                SensorArrowMouseMove(which, x);
        };
        a.arrow->onMouseUp = [this, which = a.which] { SensorArrowMouseUp(which); };
    }
}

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

// --- Sensor page ---

void TGraphicConfigTarnel8Form::setSensorButtonImage(QToolButton *button, int index, QIcon (*image)(int))
{
    button->setProperty(imageIndexProperty, index);
    showPicture(button, index, image);
}

void TGraphicConfigTarnel8Form::InitComponentPageSensorExecute()
{
    try {
        const auto changed = [this](TVUND_CfgBase *sender) { ComponentChangeActualValueExecute(sender); };
        bindEditor(SensorSystemDigitalIOMode, "system.digital_io_mode");
        Sensor1Inversion->OnComponentChange = changed;
        bindEditor(Sensor1Inversion, "sensor.sensor0.inversion");
        QPalette palette = Sensor1ModeErrorPanel->palette();
        palette.setColor(QPalette::Window, SensorGroupBox->palette().color(QPalette::Window));
        Sensor1ModeErrorPanel->setPalette(palette);
        Sensor1ModeErrorImage->hide();
        const struct {
            TVUND_CfgNumeric *editor;
            const char *path;
        } times[] = {{Sensor1DebounceTime, "sensor.sensor0.debounce_time"},
                     {Sensor1DelayOnTime, "sensor.sensor0.delay_on_time"},
                     {Sensor1ActiveTime, "sensor.sensor0.activation_time"},
                     {Sensor1DelayOffTime, "sensor.sensor0.delay_off"}};
        for (const auto &t : times) {
            t.editor->OnComponentChange = changed;
            bindEditor(t.editor, t.path);
        }
        fitEditorLabel(Sensor1Inversion, 47);
        fitEditorLabel(SensorSystemDigitalIOMode, 160);
    } catch (...) {
    }
    for (QLabel *label : {Sensor1ModeLabel, Sensor1FunctionLabel, Sensor1DebounceTimeLabel,
                          Sensor1ActiveTimeLabel, Sensor1DelayOnTimeLabel, Sensor1DelayOffTimeLabel})
        fitCaption(label, label->property("designLeft").toInt());
    const QList<QAction *> items = Sensor1FunctionPopupMenu->actions();
    const auto functions = tarnel::tarnel8SensorFunctionItems();
    for (int i = 0; i < items.size() && i < int(functions.size()); ++i)
        items[i]->setVisible(tarnel::sensorItemOffered(functions[std::size_t(i)], m_versionClass, m_version));
}

void TGraphicConfigTarnel8Form::DisplayPageSensorExecute()
{
    WaitCursor cursor;
    setTabImageIndex(Sensor, -1);
    if (!managerExists())
        return;
    try {
        if (const Parameter *group = FindConfigParameter("sensor"))
            if (GetParameterGroupState(group) & tarnel::stateInvalid)
                setTabImageIndex(Sensor, 0);
        SensorSystemDigitalIOMode->reInitFromCongigManager();
        SwitchSystemDigitalIOMode->reInitFromCongigManager();
        if (const auto layout = tarnel::digitalIoLayout(SwitchSystemDigitalIOMode->CmpValueActual()))
            applyDigitalIoLayout(*layout);
        Sensor1Inversion->reInitFromCongigManager();
        for (TVUND_CfgNumeric *editor : sensorTimeEditors())
            editor->reInitFromCongigManager();
    } catch (...) {
        return;
    }
    try {
        const QList<QAction *> modeItems = Sensor1ModePopupMenu->actions();
        if (const Parameter *mode = FindConfigParameter("sensor.sensor0.mode")) {
            const long value = wholeNumber(actualText(mode));
            setSensorButtonImage(Sensor1Mode, int(value), tarnel::sensorModeImage);
            ShowParameterStateMark(GetParameterGroupState(mode), Sensor, Sensor1ModeErrorPanel,
                                   Sensor1ModeErrorImage);
            showSensorMenuChecks(Sensor1ModePopupMenu, Sensor1Mode, tarnel::tarnel8SensorModeItems(), value,
                                 nullptr);
        }
        if (const Parameter *function = FindConfigParameter("sensor.sensor0.function")) {
            ShowParameterStateMark(GetParameterGroupState(function), Sensor, Sensor1FunctionErrorPanel,
                                   Sensor1FunctionErrorImage);
            Sensor1FunctionErrorImage->hide();
            showSensorMenuChecks(Sensor1FunctionPopupMenu, Sensor1Function,
                                 tarnel::tarnel8SensorFunctionItems(), wholeNumber(actualText(function)),
                                 tarnel::sensorFunctionImage);
        }
    } catch (...) {
    }
    try {
        const bool on = imageIndexOf(Sensor1Mode) != 0;
        for (QWidget *w : std::initializer_list<QWidget *>{
                 Sensor1DebounceTime, Sensor1DelayOnTime, Sensor1ActiveTime, Sensor1DelayOffTime,
                 Sensor1DebounceTimeLabel, Sensor1DelayOnTimeLabel, Sensor1ActiveTimeLabel,
                 Sensor1DelayOffTimeLabel, Sensor1Function, Sensor1FunctionLabel, Sensor1DebounceArrow,
                 Sensor1DelayOnArrow, Sensor1ActiveArrow, Sensor1DelayOffArrow, Sensor1DebounceTimeUnit,
                 Sensor1DelayOnTimeUnit, Sensor1ActiveTimeUnit, Sensor1DelayOffTimeUnit})
            w->setEnabled(on);
        PaintSensorExecute();
    } catch (...) {
    }
}

void TGraphicConfigTarnel8Form::showSensorMenuChecks(QMenu *menu, QToolButton *button,
                                                     std::span<const tarnel::SensorMenuItem> items,
                                                     long value, QIcon (*image)(int))
{
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions)
        action->setChecked(false);
    const auto item = tarnel::sensorItemOfValue(items, int(value));
    if (!item || *item >= std::size_t(actions.size()))
        return;
    actions[int(*item)]->setChecked(true);
    button->setToolTip(actions[int(*item)]->text());
    if (image)
        setSensorButtonImage(button, items[*item].buttonImage, image);
}

void TGraphicConfigTarnel8Form::applyDigitalIoLayout(const tarnel::DigitalIoLayout &layout)
{
    GraphicConfigPageControl->setTabVisible(GraphicConfigPageControl->indexOf(Sensor), layout.sensorTab);
    GraphicConfigPageControl->setTabVisible(GraphicConfigPageControl->indexOf(Switch1), layout.switchTab);
    SensorGroupBox->setVisible(layout.sensorGroup);
    Switch1GroupBox->setVisible(layout.switchGroup);
}

void TGraphicConfigTarnel8Form::sensorMenuClick(QAction *item, const char *path, QMenu *menu,
                                                std::span<const tarnel::SensorMenuItem> items)
{
    // The menu toggled the item's check; the display after the write sets
    // the checks from the value, and an equal value brings no display.
    item->setChecked(!item->isChecked());
    try {
        const int at = int(menu->actions().indexOf(item));
        if (at < 0 || std::size_t(at) >= items.size() || items[std::size_t(at)].value < 0)
            return;
        if (const Parameter *parameter = FindConfigParameter(path))
            SetConfigParameterValue(parameter, std::to_string(items[std::size_t(at)].value));
    } catch (...) {
    }
}

void TGraphicConfigTarnel8Form::Sensor1ModeMenuItem1Click(QAction *item)
{
    sensorMenuClick(item, "sensor.sensor0.mode", Sensor1ModePopupMenu, tarnel::tarnel8SensorModeItems());
}

void TGraphicConfigTarnel8Form::Sensor1FunctionMenuItem1Click(QAction *item)
{
    sensorMenuClick(item, "sensor.sensor0.function", Sensor1FunctionPopupMenu,
                    tarnel::tarnel8SensorFunctionItems());
}

void TGraphicConfigTarnel8Form::Sensor1LinkToControlPageImageClick()
{
    GraphicConfigPageControl->setCurrentWidget(Control);
}

std::array<TVUND_CfgNumeric *, 4> TGraphicConfigTarnel8Form::sensorTimeEditors() const
{
    return {Sensor1DebounceTime, Sensor1DelayOnTime, Sensor1ActiveTime, Sensor1DelayOffTime};
}

std::array<TarnelArrow *, 4> TGraphicConfigTarnel8Form::sensorArrows() const
{
    return {Sensor1DebounceArrow, Sensor1DelayOnArrow, Sensor1ActiveArrow, Sensor1DelayOffArrow};
}

void TGraphicConfigTarnel8Form::PaintSensorExecute()
{
    const tarnel::Colour background = colourOf(palette().color(QPalette::Window));
    {
        tarnel::PainterCanvas canvas(SensorImage->canvasImage(), SensorImage->font());
        canvas.setBrush(background);
        canvas.setPen(tarnel::blackColour, 1, tarnel::PenStyle::Solid);
        canvas.fillRect(0, 0, SensorImage->width(), SensorImage->height());
        PaintSensorLogicExecute(canvas);
    }
    paintSensorTime();
}

void TGraphicConfigTarnel8Form::PaintSensorLogicExecute(tarnel::Canvas &canvas)
{
    tarnel::paintSensorLogic(canvas, rectOf(Sensor1EnabledImage), {}, Sensor1Inversion->CmpValueActual(),
                             imageIndexOf(Sensor1Mode) > 0);
}

tarnel::SensorTimingInput TGraphicConfigTarnel8Form::sensorTimingInput() const
{
    tarnel::SensorTimingInput in;
    in.imageLeft = Sensor1TimeImage->x();
    const auto editors = sensorTimeEditors();
    const auto arrows = sensorArrows();
    for (std::size_t i = 0; i < editors.size(); ++i) {
        in.times[i] = {editors[i]->CmpValueActual(), editors[i]->CmpValueMaximum()};
        in.editors[i] = rectOf(editors[i]);
        in.arrowWidth[i] = arrows[i]->width();
    }
    in.inverted = Sensor1Inversion->CmpValueActual();
    in.enabled = imageIndexOf(Sensor1Mode) > 0;
    in.background = colourOf(palette().color(QPalette::Window));
    return in;
}

void TGraphicConfigTarnel8Form::paintSensorTime(tarnel::Canvas *recording)
{
    const tarnel::SensorTimingInput in = sensorTimingInput();
    const auto arrows = sensorArrows();
    std::array<int, 4> lefts{};
    lefts[0] = tarnel::placeSensorArrow(m_sensorTiming, SensorArrow::Debounce, in.times[0], in.imageLeft);
    if (recording) {
        tarnel::paintSensorTiming(*recording, {nullptr, nullptr, nullptr, nullptr}, m_sensorTiming, in,
                                  lefts);
    } else {
        tarnel::PainterCanvas diagram(Sensor1TimeImage->canvasImage(), Sensor1TimeImage->font());
        tarnel::clearSensorImage(diagram, Sensor1TimeImage->width(), Sensor1TimeImage->height(),
                                 in.background);
        tarnel::PainterCanvas a0(arrows[0]->canvasImage(), font()), a1(arrows[1]->canvasImage(), font()),
            a2(arrows[2]->canvasImage(), font()), a3(arrows[3]->canvasImage(), font());
        tarnel::paintSensorTiming(diagram, {&a0, &a1, &a2, &a3}, m_sensorTiming, in, lefts);
    }
    for (std::size_t i = 0; i < arrows.size(); ++i)
        arrows[i]->move(lefts[i], arrows[i]->y());
}

void TGraphicConfigTarnel8Form::RefreshSensorTimesExecute()
{
    for (TVUND_CfgNumeric *editor : sensorTimeEditors())
        editor->reInitFromCongigManager();
    paintSensorTime();
}

void TGraphicConfigTarnel8Form::SensorArrowMouseMove(SensorArrow which, int x)
{
    TarnelArrow *arrow = sensorArrows()[std::size_t(which)];
    TVUND_CfgNumeric *editor = sensorTimeEditors()[std::size_t(which)];
    const auto drag = tarnel::dragSensorArrow(m_sensorTiming, which, editor->CmpValueMaximum(),
                                              arrow->x() + x, Sensor1TimeImage->x());
    if (!drag)
        return;
    arrow->move(drag->left, arrow->y());
    editor->SetCmpCfgManEnabled(false);
    editor->SetCmpValueActual(drag->value);
    paintSensorTime();
}

void TGraphicConfigTarnel8Form::SensorArrowMouseUp(SensorArrow which)
{
    TVUND_CfgNumeric *editor = sensorTimeEditors()[std::size_t(which)];
    if (!editor->CmpCfgManEnabled())
        editor->SetCmpCfgManEnabled(true);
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
