// Drop-down lists open with their set number of lines under the style the
// program runs with, also a character list of 128 entries.
#include "ListPopupLines.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QStyleFactory>
#include <QtTest>

namespace {

// The entries in view in the opened list, rows partly in view included.
int rowsShown(int entries, int lines)
{
    QWidget form;
    form.resize(300, 200);
    QComboBox list(&form);
    for (int i = 0; i < entries; ++i)
        list.addItem(QStringLiteral("char %1").arg(i));
    if (lines > 0)
        list.setMaxVisibleItems(lines);
    form.show();
    list.showPopup();
    QAbstractItemView *view = list.view();
    int shown = 0;
    for (int row = 0; row < entries; ++row)
        if (view->visualRect(list.model()->index(row, 0)).intersects(view->viewport()->rect()))
            ++shown;
    list.hidePopup();
    return shown;
}

} // namespace

class ListPopupLinesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The style the program gets without a desktop theme; it opens the
        // whole list as long as nothing overrides it.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QVERIFY(rowsShown(128, 7) > 7);
        gui::keepListPopupLines();
        const QStyle *style = QApplication::style();
        gui::keepListPopupLines();
        QCOMPARE(QApplication::style(), style);
    }

    void opensWithItsSetLines_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("lines"); // 0: the list's default
        QTest::addColumn<int>("shown");
        QTest::newRow("character list, the forms' 7 lines") << 128 << 7 << 7;
        QTest::newRow("character list, the default 10 lines") << 128 << 0 << 10;
        QTest::newRow("fewer entries than lines") << 5 << 7 << 5;
    }

    void opensWithItsSetLines()
    {
        QFETCH(int, entries);
        QFETCH(int, lines);
        QFETCH(int, shown);
        QCOMPARE(rowsShown(entries, lines), shown);
    }
};

QTEST_MAIN(ListPopupLinesTest)
#include "ListPopupLinesTest.moc"
