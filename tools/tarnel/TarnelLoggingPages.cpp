/*
 * Builds the Logging, velocity and tape pages, binds their editors to configuration parameters and
 * refreshes them. A LoggingPagesRow holds what differs between devices: parameter paths, version
 * limits, calculation rules and geometry. buildLoggingPages must run first, since the other
 * methods use the widgets it creates; the Init methods then bind the editors, and the Display
 * methods re-read them and mark the tab. On the Logging page the diagram comes last, because it
 * takes its values from the re-read editors and its place from the layout fitted to their texts.
 */
#include "TarnelLoggingPages.h"

#include "KelSingleInstance.h"
#include "LangReader.h"
#include "TVUND_CfgBit.h"
#include "TVUND_CfgCombo.h"
#include "TVUND_CfgNumeric.h"
#include "TarnelCaptionFit.h"
#include "TarnelFormFrame.h"
#include "TarnelFormWidgets.h"
#include "TarnelImage.h"
#include "TarnelPainterCanvas.h"
#include "VUNDCfgManager.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <locale>

namespace tarnel {

// The values are positional, so their order must follow the members of LoggingGeometry. They
// repeat the coordinates buildLoggingPages already uses; applying them moves only Bevel1, from 183
// to 184.
const LoggingGeometry tarnel8LoggingGeometry = {
    575, 459, 196, 226, 256, 286, 324, 400, 300, 378, 24, 361,
    236, 371, 115, 0,   320, 208, 575, 10,  550, 73,  41, 9,
};

namespace {

const LoggingGeometry tarnel37Geometry = {
    575, 390, 180, 210, 240, 270, 300, 346, 328, 349, 16, 329,
    220, 371, 115, 0,   320, 208, 575, 175, 350, 73,  41, 9,
};
// The diagram stands 50 pixels further right than in the other two, at 421 instead of 371. Its
// labels are moved by a separate shift of 50, so the two numbers must change together.
const LoggingGeometry tarnel34Geometry = {
    607, 390, 180, 210, 240, 270, 300, 346, 328, 349, 16, 329,
    220, 421, 110, 50,  310, 211, 583, 10,  550, 12,  41, 70,
};

} // namespace

// Of the three rows only this one sets fullErrorTolerance: it adds two more editors and has the
// tolerance editors re-read and reporting changes like the rest.
const LoggingPagesRow tarnel8LoggingRow = {
    "tarnel_measurement.value_logging.resolution_host",
    "tarnel_measurement.value_logging.preset.preset_value",
    true,
    0,
    ScanTimeRule::General,
    StepRule::DecadeTable,
    108,
    108,
    200,
    &tarnel8LoggingGeometry,
};
// The preset value editor is bound to preset.offset here, and the error tolerance needs version
// 108: below it those controls are hidden and the group is made 50 pixels shorter.
const LoggingPagesRow tarnel37LoggingRow = {
    "tarnel_measurement.value_logging.resolution",
    "tarnel_measurement.value_logging.preset.offset",
    false,
    108,
    ScanTimeRule::WholeNumber,
    StepRule::ValueByScale,
    108,
    108,
    200,
    &tarnel37Geometry,
};
// The frame binds the velocity page only from version 200.
const LoggingPagesRow tarnel34LoggingRow = {
    "tarnel_measurement.value_logging.resolution",
    "tarnel_measurement.value_logging.preset.offset",
    false,
    202,
    ScanTimeRule::WholeNumber,
    StepRule::ValueByScale,
    0,
    200,
    202,
    &tarnel34Geometry,
};

namespace {

constexpr const char *valueLogging = "tarnel_measurement.value_logging";
constexpr const char *velocityLogging = "tarnel_measurement.velocity_logging";
constexpr const char *tapeCorrection = "tarnel_measurement.tape_correction";

using widgets::colourOf;
using widgets::make;
using widgets::WaitCursor;

template <class Editor>
Editor *editor(QWidget *parent, const char *name, int left, int top, int labelSize, int componentSize,
               int width = 0)
{
    // A width of 0 stands for the label and component sizes plus 24: 150 and 190 give 364. The
    // tape editors have no label part and pass 141 themselves.
    auto *e = make<Editor>(parent, name, left, top, width ? width : labelSize + componentSize + 24, 27);
    e->beginLoading();
    e->SetCmpLabelSize(labelSize);
    e->SetCmpComponentSize(componentSize);
    e->SetCmpComponentHeight(21);
    e->Loaded();
    return e;
}

TVUND_CfgBit *flag(QWidget *parent, const char *name, int left, int top)
{
    auto *e = make<TVUND_CfgBit>(parent, name, left, top, 250, 21);
    e->beginLoading();
    e->SetCmpLabelPosition(lpRight);
    e->SetCmpLabelSize(225);
    e->Loaded();
    return e;
}

constexpr const char *fitsItsText = "TarnelFitsItsText";

// As wide as its text (fitTexts fits it again to the language's), and
// clicks go through to the editors it may lie over.
QLabel *label(QWidget *parent, const char *name, int left, int top, const char *design, int width = 0)
{
    auto *l = new QLabel(QString::fromLatin1(design), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->adjustSize();
    l->setGeometry(left, top, width ? width : l->width(), l->height());
    l->setProperty(fitsItsText, width == 0);
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

// A label whose right edge stands at the given x.
QLabel *rightAligned(QWidget *parent, const char *name, int right, int top, const char *design)
{
    // The fixed width of 170 keeps fitTexts from resizing the label, which would hold the left
    // edge and move the right one. A longer text grows to the left within it.
    QLabel *l = label(parent, name, right - 170, top, design, 170);
    l->setAlignment(Qt::AlignRight | Qt::AlignTop);
    return l;
}

QFrame *bevel(QWidget *parent, const char *name, int left, int top, int width)
{
    auto *b = make<QFrame>(parent, name, left, top, width, 2);
    b->setFrameShape(QFrame::HLine);
    b->setFrameShadow(QFrame::Sunken);
    return b;
}

// A strip of bar-code tape: bars of a few widths on white.
void paintBand(TarnelImage *band)
{
    QImage &image = band->canvasImage();
    image.fill(Qt::white);
    QPainter painter(&image);
    static const int widths[] = {1, 2, 1, 3, 1, 1, 2, 2, 1, 3};
    int x = 1;
    // Bars and gaps take their widths from the same table, the gaps three entries ahead: the first
    // bar is 1 wide at x 1 and its gap is 3, so the next bar starts at 5. Each width is at least
    // 1, so the loop ends; a last bar running past the edge is clipped by the image.
    for (int i = 0; x < image.width() - 1; ++i) {
        const int w = widths[i % 10];
        painter.fillRect(x, 1, w, image.height() - 2, Qt::black);
        x += w + widths[(i + 3) % 10];
    }
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, image.width() - 1, image.height() - 1);
}

// The group's labels as wide as the language's texts, so that none takes
// the room of the controls beside it.
void fitTexts(QWidget *group)
{
    // Only direct children are visited, so labels inside the editors keep their sizes. The left
    // edge and the height stay; 4 pixels are added to the text's width.
    for (QLabel *l : group->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        if (l->property(fitsItsText).toBool())
            l->resize(l->fontMetrics().horizontalAdvance(l->text()) + 4, l->height());
}

char languageDecimalPoint()
{
    if (!KelSingleInstance<LangReader>::instanceExists())
        return '.';
    KelSingleInstance<LangReader>::User reader;
    return std::use_facet<std::numpunct<char>>(reader->getLocale()).decimal_point();
}

} // namespace

void LoggingPages::buildLoggingPages(QWidget *logging, QWidget *velocity, QWidget *tape)
{
    m_loggingSheet = logging;
    m_velocitySheet = velocity;
    m_tapeSheet = tape;

    // g is set to each page's group in turn, so what follows an assignment belongs to that group.
    // The coordinates are relative to the group, and a later child lies over an earlier one.
    QGroupBox *g = LoggingGroupBox = make<QGroupBox>(logging, "LoggingGroupBox", 10, 6, 575, 459);
    LoggingResolution = editor<TVUND_CfgCombo>(g, "LoggingResolution", 3, 12, 150, 190);
    LoggingIntegrationDepth = editor<TVUND_CfgNumeric>(g, "LoggingIntegrationDepth", 3, 41, 150, 90);
    LoggingIntegrationDepthUnit = label(g, "LoggingIntegrationDepthUnit", 277, 53, "measurements");
    LoggingPresetLabel = label(g, "LoggingPresetLabel", 16, 71, "Preset");
    LoggingBevel = bevel(g, "LoggingBevel", 178, 78, 380);
    LoggingPresetMode = editor<TVUND_CfgCombo>(g, "LoggingPresetMode", 3, 85, 150, 190);
    LoggingPresetSaveMode = editor<TVUND_CfgCombo>(g, "LoggingPresetSaveMode", 3, 110, 150, 190);
    LoggingPresetValue = editor<TVUND_CfgNumeric>(g, "LoggingPresetValue", 3, 140, 150, 90);
    LoggingPresetValueUnit = label(g, "LoggingPresetValueUnit", 275, 150, "mm     (Pr)");
    Bevel1 = bevel(g, "Bevel1", 10, 183, 350);
    LoggingCountDirection = editor<TVUND_CfgCombo>(g, "LoggingCountDirection", 3, 196, 150, 190);
    LoggingScallingFactor = editor<TVUND_CfgNumeric>(g, "LoggingScallingFactor", 3, 226, 150, 90);
    LoggingScallingFactorUnitImage = make<TarnelImage>(g, "LoggingScallingFactorUnitImage", 277, 236, 16, 15);
    LoggingStartValue = editor<TVUND_CfgNumeric>(g, "LoggingStartValue", 3, 256, 150, 90);
    LoggingStartValueUnit = label(g, "LoggingStartValueUnit", 275, 266, "mm     (Of)");
    LoggingMinMeasurementLength = editor<TVUND_CfgNumeric>(g, "LoggingMinMeasurementLength", 3, 286, 150, 90);
    LoggingMinMeasurementLengthUnit = label(g, "LoggingMinMeasurementLengthUnit", 275, 296, "mm     (P min)");
    LoggingMaxMeasurementLength = editor<TVUND_CfgNumeric>(g, "LoggingMaxMeasurementLength", 3, 324, 150, 90);
    LoggingMaxMeasurementLengthUnit = label(g, "LoggingMaxMeasurementLengthUnit", 275, 334, "mm     (P max)");
    LoggingErrorToleranceLabel = label(g, "LoggingErrorToleranceLabel", 24, 361, "ErrorTolerance");
    LoggingBevel2 = bevel(g, "LoggingBevel2", 178, 368, 380);
    LoggingNoPositionTimeout = editor<TVUND_CfgNumeric>(g, "LoggingNoPositionTimeout", 3, 400, 150, 90);
    LoggingErrorFlagDelay = flag(g, "LoggingErrorFlagDelay", 300, 378);
    // These two members get a widget only here. Any use of them needs the same test on the row, as
    // in loggingBindings and loggingRereads.
    if (m_row.fullErrorTolerance) {
        LoggingNoPositionDelay = flag(g, "LoggingNoPositionDelay", 3, 378);
        LoggingNoPositionValue = editor<TVUND_CfgCombo>(g, "LoggingNoPositionValue", 3, 428, 150, 190);
    }

    LoggingImage = make<TarnelImage>(g, "LoggingImage", 371, 115, 130, 200);
    LoggingBandImage = make<TarnelImage>(g, "LoggingBandImage", 384, 209, 100, 10);
    // Painting it once is enough, since the band image is later moved but not resized.
    paintBand(LoggingBandImage);
    LoggingImageYCoordinateLabel = label(g, "LoggingImageYCoordinateLabel", 368, 95, "P out");
    LoggingImageXCoordinateLabel = label(g, "LoggingImageXCoordinateLabel", 493, 208, "P band");
    LoggingMinMeasurementLengthSymbol = label(g, "LoggingMinMeasurementLengthSymbol", 371, 320, "P min");
    LoggingMaxMeasurementLengthSymbol = label(g, "LoggingMaxMeasurementLengthSymbol", 469, 320, "P max");
    // Both symbols have a fixed width of 24 and start hidden; PaintLoggingDiagramExecute shows the
    // one whose marker was drawn.
    LoggingPresetValueSymbol = label(g, "LoggingPresetValueSymbol", 364, 115, "Pr", 24);
    LoggingStartValueSymbol = label(g, "LoggingStartValueSymbol", 364, 115, "Of", 24);
    LoggingPresetValueSymbol->hide();
    LoggingStartValueSymbol->hide();
    // The band and the symbols lie over the diagram.
    LoggingImage->lower();

    g = VelocityLoggingGroupBox = make<QGroupBox>(velocity, "VelocityLoggingGroupBox", 10, 6, 575, 267);
    VelocityLoggingIntegrationDepth =
        editor<TVUND_CfgNumeric>(g, "VelocityLoggingIntegrationDepth", 3, 9, 200, 90);
    VelocityLoggingScallingFactor =
        editor<TVUND_CfgNumeric>(g, "VelocityLoggingScallingFactor", 3, 41, 200, 90);
    VelocityLoggingResolution = editor<TVUND_CfgCombo>(g, "VelocityLoggingResolution", 3, 73, 200, 190);
    VelocityLoggingMeasureTimeLabel = label(g, "VelocityLoggingMeasureTimeLabel", 16, 104, "MeasureTime");
    VelocityLoggingBevel0 = bevel(g, "VelocityLoggingBevel0", 10, 108, 550);
    VelocityLoggingMinMeasTime = editor<TVUND_CfgNumeric>(g, "VelocityLoggingMinMeasTime", 3, 118, 200, 90);
    VelocityLoggingMaxMeasTime = editor<TVUND_CfgNumeric>(g, "VelocityLoggingMaxMeasTime", 3, 150, 200, 90);
    VelocityLoggingInitMeasTime = editor<TVUND_CfgNumeric>(g, "VelocityLoggingInitMeasTime", 3, 182, 200, 90);
    VelocityLoggingErrorToleranceLabel =
        label(g, "VelocityLoggingErrorToleranceLabel", 16, 216, "ErrorTolerance");
    VelocityLoggingBevel1 = bevel(g, "VelocityLoggingBevel1", 10, 220, 550);
    VelocityLoggingToleranceTime =
        editor<TVUND_CfgNumeric>(g, "VelocityLoggingToleranceTime", 3, 230, 200, 90);
    VelocityLoggingErrorFlagDelay = flag(g, "VelocityLoggingErrorFlagDelay", 320, 238);
    // The bevels lie behind the headings.
    VelocityLoggingBevel0->lower();
    VelocityLoggingBevel1->lower();

    g = TapeCorrectionGroupBox = make<QGroupBox>(tape, "TapeCorrectionGroupBox", 10, 6, 607, 190);
    TapeCorrectionEnabled = editor<TVUND_CfgCombo>(g, "TapeCorrectionEnabled", 80, 12, 180, 120);
    TapeCorrectionRealLabel = rightAligned(g, "TapeCorrectionRealLabel", 220, 45, "Real");
    TapeCorrectionStartLabel = rightAligned(g, "TapeCorrectionStartLabel", 400, 45, "Start");
    TapeCorrectionEndLabel = rightAligned(g, "TapeCorrectionEndLabel", 580, 45, "End");
    // Widget names count the tapes from 1, parameter paths from 0: TapeCorrectionTape1Real is
    // bound to tape_0 in tapeBindings. The rows stand 30 pixels apart, the fourth at 150.
    for (int t = 0; t < 4; ++t) {
        const std::string n = std::to_string(t + 1);
        const int top = 60 + 30 * t;
        TapeCorrectionReal[t] =
            editor<TVUND_CfgNumeric>(g, ("TapeCorrectionTape" + n + "Real").c_str(), 80, top, 0, 120, 141);
        TapeCorrectionStart[t] =
            editor<TVUND_CfgNumeric>(g, ("TapeCorrectionTape" + n + "Start").c_str(), 260, top, 0, 120, 141);
        TapeCorrectionEnd[t] =
            editor<TVUND_CfgNumeric>(g, ("TapeCorrectionTape" + n + "End").c_str(), 440, top, 0, 120, 141);
        TapeCorrectionTapeLabel[t] =
            label(g, ("TapeCorrectionTape" + n + "Label").c_str(), 10, top + 6, ("Tape" + n).c_str());
    }
    if (m_row.geometry)
        applyGeometry(*m_row.geometry);
}

// Moves the finished widgets to a device's places. The layout is absolute, so dependent controls
// are moved too: units 10 pixels below their editor's top, Bevel1 12 above the count direction,
// LoggingBevel2 7 below the top of the tolerance heading. Controls without a number here, such as
// the preset editors, stay where they were built.
void LoggingPages::applyGeometry(const LoggingGeometry &g)
{
    LoggingGroupBox->resize(g.groupWidth, g.groupHeight);
    const auto at = [](QWidget *w, int left, int top) { w->move(left, top); };
    const auto rowAt = [&](TVUND_CfgBase *editor, QWidget *unit, int top) {
        at(editor, 3, top);
        if (unit)
            at(unit, unit->x(), top + 10);
    };
    rowAt(LoggingCountDirection, nullptr, g.countDirectionTop);
    rowAt(LoggingScallingFactor, nullptr, g.scalingFactorTop);
    at(LoggingScallingFactorUnitImage, 277, g.perMilleTop);
    rowAt(LoggingStartValue, LoggingStartValueUnit, g.startValueTop);
    rowAt(LoggingMinMeasurementLength, LoggingMinMeasurementLengthUnit, g.minLengthTop);
    rowAt(LoggingMaxMeasurementLength, LoggingMaxMeasurementLengthUnit, g.maxLengthTop);
    rowAt(LoggingNoPositionTimeout, nullptr, g.noPositionTimeoutTop);
    at(LoggingErrorFlagDelay, g.errorFlagLeft, g.errorFlagTop);
    at(LoggingErrorToleranceLabel, g.errorToleranceLeft, g.errorToleranceTop);
    at(Bevel1, Bevel1->x(), g.countDirectionTop - 12);
    at(LoggingBevel2, LoggingBevel2->x(), g.errorToleranceTop + 7);
    at(LoggingImage, g.imageLeft, g.imageTop);
    at(LoggingImageYCoordinateLabel, 368 + g.diagramShift, 95);
    at(LoggingImageXCoordinateLabel, 493 + g.diagramShift, g.bandLabelTop);
    at(LoggingMinMeasurementLengthSymbol, 371 + g.diagramShift, g.lengthSymbolsTop);
    at(LoggingMaxMeasurementLengthSymbol, 469 + g.diagramShift, g.lengthSymbolsTop);
    // A first place only: at the built sizes the painter returns offsets of 10 and 95 instead of
    // 13 and 94, and PaintLoggingDiagramExecute moves the band there.
    LoggingBandImage->move(g.imageLeft + 13, g.imageTop + 94);

    VelocityLoggingGroupBox->resize(g.velocityGroupWidth, VelocityLoggingGroupBox->height());
    for (QFrame *b : {VelocityLoggingBevel0, VelocityLoggingBevel1})
        b->setGeometry(g.velocityBevelLeft, b->y(), g.velocityBevelWidth, b->height());
    at(VelocityLoggingResolution, 3, g.velocityResolutionTop);
    at(VelocityLoggingScallingFactor, 3, g.velocityScalingTop);
    at(VelocityLoggingIntegrationDepth, 3, g.velocityDepthTop);
}

// The first ten entries must stay the ones that every device re-reads:
// InitComponentPageLoggingExecute tells them from the tolerance editors by their index. A new
// common editor therefore needs a place before the tolerance part, a change of that count, and an
// entry in loggingRereads.
std::vector<LoggingPages::Binding> LoggingPages::loggingBindings() const
{
    const std::string v = valueLogging;
    std::vector<Binding> list = {
        {LoggingResolution, m_row.resolutionPath},
        {LoggingPresetMode, v + ".preset.mode"},
        {LoggingPresetSaveMode, v + ".preset.save_mode"},
        {LoggingPresetValue, m_row.presetValuePath},
        {LoggingStartValue, v + ".start_position"},
        {LoggingMaxMeasurementLength, v + ".max_measure_length"},
        {LoggingMinMeasurementLength, v + ".min_measure_length"},
        {LoggingIntegrationDepth, v + ".integration_depth"},
        {LoggingScallingFactor, v + ".scaling_factor"},
        {LoggingCountDirection, v + ".count_direction"},
    };
    if (!errorToleranceShown())
        return list;
    list.push_back({LoggingNoPositionTimeout, v + ".error_tolerance.pos_no_position_timeout"});
    if (m_row.fullErrorTolerance) {
        list.push_back({LoggingNoPositionValue, v + ".error_tolerance.pos_no_position_value"});
        list.push_back({LoggingNoPositionDelay, v + ".error_tolerance.pos_no_position_delay"});
    }
    list.push_back({LoggingErrorFlagDelay, v + ".error_tolerance.position_error_flag_delay"});
    return list;
}

// Kept apart from loggingBindings, because on devices without fullErrorTolerance the timeout and
// error flag editors are bound but not re-read. The other two pages use one list for both steps.
std::vector<TVUND_CfgBase *> LoggingPages::loggingRereads() const
{
    std::vector<TVUND_CfgBase *> list = {
        LoggingResolution,           LoggingPresetMode,       LoggingPresetSaveMode,
        LoggingPresetValue,          LoggingStartValue,       LoggingMaxMeasurementLength,
        LoggingMinMeasurementLength, LoggingIntegrationDepth, LoggingScallingFactor,
        LoggingCountDirection,
    };
    if (m_row.fullErrorTolerance)
        list.insert(list.end(), {LoggingNoPositionTimeout, LoggingNoPositionValue, LoggingErrorFlagDelay,
                                 LoggingNoPositionDelay});
    return list;
}

std::vector<LoggingPages::Binding> LoggingPages::velocityBindings() const
{
    const std::string v = velocityLogging;
    return {
        {VelocityLoggingResolution, v + ".resolution"},
        {VelocityLoggingScallingFactor, v + ".scaling_factor"},
        {VelocityLoggingIntegrationDepth, v + ".velocity_average_time"},
        {VelocityLoggingMinMeasTime, v + ".min_velocity_periode_measure_time"},
        {VelocityLoggingMaxMeasTime, v + ".max_velocity_periode_measure_time"},
        {VelocityLoggingInitMeasTime, v + ".start_velocity_periode_measure_time"},
        {VelocityLoggingToleranceTime, v + ".error_tolerance.pos_no_velocity_timeout"},
        {VelocityLoggingErrorFlagDelay, v + ".error_tolerance.velocity_error_flag_delay"},
    };
}

std::vector<LoggingPages::Binding> LoggingPages::tapeBindings() const
{
    const std::string t = tapeCorrection;
    std::vector<Binding> list = {{TapeCorrectionEnabled, t + ".enable_tape_correction"}};
    for (int i = 0; i < 4; ++i) {
        const std::string tape = t + ".tape_" + std::to_string(i);
        list.push_back({TapeCorrectionReal[i], tape + ".real_tape_length"});
        list.push_back({TapeCorrectionStart[i], tape + ".start_pos"});
        list.push_back({TapeCorrectionEnd[i], tape + ".end_pos"});
    }
    return list;
}

bool LoggingPages::errorToleranceShown() const
{
    return versionNumber() >= m_row.errorToleranceVersion;
}

void LoggingPages::bind(const Binding &binding, bool reportsChanges)
{
    if (onEditorStep)
        onEditorStep("bind", binding.editor);
    // The handler keeps a pointer to this object, so the object must live as long as the editor
    // can report a change. Handler and colours are set before the path, so they are in place when
    // the editor is bound.
    if (reportsChanges)
        binding.editor->OnComponentChange = [this](TVUND_CfgBase *sender) {
            ComponentChangeActualValueExecute(sender);
        };
    binding.editor->SetCmpStatusColorOoR(errorColour);
    binding.editor->SetCmpStatusColorStdDiff(differsColour);
    try {
        binding.editor->SetCmpCfgManName(binding.path);
    } catch (...) {
        // A parameter the layout lacks leaves its editor empty, the others bound.
    }
}

// An editor the display does not re-read is bound once, so its caption
// would keep the language it was bound in: it follows a language switch
// here, its value stays as read at the binding.
void LoggingPages::captionInLanguage(TVUND_CfgBase *editor)
{
    // Three cases are passed over: no configuration manager, an editor without a path, and an
    // editor without room for a label. A parameter the manager does not find leaves the caption as
    // it is.
    const VUNDCfgManager *manager = TVUND_CfgBase::GetVUNDComponentConfigManagerPtr();
    if (!manager || editor->CmpCfgManName().empty() || editor->CmpLabelSize() == 0)
        return;
    if (const Parameter *parameter = manager->findParameter(editor->CmpCfgManName()))
        editor->SetCmpLabelCaption(manager->getParameterText("CONFIGURATION", parameter));
}

void LoggingPages::reread(TVUND_CfgBase *editor)
{
    if (onEditorStep)
        onEditorStep("reread", editor);
    editor->reInitFromCongigManager();
}

// Clears the mark first, so a group that is valid again, or has no parameter, ends without one.
// Image 0 is set only when the state has the stateInvalid bit, whatever other bits it carries.
void LoggingPages::markTab(QWidget *tabSheet, const char *group)
{
    setTabImageIndex(tabSheet, -1);
    if (const Parameter *parameter = FindConfigParameter(group))
        if (GetParameterGroupState(parameter) & stateInvalid)
            setTabImageIndex(tabSheet, 0);
}

// --- Logging ---

void LoggingPages::InitComponentPageLoggingExecute()
{
    try {
        const std::vector<Binding> list = loggingBindings();
        for (std::size_t i = 0; i < list.size(); ++i) {
            // The later devices' error-tolerance editors report no changes
            // and the display does not re-read them.
            const bool rereadAndReported = m_row.fullErrorTolerance || i < 10;
            bind(list[i], rereadAndReported);
            // The caption is set after the binding, because captionInLanguage needs the path that
            // bind gives the editor.
            if (!rereadAndReported)
                captionInLanguage(list[i].editor);
        }
        // The height is set, not reduced: the binding runs again after every
        // load and language switch.
        const int designHeight = m_row.geometry ? m_row.geometry->groupHeight : LoggingGroupBox->height();
        const bool shown = errorToleranceShown();
        if (!shown)
            for (QWidget *w :
                 std::initializer_list<QWidget *>{LoggingNoPositionTimeout, LoggingErrorFlagDelay,
                                                  LoggingErrorToleranceLabel, LoggingBevel2})
                w->hide();
        // With a design height of 390 the group is 340 high without the error tolerance. The width
        // is kept as it is, since fitPresetLists may have widened the group.
        LoggingGroupBox->resize(LoggingGroupBox->width(), shown ? designHeight : designHeight - 50);
    } catch (...) {
    }
}

void LoggingPages::setScanTimeText()
{
    const std::optional<long long> scans = FormFrame::actualNumber(std::string(valueLogging) + ".scip_scans");
    if (!scans)
        return;
    const QString text = QString::fromStdString(scanTimeText(
        m_row.scanTime, *scans, LoggingIntegrationDepth->CmpValueActual(), languageDecimalPoint()));
    if (text == LoggingIntegrationDepthUnit->text())
        return;
    LoggingIntegrationDepthUnit->setText(text);
    // fitTexts has already run in this display, so the label takes its new width here.
    LoggingIntegrationDepthUnit->adjustSize();
}

void LoggingPages::DisplayPageLoggingExecute()
{
    try {
        WaitCursor cursor;
        markTab(m_loggingSheet, valueLogging);
        // The re-reads come first: fitTexts and fitPresetLists measure texts and list items, and
        // the scan time and the diagram use the editors' actual values.
        for (TVUND_CfgBase *editor : loggingRereads())
            reread(editor);
        fitTexts(LoggingGroupBox);
        // Settles the diagram's position before it is painted, as the band and the symbols are
        // placed relative to it.
        fitPresetLists();
        setScanTimeText();
        const Colour background = colourOf(formWindow()->palette().color(QPalette::Window));
        TarnelImage *sign = LoggingScallingFactorUnitImage;
        const std::array<std::int64_t, 3> perMilleKey = {background, sign->width(), sign->height()};
        // The sign is painted again only when the background or its size changes. The key is
        // stored after the painting, so an exception on the way leaves the old key and the next
        // display tries again.
        if (m_paintedPerMille != perMilleKey) {
            PainterCanvas perMille(sign->canvasImage(), sign->font());
            paintPerMille(perMille, background, sign->width(), sign->height());
            m_paintedPerMille = perMilleKey;
        }
        PaintLoggingDiagramExecute();
    } catch (...) {
    }
}

// The preset lists show their longest items whole (their items come with
// the re-reads, in the window's language). Where they would reach the
// diagram, the diagram moves right as one block, the group grows by as much
// and the page control with it; where they fit, all stays at its design
// place. The band and the "Pr"/"Of" symbols follow the image when painted.
void LoggingPages::fitPresetLists()
{
    using pagecontrols::designLeft;
    using pagecontrols::designWidth;
    const int grow = pagecontrols::fitListBoxes({LoggingPresetMode, LoggingPresetSaveMode});
    const auto rightOf = [](const QWidget *w) { return w->x() + w->width(); };
    const int listsRight = std::max(rightOf(LoggingPresetMode), rightOf(LoggingPresetSaveMode));
    // The block's leftmost point is the symbols' left edge, 7 pixels before the image, or the Y
    // label if that lies further left. With the image at 371 and the label at 368 it is 364.
    const int diagramLeft = std::min(designLeft(LoggingImage) + LoggingDiagramPlaces{}.symbolLeft,
                                     designLeft(LoggingImageYCoordinateLabel));
    // A list ending at 400 needs 400 + 4 - 364 = 40 pixels. The test on grow is needed because the
    // lists as built end at 367, which is already past 364 and would move the diagram by 7 at the
    // design widths.
    const int shift = grow > 0 ? std::max(0, listsRight + 4 - diagramLeft) : 0;
    // Each place is worked out from the design, not from the present one, so repeated displays do
    // not add up and a return to shorter texts moves everything back.
    for (QWidget *w : std::initializer_list<QWidget *>{
             LoggingImage, LoggingImageYCoordinateLabel, LoggingImageXCoordinateLabel,
             LoggingMinMeasurementLengthSymbol, LoggingMaxMeasurementLengthSymbol})
        if (w->x() != designLeft(w) + shift)
            w->move(designLeft(w) + shift, w->y());
    // The separators keep reaching as far as the diagram does.
    for (QFrame *b : {LoggingBevel, LoggingBevel2})
        b->resize(designWidth(b) + shift, b->height());
    LoggingGroupBox->resize(designWidth(LoggingGroupBox) + shift, LoggingGroupBox->height());
    pageControlAroundGroup();
}

// The page control wide enough for the Logging group with the margin it
// has on the left, never narrower than its design.
void LoggingPages::pageControlAroundGroup()
{
    widgets::MarkedPageControl *pages = nullptr;
    // Climbs from the sheet to the nearest page control above it, whatever widgets lie in between.
    // Without one, nothing is resized.
    for (QWidget *w = m_loggingSheet; w && !pages; w = w->parentWidget())
        pages = dynamic_cast<widgets::MarkedPageControl *>(w);
    if (!pages)
        return;
    const int needed = 2 * LoggingGroupBox->x() + LoggingGroupBox->width() + pages->frameWidth();
    const int width = std::max(pagecontrols::designWidth(pages), needed);
    // An unchanged width returns here, so FormResize runs only after a real change, and then only
    // when the window is shown.
    if (width == pages->width())
        return;
    pages->resize(width, pages->height());
    if (formWindow()->isVisible())
        FormResize();
}

void LoggingPages::PaintLoggingDiagramExecute()
{
    try {
        // This input holds everything the picture depends on and doubles as the key for
        // repainting. A new value used by the painter must become a member of it, or a change
        // would leave the old picture standing.
        LoggingDiagramInput in;
        in.width = LoggingImage->width();
        in.height = LoggingImage->height();
        in.bandHeight = LoggingBandImage->height();
        in.pMin = LoggingMinMeasurementLength->CmpValueActual();
        in.pMax = LoggingMaxMeasurementLength->CmpValueActual();
        in.offset = LoggingStartValue->CmpValueActual();
        in.preset = LoggingPresetValue->CmpValueActual();
        in.scalingFactor = LoggingScallingFactor->CmpValueActual();
        in.countDirection = LoggingCountDirection->CmpValueActual();
        in.background = colourOf(formWindow()->palette().color(QPalette::Window));
        in.steps = m_row.steps;
        const std::optional<long long> point =
            FormFrame::actualNumber(std::string(valueLogging) + ".ti_preset_offset");
        // The parameter counts in hundredths, so 12345 gives 123.45. The point stays empty when
        // the parameter is missing or the mode is 0, and the painter may then draw the offset
        // marker instead.
        if (point && LoggingPresetMode->CmpValueActual() != 0)
            in.presetPoint = static_cast<double>(*point) / 100.0;
        if (m_paintedDiagram != in) {
            // Before the painting: a failure in it paints again next time.
            m_paintedDiagram.reset();
            PainterCanvas canvas(LoggingImage->canvasImage(), LoggingImage->font());
            m_diagramPlaces = paintLoggingDiagram(canvas, in);
            m_paintedDiagram = in;
        }
        // The places are kept from the last painting, since the band and symbols must be moved
        // even when the picture is unchanged: fitPresetLists may have moved the image.
        const LoggingDiagramPlaces &places = m_diagramPlaces;
        LoggingImage->update();
        const QPoint at = LoggingImage->pos();
        LoggingBandImage->move(at.x() + places.bandLeft, at.y() + places.bandTop);
        // Shown only by the marker that uses it; hiding first and showing
        // again would cost events on every display.
        const auto place = [&](QLabel *symbol, const std::optional<int> &top) {
            if (top)
                symbol->move(at.x() + places.symbolLeft, at.y() + *top);
            // isHidden tells what was asked of the label itself, while isVisible would also be
            // false when the page is not in front. The two sides are equal exactly when the state
            // has to change, so setVisible is called only then.
            if (symbol->isHidden() == top.has_value())
                symbol->setVisible(top.has_value());
        };
        place(LoggingPresetValueSymbol, places.presetSymbolTop);
        place(LoggingStartValueSymbol, places.offsetSymbolTop);
    } catch (...) {
        // Both symbols go rather than point at a wrong height. If the painting itself failed,
        // m_paintedDiagram is empty and the next display paints again.
        LoggingPresetValueSymbol->hide();
        LoggingStartValueSymbol->hide();
    }
}

// --- VelocityLogging ---

void LoggingPages::InitComponentPageVelocityLoggingExecute()
{
    if (versionNumber() < m_row.velocityBindVersion)
        return;
    try {
        for (const Binding &b : velocityBindings())
            bind(b);
    } catch (...) {
    }
}

void LoggingPages::DisplayPageVelocityLoggingExecute()
{
    if (versionNumber() < m_row.velocityDisplayVersion)
        return;
    // One exception ends the whole refresh here: editors after the failing one are not re-read and
    // the labels are not fitted. bind, by contrast, catches a failing path for each editor.
    try {
        WaitCursor cursor;
        markTab(m_velocitySheet, velocityLogging);
        for (const Binding &b : velocityBindings())
            reread(b.editor);
        fitTexts(VelocityLoggingGroupBox);
    } catch (...) {
    }
}

// --- TapeCorrection ---

void LoggingPages::InitComponentPageTapeCorrectionExecute()
{
    // Binding and display share this one limit, unlike on the velocity page, so no editor is
    // re-read in a version that did not bind it.
    if (versionNumber() < m_row.tapeVersion)
        return;
    try {
        for (const Binding &b : tapeBindings())
            bind(b);
    } catch (...) {
    }
}

void LoggingPages::DisplayPageTapeCorrectionExecute()
{
    if (versionNumber() < m_row.tapeVersion)
        return;
    try {
        WaitCursor cursor;
        markTab(m_tapeSheet, tapeCorrection);
        for (const Binding &b : tapeBindings())
            reread(b.editor);
        // Only the four tape labels are refitted; the Real, Start and End headings have a fixed
        // width and keep their right edges.
        fitTexts(TapeCorrectionGroupBox);
    } catch (...) {
    }
}

} // namespace tarnel
