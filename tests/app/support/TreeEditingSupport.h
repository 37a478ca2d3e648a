#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class ProjectTree;
class QComboBox;
class TQuilbyMainForm;

// What the tree editing tests share: a user's selection in the tree, the
// tree as text lines, a choice in a drop-down list and a dialog that is
// closed when the test leaves it open.
namespace treeediting {

// Selects the item as a user does (the selection change runs).
void selectItem(TQuilbyMainForm &window, int index);
// Each item: two blanks per level, cell 0, " | ", cell 1.
QStringList treeLines(const ProjectTree &tree);
// The entry of the list chosen with the keyboard, as a user does.
void choose(QComboBox *list, int index);
// Runs the section command of the action, typing the name in its dialog.
void addSection(TQuilbyMainForm &window, const char *action, const QString &name);

struct Closer {
    QDialog *dialog;
    ~Closer()
    {
        if (dialog->isVisible())
            dialog->reject();
    }
};

} // namespace treeediting
