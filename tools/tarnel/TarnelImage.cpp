/*
 * Keeps an off-screen image for a page to paint on and copies it to the widget in paintEvent. A
 * page asks shows() with its key, paints through canvasImage() if the answer is false, and then
 * calls paintedAs() with the same key.
 */
#include "TarnelImage.h"

#include <QMouseEvent>
#include <QPainter>

TarnelImage::TarnelImage(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

QImage &TarnelImage::canvasImage()
{
    if (m_image.size() != size()) {
        m_image = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        m_image.fill(Qt::transparent);
    }
    update();
    return m_image;
}

bool TarnelImage::shows(const QString &key) const
{
    // Every painter on the image and every fill changes its cache key.
    return !m_image.isNull() && m_image.size() == size() && m_image.cacheKey() == m_paintedImage &&
           m_paintedKey == key && m_paintedFont == font();
}

void TarnelImage::paintedAs(const QString &key)
{
    // Call this after the painting has ended: the cache key stored here must be the final one.
    m_paintedKey = key;
    m_paintedFont = font();
    m_paintedImage = m_image.cacheKey();
}

void TarnelImage::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, m_image);
}

void TarnelImage::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && onClick)
        onClick();
    QWidget::mousePressEvent(event);
}
