// The character and the combo component through their real drop-down lists,
// bound to a real configuration manager.
#include "ComponentFixture.h"
#include "ComponentProbe.h"
#include "TVUND_CfgChar.h"
#include "TVUND_CfgCombo.h"
#include "TVUND_CfgString.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QtTest>

namespace {

// The drop-down is looked up by its object name on each call, so these tests hold only while a
// component names that child combo_box_. No pointer is kept between calls.
QComboBox *list(QWidget *component)
{
    return child<QComboBox>(component, "combo_box_");
}

// What the user's choice of an item does: the list moves, then reports it.
void choose(QWidget *component, int index)
{
    list(component)->setCurrentIndex(index);
    // QComboBox emits activated only when a user picks an item, not when setCurrentIndex moves the
    // list from code, so the signal is raised by hand. It goes out even if the index did not
    // change, which the repeated choice of 13 in charWriteBackAndPanel depends on.
    emit list(component)->activated(index);
}

// Collects the texts in list order, duplicates included, so one QCOMPARE covers count, order and
// wording. A list without items gives an empty QStringList.
QStringList items(QWidget *component)
{
    QStringList texts;
    for (int i = 0; i < list(component)->count(); ++i)
        texts << list(component)->itemText(i);
    return texts;
}

} // namespace

// Drives the two list components as a user would: a test binds a component to a parameter name,
// picks an item through choose(), then compares the component's value and state with what the
// manager stored. QtTest runs the private slots in turn and pairs each _data slot with the test of
// the same name. All components hang on the form and manager held in fixture, which is made anew
// around each test, so a test may change stored values, parameter addresses or the refuse flag
// without touching the next one.
class CharComboTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function and before each row of the data-driven ones. Rows therefore
    // start from the same stored values. The class-wide manager pointer, which
    // charWriteBackAndPanel sets to null, has to be in place again for the tests that follow, and
    // none of them installs it.
    void init() { fixture = std::make_unique<ComponentFixture>(); }
    // The components are locals of the tests with the fixture's form as parent. They are gone
    // before this runs, so the form is not left with a child that lives on the stack.
    void cleanup() { fixture.reset(); }

    void charTextsByRadix_data()
    {
        // The columns are plain int, and the rows cast the enum values to match: QtTest checks the
        // type of each streamed value against its column, and the test casts the number back.
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("radix");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("hex 127") << 127 << int(rmaHex) << 127 << "7F";
        QTest::newRow("oct 127") << 127 << int(rmaOct) << 127 << "177";
        QTest::newRow("bin 127") << 127 << int(rmaBin) << 127 << "01111111";
        QTest::newRow("dec 127") << 127 << int(rmaDec) << 7 << "7";
        // Padding follows the maximum, not the value. For hexadecimal, 127 gives two digits, 255
        // gives four and 65535 gives eight, so 10 under a maximum of 65535 reads 0000000A. Octal
        // goes 3, 6, 10 in the same steps and binary 8, 16; decimal is not padded.
        QTest::newRow("hex 255") << 255 << int(rmaHex) << 255 << "00FF";
        QTest::newRow("oct 255") << 255 << int(rmaOct) << 255 << "000377";
        QTest::newRow("bin 255") << 255 << int(rmaBin) << 3 << "0000000000000011";
        QTest::newRow("oct 65535") << 65535 << int(rmaOct) << 8 << "0000000010";
        QTest::newRow("hex 65535") << 65535 << int(rmaHex) << 10 << "0000000A";
        // With no parameter bound to the component, the expected text for a code in ASCII mode is
        // empty, not the letter.
        QTest::newRow("ascii unbound") << 127 << int(rmaASCII) << 65 << "";
    }
    // Works without a parameter name: the maximum and the radix are set directly, and
    // getRadixValue formats the number from these two. The list itself is not involved.
    void charTextsByRadix()
    {
        QFETCH(int, maximum);
        QFETCH(int, radix);
        QFETCH(int, value);
        QFETCH(QString, text);
        TVUND_CfgChar character(&fixture->form);
        character.SetCmpValueMaximum(maximum);
        character.SetCmpRadix(static_cast<TRadixModeChar>(radix));
        QCOMPARE(QString::fromStdString(character.getRadixValue(value)), text);
    }

    void charListByLimits()
    {
        TVUND_CfgChar character(&fixture->form);
        character.SetCmpLabelSize(0);
        // Stored before the name is set, because binding is the step that reads the value and
        // selects its item.
        fixture->store("CHAR_A", "66");
        character.SetCmpCfgManName("CHAR_A");
        // The caption also with label size 0.
        QCOMPARE(character.CmpLabelCaption(), std::string("Prefix character"));
        // The limits 0 to 127 give 128 items. As the minimum is 0, the index equals the code here:
        // the stored 66 is item 66, LETTER B.
        QCOMPARE(list(&character)->count(), 128);
        QCOMPARE(list(&character)->itemText(0), QStringLiteral("NUL"));
        QCOMPARE(list(&character)->itemText(1), QStringLiteral("char_001"));
        QCOMPARE(list(&character)->currentText(), QStringLiteral("LETTER B"));
        QCOMPARE(list(&character)->currentIndex(), 66);

        // Minimum 32: item 0 stands for code 32; codes without a name show
        // their number, and choosing one sets that code.
        TVUND_CfgChar wide(&fixture->form);
        wide.SetCmpCfgManName("CHAR_W");
        // Limits 32 to 200 make 200 - 32 + 1 = 169 items, and a code sits at index code - 32.
        QCOMPARE(list(&wide)->count(), 169);
        QCOMPARE(list(&wide)->itemText(0), QStringLiteral("SPACE"));
        QCOMPARE(list(&wide)->itemText(200 - 32), QStringLiteral("200"));
        // Index 118 carries code 150. The component has to add the minimum back; using the bare
        // index would store 118.
        choose(&wide, 150 - 32);
        QCOMPARE(wide.CmpValueActual(), 150);
        QCOMPARE(fixture->value("CHAR_W"), std::string("150"));

        // Another type: no items.
        TVUND_CfgChar other(&fixture->form);
        other.SetCmpCfgManName("BYTE_U");
        // BYTE_U binds without error, yet its type offers nothing to list, so the drop-down stays
        // empty.
        QCOMPARE(list(&other)->count(), 0);
    }

    // Each row names the index to pick and the value and state it must lead to. State 2 goes with
    // a value within the limits that differs from the standard, so with the standard 0 each
    // checked row expects 2; with rcIgnore the state stays 0.
    void charChoices_data()
    {
        QTest::addColumn<int>("radix");
        QTest::addColumn<int>("checking");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("state");
        // CHAR_W: 32..200, standard 0.
        QTest::newRow("hex 41") << int(rmaHex) << int(rcCoerce) << 65 - 32 << 65 << 2;
        QTest::newRow("bin 01000001") << int(rmaBin) << int(rcCoerce) << 65 - 32 << 65 << 2;
        // Index 8 is code 32 + 8 = 40, whatever radix the item's text is written in.
        QTest::newRow("oct") << int(rmaOct) << int(rcCoerce) << 8 << 40 << 2;
        QTest::newRow("name") << int(rmaASCII) << int(rcCoerce) << 65 - 32 << 65 << 2;
        // Code 190 has no name, so its item shows the number even in ASCII mode. The choice must
        // still lead back to 190.
        QTest::newRow("no name above 127") << int(rmaASCII) << int(rcNotify) << 190 - 32 << 190 << 2;
        QTest::newRow("dec") << int(rmaDec) << int(rcNotify) << 0 << 32 << 2;
        // Codes 126 and 127 share one name. The item picked is index 94, code 126, but the
        // expected value is 127: of items with equal text the later code wins.
        QTest::newRow("two codes of one name") << int(rmaASCII) << int(rcIgnore) << 126 - 32 << 127 << 0;
    }
    void charChoices()
    {
        QFETCH(int, radix);
        QFETCH(int, checking);
        QFETCH(int, index);
        QFETCH(int, value);
        QFETCH(int, state);
        TVUND_CfgChar character(&fixture->form);
        character.SetCmpRangeChecking(static_cast<TCmpRangeChecking>(checking));
        character.SetCmpCfgManName("CHAR_W");
        character.SetCmpRadix(static_cast<TRadixModeChar>(radix));
        // Setting the radix alone does not rewrite the items, as lowerCaseLettersKeepTheirItem
        // shows. Without this refill the choice would run against the texts of the former radix,
        // and the row would not cover its own.
        character.reInitComboBox();
        choose(&character, index);
        QCOMPARE(character.CmpValueActual(), value);
        QCOMPARE(character.validState(), state);
        // A Tag other than zero makes the component ignore choices, as the next test shows. Zero
        // here proves that handling a choice leaves no mark behind that would block the following
        // one.
        QCOMPARE(character.Tag, 0);
    }

    // Tag acts as a lock on the user's choices. While the form holds it at 7, a choice changes
    // neither value nor store, and the component leaves the form's 7 alone. With Tag at 0 choices
    // count again, also after one whose write failed.
    void aFormsTagSwitchesTheChoiceOff()
    {
        TVUND_CfgChar character(&fixture->form);
        character.SetCmpCfgManName("CHAR_A");
        character.Tag = 7;
        choose(&character, 65);
        QCOMPARE(character.CmpValueActual(), 0);
        QCOMPARE(fixture->value("CHAR_A"), std::string("0"));
        QCOMPARE(character.Tag, 7);
        // A failure clears the mark: the next choice is taken again.
        character.Tag = 0;
        // Address 5000 makes the write of the next choice fail. What counts is the Tag afterwards:
        // were it still set, the later choice of 67 would be dropped.
        fixture->manager->getLayout().findParameter("CHAR_A")->SetAddress(5000);
        choose(&character, 66);
        QCOMPARE(character.Tag, 0);
        // Back at address 24 the write goes through, so the stored 67 can only come from the list
        // accepting a choice after the failure.
        fixture->manager->getLayout().findParameter("CHAR_A")->SetAddress(24);
        choose(&character, 67);
        QCOMPARE(fixture->value("CHAR_A"), std::string("67"));
    }

    // The names of 97 and 65 differ only in case, letter a against LETTER A. A lookup that ignores
    // case would select item 65 for the value 97, so both directions are checked.
    void lowerCaseLettersKeepTheirItem()
    {
        TVUND_CfgChar character(&fixture->form);
        character.SetCmpCfgManName("CHAR_A");
        character.SetCmpValueActual(97);
        QCOMPARE(list(&character)->currentIndex(), 97);
        QCOMPARE(list(&character)->currentText(), QStringLiteral("letter a"));
        character.SetCmpValueActual(65);
        QCOMPARE(list(&character)->currentIndex(), 65);
        // Switching the radix re-texts the items and keeps the selection.
        menuItem(&character, "radix_popup_menu_", "data_format_hex")->trigger();
        QCOMPARE(list(&character)->currentText(), QStringLiteral("41"));
        QCOMPARE(child<QLabel>(&character, "radix_panel_")->text(), QStringLiteral("x"));
        // Setting the radix alone leaves the texts.
        character.SetCmpRadix(rmaDec);
        QCOMPARE(list(&character)->currentText(), QStringLiteral("41"));
        QCOMPARE(child<QLabel>(&character, "radix_panel_")->text(), QStringLiteral("d"));
    }

    void charWriteBackAndPanel()
    {
        TVUND_CfgChar character(&fixture->form);
        character.SetCmpCfgManName("CHAR_A");
        int changes = 0;
        character.OnComponentChange = [&](TVUND_CfgBase *) { ++changes; };
        choose(&character, 13);
        QCOMPARE(fixture->value("CHAR_A"), std::string("13"));
        QCOMPARE(changes, 1);
        // Picking the value already held must not count as a change, although activated is emitted
        // again.
        choose(&character, 13);
        QCOMPARE(changes, 1);
        character.SetCmpCfgManEnabled(false);
        // With the link to the manager off, the component takes the 32 but the store keeps 13.
        // Switching off and choosing add two notifications between them, from 1 to 3.
        choose(&character, 32);
        QCOMPARE(fixture->value("CHAR_A"), std::string("13"));
        QCOMPARE(changes, 3);
        // Enabled again: the value that differs is written.
        character.SetCmpCfgManEnabled(true);
        QCOMPARE(fixture->value("CHAR_A"), std::string("32"));
        // Refused: the stored value comes back.
        fixture->manager->refuse = true;
        // The manager refuses the 65, so the component drops it and goes back to the stored 32, in
        // its value and in the visible item alike. Otherwise the list would show something the
        // device data does not hold.
        choose(&character, 65);
        QCOMPARE(character.CmpValueActual(), 32);
        QCOMPARE(list(&character)->currentText(), QStringLiteral("SPACE"));
        fixture->manager->refuse = false;

        // The last argument 2 addresses the standard value, not the actual one: the panel then
        // shows LETTER A as standard while the actual value is still 32.
        fixture->store("CHAR_A", "65", 2);
        // The component is already bound, so it needs this re-read to take up the new standard
        // before the panel and the menu use it.
        QVERIFY(character.reInitFromCongigManager());
        PanelView panel = openPropertyPanel(&character);
        QCOMPARE(panel.title, QStringLiteral("Prefix character"));
        QCOMPARE(panel.labels["label_min_"], QStringLiteral("NUL"));
        QCOMPARE(panel.labels["label_max_"], QStringLiteral("TILDE"));
        QCOMPARE(panel.labels["label_std_"], QStringLiteral("LETTER A"));
        QStringList captions;
        // Separators have no name of their own and become "-", so the comparison fixes the order
        // and grouping of the menu too. Object names are compared because the visible texts depend
        // on the language.
        for (QAction *item : child<QMenu>(&character, "property_popup_menu_")->actions())
            captions << (item->isSeparator() ? QStringLiteral("-") : item->objectName());
        QCOMPARE(captions, (QStringList{"property", "-", "radix_visible", "-", "set_std_value_item_text"}));
        // Copies the standard into the actual value, which goes from 32 to 65 and is written to
        // the store at once.
        menuItem(&character, "property_popup_menu_", "set_std_value_item_text")->trigger();
        QCOMPARE(fixture->value("CHAR_A"), std::string("65"));

        // The pointer belongs to the class, not to one component, so it is cleared only when
        // character is done. A component built after this has no manager and falls back to
        // built-in texts such as Data define.
        TVUND_CfgBase::SetVUNDComponentConfigManagerPtr(nullptr);
        TVUND_CfgChar unbound(&fixture->form);
        QCOMPARE(menuItem(&unbound, "radix_popup_menu_", "data_format_data_spec")->text(), QStringLiteral("Data define"));
        QCOMPARE(child<QLabel>(&unbound, "radix_panel_")->text(), QStringLiteral("a"));
        PanelView bare = openPropertyPanel(&unbound);
        QCOMPARE(bare.title, QStringLiteral("Property"));
        QCOMPARE(bare.labels["label_std_label_"], QStringLiteral("Standard"));
    }

    // Runs the same checks with and without the radix panel, since the panel takes its room from
    // the list. The list starts at x = 13 or x = 2 and is 150 - x - 2 wide: 135 or 146 pixels.
    void listLayoutWithAndWithoutRadixPanel()
    {
        for (bool radix : {false, true}) {
            TVUND_CfgCombo combo(&fixture->form);
            combo.SetCmpRadixVisible(radix);
            QComboBox *box = list(&combo);
            const int x = radix ? 13 : 2;
            QCOMPARE(box->x(), x);
            QCOMPARE(box->width(), 150 - x - 2);
            const int height = child<QFrame>(&combo, "component_container_")->height();
            QCOMPARE(height, box->height());
            // The list is centred, but an offset of 0 is replaced by 2. The check before makes
            // container and list equally high, so the difference is 0 and the expected y is 2.
            QCOMPARE(box->y(), (height - box->height()) / 2 == 0 ? 2 : (height - box->height()) / 2);
            QCOMPARE(child<QFrame>(&combo, "component_container_")->frameShape(),
                     radix ? QFrame::Panel : QFrame::NoFrame);
        }
    }

    void comboEntries()
    {
        TVUND_CfgCombo mode(&fixture->form);
        fixture->store("MODE", "1");
        mode.SetCmpCfgManName("MODE");
        // Entries are listed one by one even when names repeat. Behind the seven items stand the
        // values 0, 1, 2, 2, 3, 4, 5: Automatic too appears twice for one value, Same stands for
        // two different ones.
        QCOMPARE(items(&mode),
                 (QStringList{"Off", "On", "Automatic too", "Automatic too", "Same", "Same", "Überlast"}));
        QCOMPARE(list(&mode)->currentText(), QStringLiteral("On"));
        QCOMPARE(mode.CmpLabelCaption(), std::string("Mode"));

        TVUND_CfgCombo character(&fixture->form);
        character.SetCmpCfgManName("CHAR_W");
        // The combo component lists codes 32 to 127 of CHAR_W, 96 items, where the character
        // component lists all 169 up to the limit 200.
        QCOMPARE(list(&character)->count(), 96);
        QCOMPARE(list(&character)->itemText(65 - 32), QStringLiteral("A"));
        QCOMPARE(list(&character)->itemText(127 - 32), QStringLiteral("DEL"));

        TVUND_CfgCombo other(&fixture->form);
        other.SetCmpCfgManName("BYTE_U");
        QCOMPARE(list(&other)->count(), 0);
        // An empty list does not keep a value from being set by code: the 5 still reaches the
        // store.
        other.SetCmpValueActual(5);
        QCOMPARE(fixture->value("BYTE_U"), std::string("5"));
    }

    // Widths again follow the maximum: 100 gives eight binary or three octal digits, 300 gives
    // four hexadecimal ones, 65535 gives ten octal ones.
    void comboTextsByRadix_data()
    {
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("radix");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("hex 300") << 300 << int(rmbHex) << 10 << "000A";
        QTest::newRow("bin 100") << 100 << int(rmbBin) << 5 << "00000101";
        QTest::newRow("dec 300") << 300 << int(rmbDec) << 7 << "7";
        QTest::newRow("oct 100") << 100 << int(rmbOct) << 8 << "010";
        QTest::newRow("oct 65535") << 65535 << int(rmbOct) << 8 << "0000000010";
        // The width is a minimum and cuts nothing off. A maximum of 100 does not shorten the -1,
        // which appears as its full 32-bit pattern.
        QTest::newRow("hex negative") << 100 << int(rmbHex) << -1 << "FFFFFFFF";
        QTest::newRow("data define unbound") << 100 << int(rmbDataDef) << 1 << "";
    }
    void comboTextsByRadix()
    {
        QFETCH(int, maximum);
        QFETCH(int, radix);
        QFETCH(int, value);
        QFETCH(QString, text);
        TVUND_CfgCombo combo(&fixture->form);
        combo.SetCmpValueMaximum(maximum);
        combo.SetCmpRadix(static_cast<TRadixModeCombo>(radix));
        QCOMPARE(QString::fromStdString(combo.getRadixValue(value)), text);
    }

    void comboChoicesAndValues()
    {
        TVUND_CfgCombo mode(&fixture->form);
        mode.SetCmpCfgManName("MODE");
        int changes = 0;
        mode.OnComponentChange = [&](TVUND_CfgBase *) { ++changes; };
        // Two items of one name: the later value.
        choose(&mode, 4);
        QCOMPARE(mode.CmpValueActual(), 4);
        QCOMPARE(fixture->value("MODE"), std::string("4"));
        choose(&mode, 2);
        QCOMPARE(mode.CmpValueActual(), 2);
        QCOMPARE(changes, 2);
        // A name beyond ASCII finds its item too.
        choose(&mode, 6);
        QCOMPARE(fixture->value("MODE"), std::string("5"));
        choose(&mode, 2);
        QCOMPARE(changes, 4);
        // A value no entry shows: no selection, the state still evaluated.
        mode.SetCmpValueActual(9);
        QCOMPARE(list(&mode)->currentIndex(), -1);
        QCOMPARE(mode.validState(), 1);
        // The value held: nothing written, the selection left.
        list(&mode)->setCurrentIndex(0);
        mode.SetCmpValueActual(9);
        QCOMPARE(list(&mode)->currentIndex(), 0);
        QCOMPARE(changes, 5);

        // The radix by property marks at once; the entries change with the menu.
        mode.SetCmpRadix(rmbHex);
        QCOMPARE(child<QLabel>(&mode, "radix_panel_")->text(), QStringLiteral("x"));
        QCOMPARE(list(&mode)->itemText(1), QStringLiteral("On"));
        menuItem(&mode, "radix_popup_menu_", "data_format_hex")->trigger();
        QCOMPARE(list(&mode)->itemText(1), QStringLiteral("01"));
        // In hexadecimal the items for 3 and 4 read 03 and 04 and no longer share a text, so index
        // 5 leads to 4 without ambiguity.
        choose(&mode, 5);
        QCOMPARE(fixture->value("MODE"), std::string("4"));
        QVERIFY(menuItem(&mode, "radix_popup_menu_", "data_format_hex")->isChecked());
        QCOMPARE(menuItem(&mode, "radix_popup_menu_", "data_format_data_spec")->text(),
                 QStringLiteral("data_format_data_spec"));

        // Refused: the stored value comes back.
        fixture->manager->refuse = true;
        choose(&mode, 0);
        QCOMPARE(mode.CmpValueActual(), 4);
        fixture->manager->refuse = false;

        TVUND_CfgCombo unbound(&fixture->form);
        QCOMPARE(list(&unbound)->count(), 0);
        // Index -1 names no item. The component must take the signal on an empty list without
        // reading an entry, and the value remains 0.
        emit list(&unbound)->activated(-1);
        QCOMPARE(unbound.CmpValueActual(), 0);
        QCOMPARE(unbound.validState(), 2);
    }

    void comboPanelShowsNames()
    {
        // Only the standard is stored here, so the panel's On must come from the standard and not
        // from the actual value. The limits 0 and 5 are shown by their entry names as well, not as
        // numbers.
        fixture->store("MODE", "1", 2);
        TVUND_CfgCombo mode(&fixture->form);
        mode.SetCmpCfgManName("MODE");
        QCOMPARE(list(&mode)->palette().color(QPalette::Button), QColor(0, 255, 0));
        PanelView panel = openPropertyPanel(&mode);
        QCOMPARE(panel.labels["label_min_"], QStringLiteral("Off"));
        QCOMPARE(panel.labels["label_max_"], QStringLiteral("Überlast"));
        QCOMPARE(panel.labels["label_std_"], QStringLiteral("On"));
    }

    // Refilling is needed only when the texts to show differ from those in the list. The test goes
    // through equal items, equally many items with other texts, and fewer items after binding to
    // another parameter.
    void aReReadRefillsTheListOnlyWhenItsItemsChange()
    {
        TVUND_CfgCombo mode(&fixture->form);
        mode.SetCmpCfgManName("MODE");
        const QStringList names = items(&mode);
        // Emptying the drop-down removes rows from its model, so the spy notices a refill even
        // when the new items equal the old ones, which comparing texts could not show.
        QSignalSpy refills(list(&mode)->model(), &QAbstractItemModel::rowsRemoved);
        // The same items: the list kept, the selection moved to the stored value.
        fixture->store("MODE", "3");
        QVERIFY(mode.reInitFromCongigManager());
        QCOMPARE(items(&mode), names);
        QCOMPARE(list(&mode)->currentText(), QStringLiteral("Same"));
        QCOMPARE(refills.count(), 0);
        // As many items with other texts, then another parameter's fewer items.
        mode.SetCmpRadix(rmbHex);
        // SetCmpRadix left the names in place; the re-read finds seven items as before but with
        // other texts. Comparing the counts alone would keep the old names.
        QVERIFY(mode.reInitFromCongigManager());
        QCOMPARE(items(&mode), (QStringList{"00", "01", "02", "02", "03", "04", "05"}));
        QCOMPARE(list(&mode)->currentText(), QStringLiteral("03"));
        mode.SetCmpRadix(rmbDataDef);
        fixture->store("SEL_3", "2");
        mode.SetCmpCfgManName("SEL_3");
        QCOMPARE(items(&mode), (QStringList{"SEL_3.V0", "SEL_3.V1", "SEL_3.V2"}));
        QCOMPARE(list(&mode)->currentIndex(), 2);

        TVUND_CfgChar character(&fixture->form);
        character.SetCmpCfgManName("CHAR_W");
        fixture->store("CHAR_A", "66");
        // From 169 items to 128 and then to none: the same component is bound again each time, and
        // no item of the former parameter may remain.
        character.SetCmpCfgManName("CHAR_A");
        QCOMPARE(list(&character)->count(), 128);
        QCOMPARE(list(&character)->currentIndex(), 66);
        character.SetCmpCfgManName("BYTE_U");
        QCOMPARE(list(&character)->count(), 0);
    }

    void aPageOfListsReReadsQuickly()
    {
        // Owns the 150 components and is destroyed at the end of the test, before cleanup() takes
        // away their parent form.
        std::vector<std::unique_ptr<TVUND_CfgBase>> page;
        for (int i = 0; i < 50; ++i) {
            auto character = std::make_unique<TVUND_CfgChar>(&fixture->form);
            character->SetCmpCfgManName("CHAR_A");
            page.push_back(std::move(character));
            auto combo = std::make_unique<TVUND_CfgCombo>(&fixture->form);
            combo->SetCmpCfgManName("BIG");
            page.push_back(std::move(combo));
            auto text = std::make_unique<TVUND_CfgString>(&fixture->form);
            text->SetCmpCfgManName(i % 2 ? "TEXT10" : "NAME");
            page.push_back(std::move(text));
        }
        QElapsedTimer clock;
        // Started after the page is built, so creating and first binding the components is not
        // part of the measured time.
        clock.start();
        for (auto &component : page)
            QVERIFY(component->reInitFromCongigManager());
        const qint64 ms = clock.elapsed();
        qInfo("re-reading 50 character and 50 combo components of 128 entries and 50 strings: %lld ms", ms);
        // The goal (well under 100 ms) is a release build\'s; under the sanitizers on a
        // loaded machine the bound only catches a gross slowdown, so the test never flakes.
        QVERIFY(ms < 1000);
    }

private:
    std::unique_ptr<ComponentFixture> fixture;
};

// Supplies main() with the application object that widgets need. The moc file is included after it
// because a class with Q_OBJECT defined in a source file needs its generated code in the same
// translation unit.
QTEST_MAIN(CharComboTest)
#include "CharComboTest.moc"
