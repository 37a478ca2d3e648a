#pragma once

#include "SkarnCfgConfigLayout.h"
#include "TarnelLimitDiagram.h"
#include "TarnelPageFrame.h"

#include <optional>
#include <string>
#include <vector>

class QGroupBox;
class QObject;
class QScrollArea;
class QWidget;
class TarnelImage;
class TVUND_CfgBase;
class TVUND_CfgBit;
class TVUND_CfgCombo;
class TVUND_CfgNumeric;

namespace tarnel {

// What the VelocityMonitoring page differs in between the forms.
struct VelocityMonitoringPageRow {
    int panelWidth, panelHeight; // of the scrolled panel
    int groupWidth;              // of the limit group boxes
    bool dynamicLimit;           // the read-only dynamic-limit group (Tarnel 34)
    // The check-direction combos report their changes; without it they only
    // write back through their own editors.
    bool checkDirectionReports;
    // Limits 2 to 4 and the dynamic limit fall at every switch mode but 0;
    // otherwise every limit falls at 1 only.
    bool fallsUnlessZeroFromLimit2;
};
extern const VelocityMonitoringPageRow tarnel37VelocityMonitoringRow;
extern const VelocityMonitoringPageRow tarnel34VelocityMonitoringRow;

// The direction of the value curve of a velocity limit (0 to 3, 4 the
// dynamic limit) at a switch mode, by the form's rule.
bool velocityFallingCurve(const VelocityMonitoringPageRow &row, int limit, long long switchMode);

// The VelocityMonitoring page of a positioning form: the start/stop
// hysteresis and four velocity limits, on the Tarnel 34 a fifth, dynamic one
// that is shown but never edited. A limit that is off is shown by its grey
// diagram only; no editor is enabled or disabled by it. The page keeps no
// state: every decision reads the editors right after re-reading them. The
// form derives from it, builds it into its tab sheet and gives the frame
// operations. Window thread only.
class VelocityMonitoringPage : public virtual PageFrame {
public:
    // fromVersion: the first firmware version with the page.
    VelocityMonitoringPage(const VelocityMonitoringPageRow &row, int fromVersion)
        : m_velocityMonitoringRow(row), m_velocityMonitoringFrom(fromVersion)
    {
    }
    virtual ~VelocityMonitoringPage() = default;
    VelocityMonitoringPage(const VelocityMonitoringPage &) = delete;
    VelocityMonitoringPage &operator=(const VelocityMonitoringPage &) = delete;

    // --- the page handlers ---
    void InitComponentPageVelocityMonitoringExecute();
    // Re-reads every editor and paints every diagram; nothing below the
    // page's version.
    void DisplayPageVelocityMonitoringExecute();
    // Paints the diagram of the sender (a limit image of this page); any
    // other sender paints nothing.
    void PaintPageVelocityMonitoringExecute(QObject *sender);

    // --- controls (the design's names) ---
    QScrollArea *VelocityMonitoringScrollBox = nullptr;
    QWidget *VelocityMonitoringPanel = nullptr;
    TVUND_CfgNumeric *VelocityMonitoringLimitStartStopHyst = nullptr;
    // Limits 1 to 4 by index 0 to 3, the dynamic limit (Tarnel 34) at 4.
    struct VelocityLimit {
        QGroupBox *group = nullptr;
        TVUND_CfgCombo *mode = nullptr; // 0 = off
        TVUND_CfgCombo *switchMode = nullptr;
        TVUND_CfgNumeric *value = nullptr, *hysteresis = nullptr, *startPos = nullptr, *endPos = nullptr;
        TVUND_CfgCombo *checkDirection = nullptr;
        TVUND_CfgBit *triggerSwitch = nullptr;
        TarnelImage *image = nullptr;
    };
    static constexpr int dynamicLimit = 4;
    VelocityLimit VelocityMonitoringLimit[5];
    // The limits the form has: four, or five with the dynamic one.
    int velocityLimitCount() const { return m_velocityMonitoringRow.dynamicLimit ? 5 : 4; }

    struct VelocityMonitoringBinding {
        TVUND_CfgBase *editor;
        std::string path;
    };
    // The editors with their paths in binding order (which is also the
    // order of the re-reads).
    std::vector<VelocityMonitoringBinding> velocityMonitoringBindings() const;
    // What the diagram of a limit is painted from, read from its editors.
    LimitDiagramInput velocityLimitDiagramInput(int limit);

protected:
    void buildVelocityMonitoringPage(QWidget *sheet);

private:
    void fitVelocityMonitoringCaptions();

    const VelocityMonitoringPageRow &m_velocityMonitoringRow;
    const int m_velocityMonitoringFrom;
    QWidget *m_velocityMonitoringSheet = nullptr;
    std::optional<LimitDiagramInput> m_paintedVelocityLimit[5];
    std::string m_fittedVelocityCaptions;
};

} // namespace tarnel
