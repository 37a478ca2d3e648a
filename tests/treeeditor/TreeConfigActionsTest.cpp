// The tree's actions through its real controls: the options dialog with OK
// and Cancel, the caret table, the right click, the row formats, collapse,
// expand and the two filters, and the configuration manager's notifications,
// also from a worker thread.
#include "NotificationMsgQuilby.h"
#include "TTreeConfigForm.h"
#include "TTreeConfigOptionsForm.h"
#include "TreeFixture.h"

#include <QCheckBox>
#include <QMenu>
#include <QRadioButton>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <thread>

namespace {

struct Window : TreeWindow {
    explicit Window(TreeFixture &fixture) : TreeWindow(fixture.device.get(), true) {}
    QString actual(int row) const { return form->rowItem(row)->text(form->ActualColumn); }
};

// Rows of the fixture's layout.
enum Row { WORD_A, WORD_NEG, HIGH, RO, FLAGS, BIT0, BIT3, INNER, DEEP, MODE, LETTER, DW, NAME };

void post(TreeFixture &fixture, std::uint32_t kind, const std::string &text)
{
    fixture.notifications.notify(std::make_unique<NotificationMsgQuilby>(true, kind, 0, text));
}

// The open structures (a leaf counts as open once expanded, but shows nothing).
QList<int> expandedRows(const TTreeConfigForm &form)
{
    QList<int> rows;
    for (int row = 0; row < form.rowCount(); ++row)
        if (form.rowItem(row)->childCount() > 0 && form.rowItem(row)->isExpanded())
            rows << row;
    return rows;
}

// Runs the dialog's entry while the body answers it.
template <typename Body> void answer(Body body)
{
    QTimer::singleShot(0, body);
    TreeConfigOptionsForm->DisplayTreeConfigOptionsExecute();
}

} // namespace

class TreeConfigActionsTest : public QObject {
    Q_OBJECT
private slots:
    void optionsOkAndCancel()
    {
        TreeFixture fixture;
        Window window(fixture);
        TTreeConfigOptionsForm *options = TreeConfigOptionsForm;
        // Cancel sets the boxes and the format back; a later full redisplay
        // does not take the cancelled format.
        answer([options] {
            options->FormatItems[1]->click();
            options->MinValue->click();
            options->ButtonCancel->click();
        });
        QCOMPARE(options->formatIndex(), 4);
        QVERIFY(!options->MinValue->isChecked());
        post(fixture, 64, "");
        QCOMPARE(window.actual(WORD_A), QStringLiteral("10"));
        QCOMPARE(window.form->ParameterTree->columnCount(), 4);

        // Only the format, then OK: the rows in hexadecimal, the columns stay;
        // a row's own format holds until the row alone is shown again.
        window.form->setCurrentRow(BIT0);
        window.form->ParameterChangeFormatBin->trigger();
        QCOMPARE(window.form->RowFormats[BIT0], 3);
        answer([options] {
            options->FormatItems[1]->click();
            options->ButtonOK->click();
        });
        QCOMPARE(window.actual(WORD_A), QStringLiteral("000A"));
        QCOMPARE(window.form->rowCount(), 13);
        QCOMPARE(window.form->RowFormats[BIT0], 3);
        // A box changed and changed back counts as no change: no rebuild.
        window.form->rowItem(FLAGS)->setExpanded(true);
        answer([options] {
            options->StandardParameter->click();
            options->StandardParameter->click();
            options->ButtonOK->click();
        });
        QVERIFY(window.form->rowItem(FLAGS)->isExpanded());
        // A column changed: the tree is built anew.
        answer([options] {
            options->MaxValue->click();
            options->ButtonOK->click();
        });
        QCOMPARE(window.form->ParameterTree->columnCount(), 5);
        QVERIFY(!window.form->rowItem(FLAGS)->isExpanded());
        QCOMPARE(window.form->rowItem(WORD_A)->text(4), QStringLiteral("03E8"));
    }

    void newWindowStartsFromDesignValues()
    {
        TreeFixture fixture;
        {
            Window window(fixture);
            TreeConfigOptionsForm->MinValue->setChecked(true);
            TreeConfigOptionsForm->setFormatIndex(2);
            window.form->close();
        }
        QVERIFY(!TreeConfigOptionsForm);
        Window window(fixture);
        QVERIFY(!TreeConfigOptionsForm->MinValue->isChecked());
        QVERIFY(TreeConfigOptionsForm->Address->isChecked());
        QVERIFY(!TreeConfigOptionsForm->ActualParameter->isEnabled());
        QCOMPARE(TreeConfigOptionsForm->formatIndex(), 4);
    }

    void caretTableAndRightClick()
    {
        TreeFixture fixture;
        Window window(fixture);
        TTreeConfigForm &form = *window.form;
        const struct {
            int row;
            bool formats;
            bool change;
        } cases[] = {{NAME, false, true}, {WORD_A, true, true}, {BIT0, true, true}, {MODE, true, true},
                     {LETTER, true, true}, {DW, true, true},    {FLAGS, false, false}, {RO, true, true}};
        for (const auto &c : cases) {
            form.setCurrentRow(c.row);
            QCOMPARE(form.ParameterChangeFormatHex->isEnabled(), c.formats);
            QCOMPARE(form.PopUpFormat->menuAction()->isEnabled(), c.formats);
            QCOMPARE(form.MainMenueParameterFormat->menuAction()->isEnabled(), c.formats);
            QCOMPARE(form.ParameterChangeValue->isEnabled(), c.change);
        }
        form.ParameterTreeCaretChange(-1);
        QVERIFY(!form.ParameterChangeValue->isEnabled());
        QVERIFY(!form.ParameterChangeFormatDec->isEnabled());

        // A right click makes the row current before the popup acts.
        form.setCurrentRow(WORD_A);
        const QRect rect = form.ParameterTree->visualItemRect(form.rowItem(WORD_NEG));
        emit form.ParameterTree->customContextMenuRequested(rect.center());
        QCOMPARE(form.currentRow(), int(WORD_NEG));
        QTRY_VERIFY(form.ParameterPopupMenu->isVisible());
        form.ParameterPopupMenu->close();
        form.ParameterChangeFormatHex->trigger();
        QCOMPARE(window.actual(WORD_NEG), QStringLiteral("0005"));
        QCOMPARE(window.actual(WORD_A), QStringLiteral("10"));
    }

    void rowFormatThenFullRedisplayThenRowAgain()
    {
        TreeFixture fixture;
        Window window(fixture);
        window.form->setCurrentRow(WORD_A);
        window.form->ParameterChangeFormatHex->trigger();
        QCOMPARE(window.actual(WORD_A), QStringLiteral("000A"));
        post(fixture, 64, "");
        QCOMPARE(window.actual(WORD_A), QStringLiteral("10"));
        window.form->RefreshParameterInConfigTreeExecute();
        QCOMPARE(window.actual(WORD_A), QStringLiteral("000A"));
        window.form->ParameterChangeFormatDataSpec->trigger();
        QCOMPARE(window.actual(WORD_A), QStringLiteral("10"));
    }

    void collapseExpandAndFilters()
    {
        TreeFixture fixture;
        Window window(fixture);
        TTreeConfigForm &form = *window.form;
        form.ExpandTree->trigger();
        QCOMPARE(expandedRows(form), (QList<int>{FLAGS, INNER}));
        form.CollapsTree->trigger();
        QVERIFY(expandedRows(form).isEmpty());
        QVERIFY(!QGuiApplication::overrideCursor());
        // Faulty: DEEP inside INNER inside FLAGS (HIGH is at the top).
        form.ExpandTreeErr->trigger();
        QCOMPARE(expandedRows(form), (QList<int>{FLAGS, INNER}));
        // Changed: BIT3 directly in FLAGS.
        form.ExpandTreeStd->trigger();
        QCOMPARE(expandedRows(form), (QList<int>{FLAGS}));
        QVERIFY(!QGuiApplication::overrideCursor());

        // Nothing faulty or changed: everything stays collapsed.
        fixture.store("FLAGS.BIT3", "0");
        fixture.store("FLAGS.INNER.DEEP", "6");
        fixture.store("FLAGS.INNER.DEEP", "6", 2);
        post(fixture, 64, "");
        form.ExpandTree->trigger();
        form.ExpandTreeErr->trigger();
        QCOMPARE(expandedRows(form), QList<int>());
        form.ExpandTree->trigger();
        form.ExpandTreeStd->trigger();
        QCOMPARE(expandedRows(form), QList<int>());
    }

    void notifications()
    {
        TreeFixture fixture;
        Window window(fixture);
        TTreeConfigForm &form = *window.form;
        const QColor differs = TTreeConfigForm::toColor(TTreeConfigForm::StdDiffColor);

        // Kind 16 from the configuration manager's own write.
        QVERIFY(fixture.manager->setParameter("WORD_A", "20", 0));
        QCOMPARE(window.actual(WORD_A), QStringLiteral("20"));
        QCOMPARE(form.cellColor(WORD_A, form.ActualColumn), differs);
        // A member of a structure, in the row's own format.
        fixture.store("FLAGS.INNER.DEEP", "7");
        post(fixture, 16, "FLAGS.INNER.DEEP");
        QCOMPARE(window.actual(DEEP), QStringLiteral("7"));
        // Not shown: a hidden parameter, a hidden member, an unknown key.
        const int rows = form.rowCount();
        fixture.store("HIDDEN", "3");
        post(fixture, 16, "HIDDEN");
        post(fixture, 16, "FLAGS.INNER.SECRET");
        post(fixture, 16, "NO_SUCH_KEY");
        QCOMPARE(form.rowCount(), rows);

        // Kind 32 changes nothing; kind 64 redisplays every row.
        fixture.store("DW", "256");
        post(fixture, 32, "");
        QCOMPARE(window.actual(DW), QStringLiteral("255"));
        post(fixture, 64, "");
        QCOMPARE(window.actual(DW), QStringLiteral("256"));

        // Several kinds: the row first, then every row.
        form.setCurrentRow(WORD_A);
        form.ParameterChangeFormatHex->trigger();
        fixture.store("WORD_A", "11");
        post(fixture, 16 | 64, "WORD_A");
        QCOMPARE(window.actual(WORD_A), QStringLiteral("11"));

        // From a worker thread: the row changes on the window thread.
        fixture.store("WORD_A", "12");
        std::thread worker([&fixture] { post(fixture, 16, "WORD_A"); });
        worker.join();
        QCOMPARE(window.actual(WORD_A), QStringLiteral("11"));
        QTRY_COMPARE(window.actual(WORD_A), QStringLiteral("000C"));
    }

    void notificationWithoutWindowIsIgnored()
    {
        TreeFixture fixture;
        {
            Window window(fixture);
            window.form->close();
        }
        QVERIFY(!TreeConfigForm);
        QVERIFY(fixture.manager->setParameter("WORD_A", "20", 0));
        post(fixture, 64, "");
    }
};

QTEST_MAIN(TreeConfigActionsTest)
#include "TreeConfigActionsTest.moc"
