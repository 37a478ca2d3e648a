#include "TarnelOutputPage.h"

#include "KelMessageBox.h"
#include "KelSingleInstance.h"
#include "LangReader.h"
#include "TVUND_CfgCombo.h"
#include "TVUND_CfgNumeric.h"
#include "TarnelFormFrame.h"
#include "TarnelFormWidgets.h"
#include "TarnelImage.h"
#include "TarnelMonitoringPage.h"
#include "TarnelPageImages.h"
#include "TarnelPainterCanvas.h"
#include "TarnelSensorControls.h"

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace tarnel {

namespace {

using namespace pagecontrols;
using widgets::colourOf;
using widgets::label;
using widgets::make;
using widgets::WaitCursor;

constexpr const char *outputGroup = "tarnel_measurement.value_output.host";
constexpr const char *moduleGroup = "tarnel_measurement.value_output.host.format.output_modul";
constexpr const char *bitsKey = "tarnel_measurement.value_output.ssi_number_of_bits";
constexpr const char *tooLongKey = "tarnel_37_output_telegram_too_long";
constexpr int pictureSize = 25;

// Selects the module of a button whenever the user turns to it: the
// pointer over it, a press, a key or its context menu.
class ModuleButtonWatch : public QObject {
public:
    ModuleButtonWatch(QObject *parent, std::function<void(QObject *)> select)
        : QObject(parent), m_select(std::move(select))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::ContextMenu:
            m_select(watched);
            break;
        default:
            break;
        }
        return false;
    }

private:
    std::function<void(QObject *)> m_select;
};

template <class Editor>
Editor *formatEditor(QWidget *parent, const char *name, int top, int width, int componentSize)
{
    auto *e = make<Editor>(parent, name, 3, top, width, 27);
    e->beginLoading();
    e->SetCmpLabelSize(100);
    e->SetCmpComponentSize(componentSize);
    e->SetCmpComponentHeight(25);
    e->Loaded();
    return e;
}

bool readerExists()
{
    return KelSingleInstance<LangReader>::instanceExists();
}

void setItemImage(QAction *item, int index)
{
    item->setProperty(imageIndexProperty, index);
    item->setIcon(outputHeaderImage(index));
}

} // namespace

std::string outputModulePath(int module)
{
    return std::string(moduleGroup) + ".modul_" + std::to_string(module) + ".function";
}

std::string outputFunctionKey(const char *leaf)
{
    return std::string(moduleGroup) + ".modul_1.function." + leaf;
}

void OutputPage::buildOutputPage(QWidget *sheet)
{
    m_outputSheet = sheet;
    QGroupBox *g = OutputFormatGroupBox = make<QGroupBox>(sheet, "OutputFormatGroupBox", 10, 6, 575, 280);
    OutputFormatCodeType = formatEditor<TVUND_CfgCombo>(g, "OutputFormatCodeType", 15, 336, 215);
    OutputFormatSigned = formatEditor<TVUND_CfgCombo>(g, "OutputFormatSigned", 45, 336, 215);
    OutputFormatOutputLength = formatEditor<TVUND_CfgNumeric>(g, "OutputFormatOutputLength", 75, 171, 50);
    OutputFormatOutputLengthUnit = label(g, "OutputFormatOutputLengthUnit", 178, 85, "Bit");
    OutputFormatBevel = make<QFrame>(g, "OutputFormatBevel", 20, 115, 500, 6);
    OutputFormatBevel->setFrameShape(QFrame::HLine);
    OutputFormatBevel->setFrameShadow(QFrame::Sunken);
    OutputFormatBevelLabel = label(g, "OutputFormatBevelLabel", 23, 109, "Output modul");

    OutputHeaderChoicePanel = make<QFrame>(g, "OutputHeaderChoicePanel", 15, 125, 504, 37);
    OutputHeaderChoicePanel->setFrameShape(QFrame::StyledPanel);
    OutputHeaderChoiceToolBar =
        make<QWidget>(OutputHeaderChoicePanel, "OutputHeaderChoiceToolBar", 1, 1, 502, 34);

    OutputHeaderPopupMenu = new QMenu(g);
    OutputHeaderPopupMenu->setObjectName(QStringLiteral("OutputHeaderPopupMenu"));
    QWidget *form = formWindow();
    const auto item = [this](const QString &name, int image) {
        QAction *a = OutputHeaderPopupMenu->addAction(name);
        a->setObjectName(name);
        a->setCheckable(true);
        setItemImage(a, image);
        return a;
    };
    const std::vector<OutputFunction> &functions = outputFunctions();
    QAction *none = item(QStringLiteral("OutputHeaderMenuItem0"), functions.front().image);
    OutputHeaderPopupMenu->addSeparator();
    QAction *module = item(QStringLiteral("OutputHeaderMenuItem1"), outputModuleNumberImage(1));
    module->setVisible(false);
    OutputHeaderPopupMenu->addSeparator()->setVisible(false);
    QObject::connect(none, &QAction::triggered, form, [this, none] { OutputHeaderMenuItem0Click(none); });
    QObject::connect(module, &QAction::triggered, form, [this] { OutputHeaderMenuItem1Click(); });
    for (std::size_t i = 1; i < functions.size(); ++i) {
        QAction *a =
            item(QStringLiteral("OutputHeaderMenuItem%1").arg(functions[i].menuItem), functions[i].image);
        QObject::connect(a, &QAction::triggered, form, [this, a] { OutputHeaderMenuItem0Click(a); });
    }

    auto *watch = new ModuleButtonWatch(OutputHeaderChoiceToolBar, [this](QObject *button) {
        OutputHeaderChoiceToolButton1MouseMove(button);
    });
    for (int n = 0; n < outputModuleCount; ++n) {
        const std::string name = "OutputHeaderChoiceToolButton" + std::to_string(n + 1);
        QToolButton *b = make<QToolButton>(OutputHeaderChoiceToolBar, name.c_str(), 3 + 50 * n, 0, 45, 31);
        b->setPopupMode(QToolButton::InstantPopup);
        b->setAutoRaise(true);
        b->setIconSize(QSize(pictureSize, pictureSize));
        b->setMenu(OutputHeaderPopupMenu);
        b->setMouseTracking(true);
        b->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(b, &QWidget::customContextMenuRequested, form,
                         [this, b](const QPoint &at) { OutputHeaderPopupMenu->popup(b->mapToGlobal(at)); });
        b->installEventFilter(watch);
        setImage(b, 0, outputHeaderImage);
        OutputHeaderChoiceToolButton[std::size_t(n)] = b;
    }

    OutputMonitorScrollBox = make<QScrollArea>(g, "OutputMonitorScrollBox", 15, 170, 508, 80);
    OutputMonitorScrollBox->setBackgroundRole(QPalette::Base);
    OutputMonitorScrollBox->setWidgetResizable(false);
    OutputMonitorScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    OutputMonitorImage = new TarnelImage;
    OutputMonitorImage->setObjectName(QStringLiteral("OutputMonitorImage"));
    OutputMonitorImage->resize(504, 60);
    // Digits about six pixels wide, as the bit numbers are placed for.
    QFont font = OutputMonitorImage->font();
    font.setPixelSize(10);
    OutputMonitorImage->setFont(font);
    OutputMonitorScrollBox->setWidget(OutputMonitorImage);
    OutputMonitorSSIBits = label(g, "OutputMonitorSSIBits", 15, 257, "");
}

void OutputPage::InitComponentPageOutputExecute()
{
    if (!m_outputSheet)
        return;
    const struct {
        TVUND_CfgBase *editor;
        const char *path;
    } bindings[] = {
        {OutputFormatCodeType, "tarnel_measurement.value_output.host.format.code_type"},
        {OutputFormatSigned, "tarnel_measurement.value_output.host.format.signed"},
        {OutputFormatOutputLength, "tarnel_measurement.value_output.host.format.output_length"},
    };
    for (const auto &b : bindings) {
        b.editor->OnComponentChange = [this](TVUND_CfgBase *sender) {
            ComponentChangeActualValueExecute(sender);
        };
        try {
            widgets::bindEditor(b.editor, b.path);
        } catch (...) {
            // A parameter the layout lacks leaves its editor empty, the others bound.
        }
    }
    for (const OutputFunction &f : outputFunctions())
        if (QAction *a = outputMenuItem(f.code))
            a->setVisible(versionNumber() >= f.fromVersion);
    fitOutputCaptions();
}

// The captions as the language has them: the editors' labels one width,
// wide enough for the longest, and the modules' line after its caption.
void OutputPage::fitOutputCaptions()
{
    const std::initializer_list<TVUND_CfgBase *> editors = {OutputFormatCodeType, OutputFormatSigned,
                                                            OutputFormatOutputLength};
    int labelWidth = 100;
    for (TVUND_CfgBase *e : editors)
        labelWidth = std::max(
            labelWidth, e->fontMetrics().horizontalAdvance(QString::fromStdString(e->CmpLabelCaption())) + 8);
    for (TVUND_CfgBase *e : editors)
        fitEditorLabel(e, labelWidth);
    OutputFormatOutputLengthUnit->move(OutputFormatOutputLength->geometry().right() + 4,
                                       OutputFormatOutputLengthUnit->y());
    OutputFormatBevelLabel->adjustSize();
    const int lineLeft = OutputFormatBevelLabel->geometry().right() + 4;
    OutputFormatBevel->setGeometry(lineLeft, OutputFormatBevel->y(), 520 - lineLeft,
                                   OutputFormatBevel->height());
}

void OutputPage::DisplayPageOutputExecute()
{
    if (!m_outputSheet)
        return;
    try {
        WaitCursor cursor;
        setTabImageIndex(m_outputSheet, -1);
        if (const Parameter *group = FindConfigParameter(outputGroup))
            if (GetParameterGroupState(group) & stateInvalid)
                setTabImageIndex(m_outputSheet, 0);
        OutputFormatCodeType->reInitFromCongigManager();
        OutputFormatSigned->reInitFromCongigManager();
        OutputFormatOutputLength->reInitFromCongigManager();
        // After a language switch the new captions arrive with the re-reads.
        const struct {
            TVUND_CfgBase *editor;
        } captioned[] = {{OutputFormatCodeType}, {OutputFormatSigned}, {OutputFormatOutputLength}};
        if (captionsChanged(captioned, m_fittedOutputCaptions))
            fitOutputCaptions();
        DisplayOutputFormatterExecute();
        DisplayMonitorExecute();
    } catch (...) {
    }
}

void OutputPage::DisplayOutputFormatterExecute()
{
    if (!m_outputSheet)
        return;
    try {
        for (int n = 1; n <= outputModuleCount; ++n) {
            if (!managerExists() || !readerExists())
                continue;
            QToolButton *button = OutputHeaderChoiceToolButton[std::size_t(n - 1)];
            const Parameter *function = FindConfigParameter(outputModulePath(n));
            // A module the layout lacks has no button and adds nothing.
            button->setHidden(function == nullptr);
            if (!function)
                continue;
            const OutputFunction *f = outputFunction(wholeNumber(actualText(function)));
            const QString hint =
                f ? QString::fromStdString(getLangText("CONFIGURATION", outputFunctionKey(f->leaf)))
                  : QString();
            if (button->toolTip() != hint)
                button->setToolTip(hint);
            setImage(button, f ? f->image : 0, outputHeaderImage);
        }
        if (const Parameter *group = FindConfigParameter(moduleGroup)) {
            const int state = GetParameterGroupState(group);
            // A value that differs outweighs one that is invalid here.
            const bool marked = state & (stateDiffers | stateInvalid);
            QPalette palette = OutputHeaderChoicePanel->palette();
            palette.setColor(QPalette::Window, !marked ? formWindow()->palette().color(QPalette::Window)
                                               : state & stateDiffers ? toQColor(differsColour)
                                                                      : toQColor(errorColour));
            OutputHeaderChoicePanel->setPalette(palette);
            OutputHeaderChoicePanel->setAutoFillBackground(marked);
        }
    } catch (...) {
    }
}

ModuleImages OutputPage::moduleImages() const
{
    ModuleImages images;
    for (int n = 0; n < outputModuleCount; ++n) {
        const QToolButton *b = OutputHeaderChoiceToolButton[std::size_t(n)];
        if (b && !b->isHidden())
            images[std::size_t(n)] = imageIndexOf(b);
    }
    return images;
}

QAction *OutputPage::outputMenuItem(int code) const
{
    const OutputFunction *f = outputFunction(code);
    if (!f || !OutputHeaderPopupMenu)
        return nullptr;
    return OutputHeaderPopupMenu->findChild<QAction *>(
        QStringLiteral("OutputHeaderMenuItem%1").arg(f->menuItem), Qt::FindDirectChildrenOnly);
}

void OutputPage::DisplayMonitorExecute(Canvas *recording)
{
    if (!m_outputSheet)
        return;
    m_telegram = composeTelegram(moduleImages(), OutputFormatOutputLength->CmpValueActual());
    m_outputBitTotal = m_telegram.totalBits;

    std::string caption;
    try {
        caption = telegramCaption(getLangText("CONFIGURATION", bitsKey), m_outputBitTotal);
    } catch (...) {
    }
    const QString text = QString::fromStdString(caption);
    if (OutputMonitorSSIBits->text() != text) {
        OutputMonitorSSIBits->setText(text);
        OutputMonitorSSIBits->adjustSize();
    }
    const QColor colour = toQColor(m_telegram.tooLong() ? redColour : blackColour);
    if (OutputMonitorSSIBits->palette().color(QPalette::WindowText) != colour) {
        QPalette palette = OutputMonitorSSIBits->palette();
        palette.setColor(QPalette::WindowText, colour);
        OutputMonitorSSIBits->setPalette(palette);
    }

    // The scroll box scrolls along the image, as wide as the telegram.
    OutputMonitorImage->resize(m_telegram.width, OutputMonitorImage->height());
    MonitorDrawing drawing;
    drawing.height = OutputMonitorImage->height();
    drawing.background = colourOf(formWindow()->palette().color(QPalette::Window));
    drawing.imageSize = pictureSize;
    {
        PainterCanvas canvas(OutputMonitorImage->canvasImage(), OutputMonitorImage->font());
        canvas.setImages([this](int index) { return monitorPicture(index); });
        paintOutputMonitor(canvas, m_telegram, drawing);
    }
    if (recording)
        paintOutputMonitor(*recording, m_telegram, drawing);
    OutputMonitorImage->update();
}

// The pictures are drawn once; the monitor draws up to ten at each display.
QPixmap OutputPage::monitorPicture(int index)
{
    if (index < 0 || index >= outputImageCount)
        return {};
    QPixmap &picture = m_monitorPictures[std::size_t(index)];
    if (picture.isNull())
        picture = outputHeaderImage(index).pixmap(pictureSize, pictureSize);
    return picture;
}

void OutputPage::OutputHeaderChoiceToolButton1MouseMove(QObject *sender)
{
    for (int n = 0; n < outputModuleCount; ++n) {
        QToolButton *button = OutputHeaderChoiceToolButton[std::size_t(n)];
        if (sender != button)
            continue;
        m_selectedModule = n + 1;
        if (auto *module =
                OutputHeaderPopupMenu->findChild<QAction *>(QStringLiteral("OutputHeaderMenuItem1")))
            setItemImage(module, outputModuleNumberImage(m_selectedModule));
        const int shown = imageIndexOf(button);
        for (QAction *item : OutputHeaderPopupMenu->actions())
            if (item->isCheckable())
                item->setChecked(item->property(imageIndexProperty).toInt() == shown);
        return;
    }
}

void OutputPage::OutputHeaderMenuItem0Click(QObject *sender)
{
    try {
        if (m_selectedModule < 1 || m_selectedModule > outputModuleCount)
            return;
        int code = 0;
        for (const OutputFunction &f : outputFunctions())
            if (sender && outputMenuItem(f.code) == sender)
                code = f.code;
        QToolButton *button = OutputHeaderChoiceToolButton[std::size_t(m_selectedModule - 1)];
        const OutputChoice choice = checkOutputChoice(m_outputBitTotal, imageIndexOf(button),
                                                      outputFunctionImage(code), m_telegram.length);
        if (!choice.allowed) {
            // The menu checks the module's own function again.
            OutputHeaderChoiceToolButton1MouseMove(button);
            gui::messageBox(formWindow(), getLangText("GR_CFG_MAIN_WINDOW", tooLongKey),
                            getLangText("CONFIGURATION", outputGroup), 48);
            return;
        }
        if (!managerExists())
            return;
        if (const Parameter *function = FindConfigParameter(outputModulePath(m_selectedModule)))
            SetConfigParameterValue(function, std::to_string(code));
    } catch (...) {
    }
}

} // namespace tarnel
