#pragma once

#include "TarnelImage.h"

#include <functional>

// An arrow of a page's diagram that the user drags along its time axis:
// the cursor is the horizontal split; while the left button is held every
// movement reports the pointer's x inside the arrow, and the release ends
// the drag (the arrow holds the mouse while the button is down, so the
// release comes wherever the pointer is).
class TarnelArrow : public TarnelImage {
    Q_OBJECT
public:
    explicit TarnelArrow(QWidget *parent = nullptr);

    std::function<void(int x, Qt::MouseButtons buttons)> onMouseMove;
    std::function<void()> onMouseUp;

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
