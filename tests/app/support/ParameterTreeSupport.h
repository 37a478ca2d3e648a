#pragma once

class QString;
class QTreeWidget;
class QTreeWidgetItem;

// The parameter tree of a device's tools as a user reaches it.
namespace parametertree {

// The first row, depth first, whose cell of the column holds the text.
QTreeWidgetItem *rowWith(QTreeWidgetItem *parent, int column, const QString &text);
// The column of that header text; -1 when there is none.
int columnOf(QTreeWidget *tree, const QString &header);
// Opens the edit dialog by a double click on the row's actual value and
// types the value there; true once OK was pressed.
bool editInDialog(QTreeWidget *tree, QTreeWidgetItem *row, int actual, const QString &value);

} // namespace parametertree
