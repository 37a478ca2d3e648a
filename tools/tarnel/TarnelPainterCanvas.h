#pragma once

#include "TarnelCanvas.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPainter>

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
    // The pictures image() draws, in the given size.
    void setImages(QIcon (*images)(int), int size)
    {
        m_images = images;
        m_imageSize = size;
    }

private:
    QImage &m_image;
    QIcon (*m_images)(int) = nullptr;
    int m_imageSize = 16;
    QPainter m_painter;
    QColor m_brush;
};

} // namespace tarnel
