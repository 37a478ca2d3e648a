/*
 * Finds rows and columns of a parameter tree by their shown text and changes a value through
 * simulated mouse and key input. A caller takes the column from columnOf and the row from rowWith,
 * then hands both to editInDialog.
 */
#include "ParameterTreeSupport.h"

#include "MessageBoxAnswerer.h"

#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace parametertree {

QTreeWidgetItem *rowWith(QTreeWidgetItem *parent, int column, const QString &text)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem *child = parent->child(i);
        if (child->text(column) == text)
            return child;
        if (QTreeWidgetItem *found = rowWith(child, column, text))
            return found;
    }
    return nullptr;
}

int columnOf(QTreeWidget *tree, const QString &header)
{
    for (int column = 0; column < tree->columnCount(); ++column)
        if (tree->headerItem()->text(column) == header)
            return column;
    return -1;
}

bool editInDialog(QTreeWidget *tree, QTreeWidgetItem *row, int actual, const QString &value)
{
    tree->scrollToItem(row);
    const QRect line = tree->visualItemRect(row);
    // The header gives the x and the row's rectangle the y, so the clicks hit the middle of the
    // cell. Both are viewport coordinates, hence the scrolling first.
    const QPoint cell(tree->header()->sectionViewportPosition(actual) + tree->columnWidth(actual) / 2,
                      line.center().y());
    bool edited = false;
    // Set up before the clicks, since a modal dialog holds up the code after them.
    whenModalShown<QDialog>([&edited, value](QDialog *dialog) {
        auto *edit = dialog->findChild<QLineEdit *>("ParameterActValueMaskEdit");
        auto *ok = dialog->findChild<QPushButton *>("ButtonOK");
        if (!edit || !ok)
            return;
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, value);
        // Stays false when the edit or the button is missing; the wait at the end then runs out
        // and returns false.
        edited = true;
        ok->click();
    });
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, cell);
    return QTest::qWaitFor([&edited] { return edited; });
}

} // namespace parametertree
