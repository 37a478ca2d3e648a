// The parameter tree window over the real configuration manager: the value
// texts by type and format, the rows and their states, the columns, rebuilds
// and the texts of each language file.
#include "LangReader.h"
#include "TTreeConfigForm.h"
#include "TTreeConfigOptionsForm.h"
#include "TreeFixture.h"
#include "TreeValueText.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QMenu>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

namespace {

using Layout = SkarnCfgConfigLayout;
using Parameter = Layout::Parameter;

// Members without a text of their own show their path.
const QStringList rowNames{"WORD_A",      "WORD_NEG",          "HIGH", "RO",     "FLAGS", "FLAGS.BIT0", "FLAGS.BIT3",
                           "FLAGS.INNER", "FLAGS.INNER.DEEP", "MODE", "LETTER", "DW",    "NAME"};

// Ties the form to rowNames: a name's index in that list is its row number, so the list must keep
// the order in which the tree builds its rows. A parameter added to the fixture's layout needs its
// name at the matching place here, unless it is hidden. A name that is not in the list gives -1.
struct Window : TreeWindow {
    // The form gets a raw pointer to the fixture's device, so the fixture has to be declared
    // before the window and is then destroyed after it. Without a device the fixture may still
    // hold a manager.
    explicit Window(TreeFixture &fixture, bool withDevice = true)
        : TreeWindow(withDevice ? fixture.device.get() : nullptr, false)
    {
    }
    QString text(int row, int column) const { return form->rowItem(row)->text(column); }
    int row(const QString &name) const { return static_cast<int>(rowNames.indexOf(name)); }
};

} // namespace

// Each private slot is one test. The slots build their own fixture, and their own window where
// they need one, so stored values and changed limits do not carry over through the fixture.
class TreeConfigWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Checks the text function alone, without a window. As the cases show, format 1 is
    // hexadecimal, 2 octal, 3 binary and 4 data specific, while 0, -1 and the unknown 9 give plain
    // decimal for a word.
    void valueTextsByTypeAndFormat()
    {
        // Not used by name below, but it has to live through the test: it holds the language
        // reader for the English texts such as Off and On.
        TreeFixture fixture;
        // The addition argument means something different by type. Here it is the length of a
        // string, the number of items of a selection and, in itemsOf, the value of a selection
        // item.
        auto make = [](std::uint32_t type, Layout::ParameterList items = {}, std::uint32_t addition = 0) {
            return std::make_unique<Parameter>("P", type, 0, addition, 0, items, nullptr, true, false, false, 0, 0,
                                               1);
        };
        const auto itemsOf = [](std::initializer_list<std::pair<const char *, std::uint32_t>> list) {
            Layout::ParameterList items;
            for (auto [name, value] : list)
                items.push_back(std::make_unique<Parameter>(name, Layout::SELECTION_ITEM, 0, value, 0,
                                                            Layout::ParameterList{}, nullptr, true, false, false, 0,
                                                            0, 1));
            return items;
        };
        const auto bit = make(Layout::BIT);
        const auto byte = make(Layout::BYTE);
        const auto word = make(Layout::WORD);
        const auto dword = make(Layout::DWORD);
        const auto character = make(Layout::CHARACTER);
        const auto three = make(Layout::THREE_BYTE_SELECTION, itemsOf({{"Z", 0}}), 1);
        // B and C share the value 2 on purpose. The expected text for 2 is P.C, so the last
        // matching item wins, and 9, which no item has, gives an empty text.
        const auto selection = make(Layout::WORD_SELECTION, itemsOf({{"A", 1}, {"B", 2}, {"C", 2}}), 3);
        const auto string = make(Layout::STRING, {}, 8);
        // The table holds raw pointers, so the parameters above must stay alive until the loop
        // ends. The digit count follows the type: a byte pads to 2, 3 and 8 digits in formats 1 to
        // 3, a word to 4, 6 and 16. It is a minimum for hexadecimal, as 300 in a byte gives 12C. A
        // word of -1 keeps all 32 bits in hexadecimal and octal but only 16 digits in binary.
        const struct {
            const Parameter *parameter;
            std::int32_t value;
            int format;
            std::string text;
        } cases[] = {
            {bit.get(), 1, 1, "1"},
            {bit.get(), 1, 3, "1"},
            {bit.get(), 0, 4, "Off"},
            {bit.get(), 1, 4, "On"},
            {bit.get(), 2, 4, ""},
            {byte.get(), 5, 1, "05"},
            {byte.get(), 5, 2, "005"},
            {byte.get(), 5, 3, "00000101"},
            {byte.get(), 300, 1, "12C"},
            {byte.get(), 5, 4, "5"},
            {word.get(), 10, 0, "10"},
            {word.get(), 10, 1, "000A"},
            {word.get(), 10, 2, "000012"},
            {word.get(), 10, 3, "0000000000001010"},
            {word.get(), -1, 0, "-1"},
            {word.get(), -1, 1, "FFFFFFFF"},
            {word.get(), -1, 2, "37777777777"},
            {word.get(), -1, 3, "1111111111111111"},
            {word.get(), -5, -1, "-5"},
            {word.get(), 7, 9, "7"},
            {dword.get(), 255, 1, "000000FF"},
            {dword.get(), 255, 2, "000000000377"},
            {dword.get(), 1, 3, "00000000000000000000000000000001"},
            {three.get(), 1, 1, "000001"},
            {three.get(), 1, 2, "000000001"},
            {three.get(), 1, 3, "000000000000000000000001"},
            {character.get(), 74, 4, getLangText("ASCII", "ascii_04a")},
            {character.get(), 74, 1, "4A"},
            {selection.get(), 1, 4, "P.A"},
            {selection.get(), 2, 4, "P.C"},
            {selection.get(), 9, 4, ""},
            {selection.get(), 2, 1, "0002"},
            {string.get(), 6, 1, "06"},
            {string.get(), 6, 4, "6"},
        };
        // QCOMPARE leaves the test function on a mismatch, so the cases after the first failing
        // one are not reached.
        for (const auto &c : cases)
            QCOMPARE(QString::fromStdString(treevalue::valueText(*c.parameter, c.value, c.format)),
                     QString::fromStdString(c.text));
        // The character case compares two results of the same lookup and would also pass if both
        // were just the key. This line rules that out.
        QVERIFY(getLangText("ASCII", "ascii_04a") != "ascii_04a");
    }

    // Compares one full build with the fixture's preset values. HIDDEN and FLAGS.SECRET are set
    // invisible in the layout, which is why 13 rows are expected.
    void rowsCellsAndStates()
    {
        TreeFixture fixture;
        Window window(fixture);
        TTreeConfigForm &form = *window.form;
        form.DisplayFormExecute();
        // Has to come before the loop, which indexes rowNames by the form's row count.
        QCOMPARE(form.rowCount(), rowNames.size());
        for (int row = 0; row < form.rowCount(); ++row)
            QCOMPARE(window.text(row, 0), rowNames[row]);
        // Parameter, address, act_val, std_val.
        QCOMPARE(form.ParameterTree->columnCount(), 4);
        // The index depends on the columns shown: name 0, address 1, actual value 2. With the
        // format column switched on, the actual value moves to 3.
        QCOMPARE(form.ActualColumn, 2);
        QCOMPARE(form.RowFormats.size(), std::size_t(13));
        // A top-level row starts with -1 and a member with 4. Both show the data specific text,
        // but the stored numbers differ.
        QCOMPARE(form.RowFormats[0], -1);
        QCOMPARE(form.RowFormats[window.row("FLAGS.BIT0")], 4);

        // Levels, and each structure starts collapsed.
        QCOMPARE(form.parentRow(window.row("FLAGS.BIT3")), window.row("FLAGS"));
        // The parent is the nearest enclosing structure, not the top-level row, and a top-level
        // row answers -1.
        QCOMPARE(form.parentRow(window.row("FLAGS.INNER.DEEP")), window.row("FLAGS.INNER"));
        QCOMPARE(form.parentRow(window.row("FLAGS.INNER")), window.row("FLAGS"));
        QCOMPARE(form.parentRow(window.row("MODE")), -1);
        QVERIFY(!form.rowItem(window.row("FLAGS"))->isExpanded());
        QVERIFY(!form.rowItem(window.row("FLAGS.INNER"))->isExpanded());

        const QColor white = TTreeConfigForm::toColor(TTreeConfigForm::NormalColor);
        const QColor error = TTreeConfigForm::toColor(TTreeConfigForm::ErrorColor);
        const QColor differs = TTreeConfigForm::toColor(TTreeConfigForm::StdDiffColor);
        // Red and blue differ in this colour, so swapping them in toColor would show here. The
        // 0x00FF00 of MODE reads the same in either order and could not reveal it.
        QCOMPARE(differs, QColor(0xF1, 0xF2, 0xB3));
        const QColor face = form.buttonFace();
        const QString letter = QString::fromStdString(getLangText("ASCII", "ascii_04a"));
        // The expected state follows from the fixture's values and limits. HIGH holds 200 with a
        // maximum of 100, so the actual cell shows the out-of-range text with status 0, although
        // actual and standard are equal. WORD_NEG holds 5 against a standard of 7, which gives the
        // difference colour and status 1. A bit's address is byte and bit number, as in 8.3, and a
        // structure shows neither address nor value.
        const struct {
            const char *name;
            const char *address;
            QString actual;
            QString standard;
            QColor colour;
            int status; // -1 none
        } rows[] = {
            {"WORD_A", "0", "10", "10", white, -1},
            {"WORD_NEG", "2", "5", "7", differs, 1},
            {"HIGH", "4", "Out of range", "200", error, 0},
            {"RO", "6", "3", "3", face, -1},
            {"FLAGS", "", "", "", white, -1},
            {"FLAGS.BIT0", "8.0", "Off", "Off", white, -1},
            {"FLAGS.BIT3", "8.3", "On", "Off", differs, 1},
            {"FLAGS.INNER", "", "", "", white, -1},
            {"FLAGS.INNER.DEEP", "9", "Out of range", "60", error, 0},
            {"MODE", "12", "MODE.AUTO2", "MODE.AUTO2", white, -1},
            {"LETTER", "13", letter, letter, white, -1},
            {"DW", "16", "255", "255", white, -1},
            {"NAME", "20", "ab", "ab", white, -1},
        };
        for (const auto &r : rows) {
            const int row = window.row(QString::fromLatin1(r.name));
            QCOMPARE(window.text(row, 1), QString::fromLatin1(r.address));
            QCOMPARE(window.text(row, 2), r.actual);
            QCOMPARE(window.text(row, 3), r.standard);
            QCOMPARE(form.cellColor(row, 2), r.colour);
            // A row without a status must have no entry at all, so the map is asked with count.
            // Calling at on a missing key would throw.
            if (r.status < 0)
                QVERIFY(!form.StatusPictures.count(row));
            else
                QCOMPARE(form.StatusPictures.at(row), r.status);
            // The standard column keeps the button face in all rows, even for HIGH, whose standard
            // value 200 is beyond the limit as well.
            QCOMPARE(form.cellColor(row, 3), face);
        }
        // The parameter's own colour on the address cell.
        QCOMPARE(form.cellColor(window.row("MODE"), 1), QColor(0, 0xFF, 0));
        // No colour was set for WORD_A, so its address cell falls back to the button face.
        QCOMPARE(form.cellColor(window.row("WORD_A"), 1), face);
        // Type pictures: every top-level row the structure picture, members by type.
        QCOMPARE(form.TypePictures.at(window.row("WORD_A")), 0);
        QCOMPARE(form.TypePictures.at(window.row("FLAGS.BIT0")), 1);
        QCOMPARE(form.TypePictures.at(window.row("FLAGS.INNER")), 0);
        QCOMPARE(form.TypePictures.at(window.row("FLAGS.INNER.DEEP")), 2);
    }

    // For a string the limits 2 and 6 apply to the length of the text: one character is too short,
    // seven are too long and six still pass. Unlike a number out of range, the cell keeps showing
    // the text itself and only its colour tells of the error.
    void stringRowsTestTheirLength()
    {
        TreeFixture fixture;
        Window window(fixture);
        const int row = window.row("NAME");
        const struct {
            const char *actual;
            const char *standard;
            QColor colour;
        } cases[] = {
            {"a", "a", TTreeConfigForm::toColor(TTreeConfigForm::ErrorColor)},
            {"abcdefg", "abcdefg", TTreeConfigForm::toColor(TTreeConfigForm::ErrorColor)},
            {"abcdef", "abcdef", TTreeConfigForm::toColor(TTreeConfigForm::NormalColor)},
            {"abc", "abd", TTreeConfigForm::toColor(TTreeConfigForm::StdDiffColor)},
        };
        for (const auto &c : cases) {
            // Data set 0 is the actual one and 2 the standard one. Storing changes only the data,
            // so the rebuild below is needed before the cells are read. The same window serves all
            // cases, so the normal colour in the third case also shows that the error colour of
            // the second did not stay.
            fixture.store("NAME", c.actual, 0);
            fixture.store("NAME", c.standard, 2);
            window.form->DisplayFormExecute();
            QCOMPARE(window.text(row, 2), QString::fromLatin1(c.actual));
            QCOMPARE(window.form->cellColor(row, 2), c.colour);
        }
    }

    // Limits count as the parameter counts: a layout's default upper limit
    // 0xFFFFFFFF is no limit for an unsigned parameter, not -1.
    void limitsCountAsTheParameterCounts()
    {
        // The limits are passed as raw 32-bit patterns, and the signed flag decides how they are
        // read. 0xFFFFFFFF is 4294967295 for an unsigned parameter and -1 for a signed one.
        const auto make = [](std::uint32_t type, std::uint32_t minimum, std::uint32_t maximum, bool isSigned) {
            Parameter p("P", type, 0, type == Layout::STRING ? 8 : 0, 0, {}, nullptr, true, false, false, 0, 0, 1);
            p.SetMinimum(minimum);
            p.SetMaximum(maximum);
            p.SetSigned(isSigned);
            return p;
        };
        // An unsigned DWORD value of -1 counts as 4294967295: it fits under a maximum of
        // 0xFFFFFFFF but not under 0x7FFFFFFF. For the signed word the range is -1 to 100, so -2
        // and 101 are outside. The range 0x0A to 0x270F is 10 to 9999. The string case passes with
        // 12 although its addition is 8, because only the limits count.
        const struct {
            Parameter parameter;
            std::int64_t value;
            bool outside;
        } cases[] = {
            {make(Layout::BIT, 0, 0xFFFFFFFFu, false), 1, false},
            {make(Layout::DWORD, 0, 0xFFFFFFFFu, false), -1, false}, // the pattern 0xFFFFFFFF
            {make(Layout::STRING, 0, 0xFFFFFFFFu, false), 12, false},
            {make(Layout::WORD, 0x0A, 0x270F, false), 25600, true},
            {make(Layout::WORD, 0x0A, 0x270F, false), 9, true},
            {make(Layout::WORD, 0x0A, 0x270F, false), 100, false},
            {make(Layout::DWORD, 0, 0x7FFFFFFF, false), -1, true},
            {make(Layout::WORD, 0xFFFFFFFFu, 100, true), -1, false},
            {make(Layout::WORD, 0xFFFFFFFFu, 100, true), -2, true},
            {make(Layout::WORD, 0xFFFFFFFFu, 100, true), 101, true},
        };
        for (const auto &c : cases)
            QCOMPARE(treevalue::outsideLimits(c.parameter, c.value), c.outside);

        // A row without limits of its own shows its value, not the out-of-range text.
        TreeFixture fixture;
        // Changes the manager's own layout, so it has to happen before the tree is built.
        fixture.manager->getLayout().findParameter("FLAGS.BIT3")->SetMaximum(0xFFFFFFFFu);
        // The fixture leaves this bit at actual 1 and standard 0. Storing 0 makes them equal, so
        // the difference colour cannot hide the result. If the maximum were read as -1, the value
        // 0 would lie above it and the row would turn to the error colour.
        fixture.store("FLAGS.BIT3", "0", 0);
        Window window(fixture);
        window.form->DisplayFormExecute();
        const int row = window.row("FLAGS.BIT3");
        QCOMPARE(window.form->cellColor(row, 2), TTreeConfigForm::toColor(TTreeConfigForm::NormalColor));
        QVERIFY(window.text(row, 2) != QString::fromStdString(getLangText("CONFIGURATION", "data_out_of_range")));
    }

    // Builds twice with unchanged data. Formats, pictures or rows left over from the first build
    // would make the second one differ.
    void rebuildHoldsWhatOneBuildHolds()
    {
        TreeFixture fixture;
        Window window(fixture);
        TTreeConfigForm &form = *window.form;
        form.DisplayFormExecute();
        // These are copies, taken before the second build changes the form's members.
        const auto formats = form.RowFormats;
        const auto status = form.StatusPictures;
        const auto types = form.TypePictures;
        form.DisplayFormExecute();
        QCOMPARE(form.rowCount(), rowNames.size());
        // Of the 13 rows four lie inside FLAGS (BIT0, BIT3, INNER and DEEP), which leaves 9 at the
        // top level.
        QCOMPARE(form.ParameterTree->topLevelItemCount(), 9);
        QVERIFY(form.RowFormats == formats);
        QVERIFY(form.StatusPictures == status);
        QVERIFY(form.TypePictures == types);
        // The lookup goes by parameter pointer and must lead to the row of the new build, even for
        // a nested member.
        QCOMPARE(form.findRow(fixture.manager->getLayout().findParameter("FLAGS.INNER.DEEP")), window.row("FLAGS.INNER.DEEP"));
    }

    // The window goes while still shown: hiding it lays the coloured rows out
    // once more after the form's own members are gone.
    void aShownFilledWindowIsDestroyedCleanly()
    {
        TreeFixture fixture;
        Window window(fixture);
        TTreeConfigForm &form = *window.form;
        form.show();
        // Waits until the window is really on screen, since the test is about destroying a form
        // that has been shown.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.ExpandTreeExecute();
        const int high = window.row("HIGH");
        QCOMPARE(form.cellColor(high, 2), TTreeConfigForm::toColor(TTreeConfigForm::ErrorColor));
        QCOMPARE(form.cellColor(high, 3), form.buttonFace());
        // A rebuild and a fit to the width leave the tree's layout pending.
        form.DisplayFormExecute();
        form.FormResize();
        QVERIFY(form.isVisible());
        // Deletes the form ahead of the window's destructor. The guarded pointer becomes null with
        // it, so the destructor then deletes nothing. The reference named form must not be used
        // after this line.
        delete window.form.data();
        QVERIFY(window.form.isNull());
    }

    // Two ways to an empty tree: a null device while a manager exists, and no manager at all. The
    // columns and their headers are built in both.
    void noDeviceOrNoManagerGivesColumnsOnly()
    {
        {
            // The inner block ends the first fixture and window before the second pair is made, so
            // their lifetimes do not overlap.
            TreeFixture fixture;
            Window window(fixture, false);
            window.form->DisplayFormExecute();
            QCOMPARE(window.form->rowCount(), 0);
            QCOMPARE(window.form->ParameterTree->columnCount(), 4);
        }
        TreeFixture fixture("language_eng.txt", false);
        Window window(fixture, false);
        // Only has to be non-null, so that the missing manager and not a missing device leaves the
        // tree empty. It points to no real device, so nothing may be read through it.
        window.form->DeviceConfig = reinterpret_cast<CfgQuilbyDevice *>(&fixture);
        window.form->DisplayFormExecute();
        QCOMPARE(window.form->rowCount(), 0);
        QCOMPARE(window.form->ParameterTree->headerItem()->text(2), QStringLiteral("Actual value"));
    }

    void formatChoiceAndLimitsColumns()
    {
        TreeFixture fixture;
        Window window(fixture);
        TTreeConfigOptionsForm *options = TreeConfigOptionsForm;
        // Stops the test here if there is no options form, before the pointer is used.
        QVERIFY(options);
        options->MinValue->setChecked(true);
        options->MaxValue->setChecked(true);
        options->setFormatIndex(1);
        window.form->DisplayFormExecute();
        const int row = window.row("WORD_NEG");
        QCOMPARE(window.text(row, 2), QStringLiteral("0005"));
        // With address and standard shown, the minimum is column 4 and the maximum column 5. The
        // minimum -1 prints all 32 bits, the maximum 100 is 0064 in four digits. For NAME the 02
        // is the shortest allowed length.
        QCOMPARE(window.text(row, 4), QStringLiteral("FFFFFFFF"));
        QCOMPARE(window.text(row, 5), QStringLiteral("0064"));
        QCOMPARE(window.text(window.row("NAME"), 4), QStringLiteral("02"));
        // No choice counts as data specific.
        options->setFormatIndex(-1);
        window.form->DisplayFormExecute();
        QCOMPARE(window.text(window.row("FLAGS.BIT0"), 2), QStringLiteral("Off"));
        // A top-level row redisplayed alone takes its own entry, -1: data specific.
        options->setFormatIndex(1);
        // Refreshing all rows applies the chosen format 1, so MODE shows its value 2 as 02 instead
        // of the item name.
        window.form->RefreshAllParameterInTheConfigTreeExecute();
        QCOMPARE(window.text(window.row("MODE"), 2), QStringLiteral("02"));
        // The single refresh works on the current row, so the row has to be selected first.
        window.form->setCurrentRow(window.row("MODE"));
        window.form->RefreshParameterInConfigTreeExecute();
        QCOMPARE(window.text(window.row("MODE"), 2), QStringLiteral("MODE.AUTO2"));
    }

    void columnsHeadersWidthsAndAlignment()
    {
        TreeFixture fixture;
        Window window(fixture);
        TTreeConfigForm &form = *window.form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The expected widths below are worked out from these 684 pixels. If this fails, the
        // numbers in the table do not hold either.
        QCOMPARE(form.ParameterTree->width(), 692 - 8);
        TTreeConfigOptionsForm *options = TreeConfigOptionsForm;
        // The name column takes 203 pixels and the address 50, and the other columns share the
        // rest in whole pixels. The first case gives (684 - 203 - 50) / 2 = 215, the second,
        // without an address, 684 - 203 = 481, and the last 431 / 5 = 86. Only in the last case
        // does a resize expect another width, 100.
        const struct {
            bool format, address, standard, min, max;
            QStringList headers;
            int built; // width of the value columns at the build
            int resized;
        } cases[] = {
            // The name column takes the longest name (203 pixels), the values the rest.
            {false, true, true, false, false, {"Parameter", "Address", "Actual value", "Standard value"}, 215, 215},
            {false, false, false, false, false, {"Parameter", "Actual value"}, 481, 481},
            {false, true, false, false, false, {"Parameter", "Address", "Actual value"}, 431, 431},
            {true, true, true, true, true,
             {"Parameter", "Format", "Address", "Actual value", "Standard value", "Minimum", "Maximum"}, 86, 100},
        };
        for (const auto &c : cases) {
            options->Format->setChecked(c.format);
            options->Address->setChecked(c.address);
            options->StandardParameter->setChecked(c.standard);
            options->MinValue->setChecked(c.min);
            options->MaxValue->setChecked(c.max);
            // Gives each case the same start, whatever width the case before left. A build that
            // kept the 200 would give (684 - 200 - 50) / 2 = 217 in the first case, not 215.
            form.ParameterTree->setColumnWidth(0, 200);
            form.DisplayFormExecute();
            QStringList headers;
            for (int column = 0; column < form.ParameterTree->columnCount(); ++column)
                headers << form.ParameterTree->headerItem()->text(column);
            QCOMPARE(headers, c.headers);
            // Gives -1 when the address is not shown. The loop below starts at column 1, so no
            // column is then taken for the address.
            const int address = static_cast<int>(c.headers.indexOf("Address"));
            // The shared width, or a column's longest value when that is wider.
            const auto widths = [&](int shared) {
                // The text width depends on the font in use, so it is measured rather than written
                // down. The iterator also visits rows in collapsed structures, so their texts
                // count too, each with 8 pixels added.
                const QFontMetrics metrics = form.ParameterTree->fontMetrics();
                for (int column = 1; column < form.ParameterTree->columnCount(); ++column) {
                    int longest = 0;
                    for (QTreeWidgetItemIterator it(form.ParameterTree); *it; ++it)
                        longest = std::max(longest, metrics.horizontalAdvance((*it)->text(column)) + 8);
                    QCOMPARE(form.ParameterTree->columnWidth(column),
                             std::max(longest, column == address ? 50 : shared));
                    QCOMPARE(form.rowItem(0)->textAlignment(column), int(Qt::AlignCenter));
                }
            };
            widths(c.built);
            // Resizing recomputes the widths without a rebuild, so they are checked a second time.
            form.FormResize();
            widths(c.resized);
            if (c.format)
                QCOMPARE(window.text(0, 1), QStringLiteral("Data specific"));
        }
    }

    // Collects the visible texts of both forms for each language and looks for bare keys. Keys
    // such as data_out_of_range contain an underscore, so a text with one counts as not
    // translated.
    void everyLanguageFileHasTheTexts()
    {
        for (const char *file : {"language_eng.txt", "language_de.txt", "language_fr.txt"}) {
            TreeFixture fixture(file);
            Window window(fixture);
            // These boxes bring in the optional columns, so that their headers are among the texts
            // checked.
            TreeConfigOptionsForm->Format->setChecked(true);
            TreeConfigOptionsForm->MinValue->setChecked(true);
            TreeConfigOptionsForm->MaxValue->setChecked(true);
            window.form->DisplayFormExecute();
            window.form->InitFormWithActualLanguageExecute();
            TreeConfigOptionsForm->InitFormWithActualLanguageExecute();
            QStringList texts;
            for (int column = 0; column < window.form->ParameterTree->columnCount(); ++column)
                texts << window.form->ParameterTree->headerItem()->text(column);
            // Separators are actions too but carry no text to translate, so they are left out.
            for (QAction *action : window.form->findChildren<QAction *>())
                if (!action->isSeparator())
                    texts << action->text();
            for (QMenu *menu : window.form->findChildren<QMenu *>())
                texts << menu->title();
            for (QAbstractButton *button : TreeConfigOptionsForm->findChildren<QAbstractButton *>())
                texts << button->text();
            for (QGroupBox *box : TreeConfigOptionsForm->findChildren<QGroupBox *>())
                texts << box->title();
            // With the format column shown, column 3 is the actual value. The three cells there
            // give the out-of-range text, the text for off and the text for on, and column 1 gives
            // the name of the data specific format.
            texts << window.form->windowTitle() << TreeConfigOptionsForm->windowTitle()
                  << window.text(window.row("HIGH"), 3) << window.text(window.row("FLAGS.BIT0"), 3)
                  << window.text(window.row("FLAGS.BIT3"), 3) << window.text(0, 1);
            for (const QString &text : texts) {
                // A null string passes, meaning no text was set. A text that was set but is empty
                // fails.
                QVERIFY2(!text.isEmpty() || text.isNull(), qPrintable(QString::fromLatin1(file)));
                QVERIFY2(!text.contains('_') && text != "CONFIG_TREE_FORM",
                         qPrintable(QString::fromLatin1(file) + ": " + text));
            }
        }
    }
};

// Supplies main with the application object that widgets need and runs the slots. The moc output
// is included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TreeConfigWindowTest)
#include "TreeConfigWindowTest.moc"
