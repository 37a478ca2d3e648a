/*
 * Holds icons by index, ties such a list to a widget, and paints the program's own icons. The tie
 * is a bare pointer kept in a dynamic property, written by setControlImages and read by
 * controlImages. paintedIcon first asks the pixmap cache; on a miss it paints a rounded tile in
 * coordinates from 0 to 1, has drawShape add the symbol, and stores the result.
 */
#include "ImageList.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QVariant>
#include <QWidget>

namespace gui {

int ImageList::add(const QIcon &icon)
{
    m_icons.push_back(icon);
    return count() - 1;
}

void ImageList::set(int index, const QIcon &icon)
{
    if (index < 0)
        return;
    // With two images in the list, setting index 5 makes the count 6 and leaves null icons at 2 to
    // 4.
    if (index >= count())
        m_icons.resize(static_cast<std::size_t>(index) + 1);
    m_icons[static_cast<std::size_t>(index)] = icon;
}

QIcon ImageList::icon(int index) const
{
    return index >= 0 && index < count() ? m_icons[static_cast<std::size_t>(index)] : QIcon();
}

namespace {
constexpr const char *controlImagesProperty = "kelImageList";
} // namespace

void setControlImages(QWidget *control, const ImageList *images)
{
    // The property holds the address as a plain number, so the widget neither owns the list nor
    // notices its end. Passing null stores 0, which detaches the list.
    if (control)
        control->setProperty(controlImagesProperty, QVariant::fromValue(reinterpret_cast<quintptr>(images)));
}

const ImageList *controlImages(const QWidget *control)
{
    if (!control)
        return nullptr;
    // A control that never got a list has an invalid QVariant here; its value is 0 and so becomes
    // a null pointer.
    return reinterpret_cast<const ImageList *>(control->property(controlImagesProperty).value<quintptr>());
}

namespace {

// Shapes on a 0..1 square, drawn in white on the tile.
void drawShape(QPainter &p, const QString &shape)
{
    QPainterPath path;
    if (shape == "arrow-up" || shape == "arrow-down" || shape == "arrow-left" || shape == "arrow-right") {
        // One outline, pointing up, serves all four arrows; the turn below gives the direction.
        path.moveTo(0.5, 0.15);
        path.lineTo(0.85, 0.55);
        path.lineTo(0.62, 0.55);
        path.lineTo(0.62, 0.85);
        path.lineTo(0.38, 0.85);
        path.lineTo(0.38, 0.55);
        path.lineTo(0.15, 0.55);
        path.closeSubpath();
        const int turns = shape == "arrow-right"  ? 1
                          : shape == "arrow-down" ? 2
                          : shape == "arrow-left" ? 3
                                                  : 0;
        // Turns about the centre of the tile; a plain rotate would turn about the corner and carry
        // the arrow out of the picture. With y running down, angles go clockwise: for
        // "arrow-right" the tip at (0.5, 0.15) lands at (0.85, 0.5). The painter stays turned,
        // which is harmless only because nothing is drawn after the shape.
        p.translate(0.5, 0.5);
        p.rotate(90.0 * turns);
        p.translate(-0.5, -0.5);
        p.fillPath(path, Qt::white);
    } else if (shape == "page") {
        path.moveTo(0.25, 0.12);
        path.lineTo(0.6, 0.12);
        path.lineTo(0.78, 0.3);
        path.lineTo(0.78, 0.88);
        path.lineTo(0.25, 0.88);
        path.closeSubpath();
        p.fillPath(path, Qt::white);
    } else if (shape == "folder") {
        path.moveTo(0.12, 0.25);
        path.lineTo(0.42, 0.25);
        path.lineTo(0.5, 0.35);
        path.lineTo(0.88, 0.35);
        path.lineTo(0.88, 0.8);
        path.lineTo(0.12, 0.8);
        path.closeSubpath();
        p.fillPath(path, Qt::white);
    } else if (shape == "disk") {
        p.fillRect(QRectF(0.18, 0.18, 0.64, 0.64), Qt::white);
        p.fillRect(QRectF(0.32, 0.18, 0.36, 0.22), QColor(80, 80, 80));
    } else if (shape == "cross") {
        // Pen widths are scaled like the coordinates: 0.14 is 2.24 pixels on a 16 pixel icon.
        QPen pen(Qt::white, 0.14);
        p.setPen(pen);
        p.drawLine(QPointF(0.25, 0.25), QPointF(0.75, 0.75));
        p.drawLine(QPointF(0.75, 0.25), QPointF(0.25, 0.75));
    } else if (shape == "plus") {
        p.fillRect(QRectF(0.42, 0.18, 0.16, 0.64), Qt::white);
        p.fillRect(QRectF(0.18, 0.42, 0.64, 0.16), Qt::white);
    } else if (shape == "lamp") {
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(0.25, 0.15, 0.5, 0.5));
        p.fillRect(QRectF(0.38, 0.65, 0.24, 0.18), Qt::white);
    } else if (shape == "device" || shape == "chip") {
        p.fillRect(QRectF(0.2, 0.28, 0.6, 0.44), Qt::white);
        p.fillRect(QRectF(0.28, 0.36, 0.2, 0.12), QColor(0, 160, 0));
        if (shape == "chip")
            for (int i = 0; i < 4; ++i) {
                // The four pins start at x 0.25, 0.39, 0.53 and 0.67 and end at 0.73, within the
                // body's 0.2 to 0.8. The upper row ends at y 0.28 and the lower starts at 0.72,
                // just where the body has its edges.
                p.fillRect(QRectF(0.25 + 0.14 * i, 0.14, 0.06, 0.14), Qt::white);
                p.fillRect(QRectF(0.25 + 0.14 * i, 0.72, 0.06, 0.14), Qt::white);
            }
    } else if (shape == "network" || shape == "chain" || shape == "tree") {
        QPen pen(Qt::white, 0.08);
        p.setPen(pen);
        p.setBrush(Qt::white);
        // "chain" is three dots on a line; "network" and "tree" share one picture, a box joined to
        // two boxes below it.
        if (shape == "chain") {
            for (int i = 0; i < 3; ++i)
                p.drawEllipse(QRectF(0.12 + 0.27 * i, 0.4, 0.2, 0.2));
            p.drawLine(QPointF(0.2, 0.5), QPointF(0.8, 0.5));
        } else {
            p.drawLine(QPointF(0.5, 0.28), QPointF(0.5, 0.5));
            p.drawLine(QPointF(0.22, 0.5), QPointF(0.78, 0.5));
            p.drawLine(QPointF(0.22, 0.5), QPointF(0.22, 0.72));
            p.drawLine(QPointF(0.78, 0.5), QPointF(0.78, 0.72));
            p.drawRect(QRectF(0.4, 0.12, 0.2, 0.16));
            p.drawRect(QRectF(0.12, 0.72, 0.2, 0.16));
            p.drawRect(QRectF(0.68, 0.72, 0.2, 0.16));
        }
    } else if (shape == "terminal") {
        p.fillRect(QRectF(0.14, 0.2, 0.72, 0.6), QColor(30, 30, 30));
        QPen pen(QColor(0, 230, 0), 0.07);
        p.setPen(pen);
        p.drawLine(QPointF(0.24, 0.35), QPointF(0.38, 0.48));
        p.drawLine(QPointF(0.38, 0.48), QPointF(0.24, 0.61));
        p.drawLine(QPointF(0.44, 0.64), QPointF(0.66, 0.64));
    } else if (shape == "chart") {
        QPen pen(Qt::white, 0.08);
        p.setPen(pen);
        p.drawLine(QPointF(0.16, 0.16), QPointF(0.16, 0.84));
        p.drawLine(QPointF(0.16, 0.84), QPointF(0.86, 0.84));
        p.drawPolyline(
            QPolygonF({QPointF(0.22, 0.7), QPointF(0.42, 0.45), QPointF(0.6, 0.6), QPointF(0.82, 0.25)}));
    } else if (shape == "door") {
        p.fillRect(QRectF(0.28, 0.14, 0.44, 0.72), Qt::white);
        p.setBrush(QColor(80, 80, 80));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(0.58, 0.48, 0.08, 0.08));
    } else {
        // Any name that matched no shape is drawn as text, so a mistyped shape name shows up as
        // its letters.
        QFont font = p.font();
        font.setBold(true);
        font.setPixelSize(100);
        p.save();
        // Font pixel sizes are whole numbers, and a single pixel would already fill the 0..1
        // square. The text is therefore laid out on a 100 by 100 square, and save and restore keep
        // that scale local.
        p.scale(0.01, 0.01);
        const QString text = shape == "question" ? QStringLiteral("?")
                             : shape == "info"   ? QStringLiteral("i")
                                                 : shape;
        // "question" and "info" have become a single character by now and get the larger size, 70
        // of the 100 units.
        font.setPixelSize(text.size() > 1 ? 46 : 70);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, 100, 100), Qt::AlignCenter, text);
        p.restore();
    }
}

} // namespace

QIcon paintedIcon(const QString &symbol, const QColor &color, int size)
{
    // Drawn once per application: the pages ask for their pictures at every
    // display, and every package load brings a new copy of this code, while
    // the pixmap cache is the application's. A picture it let go is drawn again.
    const QString key = QStringLiteral("kel.painted.%1.%2.%3").arg(symbol).arg(color.rgba(), 8, 16).arg(size);
    QPixmap pixmap;
    // The key holds the symbol, the colour with its alpha and the size, so a hit is the same
    // picture in every respect.
    if (QPixmapCache::find(key, &pixmap))
        return QIcon(pixmap);
    pixmap = QPixmap(size, size);
    // A new pixmap has undefined content; without this the corners outside the rounded tile would
    // show it.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on one unit is the whole icon. The tile's margin of 0.04 is thus 0.64 pixels at
    // size 16.
    p.scale(size, size);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(QRectF(0.04, 0.04, 0.92, 0.92), 0.18, 0.18);
    drawShape(p, symbol);
    // The painting must be finished before the pixmap is shared with the cache and the icon.
    p.end();
    QPixmapCache::insert(key, pixmap);
    return QIcon(pixmap);
}

} // namespace gui
