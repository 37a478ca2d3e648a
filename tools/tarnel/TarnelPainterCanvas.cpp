#include "TarnelPainterCanvas.h"

#include <QFontMetrics>
#include <QImage>
#include <QPolygon>

namespace tarnel {

QColor toQColor(Colour colour)
{
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

PainterCanvas::PainterCanvas(QImage &image, const QFont &font) : m_painter(&image)
{
    m_painter.setFont(font);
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
    const QFontMetrics metrics(m_painter.font());
    const QRect box(x, y, metrics.horizontalAdvance(text), metrics.height());
    m_painter.fillRect(box, m_brush);
    m_painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
}

int PainterCanvas::textWidth(const std::string &utf8) const
{
    return QFontMetrics(m_painter.font()).horizontalAdvance(QString::fromStdString(utf8));
}

} // namespace tarnel
