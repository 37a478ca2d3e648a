/*
 * Shows a small always-on-top window in which a row of binary digits moves between a PC picture
 * and a device picture during a transfer. The constructor builds the labels, the icon list and a
 * running timer; FormShow then picks the first frame, the title and the device picture, so the tag
 * and the device must be set before the window is shown. Each timer tick writes one frame and lets
 * nextStep choose the following one. The direction is held in the "Tag" property of the row's
 * label, which FormShow and the ticks both read through tag().
 */
#include "TKommunikationAVIForm.h"

#include "CfgDeviceTypeTable.h"
#include "CfgQuilbyDevice.h"
#include "GuiBoundary.h"
#include "KelSingleInstance.h"
#include "LangReader.h"
#include "MenuText.h"

#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QTimer>

#include <array>
#include <iterator>

namespace {

// The blanks belong to the frames: every frame is 53 characters wide.
constexpr std::array<const char *, TKommunikationAVIForm::frameCount> frames = {
    "100111011101101                                      ",
    "10011101110110      1                                ",
    "1001110111011       0       1                        ",
    "100111011101        1       0       1                ",
    "10011101110         1       1       0       1        ",
    "1001110111          0       1       1       0       1",
    "100111011           1       0       1       1      01",
    "10011101            1       1       0       1     101",
    "1001110      1      1       1       0       1     101",
    "100111       0      1       1       1           01101",
    "10011        1      0       1       1          101101",
    "1001         1      1       0       1         1101101",
    "100          1      1       1       0        11101101",
    "10           0      1       1       1       011101101",
    "1            0      0       1       1      1011101101",
    "             1      0       0       1     11011101101",
    "                    1       0       0    111011101101",
    "                            1       0   0111011101101",
    "                            1          00111011101101",
    "                                      100111011101101",
};

// Our own device pictures, one per transfer-picture index of the device rows
// (indices without a device of their own get a plain box).
struct DevicePicture {
    const char *symbol;
    QColor color;
};
// The position in this array is the picture index, so a row inserted in the middle would give
// every later device the wrong picture. Index 16, for example, is K7, and the grey rows before it
// hold its place.
const DevicePicture devicePictures[20] = {
    {"Q21", QColor(0x2b, 0x6c, 0xb0)},
    {"Q3", QColor(0x2b, 0x6c, 0xb0)},
    {"Q80", QColor(0x2f, 0x85, 0x5a)},
    {"108", QColor(0x2f, 0x85, 0x5a)},
    {"138", QColor(0x2f, 0x85, 0x5a)},
    {"148", QColor(0x2f, 0x85, 0x5a)},
    {"H30", QColor(0x80, 0x5a, 0xd5)},
    {"H2", QColor(0x80, 0x5a, 0xd5)},
    {"Q90", QColor(0xc0, 0x56, 0x21)},
    {"CAX", QColor(0xc0, 0x56, 0x21)},
    {"T8", QColor(0xb8, 0x32, 0x80)},
    {"G90", QColor(0x97, 0x5a, 0x16)},
    {"device", Qt::gray},
    {"device", Qt::gray},
    {"device", Qt::gray},
    {"device", Qt::gray},
    {"K7", QColor(0x2c, 0x7a, 0x7b)},
    {"device", Qt::gray},
    {"device", Qt::gray},
    {"208", QColor(0x80, 0x5a, 0xd5)},
};

// The fixed side pictures: soft bands under the PC and the device.
QImage bandPicture(const QColor &color)
{
    QImage pixmap(100, 78, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before anything is painted. The area
    // outside the rounded rectangle stays transparent.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QLinearGradient gradient(0, 0, 100, 78);
    gradient.setColorAt(0, color.lighter(170));
    gradient.setColorAt(1, Qt::white);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(QRectF(2, 2, 96, 74), 10, 10);
    return pixmap;
}

// The PC: a screen on a stand with a keyboard.
QImage pcPicture()
{
    QImage pixmap(128, 128, QImage::Format_ARGB32_Premultiplied);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x40, 0x40, 0x48), 3));
    painter.setBrush(QColor(0xe8, 0xe8, 0xec));
    painter.drawRoundedRect(QRectF(14, 10, 100, 70), 6, 6);
    painter.setBrush(QColor(0x2b, 0x6c, 0xb0));
    painter.drawRect(QRectF(22, 18, 84, 54));
    painter.setBrush(QColor(0x90, 0x90, 0x98));
    painter.drawRect(QRectF(56, 80, 16, 14));
    painter.drawRoundedRect(QRectF(10, 100, 108, 18), 4, 4);
    painter.setPen(QPen(QColor(0x40, 0x40, 0x48), 1));
    // Ten strokes mark the keys, from x = 16 to 16 + 9 * 10.5 = 110.5, which keeps them inside the
    // keyboard's 10 to 118.
    for (int key = 0; key < 10; ++key)
        painter.drawLine(QPointF(16 + key * 10.5, 104), QPointF(16 + key * 10.5, 114));
    return pixmap;
}

// Drawn once per application: every transfer makes a new window and every
// load of a package a new copy of this module, while the pixmap cache is
// the application's. A picture the cache let go is drawn again.
template <class Draw> QPixmap cachedPicture(const QString &name, Draw draw)
{
    // The name alone identifies the picture; the drawing function is not part of the key. Two
    // pictures under one name would both show whichever was drawn first.
    const QString key = QStringLiteral("kel.transfer.") + name;
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = QPixmap::fromImage(draw());
        // The local pixmap is returned whether or not the cache keeps it, so a refused insert only
        // costs another drawing next time.
        QPixmapCache::insert(key, pixmap);
    }
    return pixmap;
}

} // namespace

TKommunikationAVIForm::TKommunikationAVIForm(QWidget *owner)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("KommunikationAVIForm"));
    setFixedSize(432, 143);
    setAutoFillBackground(true);
    QPalette colours = palette();
    // The row's label inherits this palette and fills itself with the Window colour, so its
    // rectangle doesn't stand out from the form.
    colours.setColor(QPalette::Window, colours.color(QPalette::Base));
    setPalette(colours);

    // Labels created later lie on top of earlier ones, so the order of these calls puts the PC and
    // the device over their bands.
    auto picture = [this](const char *name, int left, int top, int width, int height) {
        auto *label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        label->setGeometry(left, top, width, height);
        label->setAttribute(Qt::WA_TranslucentBackground);
        return label;
    };
    Image1 = picture("Image1", 0, 0, 100, 78);
    Image1->setPixmap(
        cachedPicture(QStringLiteral("left"), [] { return bandPicture(QColor(0x2b, 0x6c, 0xb0)); }));
    PCImage = picture("PCImage", 8, 8, 128, 128);
    PCImage->setPixmap(cachedPicture(QStringLiteral("pc"), pcPicture));
    Image2 = picture("Image2", 333, 65, 100, 78);
    Image2->setPixmap(
        cachedPicture(QStringLiteral("right"), [] { return bandPicture(QColor(0xb8, 0x32, 0x80)); }));
    QuilbyImage = picture("QuilbyImage", 335, 20, 80, 100);
    QuilbyImage->setAlignment(Qt::AlignCenter);

    // This text stands until the first tick replaces it. The label is created last and lies over
    // the pictures: it covers x = 125 to 335, while the PC label reaches 136 and the right band
    // begins at 333.
    AnimateCommunicationLabel =
        new QLabel(QStringLiteral("10011101110110                                      1"), this);
    AnimateCommunicationLabel->setObjectName(QStringLiteral("AnimateCommunicationLabel"));
    AnimateCommunicationLabel->setGeometry(125, 65, 210, 12);
    // The blanks in a frame place its digits, so the columns only line up in a fixed-width font.
    // The style hint asks for another monospaced font where this family is not installed.
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(7);
    AnimateCommunicationLabel->setFont(mono);
    // Each frame repaints the row alone: filled with the window's colour
    // (the pictures it touches are clear there), nothing under it is drawn
    // again; and plain text spares the rich-text guess every frame.
    AnimateCommunicationLabel->setAutoFillBackground(true);
    AnimateCommunicationLabel->setTextFormat(Qt::PlainText);
    AnimateCommunicationLabel->setProperty("Tag", 0);

    // The painted icons keep themselves in the pixmap cache.
    for (int index = 0; index < static_cast<int>(std::size(devicePictures)); ++index)
        BigDeviceImageList.set(index, gui::paintedIcon(QString::fromLatin1(devicePictures[index].symbol),
                                                       devicePictures[index].color, 80));

    AnimateTimer = new QTimer(this);
    AnimateTimer->setObjectName(QStringLiteral("AnimateTimer"));
    // At 20 ms a tick, the 20 frames take about 400 ms to go round. The timer fires only while the
    // window thread handles events.
    AnimateTimer->setInterval(20);
    connect(AnimateTimer, &QTimer::timeout, this, [this] {
        gui::guarded("TKommunikationAVIForm::AnimateTimerTimer", [this] { AnimateTimerTimer(); });
    });
    AnimateTimer->start();

    FormCreate();
}

TKommunikationAVIForm::~TKommunikationAVIForm() = default;

// A step outside the table yields an empty text, which blanks the row instead of reading past the
// array.
const char *TKommunikationAVIForm::frame(int step)
{
    return step >= 0 && step < frameCount ? frames[static_cast<std::size_t>(step)] : "";
}

// Storing counts up and loading counts down, each wrapping at its end: after the last frame
// storing goes from 19 to 0, and loading goes from 0 to 19. With any other tag the step stays put
// and the row stands still.
int TKommunikationAVIForm::nextStep(int tag, int step)
{
    if (tag == tagStore)
        return step + 1 > frameCount - 1 ? 0 : step + 1;
    if (tag == tagLoad)
        return step - 1 < 0 ? frameCount - 1 : step - 1;
    return step;
}

// The top byte must be 1 or 2 and the low 16 bits are the table key; bits 16 to 23 are ignored.
// 0x01000005 looks up key 5, while 0x03000005 gives noPicture without a lookup. An unknown key or
// a negative picture index also gives noPicture.
int TKommunikationAVIForm::devicePictureIndex(std::uint32_t deviceType)
{
    const std::uint32_t deviceClass = deviceType >> 24;
    if (deviceClass != 1 && deviceClass != 2)
        return noPicture;
    const CfgDeviceType *type = CfgDeviceTypeTable::find(static_cast<std::int16_t>(deviceType & 0xFFFF));
    return type && type->shown.transferPicture >= 0 ? type->shown.transferPicture : noPicture;
}

int TKommunikationAVIForm::tag() const
{
    return AnimateCommunicationLabel->property("Tag").toInt();
}

void TKommunikationAVIForm::FormCreate()
{
    update();
}

// Runs on every show, so a window shown again starts its row from the beginning and picks up the
// current tag and device.
void TKommunikationAVIForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    gui::guarded("TKommunikationAVIForm::FormShow", [this] { FormShow(); });
}

void TKommunikationAVIForm::FormShow()
{
    // Loading starts at the last frame, with the digits on the device side, because nextStep
    // counts down from there.
    step = tag() == tagLoad ? frameCount - 1 : 0;
    // Without a language reader, or with another tag, the title stays as it was.
    if (KelSingleInstance<LangReader>::instanceExists()) {
        if (tag() == tagStore)
            setWindowTitle(
                gui::withoutMnemonic(QString::fromStdString(getLangText("MAIN_FORM", "device_store"))));
        else if (tag() == tagLoad)
            setWindowTitle(
                gui::withoutMnemonic(QString::fromStdString(getLangText("MAIN_FORM", "device_load"))));
    }
    const int index = device ? devicePictureIndex(device->getDeviceType()) : noPicture;
    // The empty pixmap removes a picture left from an earlier show.
    if (index == noPicture)
        QuilbyImage->setPixmap(QPixmap());
    else
        QuilbyImage->setPixmap(BigDeviceImageList.icon(index).pixmap(80, 80));
    // Painted before the transfer blocks the window thread.
    gui::processPendingEvents();
}

// The frame is written before the step moves on, so the one chosen by FormShow is really seen. The
// new step is stored before pending events run; a call that re-enters here continues with the next
// frame instead of repeating this one.
void TKommunikationAVIForm::AnimateTimerTimer()
{
    AnimateCommunicationLabel->setText(QString::fromLatin1(frame(step)));
    step = nextStep(tag(), step);
    gui::processPendingEvents();
}
