#pragma once

#include "SkarnCfgConfigLayout.h"
#include "TarnelLimitDiagram.h"
#include "TarnelPageFrame.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

class QGroupBox;
class QLabel;
class QObject;
class QWidget;
class TarnelImage;
class TVUND_CfgBase;
class TVUND_CfgCombo;
class TVUND_CfgNumeric;

namespace tarnel {

// What the Monitoring page differs in between the forms.
struct MonitoringPageRow {
    int groupWidth; // of the three group boxes
    int imageLeft;  // of the limit diagrams in their group boxes
};
extern const MonitoringPageRow tarnel37MonitoringRow;
extern const MonitoringPageRow tarnel34MonitoringRow;

// What the monitoring pages share.
// The label and editor widths of a design editor, the editor 21 high.
void layOutEditor(TVUND_CfgBase *editor, int labelSize, int componentSize);
// The diagram of a limit image: its size, the form's background, the mode and the curve.
LimitDiagramInput limitDiagramInputOf(const TarnelImage *image, QWidget *form, bool on, bool falling);
// Paints a limit image unless it shows that input already (`painted`).
void paintLimitImage(TarnelImage *image, const LimitDiagramInput &input,
                     std::optional<LimitDiagramInput> &painted);
// Whether the captions of the bound editors differ from those a page fitted
// last (`fitted`, which takes them). The language's captions reach the
// editors with their re-reads, after a switch as well.
template <class Bindings> bool captionsChanged(const Bindings &bindings, std::string &fitted)
{
    std::string captions;
    for (const auto &b : bindings)
        captions.append(b.editor->CmpLabelCaption()).push_back('\n');
    if (captions == fitted)
        return false;
    fitted = std::move(captions);
    return true;
}

// The Monitoring page of a positioning form: the min/max function and two
// position limits, each limit with its diagram. The page keeps no state:
// every decision reads the editors right after re-reading them. The form
// derives from it, builds the page into its tab sheet and gives the frame
// operations. Window thread only.
class MonitoringPage : public virtual PageFrame {
public:
    explicit MonitoringPage(const MonitoringPageRow &row) : m_monitoringRow(row) {}
    virtual ~MonitoringPage() = default;
    MonitoringPage(const MonitoringPage &) = delete;
    MonitoringPage &operator=(const MonitoringPage &) = delete;

    // --- the page handlers ---
    void InitComponentPageMonitoringExecute();
    // Restacks the groups by the min/max mode, enables each limit by its
    // mode and paints both diagrams.
    void DisplayPageMonitoringExecute();
    // Paints the diagram of the sender (a limit image); any other sender paints nothing.
    void PaintPageMonitoringExecute(QObject *sender);

    // --- controls (the design's names) ---
    QGroupBox *MonitoringMinMaxFunctionGroupBox = nullptr;
    TVUND_CfgCombo *MonitoringMinMaxMode = nullptr;
    TVUND_CfgNumeric *MonitoringMinMaxDuration = nullptr;
    QLabel *MonitoringMinMaxDurationUnit = nullptr;
    // Limits 1 and 2 by index 0 and 1.
    struct Limit {
        QGroupBox *group = nullptr;
        TVUND_CfgCombo *enabled = nullptr; // the limit's mode, 0 = off
        TVUND_CfgCombo *mode = nullptr;    // its switch mode
        TVUND_CfgNumeric *value = nullptr, *hysterese = nullptr;
        QLabel *unit = nullptr, *hystereseUnit = nullptr;
        TarnelImage *image = nullptr;
    };
    Limit MonitoringLimit[2];
    QGroupBox *MonitoringLimit1GroupBox = nullptr, *MonitoringLimit2GroupBox = nullptr;

    // The editors with their paths in binding order.
    struct MonitoringBinding {
        TVUND_CfgBase *editor;
        const char *path;
    };
    std::vector<MonitoringBinding> monitoringBindings() const;
    // What the diagram of a limit (0 or 1) is painted from, read from its editors.
    LimitDiagramInput limitDiagramInput(int limit);

protected:
    void buildMonitoringPage(QWidget *sheet);

private:
    void fitMonitoringCaptions();

    const MonitoringPageRow &m_monitoringRow;
    QWidget *m_monitoringSheet = nullptr;
    // The same input again leaves a diagram as it is.
    std::optional<LimitDiagramInput> m_paintedLimit[2];
    std::string m_fittedCaptions;
};

} // namespace tarnel
