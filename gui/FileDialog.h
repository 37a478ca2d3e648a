#pragma once

#include <QFileDialog>
#include <QString>

#include <optional>

class QWidget;

namespace gui {

// A file dialog of the windows: Qt's own dialog, the same on every desktop
// (and reachable by tests), named for the tests; an open dialog takes an
// existing file, a save dialog any name. Owned by parent.
QFileDialog *fileDialog(QWidget *parent, const char *name, QFileDialog::AcceptMode mode);

// Runs the dialog modally: the file chosen, none when it was cancelled.
std::optional<QString> chosenFile(QFileDialog &dialog);

} // namespace gui
