#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

// A picture a page paints on: it keeps an image of its own size and shows
// it, transparent where nothing was painted; a click calls onClick (a
// disabled image ignores clicks).
class TarnelImage : public QWidget {
    Q_OBJECT
public:
    explicit TarnelImage(QWidget *parent = nullptr);

    // The image, resized to the widget and cleared when the size changed.
    QImage &canvasImage();
    std::function<void()> onClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QImage m_image;
};
