#pragma once

#include "SkarnCfgConfigLayout.h"
#include "TarnelLoggingDiagram.h"
#include "TarnelPageFrame.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QColor;
class QFrame;
class QGroupBox;
class QLabel;
class QWidget;
class TarnelImage;
class TVUND_CfgBase;
class TVUND_CfgBit;
class TVUND_CfgCombo;
class TVUND_CfgNumeric;

namespace tarnel {

// Where a form's design puts the Logging and VelocityLogging controls that
// move between the forms (left, top in their group box).
struct LoggingGeometry {
    int groupWidth, groupHeight; // the Logging group box's design size
    // Tops of the editors from the counting direction down.
    int countDirectionTop, scalingFactorTop, startValueTop, minLengthTop, maxLengthTop, noPositionTimeoutTop;
    int errorFlagLeft, errorFlagTop, errorToleranceLeft, errorToleranceTop, perMilleTop;
    int imageLeft, imageTop;
    int diagramShift;                   // the diagram's axis labels, right of their Tarnel 8 places
    int lengthSymbolsTop, bandLabelTop; // "P min" and "P max"; "P band"
    int velocityGroupWidth, velocityBevelLeft, velocityBevelWidth;
    // Tops of the velocity resolution, scaling factor and integration depth.
    int velocityResolutionTop, velocityScalingTop, velocityDepthTop;
};
extern const LoggingGeometry tarnel8LoggingGeometry;

// What the Logging, VelocityLogging and TapeCorrection pages differ in
// between the positioning forms. A version gate of 0 lets every version
// through.
struct LoggingPagesRow {
    const char *resolutionPath;
    const char *presetValuePath;
    // The no-position value and delay editors exist, every error-tolerance
    // editor reports its changes and the display re-reads all fourteen.
    bool fullErrorTolerance;
    int errorToleranceVersion; // below: the error-tolerance controls hidden
    ScanTimeRule scanTime;
    StepRule steps;
    int velocityBindVersion;
    int velocityDisplayVersion;
    int tapeVersion;
    const LoggingGeometry *geometry;
};
extern const LoggingPagesRow tarnel8LoggingRow;
extern const LoggingPagesRow tarnel37LoggingRow;
extern const LoggingPagesRow tarnel34LoggingRow;

// The Logging, VelocityLogging and TapeCorrection pages of a positioning
// form: their controls (named as the form's design names them) and the
// page handlers. The form derives from it, builds the pages into its tab
// sheets and gives the frame operations the pages use. Window thread only.
class LoggingPages : public virtual PageFrame {
public:
    explicit LoggingPages(const LoggingPagesRow &row) : m_row(row) {}
    virtual ~LoggingPages() = default;
    LoggingPages(const LoggingPages &) = delete;
    LoggingPages &operator=(const LoggingPages &) = delete;

    // --- the page handlers ---
    void InitComponentPageLoggingExecute();
    void DisplayPageLoggingExecute();
    void PaintLoggingDiagramExecute();
    void InitComponentPageVelocityLoggingExecute();
    void DisplayPageVelocityLoggingExecute();
    void InitComponentPageTapeCorrectionExecute();
    void DisplayPageTapeCorrectionExecute();

    // --- Logging page ---
    QGroupBox *LoggingGroupBox = nullptr;
    TVUND_CfgCombo *LoggingResolution = nullptr, *LoggingPresetMode = nullptr,
                   *LoggingPresetSaveMode = nullptr, *LoggingCountDirection = nullptr,
                   *LoggingNoPositionValue = nullptr;
    TVUND_CfgNumeric *LoggingIntegrationDepth = nullptr, *LoggingPresetValue = nullptr,
                     *LoggingScallingFactor = nullptr, *LoggingStartValue = nullptr,
                     *LoggingMinMeasurementLength = nullptr, *LoggingMaxMeasurementLength = nullptr,
                     *LoggingNoPositionTimeout = nullptr;
    TVUND_CfgBit *LoggingNoPositionDelay = nullptr, *LoggingErrorFlagDelay = nullptr;
    QLabel *LoggingIntegrationDepthUnit = nullptr, *LoggingPresetLabel = nullptr,
           *LoggingPresetValueUnit = nullptr, *LoggingStartValueUnit = nullptr,
           *LoggingMinMeasurementLengthUnit = nullptr, *LoggingMaxMeasurementLengthUnit = nullptr,
           *LoggingErrorToleranceLabel = nullptr, *LoggingImageYCoordinateLabel = nullptr,
           *LoggingImageXCoordinateLabel = nullptr, *LoggingMinMeasurementLengthSymbol = nullptr,
           *LoggingMaxMeasurementLengthSymbol = nullptr, *LoggingPresetValueSymbol = nullptr,
           *LoggingStartValueSymbol = nullptr;
    QFrame *LoggingBevel = nullptr, *Bevel1 = nullptr, *LoggingBevel2 = nullptr;
    TarnelImage *LoggingScallingFactorUnitImage = nullptr, *LoggingImage = nullptr,
                *LoggingBandImage = nullptr;

    // --- VelocityLogging page ---
    QGroupBox *VelocityLoggingGroupBox = nullptr;
    TVUND_CfgNumeric *VelocityLoggingIntegrationDepth = nullptr, *VelocityLoggingScallingFactor = nullptr,
                     *VelocityLoggingMinMeasTime = nullptr, *VelocityLoggingMaxMeasTime = nullptr,
                     *VelocityLoggingInitMeasTime = nullptr, *VelocityLoggingToleranceTime = nullptr;
    TVUND_CfgCombo *VelocityLoggingResolution = nullptr;
    TVUND_CfgBit *VelocityLoggingErrorFlagDelay = nullptr;
    QLabel *VelocityLoggingMeasureTimeLabel = nullptr, *VelocityLoggingErrorToleranceLabel = nullptr;
    QFrame *VelocityLoggingBevel0 = nullptr, *VelocityLoggingBevel1 = nullptr;

    // --- TapeCorrection page ---
    QGroupBox *TapeCorrectionGroupBox = nullptr;
    TVUND_CfgCombo *TapeCorrectionEnabled = nullptr;
    // Tape 1 to 4 by index 0 to 3: real length, start and end.
    TVUND_CfgNumeric *TapeCorrectionReal[4] = {}, *TapeCorrectionStart[4] = {}, *TapeCorrectionEnd[4] = {};
    QLabel *TapeCorrectionRealLabel = nullptr, *TapeCorrectionStartLabel = nullptr,
           *TapeCorrectionEndLabel = nullptr, *TapeCorrectionTapeLabel[4] = {};

    // The editors with their paths in the order the handlers bind them, and
    // the order the displays re-read them.
    struct Binding {
        TVUND_CfgBase *editor;
        std::string path;
    };
    std::vector<Binding> loggingBindings() const;
    std::vector<TVUND_CfgBase *> loggingRereads() const;
    std::vector<Binding> velocityBindings() const;
    std::vector<Binding> tapeBindings() const;

    // Runs for every editor a handler binds ("bind") or re-reads ("reread").
    std::function<void(const char *step, TVUND_CfgBase *editor)> onEditorStep;

protected:
    // Builds the controls into the three tab sheets.
    void buildLoggingPages(QWidget *logging, QWidget *velocityLogging, QWidget *tapeCorrection);

private:
    void bind(const Binding &binding, bool reportsChanges = true);
    void reread(TVUND_CfgBase *editor);
    void captionInLanguage(TVUND_CfgBase *editor);
    void markTab(QWidget *tabSheet, const char *group);
    bool errorToleranceShown() const;
    void setScanTimeText();
    void applyGeometry(const LoggingGeometry &g);
    void fitPresetLists();
    void pageControlAroundGroup();

    const LoggingPagesRow &m_row;
    // What the diagram and the per-mille sign were last painted from: the
    // same input again leaves the pictures as they are.
    std::optional<LoggingDiagramInput> m_paintedDiagram;
    LoggingDiagramPlaces m_diagramPlaces;
    std::optional<std::array<std::int64_t, 3>> m_paintedPerMille; // colour, width, height
    QWidget *m_loggingSheet = nullptr, *m_velocitySheet = nullptr, *m_tapeSheet = nullptr;
};

} // namespace tarnel
