#pragma once

// What a user sees of a window's captions, measured on the visible controls
// below a root widget: each fault is one line naming the window, the
// control's path of object names and what is wrong.
#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

namespace layoutcheck {

// Two sibling controls that may lie over one another, with the reason. A
// name matches a control's object name; a trailing '*' matches any rest.
struct Overlap {
    const char *first;
    const char *second;
    const char *reason;
};

// The control's object names from the window down, unnamed ones by class.
QString pathOf(const QWidget *widget);

// Captions (label, check box, radio button, button, group title, tab, list
// item in its closed box, status-bar panel, tree column) wider or taller
// than the room their control shows of them, and icons cut by it.
QStringList cutCaptions(QWidget *root);

// Visible sibling controls whose rectangles overlap, unless the table
// allows the pair.
QStringList overlappingControls(QWidget *root, const std::vector<Overlap> &allowed);

} // namespace layoutcheck
