#pragma once

#include "SkarnCfgConfigLayout.h"
#include "TarnelCanvas.h"
#include "TarnelControlPage.h"
#include "TarnelFormFrame.h"

#include <QPointer>
#include <QString>
#include <QTabWidget>

#include <functional>
#include <string>

class QColor;
class QGroupBox;
class QFrame;
class QLabel;
class QMenu;
class QWidget;
class TarnelImage;
class TVUND_CfgBase;
class TVUND_CfgBit;
class TVUND_CfgCombo;
class TVUND_CfgNumeric;
namespace gui {
class ImageList;
}

// The window side the positioning forms share: design helpers, the tab
// marks, the resize, the state marks and the Control page's controls.
namespace tarnel::widgets {

template <class Widget>
Widget *make(QWidget *parent, const char *name, int left, int top, int width, int height)
{
    auto *widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}
// A label with its design text; transparent unless the design says not.
QLabel *label(QWidget *parent, const char *name, int left, int top, const char *design,
              bool transparent = true);
// A menu with `items` actions named after it ("...PopupMenu" -> "...MenuItem<n>").
QMenu *popupMenu(QWidget *owner, const char *name, int items);

Colour colourOf(const QColor &colour);
Rect rectOf(const QWidget *widget);
std::string upperCase(std::string text);

// The screen cursor for one display: the hourglass, back to the default on
// every way out.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// The page control of a form whose tabs carry state marks. Every tab keeps
// the room of a mark, marked or not, so that a mark coming or going moves no
// page; and a mark changed repaints the tab bar, not the page under it.
class MarkedPageControl : public QTabWidget {
public:
    explicit MarkedPageControl(QWidget *parent);
    // What the frame takes of the control's width: measured on the sheets a
    // shown control has laid out, else where the style will place them, so
    // that a first display while hidden sizes the control as shown ones do.
    int frameWidth() const;

    // While a display runs the tabs' marks are only noted: every page
    // clears its mark and sets it again, and the tab bar, laid out anew at
    // each icon, sees the last of them when the display ends.
    class MarksHeld {
    public:
        MarksHeld(QTabWidget *pages, const gui::ImageList *stateImages);
        ~MarksHeld();
        MarksHeld(const MarksHeld &) = delete;
        MarksHeld &operator=(const MarksHeld &) = delete;

    private:
        QPointer<MarkedPageControl> m_pages;
        const gui::ImageList *m_stateImages;
    };
    bool holdsMarks() const { return m_marksHeld > 0; }

protected:
    bool event(QEvent *event) override;

private:
    // Whether the tab bar or the sheets would take another place.
    bool placesChange() const;

    int m_marksHeld = 0;
};

// The tab mark kept on the tab sheet (-1: none) and shown as the tab's icon.
int tabImageIndex(const QWidget *tabSheet);
void setTabImageIndex(QTabWidget *pages, QWidget *tabSheet, int index, const gui::ImageList *stateImages);
// Calls draw every time the widget is shown, so that a page hidden at a
// change draws then. The hook is a child of the widget.
void whenShown(QWidget *widget, std::function<void()> draw);
// Shows or hides a sheet's tab. The page control lays its tabs out again at
// every call, so only a change reaches it.
void setTabShown(QTabWidget *pages, QWidget *tabSheet, bool shown);
// The state bits shown on a control and its state picture; the tab mark
// goes through markTab.
void showStateMark(QWidget *form, int stateBits, QWidget *control, QWidget *image,
                   const gui::ImageList *stateImages, const std::function<void()> &markTab);
// FormResize: the form (or its docked subwindow) fitted to the available size.
void fitForm(QWidget *form, QTabWidget *pages, int availableWidth, int availableHeight);
// The form at the top left of its parent and fitted.
void showForm(QWidget *form, QTabWidget *pages, int availableWidth, int availableHeight);

// The colours of the positioning forms, then the path (which reads the value).
void bindEditor(TVUND_CfgBase *editor, const char *path);
// The change handler: the editor's stored value written again through
// `write`, which redraws when the value is refused.
void rewriteActualValue(
    TVUND_CfgBase *sender,
    const std::function<void(const SkarnCfgConfigLayout::Parameter *, const std::string &)> &write);

// The Control page's controls, placed by the form's design.
struct ControlPage {
    QGroupBox *group = nullptr;
    TarnelImage *image = nullptr, *symbol = nullptr;
    QLabel *startLabel = nullptr, *stopLabel = nullptr;
    TVUND_CfgCombo *start = nullptr, *stop = nullptr;
    QFrame *bevel = nullptr;
    TVUND_CfgNumeric *timeout = nullptr;
    QLabel *timeoutUnit = nullptr;
    QGroupBox *velocityGroup = nullptr;
    TVUND_CfgBit *velocityEnable = nullptr;
    TarnelImage *velocityImage = nullptr, *velocitySymbol = nullptr;
    QLabel *velocityStartLabel = nullptr, *velocityStopLabel = nullptr;
    TVUND_CfgCombo *velocityStart = nullptr, *velocityStop = nullptr;
};
struct ControlDesign {
    Rect group, image, velocityGroup, velocityImage;
    bool transparentLabels = true;
};
ControlPage buildControlPage(QWidget *page, const ControlDesign &design);
// One diagram of the page: start and stop editor, image, symbol.
void paintControlDiagram(QWidget *form, TarnelImage *image, TarnelImage *symbol, const TVUND_CfgCombo *start,
                         const TVUND_CfgCombo *stop, const char *inscriptionKey);
// The boxes of a diagram's start and stop modes as wide as their longest
// item, the symbol moved along with the flip-flop that follows them.
void fitControlDiagram(TVUND_CfgCombo *start, TVUND_CfgCombo *stop, TarnelImage *symbol);
// The position part of the display: the stop editor and symbol by the start
// mode, the time-out row by the stop mode, then the position diagram.
void displayPositionControl(QWidget *form, const ControlPage &page);

// The Control page's controls under their design names, as the positioning
// forms hold them.
struct ControlPageControls {
    QGroupBox *ControlGroupBox = nullptr;
    TarnelImage *PositionControlImage = nullptr;
    TarnelImage *PositionControlDecodeSymbolImage = nullptr;
    QLabel *PositionControlActivationLabel = nullptr, *PositionControlDeactivationLabel = nullptr;
    TVUND_CfgCombo *PositionControlActivation = nullptr, *PositionControlDeactivation = nullptr;
    QFrame *ControlPositionBevel0 = nullptr;
    TVUND_CfgNumeric *ControlTimeout = nullptr;
    QLabel *ControlTimeoutUnit = nullptr;
    QGroupBox *VelocityControlGroupBox = nullptr;
    TVUND_CfgBit *EnableVelocityCalc = nullptr;
    TarnelImage *VelocityControlImage = nullptr, *VelocityControlDecodeSymbolImage = nullptr;
    QLabel *VelocityControlActivationLabel = nullptr, *VelocityControlDeactivationLabel = nullptr;
    TVUND_CfgCombo *VelocityControlActivation = nullptr, *VelocityControlDeactivation = nullptr;

    // Builds the page and keeps its controls.
    void buildControlControls(QWidget *page, const ControlDesign &design);
    // The position part of the display (see displayPositionControl).
    void displayPositionControlOf(QWidget *form) const;

private:
    ControlPage m_controlPage;
};

} // namespace tarnel::widgets
