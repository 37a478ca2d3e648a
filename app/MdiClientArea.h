#pragma once

#include <QMdiArea>
#include <QPixmap>

// The client area of the main window, where the device tools' forms are
// child windows. With a background set it tiles the picture over the area
// and puts the edition's logo at ((width - logo width - 200) / 2,
// (height - logo height - 120) / 2), each at least 0.
class MdiClientArea : public QMdiArea {
    Q_OBJECT
public:
    explicit MdiClientArea(QWidget *parent = nullptr);

    void setBackground(const QPixmap &tile, const QPixmap &logo);
    bool hasBackground() const { return !m_tile.isNull(); }
    QPoint logoPosition() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_tile;
    QPixmap m_logo;
};
