#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

class QWidget;

#include <vector>

// A list of images of one size, addressed by index as the windows and the
// packages use them (a tool button's image index, a tab's image index).
// Indices that hold no image give a null icon, so a package asking for an
// image the list lacks shows no image instead of failing.
namespace gui {

class ImageList {
public:
    explicit ImageList(int size = 16) : m_size(size) {}

    int size() const { return m_size; }
    int count() const { return static_cast<int>(m_icons.size()); }
    // Appends; the new image's index.
    int add(const QIcon &icon);
    // Puts the image at the index, growing the list with null icons.
    void set(int index, const QIcon &icon);
    QIcon icon(int index) const;
    bool hasImage(int index) const { return !icon(index).isNull(); }

private:
    int m_size;
    std::vector<QIcon> m_icons;
};

// A control's own image list, as a page control holds the images its tabs
// name by index. The list must outlive the control or be detached first.
void setControlImages(QWidget *control, const ImageList *images);
const ImageList *controlImages(const QWidget *control);

// An image drawn by the program: a rounded tile of the colour with the
// symbol (one to three characters, or one of the shapes below) on it, in the
// size asked for. Shapes: "arrow-up", "arrow-down", "arrow-left",
// "arrow-right", "page", "folder", "disk", "cross", "plus", "question",
// "info", "lamp", "device", "network", "chain", "tree", "terminal", "chip",
// "chart", "door". Drawn once per application and kept in its pixmap cache.
QIcon paintedIcon(const QString &symbol, const QColor &color, int size);

} // namespace gui
