/*
 * Shows a device's position and velocity as two number fields and as two lines in a chart that
 * share a bottom axis and have a vertical axis each. The first show loads texts and settings, asks
 * for the units and starts measuring. Samples then collect in the shared ViewerChannelState, and a
 * 50 ms timer takes them in batches to update fields, lines and axes. Unit replies come from a
 * reading thread and are queued to the thread of the widgets. m_settings holds the stored
 * settings, and each reading of them rebuilds fonts and captions.
 */
#include "TTarnelValueViewerForm.h"

#include "CfgQuilbyDevice.h"
#include "KelMessageBox.h"
#include "KelSingleInstance.h"
#include "LangReader.h"
#include "TCmdCfgToolTerminalTransmit.h"
#include "TTarnelViewerOptionsForm.h"
#include "ToolDock.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

using namespace tarnel::viewer;

namespace {

// The top byte may stay zero: QColor built from a QRgb ignores the alpha byte and gives an opaque
// colour.
constexpr QRgb fieldBackground = 0xF8F5B6; // 0xB6F5F8 as 0x00BBGGRR

// Turns a stored colour with red in the lowest byte into a QColor. For example 0x00B6F5F8 gives
// red 0xF8, green 0xF5 and blue 0xB6; bits above the lower 24 are ignored.
QColor colourOf(std::uint32_t bgr)
{
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

// The tool bar's eight pictures, drawn here: start, stop, zoom all, zoom in,
// zoom out, zoom area, options, exit.
QIcon viewerImage(int index)
{
    QPixmap pixmap(30, 25);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Draws the magnifying glass shared by three pictures, with the sign centred in the lens. A
    // null QChar leaves the lens empty, which the zoom area picture uses.
    auto lens = [&](QChar sign) {
        p.setPen(QPen(QColor(40, 40, 40), 2));
        p.drawEllipse(QRectF(6, 3, 14, 14));
        p.drawLine(QPointF(18, 15), QPointF(25, 22));
        if (!sign.isNull())
            p.drawText(QRectF(6, 3, 14, 14), Qt::AlignCenter, QString(sign));
    };
    switch (index) {
    case 0:
        p.setBrush(QColor(30, 150, 50));
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({QPointF(9, 3), QPointF(23, 12.5), QPointF(9, 22)}));
        break;
    case 1:
        p.setBrush(QColor(200, 40, 30));
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(8, 5, 15, 15));
        break;
    case 2:
        p.setPen(QPen(QColor(30, 80, 170), 2));
        p.drawRect(QRectF(5, 4, 20, 17));
        p.drawPolyline(QPolygonF({QPointF(7, 18), QPointF(12, 11), QPointF(17, 14), QPointF(23, 7)}));
        break;
    case 3:
        lens('+');
        break;
    case 4:
        lens(QChar(0x2212));
        break;
    case 5:
        p.setPen(QPen(QColor(40, 40, 40), 1, Qt::DashLine));
        p.drawRect(QRectF(4, 4, 16, 12));
        lens(QChar());
        break;
    case 6:
        p.setPen(QPen(QColor(90, 90, 90), 3));
        // Four lines through the centre, 45 degrees apart, give the eight teeth of a gear. The
        // filled hub is drawn afterwards so that it covers their crossing.
        for (int i = 0; i < 4; ++i) {
            const double a = i * M_PI / 4;
            p.drawLine(QPointF(15 + 9 * std::cos(a), 12.5 + 9 * std::sin(a)),
                       QPointF(15 - 9 * std::cos(a), 12.5 - 9 * std::sin(a)));
        }
        p.setBrush(QColor(220, 220, 220));
        p.drawEllipse(QPointF(15, 12.5), 4, 4);
        break;
    // Picture 7, the exit door. Any number outside 0 to 6 ends here too, so a wrong index still
    // yields an icon.
    default:
        p.setPen(QPen(QColor(120, 60, 20), 2));
        p.drawRect(QRectF(7, 3, 12, 19));
        p.setPen(QPen(QColor(200, 40, 30), 2));
        p.drawLine(QPointF(15, 12.5), QPointF(27, 12.5));
        p.drawLine(QPointF(23, 8.5), QPointF(27, 12.5));
        p.drawLine(QPointF(23, 16.5), QPointF(27, 12.5));
        break;
    }
    return QIcon(pixmap);
}

// The logo strip's picture: our own, a bar pattern under a scan line.
QPixmap logoPicture()
{
    QPixmap pixmap(60, 40);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    const int bars[] = {2, 1, 3, 1, 1, 2, 3, 1, 2, 1, 1, 3, 2};
    int x = 4;
    // Even entries are painted as bars and odd entries are left as gaps, each two pixels per unit.
    // The units add up to 23, so the pattern runs from x 4 to x 50 in the 60 pixel picture.
    for (int i = 0; i < 13; ++i) {
        if (i % 2 == 0)
            p.fillRect(x, 6, bars[i] * 2, 28, QColor(20, 40, 90));
        x += bars[i] * 2;
    }
    p.setPen(QPen(QColor(220, 30, 30), 2));
    p.drawLine(0, 20, 60, 20);
    return pixmap;
}

// The maker and product of the edition: the key's parts after "Software".
std::pair<QString, QString> editionNames(const std::string &key)
{
    // Splits at runs of either slash and drops empty parts, so a leading or doubled separator does
    // no harm. "Software\A\B\C" gives A and B; a key with fewer than three parts, or another first
    // part, gives two empty names and so two empty labels.
    QStringList parts =
        QString::fromStdString(key).split(QRegularExpression(QStringLiteral("[\\\\/]+")), Qt::SkipEmptyParts);
    if (parts.size() >= 3 && parts[0].compare(QStringLiteral("Software"), Qt::CaseInsensitive) == 0)
        return {parts[1], parts[2]};
    return {QString(), QString()};
}

QString lang(const char *section, const char *key, const QString &fallback)
{
    return ToolDock::langText(section, key, fallback);
}

// InitExecute asks this before it fetches any text; without a language reader the captions set in
// build stay as they are.
bool languageLoaded()
{
    return KelSingleInstance<LangReader>::instanceExists();
}

} // namespace

TTarnelValueViewerForm::TTarnelValueViewerForm(QWidget *parent)
    : QDialog(parent), m_state(std::make_shared<ViewerChannelState>())
{
    setObjectName(QStringLiteral("TarnelValueViewerForm"));
    setWindowTitle(QStringLiteral("Viewer"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    resize(1016, 558);
    // The default way out counts a result of 0 as sent. It is a replaceable member, and send copes
    // with it being empty or throwing.
    sendFrame = [](const std::string &text) { return sendOnCurrentChannel(text) == 0; };
    build();
    // The reading thread hands format and unit results over to this thread.
    QPointer<TTarnelValueViewerForm> self(this);
    // The call is queued on qApp, not on the form, because the form may be gone when it is
    // delivered. The QPointer is tested on the thread that also destroys the form, so it cannot go
    // stale between the test and onReply.
    m_state->setReplySink([self](const ReplyResult &reply) {
        QMetaObject::invokeMethod(
            qApp,
            [self, reply] {
                if (self)
                    self->onReply(reply);
            },
            Qt::QueuedConnection);
    });
    // Must follow build, which creates the check boxes and editors this touches.
    untickMinMax();
}

TTarnelValueViewerForm::~TTarnelValueViewerForm()
{
    // No callback may reach the state once the form goes; the tool
    // unregisters before, this covers any other owner.
    UnRegisterNotificationExecute();
}

void TTarnelValueViewerForm::build()
{
    ViewerValueGraphicMenu = new QMenuBar(this);
    ViewerValueGraphicMenu->setObjectName(QStringLiteral("ViewerValueGraphicMenu"));
    ViewerValueGraphicMenu->hide(); // the tool bar carries every action; the menu keeps their order

    // The member is passed by reference and filled here, so the rest of build can use it at once.
    // The last argument is the picture number of viewerImage.
    auto action = [this](QAction *&member, const char *name, const char *caption, int image) {
        member = new QAction(viewerImage(image), QString::fromLatin1(caption), this);
        member->setObjectName(QString::fromLatin1(name));
        return member;
    };
    action(MeasurementStart, "MeasurementStart", "Start", 0);
    action(MeasurementStop, "MeasurementStop", "Stop", 1);
    action(MeasurementZoomAll, "MeasurementZoomAll", "Zoom all", 2);
    action(MeasurementZoomIn, "MeasurementZoomIn", "Zoom in", 3);
    action(MeasurementZoomOut, "MeasurementZoomOut", "Zoom out", 4);
    action(MeasurementZoomArea, "MeasurementZoomArea", "Zoom area", 5);
    action(Options, "Options", "Options...", 6);
    action(Exit, "Exit", "Exit", 7);
    MeasurementZoomAll->setCheckable(true);
    MeasurementZoomAll->setChecked(true);
    MeasurementZoomArea->setCheckable(true);
    MeasurementStop->setEnabled(false);
    MeasurementZoomArea->setVisible(false);
    connect(MeasurementStart, &QAction::triggered, this, [this] { MeasurementStartExecute(); });
    connect(MeasurementStop, &QAction::triggered, this, [this] { MeasurementStopExecute(); });
    // The button toggles its own mark; the handler follows it.
    connect(MeasurementZoomAll, &QAction::triggered, this, [this] {
        // Qt has already flipped the mark when triggered arrives, and MeasurementZoomAllExecute
        // flips it as well. Flipping it back here leaves one net change: ticked, unticked by Qt,
        // ticked here, unticked by the handler. Without this line a click would change nothing.
        MeasurementZoomAll->setChecked(!MeasurementZoomAll->isChecked());
        MeasurementZoomAllExecute();
    });
    connect(MeasurementZoomIn, &QAction::triggered, this, [this] { MeasurementZoomInExecute(); });
    connect(MeasurementZoomOut, &QAction::triggered, this, [this] { MeasurementZoomOutExecute(); });
    connect(MeasurementZoomArea, &QAction::triggered, this, [this] { MeasurementZoomAreaExecute(); });
    connect(Options, &QAction::triggered, this, [this] { OptionsExecute(); });
    connect(Exit, &QAction::triggered, this, [this] { ExitExecute(); });

    QMenu *viewer = ViewerValueGraphicMenu->addMenu(QStringLiteral("Viewer"));
    viewer->addActions({MeasurementStart, MeasurementStop, Options, Exit});
    QMenu *zoom = ViewerValueGraphicMenu->addMenu(QStringLiteral("Zoom"));
    zoom->addActions({MeasurementZoomAll, MeasurementZoomIn, MeasurementZoomOut, MeasurementZoomArea});

    ViewerMainToolBar = new QToolBar(this);
    ViewerMainToolBar->setObjectName(QStringLiteral("ViewerMainToolBar"));
    ViewerMainToolBar->setGeometry(0, 0, width(), 47);
    ViewerMainToolBar->setIconSize(QSize(30, 25));
    ViewerMainToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The tool bar makes the button when the action is added, so widgetForAction can find it only
    // after addAction. The button takes its text, picture and enabled state from the action; later
    // code changes the action and not the button.
    auto button = [this](QToolButton *&member, const char *name, QAction *a) {
        ViewerMainToolBar->addAction(a);
        member = qobject_cast<QToolButton *>(ViewerMainToolBar->widgetForAction(a));
        member->setObjectName(QString::fromLatin1(name));
        member->setFixedSize(58, 45);
    };
    button(StartToolButton, "StartToolButton", MeasurementStart);
    button(StopToolButton, "StopToolButton", MeasurementStop);
    ViewerMainToolBar->addSeparator();
    button(ZoomAllToolButton, "ZoomAllToolButton", MeasurementZoomAll);
    button(ZoomInToolButton, "ZoomInToolButton", MeasurementZoomIn);
    button(ZoomOutoolButton, "ZoomOutoolButton", MeasurementZoomOut);
    ViewerMainToolBar->addAction(MeasurementZoomArea); // hidden with its action
    ZoomAreaToolButton = qobject_cast<QToolButton *>(ViewerMainToolBar->widgetForAction(MeasurementZoomArea));
    // Makes sure the pointer is set even if the tool bar has no button for the hidden action,
    // because MeasurementZoomAreaExecute uses it unconditionally.
    if (!ZoomAreaToolButton) {
        ZoomAreaToolButton = new QToolButton(ViewerMainToolBar);
        ZoomAreaToolButton->setDefaultAction(MeasurementZoomArea);
        ZoomAreaToolButton->hide();
    }
    ZoomAreaToolButton->setObjectName(QStringLiteral("ZoomAreaToolButton"));
    ViewerMainToolBar->addSeparator();
    button(OptionsToolButton, "OptionsToolButton", Options);
    ViewerMainToolBar->addSeparator();
    button(ExitToolButton, "ExitToolButton", Exit);

    ToolBarBevel = new QFrame(this);
    ToolBarBevel->setObjectName(QStringLiteral("ToolBarBevel"));
    ToolBarBevel->setFrameShape(QFrame::HLine);
    ToolBarBevel->setGeometry(0, 47, width(), 2);

    // Only x, y and height set here are starting values that last; FormResize computes the width
    // from the font and moves the velocity field to the right edge.
    auto valueField = [this](QLineEdit *&field, const char *name, int x) {
        field = new QLineEdit(this);
        field->setObjectName(QString::fromLatin1(name));
        field->setReadOnly(true);
        field->setGeometry(x, 60, 200, 28);
        QPalette palette = field->palette();
        palette.setColor(QPalette::Base, QColor(fieldBackground));
        field->setPalette(palette);
    };
    DistanceLabel = new QLabel(QStringLiteral("Position"), this);
    DistanceLabel->setObjectName(QStringLiteral("DistanceLabel"));
    DistanceLabel->move(8, 64);
    valueField(DistanceValue, "DistanceValue", 122);
    VelocityLabel = new QLabel(QStringLiteral("Velocity"), this);
    VelocityLabel->setObjectName(QStringLiteral("VelocityLabel"));
    VelocityLabel->move(380, 64);
    valueField(VelocityValue, "VelocityValue", 452);

    chart = new QChart();
    chart->legend()->setVisible(true);
    chart->setPlotAreaBackgroundBrush(QColor(fieldBackground));
    chart->setPlotAreaBackgroundVisible(true);
    position_measurement_ = new QLineSeries();
    position_measurement_->setName(QStringLiteral("Position"));
    position_measurement_->setPen(QPen(Qt::red, 2));
    velocity_measurement_ = new QLineSeries();
    velocity_measurement_->setName(QStringLiteral("Velocity"));
    velocity_measurement_->setPen(QPen(Qt::blue, 1, Qt::DashLine));
    // Series and axes have to be in the chart before attachAxis can join them. The chart then owns
    // them, and the chart view owns the chart.
    chart->addSeries(position_measurement_);
    chart->addSeries(velocity_measurement_);
    bottomAxis = new QValueAxis();
    leftAxis = new QValueAxis();
    rightAxis = new QValueAxis();
    bottomAxis->setTitleText(QStringLiteral("Measurements"));
    leftAxis->setTitleText(QStringLiteral("mm"));
    rightAxis->setTitleText(QStringLiteral("mm/s"));
    QPen dashDotDot(QColor(190, 190, 190));
    dashDotDot.setStyle(Qt::DashDotDotLine);
    rightAxis->setGridLinePen(dashDotDot);
    chart->addAxis(bottomAxis, Qt::AlignBottom);
    chart->addAxis(leftAxis, Qt::AlignLeft);
    chart->addAxis(rightAxis, Qt::AlignRight);
    position_measurement_->attachAxis(bottomAxis);
    position_measurement_->attachAxis(leftAxis);
    // Both lines share the bottom axis, but velocity is scaled by the right axis. Attached to the
    // left one, it would be drawn in the scale of the position.
    velocity_measurement_->attachAxis(bottomAxis);
    velocity_measurement_->attachAxis(rightAxis);
    new_graph_ = new QChartView(chart, this);
    new_graph_->setObjectName(QStringLiteral("new_graph_"));
    new_graph_->setGeometry(8, 96, 841, 377);
    new_graph_->setRubberBand(QChartView::NoRubberBand);

    // The limit editors stay hidden: no event of the form shows them.
    auto panel = [this](QWidget *&p, const char *name, QLabel *&title, const char *text, QCheckBox *&maxBox,
                        QLineEdit *&maxEdit, QCheckBox *&minBox, QLineEdit *&minEdit, const char *prefix) {
        p = new QWidget(new_graph_);
        p->setObjectName(QString::fromLatin1(name));
        p->setGeometry(4, 4, 120, 70);
        title = new QLabel(QString::fromLatin1(text), p);
        title->setObjectName(QString::fromLatin1(prefix) + QStringLiteral("min_max_label"));
        maxBox = new QCheckBox(QStringLiteral("max"), p);
        maxBox->setObjectName(QString::fromLatin1(prefix) + QStringLiteral("max_enabled"));
        maxBox->move(0, 18);
        maxEdit = new QLineEdit(p);
        maxEdit->setObjectName(QString::fromLatin1(prefix) + QStringLiteral("max_value"));
        maxEdit->setGeometry(50, 18, 70, 20);
        minBox = new QCheckBox(QStringLiteral("min"), p);
        minBox->setObjectName(QString::fromLatin1(prefix) + QStringLiteral("min_enabled"));
        minBox->move(0, 44);
        minEdit = new QLineEdit(p);
        minEdit->setObjectName(QString::fromLatin1(prefix) + QStringLiteral("min_value"));
        minEdit->setGeometry(50, 44, 70, 20);
        p->hide();
    };
    panel(l_y_min_max_panel, "l_y_min_max_panel", l_y_min_max_label, "Position", l_y_max_enabled,
          l_y_max_value, l_y_min_enabled, l_y_min_value, "l_y_");
    panel(r_y_min_max_panel, "r_y_min_max_panel", r_y_min_max_label, "Velocity", r_y_max_enabled,
          r_y_max_value, r_y_min_enabled, r_y_min_value, "r_y_");
    // The signal is clicked and not toggled, so untickMinMax can clear the boxes from code without
    // running these handlers.
    connect(l_y_max_enabled, &QCheckBox::clicked, this, [this] { LYMaxClicked(); });
    connect(l_y_min_enabled, &QCheckBox::clicked, this, [this] { LYMinClicked(); });
    connect(r_y_max_enabled, &QCheckBox::clicked, this, [this] { RYMaxClicked(); });
    connect(r_y_min_enabled, &QCheckBox::clicked, this, [this] { RYMinClicked(); });

    TitleBevel = new QFrame(this);
    TitleBevel->setObjectName(QStringLiteral("TitleBevel"));
    TitleBevel->setFrameShape(QFrame::HLine);
    CompanyLogoImage = new QLabel(this);
    CompanyLogoImage->setObjectName(QStringLiteral("CompanyLogoImage"));
    CompanyLogoImage->setPixmap(logoPicture());
    CompanyLogoImage->resize(60, 40);
    QFont logoFont = font();
    logoFont.setPixelSize(37);
    logoFont.setBold(true);
    for (QLabel **l : {&CompanyName2Label, &CompanyName3Label, &TarnelValueViewerLogo}) {
        *l = new QLabel(this);
        (*l)->setFont(logoFont);
    }
    CompanyName2Label->setObjectName(QStringLiteral("CompanyName2Label"));
    CompanyName3Label->setObjectName(QStringLiteral("CompanyName3Label"));
    TarnelValueViewerLogo->setObjectName(QStringLiteral("TarnelValueViewerLogo"));
    TarnelValueViewerLogo->setText(QStringLiteral("Tarnel"));

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("timer_"));
    timer_->setInterval(50);
    connect(timer_, &QTimer::timeout, this, [this] { timer_Timer(); });
    // The timer runs from construction on, whether or not a measurement is active; a tick for
    // which the state has nothing to hand over returns at once.
    timer_->start();
}

// A device object takes precedence over the code set by number. Only the low 16 bits count, so
// 0x00120008 and 0x0008 are the same type; with neither source set the result is the masked
// m_typeCode.
std::uint32_t TTarnelValueViewerForm::deviceTypeCode() const
{
    if (m_device)
        return m_device->getDeviceType() & 0xFFFF;
    return m_typeCode & 0xFFFF;
}

bool TTarnelValueViewerForm::measuring() const
{
    return m_state->measuring();
}

// A missing sendFrame, a refused frame and an exception all come back as false, so a failing
// channel cannot throw through an event handler such as closeEvent.
bool TTarnelValueViewerForm::send(const std::string &text)
{
    try {
        return sendFrame && sendFrame(text);
    } catch (...) {
        return false;
    }
}

void TTarnelValueViewerForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Initialisation belongs to the first show alone. A later show of the same form neither
    // registers again nor restarts the measurement.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

// The order matters: the start command needs the interval that InitExecute reads from the
// settings.
void TTarnelValueViewerForm::FormShow()
{
    InitExecute();
    MeasurementStartExecute();
}

void TTarnelValueViewerForm::InitExecute()
{
    if (languageLoaded()) {
        setWindowTitle(lang("VIEWER", "mesure_value_graphic", windowTitle()));
        struct Text {
            QAction *action;
            const char *key;
        } texts[] = {{MeasurementStart, "measurement_start"},
                     {MeasurementStop, "measurement_stop"},
                     {MeasurementZoomAll, "measurement_zoom_all"},
                     {MeasurementZoomIn, "measurement_zoom_in"},
                     {MeasurementZoomOut, "measurement_zoom_out"},
                     {MeasurementZoomArea, "measurement_zoom_area"},
                     {Options, "measurement_options"},
                     {Exit, "measurement_exit"}};
        // The present caption is passed as fallback, so a key without a translation keeps the text
        // given in build.
        for (const Text &t : texts) {
            t.action->setText(lang("VIEWER", t.key, t.action->text()));
            t.action->setToolTip(QString::fromStdString(getLangDescription("VIEWER", t.key)));
        }
        // A longer text of the language widens its button rather than being cut.
        for (QToolButton *b : {StartToolButton, StopToolButton, ZoomAllToolButton, ZoomInToolButton,
                               ZoomOutoolButton, OptionsToolButton, ExitToolButton})
            b->setFixedSize(std::max(58, b->fontMetrics().size(Qt::TextShowMnemonic, b->text()).width() + 12), 45);
        DistanceLabel->setText(lang("VIEWER", "position", DistanceLabel->text()));
        VelocityLabel->setText(lang("VIEWER", "velocity", VelocityLabel->text()));
        // The titles are stored before any unit is added. applyCaptions builds the labels from
        // them each time, so repeated refreshes do not append one bracket after another.
        m_positionTitle = DistanceLabel->text();
        m_velocityTitle = VelocityLabel->text();
        l_y_min_max_label->setText(lang("VIEWER", "position_scale", l_y_min_max_label->text()));
        r_y_min_max_label->setText(lang("VIEWER", "velocity_scale", r_y_min_max_label->text()));
        // Set before the settings are read, because GetRegistryOptionsExecute carries this label
        // over into its reading.
        m_settings.xLabel = lang("GR_CFG_MAIN_WINDOW", "tarnel_3x_measurement_logging_measurements",
                                 QString::fromStdString(m_settings.xLabel))
                                .toStdString();
    }
    const auto [maker, product] = editionNames(RegistryKey);
    CompanyName2Label->setText(maker);
    CompanyName3Label->setText(product);
    // The state has to be attached before the requests go out, or an early reply would find no
    // receiver.
    RegisterNotificationExecute();
    RequestDeviceUnits();
    // The sleep blocks this thread, and no queued call runs during it. Unit replies that arrive
    // meanwhile are handled after this method returns, so onReply changes the settings read below
    // instead of being overwritten by them.
    if (requestWaitMs > 0)
        QThread::msleep(static_cast<unsigned long>(requestWaitMs));
    GetRegistryOptionsExecute();

    // The first reading leaves the axes alone, so they are set here; applyCaptions comes last,
    // when the stored units and colours are known.
    applyFonts();
    applyAxesFromSettings();
    untickMinMax();
    applyCaptions();

    // Fills the screen's free area but for a margin of 50 by 60 pixels, centred, and not below the
    // minimum size. A free area of 1920 by 1040 gives a window of 1870 by 980.
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        const QSize size(std::max(area.width() - 50, minimumWidth()),
                         std::max(area.height() - 60, minimumHeight()));
        setGeometry(
            QRect(QPoint(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2), size));
    }
    // The mark follows the left axis, as both autoscale settings are changed together by the zoom
    // all button. setChecked does not emit triggered, so the handler does not run.
    MeasurementZoomAll->setChecked(m_settings.ylAutoscale);
    FormResize();
}

void TTarnelValueViewerForm::RequestDeviceUnits()
{
    // Without a device or a type code there is nothing to choose the requests by, so none are sent
    // and the stored units stay in use.
    const std::uint32_t code = m_device || m_typeCode ? deviceTypeCode() : 0;
    if (!m_device && !m_typeCode)
        return;
    const std::vector<std::string> requests = unitRequests(code);
    // The expected replies are noted before the first request is sent, since the reading thread
    // may receive an answer while this loop is still sending.
    m_state->expectReplies(requests);
    for (const std::string &request : requests)
        send(request);
}

void TTarnelValueViewerForm::MeasurementStartExecute()
{
    MeasurementStart->setEnabled(false);
    MeasurementStop->setEnabled(true);
    const auto command = startCommand(m_settings.interval);
    // No command means the interval was not accepted. The buttons are put back before the message
    // box opens, so the form shows the stopped state behind it and nothing has been sent or marked
    // as measuring.
    if (!command) {
        MeasurementStart->setEnabled(true);
        MeasurementStop->setEnabled(false);
        gui::messageBox(
            this,
            QStringLiteral("GraphikMeasurementInterval: %1 ms is outside %2 to %3 ms; set the interval "
                           "under Options.")
                .arg(m_settings.interval)
                .arg(minInterval)
                .arg(maxInterval),
            windowTitle(), 48);
        return;
    }
    // The state is switched on before the device is told, so that it is ready when the first
    // sample comes in.
    m_state->setMeasuring(true);
    send(*command);
}

void TTarnelValueViewerForm::MeasurementStopExecute()
{
    MeasurementStart->setEnabled(true);
    MeasurementStop->setEnabled(false);
    // The reverse of starting: the state leaves measuring first, so samples still under way after
    // the stop command meet a state that is already off.
    m_state->setMeasuring(false);
    send(stopCommand);
}

void TTarnelValueViewerForm::onReply(const ReplyResult &reply)
{
    if (reply.kind == Received::Kind::PositionUnit)
        m_settings.ylLabel = reply.unit;
    else if (reply.kind == Received::Kind::VelocityUnit)
        m_settings.yrLabel = reply.unit;
    else
        return; // the format reaches the fields with the next samples
    // The new unit must be written before the refresh, because the refresh replaces m_settings
    // with what is stored and would otherwise lose it. The refresh also puts the axes back to
    // their stored ranges.
    SetRegistryOptionsExecute();
    GetRegistryRefreshOptionsExecute();
}

// Labels and fields share one font size, while the two text colours go to the fields alone. The
// labels may change width, so a caller has to run FormResize afterwards for the layout to fit.
void TTarnelValueViewerForm::applyFonts()
{
    const int points = fontPointsOfIndex(m_settings.fontIndex);
    for (QWidget *w :
         std::initializer_list<QWidget *>{DistanceLabel, DistanceValue, VelocityLabel, VelocityValue}) {
        QFont f = w->font();
        f.setPointSize(points);
        w->setFont(f);
    }
    auto textColour = [](QLineEdit *field, std::uint32_t colour) {
        QPalette palette = field->palette();
        palette.setColor(QPalette::Text, colourOf(colour));
        field->setPalette(palette);
    };
    textColour(DistanceValue, m_settings.posFontColor);
    textColour(VelocityValue, m_settings.velFontColor);
}

void TTarnelValueViewerForm::applyCaptions()
{
    // Title and unit are joined anew on each call, giving for example "Position [mm]". The
    // vertical axes show the unit only, and the legend shows the title only.
    DistanceLabel->setText(m_positionTitle + QStringLiteral(" [") +
                           QString::fromStdString(m_settings.ylLabel) + QStringLiteral("]"));
    VelocityLabel->setText(m_velocityTitle + QStringLiteral(" [") +
                           QString::fromStdString(m_settings.yrLabel) + QStringLiteral("]"));
    DistanceLabel->adjustSize();
    VelocityLabel->adjustSize();
    leftAxis->setTitleText(QString::fromStdString(m_settings.ylLabel));
    rightAxis->setTitleText(QString::fromStdString(m_settings.yrLabel));
    bottomAxis->setTitleText(QString::fromStdString(m_settings.xLabel));
    position_measurement_->setName(m_positionTitle);
    velocity_measurement_->setName(m_velocityTitle);
    // The pen is copied and only its colour replaced, so the width and the dashed style of the
    // velocity line set in build survive a colour change.
    QPen pen = position_measurement_->pen();
    pen.setColor(colourOf(m_settings.posPlotColor));
    position_measurement_->setPen(pen);
    pen = velocity_measurement_->pen();
    pen.setColor(colourOf(m_settings.velPlotColor));
    velocity_measurement_->setPen(pen);
}

// Qt moves the other end along when a new end would cross it, so the order of the two calls
// counts. From 0 to 100 towards 200 to 300, setting the maximum first passes through 0 to 300,
// while setting the minimum first would pass through an empty range at 200.
void TTarnelValueViewerForm::setAxisRange(QValueAxis *axis, const AxisRange &range)
{
    const AxisRange current{axis->min(), axis->max()};
    if (firstEnd(current, range) == FirstEnd::Max) {
        axis->setMax(range.max);
        axis->setMin(range.min);
    } else {
        axis->setMin(range.min);
        axis->setMax(range.max);
    }
}

// Puts the three axes back to the stored ranges and drops any zoom or scrolling; the next batch
// scrolls the bottom axis again.
void TTarnelValueViewerForm::applyAxesFromSettings()
{
    setAxisRange(bottomAxis, resetX(m_settings.polygonSize, m_settings.xStart));
    setAxisRange(leftAxis, fixedRange(m_settings.ylStart, m_settings.ylStop));
    setAxisRange(rightAxis, fixedRange(m_settings.yrStart, m_settings.yrStop));
    m_leftAutomatic = m_settings.ylAutoscale;
    m_rightAutomatic = m_settings.yrAutoscale;
}

// Brings the limit editors back to "auto" and locks them. It changes no axis and no setting.
void TTarnelValueViewerForm::untickMinMax()
{
    for (QCheckBox *box : {l_y_max_enabled, l_y_min_enabled, r_y_max_enabled, r_y_min_enabled})
        box->setChecked(false);
    for (QLineEdit *edit : {l_y_max_value, l_y_min_value, r_y_max_value, r_y_min_value}) {
        edit->setText(QStringLiteral("auto"));
        edit->setEnabled(false);
    }
}

void TTarnelValueViewerForm::timer_Timer()
{
    // m_batch is a member that take fills anew; on false its old contents must not be used, hence
    // the return.
    if (!m_state->take(m_batch))
        return;
    // The reset is handled before the points of the same batch are added, since those already
    // belong to the new run. The value windows and the lines are cleared together, or old values
    // would still influence the fitted range.
    if (m_batch.reset) {
        applyAxesFromSettings();
        m_posWindow.clear();
        m_velWindow.clear();
        clearSeries();
    }
    // Every value goes into the window, but the field shows only the newest one. A batch without
    // points for a channel leaves its field and window unchanged.
    const auto show = [](const std::vector<ViewerPoint> &points, QLineEdit *field, ValueWindow &window,
                         const ValueFormat &format) {
        if (points.empty())
            return;
        for (const ViewerPoint &p : points)
            window.push(p.y);
        field->setText(QString::fromStdString(formatValue(points.back().y, format)));
    };
    show(m_batch.position, DistanceValue, m_posWindow, m_batch.format);
    show(m_batch.velocity, VelocityValue, m_velWindow, m_batch.format);
    // The bottom axis moves first, because the oldest x worth keeping is derived from its new
    // range in the next step.
    setAxisRange(bottomAxis, scrollX({bottomAxis->min(), bottomAxis->max()}, m_batch.counter,
                                     m_settings.polygonSize, m_settings.xStart));
    const double from = keptFrom({bottomAxis->min(), bottomAxis->max()}, m_batch.counter, m_settings.polygonSize);
    updateSeries(position_measurement_, m_posPoints, m_batch.position, from);
    updateSeries(velocity_measurement_, m_velPoints, m_batch.velocity, from);
    // The windows are trimmed before the vertical fit, so values that have dropped out no longer
    // stretch the range.
    m_posWindow.trim(m_settings.polygonSize);
    m_velWindow.trim(m_settings.polygonSize);
    // Fitting follows the button's mark, not the stored setting. Zooming in or out clears the mark
    // and so keeps its vertical range through later batches.
    if (MeasurementZoomAll->isChecked()) {
        setAxisRange(leftAxis, fitY({leftAxis->min(), leftAxis->max()}, m_posWindow));
        setAxisRange(rightAxis, fitY({rightAxis->min(), rightAxis->max()}, m_velWindow));
    }
}

void TTarnelValueViewerForm::updateSeries(QLineSeries *series, QList<QPointF> &kept,
                                          const std::vector<ViewerPoint> &added, double from)
{
    // Counts the old points left of the limit and stops at the first one to keep, which relies on
    // the points being in ascending x. The list mirrors the contents of the series, so every
    // change below is made to both.
    qsizetype expired = 0;
    while (expired < kept.size() && kept[expired].x() < from)
        ++expired;
    kept.remove(0, expired);
    // A large batch can itself hold points that are already too old; they are skipped and never
    // enter the chart. If all are too old, fresh is 0 and only the expired points are removed.
    const auto firstKept = std::find_if(added.begin(), added.end(), [from](const ViewerPoint &p) { return p.x >= from; });
    const qsizetype fresh = added.end() - firstKept;
    for (auto p = firstKept; p != added.end(); ++p)
        kept.append(QPointF(p->x, p->y));
    if (expired == 0 && fresh == 0)
        return;
    // The chart redraws the whole line for every point added, removed or
    // replaced at once: a few points go in one by one, more in one replace.
    if (fresh <= smallBatch) {
        // Example with points at x 1 to 5, limit 3 and new points 6 and 7: two are removed at the
        // front in a single call and two appended, leaving 3 to 7 in both the list and the series.
        if (expired > 0)
            series->removePoints(0, static_cast<int>(expired));
        for (qsizetype i = kept.size() - fresh; i < kept.size(); ++i)
            series->append(kept[i]);
    } else {
        // The list already holds the final contents, so this one call covers the expired and the
        // new points together.
        series->replace(kept);
    }
}

void TTarnelValueViewerForm::MeasurementZoomAllExecute()
{
    // The mark is flipped here, so a caller must pass it in its old state; the click handler in
    // build sees to that.
    MeasurementZoomAll->setChecked(!MeasurementZoomAll->isChecked());
    setAxisRange(bottomAxis, zoomAllX(m_state->counter(), m_settings.polygonSize, m_settings.xStart));
    m_leftAutomatic = m_rightAutomatic = false;
    untickMinMax();
    // Switching off returns the vertical axes to their stored limits at once. Switching on leaves
    // them as they are until the next batch, when timer_Timer fits them to the value windows.
    if (!MeasurementZoomAll->isChecked()) {
        setAxisRange(leftAxis, fixedRange(m_settings.ylStart, m_settings.ylStop));
        setAxisRange(rightAxis, fixedRange(m_settings.yrStart, m_settings.yrStop));
        m_settings.ylAutoscale = m_settings.yrAutoscale = false;
    } else {
        m_settings.ylAutoscale = m_settings.yrAutoscale = true;
    }
    SetRegistryOptionsExecute();
}

void TTarnelValueViewerForm::MeasurementZoomInExecute()
{
    // The mark has to go first, or the next batch would fit the vertical axes again and undo the
    // zoom. The stored autoscale setting is not changed.
    MeasurementZoomAll->setChecked(false);
    chart->zoom(1.1);
}

void TTarnelValueViewerForm::MeasurementZoomOutExecute()
{
    MeasurementZoomAll->setChecked(false);
    // One step in and one step out multiply to 0.99, so the view ends about one per cent wider
    // than it began.
    chart->zoom(0.9);
}

void TTarnelValueViewerForm::MeasurementZoomAreaExecute()
{
    // The tag, 0 or 1, decides the mode, and the action's mark is set from it, whatever Qt made of
    // the mark on the click. With 1, dragging a rectangle in the chart zooms to it.
    m_zoomAreaTag = m_zoomAreaTag == 1 ? 0 : 1;
    ZoomAreaToolButton->setProperty("Tag", m_zoomAreaTag);
    MeasurementZoomArea->setChecked(m_zoomAreaTag == 1);
    new_graph_->setRubberBand(m_zoomAreaTag == 1 ? QChartView::RectangleRubberBand
                                                 : QChartView::NoRubberBand);
}

void TTarnelValueViewerForm::OptionsExecute()
{
    // The wait cursor covers the building of the dialog and is taken away before exec, so that the
    // user does not work in the dialog with it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        TTarnelViewerOptionsForm options(this);
        options.SetDevice(m_device);
        options.setDeviceTypeCode(m_typeCode);
        options.RegistryKey = RegistryKey;
        if (beforeOptionsShown)
            beforeOptionsShown(options);
        QApplication::restoreOverrideCursor();
        // The dialog stores its values first and the form then reads them back. A changed interval
        // is used by the next MeasurementStartExecute; a running measurement is not restarted
        // here.
        if (options.exec() == TTarnelViewerOptionsForm::ResultOk) {
            options.SetRegistryValuesExecute();
            GetRegistryRefreshOptionsExecute();
        }
    } catch (...) {
        // An exception may come before or after the normal restore, so the cursor is restored only
        // if one is still set.
        if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }
    // This runs after a cancel as well. If a zoom step had cleared the mark while autoscale is
    // stored as on, the mark is set again and fitting resumes.
    MeasurementZoomAll->setChecked(m_settings.ylAutoscale);
    FormResize();
}

void TTarnelValueViewerForm::ExitExecute()
{
    close();
}

void TTarnelValueViewerForm::closeEvent(QCloseEvent *event)
{
    // A form can receive more than one close event; the stop command and the saving of the
    // settings happen on the first only.
    if (!m_closed) {
        m_closed = true;
        MeasurementStopExecute();
        SetRegistryOptionsExecute();
    }
    QDialog::closeEvent(event);
}

void TTarnelValueViewerForm::GetRegistryOptionsExecute()
{
    // The translated label is copied out before m_settings is replaced, then offered to the
    // reading.
    const std::string xLabel = m_settings.xLabel;
    m_settings = readSettings(RegistryKey, Reader::FirstRead, xLabel);
    // The limit is derived from the polygon size, so it has to be renewed after each reading of
    // the settings.
    m_state->setPendingLimit(pendingLimit(m_settings.polygonSize));
    untickMinMax();
    applyFonts();
    applyCaptions();
    clearSeries();
}

// The point lists and the chart lines must be emptied together; updateSeries removes points by
// counts taken from the lists.
void TTarnelValueViewerForm::clearSeries()
{
    m_posPoints.clear();
    m_velPoints.clear();
    position_measurement_->clear();
    velocity_measurement_->clear();
}

// Unlike the first reading, this keeps the drawn lines and sets axes and layout itself, so it can
// be called while measuring.
void TTarnelValueViewerForm::GetRegistryRefreshOptionsExecute()
{
    m_settings = readSettings(RegistryKey, Reader::Refresh, "Measurements");
    m_state->setPendingLimit(pendingLimit(m_settings.polygonSize));
    untickMinMax();
    applyFonts();
    applyAxesFromSettings();
    applyCaptions();
    FormResize();
}

void TTarnelValueViewerForm::SetRegistryOptionsExecute()
{
    writeSettings(RegistryKey, m_settings, false);
}

void TTarnelValueViewerForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

void TTarnelValueViewerForm::FormResize()
{
    // A resize that comes before build has made the fields has nothing to lay out.
    if (!DistanceValue)
        return;
    const int points = fontPointsOfIndex(m_settings.fontIndex);
    const int w = width();
    const int h = height();
    ViewerMainToolBar->setGeometry(0, 0, w, 47);
    VelocityLabel->hide();
    DistanceLabel->adjustSize();
    // The width grows with the font but not below 120 pixels: 12 points give 96 and so 120, 20
    // points give 160. The velocity field takes the same width.
    DistanceValue->setGeometry(DistanceLabel->x() + DistanceLabel->width() + 25, DistanceValue->y(),
                               std::max(120, 8 * points), DistanceValue->height());
    VelocityLabel->show();
    VelocityValue->setGeometry(w - DistanceValue->width() - 50, DistanceValue->y(), DistanceValue->width(),
                               VelocityValue->height());
    VelocityLabel->adjustSize();
    int labelLeft = VelocityValue->x() - VelocityLabel->width() - 50;
    const int distanceRight = DistanceValue->x() + DistanceValue->width();
    // When the velocity label would run into the position field, it is cut to the space between
    // the fields less 20 pixels. That leaves 10 pixels free on each side of it.
    if (labelLeft < distanceRight) {
        VelocityLabel->resize(VelocityValue->x() - distanceRight - 20, VelocityLabel->height());
        labelLeft = VelocityValue->x() - VelocityLabel->width() - 10;
    }
    VelocityLabel->move(labelLeft, DistanceLabel->y());

    const int chartTop = DistanceValue->y() + DistanceValue->height() + 30;
    // The logo strip costs the chart 50 pixels of height. At a height of 558 the chart gets 298
    // with the strip and 348 without; a very low window gives 0 and not a negative height.
    const int chartHeight = m_settings.info ? h - 260 : h - 210;
    new_graph_->setGeometry(new_graph_->x(), chartTop, w - new_graph_->x() - 20, std::max(chartHeight, 0));
    for (QWidget *logo : std::initializer_list<QWidget *>{
             CompanyLogoImage, CompanyName2Label, CompanyName3Label, TarnelValueViewerLogo, TitleBevel})
        logo->setVisible(m_settings.info);
    if (m_settings.info) {
        TitleBevel->setGeometry(15, new_graph_->y() + new_graph_->height() + 30, w - 30, 2);
        CompanyLogoImage->move(CompanyLogoImage->x(), TitleBevel->y() + 8);
        for (QLabel *l : {CompanyName2Label, CompanyName3Label, TarnelValueViewerLogo})
            l->adjustSize();
        CompanyName2Label->move(CompanyName2Label->x(), CompanyLogoImage->y() - 3);
        CompanyName3Label->move(CompanyName3Label->x(), CompanyName2Label->y());
        TarnelValueViewerLogo->move(TarnelValueViewerLogo->x(), CompanyName2Label->y());
        // Four items have five gaps, counting both edges. With a width of 1000 and items of 60,
        // 200, 200 and 140 pixels, 400 are left, so each gap is 80 and the items start at 80, 220,
        // 500 and 780.
        const int gap = (w - CompanyLogoImage->width() - CompanyName2Label->width() -
                         CompanyName3Label->width() - TarnelValueViewerLogo->width()) /
                        5;
        int x = gap;
        for (QWidget *item : std::initializer_list<QWidget *>{CompanyLogoImage, CompanyName2Label,
                                                              CompanyName3Label, TarnelValueViewerLogo}) {
            item->move(x, item->y());
            x += item->width() + gap;
        }
    }
    ToolBarBevel->setGeometry(0, 47, w, 2);
    // This device type gets no velocity display. The test has to stay behind the layout above,
    // which shows the velocity label again on each pass.
    if (deviceTypeCode() == codeTarnel8) {
        VelocityLabel->hide();
        VelocityValue->hide();
        velocity_measurement_->setVisible(false);
        rightAxis->setVisible(false);
    }
}

// Ticking unlocks the editor and fills in the present end of the axis as a starting value;
// unticking locks it with "auto". The axis itself moves only in minMaxAxis.
void TTarnelValueViewerForm::minMaxClicked(QCheckBox *box, QLineEdit *edit, QValueAxis *axis, bool maximum)
{
    if (box->isChecked()) {
        edit->clear();
        edit->setEnabled(true);
        edit->setText(QString::number(maximum ? axis->max() : axis->min()));
    } else {
        edit->setText(QStringLiteral("auto"));
        edit->setEnabled(false);
    }
}

void TTarnelValueViewerForm::LYMaxClicked()
{
    minMaxClicked(l_y_max_enabled, l_y_max_value, leftAxis, true);
}

void TTarnelValueViewerForm::LYMinClicked()
{
    minMaxClicked(l_y_min_enabled, l_y_min_value, leftAxis, false);
}

void TTarnelValueViewerForm::RYMaxClicked()
{
    minMaxClicked(r_y_max_enabled, r_y_max_value, rightAxis, true);
}

void TTarnelValueViewerForm::RYMinClicked()
{
    minMaxClicked(r_y_min_enabled, r_y_min_value, rightAxis, false);
}

// Sets one axis from its limit editors and hands the result back through the last three
// references. The maximum is settled first against the old minimum, then the minimum against the
// new maximum, so the ends cannot cross.
void TTarnelValueViewerForm::minMaxAxis(QValueAxis *axis, QCheckBox *maxBox, QLineEdit *maxEdit,
                                        QCheckBox *minBox, QLineEdit *minEdit, const ValueWindow &window,
                                        bool &autoscale, std::int32_t &start, std::int32_t &stop)
{
    bool automatic = autoscale;
    if (maxBox->isChecked() || minBox->isChecked()) {
        automatic = false;
        if (maxBox->isChecked()) {
            bool ok = false;
            double value = maxEdit->text().toDouble(&ok);
            // Text that is not a number counts as 0, and the result is not allowed below the
            // minimum. On an axis from 10 to 50, both "5" and "abc" give a maximum of 10, which is
            // then written back to the editor.
            value = std::max(ok ? value : 0.0, axis->min());
            axis->setMax(value);
            maxEdit->setText(QString::number(axis->max()));
        } else {
            axis->setMax(std::max<double>(window.maximum(), axis->min()));
        }
        if (minBox->isChecked()) {
            bool ok = false;
            double value = minEdit->text().toDouble(&ok);
            // The mirror case: with a maximum of 50, an entry of 80 gives a minimum of 50.
            value = std::min(ok ? value : 0.0, axis->max());
            axis->setMin(value);
            minEdit->setText(QString::number(axis->min()));
        } else {
            axis->setMin(std::min<double>(window.minimum(), axis->max()));
        }
    } else {
        automatic = false;
        // With neither box ticked, both ends come from the smallest and largest value in the
        // window.
        setAxisRange(axis, {double(window.minimum()), double(window.maximum())});
    }
    // Both branches leave autoscale off, so the range found here is kept as fixed limits.
    autoscale = automatic;
    // The settings hold whole numbers, cut towards zero: 12.7 becomes 12 and -12.7 becomes -12.
    // The axis keeps its exact ends until the settings are next applied.
    start = static_cast<std::int32_t>(std::trunc(axis->min()));
    stop = static_cast<std::int32_t>(std::trunc(axis->max()));
}

// Both axes are worked out before the single write, so the stored settings receive the two new
// ranges together.
void TTarnelValueViewerForm::MinMaxAction()
{
    minMaxAxis(leftAxis, l_y_max_enabled, l_y_max_value, l_y_min_enabled, l_y_min_value, m_posWindow,
               m_settings.ylAutoscale, m_settings.ylStart, m_settings.ylStop);
    minMaxAxis(rightAxis, r_y_max_enabled, r_y_max_value, r_y_min_enabled, r_y_min_value, m_velWindow,
               m_settings.yrAutoscale, m_settings.yrStart, m_settings.yrStop);
    SetRegistryOptionsExecute();
}

// The shared state is attached, not the form, so callbacks from the reading thread do not touch a
// widget directly.
void TTarnelValueViewerForm::RegisterNotificationExecute()
{
    ViewerNotification::attach(m_state);
}

void TTarnelValueViewerForm::UnRegisterNotificationExecute()
{
    // Only the viewer that is attached detaches; returns when no callback runs.
    ViewerNotification::detachIf(m_state);
}
