// The string component through its real edit: both modes, and the byte-wise
// ASCII-Hex editing as key sequences a user types.
#include "ComponentFixture.h"
#include "ComponentProbe.h"
#include "TVUND_CfgString.h"

#include <QFontDatabase>
#include <QLineEdit>
#include <QtTest>

namespace {

QLineEdit *edit(QWidget *component)
{
    return child<QLineEdit>(component, "edit_");
}

// The stored text up to its zero fill.
std::string stored(ComponentFixture &fixture, const std::string &key)
{
    const std::string text = fixture.value(key);
    return text.substr(0, text.find('\0'));
}

// Clicks into the edit where the caret lands at the position.
void clickAt(QLineEdit *line, int position)
{
    for (int x = 0; x < line->width(); ++x) {
        if (line->cursorPositionAt(QPoint(x, line->height() / 2)) == position) {
            QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(x, line->height() / 2));
            return;
        }
    }
    QFAIL("no such caret position");
}

} // namespace

class StringTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        fixture = std::make_unique<ComponentFixture>();
        fixture->form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fixture->form));
        fixture->form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&fixture->form));
    }
    void cleanup() { fixture.reset(); }

    void asciiHexTextsAndLengths()
    {
        QCOMPARE(TVUND_CfgString::asciiHex("AB"), std::string("41 42 "));
        QCOMPARE(TVUND_CfgString::asciiHex(""), std::string());
        QCOMPARE(TVUND_CfgString::asciiHex("\xE4"), std::string("E4 "));
        TVUND_CfgString text(&fixture->form);
        fixture->store("TEXT10", "Hallo");
        text.SetCmpCfgManName("TEXT10");
        QCOMPARE(edit(&text)->text(), QStringLiteral("Hallo"));
        QCOMPARE(text.EditMaxLength(), 10);
        text.SetCmpRadix(rmsAsciiHex);
        QCOMPARE(edit(&text)->text(), QStringLiteral("48 61 6C 6C 6F "));
        QCOMPARE(text.EditMaxLength(), 30);
        QCOMPARE(child<QLabel>(&text, "radix_panel_")->text(), QStringLiteral("a"));
        // The re-read in ASCII-Hex mode.
        fixture->store("TEXT10", "Hi");
        QVERIFY(text.reInitFromCongigManager());
        QCOMPARE(edit(&text)->text(), QStringLiteral("48 69 "));
        // The size alone changes no limit.
        text.SetCmpValueSize(2);
        QCOMPARE(text.EditMaxLength(), 30);
        menuItem(&text, "radix_popup_menu_", "data_format_str")->trigger();
        QCOMPARE(text.EditMaxLength(), 2);
        QCOMPARE(edit(&text)->text(), QStringLiteral("Hi"));
    }

    void typingBytesCommitsEachSecondDigit()
    {
        TVUND_CfgString name(&fixture->form);
        fixture->store("NAME", "A");
        name.SetCmpCfgManName("NAME");
        name.SetCmpRadix(rmsAsciiHex);
        QLineEdit *line = edit(&name);
        line->setFocus();
        line->end(false);
        QTest::keyClick(line, '8'); // no first digit above 7
        QCOMPARE(line->text(), QStringLiteral("41 "));
        QTest::keyClick(line, '4');
        QTest::keyClick(line, 'g'); // still awaiting the second digit
        QCOMPARE(line->text(), QStringLiteral("41 4"));
        QTest::keyClick(line, '3');
        QCOMPARE(line->text(), QStringLiteral("41 43 "));
        QCOMPARE(name.CmpValueActual(), std::string("AC"));
        QCOMPARE(stored(*fixture, "NAME"), std::string("AC"));
        QCOMPARE(line->cursorPosition(), 6);
        QTest::keyClick(line, '6');
        QTest::keyClick(line, 'b');
        QCOMPARE(line->text(), QStringLiteral("41 43 6B "));
        QCOMPARE(stored(*fixture, "NAME"), std::string("ACk"));
    }

    void aClickSelectsTheByteTypingReplaces()
    {
        TVUND_CfgString name(&fixture->form);
        fixture->store("NAME", "ABC");
        name.SetCmpCfgManName("NAME");
        name.SetCmpRadix(rmsAsciiHex);
        QLineEdit *line = edit(&name);
        clickAt(line, 4);
        QCOMPARE(line->selectionStart(), 3);
        QCOMPARE(line->selectedText(), QStringLiteral("42 "));
        QTest::keyClick(line, '5');
        QTest::keyClick(line, '0');
        QCOMPARE(name.CmpValueActual(), std::string("APC"));
        QCOMPARE(line->text(), QStringLiteral("41 50 43 "));

        // A full text takes no digit: the byte must go first.
        TVUND_CfgString full(&fixture->form);
        fixture->store("SHORT3", "ABC");
        full.SetCmpCfgManName("SHORT3");
        full.SetCmpRadix(rmsAsciiHex);
        clickAt(edit(&full), 4);
        QTest::keyClick(edit(&full), '5');
        QCOMPARE(edit(&full)->text(), QStringLiteral("41 42 43 "));
    }

    void backspaceAndDeleteRemoveWholeBytes_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caretAfter");
        QTest::newRow("backspace at a byte start") << int(Qt::Key_Backspace) << 3 << "42 43 " << 0;
        QTest::newRow("backspace inside a byte") << int(Qt::Key_Backspace) << 4 << "41 43 " << 1;
        QTest::newRow("backspace at the end") << int(Qt::Key_Backspace) << 9 << "41 42 " << 6;
        QTest::newRow("backspace at the start") << int(Qt::Key_Backspace) << 0 << "41 42 43 " << 0;
        QTest::newRow("delete at a byte start") << int(Qt::Key_Delete) << 3 << "41 43 " << 3;
        QTest::newRow("delete inside a byte") << int(Qt::Key_Delete) << 1 << "42 43 " << 1;
    }
    void backspaceAndDeleteRemoveWholeBytes()
    {
        QFETCH(int, key);
        QFETCH(int, caret);
        QFETCH(QString, text);
        QFETCH(int, caretAfter);
        TVUND_CfgString name(&fixture->form);
        fixture->store("NAME", "ABC");
        name.SetCmpCfgManName("NAME");
        name.SetCmpRadix(rmsAsciiHex);
        QLineEdit *line = edit(&name);
        line->setFocus();
        line->setCursorPosition(caret);
        QTest::keyClick(line, static_cast<Qt::Key>(key));
        QCOMPARE(line->text(), text);
        QCOMPARE(line->cursorPosition(), caretAfter);
        // Nothing committed before Enter.
        QCOMPARE(name.CmpValueActual(), std::string("ABC"));
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(QString::fromStdString(TVUND_CfgString::asciiHex(name.CmpValueActual())), text);
        QCOMPARE(QString::fromStdString(TVUND_CfgString::asciiHex(stored(*fixture, "NAME"))), text);
    }

    void arrowsMoveByBytes()
    {
        TVUND_CfgString name(&fixture->form);
        fixture->store("NAME", "ABC");
        name.SetCmpCfgManName("NAME");
        name.SetCmpRadix(rmsAsciiHex);
        QLineEdit *line = edit(&name);
        line->setFocus();
        line->setCursorPosition(5);
        QTest::keyClick(line, Qt::Key_Left);
        QCOMPARE(line->cursorPosition(), 3);
        QTest::keyClick(line, Qt::Key_Right);
        QCOMPARE(line->cursorPosition(), 6);
        QTest::keyClick(line, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(line->cursorPosition(), 6);
        QVERIFY(!line->hasSelectedText());
    }

    void leavingDropsAHalfTypedByte()
    {
        TVUND_CfgString name(&fixture->form);
        fixture->store("NAME", "A");
        name.SetCmpCfgManName("NAME");
        name.SetCmpRadix(rmsAsciiHex);
        QLineEdit *line = edit(&name);
        line->setFocus();
        line->end(false);
        QTest::keyClick(line, '4');
        QCOMPARE(line->text(), QStringLiteral("41 4"));
        QLineEdit other(&fixture->form);
        other.show();
        other.setFocus();
        QTRY_COMPARE(line->text(), QStringLiteral("41 "));
        QCOMPARE(name.CmpValueActual(), std::string("A"));
        line->setFocus();
        line->end(false);
        QTest::keyClick(line, '9'); // a first digit again: refused
        QCOMPARE(line->text(), QStringLiteral("41 "));
    }

    void commitsAndCutByRangeChecking_data()
    {
        QTest::addColumn<bool>("bound");
        QTest::addColumn<int>("checking");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("state");
        // Bound to NAME: four characters, standard empty. Unbound: size 0.
        QTest::newRow("coerce cuts") << true << int(rcCoerce) << "ABCDEF" << "ABCD" << 2;
        QTest::newRow("notify keeps") << false << int(rcNotify) << "ABCDEF" << "ABCDEF" << 1;
        QTest::newRow("ignore keeps") << false << int(rcIgnore) << "ABCDEF" << "ABCDEF" << 0;
        // The parameter cannot hold more: what it holds is read back.
        QTest::newRow("notify, too long to store") << true << int(rcNotify) << "ABCDEF" << "" << 0;
        QTest::newRow("empty equals the standard") << true << int(rcCoerce) << "" << "" << 0;
    }
    void commitsAndCutByRangeChecking()
    {
        QFETCH(bool, bound);
        QFETCH(int, checking);
        QFETCH(QString, typed);
        QFETCH(QString, value);
        QFETCH(int, state);
        TVUND_CfgString name(&fixture->form);
        name.SetCmpRangeChecking(static_cast<TCmpRangeChecking>(checking));
        if (bound)
            name.SetCmpCfgManName("NAME");
        int outOfRange = 0;
        name.OnComponentOutOfRange = [&](TVUND_CfgBase *) { ++outOfRange; };
        // Typed into the edit the limit holds, so the text comes from a program.
        edit(&name)->setText(typed);
        name.stringChange(edit(&name));
        QCOMPARE(QString::fromStdString(name.CmpValueActual()), value);
        QCOMPARE(name.validState(), state);
        QCOMPARE(outOfRange, state == 1 ? 1 : 0);
    }

    void anUnboundComponentUnderCoerceCommitsNothing()
    {
        TVUND_CfgString unbound(&fixture->form);
        QLineEdit *line = edit(&unbound);
        line->setFocus();
        QTest::keyClicks(line, QStringLiteral("any length at all"));
        QCOMPARE(line->text(), QStringLiteral("any length at all"));
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(unbound.CmpValueActual(), std::string());
        QCOMPARE(line->text(), QString());
        // Set by a program: shown and kept uncut, out of range.
        unbound.SetCmpValueActual("long");
        QCOMPARE(line->text(), QStringLiteral("long"));
        QCOMPARE(unbound.validState(), 1);
    }

    void fontsByContentAndMode()
    {
        TVUND_CfgString text(&fixture->form);
        text.SetCmpCfgManName("TEXT10");
        QLineEdit *line = edit(&text);
        text.SetCmpValueActual("plain");
        QVERIFY(!QFontInfo(line->font()).fixedPitch());
        QCOMPARE(line->font().pointSize(), 8);
        text.SetCmpValueActual("a\x01z");
        QCOMPARE(line->font().family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
        QCOMPARE(line->font().pointSize(), 9);
        QCOMPARE(stored(*fixture, "TEXT10"), std::string("a\x01z"));
        const QFont terminal = line->font();
        // The panel formats the standard text and leaves the edit's font.
        fixture->store("TEXT10", "std", 2);
        QVERIFY(text.reInitFromCongigManager());
        PanelView panel = openPropertyPanel(&text);
        QCOMPARE(panel.labels["label_size_label_"], QStringLiteral("label_para_value_length"));
        QCOMPARE(panel.labels["label_size_"], QStringLiteral("10"));
        QCOMPARE(panel.labels["label_std_"], QStringLiteral("std"));
        QCOMPARE(line->font(), terminal);
        text.SetCmpRadix(rmsAsciiHex);
        QVERIFY(line->font() != terminal);
        QCOMPARE(line->font().pointSize(), 8);
        // The component grows with its edit.
        QVERIFY(text.CmpComponentHeight() >= line->height() + 4);
    }

    void writeBackRules()
    {
        TVUND_CfgString name(&fixture->form);
        name.SetCmpCfgManName("NAME");
        int changes = 0;
        name.OnComponentChange = [&](TVUND_CfgBase *) { ++changes; };
        name.SetCmpRadix(rmsAsciiHex);
        name.SetCmpValueActual("Z\xFF");
        // As its characters, whatever the mode shows.
        QCOMPARE(stored(*fixture, "NAME"), std::string("Z\xFF"));
        QCOMPARE(changes, 1);
        name.SetCmpValueActual("Z\xFF");
        QCOMPARE(changes, 1);
        name.SetCmpCfgManEnabled(false);
        name.SetCmpValueActual("Q");
        QCOMPARE(stored(*fixture, "NAME"), std::string("Z\xFF"));
        QCOMPARE(changes, 3);
        name.SetCmpCfgManEnabled(true);
        QCOMPARE(stored(*fixture, "NAME"), std::string("Q"));
        // Refused, and too long for the parameter: what is stored comes back.
        fixture->manager->refuse = true;
        name.SetCmpValueActual("R");
        QCOMPARE(name.CmpValueActual(), std::string("Q"));
        fixture->manager->refuse = false;
        name.SetCmpValueActual("TOOLONG");
        QCOMPARE(name.CmpValueActual(), std::string("Q"));
        QCOMPARE(edit(&name)->text(), QStringLiteral("51 "));

        TVUND_CfgBase::SetVUNDComponentConfigManagerPtr(nullptr);
        TVUND_CfgString bare(&fixture->form);
        QCOMPARE(menuItem(&bare, "radix_popup_menu_", "data_format_ascii_str")->text(), QStringLiteral("ASCII-Hex"));
        PanelView panel = openPropertyPanel(&bare);
        QCOMPARE(panel.title, QStringLiteral("Property"));
        QCOMPARE(panel.labels["label_size_label_"], QStringLiteral("Size"));
    }

private:
    std::unique_ptr<ComponentFixture> fixture;
};

QTEST_MAIN(StringTest)
#include "StringTest.moc"
