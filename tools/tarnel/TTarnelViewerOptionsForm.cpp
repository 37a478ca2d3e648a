/*
 * Lets the user edit the chart viewer's settings: number font and colours, window size and
 * interval, axis labels and limits, logo. The constructor builds the widgets at fixed places with
 * English captions; the first show then translates them, widens what the texts need, loads the
 * stored settings through RegistryKey and hides what the device type has no use for. From then on
 * the widgets hold the only copy of the values, the colours as a property on their buttons. OK
 * only checks the fields and closes; SetRegistryValuesExecute gathers the widgets into a
 * ViewerSettings and writes it, so RegistryKey and the device must be set before showing.
 */
#include "TTarnelViewerOptionsForm.h"

#include "CfgQuilbyDevice.h"
#include "KelMessageBox.h"
#include "LangReader.h"
#include "ToolDock.h"
#include "ViewerLines.h"
#include "ViewerSettings.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <utility>

using tarnel::viewer::ViewerSettings;

namespace {

// Creates a child widget at a fixed place. The parent owns it and deletes it, so the pointers kept
// in the form must not be deleted by hand. The position counts from the parent's corner, not the
// window's.
template <class W> W *place(QWidget *parent, const char *name, int x, int y, int w, int h)
{
    auto *widget = new W(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

// The y given is the one the row is designed by; the label goes 3 pixels higher with a height of
// 18. A label given y = 20 lands at 17, level with an edit placed at 17 beside it.
QLabel *label(QWidget *parent, const char *name, const char *text, int x, int y, int w = 120)
{
    auto *l = place<QLabel>(parent, name, x, y - 3, w, 18);
    l->setText(QString::fromLatin1(text));
    return l;
}

// Only digits pass, typed or pasted; backspace always works.
QLineEdit *numberEdit(QWidget *parent, const char *name, int x, int y, int maxLength, int width = 50)
{
    // The length limit and the validator leave two cases open: an empty text matches the pattern,
    // and ten digits such as 9999999999 exceed a 32-bit integer. That is why checkFields parses
    // the text again before anything is accepted.
    auto *edit = place<QLineEdit>(parent, name, x, y, width, 21);
    edit->setMaxLength(maxLength);
    static const QRegularExpression digits(QStringLiteral("[0-9]*"));
    // The validator is a child of its edit and goes with it; the pattern is static, so one copy
    // serves all the edits.
    edit->setValidator(new QRegularExpressionValidator(digits, edit));
    return edit;
}

// The line that follows a section heading. It takes the heading's own y and lies 7 pixels below
// it, about the middle of the label. It runs from x = 80 to 460, and fitCaptions relies on that
// right end when it moves the left one.
QFrame *bevel(QWidget *parent, const char *name, int y)
{
    auto *line = place<QFrame>(parent, name, 80, y + 7, 380, 2);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Callers mostly pass the caption already on the widget as the fallback, so the English text set
// in build also serves as the default for a key without a translation.
QString lang(const char *key, const QString &fallback)
{
    return ToolDock::langText("VIEWER", key, fallback);
}

QString number(std::int32_t value)
{
    return QString::number(value);
}

} // namespace

TTarnelViewerOptionsForm::TTarnelViewerOptionsForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TarnelViewerOptionsForm"));
    setWindowTitle(QStringLiteral("Options"));
    setFixedSize(504, 388);
    build();
    // The colour dialog sits behind a function so that colourClick does not depend on it directly.
    // A cancelled QColorDialog returns an invalid colour, which becomes nullopt here and means
    // that the button keeps its colour.
    chooseColour = [this](const QColor &current) -> std::optional<QColor> {
        const QColor chosen = QColorDialog::getColor(current, this);
        if (!chosen.isValid())
            return std::nullopt;
        return chosen;
    };
}

TTarnelViewerOptionsForm::~TTarnelViewerOptionsForm() = default;

// Creates the widgets first and connects the signals last, so no handler can run while a widget it
// uses is still null. The coordinates of the headings' lines, the start and stop captions, the
// colour buttons and the group boxes are repeated in fitCaptions; a change here has to be made
// there too.
void TTarnelViewerOptionsForm::build()
{
    GroupBox1 = place<QGroupBox>(this, "GroupBox1", 6, 5, 490, 344);
    NumericViewerGroupBox = place<QGroupBox>(GroupBox1, "NumericViewerGroupBox", 10, 15, 472, 50);
    NumericViewerGroupBox->setTitle(QStringLiteral("Numeric options"));
    QWidget *n = NumericViewerGroupBox;
    NumericOptionsFontSizeLevelLabel = label(n, "NumericOptionsFontSizeLevelLabel", "Font size", 9, 20);
    NumericOptionsFontSizeLevel = place<QComboBox>(n, "NumericOptionsFontSizeLevel", 136, 17, 50, 21);
    // The setting stores the position in this list, not the size: index 2 means "12". Reordering
    // or inserting entries would change the meaning of values already stored, and fill accepts
    // exactly the indexes 0 to 7.
    NumericOptionsFontSizeLevel->addItems({"8", "10", "12", "14", "16", "18", "20", "24"});
    NumericOptionsFontColorLevelLabel =
        label(n, "NumericOptionsFontColorLevelLabel", "Font color", 246, 20, 54);
    NumericOptionsPosFontColor = place<QPushButton>(n, "NumericOptionsPosFontColor", 300, 16, 75, 21);
    NumericOptionsVelFontColor = place<QPushButton>(n, "NumericOptionsVelFontColor", 384, 16, 75, 21);

    GraphikViewerGroupBox = place<QGroupBox>(GroupBox1, "GraphikViewerGroupBox", 10, 69, 472, 208);
    GraphikViewerGroupBox->setTitle(QStringLiteral("Graphik options"));
    QWidget *g = GraphikViewerGroupBox;
    GraphikViewerPoligonSizeLabel = label(g, "GraphikViewerPoligonSizeLabel", "Poligon size", 9, 20);
    GraphikViewerPoligonSize = numberEdit(g, "GraphikViewerPoligonSize", 136, 17, 10);
    // Starts empty; GraphikViewerPoligonSizeChange writes the duration that the window size and
    // the interval amount to.
    GraphikViewerPoligonSizeTimeLabel = label(g, "GraphikViewerPoligonSizeTimeLabel", "", 192, 20, 54);
    GraphikViewerPlotColorLabel = label(g, "GraphikViewerPlotColorLabel", "Plot color", 246, 20, 54);
    GraphikViewerPosPlotColor = place<QPushButton>(g, "GraphikViewerPosPlotColor", 300, 16, 75, 21);
    GraphikViewerVelPlotColor = place<QPushButton>(g, "GraphikViewerVelPlotColor", 384, 16, 75, 21);
    GraphikViewerMeasurementIntervalLabel =
        label(g, "GraphikViewerMeasurementIntervalLabel", "Interval", 9, 48);
    GraphikViewerMeasurementInterval = numberEdit(g, "GraphikViewerMeasurementInterval", 136, 45, 4);
    GraphikViewerMeasurementIntervalUnitLabel =
        label(g, "GraphikViewerMeasurementIntervalUnitLabel", "ms", 192, 48, 30);
    GraphikViewerLeftYAxisAutoscale =
        place<QCheckBox>(g, "GraphikViewerLeftYAxisAutoscale", 246, 45, 200, 21);
    GraphikViewerLeftYAxisAutoscale->setText(QStringLiteral("Autoscale"));

    GraphikViewerXAxisLabel = label(g, "GraphikViewerXAxisLabel", "X Axis", 9, 66, 70);
    Bevel1 = bevel(g, "Bevel1", 66);
    GraphikViewerXAxisTextLabel = label(g, "GraphikViewerXAxisTextLabel", "Label", 9, 88, 40);
    GraphikViewerXAxisText = place<QLineEdit>(g, "GraphikViewerXAxisText", 50, 85, 150, 21);
    GraphikViewerXAxisStartLabel = label(g, "GraphikViewerXAxisStartLabel", "Start", 220, 88, 34);
    GraphikViewerXAxisStart = numberEdit(g, "GraphikViewerXAxisStart", 256, 85, 6);
    // The start of the X axis cannot be edited here. The field still carries the stored value
    // through the dialog, as it is checked and written back on saving.
    GraphikViewerXAxisStart->setEnabled(false);
    GraphikViewerXAxisStopLabel = label(g, "GraphikViewerXAxisStopLabel", "Stop", 310, 88, 30);
    GraphikViewerXAxisStop = numberEdit(g, "GraphikViewerXAxisStop", 340, 85, 10);
    GraphikViewerXAxisAutoscale = place<QCheckBox>(g, "GraphikViewerXAxisAutoscale", 394, 88, 70, 18);
    // The list type is spelled out because labels, edits and a check box have no common type the
    // compiler could deduce. Hidden widgets keep their contents, so the X start and its autoscale
    // flag survive a save unchanged.
    for (QWidget *hidden : std::initializer_list<QWidget *>{
             GraphikViewerXAxisStartLabel, GraphikViewerXAxisStart, GraphikViewerXAxisStopLabel,
             GraphikViewerXAxisStop, GraphikViewerXAxisAutoscale})
        hidden->hide();

    GraphikViewerLeftYAxisLabel = label(g, "GraphikViewerLeftYAxisLabel", "Left Y Axis", 9, 114, 70);
    Bevel2 = bevel(g, "Bevel2", 114);
    GraphikViewerLeftYAxisTextLabel = label(g, "GraphikViewerLeftYAxisTextLabel", "Label", 9, 136, 40);
    GraphikViewerLeftYAxisText = place<QLineEdit>(g, "GraphikViewerLeftYAxisText", 50, 133, 150, 21);
    GraphikViewerLeftYAxisStartLabel = label(g, "GraphikViewerLeftYAxisStartLabel", "Start", 220, 136, 34);
    GraphikViewerYAxisStart = numberEdit(g, "GraphikViewerYAxisStart", 256, 133, 6);
    GraphikViewerLeftYAxisStopLabel = label(g, "GraphikViewerLeftYAxisStopLabel", "Stop", 310, 136, 30);
    GraphikViewerYAxisStop = numberEdit(g, "GraphikViewerYAxisStop", 340, 133, 10, 60);

    GraphikViewerRightYAxisLabel = label(g, "GraphikViewerRightYAxisLabel", "Right Y Axis", 9, 162, 70);
    Bevel3 = bevel(g, "Bevel3", 162);
    GraphikViewerRightYAxisTextLabel = label(g, "GraphikViewerRightYAxisTextLabel", "Label", 9, 184, 40);
    GraphikViewerRightYAxisText = place<QLineEdit>(g, "GraphikViewerRightYAxisText", 50, 181, 150, 21);
    GraphikViewerRightYAxisStartLabel = label(g, "GraphikViewerRightYAxisStartLabel", "Start", 220, 184, 34);
    GraphikViewerRightYAxisStart = numberEdit(g, "GraphikViewerRightYAxisStart", 256, 181, 6);
    GraphikViewerRightYAxisStopLabel = label(g, "GraphikViewerRightYAxisStopLabel", "Stop", 310, 184, 30);
    GraphikViewerRightYAxisStop = numberEdit(g, "GraphikViewerRightYAxisStop", 340, 181, 10, 60);
    GraphikViewerRightYAxisAutoscale =
        place<QCheckBox>(g, "GraphikViewerRightYAxisAutoscale", 404, 184, 60, 18);
    // Not offered to the user, but fill sets it and SetRegistryValuesExecute reads it, so the
    // stored flag passes through the dialog.
    GraphikViewerRightYAxisAutoscale->hide();

    PresentationGroupBox = place<QGroupBox>(GroupBox1, "PresentationGroupBox", 10, 286, 472, 45);
    PresentationGroupBox->setTitle(QStringLiteral("Presentation"));
    LogoCheckBox = place<QCheckBox>(PresentationGroupBox, "LogoCheckBox", 9, 18, 300, 20);
    LogoCheckBox->setText(QStringLiteral("View Logo"));

    ButtonOk = place<QPushButton>(this, "ButtonOk", 284, 355, 100, 25);
    ButtonOk->setText(QStringLiteral("OK"));
    // The Enter key presses this button, and so goes through the same field check as a click.
    ButtonOk->setDefault(true);
    ButtonCancel = place<QPushButton>(this, "ButtonCancel", 394, 355, 100, 25);
    ButtonCancel->setText(QStringLiteral("Cancel"));

    for (QPushButton *panel : {NumericOptionsPosFontColor, NumericOptionsVelFontColor,
                               GraphikViewerPosPlotColor, GraphikViewerVelPlotColor}) {
        panel->setText(QStringLiteral("..."));
        // The button is captured by value, so each connection keeps its own one after the loop has
        // moved on.
        connect(panel, &QPushButton::clicked, this, [this, panel] { colourClick(panel); });
    }
    // textChanged also fires for setText, unlike textEdited, so loading the settings brings the X
    // stop and the duration up to date just as typing does.
    for (QLineEdit *edit :
         {GraphikViewerXAxisStart, GraphikViewerPoligonSize, GraphikViewerMeasurementInterval})
        connect(edit, &QLineEdit::textChanged, this, [this] { GraphikViewerPoligonSizeChange(); });
    connect(GraphikViewerLeftYAxisAutoscale, &QCheckBox::toggled, this,
            [this] { GraphikViewerLeftYAxisAutoscaleClick(); });
    // OK goes to okClick and not straight to accept, since a wrong field has to keep the dialog
    // open. Cancel closes without any check.
    connect(ButtonOk, &QPushButton::clicked, this, [this] { okClick(); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(ResultCancel); });
}

// A device object takes precedence over the code set by hand. Both are cut to their low 16 bits
// before comparison, so 0x20005 counts as 5.
std::uint32_t TTarnelViewerOptionsForm::deviceTypeCode() const
{
    if (m_device)
        return m_device->getDeviceType() & 0xFFFF;
    return m_typeCode & 0xFFFF;
}

// The preparation runs once per dialog object. Qt sends a show event again after a hide or when a
// minimised window returns, and a second FormShow would replace the user's unsaved edits with the
// stored values. The flag is set before the call, so a show event arriving during FormShow does
// not start it again.
void TTarnelViewerOptionsForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

// The order matters: captions are translated first because fitCaptions measures them, then the
// values are loaded, and last the controls that do not apply are hidden.
void TTarnelViewerOptionsForm::FormShow()
{
    setWindowTitle(lang("mesure_value_graphic", windowTitle()));
    NumericViewerGroupBox->setTitle(lang("options_numeric", NumericViewerGroupBox->title()));
    NumericOptionsFontSizeLevelLabel->setText(
        lang("options_numeric_font_size", NumericOptionsFontSizeLevelLabel->text()));
    NumericOptionsFontColorLevelLabel->setText(
        lang("options_numeric_font_color", NumericOptionsFontColorLevelLabel->text()));
    // The fallback is empty here, so that a missing word can be told apart and the button keeps
    // its plain "...". Otherwise the first five letters are used: "Position" gives "Posit...",
    // which keeps the caption short on a 75 pixel button.
    const QString position = lang("position", QString());
    const QString velocity = lang("velocity", QString());
    if (!position.isEmpty())
        for (QPushButton *p : {NumericOptionsPosFontColor, GraphikViewerPosPlotColor})
            p->setText(position.left(5) + QStringLiteral("..."));
    if (!velocity.isEmpty())
        for (QPushButton *p : {NumericOptionsVelFontColor, GraphikViewerVelPlotColor})
            p->setText(velocity.left(5) + QStringLiteral("..."));
    GraphikViewerGroupBox->setTitle(lang("position_graphic", GraphikViewerGroupBox->title()));
    struct Text {
        QLabel *label;
        // One key may serve several labels: the start, stop and Y axis label texts are shared
        // between the axes. checkFields therefore adds the axis name when it reports one of the Y
        // limits.
        const char *key;
    } texts[] = {
        {GraphikViewerPoligonSizeLabel, "position_graphic_poligon_size"},
        {GraphikViewerPlotColorLabel, "position_graphic_plot_color"},
        {GraphikViewerMeasurementIntervalLabel, "position_graphic_measurement_interval"},
        {GraphikViewerXAxisLabel, "position_graphic_x_axis"},
        {GraphikViewerXAxisTextLabel, "position_graphic_x_axis_label"},
        {GraphikViewerLeftYAxisLabel, "position_graphic_l_y_axis"},
        {GraphikViewerRightYAxisLabel, "position_graphic_r_y_axis"},
        {GraphikViewerLeftYAxisTextLabel, "position_graphic_y_axis_label"},
        {GraphikViewerRightYAxisTextLabel, "position_graphic_y_axis_label"},
        {GraphikViewerXAxisStartLabel, "position_graphic_start"},
        {GraphikViewerLeftYAxisStartLabel, "position_graphic_start"},
        {GraphikViewerRightYAxisStartLabel, "position_graphic_start"},
        {GraphikViewerXAxisStopLabel, "position_graphic_stop"},
        {GraphikViewerLeftYAxisStopLabel, "position_graphic_stop"},
        {GraphikViewerRightYAxisStopLabel, "position_graphic_stop"},
    };
    for (const Text &t : texts)
        t.label->setText(lang(t.key, t.label->text()));
    for (QCheckBox *box :
         {GraphikViewerXAxisAutoscale, GraphikViewerLeftYAxisAutoscale, GraphikViewerRightYAxisAutoscale})
        box->setText(lang("position_graphic_autoscale", box->text()));
    PresentationGroupBox->setTitle(lang("presentation", PresentationGroupBox->title()));
    LogoCheckBox->setText(lang("presentation_logo", LogoCheckBox->text()));
    ButtonOk->setText(ToolDock::langText("BUTTONS", "ok", ButtonOk->text()));
    ButtonCancel->setText(ToolDock::langText("BUTTONS", "cancel", ButtonCancel->text()));
    // Has to come after the last caption that it measures is set; measured earlier, the English
    // widths would decide the layout.
    fitCaptions();

    GetRegistryValuesExecute();

    // For this type the velocity colours and the whole right axis disappear from view. The widgets
    // still hold the loaded values, so saving writes those back instead of losing them.
    if (deviceTypeCode() == tarnel::viewer::codeTarnel8) {
        for (QWidget *w : std::initializer_list<QWidget *>{
                 NumericOptionsVelFontColor, GraphikViewerVelPlotColor, GraphikViewerRightYAxisLabel, Bevel3,
                 GraphikViewerRightYAxisTextLabel, GraphikViewerRightYAxisText,
                 GraphikViewerRightYAxisStartLabel, GraphikViewerRightYAxisStart,
                 GraphikViewerRightYAxisStopLabel, GraphikViewerRightYAxisStop,
                 GraphikViewerRightYAxisAutoscale})
            w->hide();
    }
}

// From the design's places, where a language's text is longer than its
// room: the headings' lines start after them, the start and stop captions
// stand just left of their boxes, and the colour buttons move right as one
// column, the window growing with them where the room right of them ends.
void TTarnelViewerOptionsForm::fitCaptions()
{
    // The size is measured with the mnemonic flag, so an ampersand that marks a shortcut letter is
    // not counted as a drawn character. The 4 pixels are spare room.
    const auto textWidth = [](const QLabel *l) {
        return l->fontMetrics().size(Qt::TextShowMnemonic, l->text()).width() + 4;
    };
    for (const auto &[heading, line] : {std::pair{GraphikViewerXAxisLabel, Bevel1},
                                        std::pair{GraphikViewerLeftYAxisLabel, Bevel2},
                                        std::pair{GraphikViewerRightYAxisLabel, Bevel3}}) {
        // The heading is at least 70 wide and the line follows 4 pixels after it, its right end
        // staying at 460. A heading at x = 9 that needs 100 pixels puts the line's left end at 113
        // and makes it 347 long.
        heading->resize(std::max(70, textWidth(heading)), heading->height());
        const int left = std::max(80, heading->x() + heading->width() + 4);
        line->setGeometry(left, line->y(), 460 - left, line->height());
    }
    // The left and width values are the places given in build. They are repeated here so that a
    // caption that fits returns to its designed place, whatever an earlier call did to it.
    const struct {
        QLabel *label;
        QLineEdit *box;
        int left, width;
    } beforeBoxes[] = {{GraphikViewerXAxisStartLabel, GraphikViewerXAxisStart, 220, 34},
                       {GraphikViewerLeftYAxisStartLabel, GraphikViewerYAxisStart, 220, 34},
                       {GraphikViewerRightYAxisStartLabel, GraphikViewerRightYAxisStart, 220, 34},
                       {GraphikViewerXAxisStopLabel, GraphikViewerXAxisStop, 310, 30},
                       {GraphikViewerLeftYAxisStopLabel, GraphikViewerYAxisStop, 310, 30},
                       {GraphikViewerRightYAxisStopLabel, GraphikViewerRightYAxisStop, 310, 30}};
    for (const auto &b : beforeBoxes) {
        // A caption that is too wide grows to the left, since its box stays put. With the box at
        // 256 and a needed width of 50, the caption starts at 205 and ends 1 pixel before the box.
        const int width = b.label->fontMetrics().size(Qt::TextShowMnemonic, b.label->text()).width() + 1;
        if (width <= b.width)
            b.label->setGeometry(b.left, b.label->y(), b.width, b.label->height());
        else
            b.label->setGeometry(b.box->x() - 1 - width, b.label->y(), width, b.label->height());
    }
    // The buttons use the room right of them first (9 pixels to the frame).
    constexpr int colourLabelWidth = 54, roomRight = 9;
    // One shift is taken from the wider of the two captions, so the buttons of both groups stay in
    // line. A text of 60 pixels gives 60 + 2 - 54 = 8, which the spare room absorbs, and the
    // window keeps its size. A text of 70 gives a shift of 18 and a growth of 9: the buttons move
    // to 318 and 402, and the window becomes 513 wide.
    int shift = 0;
    for (QLabel *l : {NumericOptionsFontColorLevelLabel, GraphikViewerPlotColorLabel})
        shift = std::max(shift, l->fontMetrics().size(Qt::TextShowMnemonic, l->text()).width() + 2 - colourLabelWidth);
    const int grow = std::max(0, shift - roomRight);
    for (QLabel *l : {NumericOptionsFontColorLevelLabel, GraphikViewerPlotColorLabel})
        l->resize(colourLabelWidth + shift, l->height());
    // Positions are worked out from the designed ones, not from where the buttons are now, so
    // calling this again does not add the shift twice. The same holds for the sizes below.
    for (const auto &[button, left] : {std::pair{NumericOptionsPosFontColor, 300}, std::pair{NumericOptionsVelFontColor, 384},
                                       std::pair{GraphikViewerPosPlotColor, 300}, std::pair{GraphikViewerVelPlotColor, 384}})
        button->move(left + shift, button->y());
    for (QGroupBox *g : {NumericViewerGroupBox, GraphikViewerGroupBox, PresentationGroupBox})
        g->resize(472 + grow, g->height());
    GroupBox1->resize(490 + grow, GroupBox1->height());
    ButtonOk->move(284 + grow, ButtonOk->y());
    ButtonCancel->move(394 + grow, ButtonCancel->y());
    // The window has a fixed size, so it must be given a new one; a plain resize would be held to
    // the old limits.
    setFixedSize(504 + grow, height());
}

// Copies the settings into the widgets. The handlers connected in build run along the way, while
// later fields are not yet set; they cope because GraphikViewerPoligonSizeChange leaves the stop
// alone while a text is empty.
void TTarnelViewerOptionsForm::fill(const ViewerSettings &s)
{
    // An index outside the list selects nothing. Saving without a choice then stores -1.
    NumericOptionsFontSizeLevel->setCurrentIndex(s.fontIndex >= 0 && s.fontIndex < 8 ? s.fontIndex : -1);
    setPanelColour(NumericOptionsPosFontColor, s.posFontColor);
    setPanelColour(NumericOptionsVelFontColor, s.velFontColor);
    LogoCheckBox->setChecked(s.info);
    GraphikViewerPoligonSize->setText(number(s.polygonSize));
    GraphikViewerMeasurementInterval->setText(number(s.interval));
    setPanelColour(GraphikViewerPosPlotColor, s.posPlotColor);
    setPanelColour(GraphikViewerVelPlotColor, s.velPlotColor);
    GraphikViewerXAxisStart->setText(number(s.xStart));
    // The stop is derived, not stored: a start of 10 and a size of 200 show 210. The sum is made
    // in 64 bits because two 32-bit values near their limit would overflow.
    GraphikViewerXAxisStop->setText(QString::number(static_cast<std::int64_t>(s.xStart) + s.polygonSize));
    GraphikViewerXAxisAutoscale->setChecked(s.xAutoscale);
    GraphikViewerYAxisStart->setText(number(s.ylStart));
    GraphikViewerYAxisStop->setText(number(s.ylStop));
    GraphikViewerRightYAxisStart->setText(number(s.yrStart));
    GraphikViewerRightYAxisStop->setText(number(s.yrStop));
    GraphikViewerLeftYAxisAutoscale->setChecked(s.ylAutoscale);
    // Called directly because setChecked emits toggled only on a change. If the box already had
    // the stored state, the limit fields would otherwise keep their old enabled state.
    GraphikViewerLeftYAxisAutoscaleClick();
    GraphikViewerRightYAxisAutoscale->setChecked(s.yrAutoscale);
    GraphikViewerXAxisText->setText(QString::fromStdString(s.xLabel));
    GraphikViewerLeftYAxisText->setText(QString::fromStdString(s.ylLabel));
    GraphikViewerRightYAxisText->setText(QString::fromStdString(s.yrLabel));
}

// Replaces whatever the fields hold with the stored settings, so edits made before the call are
// lost.
void TTarnelViewerOptionsForm::GetRegistryValuesExecute()
{
    fill(tarnel::viewer::readSettings(RegistryKey, tarnel::viewer::Reader::Dialog, "Measurements"));
}

// Checks the number fields in the order of the table and stops at the first bad one, which is
// named in a message and given the focus. The X stop is left out, as it is computed and not saved.
// Hidden and disabled fields are checked like the others, because their values are saved as well.
bool TTarnelViewerOptionsForm::checkFields()
{
    struct Field {
        QLineEdit *edit;
        QLabel *name;
        bool interval;
    } fields[] = {
        {GraphikViewerPoligonSize, GraphikViewerPoligonSizeLabel, false},
        {GraphikViewerMeasurementInterval, GraphikViewerMeasurementIntervalLabel, true},
        {GraphikViewerXAxisStart, GraphikViewerXAxisStartLabel, false},
        {GraphikViewerYAxisStart, GraphikViewerLeftYAxisStartLabel, false},
        {GraphikViewerYAxisStop, GraphikViewerLeftYAxisStopLabel, false},
        {GraphikViewerRightYAxisStart, GraphikViewerRightYAxisStartLabel, false},
        {GraphikViewerRightYAxisStop, GraphikViewerRightYAxisStopLabel, false},
    };
    for (const Field &f : fields) {
        // A value of zero is good for the plain fields, since only the presence of a number is
        // tested; the interval must also lie between minInterval and maxInterval, both ends
        // included.
        const auto value = tarnel::viewer::parseIntegerText(f.edit->text().toStdString());
        const bool good =
            value &&
            (!f.interval || (*value >= tarnel::viewer::minInterval && *value <= tarnel::viewer::maxInterval));
        if (good)
            continue;
        // "Start" alone would not tell which axis is meant, so the Y limits get their heading in
        // front, as in "Left Y Axis: Start".
        QString name = f.name->text();
        if (f.edit == GraphikViewerYAxisStart || f.edit == GraphikViewerYAxisStop)
            name = GraphikViewerLeftYAxisLabel->text() + QStringLiteral(": ") + name;
        else if (f.edit == GraphikViewerRightYAxisStart || f.edit == GraphikViewerRightYAxisStop)
            name = GraphikViewerRightYAxisLabel->text() + QStringLiteral(": ") + name;
        const std::string pattern =
            f.interval ? lang("options_whole_number_range", QStringLiteral("%s: a whole number from %s to %s is needed."))
                             .toStdString()
                       : lang("options_whole_number", QStringLiteral("%s: a whole number is needed.")).toStdString();
        // The same three values go to either pattern. The built-in text for a plain number has a
        // place for the name alone, while the one for the interval also shows the two bounds.
        const QString text = QString::fromStdString(
            fillPlaceholders(pattern, {name.toStdString(), std::to_string(tarnel::viewer::minInterval),
                                       std::to_string(tarnel::viewer::maxInterval)}));
        gui::messageBox(this, text, windowTitle(), 48);
        f.edit->setFocus();
        // With the whole text selected, the next digit typed replaces the wrong value.
        f.edit->selectAll();
        return false;
    }
    return true;
}

// Closes the dialog only when every checked field is good. Nothing is stored here; that takes a
// call to SetRegistryValuesExecute, which reads the widgets and so needs the dialog object still
// alive.
void TTarnelViewerOptionsForm::okClick()
{
    if (checkFields())
        done(ResultOk);
}

// Checks the fields again, as it can be called without OK having been pressed. False means either
// that a field was bad, in which case the user has seen the message and nothing was written, or
// that writeSettings reported failure.
bool TTarnelViewerOptionsForm::SetRegistryValuesExecute()
{
    if (!checkFields())
        return false;
    // The seven fields read through this are the same seven that checkFields has just parsed, so
    // the 0 is only a formal default. A number field added here belongs in that table too, or a
    // bad text would be stored as 0.
    auto integer = [](const QLineEdit *edit) {
        return tarnel::viewer::parseIntegerText(edit->text().toStdString()).value_or(0);
    };
    ViewerSettings s;
    s.fontIndex = NumericOptionsFontSizeLevel->currentIndex();
    s.posFontColor = panelColour(NumericOptionsPosFontColor);
    s.velFontColor = panelColour(NumericOptionsVelFontColor);
    s.info = LogoCheckBox->isChecked();
    s.polygonSize = integer(GraphikViewerPoligonSize);
    s.interval = integer(GraphikViewerMeasurementInterval);
    s.posPlotColor = panelColour(GraphikViewerPosPlotColor);
    s.velPlotColor = panelColour(GraphikViewerVelPlotColor);
    s.xStart = integer(GraphikViewerXAxisStart);
    s.xAutoscale = GraphikViewerXAxisAutoscale->isChecked();
    s.ylStart = integer(GraphikViewerYAxisStart);
    s.ylStop = integer(GraphikViewerYAxisStop);
    s.yrStart = integer(GraphikViewerRightYAxisStart);
    s.yrStop = integer(GraphikViewerRightYAxisStop);
    s.ylAutoscale = GraphikViewerLeftYAxisAutoscale->isChecked();
    s.yrAutoscale = GraphikViewerRightYAxisAutoscale->isChecked();
    s.xLabel = GraphikViewerXAxisText->text().toStdString();
    s.ylLabel = GraphikViewerLeftYAxisText->text().toStdString();
    s.yrLabel = GraphikViewerRightYAxisText->text().toStdString();
    return tarnel::viewer::writeSettings(RegistryKey, s, true);
}

// Runs on each change of the X start, the window size or the interval. While the start or the size
// is empty, as happens when a user clears it to retype, the stop keeps its last value. A start of
// 10 and a size of 500 give 510; the sum is 64-bit, so ten digits do not overflow it.
void TTarnelViewerOptionsForm::GraphikViewerPoligonSizeChange()
{
    const QString start = GraphikViewerXAxisStart->text();
    const QString size = GraphikViewerPoligonSize->text();
    if (!start.isEmpty() && !size.isEmpty())
        GraphikViewerXAxisStop->setText(QString::number(start.toLongLong() + size.toLongLong()));
    // When no duration can be given for the two texts, the label keeps the previous one.
    if (const auto text = tarnel::viewer::windowDurationText(
            size.toStdString(), GraphikViewerMeasurementInterval->text().toStdString()))
        GraphikViewerPoligonSizeTimeLabel->setText(QString::fromStdString(*text));
}

// The left axis box governs the limits of both Y axes: ticking it disables the start and stop of
// the right axis too. The disabled fields keep their numbers, which are still checked and saved,
// so the limits are there again when autoscale is switched off.
void TTarnelViewerOptionsForm::GraphikViewerLeftYAxisAutoscaleClick()
{
    const bool enabled = !GraphikViewerLeftYAxisAutoscale->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{
             GraphikViewerYAxisStart, GraphikViewerYAxisStop, GraphikViewerLeftYAxisStartLabel,
             GraphikViewerLeftYAxisStopLabel, GraphikViewerRightYAxisStart, GraphikViewerRightYAxisStop,
             GraphikViewerRightYAxisStartLabel, GraphikViewerRightYAxisStopLabel})
        w->setEnabled(enabled);
}

// Opens the chooser on the button's present colour and stores the answer in the same packing: red
// in the low byte, then green, then blue. Pure red is thus 0x0000FF, the reverse of the order in a
// style sheet.
void TTarnelViewerOptionsForm::colourClick(QPushButton *panel)
{
    const std::uint32_t c = panelColour(panel);
    const QColor current(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                         static_cast<int>((c >> 16) & 0xFF));
    if (!chooseColour)
        return;
    if (const auto chosen = chooseColour(current))
        setPanelColour(panel, static_cast<std::uint32_t>(chosen->red()) |
                                  (static_cast<std::uint32_t>(chosen->green()) << 8) |
                                  (static_cast<std::uint32_t>(chosen->blue()) << 16));
}

// Reads the number that setPanelColour left on the button. A button that was never given a colour
// has no such property and yields 0, which is black.
std::uint32_t TTarnelViewerOptionsForm::panelColour(const QPushButton *panel)
{
    return panel->property("colour").toUInt();
}

// The property is what gets saved and the style sheet is what the user sees, so both are set
// together here; changing one alone would show a colour other than the stored one.
void TTarnelViewerOptionsForm::setPanelColour(QPushButton *panel, std::uint32_t colour)
{
    panel->setProperty("colour", colour);
    // The bytes are taken from the low end up because a style sheet wants red first: 0x0080FF
    // becomes #ff8000. Each is padded to two digits, since a 5 written as "5" rather than "05"
    // would spoil the code. Bits above the lowest 24 do not affect the shown colour.
    panel->setStyleSheet(QStringLiteral("background-color: #%1%2%3;")
                             .arg(colour & 0xFF, 2, 16, QLatin1Char('0'))
                             .arg((colour >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                             .arg((colour >> 16) & 0xFF, 2, 16, QLatin1Char('0')));
}
