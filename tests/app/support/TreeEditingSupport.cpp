/*
 * Drives the main window's project tree and its dialogs with the events a user would cause, and
 * turns the tree into text lines for comparison.
 */
#include "TreeEditingSupport.h"

#include "DeviceDialogs.h"
#include "MessageBoxAnswerer.h"
#include "ProjectTree.h"
#include "TQuilbyMainForm.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace treeediting {

void selectItem(TQuilbyMainForm &window, int index)
{
    window.projectTreeView()->setCurrentItem(window.projectTree().item(index));
}

QStringList treeLines(const ProjectTree &tree)
{
    QStringList lines;
    for (int i = 0; i < tree.itemCount(); ++i) {
        const QTreeWidgetItem *item = tree.item(i);
        int level = 0;
        for (const QTreeWidgetItem *p = item->parent(); p; p = p->parent())
            ++level;
        // A top-level item has no parent and so no indent; a grandchild has level 2 and gets four
        // blanks.
        lines << QString(2 * level, QLatin1Char(' ')) + item->text(0) + QStringLiteral(" | ") + item->text(1);
    }
    return lines;
}

void choose(QComboBox *list, int index)
{
    // Starts one entry early so that the Down key makes the choice. For index 0 this is -1, no
    // entry, and Down goes to the first.
    list->setCurrentIndex(index - 1);
    QTest::keyClick(list, Qt::Key_Down);
}

void addSection(TQuilbyMainForm &window, const char *action, const QString &name)
{
    whenModalShown<TQuilbyNewSectionForm>([name](TQuilbyNewSectionForm *dialog) {
        // A failed QVERIFY returns from here; Closer then rejects the dialog, so trigger() below
        // can return.
        Closer closer{dialog};
        // No name, no OK.
        QVERIFY(!dialog->ButtonOK->isEnabled());
        QTest::keyClick(dialog->QuilbyNewSectionName, Qt::Key_Return);
        QVERIFY(dialog->isVisible());
        QTest::keyClicks(dialog->QuilbyNewSectionName, name);
        QVERIFY(dialog->ButtonOK->isEnabled());
        QTest::mouseClick(dialog->ButtonOK, Qt::LeftButton);
    });
    window.action(action)->trigger();
}

} // namespace treeediting
