// The Sensor page of the positioning forms: the switching input with its
// signal-flow picture and timing diagram. The tables, painters and arrow
// arithmetic are TarnelSensorPage's; here the controls are built, read and
// moved.
#include "TarnelSensorControls.h"

#include "KelSingleInstance.h"
#include "SkarnCfgConfigManager.h"
#include "TVUND_CfgBit.h"
#include "TVUND_CfgCombo.h"
#include "TVUND_CfgNumeric.h"
#include "TarnelArrow.h"
#include "TarnelFormWidgets.h"
#include "TarnelImage.h"
#include "TarnelPageImages.h"
#include "TarnelPainterCanvas.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

#include <algorithm>
#include <stdexcept>

namespace tarnel {

const SensorPageRow tarnel8SensorRow{tarnel8SensorFunctionItems, 30,    532,  true,
                                     SensorFlowLayout{},         false, false};
const SensorPageRow tarnel37SensorRow{tarnel37SensorFunctionItems, 6,    532,  false,
                                      SensorFlowLayout{},          true, false};
const SensorPageRow tarnel34SensorRow{tarnel34SensorFunctionItems, 6,     591, false,
                                      tarnel34SensorFlow,          false, true};

using widgets::colourOf;
using widgets::make;
using widgets::rectOf;
using widgets::WaitCursor;

namespace pagecontrols {

const char *const imageIndexProperty = "TarnelImageIndex";
namespace {
constexpr const char *iconIndexProperty = "TarnelIconIndex";
}

QLabel *caption(QWidget *parent, const char *name, int left, int top, int width, const char *design,
                bool centred)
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

std::string actualText(const SkarnCfgConfigLayout::Parameter *parameter)
{
    KelSingleInstance<SkarnCfgConfigManager>::User manager;
    std::string value;
    manager->getParameter(SkarnCfgConfigLayout::getParameterKey(parameter), value,
                          SkarnCfgConfigManager::ID_ACTUAL);
    return value;
}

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

int imageIndexOf(const QWidget *button)
{
    const QVariant index = button ? button->property(imageIndexProperty) : QVariant();
    return index.isValid() ? index.toInt() : -1;
}

// The pictures are drawn anew each time they are asked for.
void showPicture(QToolButton *button, int index, QIcon (*image)(int))
{
    const QVariant shown = button->property(iconIndexProperty);
    if (shown.isValid() && shown.toInt() == index)
        return;
    button->setIcon(image(index));
    button->setProperty(iconIndexProperty, index);
}

void setImage(QToolButton *button, int index, QIcon (*image)(int))
{
    if (imageIndexOf(button) != index)
        button->setProperty(imageIndexProperty, index);
    showPicture(button, index, image);
}

void fill(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Button, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

std::optional<QColor> fieldbusColour(const QWidget *form)
{
    if (const auto *marker = form->findChild<QLabel *>(QStringLiteral("Tarnel34ProfibusParameterColor")))
        return marker->palette().color(QPalette::Window);
    return std::nullopt;
}

} // namespace pagecontrols

using namespace pagecontrols;

namespace {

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

} // namespace

void SensorPageControls::buildSensorPage(QWidget *sheet)
{
    const SensorPageRow &row = m_sensorRow;
    m_sensorSheet = sheet;
    widgets::whenShown(sheet, [this] {
        try {
            if (m_sensorFitPending)
                fitSensorCaptions();
            if (m_sensorDrawPending)
                PaintSensorExecute();
        } catch (...) {
        }
    });
    if (row.digitalIoMode)
        SensorSystemDigitalIOMode = modeEditor(sheet, "SensorSystemDigitalIOMode");
    SensorGroupBox = make<QGroupBox>(sheet, "SensorGroupBox", 10, row.groupTop, row.groupWidth, 260);
    // The mode stands above the group, not over its frame.
    if (SensorSystemDigitalIOMode)
        SensorSystemDigitalIOMode->move(12, row.groupTop - SensorSystemDigitalIOMode->height());
    QWidget *box = SensorGroupBox;
    SensorImage = make<TarnelImage>(box, "SensorImage", 2, 15, row.groupWidth - 4, 243);
    Sensor1TimeImage = make<TarnelImage>(box, "Sensor1TimeImage", 212, 81, 215, 105);
    Sensor1EnabledImage = make<TarnelImage>(box, "Sensor1EnabledImage", 5, 125, 16, 16);
    picture(Sensor1EnabledImage, sensorInputImage());
    Sensor1EnabledImageLabel = caption(box, "Sensor1EnabledImageLabel", 4, 108, 30, "S 1");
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

    if (row.fieldbusFrames) {
        Sensor1ModeErrorPanel = make<QFrame>(box, "Sensor1ModeErrorPanel", 109, 110, 68, 46);
        Sensor1ModeErrorImage =
            make<TarnelImage>(Sensor1ModeErrorPanel, "Sensor1ModeErrorImage", 5, 12, 16, 18);
        Sensor1ModeToolPanel = make<QWidget>(Sensor1ModeErrorPanel, "Sensor1ModeToolPanel", 2, 2, 64, 42);
        Sensor1ModeToolBar = make<QWidget>(Sensor1ModeToolPanel, "Sensor1ModeToolBar", 0, 0, 65, 42);
        Sensor1Mode = make<QToolButton>(Sensor1ModeToolBar, "Sensor1Mode", 0, 2, 47, 38);
        Sensor1FunctionErrorPanel = make<QFrame>(box, "Sensor1FunctionErrorPanel", 453, 110, 68, 46);
        Sensor1FunctionErrorImage =
            make<TarnelImage>(Sensor1FunctionErrorPanel, "Sensor1FunctionErrorImage", 8, 12, 16, 18);
        Sensor1FunctionPanel = make<QWidget>(Sensor1FunctionErrorPanel, "Sensor1FunctionPanel", 2, 2, 64, 42);
        Sensor1FunctionToolBar = make<QWidget>(Sensor1FunctionPanel, "Sensor1FunctionToolBar", 0, 0, 65, 42);
        Sensor1Function = make<QToolButton>(Sensor1FunctionToolBar, "Sensor1Function", 0, 2, 47, 39);
    } else {
        Sensor1ModeErrorPanel = make<QFrame>(box, "Sensor1ModeErrorPanel", 113, 110, 64, 44);
        Sensor1ModeErrorImage =
            make<TarnelImage>(Sensor1ModeErrorPanel, "Sensor1ModeErrorImage", 5, 12, 16, 18);
        Sensor1ModeToolBar = make<QWidget>(Sensor1ModeErrorPanel, "Sensor1ModeToolBar", 2, 2, 60, 40);
        Sensor1Mode = make<QToolButton>(Sensor1ModeToolBar, "Sensor1Mode", 0, 1, 60, 38);
        Sensor1FunctionErrorPanel = make<QFrame>(box, "Sensor1FunctionErrorPanel", 457, 110, 64, 44);
        Sensor1FunctionErrorImage =
            make<TarnelImage>(Sensor1FunctionErrorPanel, "Sensor1FunctionErrorImage", 8, 12, 16, 18);
        if (row.functionPanelFirstRow) {
            Sensor1FunctionPanel =
                make<QWidget>(Sensor1FunctionErrorPanel, "Sensor1FunctionPanel", 2, 2, 60, 40);
            Sensor1FunctionToolBar =
                make<QWidget>(Sensor1FunctionPanel, "Sensor1FunctionToolBar", 0, 0, 60, 40);
            Sensor1Function = make<QToolButton>(Sensor1FunctionToolBar, "Sensor1Function", 0, 0, 60, 38);
        } else {
            Sensor1FunctionPanel =
                make<QWidget>(Sensor1FunctionErrorPanel, "Sensor1FunctionPanel", 0, 2, 60, 38);
            Sensor1FunctionToolBar =
                make<QWidget>(Sensor1FunctionPanel, "Sensor1FunctionToolBar", 0, 0, 60, 38);
            Sensor1Function = make<QToolButton>(Sensor1FunctionToolBar, "Sensor1Function", 2, 0, 58, 38);
        }
    }
    for (QToolButton *button : {Sensor1Mode, Sensor1Function}) {
        button->setPopupMode(QToolButton::InstantPopup);
        button->setIconSize(QSize(40, 32));
        button->setAutoRaise(true);
    }

    const auto menu = [box](const char *name, std::span<const SensorMenuItem> items, QIcon (*image)(int)) {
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
    Sensor1ModePopupMenu = menu("Sensor1ModePopupMenu", tarnel8SensorModeItems(), sensorModeImage);
    Sensor1FunctionPopupMenu = menu("Sensor1FunctionPopupMenu", row.functionItems(), sensorFunctionImage);
    QWidget *form = formWindow();
    for (QAction *item : Sensor1ModePopupMenu->actions())
        QObject::connect(item, &QAction::triggered, form, [this, item] { Sensor1ModeMenuItem1Click(item); });
    for (QAction *item : Sensor1FunctionPopupMenu->actions())
        QObject::connect(item, &QAction::triggered, form,
                         [this, item] { Sensor1FunctionMenuItem1Click(item); });
    // The Tarnel 34's menu ends in an item without caption, image or handler
    // that never shows.
    if (row.fieldbusFrames)
        Sensor1FunctionPopupMenu->addAction(QString())->setVisible(false);
    Sensor1Mode->setMenu(Sensor1ModePopupMenu);
    Sensor1Function->setMenu(Sensor1FunctionPopupMenu);
    setImage(Sensor1Mode, 0, sensorModeImage);
    setImage(Sensor1Function, 0, sensorFunctionImage);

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
    m_sensorTiming = SensorTiming::forImage(Sensor1TimeImage->width(), Sensor1TimeImage->height(),
                                            Sensor1DelayOnArrow->height());
}

void SensorPageControls::InitComponentPageSensorExecute()
{
    try {
        const auto changed = [this](TVUND_CfgBase *sender) { ComponentChangeActualValueExecute(sender); };
        if (m_sensorRow.fieldbusFrames)
            if (const auto colour = fieldbusColour(formWindow())) {
                fill(Sensor1ModeToolBar, *colour);
                fill(Sensor1FunctionToolBar, *colour);
            }
        if (SensorSystemDigitalIOMode)
            widgets::bindEditor(SensorSystemDigitalIOMode, "system.digital_io_mode");
        Sensor1Inversion->OnComponentChange = changed;
        widgets::bindEditor(Sensor1Inversion, "sensor.sensor0.inversion");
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
            widgets::bindEditor(t.editor, t.path);
        }
    } catch (...) {
    }
    const QList<QAction *> items = Sensor1FunctionPopupMenu->actions();
    const auto functions = m_sensorRow.functionItems();
    for (int i = 0; i < items.size() && i < int(functions.size()); ++i)
        items[i]->setVisible(
            sensorItemOffered(functions[std::size_t(i)], sensorVersionClass(), versionNumber()));
}

// After the re-reads, which bring the editors' captions of the language:
// the captions above the picture each over its part while they leave one
// another room, else pushed apart within the group.
void SensorPageControls::fitSensorCaptions()
{
    m_sensorFitPending = false;
    if (SensorSystemDigitalIOMode)
        fitEditorLabel(SensorSystemDigitalIOMode);
    fitEditorLabel(Sensor1Inversion);
    for (QLabel *label : {Sensor1ModeLabel, Sensor1FunctionLabel, Sensor1DebounceTimeLabel,
                          Sensor1ActiveTimeLabel, Sensor1DelayOnTimeLabel, Sensor1DelayOffTimeLabel})
        fitCaptionToText(label);
    const int right = SensorGroupBox->width() - 3;
    const auto spread = [&] {
        Sensor1Inversion->move(designLeft(Sensor1Inversion), Sensor1Inversion->y());
        for (QLabel *label : {Sensor1ModeLabel, Sensor1DebounceTimeLabel, Sensor1ActiveTimeLabel, Sensor1FunctionLabel})
            backToDesign(label);
        return spreadRow({Sensor1Inversion, Sensor1ModeLabel, Sensor1DebounceTimeLabel, Sensor1ActiveTimeLabel,
                          Sensor1FunctionLabel},
                         2, right);
    };
    // A row too long for the group takes its widest captions onto two lines.
    while (!spread())
        if (!wrapWidest({Sensor1ModeLabel, Sensor1DebounceTimeLabel, Sensor1ActiveTimeLabel, Sensor1FunctionLabel}))
            break;
    spreadRow({Sensor1DelayOnTimeLabel, Sensor1DelayOffTimeLabel}, 2, right);
}

void SensorPageControls::DisplayPageSensorExecute()
{
    WaitCursor cursor;
    setTabImageIndex(m_sensorSheet, -1);
    if (!managerExists())
        return;
    try {
        if (const Parameter *group = FindConfigParameter("sensor"))
            if (GetParameterGroupState(group) & stateInvalid)
                setTabImageIndex(m_sensorSheet, 0);
        displaySensorDigitalIo();
        Sensor1Inversion->reInitFromCongigManager();
        for (TVUND_CfgNumeric *editor : sensorTimeEditors())
            editor->reInitFromCongigManager();
        if (m_sensorSheet->isVisible())
            fitSensorCaptions();
        else
            m_sensorFitPending = true;
    } catch (...) {
        return;
    }
    try {
        if (const Parameter *mode = FindConfigParameter("sensor.sensor0.mode")) {
            const long value = wholeNumber(actualText(mode));
            setImage(Sensor1Mode, int(value), sensorModeImage);
            ShowParameterStateMark(GetParameterGroupState(mode), m_sensorSheet, Sensor1ModeErrorPanel,
                                   Sensor1ModeErrorImage);
            // The Tarnel 34 shows the mode's state by its frame's colour alone.
            if (m_sensorRow.fieldbusFrames)
                Sensor1ModeErrorImage->hide();
            showSensorMenuChecks(Sensor1ModePopupMenu, Sensor1Mode, tarnel8SensorModeItems(), value, nullptr);
        }
        if (const Parameter *function = FindConfigParameter("sensor.sensor0.function")) {
            ShowParameterStateMark(GetParameterGroupState(function), m_sensorSheet, Sensor1FunctionErrorPanel,
                                   Sensor1FunctionErrorImage);
            Sensor1FunctionErrorImage->hide();
            showSensorMenuChecks(Sensor1FunctionPopupMenu, Sensor1Function, m_sensorRow.functionItems(),
                                 wholeNumber(actualText(function)), sensorFunctionImage);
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

void SensorPageControls::showSensorMenuChecks(QMenu *menu, QToolButton *button,
                                              std::span<const SensorMenuItem> items, long value,
                                              QIcon (*image)(int))
{
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions)
        action->setChecked(false);
    const auto item = sensorItemOfValue(items, int(value));
    if (!item || *item >= std::size_t(actions.size()))
        return;
    actions[int(*item)]->setChecked(true);
    button->setToolTip(actions[int(*item)]->text());
    if (image)
        setImage(button, items[*item].buttonImage, image);
}

void SensorPageControls::sensorMenuClick(QAction *item, const char *path, QMenu *menu,
                                         std::span<const SensorMenuItem> items)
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

void SensorPageControls::Sensor1ModeMenuItem1Click(QAction *item)
{
    sensorMenuClick(item, "sensor.sensor0.mode", Sensor1ModePopupMenu, tarnel8SensorModeItems());
}

void SensorPageControls::Sensor1FunctionMenuItem1Click(QAction *item)
{
    sensorMenuClick(item, "sensor.sensor0.function", Sensor1FunctionPopupMenu, m_sensorRow.functionItems());
}

std::array<TVUND_CfgNumeric *, 4> SensorPageControls::sensorTimeEditors() const
{
    return {Sensor1DebounceTime, Sensor1DelayOnTime, Sensor1ActiveTime, Sensor1DelayOffTime};
}

std::array<TarnelArrow *, 4> SensorPageControls::sensorArrows() const
{
    return {Sensor1DebounceArrow, Sensor1DelayOnArrow, Sensor1ActiveArrow, Sensor1DelayOffArrow};
}

void SensorPageControls::PaintSensorExecute()
{
    // A hidden page draws when it is shown; its arrows move at once.
    if (!m_sensorSheet->isVisible()) {
        m_sensorDrawPending = true;
        paintSensorTime();
        return;
    }
    m_sensorDrawPending = false;
    const Colour background = colourOf(formWindow()->palette().color(QPalette::Window));
    {
        PainterCanvas canvas(SensorImage->canvasImage(), SensorImage->font());
        canvas.setBrush(background);
        canvas.setPen(blackColour, 1, PenStyle::Solid);
        canvas.fillRect(0, 0, SensorImage->width(), SensorImage->height());
        PaintSensorLogicExecute(canvas);
    }
    paintSensorTime();
}

void SensorPageControls::PaintSensorLogicExecute(Canvas &canvas)
{
    paintSensorLogic(canvas, rectOf(Sensor1EnabledImage), m_sensorRow.flow,
                     Sensor1Inversion->CmpValueActual(), imageIndexOf(Sensor1Mode) > 0);
}

SensorTimingInput SensorPageControls::sensorTimingInput()
{
    SensorTimingInput in;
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
    in.background = colourOf(formWindow()->palette().color(QPalette::Window));
    return in;
}

void SensorPageControls::paintSensorTime(Canvas *recording)
{
    const SensorTimingInput in = sensorTimingInput();
    const auto arrows = sensorArrows();
    std::array<int, 4> lefts{};
    lefts[0] = placeSensorArrow(m_sensorTiming, SensorArrow::Debounce, in.times[0], in.imageLeft);
    NullCanvas hidden;
    if (!recording && !m_sensorSheet->isVisible()) {
        m_sensorDrawPending = true;
        recording = &hidden;
    }
    if (recording) {
        paintSensorTiming(*recording, {nullptr, nullptr, nullptr, nullptr}, m_sensorTiming, in, lefts);
    } else {
        const QFont font = formWindow()->font();
        PainterCanvas diagram(Sensor1TimeImage->canvasImage(), Sensor1TimeImage->font());
        clearSensorImage(diagram, Sensor1TimeImage->width(), Sensor1TimeImage->height(), in.background);
        PainterCanvas a0(arrows[0]->canvasImage(), font), a1(arrows[1]->canvasImage(), font),
            a2(arrows[2]->canvasImage(), font), a3(arrows[3]->canvasImage(), font);
        paintSensorTiming(diagram, {&a0, &a1, &a2, &a3}, m_sensorTiming, in, lefts);
    }
    for (std::size_t i = 0; i < arrows.size(); ++i)
        arrows[i]->move(lefts[i], arrows[i]->y());
}

void SensorPageControls::RefreshSensorTimesExecute()
{
    for (TVUND_CfgNumeric *editor : sensorTimeEditors())
        editor->reInitFromCongigManager();
    paintSensorTime();
}

void SensorPageControls::SensorArrowMouseMove(SensorArrow which, int x)
{
    TarnelArrow *arrow = sensorArrows()[std::size_t(which)];
    TVUND_CfgNumeric *editor = sensorTimeEditors()[std::size_t(which)];
    const auto drag = dragSensorArrow(m_sensorTiming, which, editor->CmpValueMaximum(), arrow->x() + x,
                                      Sensor1TimeImage->x());
    if (!drag)
        return;
    arrow->move(drag->left, arrow->y());
    editor->SetCmpCfgManEnabled(false);
    editor->SetCmpValueActual(drag->value);
    paintSensorTime();
}

void SensorPageControls::SensorArrowMouseUp(SensorArrow which)
{
    TVUND_CfgNumeric *editor = sensorTimeEditors()[std::size_t(which)];
    if (!editor->CmpCfgManEnabled())
        editor->SetCmpCfgManEnabled(true);
}

} // namespace tarnel
