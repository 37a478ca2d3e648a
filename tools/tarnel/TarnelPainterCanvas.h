#pragma once

#include "TarnelCanvas.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>

#include <functional>

class QImage;

namespace tarnel {

// 0x00BBGGRR to a Qt colour.
QColor toQColor(Colour colour);

// The canvas of an image: paints through one QPainter while it lives, with
// the given font for texts and their widths.
class PainterCanvas : public Canvas {
public:
    PainterCanvas(QImage &image, const QFont &font);
    ~PainterCanvas() override;
    PainterCanvas(const PainterCanvas &) = delete;
    PainterCanvas &operator=(const PainterCanvas &) = delete;

    void setPen(Colour colour, int width, PenStyle style) override;
    void setBrush(Colour colour) override;
    void fillRect(int x1, int y1, int x2, int y2) override;
    void line(Point from, Point to) override;
    void polyline(const std::vector<Point> &points) override;
    void ellipse(int x1, int y1, int x2, int y2) override;
    void text(int x, int y, const std::string &utf8) override;
    int textWidth(const std::string &utf8) const override;
    void floodFill(Point from, Colour border) override;
    void rectangle(int x1, int y1, int x2, int y2) override;
    void image(Point at, int index) override;
    // The pictures image() draws.
    void setImages(std::function<QPixmap(int)> images) { m_images = std::move(images); }

private:
    QImage &m_image;
    std::function<QPixmap(int)> m_images;
    QPainter m_painter;
    // Of the canvas's one font, for every text.
    QFontMetrics m_metrics;
    QColor m_brush;
};

} // namespace tarnel
