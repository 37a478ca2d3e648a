#include "TarnelPainterCanvas.h"

#include <QFontMetrics>
#include <QImage>
#include <QPolygon>

#include <vector>

namespace tarnel {

QColor toQColor(Colour colour)
{
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

PainterCanvas::PainterCanvas(QImage &image, const QFont &font)
    : m_image(image), m_painter(&image), m_metrics(font)
{
    m_painter.setFont(font);
    m_metrics = QFontMetrics(m_painter.font());
    setPen(0, 1, PenStyle::Solid);
    setBrush(0xFFFFFF);
}

PainterCanvas::~PainterCanvas() = default;

void PainterCanvas::setPen(Colour colour, int width, PenStyle style)
{
    rememberPen(colour, width, style);
    QPen pen(toQColor(colour));
    pen.setWidth(width);
    pen.setStyle(style == PenStyle::Dash  ? Qt::DashLine
                 : style == PenStyle::Dot ? Qt::DotLine
                                          : Qt::SolidLine);
    m_painter.setPen(pen);
}

void PainterCanvas::setBrush(Colour colour)
{
    m_brush = toQColor(colour);
    m_painter.setBrush(m_brush);
}

void PainterCanvas::fillRect(int x1, int y1, int x2, int y2)
{
    m_painter.fillRect(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)), m_brush);
}

void PainterCanvas::line(Point from, Point to)
{
    m_painter.drawLine(from.x, from.y, to.x, to.y);
}

void PainterCanvas::polyline(const std::vector<Point> &points)
{
    QPolygon polygon;
    for (Point p : points)
        polygon << QPoint(p.x, p.y);
    m_painter.drawPolyline(polygon);
}

void PainterCanvas::ellipse(int x1, int y1, int x2, int y2)
{
    m_painter.drawEllipse(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)));
}

void PainterCanvas::text(int x, int y, const std::string &utf8)
{
    const QString text = QString::fromStdString(utf8);
    const QFontMetrics &metrics = m_metrics;
    const QRect box(x, y, metrics.horizontalAdvance(text), metrics.height());
    m_painter.fillRect(box, m_brush);
    m_painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
}

void PainterCanvas::rectangle(int x1, int y1, int x2, int y2)
{
    const QRect box(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1));
    m_painter.fillRect(box, m_brush);
    // The outline on the box's outer pixels, as wide as the pen.
    const int w = m_painter.pen().width();
    m_painter.drawRect(box.adjusted(w / 2, w / 2, -(w - w / 2), -(w - w / 2)));
}

void PainterCanvas::image(Point at, int index)
{
    if (!m_images)
        return;
    const QPixmap picture = m_images(index);
    if (!picture.isNull())
        m_painter.drawPixmap(at.x, at.y, picture);
}

int PainterCanvas::textWidth(const std::string &utf8) const
{
    return m_metrics.horizontalAdvance(QString::fromStdString(utf8));
}

} // namespace tarnel

namespace tarnel {

void PainterCanvas::floodFill(Point from, Colour border)
{
    const QRect bounds = m_image.rect();
    if (!bounds.contains(from.x, from.y))
        return;
    // The pixels are changed directly: the painter is paused meanwhile.
    const QPen pen = m_painter.pen();
    const QFont font = m_painter.font();
    m_painter.end();
    const QRgb stop = toQColor(border).rgb();
    const QRgb fill = m_brush.rgb();
    const auto open = [&](int x, int y) {
        const QRgb pixel = m_image.pixel(x, y);
        return pixel != stop && pixel != fill;
    };
    std::vector<QPoint> pending{QPoint(from.x, from.y)};
    while (!pending.empty()) {
        const QPoint p = pending.back();
        pending.pop_back();
        if (!bounds.contains(p) || !open(p.x(), p.y()))
            continue;
        m_image.setPixel(p, fill);
        pending.insert(pending.end(), {QPoint(p.x() + 1, p.y()), QPoint(p.x() - 1, p.y()),
                                       QPoint(p.x(), p.y() + 1), QPoint(p.x(), p.y() - 1)});
    }
    m_painter.begin(&m_image);
    m_painter.setFont(font);
    m_painter.setPen(pen);
    m_painter.setBrush(m_brush);
}

} // namespace tarnel
