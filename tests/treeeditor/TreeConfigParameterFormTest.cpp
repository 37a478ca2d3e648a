// The single-parameter edit dialog through its real controls, opened from the
// tree window over the real configuration manager: placement, labels, held
// value and what OK writes per type, the radix switch, typing and the key
// filter, the arrows, the lists, the extra character, Cancel, the messages
// that keep the dialog open, and the texts of each language file.
#include "LangReader.h"
#include "MessageBoxAnswerer.h"
#include "TTreeConfigForm.h"
#include "TTreeConfigParameterForm.h"
#include "TreeFixture.h"
#include "TreeValueText.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <climits>
#include <functional>

namespace {

using Layout = SkarnCfgConfigLayout;
using Dialog = TTreeConfigParameterForm;
using Writes = std::vector<std::string>;

// The real manager, with every write recorded. A bit in a data set is 0 or
// 1; "BROKEN" reads 2 here, as a value a foreign image could give.
class RecordingManager : public CfgQuilbyConfigManager {
public:
    using CfgQuilbyConfigManager::CfgQuilbyConfigManager;
    // Each key but "BROKEN" is read from the base class. For "BROKEN" the stored data is never
    // asked, so a write to it is recorded and passed on while the next read still gives "2".
    bool getParameter(const std::string &key, std::string &text, unsigned char id) override
    {
        if (key == "BROKEN") {
            text = "2";
            return true;
        }
        return CfgQuilbyConfigManager::getParameter(key, text, id);
    }
    // The entry is made before the base class decides, so a refused write shows up in the list
    // too. refusalKeepsTheDialogOpen relies on this when it expects "FIELD=5" ahead of "FIELD=3".
    bool setParameter(const std::string &key, const std::string &text, unsigned char id) override
    {
        writes.push_back(key + "=" + text);
        return CfgQuilbyConfigManager::setParameter(key, text, id);
    }
    // Entries are "key=text" in call order, and they pile up until Editor::takeWrites empties the
    // list.
    Writes writes;
};

// Address, type, limits; actual = standard unless noted.
//   BYTE_A  0 BYTE 0..255, 10            WORD_A  2 WORD 2..1000, 8
//   WORD_S  4 WORD signed -100..100, -5  DWORD_S 8 DWORD signed -1000..100000, 255
//   HIGH   12 BYTE 0..100, 200 (above)   FIELD  13 BITFIELD mask 0x0C, 0..15, 1
//   FLAG 14.2 BIT, 1, standard 0         BROKEN 15.0 BIT reading 2
//   MODE   16 BYTE_SELECTION 0..4: OFF 0, ON 1, AUTO 3, ON 4; 2, standard 1
//   LETTER 17 CHARACTER 32..126, 65, standard 66
//   NAME   18 STRING of 8, length 2..6, "ab"; LONG 28 STRING of 4, length 0..10;
//   NOMAX  34 STRING of 4, length 0..0;  RO 40 BYTE read-only
SkarnCfgConfigLayout editLayout()
{
    Layout layout;
    // Takes over the parameter and sets its signedness before the move, since the pointer is empty
    // afterwards. The layout keeps the order in which the calls below are made.
    const auto add = [&layout](std::unique_ptr<Layout::Parameter> p, bool isSigned = false) {
        p->SetSigned(isSigned);
        layout.addParameter(std::move(p));
    };
    add(TreeFixture::parameter("BYTE_A", Layout::BYTE, 0, 0, 255));
    add(TreeFixture::parameter("WORD_A", Layout::WORD, 2, 2, 1000));
    add(TreeFixture::parameter("WORD_S", Layout::WORD, 4, -100, 100), true);
    add(TreeFixture::parameter("DWORD_S", Layout::DWORD, 8, -1000, 100000), true);
    add(TreeFixture::parameter("HIGH", Layout::BYTE, 12, 0, 100));
    add(TreeFixture::parameter("FIELD", Layout::BITFIELD, 13, 0, 15, 0x0C));
    // The last number depends on the type: the bit number for a BIT (2 here, shown as 14.2), the
    // mask for a BITFIELD, the reserved size for a STRING and the value of a SELECTION_ITEM.
    add(TreeFixture::parameter("FLAG", Layout::BIT, 14, 0, 1, 2));
    add(TreeFixture::parameter("BROKEN", Layout::BIT, 15, 0, 1, 0));
    // The items are built first and then moved into MODE, so the list must not be used after that
    // call. Two items share the text ON with the values 1 and 4, and none has the value 2;
    // selections() needs both oddities.
    Layout::ParameterList items;
    for (auto [name, value] : {std::pair{"OFF", 0}, {"ON", 1}, {"AUTO", 3}, {"ON", 4}})
        items.push_back(TreeFixture::parameter(name, Layout::SELECTION_ITEM, 16, 0, 0, std::uint32_t(value)));
    add(TreeFixture::parameter("MODE", Layout::BYTE_SELECTION, 16, 0, 4, 4, std::move(items)));
    add(TreeFixture::parameter("LETTER", Layout::CHARACTER, 17, 32, 126));
    add(TreeFixture::parameter("NAME", Layout::STRING, 18, 2, 6, 8));
    // The length limit of 10 is wider than the 4 characters reserved, so a text of 5 to 10
    // characters passes the dialog's own check and is left for the manager to refuse.
    add(TreeFixture::parameter("LONG", Layout::STRING, 28, 0, 10, 4));
    add(TreeFixture::parameter("NOMAX", Layout::STRING, 34, 0, 0, 4));
    // Without limits a layout gives the upper limit 0xFFFFFFFF.
    add(TreeFixture::parameter("OPEN", Layout::DWORD, 44, 0, -1));
    add(TreeFixture::parameter("FREE", Layout::STRING, 48, 0, -1, 4));
    // Kept in a variable because the read-only flag has to be set while the pointer is still held
    // here.
    auto readOnly = TreeFixture::parameter("RO", Layout::BYTE, 40, 0, 10);
    readOnly->SetReadOnly(true);
    add(std::move(readOnly));
    return layout;
}

// One complete setup: layout, recording manager, stored values and tree window. Each test that
// needs a dialog builds its own, so values, row formats and recorded writes do not carry over from
// test to test.
struct Editor {
    explicit Editor(const std::string &languageFile = "language_eng.txt")
        : fixture(std::make_unique<RecordingManager>(editLayout(), nullptr, 0), languageFile)
    {
        // The fixture holds the manager by a more general type. The cast is valid because the
        // initializer above handed it a RecordingManager.
        manager = static_cast<RecordingManager *>(fixture.manager.get());
        // Each value goes into data set 0, the actual values, and data set 2, the standard values.
        // Parameters without an entry, such as LONG, NOMAX, OPEN and FREE, are given nothing here.
        // These stores do not appear among the recorded writes, so the first takeWrites of a test
        // holds only what a dialog wrote.
        const std::pair<const char *, const char *> values[] = {
            {"BYTE_A", "10"}, {"WORD_A", "8"}, {"WORD_S", "-5"}, {"DWORD_S", "255"}, {"HIGH", "200"},
            {"FIELD", "1"},   {"FLAG", "1"},   {"MODE", "2"},    {"LETTER", "65"},  {"NAME", "ab"}};
        for (const auto &[key, text] : values) {
            fixture.store(key, text, 0);
            fixture.store(key, text, 2);
        }
        // Overwrites the standard value alone for three parameters. Where actual and standard
        // differ, a dialog that mixed up the two data sets would fail the tests.
        fixture.store("FLAG", "0", 2);
        fixture.store("MODE", "1", 2);
        fixture.store("LETTER", "66", 2);
        // The window is created last, when the values are already in place for its rows.
        window = std::make_unique<TreeWindow>(fixture.device.get(), true);
        form = window->form;
    }

    // Looks the row up through the layout's parameter, so the tests do not depend on where a row
    // stands in the tree.
    int row(const char *key) const { return form->findRow(fixture.manager->getLayout().findParameter(key)); }
    // The format action works on the current row, so the row has to be selected before the action
    // is triggered.
    void setFormat(const char *key, QAction *formatAction)
    {
        form->setCurrentRow(row(key));
        formatAction->trigger();
    }
    // Opens the dialog on the row through the tree's change action and runs
    // the body inside it; a body that leaves it open cancels it. False when
    // no dialog came up.
    bool open(const char *key, const std::function<void(Dialog &)> &body)
    {
        // Set once the body has started. It is both the result of open and the guard that keeps
        // the body from running twice.
        bool ran = false;
        // Triggering the change action blocks in the modal dialog's event loop, so the body cannot
        // simply follow that call. This timer ticks inside the loop and runs the body from there.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // The cast gives null for any other modal window, for instance a message box, and the
            // timer then just tries again on its next tick.
            auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
            if (ran || !dialog || !dialog->isVisible())
                return;
            // Set before the body is called, because the body can run the event loop itself, as
            // chooseRadix does while it waits for the menu. A tick arriving then must not enter
            // the body again.
            ran = true;
            poll.stop();
            // A failing QVERIFY or QCOMPARE in the body returns from the body alone. The check
            // after it still cancels the dialog, so a failed test does not hang in the modal loop.
            body(*dialog);
            if (dialog->isVisible())
                dialog->ButtonCancel->click();
        });
        // Has to start before the trigger below, which does not return until the dialog is closed.
        poll.start(5);
        // A null key leaves the selection as it is, which whenTheDialogOpens uses to try the
        // action without a row.
        if (key)
            form->setCurrentRow(row(key));
        form->ParameterChangeValue->trigger();
        return ran;
    }
    QString actual(const char *key) const { return form->rowItem(row(key))->text(form->ActualColumn); }
    // Hands out the recorded writes and leaves an empty list, so each check sees just the writes
    // made since the one before.
    Writes takeWrites() { return std::exchange(manager->writes, {}); }
    // The formats seen in these tests are 0 decimal, 1 hexadecimal, 2 octal and 3 binary, the same
    // numbers as the dialog's radix. A row whose format was never chosen has -1.
    int rowFormat(const char *key) const { return form->RowFormats[std::size_t(row(key))]; }

    // The member order matters: members are destroyed from last to first, so the window goes
    // before the fixture whose device it was given.
    TreeFixture fixture;
    // Does not own the manager; it is a typed view of the one held by the fixture and is valid as
    // long as that is.
    RecordingManager *manager;
    std::unique_ptr<TreeWindow> window;
    // A QPointer turns null by itself when the form is destroyed, so it cannot be left dangling.
    QPointer<TTreeConfigForm> form;
};

// Replaces the text through key events, so the key filter and the dialog's reaction to each edit
// take part; setText would skip them. The Backspace makes the edit empty for a moment, which in
// binary already counts as 0, and the characters then arrive one at a time.
void retype(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// Picks a radix as a user does, by the label and its popup menu. The index is 0 for d, 1 for h, 2
// for o and 3 for b. A failed wait leaves this helper only, so the caller's next comparison runs
// all the same.
void chooseRadix(Dialog &dialog, int radix)
{
    QTest::mouseClick(dialog.ParameterActValueMaskEditRadixLabel, Qt::LeftButton);
    QTRY_VERIFY(dialog.RadixPopupMenu->isVisible());
    QAction *item = dialog.RadixItems[radix];
    // A menu entry is not a widget, so the click goes to the menu itself, at the middle of the
    // area the entry occupies.
    QTest::mouseClick(dialog.RadixPopupMenu, Qt::LeftButton, {}, dialog.RadixPopupMenu->actionGeometry(item).center());
    // Waits until the menu has gone, so that the keys and clicks that follow reach the dialog and
    // not an open popup.
    QTRY_VERIFY(!dialog.RadixPopupMenu->isVisible());
}

} // namespace

// Qt Test runs each private slot as one test, in the order of declaration.
class TreeConfigParameterFormTest : public QObject {
    Q_OBJECT
private slots:
    void numberOpensInTheRowsRadix()
    {
        Editor editor;
        editor.setFormat("BYTE_A", editor.form->ParameterChangeFormatHex);
        QVERIFY(editor.open("BYTE_A", [](Dialog &d) {
            QCOMPARE(d.ParameterName->text(), QStringLiteral("BYTE_A"));
            // The value 10 is A in hexadecimal, filled up to the two digits of a byte.
            QCOMPARE(d.ParameterActValueMaskEdit->text(), QStringLiteral("0A"));
            QCOMPARE(d.ParameterActValueMaskEditRadixLabel->text(), QStringLiteral("h"));
            QCOMPARE(d.ParameterActValueMaskEdit->maxLength(), 2);
            QVERIFY(d.RadixItems[1]->isChecked() && !d.RadixItems[0]->isChecked());
            // Limits and standard value stay decimal although the edit is hexadecimal: the maximum
            // reads 255, not FF.
            QCOMPARE(d.ParameterMinValue->text(), QStringLiteral("0"));
            QCOMPARE(d.ParameterMaxValue->text(), QStringLiteral("255"));
            QCOMPARE(d.ParameterStdValue->text(), QStringLiteral("10"));
            QCOMPARE(d.ParameterAddress->text(), QStringLiteral("0"));
            QCOMPARE(d.ParameterActValueMaskEditPanel->geometry(), QRect(9, 30, 635, 25));
            QCOMPARE(d.ParameterActValueMaskEdit->x(), 31);
            QCOMPARE(d.ParameterActValueMaskEdit->width(), 603);
            QVERIFY(d.ParameterActValueMaskEditRadix->isVisible());
            QVERIFY(!d.ParameterActValueComboBox->isVisible());
            QVERIFY(!d.ParameterExtraCharComboBox->isVisible());
            QVERIFY(!d.ParameterExtarCharInsertBtn->isVisible());
            QVERIFY(d.ButtonOK->isEnabled());
            QVERIFY(!d.ButtonHelp->isEnabled());
            QCOMPARE(d.heldValue(), 10);
            QCOMPARE(d.heldMinimum(), 0);
            QCOMPARE(d.heldMaximum(), 255);
            // G is no hexadecimal digit and is dropped, while the small f passes and keeps its
            // case. What is left, 1f, is 31.
            retype(d.ParameterActValueMaskEdit, QStringLiteral("1fG"));
            QCOMPARE(d.ParameterActValueMaskEdit->text(), QStringLiteral("1f"));
            d.ButtonOK->click();
        }));
        // The manager is given decimal text whatever radix the dialog was in, so hexadecimal 1f
        // arrives as 31.
        QCOMPARE(editor.takeWrites(), Writes{"BYTE_A=31"});
        // The tree shows the new value in the row's own format, with capital letters.
        QCOMPARE(editor.actual("BYTE_A"), QStringLiteral("1F"));
        QCOMPARE(editor.form->currentRow(), editor.row("BYTE_A"));

        // Any format but 1 to 3 opens in decimal; OK keeps the dialog's radix
        // for the row.
        editor.setFormat("WORD_A", editor.form->ParameterChangeFormatDataSpec);
        QVERIFY(editor.open("WORD_A", [](Dialog &d) {
            QCOMPARE(d.ParameterActValueMaskEditRadixLabel->text(), QStringLiteral("d"));
            QCOMPARE(d.ParameterActValueMaskEdit->text(), QStringLiteral("8"));
            // Only the radix changes; the value is still 8, so OK writes the same number and the
            // row takes over format 2.
            chooseRadix(d, 2);
            d.ButtonOK->click();
        }));
        QCOMPARE(editor.rowFormat("WORD_A"), 2);
        QCOMPARE(editor.takeWrites(), Writes{"WORD_A=8"});
    }

    // Steps through widths and radixes and checks label, digit count, mask, text and menu marks.
    // Each dialog is cancelled, so every case starts from the stored value.
    void radixDigitsAndMasks()
    {
        Editor editor;
        // The digit count follows from the width of the type, not from the value or the limits.
        // FIELD is one byte and gets 2 hexadecimal digits even though its mask covers two bits.
        // Decimal is not filled up with zeros: WORD_A shows 8, but 0008 in hexadecimal. The last
        // row, -5 in binary, expects the lower 16 bits, FFFB, while the hexadecimal row before it
        // expects all eight digits.
        const struct {
            const char *key;
            int radix;
            const char *letter;
            int digits;
            std::uint32_t mask;
            const char *text;
        } cases[] = {
            {"BYTE_A", 0, "d", 3, 0xFF, "10"},
            {"BYTE_A", 3, "b", 8, 0xFF, "00001010"},
            {"FIELD", 1, "h", 2, 0xFF, "01"},
            {"FIELD", 2, "o", 3, 0xFF, "001"},
            {"WORD_A", 2, "o", 6, 0xFFFF, "000010"},
            {"WORD_A", 1, "h", 4, 0xFFFF, "0008"},
            {"WORD_A", 3, "b", 16, 0xFFFF, "0000000000001000"},
            {"WORD_A", 0, "d", 5, 0xFFFF, "8"},
            {"DWORD_S", 1, "h", 8, 0xFFFFFFFF, "000000FF"},
            {"DWORD_S", 2, "o", 12, 0xFFFFFFFF, "000000000377"},
            {"DWORD_S", 3, "b", 32, 0xFFFFFFFF, "00000000000000000000000011111111"},
            {"DWORD_S", 0, "d", 10, 0xFFFFFFFF, "255"},
            // A negative value shows its 32-bit pattern, not cut to the digits.
            {"WORD_S", 1, "h", 4, 0xFFFF, "FFFFFFFB"},
            {"WORD_S", 3, "b", 16, 0xFFFF, "1111111111111011"},
        };
        for (const auto &c : cases)
            QVERIFY(editor.open(c.key, [&c](Dialog &d) {
                chooseRadix(d, c.radix);
                // Names the case in the failure message. It is a local variable because QVERIFY2
                // is given a bare pointer into its data.
                const QByteArray label = QByteArray(c.key) + " " + c.letter;
                QCOMPARE(d.ParameterActValueMaskEditRadixLabel->text(), QString::fromLatin1(c.letter));
                QVERIFY2(d.radixDigits() == c.digits, label.constData());
                QVERIFY2(d.radixMask() == c.mask, label.constData());
                QCOMPARE(d.ParameterActValueMaskEdit->text(), QString::fromLatin1(c.text));
                // The edit has to hold its own text even if that is longer than the digit count.
                // For -5 in hexadecimal the count is 4, but FFFFFFFB needs 8, so 8 is expected.
                QCOMPARE(d.ParameterActValueMaskEdit->maxLength(), std::max<int>(c.digits, int(qstrlen(c.text))));
                for (int i = 0; i < 4; ++i)
                    QCOMPARE(d.RadixItems[i]->isChecked(), i == c.radix);
            }));
        // Changing the radix and cancelling must not reach the manager.
        QVERIFY(editor.takeWrites().empty());
        // The radix menu opens at its point beside the edit panel, on any button.
        QVERIFY(editor.open("BYTE_A", [](Dialog &d) {
            QTest::mouseClick(d.ParameterActValueMaskEditRadixLabel, Qt::RightButton);
            QTRY_VERIFY(d.RadixPopupMenu->isVisible());
            // 9 and 30 are the position of the edit panel inside the dialog; the menu opens 40 to
            // the right of that and 50 below it, so at 49 and 80 from the dialog's corner.
            QCOMPARE(d.radixMenuPoint(), QPoint(d.x() + 9 + 40, d.y() + 30 + 50));
            d.RadixPopupMenu->close();
        }));
    }

    // First typed text against shown text and held value, then the ways round the keyboard. The
    // shown text and the held value are checked apart because the dialog may pull the value to a
    // limit and leave the text as typed.
    void typingAndTheKeyFilter()
    {
        Editor editor;
        // The held value is the one after the last key. For "7089" in octal the filter drops 8 and
        // 9, leaving 70, which is 7 * 8 = 56. For "1021" in binary the 2 is dropped, leaving 101,
        // which is 5.
        const struct {
            const char *key;
            int radix;
            const char *typed;
            const char *shown;
            std::int32_t held;
        } cases[] = {
            {"WORD_A", 0, "-12a", "12", 12},   // unsigned: no minus
            {"WORD_S", 0, "-12a", "-12", -12}, // signed: the minus passes
            {"WORD_S", 0, "-", "-", -5},       // no number yet: the value stays
            {"BYTE_A", 0, "999", "999", 255},  // pulled to the maximum, text kept
            {"BYTE_A", 1, "fF", "fF", 255},
            {"WORD_A", 2, "7089", "70", 56},
            {"BYTE_A", 3, "1021", "101", 5},
            {"WORD_A", 3, "", "", 2}, // binary: empty is 0, pulled to the minimum
            {"WORD_A", 0, "", "", 8}, // the other radixes: empty leaves the value
            {"WORD_A", 1, "", "", 8},
            {"WORD_A", 2, "", "", 8},
            {"DWORD_S", 0, "1x5", "15", 15},
        };
        for (const auto &c : cases)
            QVERIFY(editor.open(c.key, [&c](Dialog &d) {
                chooseRadix(d, c.radix);
                retype(d.ParameterActValueMaskEdit, QString::fromLatin1(c.typed));
                QCOMPARE(d.ParameterActValueMaskEdit->text(), QString::fromLatin1(c.shown));
                QCOMPARE(d.heldValue(), c.held);
            }));

        // Copy, paste and the middle button are no way into a number edit;
        // a negative number's pattern reads back to it.
        QClipboard *clipboard = QGuiApplication::clipboard();
        // The number 77 serves as a marker: it would turn up in the edit if a paste got through,
        // and it would vanish from the clipboard if a copy did.
        clipboard->setText(QStringLiteral("77"));
        QVERIFY(editor.open("DWORD_S", [clipboard](Dialog &d) {
            QLineEdit *edit = d.ParameterActValueMaskEdit;
            retype(edit, QStringLiteral("-8"));
            // Where there is a selection to paste (X11).
            if (clipboard->supportsSelection()) {
                // X11 has a second clipboard that the middle button pastes from, so the marker has
                // to be placed there as well.
                clipboard->setText(QStringLiteral("77"), QClipboard::Selection);
                QTest::mouseClick(edit, Qt::MiddleButton);
                QCOMPARE(edit->text(), QStringLiteral("-8"));
            }
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
            QCOMPARE(edit->text(), QStringLiteral("-8"));
            chooseRadix(d, 1);
            // -8 as a 32-bit pattern has all bits set but the lowest three, which is FFFFFFF8.
            QCOMPARE(edit->text(), QStringLiteral("FFFFFFF8"));
            edit->selectAll();
            // With the whole text selected a working copy would replace the marker, so 77 still
            // being there shows that the key was swallowed.
            QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
            QCOMPARE(edit->text(), QStringLiteral("FFFFFFF8"));
            QCOMPARE(clipboard->text(), QStringLiteral("77"));
            chooseRadix(d, 2);
            QCOMPARE(edit->text(), QStringLiteral("037777777770"));
            // The octal pattern stands for a number above the largest signed 32-bit value. It has
            // to be read as a bit pattern and land on -8, not be stopped at a limit.
            retype(edit, QStringLiteral("037777777770"));
            QCOMPARE(d.heldValue(), -8);
            d.ButtonOK->click();
        }));
        QCOMPARE(editor.takeWrites(), Writes{"DWORD_S=-8"});
        // A STRING's text is not filtered.
        QVERIFY(editor.open("NAME", [](Dialog &d) {
            // Puts the caret behind "ab", so the paste extends the text. The clipboard still holds
            // 77 from above, and the result has 5 characters, within the maximum length of 6.
            QTest::keyClick(d.ParameterActValueMaskEdit, Qt::Key_End);
            QTest::keyClick(d.ParameterActValueMaskEdit, Qt::Key_V, Qt::ControlModifier);
            QTest::keyClicks(d.ParameterActValueMaskEdit, QStringLiteral("-"));
            QCOMPARE(d.ParameterActValueMaskEdit->text(), QStringLiteral("ab77-"));
        }));
    }

    // Calls the text reader directly, without a dialog, for inputs that the key filter or the
    // length of the edit would keep out.
    void typedTextsByRadix()
    {
        // The radixes treat bad input differently. Decimal stops at the first foreign character
        // and is held at the ends of the 32-bit range. Hexadecimal and octal also stop there, but
        // give no value beyond 32 bits. Binary counts a foreign character as a 0 digit, so "1x1"
        // is 101, or 5, and drops bits above bit 31.
        const struct {
            int radix;
            std::string text;
            bool gives;
            std::int32_t value;
        } cases[] = {
            {0, "42", true, 42},
            {0, " -7x", true, -7},
            {0, "abc", false, 0},
            {0, "99999999999", true, INT32_MAX},
            {0, "-99999999999", true, INT32_MIN},
            {1, "FFFFFFFB", true, -5},
            {1, "80000000", true, INT32_MIN},
            {1, "1g", true, 1},
            {1, "100000000", false, 0}, // beyond 32 bits: no value
            {1, "", false, 0},
            {2, "37777777773", true, -5},
            {2, "40000000000", false, 0},
            {2, "8", false, 0},
            {3, "101", true, 5},
            {3, "1x1", true, 5},
            {3, "", true, 0},
            {3, "1" + std::string(32, '0'), true, 0}, // bit 32 is no bit of the value
        };
        for (const auto &c : cases) {
            // A fresh variable for each case, so a result left from the case before cannot pass
            // for this one.
            std::int32_t value = 0;
            QVERIFY2(treevalue::readTyped(c.radix, c.text, value) == c.gives, c.text.c_str());
            // The output is compared only where a number is expected; what it holds after a
            // refusal is not laid down here.
            if (c.gives)
                QCOMPARE(value, c.value);
        }
    }

    // Walks WORD_A to both ends of its range 2 to 1000 and presses once more at each end.
    void arrowsStopAtTheLimits()
    {
        Editor editor;
        QVERIFY(editor.open("WORD_A", [](Dialog &d) {
            // One step below the maximum: the first press gives 1000, the second must leave it
            // there and not go to 1001.
            retype(d.ParameterActValueMaskEdit, QStringLiteral("999"));
            QTest::mouseClick(d.ParameterActValueMaskEditRadixBitBtnUP, Qt::LeftButton);
            QCOMPARE(d.ParameterActValueMaskEdit->text(), QStringLiteral("1000"));
            QTest::mouseClick(d.ParameterActValueMaskEditRadixBitBtnUP, Qt::LeftButton);
            QCOMPARE(d.heldValue(), 1000);
            QCOMPARE(d.ParameterActValueMaskEdit->text(), QStringLiteral("1000"));
            retype(d.ParameterActValueMaskEdit, QStringLiteral("3"));
            chooseRadix(d, 1);
            QTest::mouseClick(d.ParameterActValueMaskEditRadixBitBtnDOWN, Qt::LeftButton);
            // An arrow writes the text anew in the current radix, filled up with zeros: 3 minus 1
            // shows as 0002, not as 2.
            QCOMPARE(d.ParameterActValueMaskEdit->text(), QStringLiteral("0002"));
            QTest::mouseClick(d.ParameterActValueMaskEditRadixBitBtnDOWN, Qt::LeftButton);
            QCOMPARE(d.heldValue(), 2);
            QCOMPARE(d.ParameterActValueMaskEdit->text(), QStringLiteral("0002"));
            d.ButtonOK->click();
        }));
        QCOMPARE(editor.takeWrites(), Writes{"WORD_A=2"});
        QCOMPARE(editor.rowFormat("WORD_A"), 1);
    }

    void outOfRangeIsRefusedInEveryRadix()
    {
        Editor editor;
        MessageBoxAnswerer answerer;
        // An actual value above the maximum: the dialog's own texts do not
        // move it, so OK refuses it alike in decimal and in hexadecimal.
        for (QAction *format : {editor.form->ParameterChangeFormatDec, editor.form->ParameterChangeFormatHex}) {
            editor.setFormat("HIGH", format);
            // Read after setFormat, so it holds the format just chosen. The refused OK and the
            // Cancel that follows must leave it alone.
            const int before = editor.rowFormat("HIGH");
            QVERIFY(editor.open("HIGH", [&answerer](Dialog &d) {
                QVERIFY(d.ButtonOK->isEnabled());
                QCOMPARE(d.heldValue(), 200);
                // The click returns only after the message box has been dealt with, so the
                // answerer already has the text in the next check.
                d.ButtonOK->click();
                QCOMPARE(answerer.texts(), QStringList{QStringLiteral("Out of range")});
                QVERIFY(d.isVisible());
                // Emptied so that a later check sees new messages alone.
                answerer.clear();
                // From 200 the up arrow does not count on to 201 but pulls the value to the
                // maximum of 100.
                QTest::mouseClick(d.ParameterActValueMaskEditRadixBitBtnUP, Qt::LeftButton);
                QCOMPARE(d.heldValue(), 100);
            }));
            QVERIFY(editor.takeWrites().empty());
            QCOMPARE(editor.rowFormat("HIGH"), before);
        }
        QVERIFY(editor.open("HIGH", [](Dialog &d) {
            // The loop left the row in hexadecimal, so 32 means 3 * 16 + 2 = 50. That is within
            // the limit and is written as decimal 50.
            retype(d.ParameterActValueMaskEdit, QStringLiteral("32"));
            d.ButtonOK->click();
        }));
        QCOMPARE(editor.takeWrites(), Writes{"HIGH=50"});
        QCOMPARE(editor.actual("HIGH"), QStringLiteral("32"));
        QVERIFY(answerer.seen().isEmpty());
    }

    // The upper limit 0xFFFFFFFF of an unsigned parameter is no limit, not
    // -1: typing, the arrows and OK take every value.
    void unsignedWithoutLimits()
    {
        Editor editor;
        MessageBoxAnswerer answerer;
        QVERIFY(editor.open("OPEN", [](Dialog &d) {
            // Were the upper limit taken as -1, this value would be pulled down to it at once.
            // 70000 also needs more than 16 bits.
            retype(d.ParameterActValueMaskEdit, QStringLiteral("70000"));
            QCOMPARE(d.heldValue(), 70000);
            QTest::mouseClick(d.ParameterActValueMaskEditRadixBitBtnUP, Qt::LeftButton);
            QCOMPARE(d.heldValue(), 70001);
            d.ButtonOK->click();
            // A closed dialog right after OK is the sign that the value was accepted.
            QVERIFY(!d.isVisible());
        }));
        QCOMPARE(editor.takeWrites(), Writes{"OPEN=70001"});
        QVERIFY(editor.open("FREE", [](Dialog &d) {
            QTest::keyClicks(d.ParameterActValueMaskEdit, QStringLiteral("ab"));
            d.ButtonOK->click();
            QVERIFY(!d.isVisible());
        }));
        QCOMPARE(editor.takeWrites(), Writes{"FREE=ab"});
        QVERIFY(answerer.seen().isEmpty());
    }

    void refusalKeepsTheDialogOpen()
    {
        Editor editor;
        MessageBoxAnswerer answerer;
        // FIELD's mask holds 0 to 3, its limits allow 15.
        editor.setFormat("FIELD", editor.form->ParameterChangeFormatDec);
        QVERIFY(editor.open("FIELD", [&answerer](Dialog &d) {
            // The radix is changed before the refusal so that the test can tell whether the row's
            // format moves along with a write that fails.
            chooseRadix(d, 3);
            // Binary 101 is 5. It lies within 0 to 15, so the dialog's range check lets it
            // through, and the refusal comes from the manager.
            retype(d.ParameterActValueMaskEdit, QStringLiteral("101"));
            d.ButtonOK->click();
            QCOMPARE(answerer.texts(), QStringList{QStringLiteral("Set parameter wrong: value is invalid")});
            QVERIFY(d.isVisible());
            QCOMPARE(d.ParameterActValueMaskEdit->text(), QStringLiteral("101"));
            // The row still has the decimal format chosen before the dialog opened, although the
            // dialog is in binary. The format is taken over only when the write succeeds.
            QCOMPARE(TreeConfigForm->RowFormats[std::size_t(TreeConfigForm->currentRow())], 0);
            answerer.clear();
            retype(d.ParameterActValueMaskEdit, QStringLiteral("11"));
            d.ButtonOK->click();
            QVERIFY(answerer.seen().isEmpty());
        }));
        QCOMPARE(editor.takeWrites(), (Writes{"FIELD=5", "FIELD=3"}));
        // The second OK went through, so the row is now binary and shows 3 with the eight digits
        // of a byte.
        QCOMPARE(editor.actual("FIELD"), QStringLiteral("00000011"));
    }

    // Covers a number, a list and a text, each changed as far as its controls allow and then
    // cancelled.
    void cancelWritesNothing()
    {
        Editor editor;
        for (const char *key : {"WORD_A", "FLAG", "NAME"})
            QVERIFY(editor.open(key, [](Dialog &d) {
                retype(d.ParameterActValueMaskEdit, QStringLiteral("11"));
                if (d.ParameterActValueComboBox->isVisible() && d.ParameterActValueComboBox->currentIndex() < 0)
                    QTest::keyClick(d.ParameterActValueComboBox, Qt::Key_Up);
                // The radix controls show for WORD_A alone; a BIT and a STRING have none to
                // change.
                if (d.ParameterActValueMaskEditRadix->isVisible())
                    chooseRadix(d, 1);
                d.ButtonCancel->click();
            }));
        QVERIFY(editor.takeWrites().empty());
        // The radix picked in the dialog was given up with the Cancel, so the row still has no
        // format of its own.
        QCOMPARE(editor.rowFormat("WORD_A"), -1);
        // Escape is Cancel, Enter is OK.
        QVERIFY(editor.open("BYTE_A", [](Dialog &d) {
            retype(d.ParameterActValueMaskEdit, QStringLiteral("11"));
            QTest::keyClick(d.ParameterActValueMaskEdit, Qt::Key_Escape);
            QVERIFY(!d.isVisible());
        }));
        QVERIFY(editor.open("BYTE_A", [](Dialog &d) {
            retype(d.ParameterActValueMaskEdit, QStringLiteral("12"));
            QTest::keyClick(d.ParameterActValueMaskEdit, Qt::Key_Return);
            QVERIFY(!d.isVisible());
        }));
        // Only the 12 confirmed with Enter arrived; the 11 left with Escape did not.
        QCOMPARE(editor.takeWrites(), Writes{"BYTE_A=12"});
    }

    // A BIT is chosen from a list of two texts whose index equals the value, so 0 is Off and 1 is
    // On.
    void bits()
    {
        Editor editor;
        QVERIFY(editor.open("FLAG", [](Dialog &d) {
            // Byte address and bit number, joined by a point.
            QCOMPARE(d.ParameterAddress->text(), QStringLiteral("14.2"));
            QVERIFY(d.ParameterActValueComboBox->isVisible());
            QCOMPARE(d.ParameterActValueComboBox->geometry(), QRect(9, 30, 635, 21));
            QVERIFY(!d.ParameterActValueMaskEditPanel->isVisible());
            QVERIFY(!d.ParameterExtraCharLabel->isVisible());
            QCOMPARE(d.ParameterActValueComboBox->count(), 2);
            QCOMPARE(d.ParameterActValueComboBox->itemText(0), QStringLiteral("Off"));
            QCOMPARE(d.ParameterActValueComboBox->currentIndex(), 1);
            QCOMPARE(d.ParameterMinValue->text(), QStringLiteral("Off"));
            QCOMPARE(d.ParameterMaxValue->text(), QStringLiteral("On"));
            // FLAG is 1 as actual value but 0 in the standard data set, hence On in the list and
            // Off here.
            QCOMPARE(d.ParameterStdValue->text(), QStringLiteral("Off"));
            QVERIFY(d.ButtonOK->isEnabled());
            QTest::keyClick(d.ParameterActValueComboBox, Qt::Key_Up);
            QCOMPARE(d.heldValue(), 0);
            d.ButtonOK->click();
        }));
        QCOMPARE(editor.takeWrites(), Writes{"FLAG=0"});
        QCOMPARE(editor.actual("FLAG"), QStringLiteral("Off"));

        // Neither 0 nor 1: shown as out of range, and repaired by a choice.
        QVERIFY(editor.open("BROKEN", [](Dialog &d) {
            QCOMPARE(d.ParameterActValueComboBox->currentIndex(), -1);
            QCOMPARE(d.ParameterActValueComboBox->placeholderText(), QStringLiteral("Out of range"));
            // With no entry chosen a BIT cannot be confirmed. A selection or a character without
            // an entry leaves OK enabled, as the next two tests show.
            QVERIFY(!d.ButtonOK->isEnabled());
            // From no entry, Down lands on the first one, which enables OK. The second Down below
            // moves on to 1.
            QTest::keyClick(d.ParameterActValueComboBox, Qt::Key_Down);
            QCOMPARE(d.ParameterActValueComboBox->currentIndex(), 0);
            QVERIFY(d.ButtonOK->isEnabled());
            QTest::keyClick(d.ParameterActValueComboBox, Qt::Key_Down);
            d.ButtonOK->click();
        }));
        // The recorded write is what can be checked here: the manager keeps reading 2 for this
        // key, so the tree could not show the repair.
        QCOMPARE(editor.takeWrites(), Writes{"BROKEN=1"});
    }

    void selections()
    {
        Editor editor;
        QVERIFY(editor.open("MODE", [](Dialog &d) {
            // Both ON items are listed; texts that occur twice are not merged.
            QCOMPARE(d.ParameterActValueComboBox->count(), 4);
            // An item's text is the parameter's name and the item's name, joined by a point.
            QCOMPARE(d.ParameterActValueComboBox->itemText(2), QStringLiteral("MODE.AUTO"));
            // No item stands for 2.
            QCOMPARE(d.ParameterActValueComboBox->currentIndex(), -1);
            QCOMPARE(d.ParameterActValueComboBox->placeholderText(), QStringLiteral("Out of range"));
            QCOMPARE(d.ParameterStdValue->text(), QStringLiteral("MODE.ON"));
            QCOMPARE(d.ParameterMinValue->text(), QStringLiteral("0"));
            QCOMPARE(d.ParameterMaxValue->text(), QStringLiteral("4"));
            // The value 2 has no item but lies within 0 to 4, so OK is allowed and writes it back
            // unchanged.
            QVERIFY(d.ButtonOK->isEnabled());
            d.ButtonOK->click();
        }));
        QCOMPARE(editor.takeWrites(), Writes{"MODE=2"});
        // Of two items with one text the last one counts.
        QVERIFY(editor.open("MODE", [](Dialog &d) {
            // Home goes to OFF and Down to the first ON, at index 1, whose own value is 1. The
            // held value becomes 4 all the same, because it is looked up by the text.
            QTest::keyClick(d.ParameterActValueComboBox, Qt::Key_Home);
            QTest::keyClick(d.ParameterActValueComboBox, Qt::Key_Down);
            QCOMPARE(d.ParameterActValueComboBox->currentText(), QStringLiteral("MODE.ON"));
            QCOMPARE(d.heldValue(), 4);
            d.ButtonOK->click();
        }));
        QCOMPARE(editor.takeWrites(), Writes{"MODE=4"});
        QVERIFY(editor.open("MODE", [](Dialog &d) {
            // The stored 4 now belongs to the second ON, so the list opens on index 3 and needs no
            // placeholder.
            QCOMPARE(d.ParameterActValueComboBox->currentIndex(), 3);
            QVERIFY(d.ParameterActValueComboBox->placeholderText().isEmpty());
        }));
    }

    void characters()
    {
        Editor editor;
        QVERIFY(editor.open("LETTER", [](Dialog &d) {
            // The list runs from the lower to the upper limit with both ends included: 126 - 32 +
            // 1 = 95.
            QCOMPARE(d.ParameterActValueComboBox->count(), 95);
            // An index is the character code less the lower limit, so 65 stands at 33.
            QCOMPARE(d.ParameterActValueComboBox->currentIndex(), 65 - 32);
            // The language file's keys carry the code in hexadecimal: ascii_041 is 65, ascii_020
            // is 32 and ascii_07e is 126.
            const auto ascii = [](const char *key) { return QString::fromStdString(getLangText("ASCII", key)); };
            QCOMPARE(d.ParameterActValueComboBox->currentText(), ascii("ascii_041"));
            QCOMPARE(d.ParameterStdValue->text(), ascii("ascii_042"));
            QCOMPARE(d.ParameterMinValue->text(), ascii("ascii_020"));
            QCOMPARE(d.ParameterMaxValue->text(), ascii("ascii_07e"));
            QTest::keyClick(d.ParameterActValueComboBox, Qt::Key_Down);
            QCOMPARE(d.heldValue(), 66);
            d.ButtonOK->click();
        }));
        QCOMPARE(editor.takeWrites(), Writes{"LETTER=66"});
        // A code outside the list: no entry, and OK refuses it.
        editor.fixture.store("LETTER", "20");
        MessageBoxAnswerer answerer;
        QVERIFY(editor.open("LETTER", [&answerer](Dialog &d) {
            // The code 20 lies below the lower limit of 32, so no index belongs to it. OK can
            // still be pressed, but the range check stops it.
            QCOMPARE(d.ParameterActValueComboBox->currentIndex(), -1);
            QCOMPARE(d.ParameterActValueComboBox->placeholderText(), QStringLiteral("Out of range"));
            d.ButtonOK->click();
            QCOMPARE(answerer.texts(), QStringList{QStringLiteral("Out of range")});
        }));
        QVERIFY(editor.takeWrites().empty());
    }

    void strings()
    {
        Editor editor;
        MessageBoxAnswerer answerer;
        QVERIFY(editor.open("NAME", [&answerer](Dialog &d) {
            QCOMPARE(d.ParameterActValueMaskEditPanel->geometry(), QRect(9, 30, 635, 25));
            QVERIFY(!d.ParameterActValueMaskEditRadix->isVisible());
            QVERIFY(!d.ParameterActValueComboBox->isVisible());
            QCOMPARE(d.ParameterActValueMaskEdit->geometry(), QRect(1, 1, 506, 21));
            QCOMPARE(d.ParameterExtraCharComboBox->geometry(), QRect(514, 31, 59, 21));
            QCOMPARE(d.ParameterExtarCharInsertBtn->geometry(), QRect(575, 32, 60, 19));
            QCOMPARE(d.ParameterExtraCharLabel->x(), 514);
            // For a STRING the limits are lengths in characters, and the maximum also bounds the
            // edit.
            QCOMPARE(d.ParameterMinValue->text(), QStringLiteral("2"));
            QCOMPARE(d.ParameterMaxValue->text(), QStringLiteral("6"));
            QCOMPARE(d.ParameterStdValue->text(), QStringLiteral("ab"));
            QCOMPARE(d.ParameterActValueMaskEdit->text(), QStringLiteral("ab"));
            QCOMPARE(d.ParameterActValueMaskEdit->maxLength(), 6);
            // One entry for each code from 0 to 127, so the index is the character code.
            QCOMPARE(d.ParameterExtraCharComboBox->count(), 128);
            QCOMPARE(d.ParameterExtraCharComboBox->currentIndex(), 0);
            QCOMPARE(d.ParameterExtraCharComboBox->itemText(0), QStringLiteral("NULL"));
            QVERIFY(d.ButtonOK->isEnabled());
            // Entry 0 adds nothing; a character goes to the end, not the caret.
            d.ParameterExtarCharInsertBtn->click();
            QCOMPARE(d.ParameterActValueMaskEdit->text(), QStringLiteral("ab"));
            // 0x43 is the code of C. The caret is put at the front so that an insertion at the
            // caret would give "Cab" and be noticed.
            d.ParameterExtraCharComboBox->setCurrentIndex(0x43);
            d.ParameterActValueMaskEdit->setCursorPosition(0);
            d.ParameterExtarCharInsertBtn->click();
            // A double click on the list's text does the same as the button, so two C have been
            // added by now.
            QTest::mouseDClick(d.ParameterExtraCharComboBox->lineEdit(), Qt::LeftButton);
            QCOMPARE(d.ParameterActValueMaskEdit->text(), QStringLiteral("abCC"));
            QTest::keyClick(d.ParameterActValueMaskEdit, Qt::Key_End);
            // Four of six places are taken, so x and y still fit and z is cut off by the maximum
            // length.
            QTest::keyClicks(d.ParameterActValueMaskEdit, QStringLiteral("xyz"));
            QCOMPARE(d.ParameterActValueMaskEdit->text(), QStringLiteral("abCCxy"));
            // The text is full, so the button leaves it as it is.
            d.ParameterExtarCharInsertBtn->click();
            QCOMPARE(d.ParameterActValueMaskEdit->text(), QStringLiteral("abCCxy"));
            // Below the minimum length: refused, the dialog stays.
            retype(d.ParameterActValueMaskEdit, QStringLiteral("a"));
            d.ButtonOK->click();
            QCOMPARE(answerer.texts(), QStringList{QStringLiteral("Out of range")});
            QVERIFY(d.isVisible());
            // The blank counts as a character: "a b" has length 3 and is within 2 to 6.
            retype(d.ParameterActValueMaskEdit, QStringLiteral("a b"));
            d.ButtonOK->click();
        }));
        QCOMPARE(editor.takeWrites(), Writes{"NAME=a b"});
        QCOMPARE(editor.actual("NAME"), QStringLiteral("a b"));

        // Longer than the device keeps: the manager's refusal is shown.
        answerer.clear();
        QVERIFY(editor.open("LONG", [&answerer](Dialog &d) {
            // Six characters are within the limit of 10, so the dialog passes them on, and the
            // manager refuses them because only 4 are reserved.
            QTest::keyClicks(d.ParameterActValueMaskEdit, QStringLiteral("abcdef"));
            d.ButtonOK->click();
            QCOMPARE(answerer.texts(), QStringList{QStringLiteral("Set parameter wrong: string to long")});
            QVERIFY(d.isVisible());
            QCOMPARE(d.ParameterActValueMaskEdit->text(), QStringLiteral("abcdef"));
            retype(d.ParameterActValueMaskEdit, QStringLiteral("abcd"));
            d.ButtonOK->click();
        }));
        // The refused text is in the list as well, since the recorder notes a write before passing
        // it on.
        QCOMPARE(editor.takeWrites(), (Writes{"LONG=abcdef", "LONG=abcd"}));

        // Maximum 0: no inserted character, typing unlimited.
        QVERIFY(editor.open("NOMAX", [](Dialog &d) {
            // Index 0x41 is the letter A, so this is a real character that is turned away, not the
            // NULL entry that adds nothing anyway.
            d.ParameterExtraCharComboBox->setCurrentIndex(0x41);
            d.ParameterExtarCharInsertBtn->click();
            QCOMPARE(d.ParameterActValueMaskEdit->text(), QString());
            QTest::keyClicks(d.ParameterActValueMaskEdit, QStringLiteral("0123456789abc"));
            QCOMPARE(d.ParameterActValueMaskEdit->text(), QStringLiteral("0123456789abc"));
        }));
        // OK on an unchanged text writes it all the same.
        QVERIFY(editor.open("NAME", [](Dialog &d) { d.ButtonOK->click(); }));
        QCOMPARE(editor.takeWrites(), Writes{"NAME=a b"});
    }

    void whenTheDialogOpens()
    {
        Editor editor;
        // No row, a read-only row: no dialog.
        editor.form->ParameterTree->setCurrentItem(nullptr);
        // A disabled action ignores trigger, so it is enabled by force; otherwise the test would
        // not reach the form's own handling of a missing row.
        editor.form->ParameterChangeValue->setEnabled(true);
        QVERIFY(!editor.open(nullptr, [](Dialog &) {}));
        QVERIFY(!editor.open("RO", [](Dialog &) {}));
        // A double click on act_val opens it; on another column not.
        QTreeWidget *tree = editor.form->ParameterTree;
        QTreeWidgetItem *item = editor.form->rowItem(editor.row("WORD_A"));
        // Clicks the middle of the cell in the given column. The horizontal position comes from
        // the header and the vertical one from the item, both in coordinates of the tree's
        // viewport, which is where the mouse events must go.
        const auto doubleClick = [&](int column) {
            const QRect cell = tree->visualItemRect(item);
            const QPoint point(tree->header()->sectionViewportPosition(column) + tree->columnWidth(column) / 2,
                               cell.center().y());
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, point);
            QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, point);
        };
        // Editor::open goes through the menu action, so the double click needs its own timer to
        // notice the dialog and close it.
        bool opened = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            if (auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget())) {
                opened = true;
                // Closing the dialog at once lets the blocked double click return, so the flag is
                // settled when the line after it is reached.
                dialog->ButtonCancel->click();
            }
        });
        poll.start(5);
        doubleClick(0);
        QVERIFY(!opened);
        doubleClick(editor.form->ActualColumn);
        QVERIFY(opened);
        // The double click also made its row the current one.
        QCOMPARE(editor.form->currentRow(), editor.row("WORD_A"));
    }

    void everyLanguageFileHasTheTexts()
    {
        for (const char *file : {"language_eng.txt", "language_de.txt", "language_fr.txt"}) {
            // A new setup for each file, since the language file is named when the fixture is
            // built.
            Editor editor(file);
            QStringList texts;
            // Gathers the dialog's visible texts and leaves the dialog open; Editor::open then
            // cancels it.
            const auto collect = [&texts](Dialog &d) {
                texts << d.windowTitle() << d.ButtonOK->text() << d.ButtonCancel->text() << d.ButtonHelp->text()
                      << d.ParameterExtarCharInsertBtn->text() << d.ParameterStdValue->text()
                      << d.ParameterMinValue->text() << d.ParameterMaxValue->text();
                // The placeholder is seen only while the list has no current entry, which is the
                // case for BROKEN.
                if (d.ParameterActValueComboBox->isVisible() && d.ParameterActValueComboBox->currentIndex() < 0)
                    texts << d.ParameterActValueComboBox->placeholderText();
                for (QLabel *label : {d.ParameterAddressLabel, d.ParameterMinValueLabel, d.ParameterMaxValueLabel,
                                      d.ParameterStdValueLabel, d.ParameterActValueLabel, d.ParameterExtraCharLabel})
                    texts << label->text();
                for (QAction *item : d.RadixItems)
                    texts << item->text();
                for (QComboBox *list : {d.ParameterExtraCharComboBox, d.ParameterActValueComboBox})
                    for (int i = 0; i < list->count(); ++i)
                        texts << list->itemText(i);
            };
            // Between them these four bring up the texts for strings, Off and On, the out-of-range
            // notice and the character names.
            for (const char *key : {"NAME", "FLAG", "BROKEN", "LETTER"})
                QVERIFY(editor.open(key, collect));
            // A missing text shows as its key (or the section's name).
            static const QRegularExpression key(QStringLiteral("^[a-z]+(_[a-z0-9]+)+$|^CONFIG_TREE"));
            for (const QString &text : texts) {
                // The file's name is the message, since an empty text says nothing about where it
                // came from.
                QVERIFY2(!text.isEmpty(), file);
                // Small words joined by underscores, such as "ascii_041", look like a key. Real
                // texts such as "NULL" or "ab" do not match.
                QVERIFY2(!key.match(text).hasMatch(), qPrintable(QString::fromLatin1(file) + ": " + text));
            }
        }
    }
};

// Creates the QApplication the widgets need and runs the slots. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TreeConfigParameterFormTest)
#include "TreeConfigParameterFormTest.moc"
