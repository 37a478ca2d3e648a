#include "TarnelArrow.h"

#include <QMouseEvent>

TarnelArrow::TarnelArrow(QWidget *parent) : TarnelImage(parent)
{
    setCursor(Qt::SplitHCursor);
}

void TarnelArrow::mouseMoveEvent(QMouseEvent *event)
{
    if (onMouseMove)
        onMouseMove(static_cast<int>(event->position().x()), event->buttons());
    TarnelImage::mouseMoveEvent(event);
}

void TarnelArrow::mouseReleaseEvent(QMouseEvent *event)
{
    if (onMouseUp)
        onMouseUp();
    TarnelImage::mouseReleaseEvent(event);
}
