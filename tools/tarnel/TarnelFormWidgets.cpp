/*
 * Builds, marks, sizes and redraws the widgets that the positioning forms share. A tab mark is
 * recorded as a property on its sheet by setTabImageIndex and reaches the tab through showTabMark,
 * at once or, while a MarksHeld guard exists, when the last guard ends. A control page is built
 * once by buildControlPage; displayPositionControl then reloads its editors, derives what is shown
 * from their values and repaints the diagram if its inputs changed. Parameter lookups, state
 * ratings and form sizes come from FormFrame, so this code mainly carries results over to Qt.
 */
#include "TarnelFormWidgets.h"

#include "TarnelCaptionFit.h"

#include "ImageList.h"
#include "KelSingleInstance.h"
#include "LangReader.h"
#include "SkarnCfgConfigManager.h"
#include "TVUND_CfgBit.h"
#include "TVUND_CfgCombo.h"
#include "TVUND_CfgNumeric.h"
#include "TarnelImage.h"
#include "TarnelPainterCanvas.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <cctype>
#include <optional>

namespace tarnel::widgets {

namespace {

// The mark a sheet is meant to have, stored on the sheet itself. The icon on the tab follows it
// and has a property of its own, because the two may differ for a while.
constexpr const char *tabImageProperty = "TarnelImageIndex";

} // namespace

// An opaque label fills its own rectangle, so a picture beneath does not show through behind the
// text.
QLabel *label(QWidget *parent, const char *name, int left, int top, const char *design, bool transparent)
{
    auto *l = make<QLabel>(parent, name, left, top, 300, 17);
    l->setText(QString::fromLatin1(design));
    if (transparent)
        l->setAttribute(Qt::WA_TranslucentBackground);
    else
        l->setAutoFillBackground(true);
    return l;
}

// With the name "TabPopupMenu" and two items, the entries read "TabPopupMenu0" and "TabPopupMenu1"
// and their object names are "TabMenuItem0" and "TabMenuItem1". The owner widget deletes the menu.
QMenu *popupMenu(QWidget *owner, const char *name, int items)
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

// Red goes into the lowest byte and blue into the third, the order of the form colours: red 0xF1,
// green 0xF2, blue 0xB3 gives 0xB3F2F1, which is differsColour. Alpha is dropped.
Colour colourOf(const QColor &colour)
{
    return static_cast<Colour>(colour.red()) | (static_cast<Colour>(colour.green()) << 8) |
           (static_cast<Colour>(colour.blue()) << 16);
}

// The position is relative to the widget's parent, so rectangles can be compared only between
// widgets of the same parent.
Rect rectOf(const QWidget *widget)
{
    return {widget->x(), widget->y(), widget->width(), widget->height()};
}

// Works byte by byte; the unsigned char parameter matters because toupper is undefined for
// negative values other than EOF.
std::string upperCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// Qt stacks override cursors, so these guards may be nested; each destructor takes back one level,
// also when an exception leaves the scope.
WaitCursor::WaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    QApplication::restoreOverrideCursor();
}

int tabImageIndex(const QWidget *tabSheet)
{
    const QVariant index = tabSheet ? tabSheet->property(tabImageProperty) : QVariant();
    return index.isValid() ? index.toInt() : -1;
}

namespace {

// Keeps the bar's height the same with and without marks. With icons 16 high and a font 13 high an
// unmarked tab gets 3 more; a font higher than the icon adds nothing. If the height changed with
// the first mark, placesChange would report a move and the full layout would run.
class MarkedTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override
    {
        QSize size = QTabBar::tabSizeHint(index);
        // An unmarked tab as high as a marked one (the mark or the text,
        // whichever is higher, sets it).
        if (tabIcon(index).isNull())
            size.rheight() += std::max(0, iconSize().height() - fontMetrics().height());
        return size;
    }
};

} // namespace

// The bar has to be replaced before the first page is added, hence here. The object name is the
// one Qt gives its own tab bar, so lookups by that name still find it.
MarkedPageControl::MarkedPageControl(QWidget *parent) : QTabWidget(parent)
{
    auto *bar = new MarkedTabBar(this);
    bar->setObjectName(QStringLiteral("qt_tabwidget_tabbar"));
    setTabBar(bar);
}

// Filters only layout requests of a visible control that would move nothing; those go straight to
// QWidget, past QTabWidget's own layout. A hidden control gets the full layout.
bool MarkedPageControl::event(QEvent *event)
{
    // A mark changed asks for a new layout; Qt's would repaint every sheet
    // even where nothing moves.
    if (event->type() == QEvent::LayoutRequest && isVisible() && !placesChange())
        return QWidget::event(event);
    return QTabWidget::event(event);
}

int MarkedPageControl::frameWidth() const
{
    // The style's place asks the tab bar for its size, which lays out every
    // tab: a shown control's sheets are measured instead, cheaply.
    if (const QWidget *sheet = currentWidget(); sheet && isVisible())
        return width() - sheet->width();
    // While the control is hidden its sheets may not have been laid out yet, so their widths prove
    // nothing and the style is asked instead.
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    return width() - style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this).width();
}

// True means that Qt's layout has to run. That is also the answer where this comparison cannot
// decide: without a current sheet, or with a corner widget, which takes room of its own. Otherwise
// the places the style wants for the tab bar and for the stack holding the sheets are compared
// with the present ones.
bool MarkedPageControl::placesChange() const
{
    const QWidget *sheet = currentWidget();
    const QWidget *stack = sheet ? sheet->parentWidget() : nullptr;
    if (!stack || cornerWidget(Qt::TopLeftCorner) || cornerWidget(Qt::TopRightCorner))
        return true;
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_TabWidgetTabBar, &option, this) != tabBar()->geometry() ||
           style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this) != stack->geometry();
}

namespace {

// The mark the tab shows, which lags behind the sheet's while marks are held.
constexpr const char *tabIconProperty = "TarnelTabIconIndex";

// Touches the tab only if the mark differs from the one last shown there. An index of -1, or a
// missing image list, sets an empty icon and so removes the mark.
void showTabMark(QTabWidget *pages, QWidget *tabSheet, int index, const gui::ImageList *stateImages)
{
    const QVariant shown = tabSheet->property(tabIconProperty);
    if ((shown.isValid() ? shown.toInt() : -1) == index)
        return;
    tabSheet->setProperty(tabIconProperty, index);
    const int at = pages->indexOf(tabSheet);
    if (at >= 0)
        // Through the tab bar: the page control's own call lays out and
        // repaints every sheet.
        pages->tabBar()->setTabIcon(at, index >= 0 && stateImages ? stateImages->icon(index) : QIcon());
}

} // namespace

// Guards may be nested: the counter sits in the page control, and only the last one to end shows
// the marks, using its own image list. For a plain QTabWidget the cast gives null and marks are
// shown at once. The page control and the image list must outlive the guard.
MarkedPageControl::MarksHeld::MarksHeld(QTabWidget *pages, const gui::ImageList *stateImages)
    : m_pages(dynamic_cast<MarkedPageControl *>(pages)), m_stateImages(stateImages)
{
    if (m_pages)
        ++m_pages->m_marksHeld;
}

MarkedPageControl::MarksHeld::~MarksHeld()
{
    if (!m_pages || --m_pages->m_marksHeld > 0)
        return;
    // The sheets' recorded marks are brought to the tabs in one pass. A sheet that went from 0 to
    // -1 and back to 0 meanwhile still matches its tab, so nothing is redrawn. The catch is needed
    // because an exception leaving a destructor ends the program.
    try {
        for (int at = 0; at < m_pages->count(); ++at)
            if (QWidget *sheet = m_pages->widget(at))
                showTabMark(m_pages, sheet, tabImageIndex(sheet), m_stateImages);
    } catch (...) {
        // A mark not shown is shown by the next display.
    }
}

void setTabImageIndex(QTabWidget *pages, QWidget *tabSheet, int index, const gui::ImageList *stateImages)
{
    // Every display clears and sets the mark again: only a change reaches the tab.
    if (!tabSheet || tabImageIndex(tabSheet) == index)
        return;
    // Recorded even while marks are held, since the guard's destructor reads the mark from this
    // property.
    tabSheet->setProperty(tabImageProperty, index);
    if (const auto *marked = dynamic_cast<const MarkedPageControl *>(pages); marked && marked->holdsMarks())
        return;
    showTabMark(pages, tabSheet, index, stateImages);
}

namespace {

// Belongs to the widget it watches as its QObject child, so it is deleted with it and no one has
// to keep the pointer.
class ShowHook : public QObject {
public:
    ShowHook(QWidget *widget, std::function<void()> draw) : QObject(widget), m_draw(std::move(draw))
    {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter runs before the widget handles the event, so the drawing is done before the
        // widget's own show handling. Returning false lets the event go on to the widget.
        if (event->type() == QEvent::Show && watched == parent())
            m_draw();
        return false;
    }

private:
    std::function<void()> m_draw;
};

} // namespace

// The function runs on each show, not just the first, and whatever it captures must live as long
// as the widget. A second call for the same widget adds a further hook and does not replace the
// first.
void whenShown(QWidget *widget, std::function<void()> draw)
{
    new ShowHook(widget, std::move(draw));
}

// A sheet that is not in the page control has index -1 and is ignored, and a tab already in the
// wanted state is left alone.
void setTabShown(QTabWidget *pages, QWidget *tabSheet, bool shown)
{
    const int at = pages->indexOf(tabSheet);
    if (at >= 0 && pages->isTabVisible(at) != shown)
        pages->setTabVisible(at, shown);
}

// Bits 2 call markTab, fill the control with the error colour and show image 0; bits 0 give the
// control the form's colour and hide the image. The tab mark is only set here, so the caller has
// to clear it before rating a page again. Control and image may be null.
void showStateMark(QWidget *form, int stateBits, QWidget *control, QWidget *image,
                   const gui::ImageList *stateImages, const std::function<void()> &markTab)
{
    const StateMark mark = FormFrame::stateMark(stateBits);
    if (mark.markTab)
        markTab();
    if (control) {
        control->setAutoFillBackground(!mark.formColour);
        // A copy of the control's palette with only the Window role changed, so that its text and
        // other colours stay as they were.
        QPalette palette = control->palette();
        palette.setColor(QPalette::Window,
                         mark.formColour ? form->palette().color(QPalette::Window) : toQColor(mark.colour));
        control->setPalette(palette);
    }
    if (auto *picture = qobject_cast<TarnelImage *>(image)) {
        picture->setVisible(mark.stateImage >= 0);
        if (mark.stateImage >= 0 && stateImages) {
            QImage &canvas = picture->canvasImage();
            QPainter painter(&canvas);
            painter.drawPixmap(0, 0, stateImages->icon(mark.stateImage).pixmap(16, 16));
        }
    } else if (image) {
        image->setVisible(mark.stateImage >= 0);
    }
}

// A docked form sits in an MDI subwindow, and then the subwindow's size and contents are measured
// and resized, while the margins are still the form's. FormFrame::fitForm does the arithmetic. The
// page control is moved even when the form is maximised and keeps its size.
void fitForm(QWidget *form, QTabWidget *pages, int availableWidth, int availableHeight)
{
    auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget());
    QWidget *outer = sub ? static_cast<QWidget *>(sub) : form;
    FormResizeInput in;
    in.width = outer->width();
    in.height = outer->height();
    in.clientWidth = sub ? sub->contentsRect().width() : form->width();
    in.clientHeight = sub ? sub->contentsRect().height() : form->height();
    in.pageWidth = pages->width();
    in.pageHeight = pages->height();
    in.availableWidth = availableWidth;
    in.availableHeight = availableHeight;
    const QMargins margins = form->contentsMargins();
    in.marginLeft = margins.left(), in.marginTop = margins.top();
    in.marginRight = margins.right(), in.marginBottom = margins.bottom();
    in.maximised = outer->isMaximized();
    const FormResizeResult out = FormFrame::fitForm(in);
    if (!in.maximised && (out.width != outer->width() || out.height != outer->height()))
        outer->resize(out.width, out.height);
    pages->move(out.pageLeft, out.pageTop);
}

void showForm(QWidget *form, QTabWidget *pages, int availableWidth, int availableHeight)
{
    // Docked, the subwindow is what moves and takes the size.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
        sub->move(0, 0);
    else
        form->move(0, 0);
    fitForm(form, pages, availableWidth, availableHeight);
}

// The path is the parameter's name in the layout; rewriteActualValue reads it back from the editor
// to find the parameter.
void bindEditor(TVUND_CfgBase *editor, const char *path)
{
    editor->SetCmpStatusColorOoR(errorColour);
    editor->SetCmpStatusColorStdDiff(differsColour);
    editor->SetCmpCfgManName(path);
}

// Does nothing for an editor that is null, disabled for the configuration manager or without a
// name, nor when the manager or the parameter is missing. Exceptions, including those thrown by
// write, end here.
void rewriteActualValue(
    TVUND_CfgBase *sender,
    const std::function<void(const SkarnCfgConfigLayout::Parameter *, const std::string &)> &write)
{
    try {
        if (!sender || !sender->CmpCfgManEnabled() || sender->CmpCfgManName().empty() ||
            !KelSingleInstance<SkarnCfgConfigManager>::instanceExists())
            return;
        const auto *parameter = FormFrame::findConfigParameter(sender->CmpCfgManName());
        if (!parameter)
            return;
        std::string value;
        {
            // The inner block gives the manager handle back before write is called, so write does
            // not run while this one is still held.
            KelSingleInstance<SkarnCfgConfigManager>::User manager;
            manager->getParameter(SkarnCfgConfigLayout::getParameterKey(parameter), value,
                                  SkarnCfgConfigManager::ID_ACTUAL);
        }
        // The same text again: a value the editor changed has been written
        // already, and its change notification redraws the pages.
        write(parameter, value);
    } catch (...) {
    }
}

namespace {

// The label part has size 0 because separate labels above the boxes carry the text. The sizes are
// set between beginLoading and Loaded; keep further properties inside that pair.
TVUND_CfgCombo *modeCombo(QWidget *parent, const char *name, int left, int top)
{
    auto *c = make<TVUND_CfgCombo>(parent, name, left, top, 331, 27);
    c->beginLoading();
    c->SetCmpLabelSize(0);
    c->SetCmpComponentSize(310);
    c->SetCmpComponentHeight(25);
    c->Loaded();
    return c;
}

TarnelImage *image(QWidget *parent, const char *name, const Rect &r)
{
    return make<TarnelImage>(parent, name, r.left, r.top, r.width, r.height);
}

} // namespace

// Positions are relative to the group boxes. The returned struct holds plain pointers to widgets
// created under the page, so it must not be used once the page is gone.
ControlPage buildControlPage(QWidget *page, const ControlDesign &d)
{
    ControlPage p;
    p.group =
        make<QGroupBox>(page, "ControlGroupBox", d.group.left, d.group.top, d.group.width, d.group.height);
    p.image = image(p.group, "PositionControlImage", d.image);
    p.symbol = make<TarnelImage>(p.group, "PositionControlDecodeSymbolImage", 450, 25, 70, 120);
    p.symbol->setCursor(Qt::PointingHandCursor);
    p.startLabel =
        label(p.group, "PositionControlActivationLabel", 38, 20, "Start mode", d.transparentLabels);
    p.stopLabel =
        label(p.group, "PositionControlDeactivationLabel", 38, 90, "Stop mode", d.transparentLabels);
    p.start = modeCombo(p.group, "PositionControlActivation", 15, 40);
    p.stop = modeCombo(p.group, "PositionControlDeactivation", 15, 110);
    p.bevel = make<QFrame>(p.group, "ControlPositionBevel0", 8, 160, 560, 3);
    p.bevel->setFrameShape(QFrame::HLine);
    p.bevel->setFrameShadow(QFrame::Sunken);
    p.timeout = make<TVUND_CfgNumeric>(p.group, "ControlTimeout", 15, 170, 329, 27);
    p.timeout->beginLoading();
    p.timeout->SetCmpLabelSize(208);
    p.timeout->SetCmpComponentSize(100);
    p.timeout->SetCmpComponentHeight(25);
    p.timeout->Loaded();
    p.timeoutUnit = label(p.group, "ControlTimeoutUnit", 348, 180, "ms");
    // The editors lie over the diagram.
    p.image->lower();

    const Rect &vg = d.velocityGroup;
    // The same arrangement as the position group moved down by 24, which makes room for the enable
    // box at the top: labels at 44 and 114 instead of 20 and 90, boxes at 64 and 134 instead of 40
    // and 110. It has no timeout row.
    p.velocityGroup = make<QGroupBox>(page, "VelocityControlGroupBox", vg.left, vg.top, vg.width, vg.height);
    p.velocityEnable = make<TVUND_CfgBit>(p.velocityGroup, "EnableVelocityCalc", 16, 16, 194, 21);
    p.velocityImage = image(p.velocityGroup, "VelocityControlImage", d.velocityImage);
    // The enable box is created before this picture and would lie beneath it without the call.
    p.velocityImage->lower();
    p.velocityStartLabel =
        label(p.velocityGroup, "VelocityControlActivationLabel", 38, 44, "Start mode", d.transparentLabels);
    p.velocityStopLabel =
        label(p.velocityGroup, "VelocityControlDeactivationLabel", 38, 114, "Stop mode", d.transparentLabels);
    p.velocitySymbol =
        make<TarnelImage>(p.velocityGroup, "VelocityControlDecodeSymbolImage", 450, 49, 70, 120);
    p.velocitySymbol->setCursor(Qt::PointingHandCursor);
    p.velocityStart = modeCombo(p.velocityGroup, "VelocityControlActivation", 15, 64);
    p.velocityStop = modeCombo(p.velocityGroup, "VelocityControlDeactivation", 15, 134);
    return p;
}

// The image, both combos and the symbol must share one parent, because their rectangles are used
// together as one set of coordinates. The combos need their current values and final places before
// the call.
void paintControlDiagram(QWidget *form, TarnelImage *image, TarnelImage *symbol, const TVUND_CfgCombo *start,
                         const TVUND_CfgCombo *stop, const char *inscriptionKey)
{
    ControlDiagram places;
    places.image = rectOf(image);
    places.start = rectOf(start);
    places.stop = rectOf(stop);
    places.symbol = rectOf(symbol);
    places.background = colourOf(form->palette().color(QPalette::Window));
    // Stays unset if there is no language reader or the lookup throws; a missing text does not
    // stop the drawing.
    std::optional<std::string> inscription;
    try {
        if (KelSingleInstance<LangReader>::instanceExists())
            inscription = getLangText("CONFIGURATION", inscriptionKey);
    } catch (...) {
    }
    const bool startOn = start->CmpValueActual() != 0;
    // The picture follows from these and the images' fonts alone: the same
    // ones leave it as drawn.
    const Rect *rects[] = {&places.image, &places.start, &places.stop, &places.symbol};
    // Background, start state and the four rectangles are joined into one text, for example a part
    // "15,40,331,27;" for a start box at its design place. Whatever else comes to influence the
    // picture has to be added here, or a change to it would leave the old drawing in place.
    QString key = QString::number(places.background) + QLatin1Char(startOn ? '+' : '-');
    for (const Rect *r : rects)
        key += QString::asprintf("%d,%d,%d,%d;", r->left, r->top, r->width, r->height);
    // The plus sign is added even for an empty inscription, so that case gets a different key from
    // having none.
    if (inscription)
        key += QLatin1Char('+') + QString::fromStdString(*inscription);
    if (image->shows(key) && symbol->shows(key))
        return;
    {
        // The block ends both canvases before the pictures are marked as painted and updated.
        PainterCanvas diagram(image->canvasImage(), image->font());
        PainterCanvas symbolCanvas(symbol->canvasImage(), symbol->font());
        paintControlLogic(diagram, symbolCanvas, places, startOn, inscription);
    }
    // Recorded only after the drawing succeeded: if it throws, the new key is not stored.
    image->paintedAs(key);
    symbol->paintedAs(key);
    image->update();
    symbol->update();
}

// The symbol is placed from its design position, not its present one, so repeated calls do not
// push it further: design left 450 and a growth of 40 give 490 each time.
void fitControlDiagram(TVUND_CfgCombo *start, TVUND_CfgCombo *stop, TarnelImage *symbol)
{
    const int grow = pagecontrols::fitListBoxes({start, stop});
    symbol->move(pagecontrols::designLeft(symbol) + grow, symbol->y());
}

// The order matters: the combos are reloaded first because their values decide the state, and they
// are fitted before the diagram is painted because it is drawn around their rectangles. The
// timeout is reloaded only when it is shown. The velocity group is left untouched.
void displayPositionControl(QWidget *form, const ControlPage &p)
{
    p.start->reInitFromCongigManager();
    p.stop->reInitFromCongigManager();
    fitControlDiagram(p.start, p.stop, p.symbol);
    const ControlPageState state = controlPageState(p.start->CmpValueActual(), p.stop->CmpValueActual());
    p.symbol->setEnabled(state.startOn);
    p.stop->setEnabled(state.startOn);
    p.bevel->setVisible(state.timeoutShown);
    p.timeout->setVisible(state.timeoutShown);
    p.timeoutUnit->setVisible(state.timeoutShown);
    p.group->resize(p.group->width(), state.groupHeight);
    if (state.timeoutShown)
        p.timeout->reInitFromCongigManager();
    paintControlDiagram(form, p.image, p.symbol, p.start, p.stop, "tarnel_measurement.value_logging");
}

// Copies the pointers into individually named members, so these and m_controlPage refer to the
// same widgets. It has to run before displayPositionControlOf, which works on m_controlPage.
void ControlPageControls::buildControlControls(QWidget *page, const ControlDesign &design)
{
    const ControlPage &p = m_controlPage = buildControlPage(page, design);
    ControlGroupBox = p.group;
    PositionControlImage = p.image;
    PositionControlDecodeSymbolImage = p.symbol;
    PositionControlActivationLabel = p.startLabel;
    PositionControlDeactivationLabel = p.stopLabel;
    PositionControlActivation = p.start;
    PositionControlDeactivation = p.stop;
    ControlPositionBevel0 = p.bevel;
    ControlTimeout = p.timeout;
    ControlTimeoutUnit = p.timeoutUnit;
    VelocityControlGroupBox = p.velocityGroup;
    EnableVelocityCalc = p.velocityEnable;
    VelocityControlImage = p.velocityImage;
    VelocityControlDecodeSymbolImage = p.velocitySymbol;
    VelocityControlActivationLabel = p.velocityStartLabel;
    VelocityControlDeactivationLabel = p.velocityStopLabel;
    VelocityControlActivation = p.velocityStart;
    VelocityControlDeactivation = p.velocityStop;
}

void ControlPageControls::displayPositionControlOf(QWidget *form) const
{
    displayPositionControl(form, m_controlPage);
}

} // namespace tarnel::widgets
