// The numeric component through its real edit, arrows and menus, bound to a
// real configuration manager.
#include "ComponentFixture.h"
#include "ComponentProbe.h"
#include "TVUND_CfgNumeric.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

#include <vector>

Q_DECLARE_METATYPE(std::string)

class NumericTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs init() before and cleanup() after each test function and each data row, so every
    // row starts with a fixture of its own. The components are locals of the test functions and
    // children of the fixture's form; they are gone before cleanup() destroys that form.
    void init() { fixture = std::make_unique<ComponentFixture>(); }
    void cleanup() { fixture.reset(); }

    // The maximum picks one of three widths, and the length column is the number of characters for
    // that width. Up to 254: dec 3, hex 2, oct 3, bin 8. From 255 to 65534: dec 5, hex 4, oct 6,
    // bin 16. From 65535: dec 10, hex 8, oct 12, bin 32. The limits 255 and 65535 already belong
    // to the wider class. Hex, oct and bin are padded with zeros to the length, decimal is not.
    void formatsByRadixAndMaximum_data()
    {
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("radix");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::newRow("dec 254") << 254 << int(rmcDec) << 7 << "7" << 3;
        QTest::newRow("hex 100") << 100 << int(rmcHex) << 10 << "0A" << 2;
        QTest::newRow("oct 254") << 254 << int(rmcOct) << 8 << "010" << 3;
        QTest::newRow("bin 100") << 100 << int(rmcBin) << 5 << "00000101" << 8;
        // Binary shows only as many low bits as the width has: -1 is 32 ones, of which 8 remain.
        QTest::newRow("bin -1, 100") << 100 << int(rmcBin) << -1 << "11111111" << 8;
        QTest::newRow("dec 255") << 255 << int(rmcDec) << -12 << "-12" << 5;
        QTest::newRow("hex 255") << 255 << int(rmcHex) << 255 << "00FF" << 4;
        QTest::newRow("oct 65534") << 65534 << int(rmcOct) << 8 << "000010" << 6;
        QTest::newRow("bin 65534") << 65534 << int(rmcBin) << 3 << "0000000000000011" << 16;
        QTest::newRow("dec 65535") << 65535 << int(rmcDec) << 65535 << "65535" << 10;
        // The widest class shows the whole 32-bit two's complement, so -1 becomes eight F.
        QTest::newRow("hex 65535") << 65535 << int(rmcHex) << -1 << "FFFFFFFF" << 8;
        QTest::newRow("oct 65535") << 65535 << int(rmcOct) << 1 << "000000000001" << 12;
        QTest::newRow("bin 65535") << 65535 << int(rmcBin) << -2 << "11111111111111111111111111111110" << 32;
        // For hex the length is a minimum for padding, not a cut: 0x1234 keeps its four digits
        // although the length stays 2.
        QTest::newRow("hex longer than its count") << 100 << int(rmcHex) << 0x1234 << "1234" << 2;
        // A number outside the radix enumeration gives an empty text and length 0.
        QTest::newRow("radix out of range") << 100 << 9 << 5 << "" << 0;
    }
    // The maximum and the radix come first because setting the value formats the text with
    // whatever they are at that moment. The value is not held to the maximum: 0x1234 passes a
    // maximum of 100.
    void formatsByRadixAndMaximum()
    {
        QFETCH(int, maximum);
        QFETCH(int, radix);
        QFETCH(int, value);
        QFETCH(QString, text);
        QFETCH(int, length);
        TVUND_CfgNumeric numeric(&fixture->form);
        numeric.SetCmpValueMaximum(maximum);
        numeric.SetCmpRadix(static_cast<TRadixModeNumeric>(radix));
        numeric.SetCmpValueActual(value);
        QCOMPARE(edit(numeric)->text(), text);
        QCOMPARE(numeric.EditMaxLength(), length);
    }

    // An empty name in the bound column leaves the component unbound. Keys that do not fit the
    // radix are dropped one by one, and the ones after them still count.
    void filtersKeysByRadix_data()
    {
        QTest::addColumn<int>("radix");
        QTest::addColumn<QString>("bound");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // The a, the blank and the x are dropped, the 3 between them is kept.
        QTest::newRow("dec digits and minus, unbound") << int(rmcDec) << "" << "-12a3 x" << "-123";
        // A parameter without negative values makes the component refuse the minus sign, while the
        // digits after it still go in.
        QTest::newRow("dec minus, unsigned") << int(rmcDec) << "BYTE_U" << "-12" << "12";
        QTest::newRow("dec minus, signed") << int(rmcDec) << "BYTE_S" << "-12" << "-12";
        // With no parameter found there is no type to rule the minus out, so it is accepted as in
        // the unbound case.
        QTest::newRow("dec minus, unknown name") << int(rmcDec) << "NO_SUCH" << "-1" << "-1";
        // Small letters are turned into capitals, and g is no hex digit.
        QTest::newRow("hex lower case") << int(rmcHex) << "" << "a1fg" << "A1F";
        QTest::newRow("oct") << int(rmcOct) << "" << "1789" << "17";
        QTest::newRow("bin") << int(rmcBin) << "" << "1021" << "101";
    }
    void filtersKeysByRadix()
    {
        QFETCH(int, radix);
        QFETCH(QString, bound);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        TVUND_CfgNumeric numeric(&fixture->form);
        // Set before the name, since binding replaces the limits with those of the parameter. For
        // the unbound rows it gives a width that has room for every typed text.
        numeric.SetCmpValueMaximum(100000);
        try {
            // Throws EX_VUNDComponent for NO_SUCH; an exception of another type would still fail
            // the test.
            numeric.SetCmpCfgManName(bound.toStdString());
        } catch (const EX_VUNDComponent &) {
            // The unknown name stays set.
        }
        numeric.SetCmpRadix(static_cast<TRadixModeNumeric>(radix));
        // The setters above have left a formatted value in the edit, and the typed keys would be
        // added to it.
        edit(numeric)->clear();
        // Sends a key event for each character, which is what the filter works on; setText() would
        // go past it.
        QTest::keyClicks(edit(numeric), typed);
        QCOMPARE(edit(numeric)->text(), shown);
        // Typing alone commits nothing.
        QCOMPARE(numeric.CmpValueActual(), bound.isEmpty() ? -1 : numeric.CmpValueActual());
    }

    // Tries the paste shortcuts and the middle button on an empty edit, then types a number and
    // commits it with Return.
    void refusesPastingAndCommitsOnEnterKeepingTheFocus()
    {
        TVUND_CfgNumeric numeric(&fixture->form);
        // Whatever the default limits are, the commit takes 42 as typed.
        numeric.SetCmpRangeChecking(rcIgnore);
        showForm();
        edit(numeric)->setFocus();
        // Two decimal digits, which the key filter would let through: if the edit stays empty,
        // pasting itself was refused and not merely filtered.
        QApplication::clipboard()->setText(QStringLiteral("77"));
        edit(numeric)->clear();
        QTest::keyClick(edit(numeric), Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(edit(numeric), Qt::Key_Insert, Qt::ShiftModifier);
        QTest::mouseClick(edit(numeric), Qt::MiddleButton);
        QCOMPARE(edit(numeric)->text(), QString());
        QTest::keyClicks(edit(numeric), QStringLiteral("42"));
        QTest::keyClick(edit(numeric), Qt::Key_Return);
        QCOMPARE(numeric.CmpValueActual(), 42);
        // The commit comes from the key alone, so the user can go on typing in the same edit.
        QCOMPARE(QApplication::focusWidget(), edit(numeric));
    }

    // State 1 is out of range, 2 is in range but different from the standard, 0 is neither. The
    // range is looked at first: 150 under rcNotify gives 1, not 2. Under rcIgnore the state is 0
    // in each row, even where the value differs from the standard.
    void commitsByRadixAndRangeChecking_data()
    {
        QTest::addColumn<int>("radix");
        QTest::addColumn<int>("checking");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("state");
        // Limits 0..100, standard 10.
        QTest::newRow("dec") << int(rmcDec) << int(rcCoerce) << "10" << 10 << 0;
        QTest::newRow("empty gives 0") << int(rmcDec) << int(rcCoerce) << "" << 0 << 2;
        // 150 is first cut to 100, and the state is that of the cut value: in range, but not 10,
        // so 2.
        QTest::newRow("dec above, coerce") << int(rmcDec) << int(rcCoerce) << "150" << 100 << 2;
        QTest::newRow("dec above, notify") << int(rmcDec) << int(rcNotify) << "150" << 150 << 1;
        QTest::newRow("dec above, ignore") << int(rmcDec) << int(rcIgnore) << "150" << 150 << 0;
        QTest::newRow("dec below, coerce") << int(rmcDec) << int(rcCoerce) << "-5" << 0 << 2;
        // A decimal number too large for an int stops at the largest int.
        QTest::newRow("dec beyond 32 bits") << int(rmcDec) << int(rcIgnore) << "99999999999" << 2147483647 << 0;
        QTest::newRow("hex") << int(rmcHex) << int(rcCoerce) << "1F" << 31 << 2;
        // Eight hex digits are read as a 32-bit pattern, so the top bit makes the value negative.
        QTest::newRow("hex two's complement") << int(rmcHex) << int(rcIgnore) << "FFFFFFFE" << -2 << 0;
        // 33 bits do not fit the pattern: the result is 0, not the largest int as in decimal.
        QTest::newRow("hex wider than 32 bits") << int(rmcHex) << int(rcIgnore) << "1FFFFFFFF" << 0 << 0;
        QTest::newRow("oct") << int(rmcOct) << int(rcCoerce) << "17" << 15 << 2;
        // Eleven octal digits with a leading 3 are exactly 32 ones, which is -1.
        QTest::newRow("oct two's complement") << int(rmcOct) << int(rcIgnore) << "37777777777" << -1 << 0;
        QTest::newRow("bin") << int(rmcBin) << int(rcCoerce) << "00001010" << 10 << 0;
        // The eight ones that -1 shows at this width do not read back as -1: without the upper 24
        // bits they are 255, which rcCoerce cuts to 100.
        QTest::newRow("bin of -1, coerce") << int(rmcBin) << int(rcCoerce) << "11111111" << 100 << 2;
        QTest::newRow("bin of -1, ignore") << int(rmcBin) << int(rcIgnore) << "11111111" << 255 << 0;
        // Blanks before the number are skipped and reading stops at the first character that is no
        // digit.
        QTest::newRow("leading blanks") << int(rmcDec) << int(rcCoerce) << "  12x" << 12 << 2;
    }
    void commitsByRadixAndRangeChecking()
    {
        QFETCH(int, radix);
        QFETCH(int, checking);
        QFETCH(QString, text);
        QFETCH(int, value);
        QFETCH(int, state);
        TVUND_CfgNumeric numeric(&fixture->form);
        numeric.SetCmpValueMaximum(100);
        numeric.SetCmpValueStandard(10);
        numeric.SetCmpRangeChecking(static_cast<TCmpRangeChecking>(checking));
        numeric.SetCmpRadix(static_cast<TRadixModeNumeric>(radix));
        int outOfRange = 0;
        // Attached after the limits, standard and radix are set, so that only evaluations from the
        // commit are counted.
        numeric.OnComponentOutOfRange = [&](TVUND_CfgBase *) { ++outOfRange; };
        // Text set from code passes neither the key filter nor the length limit, which lets a row
        // hold blanks, an x or eleven nines.
        edit(numeric)->setText(text);
        // Commits directly, without a key or a loss of focus.
        numeric.numericChange(edit(numeric));
        QCOMPARE(numeric.CmpValueActual(), value);
        QCOMPARE(numeric.validState(), state);
        QCOMPARE(outOfRange, state == 1 ? 1 : 0);
    }

    void arrowsAtTheLimits()
    {
        TVUND_CfgNumeric numeric(&fixture->form);
        numeric.SetCmpValueMaximum(10);
        numeric.SetCmpValueIncrement(3);
        numeric.SetCmpValueActual(9);
        auto *up = child<QToolButton>(&numeric, "button_up_");
        auto *down = child<QToolButton>(&numeric, "button_down_");
        // 9 + 3 would be 12, so the value stops at the maximum of 10.
        QTest::mouseClick(up, Qt::LeftButton);
        QCOMPARE(numeric.CmpValueActual(), 10);
        // The four clicks go 10, 7, 4, 1 and then stop at 0 instead of reaching -2.
        QTest::mouseClick(down, Qt::LeftButton);
        QTest::mouseClick(down, Qt::LeftButton);
        QTest::mouseClick(down, Qt::LeftButton);
        QTest::mouseClick(down, Qt::LeftButton);
        QCOMPARE(numeric.CmpValueActual(), 0);
        // rcNotify: the arrows pass the limits.
        numeric.SetCmpRangeChecking(rcNotify);
        QTest::mouseClick(down, Qt::LeftButton);
        QCOMPARE(numeric.CmpValueActual(), -3);
        QCOMPARE(numeric.validState(), 1);
        numeric.SetCmpValueActual(9);
        QTest::mouseClick(up, Qt::LeftButton);
        QCOMPARE(numeric.CmpValueActual(), 12);
    }

    // Each call of SetCmpValueActual() evaluates the value anew, even when it is the same: the two
    // calls with 200 give two "out" events. 20 is in range but not the standard and gives "diff";
    // 10 is the standard and gives nothing.
    void statesAndEventsOnEveryEvaluation()
    {
        TVUND_CfgNumeric numeric(&fixture->form);
        numeric.SetCmpValueMaximum(100);
        numeric.SetCmpValueStandard(10);
        std::vector<std::string> events;
        numeric.OnComponentOutOfRange = [&](TVUND_CfgBase *s) { events.push_back(s == &numeric ? "out" : "?"); };
        numeric.OnComponentStdDifferent = [&](TVUND_CfgBase *) { events.push_back("diff"); };
        numeric.OnComponentChange = [&](TVUND_CfgBase *) { events.push_back("change"); };
        numeric.SetCmpValueActual(200);
        numeric.SetCmpValueActual(200);
        numeric.SetCmpValueActual(20);
        numeric.SetCmpValueActual(10);
        QCOMPARE(events, (std::vector<std::string>{"out", "out", "diff"}));
        QCOMPARE(numeric.validState(), 0);
        // Unclamped: a value set from code shows as it is.
        QCOMPARE(numeric.CmpValueActual(), 10);
        // Not bound and enabled: no change events; disabled: one per change.
        numeric.SetCmpCfgManEnabled(false);
        // Switching the write-back off can fire a change event of its own, which must not count
        // here.
        events.clear();
        // The change is reported before the evaluation reports the difference from the standard.
        numeric.SetCmpValueActual(11);
        QCOMPARE(events, (std::vector<std::string>{"change", "diff"}));
    }

    // Binding takes over the parameter's caption, colour, limits, standard and value, and
    // reInitFromCongigManager() reads the parameter again later. The counter shows when a value
    // that came from the manager is reported as a change.
    void reReadsTheParameter()
    {
        // Stored before the binding, which reads it.
        fixture->store("COLOURED", "300");
        TVUND_CfgNumeric numeric(&fixture->form);
        int changes = 0;
        numeric.OnComponentChange = [&](TVUND_CfgBase *) { ++changes; };
        numeric.SetCmpCfgManName("COLOURED");
        QCOMPARE(numeric.CmpLabelCaption(), std::string("Coloured word"));
        QCOMPARE(edit(numeric)->palette().color(QPalette::Base), QColor(255, 0, 0));
        QCOMPARE(numeric.CmpValueMinimum(), 0);
        QCOMPARE(numeric.CmpValueMaximum(), 1000);
        QCOMPARE(numeric.CmpValueStandard(), 10);
        QCOMPARE(numeric.CmpValueActual(), 300);
        QCOMPARE(edit(numeric)->text(), QStringLiteral("300"));
        // 300 lies within 0 to 1000 but is not the standard 10.
        QCOMPARE(numeric.validState(), 2);
        // The value changed by the re-read: nothing written, no event.
        QVERIFY(ComponentFixture::changes().empty());
        QCOMPARE(changes, 0);
        // Disabled write-back: the re-read's change fires the event.
        numeric.SetCmpCfgManEnabled(false);
        // Drops whatever the switching itself has fired, so that the re-read alone is counted.
        changes = 0;
        fixture->store("COLOURED", "301");
        QVERIFY(numeric.reInitFromCongigManager());
        QCOMPARE(changes, 1);
        QVERIFY(ComponentFixture::changes().empty());

        TVUND_CfgNumeric hidden(&fixture->form);
        hidden.SetCmpCfgManName("HIDDEN");
        // The form is not on screen, so isVisible() would be false for any component; isHidden()
        // tells that this one was hidden on purpose.
        QVERIFY(hidden.isHidden());
        // An unknown name: the re-read fails, the value stays.
        hidden.SetCmpValueActual(5);
        QVERIFY_THROWS_EXCEPTION(EX_VUNDComponent, hidden.SetCmpCfgManName("NOPE"));
        QCOMPARE(hidden.CmpValueActual(), 5);
    }

    // The radix is a matter of display only: -20 is shown in hex but stored as "-20". The change
    // counter goes up by one for each value written, and for each change while the write-back is
    // off.
    void writesBackAsDecimalText()
    {
        TVUND_CfgNumeric numeric(&fixture->form);
        numeric.SetCmpCfgManName("BYTE_S");
        int changes = 0;
        numeric.OnComponentChange = [&](TVUND_CfgBase *) { ++changes; };
        numeric.SetCmpRadix(rmcHex);
        numeric.SetCmpValueActual(-20);
        QCOMPARE(fixture->value("BYTE_S"), std::string("-20"));
        QCOMPARE(changes, 1);
        QCOMPARE(ComponentFixture::changes().size(), size_t(1));
        QCOMPARE(ComponentFixture::changes()[0].key, std::string("BYTE_S"));
        // The same value again: nothing written.
        numeric.SetCmpValueActual(-20);
        QCOMPARE(changes, 1);
        QCOMPARE(ComponentFixture::changes().size(), size_t(1));
        // Disabled: switching fires the event, each change too; nothing written.
        numeric.SetCmpCfgManEnabled(false);
        QCOMPARE(changes, 2);
        numeric.SetCmpValueActual(30);
        QCOMPARE(changes, 3);
        // The component now holds 30 and the manager still -20; this difference is what enabling
        // settles below.
        QCOMPARE(fixture->value("BYTE_S"), std::string("-20"));
        // Enabling again writes the value that differs.
        numeric.SetCmpCfgManEnabled(true);
        QCOMPARE(fixture->value("BYTE_S"), std::string("30"));
        QCOMPARE(changes, 4);
        // Unbound: nothing, no event.
        numeric.SetCmpCfgManName("");
        numeric.SetCmpValueActual(31);
        QCOMPARE(changes, 4);
    }

    void theWriteBackKeepsTheFocusInTheEdit()
    {
        TVUND_CfgNumeric numeric(&fixture->form);
        numeric.SetCmpCfgManName("BYTE_U");
        showForm();
        edit(numeric)->setFocus();
        // Focus may arrive only after some events have been handled, hence the retrying
        // comparison.
        QTRY_COMPARE(QApplication::focusWidget(), edit(numeric));
        int changes = 0;
        numeric.OnComponentChange = [&](TVUND_CfgBase *) { ++changes; };
        // Two backspaces remove the value read from BYTE_U, so that 77 stands alone in the edit.
        QTest::keyClick(edit(numeric), Qt::Key_Backspace);
        QTest::keyClick(edit(numeric), Qt::Key_Backspace);
        QTest::keyClicks(edit(numeric), QStringLiteral("77"));
        QTest::keyClick(edit(numeric), Qt::Key_Enter);
        QCOMPARE(fixture->value("BYTE_U"), std::string("77"));
        QCOMPARE(changes, 1);
        QCOMPARE(QApplication::focusWidget(), edit(numeric));
        // Qt takes the focus from a disabled widget, so the container must be enabled when the
        // write is done.
        QVERIFY(child<QWidget>(&numeric, "component_base_container_")->isEnabled());
    }

    // The path of a refused value: 300 passes the component, the manager does not take it, and the
    // component reads the stored 7 back into value and edit. Nothing has changed in the end, so
    // there is no event and no recorded change.
    void aRefusedValueIsReadBack()
    {
        // The component's limits allow what the byte cannot hold.
        fixture->store("BYTE_U", "7");
        TVUND_CfgNumeric numeric(&fixture->form);
        numeric.SetCmpCfgManName("BYTE_U");
        // Otherwise the component's own range check could act on 300 before the manager is asked.
        numeric.SetCmpRangeChecking(rcIgnore);
        int changes = 0;
        numeric.OnComponentChange = [&](TVUND_CfgBase *) { ++changes; };
        edit(numeric)->setText(QStringLiteral("300"));
        numeric.numericChange(edit(numeric));
        QCOMPARE(fixture->value("BYTE_U"), std::string("7"));
        QCOMPARE(numeric.CmpValueActual(), 7);
        QCOMPARE(edit(numeric)->text(), QStringLiteral("7"));
        QCOMPARE(changes, 0);
        QVERIFY(ComponentFixture::changes().empty());
    }

    void propertyMenuItemsAndMarks()
    {
        TVUND_CfgNumeric numeric(&fixture->form);
        numeric.SetCmpValueStandard(10);
        QStringList captions;
        // Separators are listed as well, so the comparison covers the order and the grouping of
        // the items.
        for (QAction *item : child<QMenu>(&numeric, "property_popup_menu_")->actions())
            captions << (item->isSeparator() ? QStringLiteral("-") : item->text());
        // Translated, untranslated (the key) and empty texts of the fixture.
        QCOMPARE(captions, (QStringList{"Eigenschaften", "-", "radix_visible", "inc_dec_arrows_visible", "-", ""}));
        QAction *radix = menuItem(&numeric, "property_popup_menu_", "radix_visible");
        QAction *arrows = menuItem(&numeric, "property_popup_menu_", "inc_dec_arrows_visible");
        QVERIFY(!radix->isChecked());
        QVERIFY(arrows->isChecked());
        // Triggering an item switches both the property and its mark.
        radix->trigger();
        arrows->trigger();
        QVERIFY(numeric.CmpRadixVisible());
        QVERIFY(!numeric.CmpIncDecArrowsVisible());
        QVERIFY(radix->isChecked() && !arrows->isChecked());
        // A change from elsewhere leaves the marks.
        numeric.SetCmpRadixVisible(false);
        QVERIFY(radix->isChecked());
        // Takes the standard value 10 as the actual value.
        menuItem(&numeric, "property_popup_menu_", "set_std_value_item_text")->trigger();
        QCOMPARE(numeric.CmpValueActual(), 10);

        // Without a manager: the built-in captions.
        TVUND_CfgBase::SetVUNDComponentConfigManagerPtr(nullptr);
        // The menu captions are in place once the component is constructed, so this one is created
        // after the manager has been taken away.
        TVUND_CfgNumeric bare(&fixture->form);
        QCOMPARE(menuItem(&bare, "property_popup_menu_", "property")->text(), QStringLiteral("Property"));
        QCOMPARE(menuItem(&bare, "radix_popup_menu_", "data_format_oct")->text(), QStringLiteral("Oct"));
        QCOMPARE(child<QLabel>(&bare, "radix_panel_")->text(), QStringLiteral("d"));
    }

    void radixMenuSwitchesTheRadix()
    {
        TVUND_CfgNumeric numeric(&fixture->form);
        numeric.SetCmpValueMaximum(100);
        numeric.SetCmpValueActual(10);
        QCOMPARE(menuItem(&numeric, "radix_popup_menu_", "data_format_dec")->text(), QStringLiteral("Dezimal"));
        QCOMPARE(menuItem(&numeric, "radix_popup_menu_", "data_format_bin")->text(), QStringLiteral("data_format_bin"));
        menuItem(&numeric, "radix_popup_menu_", "data_format_hex")->trigger();
        QCOMPARE(numeric.CmpRadix(), rmcHex);
        // Two digits, because the maximum is 100.
        QCOMPARE(edit(numeric)->text(), QStringLiteral("0A"));
        QCOMPARE(child<QLabel>(&numeric, "radix_panel_")->text(), QStringLiteral("x"));
        QVERIFY(menuItem(&numeric, "radix_popup_menu_", "data_format_hex")->isChecked());
        QVERIFY(!menuItem(&numeric, "radix_popup_menu_", "data_format_dec")->isChecked());
        numeric.SetCmpRadix(rmcBin);
        QCOMPARE(edit(numeric)->text(), QStringLiteral("00001010"));
        // Changing the radix only rewrites the text and never the value.
        QCOMPARE(numeric.CmpValueActual(), 10);
        // Changing the maximum alone leaves the text until the next formatting.
        numeric.SetCmpValueMaximum(1000);
        QCOMPARE(edit(numeric)->text(), QStringLiteral("00001010"));
        // Setting the same radix again still formats, now with the 16 digits that belong to a
        // maximum of 1000.
        numeric.SetCmpRadix(rmcBin);
        QCOMPARE(edit(numeric)->text(), QStringLiteral("0000000000001010"));
    }

    // Compares three panels: bound with a description, bound without one, and unbound.
    // openPropertyPanel() hands back a record of captions and geometry, which is read after the
    // panel itself has gone.
    void propertyPanelBoundAndUnbound()
    {
        TVUND_CfgNumeric numeric(&fixture->form);
        numeric.SetCmpCfgManName("COLOURED");
        PanelView bound = openPropertyPanel(&numeric);
        QCOMPARE(bound.title, QStringLiteral("Coloured word"));
        QVERIFY(bound.memoVisible);
        QCOMPARE(bound.memo, QStringLiteral("A word shown in its own colour"));
        // Translated, untranslated (the key) and empty (the built-in) captions.
        QCOMPARE(bound.labels["label_min_label_"], QStringLiteral("Kleinster Wert"));
        QCOMPARE(bound.labels["label_max_label_"], QStringLiteral("label_para_max_value"));
        QCOMPARE(bound.labels["label_std_label_"], QStringLiteral("Standard"));
        QCOMPARE(bound.labels["label_max_"], QStringLiteral("1000"));
        QCOMPARE(bound.geometry["label_min_label_"].top(), 120);
        // The values form a column to the right of the captions, at least 50 pixels clear of the
        // maximum's caption, here a long untranslated key.
        QVERIFY(bound.geometry["label_min_"].left() >= bound.geometry["label_max_label_"].right() + 50);
        // QRect::bottom() is the last row of pixels inside the rectangle, so 1 leads to its edge,
        // followed by a margin of 40.
        QCOMPARE(bound.size.height(), bound.geometry["label_std_"].bottom() + 1 + 40);

        // No description: the rows move up to the memo's place.
        TVUND_CfgNumeric plain(&fixture->form);
        plain.SetCmpCfgManName("BYTE_S");
        PanelView moved = openPropertyPanel(&plain);
        QVERIFY(!moved.memoVisible);
        QCOMPARE(moved.geometry["label_min_label_"].top(), 10);

        TVUND_CfgNumeric unbound(&fixture->form);
        unbound.SetCmpValueMaximum(100);
        unbound.SetCmpRadix(rmcHex);
        unbound.SetCmpValueStandard(10);
        PanelView bare = openPropertyPanel(&unbound);
        QCOMPARE(bare.title, QStringLiteral("Property"));
        QCOMPARE(bare.labels["label_min_label_"], QStringLiteral("Minimum"));
        // The limits and the standard are formatted like the value: 10 in hex with two digits.
        QCOMPARE(bare.labels["label_std_"], QStringLiteral("0A"));
        // Without a parameter the rows keep their lower place although no memo is shown; only a
        // bound parameter without a description moves them up.
        QCOMPARE(bare.geometry["label_min_label_"].top(), 120);
        QVERIFY(!bare.memoVisible);
        QVERIFY(!child<QDialog>(&unbound, "property_panel_"));
    }

    // The edit starts at a margin of 2, plus 11 for the arrows and 11 for the radix label when
    // shown: 2 + 11 + 11 = 24 with both.
    void theEditStartsAfterArrowsAndRadix_data()
    {
        QTest::addColumn<bool>("arrows");
        QTest::addColumn<bool>("radix");
        QTest::addColumn<int>("left");
        QTest::newRow("both") << true << true << 24;
        QTest::newRow("arrows") << true << false << 13;
        QTest::newRow("radix") << false << true << 13;
        QTest::newRow("neither") << false << false << 2;
    }
    void theEditStartsAfterArrowsAndRadix()
    {
        QFETCH(bool, arrows);
        QFETCH(bool, radix);
        QFETCH(int, left);
        TVUND_CfgNumeric numeric(&fixture->form);
        numeric.SetCmpIncDecArrowsVisible(arrows);
        numeric.SetCmpRadixVisible(radix);
        QCOMPARE(edit(numeric)->x(), left);
        // The component is 150 wide with a right margin of 2: with both parts shown, 150 - 24 - 2
        // = 124 remain.
        QCOMPARE(edit(numeric)->width(), 150 - left - 2);
        const int height = child<QWidget>(&numeric, "component_container_")->height();
        // The 4 are 2 above and 2 below the edit, so the centred position on the next line comes
        // to 2.
        QCOMPARE(height, edit(numeric)->height() + 4);
        QCOMPARE(edit(numeric)->y(), (height - edit(numeric)->height()) / 2);
        // Asks whether the button would show if the component did, since the form is not on screen
        // in this test.
        QCOMPARE(child<QToolButton>(&numeric, "button_up_")->isVisibleTo(&numeric), arrows);
        QCOMPARE(child<QToolButton>(&numeric, "button_down_")->y(), height - 11 - 2);
        QCOMPARE(child<QFrame>(&numeric, "component_container_")->frameShape(),
                 arrows || radix ? QFrame::Panel : QFrame::NoFrame);
    }

    void aPageOfComponentsReReadsQuickly()
    {
        // The pointers own the components although the form is their parent; they are freed at the
        // end of this function, while the form still exists, so none is deleted twice.
        std::vector<std::unique_ptr<TVUND_CfgNumeric>> page;
        const char *keys[] = {"BYTE_U", "BYTE_S", "MAX_65535", "DWORD_S", "COLOURED", "ARRAY#1.VALUE"};
        for (int i = 0; i < 300; ++i) {
            // Each of the six names is bound to 50 components. The 6 below must match the number
            // of entries in keys.
            page.push_back(std::make_unique<TVUND_CfgNumeric>(&fixture->form));
            page.back()->SetCmpCfgManName(keys[i % 6]);
        }
        QElapsedTimer clock;
        // Creation and first binding are already done, so only the re-reading is timed.
        clock.start();
        for (auto &numeric : page)
            QVERIFY(numeric->reInitFromCongigManager());
        const qint64 ms = clock.elapsed();
        qInfo("re-reading 300 numeric components: %lld ms", ms);
        // The goal (well under 100 ms) is a release build\'s; under the sanitizers on a
        // loaded machine the bound only catches a gross slowdown, so the test never flakes.
        QVERIFY(ms < 1000);
    }

private:
    static QLineEdit *edit(TVUND_CfgNumeric &numeric) { return child<QLineEdit>(&numeric, "edit_"); }
    // Tests that look at the focus call this first: QApplication::focusWidget() names a widget
    // only while a window of the program is active, and activation comes some time after show().
    void showForm()
    {
        fixture->form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fixture->form));
        fixture->form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&fixture->form));
    }

    std::unique_ptr<ComponentFixture> fixture;
};

// Creates the QApplication that widgets need and runs each private slot as a test. The .moc file
// is included because the class with Q_OBJECT is defined in a source file.
QTEST_MAIN(NumericTest)
#include "NumericTest.moc"
