/*
 * Paints the main window's background from a tile and a logo that are handed over together; until
 * a tile is set, the base class paints.
 */
#include "MdiClientArea.h"

#include <QPainter>

MdiClientArea::MdiClientArea(QWidget *parent) : QMdiArea(parent) {}

void MdiClientArea::setBackground(const QPixmap &tile, const QPixmap &logo)
{
    m_tile = tile;
    m_logo = logo;
    viewport()->update();
}

QPoint MdiClientArea::logoPosition() const
{
    const QSize area = viewport()->size();
    // An area of 1000 by 800 with a 300 by 200 logo gives (250, 240).
    return QPoint(std::max(0, (area.width() - m_logo.width() - 200) / 2),
                  std::max(0, (area.height() - m_logo.height() - 120) / 2));
}

void MdiClientArea::paintEvent(QPaintEvent *event)
{
    if (m_tile.isNull()) {
        QMdiArea::paintEvent(event);
        return;
    }
    QPainter painter(viewport());
    painter.drawTiledPixmap(viewport()->rect(), m_tile);
    painter.drawPixmap(logoPosition(), m_logo);
}
