// The Switch page of the positioning forms: the switching output with its
// events in two panels and its logic diagram. The tables, painters and
// arrow arithmetic are TarnelSwitchPage's; here the controls are built,
// read and moved.
#include "TarnelSwitchControls.h"

#include "TVUND_CfgBit.h"
#include "TVUND_CfgCombo.h"
#include "TVUND_CfgNumeric.h"
#include "TarnelArrow.h"
#include "TarnelFormFrame.h"
#include "TarnelFormWidgets.h"
#include "TarnelImage.h"
#include "TarnelPageImages.h"
#include "TarnelPainterCanvas.h"
#include "TarnelSensorControls.h"

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>

namespace tarnel {

// DisplayPageSwitchExecute divides the function panel's height less 2 by functionRows for the
// button height, here (345 - 2) / 12 = 28. The tool bar is 190 high whether or not the firmware
// version holds back an event, so both gate heights are the same.
const SwitchPageRow tarnel8SwitchRow{
    .events = tarnel8SwitchEvents,
    .digitalIoMode = true,
    .group = {10, 32, 591, 441},
    .imageHeight = 430,
    .functionPanel = {8, 56, 73, 345},
    .functionToolBar = {2, 105, 39, 152},
    .functionButtonWidth = 39,
    .functionRows = 12,
    .functionLabelTop = 116,
    .fifthLabelLeft = 55,
    .toolBarBelowGate = 190,
    .toolBarAtGate = 190,
    .functionListWidth = 300,
    .arrowButtonTops = {114, 149, 285, 320},
    .activationLabel = {87, 56},
    .deactivationLabel = {95, 227},
    .activationPanelTop = 77,
    .deactivationPanelTop = 248,
    .panelWidths = {},
    .panelToolBar = {0, 0, 40, 369},
    .signalInvert = {186, 75},
    .fieldbus = false,
    .limitPictures = false,
};
// The button height comes out at (377 - 2) / 12 = 31. A toolBarAtGate of 0 stands for no fixed
// height: the tool bar then keeps its 375, and it shrinks to 244 when the version holds back an
// event.
const SwitchPageRow tarnel37SwitchRow{
    .events = tarnel37SwitchEvents,
    .digitalIoMode = false,
    .group = {10, 2, 591, 439},
    .imageHeight = 430,
    .functionPanel = {8, 40, 57, 377},
    .functionToolBar = {2, 1, 40, 360},
    .functionButtonWidth = 40,
    .functionRows = 12,
    .functionLabelTop = 12,
    .fifthLabelLeft = 55,
    .toolBarBelowGate = 244,
    .toolBarAtGate = 0,
    .functionListWidth = 375,
    .arrowButtonTops = {90, 125, 309, 344},
    .activationLabel = {87, 32},
    .deactivationLabel = {87, 251},
    .activationPanelTop = 53,
    .deactivationPanelTop = 272,
    .panelWidths = {},
    .panelToolBar = {0, 0, 40, 369},
    .signalInvert = {186, 75},
    .fieldbus = false,
    .limitPictures = true,
};
// With 14 rows the button height is (426 - 2) / 14 = 30. The fieldbus flag puts the function list
// into a scroll box and lets InitComponentPageSwitchExecute recolour the panels. The panel tool
// bar starts 2 further in, which buildSwitchPage turns into a bar of 2 + 40 = 42.
const SwitchPageRow tarnel34SwitchRow{
    .events = tarnel34SwitchEvents,
    .digitalIoMode = false,
    .group = {10, 2, 591, 447},
    .imageHeight = 434,
    .functionPanel = {4, 8, 65, 426},
    .functionToolBar = {0, 0, 39, 420},
    .functionButtonWidth = 39,
    .functionRows = 14,
    .functionLabelTop = 4,
    .fifthLabelLeft = 56,
    .toolBarBelowGate = 244,
    .toolBarAtGate = 0,
    .functionListWidth = 375,
    .arrowButtonTops = {90, 125, 309, 344},
    .activationLabel = {87, 32},
    .deactivationLabel = {95, 251},
    .activationPanelTop = 53,
    .deactivationPanelTop = 272,
    .panelWidths = tarnel34PanelWidths,
    .panelToolBar = {2, 0, 40, 417},
    .signalInvert = {194, 35},
    .fieldbus = true,
    .limitPictures = true,
};

using widgets::colourOf;
using widgets::make;
using widgets::rectOf;
using widgets::WaitCursor;
using namespace pagecontrols;

// Opens the function list when the pointer comes over a panel, closes it
// when the pointer leaves the editing area of the diagram.
class SwitchPageControls::PointerFilter : public QObject {
public:
    explicit PointerFilter(SwitchPageControls &page) : m_page(page) {}

    // Returns false on every path, so the watched widget still handles the event itself and
    // buttons keep their hover and click behaviour.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseMove && type != QEvent::Enter)
            return false;
        // The image is the one watched widget that can close the list, and it needs a position for
        // that, so its Enter events are ignored. Every other watched widget belongs to the two
        // event panels and opens the list on either event.
        if (watched == m_page.Switch1Image) {
            if (type == QEvent::MouseMove) {
                const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
                m_page.Switch1ImageMouseMove(at.x(), at.y());
            }
        } else {
            m_page.Switch1ActivationToolButton1MouseMove();
        }
        return false;
    }

private:
    SwitchPageControls &m_page;
};

SwitchPageControls::SwitchPageControls(const SwitchPageRow &row)
    : m_switchRow(row), m_pointer(std::make_unique<PointerFilter>(*this))
{
}

// Defined here because PointerFilter is complete only in this source file, and deleting the owned
// filter needs the complete type.
SwitchPageControls::~SwitchPageControls() = default;

// The namespace qualification is needed: inside the class the plain name would find this member
// again and recurse without end.
int SwitchPageControls::imageIndexOf(const QWidget *button)
{
    return pagecontrols::imageIndexOf(button);
}

// Creates every control of the page from the row's geometry, without reading any parameter. It has
// to run before the other methods, which use the control pointers without testing them, apart from
// the mode editor and the function scroll box, which not every form has.
void SwitchPageControls::buildSwitchPage(QWidget *sheet, int pulseOrigin)
{
    const SwitchPageRow &row = m_switchRow;
    m_switchSheet = sheet;
    m_pulseOrigin = pulseOrigin;
    // Makes up for the drawing that PaintSwitchLogicExecute put off while the page was hidden.
    // Exceptions end here because they must not travel through Qt's event delivery.
    widgets::whenShown(sheet, [this] {
        if (!m_switchDrawPending)
            return;
        try {
            PaintSwitchLogicExecute();
        } catch (...) {
        }
    });
    // The filter is also the context object of the click connections below. Qt drops them when it
    // is destroyed, so no lambda can run with a page object that is gone.
    QObject *pointer = m_pointer.get();
    if (row.digitalIoMode)
        SwitchSystemDigitalIOMode = modeEditor(sheet, "SwitchSystemDigitalIOMode");
    Switch1GroupBox = make<QGroupBox>(sheet, "Switch1GroupBox", row.group.left, row.group.top,
                                      row.group.width, row.group.height);
    // The mode stands above the group, not over its frame.
    if (SwitchSystemDigitalIOMode)
        SwitchSystemDigitalIOMode->move(12, row.group.top - SwitchSystemDigitalIOMode->height());
    QWidget *box = Switch1GroupBox;
    Switch1Image = make<TarnelImage>(box, "Switch1Image", 2, 7, 575, row.imageHeight);
    // Without mouse tracking Qt reports moves only while a button is pressed, and the list would
    // not close when the pointer merely leaves it.
    Switch1Image->setMouseTracking(true);
    Switch1Image->installEventFilter(pointer);

    const Rect &f = row.functionPanel;
    Switch1FunctionPanel = make<QFrame>(box, "Switch1FunctionPanel", f.left, f.top, f.width, f.height);
    Switch1FunctionPanel->setAutoFillBackground(true);
    Switch1FunctionPanel->setBackgroundRole(QPalette::Base);
    // The Tarnel 34 holds the tool bar and labels in a scroll box of the panel.
    QWidget *list = Switch1FunctionPanel;
    if (row.fieldbus) {
        Switch1FunctionScrollBox = make<QScrollArea>(Switch1FunctionPanel, "Switch1FunctionScrollBox", 2, 1,
                                                     f.width - 7, f.height - 4);
        Switch1FunctionScrollBox->setFrameShape(QFrame::NoFrame);
        Switch1FunctionScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        Switch1FunctionScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        Switch1FunctionScrollBox->setBackgroundRole(QPalette::Base);
        // Created without a parent because setWidget below hands it to the scroll area, which then
        // owns and deletes it.
        list = new QWidget;
        list->setObjectName(QStringLiteral("Switch1FunctionScrollBoxContents"));
        // 375 - 5 gives contents 370 wide, the width switchListTo later gives the scroll box.
        // Until then the box is only 65 - 7 = 58 wide and cuts the captions off.
        list->resize(row.functionListWidth - 5, f.height - 4);
        Switch1FunctionScrollBox->setWidget(list);
    }
    const Rect &t = row.functionToolBar;
    Switch1FunctionToolBar = make<QWidget>(list, "Switch1FunctionToolBar", t.left, t.top, t.width, t.height);
    const auto events = row.events();
    // Index k means the same event in the event table, these two vectors, m_switchEvents and both
    // panels' buttons. Inserting or leaving out an entry in just one of them would make a click
    // write another event's parameter.
    Switch1FunctionToolButton.assign(events.size(), nullptr);
    Switch1FunctionLabel.assign(events.size(), nullptr);
    for (std::size_t k = 0; k < events.size(); ++k) {
        const std::string n = std::to_string(k + 1);
        auto *button = make<QToolButton>(Switch1FunctionToolBar, ("Switch1FunctionToolButton" + n).c_str(), 0,
                                         int(k) * 30, row.functionButtonWidth, 28);
        // Checkable but not auto-exclusive: a second click can release the button again, and
        // releaseOthers keeps at most one pressed.
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setIconSize(QSize(32, 24));
        setImage(button, events[k].image, switchFunctionImage);
        QObject::connect(button, &QToolButton::clicked, pointer,
                         [this, k] { Switch1FunctionToolButton1Click(k); });
        Switch1FunctionToolButton[k] = button;
        // The labels are children of the list, not of the tool bar, so they are placed in the
        // list's coordinates and must be shown and hidden separately from their buttons. The fifth
        // label has its own Left.
        Switch1FunctionLabel[k] =
            caption(list, ("Switch1FunctionLabel" + n).c_str(), k == 4 ? row.fifthLabelLeft : 55,
                    row.functionLabelTop + 30 * int(k), 240, events[k].designCaption);
    }
    // The arrow buttons start disabled, since nothing is selected yet. The click handlers of the
    // list and panel buttons enable the ones that fit the selection.
    const auto arrowButton = [box](const char *name, int top, Qt::ArrowType arrow) {
        auto *button = make<QToolButton>(box, name, 70, top, 30, 25);
        button->setArrowType(arrow);
        button->setEnabled(false);
        return button;
    };
    Switch1ActivationInputButton =
        arrowButton("Switch1ActivationInputButton", row.arrowButtonTops[0], Qt::RightArrow);
    Switch1ActivationOutputButton =
        arrowButton("Switch1ActivationOutputButton", row.arrowButtonTops[1], Qt::LeftArrow);
    Switch1DeactivationInputButton =
        arrowButton("Switch1DeactivationInputButton", row.arrowButtonTops[2], Qt::RightArrow);
    Switch1DeactivationOutputButton =
        arrowButton("Switch1DeactivationOutputButton", row.arrowButtonTops[3], Qt::LeftArrow);
    // Both input buttons share one handler, which tells the sides apart by the button passed to
    // it. The sender must therefore be exactly one of these two pointers.
    QObject::connect(Switch1ActivationInputButton, &QToolButton::clicked, pointer,
                     [this] { Switch1ActivationInputButtonClick(Switch1ActivationInputButton); });
    QObject::connect(Switch1DeactivationInputButton, &QToolButton::clicked, pointer,
                     [this] { Switch1ActivationInputButtonClick(Switch1DeactivationInputButton); });
    QObject::connect(Switch1ActivationOutputButton, &QToolButton::clicked, pointer,
                     [this] { Switch1ActivationOutputButtonClick(); });
    QObject::connect(Switch1DeactivationOutputButton, &QToolButton::clicked, pointer,
                     [this] { Switch1DeactivationOutputButtonClick(); });

    Switch1ActivationPanelLabel = caption(box, "Switch1ActivationPanelLabel", row.activationLabel.x,
                                          row.activationLabel.y, 85, "Activation", true);
    Switch1DeactivationPanelLabel = caption(box, "Switch1DeactivationPanelLabel", row.deactivationLabel.x,
                                            row.deactivationLabel.y, 85, "Deactivation", true);
    // A panel has at least 12 buttons even if the table has fewer events. The surplus ones stay
    // hidden, because SwitchSetFunctionValueExecute shows only indices below the number of events.
    const std::size_t panelButtons = std::max<std::size_t>(12, events.size());
    // Builds one side, activation or deactivation, and stores the results in that side's members.
    // The object names are put together from the prefix, for example Switch1ActivationToolButton1
    // for index 0.
    const auto panel = [&](bool activation) {
        const char *side = activation ? "Activation" : "Deactivation";
        const std::string prefix = std::string("Switch1") + side;
        const SwitchPanelWidths &w = row.panelWidths;
        auto *frame =
            make<QFrame>(box, (prefix + "Panel").c_str(), 107,
                         activation ? row.activationPanelTop : row.deactivationPanelTop, w.wide, 135);
        auto *image = make<TarnelImage>(frame, (prefix + "Image").c_str(), 10, 10, 16, 18);
        auto *scroll = make<QScrollArea>(frame, (prefix + "ScrollBox").c_str(), 2, 2, w.scrollWide, 127);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setBackgroundRole(QPalette::Base);
        // One wheel or arrow step moves by 30, the height of one button, so the rows stay aligned
        // with the box.
        scroll->verticalScrollBar()->setSingleStep(30);
        // The bar's size is set by SwitchSetFunctionValueExecute to fit the shown buttons. A
        // resizable widget would be stretched by the scroll area instead.
        scroll->setWidgetResizable(false);
        // The scroll box places its widget at 0, 0: a tool bar further in
        // is as much wider, with its buttons that far in.
        const int inset = row.panelToolBar.left;
        auto *bar = new QWidget;
        bar->setObjectName(QString::fromStdString(prefix + "ToolBar"));
        bar->resize(inset + row.panelToolBar.width, row.panelToolBar.height);
        scroll->setWidget(bar);
        auto &buttons = activation ? Switch1ActivationToolButton : Switch1DeactivationToolButton;
        buttons.assign(panelButtons, nullptr);
        for (std::size_t i = 0; i < panelButtons; ++i) {
            auto *button = make<QToolButton>(bar, (prefix + "ToolButton" + std::to_string(i + 1)).c_str(),
                                             inset, 30 * int(i), 40, 30);
            button->setCheckable(true);
            button->setAutoRaise(true);
            button->setIconSize(QSize(32, 24));
            // An image index of -1 marks a button that shows no event. Both click handlers test
            // for an index of 0 or more to learn whether event k is in the panel.
            button->setProperty(imageIndexProperty, -1);
            button->setMouseTracking(true);
            button->installEventFilter(pointer);
            // The index captured is the event's index, not the row in which the button appears. It
            // stays right when SwitchSetFunctionValueExecute moves the shown buttons together.
            QObject::connect(button, &QToolButton::clicked, pointer, [this, activation, i] {
                if (activation)
                    Switch1ActivationToolButton1Click(int(i));
                else
                    Switch1DeactivationToolButton1Click(int(i));
            });
            buttons[i] = button;
        }
        // The free area beside and below the buttons must open the list too, above all in an empty
        // panel, where no button is visible. Mouse moves over a scroll area go to its viewport, so
        // the viewport is watched as well.
        for (QWidget *watched : {static_cast<QWidget *>(scroll), scroll->viewport(), bar}) {
            watched->setMouseTracking(true);
            watched->installEventFilter(pointer);
        }
        (activation ? Switch1ActivationPanel : Switch1DeactivationPanel) = frame;
        (activation ? Switch1ActivationImage : Switch1DeactivationImage) = image;
        (activation ? Switch1ActivationScrollBox : Switch1DeactivationScrollBox) = scroll;
        (activation ? Switch1ActivationToolBar : Switch1DeactivationToolBar) = bar;
        // The mark stays hidden until DisplayPageSwitchExecute hands it to ShowParameterStateMark
        // with the states it has read.
        image->hide();
    };
    panel(true);
    panel(false);

    Switch1SignalInvert =
        bitEditor(box, "Switch1SignalInvert", row.signalInvert.x, row.signalInvert.y, 194, 170);
    Switch1PulseWidth = make<TVUND_CfgNumeric>(box, "Switch1PulseWidth", 270, 199, 171, 27);
    Switch1PulseWidth->beginLoading();
    Switch1PulseWidth->SetCmpLabelSize(90);
    Switch1PulseWidth->SetCmpComponentSize(60);
    Switch1PulseWidth->SetCmpComponentHeight(25);
    Switch1PulseWidth->Loaded();
    Switch1PulseWidthUnit = caption(box, "Switch1PulseWidthUnit", 445, 210, 20, "ms");
    Switch1PortImage = make<TarnelImage>(box, "Switch1PortImage", 513, 156, 16, 16);
    picture(Switch1PortImage, switchPortImage());
    Switch1PulseWidthArrow = make<TarnelArrow>(box, "Switch1PulseWidthArrow", 312, 186, 9, 9);
    Switch1PulseWidthArrow->onMouseMove = [this](int x, Qt::MouseButtons buttons) {
        // Moves without the left button held are ignored, so passing over the arrow does not
        // change the pulse width.
        if (buttons & Qt::LeftButton)
            Switch1PulseWidthArrowMouseMove(x);
    };
    Switch1PulseWidthArrow->onMouseUp = [this] { Switch1PulseDelayArrowMouseUp(); };
    // The arrow's Top as built is kept for the painter, which receives it in SwitchDiagram beside
    // the arrow's current rectangle.
    m_arrowTop = Switch1PulseWidthArrow->y();
    // Puts the image behind its siblings in the group, so that the panels, editors and arrow stay
    // visible over the drawing and receive the mouse themselves.
    Switch1Image->lower();
}

void SwitchPageControls::InitComponentPageSwitchExecute()
{
    try {
        // The viewports are coloured along with the scroll boxes and tool bars, because a viewport
        // covers its scroll area and would show its own background in the part the bar leaves
        // free.
        if (m_switchRow.fieldbus)
            if (const auto colour = fieldbusColour(formWindow()))
                for (QWidget *w :
                     {static_cast<QWidget *>(Switch1ActivationToolBar), Switch1DeactivationToolBar,
                      static_cast<QWidget *>(Switch1ActivationScrollBox),
                      static_cast<QWidget *>(Switch1DeactivationScrollBox),
                      Switch1ActivationScrollBox->viewport(), Switch1DeactivationScrollBox->viewport()})
                    fill(w, *colour);
        // The Monitoring page's lists live as long as the form: looked up
        // once, not through every control of the form at each display.
        if (m_switchRow.limitPictures)
            for (int l = 0; l < 2; ++l)
                if (!m_limitMode[l])
                    m_limitMode[l] = formWindow()->findChild<TVUND_CfgCombo *>(
                        QStringLiteral("MonitoringLimit%1Mode").arg(l + 1));
        const auto changed = [this](TVUND_CfgBase *sender) { ComponentChangeActualValueExecute(sender); };
        if (SwitchSystemDigitalIOMode)
            widgets::bindEditor(SwitchSystemDigitalIOMode, "system.digital_io_mode");
        // The handler is set before the editor is bound, so a change reported during the binding
        // would already reach it. The mode editor above is bound without a handler of its own.
        Switch1SignalInvert->OnComponentChange = changed;
        widgets::bindEditor(Switch1SignalInvert, "switch.switch0.inversion");
        Switch1PulseWidth->OnComponentChange = changed;
        widgets::bindEditor(Switch1PulseWidth, "switch.switch0.pulse_duration");
    } catch (...) {
    }
}

// Looks up the activation and deactivation parameters of each event the firmware version offers.
// It must run again before each display, as the version or the layout may have changed and the
// pointers are kept in m_switchEvents.
void SwitchPageControls::findSwitchEvents()
{
    const auto events = m_switchRow.events();
    // Clears every pair first, so that no pointer of an earlier layout survives. Events skipped
    // below keep their empty pair, which leaves the indices aligned with the event table.
    m_switchEvents.assign(events.size(), {});
    for (std::size_t k = 0; k < events.size(); ++k) {
        if (!switchEventOffered(events[k], versionNumber()))
            continue;
        // An event the layout lacks is neither offered nor read.
        const Parameter *on = FindConfigParameter(std::string(switchActivationPrefix) + events[k].leaf);
        const Parameter *off = FindConfigParameter(std::string(switchDeactivationPrefix) + events[k].leaf);
        if (on && off)
            m_switchEvents[k] = {on, off};
    }
}

// Testing the activation pointer is enough, because findSwitchEvents stores both pointers or
// neither.
bool SwitchPageControls::switchEventShown(std::size_t k) const
{
    return k < m_switchEvents.size() && m_switchEvents[k].activation;
}

// Events 1 and 2 are limit 1's, 3 and 4 limit 2's.
void SwitchPageControls::showLimitPictures()
{
    for (int l = 0; l < 2; ++l) {
        if (!m_limitMode[l])
            continue;
        // The limits count from 1 here and from 0 in the loop. Limit 1 (l = 0) sets buttons 0 and
        // 1, limit 2 (l = 1) sets buttons 2 and 3.
        const auto images = limitEventImages(l + 1, m_limitMode[l]->CmpValueActual());
        for (std::size_t i = 0; i < 2; ++i)
            setImage(Switch1FunctionToolButton[std::size_t(2 * l) + i], images[i], switchFunctionImage);
    }
}

// After the re-reads, which bring the editors' captions of the language.
// The pulse width's box stays under its arrow: a longer caption grows to
// the left.
void SwitchPageControls::fitSwitchCaptions()
{
    if (SwitchSystemDigitalIOMode)
        fitEditorLabel(SwitchSystemDigitalIOMode);
    fitEditorLabel(Switch1SignalInvert);
    // The right edge is taken from the design geometry and not from the current one, so repeated
    // calls do not make the box drift. With the built 270 and 171 the edge is 441, and a fitted
    // width of 200 would put Left at 241.
    const int boxRight = designLeft(Switch1PulseWidth) + designWidth(Switch1PulseWidth);
    fitEditorLabel(Switch1PulseWidth);
    Switch1PulseWidth->move(boxRight - Switch1PulseWidth->width(), Switch1PulseWidth->y());
}

// Reads the page's parameters anew and brings all controls in line with them. The order matters:
// limit images and event lookup come first, then the two sets of active events, then the panels
// filled from those sets, and the drawing last, because it reads the panels' final sizes.
void SwitchPageControls::DisplayPageSwitchExecute()
{
    WaitCursor cursor;
    try {
        const SwitchPageRow &row = m_switchRow;
        // The mark on the tab is cleared first and set again below only if the group or one of its
        // events gives reason to.
        setTabImageIndex(m_switchSheet, -1);
        Switch1FunctionToolBar->resize(Switch1FunctionToolBar->width(), Switch1FunctionPanel->height() - 2);
        const int firstHeight = Switch1FunctionToolBar->height();
        // Whole-number division; what remains is left unused, as with 343 / 12 = 28 and a
        // remainder of 7.
        m_functionButtonHeight = firstHeight / row.functionRows;
        // Without a manager there is nothing to read: the button height is already known, while
        // the panels and the drawing stay as they were.
        if (!managerExists())
            return;
        if (const Parameter *group = FindConfigParameter("switch.switch0"))
            if (GetParameterGroupState(group) & stateInvalid)
                setTabImageIndex(m_switchSheet, 0);
        // Has to come before the panels are filled, since SwitchSetFunctionValueExecute copies the
        // image index from the function buttons.
        if (row.limitPictures)
            showLimitPictures();
        findSwitchEvents();
        const auto events = row.events();
        bool belowGate = false;
        for (std::size_t k = 0; k < events.size(); ++k) {
            // One event held back by the version is enough. An event that is merely absent from
            // the layout is hidden as well but does not count here, so it leaves the tool bar's
            // height alone.
            belowGate = belowGate || !switchEventOffered(events[k], versionNumber());
            const bool shown = switchEventShown(k);
            Switch1FunctionToolButton[k]->setVisible(shown);
            Switch1FunctionLabel[k]->setVisible(shown);
            Switch1FunctionToolButton[k]->setGeometry(0, int(k) * 30, row.functionButtonWidth,
                                                      m_functionButtonHeight);
        }
        const int height = belowGate ? row.toolBarBelowGate : row.toolBarAtGate;
        // A row height of 0 keeps the height derived from the panel.
        Switch1FunctionToolBar->resize(Switch1FunctionToolBar->width(), height > 0 ? height : firstHeight);
        Switch1SignalInvert->reInitFromCongigManager();
        // switchListTo hides this editor while the list is open, and a refresh in that state must
        // not bring it back over the panels.
        Switch1SignalInvert->setVisible(Switch1FunctionPanelTag == 0);
        Switch1PulseWidth->reInitFromCongigManager();
        fitSwitchCaptions();
        // Returns the masks of all events whose parameter is not 0, joined by OR. If the first
        // three shown events read 1, 0 and 1, the result is the masks of events 0 and 2. It must
        // run after findSwitchEvents.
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
                // The states of switched-off events count too, so the panel's mark can appear for
                // an event that has no button in the panel.
                state |= GetParameterGroupState(parameter);
            }
            ShowParameterStateMark(state, m_switchSheet, panel, image);
            return set;
        };
        const std::uint32_t activation = pass(true, Switch1ActivationPanel, Switch1ActivationImage);
        const std::uint32_t deactivation = pass(false, Switch1DeactivationPanel, Switch1DeactivationImage);
        // The two tags part ways after this. The panel tag keeps the whole set for the drawing,
        // while the tool bar tag is overwritten with a single mask by the next click on a panel
        // button. SwitchSetFunctionValueExecute reads the tool bar tag, so it has to follow at
        // once.
        Switch1ActivationToolBarTag = Switch1ActivationPanelTag = activation;
        SwitchSetFunctionValueExecute(true);
        Switch1DeactivationToolBarTag = Switch1DeactivationPanelTag = deactivation;
        SwitchSetFunctionValueExecute(false);
        PaintSwitchLogicExecute();
    } catch (...) {
    }
}

// Shows one button for each event in the side's tool bar tag, which must hold the full set at this
// point and not the mask of a clicked button. Hidden buttons get the image index -1, by which the
// click handlers recognise them.
void SwitchPageControls::SwitchSetFunctionValueExecute(bool activation)
{
    const std::uint32_t set = activation ? Switch1ActivationToolBarTag : Switch1DeactivationToolBarTag;
    auto &buttons = activation ? Switch1ActivationToolButton : Switch1DeactivationToolButton;
    QFrame *panel = activation ? Switch1ActivationPanel : Switch1DeactivationPanel;
    QScrollArea *scroll = activation ? Switch1ActivationScrollBox : Switch1DeactivationScrollBox;
    // Each button is set once to what it shows now, so that an unchanged
    // panel costs no hiding, showing or property events.
    const auto events = m_switchRow.events();
    // Counts the shown buttons and gives each its row, which closes the gaps: events 0, 3 and 5
    // appear at 0, 30 and 60 while keeping their places in the vector.
    int n = 0;
    for (std::size_t k = 0; k < buttons.size(); ++k) {
        QToolButton *button = buttons[k];
        const bool shown = k < events.size() && (set & events[k].mask) != 0 && switchEventShown(k);
        const int image = shown ? imageIndexOf(Switch1FunctionToolButton[k]) : -1;
        if (imageIndexOf(button) != image)
            button->setProperty(imageIndexProperty, image);
        if (!shown) {
            button->hide();
            continue;
        }
        showPicture(button, image, switchFunctionImage);
        // Every refresh drops the selection in the panel, because the buttons may stand in other
        // rows than before.
        button->setChecked(false);
        button->setToolTip(Switch1FunctionLabel[k]->text());
        button->setGeometry(m_switchRow.panelToolBar.left, 30 * n, 40, 30);
        button->show();
        ++n;
    }
    const SwitchPanelSizes sizes = switchPanelSizes(n, m_switchRow.panelWidths);
    panel->resize(sizes.panelWidth, panel->height());
    scroll->resize(sizes.scrollWidth, scroll->height());
    // The bar's height is the range the scroll box can scroll over. It follows the number of shown
    // buttons, so one cannot scroll into the rows of hidden ones.
    scroll->widget()->resize(scroll->widget()->width(), sizes.range);
}

namespace {

// A null keep releases the whole group. setChecked does not emit clicked, so no click handler is
// called from here.
void releaseOthers(std::span<QToolButton *const> group, const QToolButton *keep)
{
    for (QToolButton *button : group)
        if (button != keep)
            button->setChecked(false);
}

} // namespace

// Selects an event for adding to a panel. The mask goes into the function tool bar tag, from which
// the input arrows later find the event again.
void SwitchPageControls::Switch1FunctionToolButton1Click(std::size_t k)
{
    const auto events = m_switchRow.events();
    if (k >= events.size())
        return;
    QToolButton *clicked = Switch1FunctionToolButton[k];
    releaseOthers(Switch1FunctionToolButton, clicked);
    Switch1FunctionToolBarTag = events[k].mask;
    if (!clicked->isChecked())
        return;
    // Panel button k shows event k when the event is in that panel.
    const auto inPanel = [k](const std::vector<QToolButton *> &buttons) {
        return k < buttons.size() && imageIndexOf(buttons[k]) >= 0;
    };
    // An input arrow is offered only for a panel that lacks the event. One already in Activation
    // but not in Deactivation enables just the deactivation arrow. The output arrows go off
    // because the selection now lies in the list.
    Switch1ActivationInputButton->setEnabled(!inPanel(Switch1ActivationToolButton));
    Switch1ActivationOutputButton->setEnabled(false);
    Switch1DeactivationInputButton->setEnabled(!inPanel(Switch1DeactivationToolButton));
    Switch1DeactivationOutputButton->setEnabled(false);
}

// Adds the selected event to one side by writing 1 to its parameter, whose path is the side's
// prefix followed by the event's leaf. The panel itself is not changed here: its button appears
// when DisplayPageSwitchExecute reads the value back.
void SwitchPageControls::Switch1ActivationInputButtonClick(QToolButton *sender)
{
    const bool activation = sender == Switch1ActivationInputButton;
    const auto events = m_switchRow.events();
    if (const auto k = switchEventOfMask(events, Switch1FunctionToolBarTag)) {
        Switch1FunctionToolButton[*k]->setChecked(false);
        const std::string path =
            (activation ? switchActivationPrefix : switchDeactivationPrefix) + std::string(events[*k].leaf);
        if (managerExists())
            if (const Parameter *parameter = FindConfigParameter(path))
                SetConfigParameterValue(parameter, "1");
    }
    // Both arrows go off, even if the event could still be added to the other side. The list
    // button has been released, so the event must be selected again first.
    Switch1ActivationInputButton->setEnabled(false);
    Switch1DeactivationInputButton->setEnabled(false);
}

// Selects an event in one panel for removal, the counterpart of Switch1FunctionToolButton1Click.
// The index is that of the event and is checked against the button vector, which can be longer
// than the event table.
void SwitchPageControls::switchPanelButtonClick(bool activation, int index)
{
    auto &buttons = activation ? Switch1ActivationToolButton : Switch1DeactivationToolButton;
    if (index < 0 || std::size_t(index) >= buttons.size())
        return;
    QToolButton *clicked = buttons[std::size_t(index)];
    releaseOthers(buttons, clicked);
    // Panel button k belongs to event k; a button showing no event leaves the selection.
    const auto events = m_switchRow.events();
    if (std::size_t(index) < events.size() && imageIndexOf(clicked) >= 0)
        (activation ? Switch1ActivationToolBarTag : Switch1DeactivationToolBarTag) =
            events[std::size_t(index)].mask;
    if (!clicked->isChecked())
        return;
    // The selection moves from the list to the panel, so all list buttons are released. This
    // side's arrows then swap: adding is off, removing is on.
    releaseOthers(Switch1FunctionToolButton, nullptr);
    (activation ? Switch1ActivationInputButton : Switch1DeactivationInputButton)->setEnabled(false);
    (activation ? Switch1ActivationOutputButton : Switch1DeactivationOutputButton)->setEnabled(true);
}

void SwitchPageControls::Switch1ActivationToolButton1Click(int index)
{
    switchPanelButtonClick(true, index);
}

void SwitchPageControls::Switch1DeactivationToolButton1Click(int index)
{
    switchPanelButtonClick(false, index);
}

// Removes the selected event by writing 0; the parameter itself stays in the configuration. The
// event is found through the side's tool bar tag, which switchPanelButtonClick has narrowed to one
// mask.
void SwitchPageControls::switchOutputClick(bool activation)
{
    const auto events = m_switchRow.events();
    const std::uint32_t selected = activation ? Switch1ActivationToolBarTag : Switch1DeactivationToolBarTag;
    if (const auto k = switchEventOfMask(events, selected)) {
        (activation ? Switch1ActivationToolButton : Switch1DeactivationToolButton)[*k]->setChecked(false);
        const std::string path =
            (activation ? switchActivationPrefix : switchDeactivationPrefix) + std::string(events[*k].leaf);
        if (managerExists())
            if (const Parameter *parameter = FindConfigParameter(path))
                SetConfigParameterValue(parameter, "0");
    }
    Switch1ActivationOutputButton->setEnabled(false);
    Switch1DeactivationOutputButton->setEnabled(false);
}

void SwitchPageControls::Switch1ActivationOutputButtonClick()
{
    switchOutputClick(true);
}

void SwitchPageControls::Switch1DeactivationOutputButtonClick()
{
    switchOutputClick(false);
}

void SwitchPageControls::Switch1ActivationToolButton1MouseMove()
{
    SwitchZoomOutFunctionPanelExecute();
}

// Closes the open list once the pointer is left of the function panel, above or below it, or more
// than 30 right of the activation panel. On the Tarnel 8 the panel reaches from 56 to 56 + 345 =
// 401, so y = 402 closes it. The gap between list and panels counts as inside, which lets the
// pointer cross it.
void SwitchPageControls::Switch1ImageMouseMove(int x, int y)
{
    if (Switch1FunctionPanelTag == 0)
        return;
    const QRect f = Switch1FunctionPanel->geometry();
    const QWidget *a = Switch1ActivationPanel;
    if (x < f.left() || x > a->x() + a->width() + 30 || y < f.top() || y > f.top() + f.height())
        SwitchZoomInFunctionPanelExecute();
}

// Collects everything the painter needs from the controls' present state. Callers must therefore
// move, resize and set the controls before painting. The rectangles all belong to children of the
// same group box and so share one coordinate system.
SwitchDiagram SwitchPageControls::switchDiagram()
{
    SwitchDiagram d;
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
    // The panel tags are read and not the tool bar tags, since the latter may hold only the mask
    // of the last clicked button.
    d.activationSet = Switch1ActivationPanelTag;
    d.deactivationSet = Switch1DeactivationPanelTag;
    d.listOpen = Switch1FunctionPanelTag != 0;
    d.inverted = Switch1SignalInvert->CmpValueActual();
    d.pulse = {Switch1PulseWidth->CmpValueActual(), Switch1PulseWidth->CmpValueMaximum()};
    d.background = colourOf(Switch1GroupBox->palette().color(QPalette::Window));
    d.formColour = colourOf(formWindow()->palette().color(QPalette::Window));
    return d;
}

// Draws the diagram and moves the controls to the places the painter returns. A canvas passed in
// replaces the screen images, but the controls are moved all the same.
void SwitchPageControls::PaintSwitchLogicExecute(Canvas *recording)
{
    const SwitchDiagram d = switchDiagram();
    const auto events = m_switchRow.events();
    SwitchPlaces places;
    // A hidden page draws when it is shown; its controls move at once.
    NullCanvas hidden;
    // The drawing is skipped on a hidden page, yet the painter still runs on a canvas that
    // discards its output, because its return value gives the places. The flag makes the whenShown
    // handler draw for real later.
    if (!recording && !m_switchSheet->isVisible()) {
        m_switchDrawPending = true;
        recording = &hidden;
    } else if (!recording) {
        m_switchDrawPending = false;
    }
    if (recording) {
        // No arrow canvas is passed here, so the arrow's own image is left untouched in this case.
        places = paintSwitchLogic(*recording, nullptr, d, events, m_pulseOrigin);
    } else {
        PainterCanvas image(Switch1Image->canvasImage(), Switch1Image->font());
        PainterCanvas arrow(Switch1PulseWidthArrow->canvasImage(), formWindow()->font());
        places = paintSwitchLogic(image, &arrow, d, events, m_pulseOrigin);
    }
    Switch1SignalInvert->move(places.signalInvertLeft, Switch1SignalInvert->y());
    Switch1PulseWidth->move(places.pulseWidthLeft, Switch1PulseWidth->y());
    Switch1PulseWidthUnit->move(places.pulseUnitLeft, Switch1PulseWidthUnit->y());
    Switch1PortImage->setVisible(places.portShown);
    // Without a place from the painter the arrow stays where it is. The other controls receive a
    // new Left each time and keep their Top.
    if (places.arrowLeft)
        Switch1PulseWidthArrow->move(*places.arrowLeft, Switch1PulseWidthArrow->y());
}

// Puts the arrow where the editor's current value belongs on the scale, without redrawing the
// diagram.
void SwitchPageControls::SetSwitchPulseWidthArrowToActualPositionExecute()
{
    Switch1PulseWidthArrow->move(
        placePulseArrow({Switch1PulseWidth->CmpValueActual(), Switch1PulseWidth->CmpValueMaximum()},
                        m_pulseOrigin, m_pulseRange),
        Switch1PulseWidthArrow->y());
}

// The x reported is relative to the arrow, so the arrow's own Left is added: at 312 a move to x =
// 6 asks for 318. dragPulseArrow turns this into the final Left and the value, or gives none, and
// then the move is ignored.
void SwitchPageControls::Switch1PulseWidthArrowMouseMove(int x)
{
    const auto drag = dragPulseArrow(Switch1PulseWidthArrow->x() + x, m_pulseOrigin,
                                     Switch1PulseWidth->CmpValueMaximum(), m_pulseRange);
    if (!drag)
        return;
    Switch1PulseWidthArrow->move(drag->left, Switch1PulseWidthArrow->y());
    // The editor is detached from the configuration manager before its value is set, so the steps
    // of a drag stay in the editor. The switch is turned back on in Switch1PulseDelayArrowMouseUp.
    Switch1PulseWidth->SetCmpCfgManEnabled(false);
    Switch1PulseWidth->SetCmpValueActual(drag->value);
    // Comes after the arrow and value are set, because switchDiagram reads both from the controls.
    PaintSwitchLogicExecute();
}

void SwitchPageControls::Switch1PulseDelayArrowMouseUp()
{
    // Only a drag that really moved has turned the switch off. A plain click on the arrow finds it
    // on and changes nothing.
    if (!Switch1PulseWidth->CmpCfgManEnabled())
        Switch1PulseWidth->SetCmpCfgManEnabled(true);
}

// Opens or closes the function list and shifts the panels, their labels and the arrow buttons to
// match. Only horizontal places change; each Top stays as the row set it.
void SwitchPageControls::switchListTo(bool open)
{
    const SwitchListPlaces places =
        switchListPlaces(open, Switch1ActivationInputButton->width(), m_switchRow.functionListWidth);
    // Set before the drawing at the end, which reads it as listOpen. DisplayPageSwitchExecute and
    // the mouse handlers also go by this tag.
    Switch1FunctionPanelTag = open ? 1 : 0;
    Switch1FunctionPanel->setGeometry(places.functionLeft, Switch1FunctionPanel->y(), places.functionWidth,
                                      Switch1FunctionPanel->height());
    Switch1FunctionPanel->setVisible(open);
    if (Switch1FunctionScrollBox) {
        // 370 is the width of the scroll box's contents, so the captions fit without a horizontal
        // scroll bar, which is switched off.
        Switch1FunctionScrollBox->setGeometry(2, Switch1FunctionScrollBox->y(), 370,
                                              Switch1FunctionScrollBox->height());
        Switch1FunctionScrollBox->setVisible(open);
    }
    for (QToolButton *button : {Switch1ActivationInputButton, Switch1ActivationOutputButton,
                                Switch1DeactivationInputButton, Switch1DeactivationOutputButton}) {
        button->move(places.buttonsLeft, button->y());
        button->setVisible(open);
    }
    Switch1ActivationPanel->move(places.panelLeft, Switch1ActivationPanel->y());
    Switch1DeactivationPanel->move(places.panelLeft, Switch1DeactivationPanel->y());
    fitCaption(Switch1ActivationPanelLabel, places.labelLeft);
    fitCaption(Switch1DeactivationPanelLabel, places.labelLeft);
    // The signal and pulse controls are the counterpart of the list: they show only while it is
    // closed.
    for (QWidget *w : std::initializer_list<QWidget *>{Switch1SignalInvert, Switch1PulseWidth,
                                                       Switch1PulseWidthUnit, Switch1PulseWidthArrow})
        w->setVisible(!open);
    // Must come last, as the painter takes the panels' rectangles from their new places.
    PaintSwitchLogicExecute();
}

// Opens the list, despite its name. Each mouse move over a panel ends up here, so the test of the
// tag keeps an open list from being laid out and drawn again.
void SwitchPageControls::SwitchZoomOutFunctionPanelExecute()
{
    if (Switch1FunctionPanelTag == 0)
        switchListTo(true);
}

// Closes the list and does nothing if it is closed already.
void SwitchPageControls::SwitchZoomInFunctionPanelExecute()
{
    if (Switch1FunctionPanelTag != 0)
        switchListTo(false);
}

} // namespace tarnel
