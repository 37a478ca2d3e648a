#pragma once

#include <QFont>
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
    // Whether the image still holds the picture marked by paintedAs(key):
    // same size and font, and not painted on since. A page's display runs at
    // every change of the page; a picture whose inputs stayed is not painted
    // again.
    bool shows(const QString &key) const;
    void paintedAs(const QString &key);
    std::function<void()> onClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QImage m_image;
    QString m_paintedKey;
    QFont m_paintedFont;
    qint64 m_paintedImage = 0;
};
