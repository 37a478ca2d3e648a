#include "TarnelVelocityMonitoringPage.h"

#include "TVUND_CfgBit.h"
#include "TVUND_CfgCombo.h"
#include "TVUND_CfgNumeric.h"
#include "TarnelFormFrame.h"
#include "TarnelFormWidgets.h"
#include "TarnelImage.h"
#include "TarnelMonitoringPage.h"
#include "TarnelSensorControls.h"

#include <QGroupBox>
#include <QScrollArea>

namespace tarnel {

const VelocityMonitoringPageRow tarnel37VelocityMonitoringRow = {580, 1028, 559, false, false, false};
const VelocityMonitoringPageRow tarnel34VelocityMonitoringRow = {593, 1270, 567, true, true, true};

bool velocityFallingCurve(const VelocityMonitoringPageRow &row, int limit, long long switchMode)
{
    if (row.fallsUnlessZeroFromLimit2 && limit > 0)
        return switchMode != 0;
    return fallingCurve(switchMode);
}

namespace {

constexpr const char *velocityMonitoring = "tarnel_measurement.velocity_monitoring";

using widgets::make;
using widgets::WaitCursor;

// The design's label widths.
constexpr int startStopLabel = 215, modeLabel = 50, switchModeLabel = 150, valueLabel = 143,
              triggerSwitchLabel = 150;

template <class Editor>
Editor *editor(QWidget *parent, const std::string &name, int left, int top, int width, int labelSize,
               int componentSize)
{
    auto *e = make<Editor>(parent, name.c_str(), left, top, width, 27);
    layOutEditor(e, labelSize, componentSize);
    return e;
}

std::string limitName(int limit)
{
    return limit == VelocityMonitoringPage::dynamicLimit ? "DynLimit" : "Limit" + std::to_string(limit + 1);
}

} // namespace

void VelocityMonitoringPage::buildVelocityMonitoringPage(QWidget *sheet)
{
    m_velocityMonitoringSheet = sheet;
    const VelocityMonitoringPageRow &row = m_velocityMonitoringRow;
    VelocityMonitoringScrollBox = make<QScrollArea>(sheet, "VelocityMonitoringScrollBox", 2, 2, 615, 455);
    VelocityMonitoringScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    VelocityMonitoringScrollBox->setBackgroundRole(QPalette::Window);
    VelocityMonitoringPanel = new QWidget;
    VelocityMonitoringPanel->setObjectName(QStringLiteral("VelocityMonitoringPanel"));
    VelocityMonitoringPanel->resize(row.panelWidth, row.panelHeight);
    VelocityMonitoringPanel->setBackgroundRole(QPalette::Window);
    VelocityMonitoringPanel->setAutoFillBackground(true);
    VelocityMonitoringScrollBox->setWidget(VelocityMonitoringPanel);
    VelocityMonitoringLimitStartStopHyst = editor<TVUND_CfgNumeric>(
        VelocityMonitoringPanel, "VelocityMonitoringLimitStartStopHyst", 13, 16, 326, startStopLabel, 90);

    for (int i = 0; i < velocityLimitCount(); ++i) {
        VelocityLimit &l = VelocityMonitoringLimit[i];
        const std::string n = "VelocityMonitoring" + limitName(i);
        const auto name = [&n](const char *part) { return n + part; };
        l.group = make<QGroupBox>(VelocityMonitoringPanel, name("GroupBox").c_str(), 10, 50 + 244 * i,
                                  row.groupWidth, 235);
        l.group->setTitle(QString::fromStdString(limitName(i)));
        l.mode = editor<TVUND_CfgCombo>(l.group, name("Mode"), 3, 12, 141, modeLabel, 70);
        l.switchMode =
            editor<TVUND_CfgCombo>(l.group, name("SwitchMode"), 200, 12, 321, switchModeLabel, 150);
        l.value = editor<TVUND_CfgNumeric>(l.group, name("Value"), 75, 40, 254, valueLabel, 90);
        l.hysteresis = editor<TVUND_CfgNumeric>(l.group, name("Hysteresis"), 75, 72, 254, valueLabel, 90);
        l.startPos = editor<TVUND_CfgNumeric>(l.group, name("StartPos"), 75, 104, 254, valueLabel, 90);
        l.endPos = editor<TVUND_CfgNumeric>(l.group, name("EndPos"), 75, 136, 254, valueLabel, 90);
        l.checkDirection =
            editor<TVUND_CfgCombo>(l.group, name("CheckDirection"), 75, 168, 414, valueLabel, 250);
        l.triggerSwitch = make<TVUND_CfgBit>(l.group, name("TriggerSwitch").c_str(), 75, 200, 194, 21);
        l.triggerSwitch->beginLoading();
        l.triggerSwitch->SetCmpLabelPosition(lpRight);
        l.triggerSwitch->SetCmpLabelSize(triggerSwitchLabel);
        l.triggerSwitch->SetCmpComponentSize(19);
        l.triggerSwitch->SetCmpComponentHeight(19);
        l.triggerSwitch->Loaded();
        const std::string image = "VelocityMonitoringLimit" + std::to_string(i + 1) + "Image";
        l.image = make<TarnelImage>(l.group, image.c_str(), 380, 50, 150, 60);
    }
    if (row.dynamicLimit) // shown, never edited
        VelocityMonitoringLimit[dynamicLimit].group->setEnabled(false);
}

std::vector<VelocityMonitoringPage::VelocityMonitoringBinding>
VelocityMonitoringPage::velocityMonitoringBindings() const
{
    const std::string base = std::string(velocityMonitoring) + ".";
    std::vector<VelocityMonitoringBinding> list = {
        {VelocityMonitoringLimitStartStopHyst, base + "vel_limit_start_stop_hyst"}};
    for (int i = 0; i < velocityLimitCount(); ++i) {
        const VelocityLimit &l = VelocityMonitoringLimit[i];
        const std::string p =
            base + (i == dynamicLimit ? std::string("dyn_limit") : "limit_" + std::to_string(i + 1)) + ".";
        // No hysteresis of its own: the dynamic limit shows limit 1's.
        const std::string hysteresis = i == dynamicLimit ? base + "limit_1.hysterese" : p + "hysterese";
        list.insert(list.end(), {{l.mode, p + "mode"},
                                 {l.switchMode, p + "switch_mode"},
                                 {l.value, p + "value"},
                                 {l.hysteresis, hysteresis},
                                 {l.startPos, p + "start_pos"},
                                 {l.endPos, p + "stop_pos"},
                                 {l.checkDirection, p + "vel_limit_check_direction"},
                                 {l.triggerSwitch, p + "switch"}});
    }
    return list;
}

void VelocityMonitoringPage::InitComponentPageVelocityMonitoringExecute()
{
    const auto changed = [this](TVUND_CfgBase *sender) { ComponentChangeActualValueExecute(sender); };
    for (const VelocityMonitoringBinding &b : velocityMonitoringBindings()) {
        const bool checkDirection = b.path.ends_with(".vel_limit_check_direction");
        if (!checkDirection || m_velocityMonitoringRow.checkDirectionReports)
            b.editor->OnComponentChange = changed;
        try {
            widgets::bindEditor(b.editor, b.path.c_str());
        } catch (...) {
            // A parameter the layout lacks leaves its editor empty, the others bound.
        }
    }
}

// The labels as wide as the language's captions, never narrower than the
// design's; the design leaves room to the editors on their right.
void VelocityMonitoringPage::fitVelocityMonitoringCaptions()
{
    pagecontrols::fitEditorLabel(VelocityMonitoringLimitStartStopHyst, startStopLabel);
    for (int i = 0; i < velocityLimitCount(); ++i) {
        const VelocityLimit &l = VelocityMonitoringLimit[i];
        pagecontrols::fitEditorLabel(l.mode, modeLabel);
        pagecontrols::fitEditorLabel(l.switchMode, switchModeLabel);
        pagecontrols::fitListBoxes({l.mode});
        pagecontrols::fitListBoxes({l.switchMode});
        for (TVUND_CfgBase *e : std::initializer_list<TVUND_CfgBase *>{l.value, l.hysteresis, l.startPos,
                                                                       l.endPos, l.checkDirection})
            pagecontrols::fitEditorLabel(e, valueLabel);
        pagecontrols::fitEditorLabel(l.triggerSwitch, triggerSwitchLabel);
    }
}

void VelocityMonitoringPage::DisplayPageVelocityMonitoringExecute()
{
    if (versionNumber() < m_velocityMonitoringFrom)
        return;
    try {
        WaitCursor cursor;
        setTabImageIndex(m_velocityMonitoringSheet, -1);
        if (const Parameter *group = FindConfigParameter(velocityMonitoring))
            if (GetParameterGroupState(group) & stateInvalid)
                setTabImageIndex(m_velocityMonitoringSheet, 0);
        const std::vector<VelocityMonitoringBinding> bindings = velocityMonitoringBindings();
        for (const VelocityMonitoringBinding &b : bindings)
            b.editor->reInitFromCongigManager();
        if (captionsChanged(bindings, m_fittedVelocityCaptions))
            fitVelocityMonitoringCaptions();
        for (int i = 0; i < velocityLimitCount(); ++i)
            PaintPageVelocityMonitoringExecute(VelocityMonitoringLimit[i].image);
    } catch (...) {
    }
}

LimitDiagramInput VelocityMonitoringPage::velocityLimitDiagramInput(int limit)
{
    const VelocityLimit &l = VelocityMonitoringLimit[limit];
    return limitDiagramInputOf(
        l.image, formWindow(), l.mode->CmpValueActual() != 0,
        velocityFallingCurve(m_velocityMonitoringRow, limit, l.switchMode->CmpValueActual()));
}

void VelocityMonitoringPage::PaintPageVelocityMonitoringExecute(QObject *sender)
{
    try {
        for (int i = 0; i < velocityLimitCount(); ++i)
            if (sender && sender == VelocityMonitoringLimit[i].image)
                paintLimitImage(VelocityMonitoringLimit[i].image, velocityLimitDiagramInput(i),
                                m_paintedVelocityLimit[i]);
    } catch (...) {
    }
}

} // namespace tarnel
