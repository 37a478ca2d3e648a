// The decisions of the connection modules' graphic configuration that need
// no window: the data-mode table both ways, the groups a differing value
// marks, the value marks at and beyond the limits, the colour conversion and
// the clamping of a typed number.
#include "ModuleDecisions.h"

#include <QtTest>

#include <map>
#include <tuple>

using namespace modulecfg;

class ModuleDecisionsTest : public QObject {
    Q_OBJECT
private slots:
    void dataModeTableBothWays()
    {
        // value: data bits, stop bits, parity (item indices).
        const std::map<int, DataModeSelection> table = {
            {1, {0, 1, 0}}, {2, {0, 0, 1}},  {3, {0, 1, 1}},  {4, {0, 0, 2}},  {5, {0, 1, 2}},
            {6, {1, 0, 0}}, {7, {1, 1, 0}},  {8, {1, 0, 1}},  {9, {1, 1, 1}},  {10, {1, 0, 2}},
            {11, {1, 1, 2}}, {12, {1, 0, 0}}, {13, {2, 0, 0}},
        };
        // Runs past both ends of the table, so that values such as 0 and 14 are seen to give no
        // selection.
        for (int value = -2; value <= 15; ++value) {
            const auto shown = dataModeSelection(value);
            const auto row = table.find(value);
            QCOMPARE(shown.has_value(), row != table.end());
            if (!shown)
                continue;
            // The table lists stop bits before parity, but dataModeValue takes parity second.
            // Value 2, shown as {0, 0, 1}, is therefore asked for as (0, 1, 0).
            QCOMPARE(*shown, row->second);
            // Shown selections write the value back; 12 is never written.
            const auto written = dataModeValue(shown->dataBits, shown->parity, shown->stopBits);
            QVERIFY(written);
            // 12 shows the same selection as 6, items 1, 0, 0, so the way back can only give one
            // of them.
            QCOMPARE(*written, value == 12 ? 6 : value);
        }
    }

    // Every combination of the three groups, a group without selection (-1)
    // included.
    void clickTableOverEveryCombination()
    {
        // Holds the combinations that give a value. One missing from the map must give none.
        std::map<std::tuple<int, int, int>, int> written; // data bits, parity, stop bits
        const int rows[][4] = {{0, 1, 0, 2}, {0, 1, 1, 3}, {0, 2, 0, 4}, {0, 2, 1, 5}, {1, 0, 0, 6},
                               {1, 0, 1, 7}, {1, 1, 0, 8}, {1, 1, 1, 9}, {1, 2, 0, 10}, {1, 2, 1, 11}};
        for (const auto &r : rows)
            written[{r[0], r[1], r[2]}] = r[3];
        // The stop bits play no part here: even without a selection among them the value is 1.
        for (int stop = -1; stop <= 1; ++stop)
            written[{0, 0, stop}] = 1; // 7 bits without parity: two stop bits
        // The third data bits item gives 13 whatever the other two groups say, an unselected one
        // included.
        for (int parity = -1; parity <= 2; ++parity)
            for (int stop = -1; stop <= 1; ++stop)
                written[{2, parity, stop}] = 13;
        // 4 x 4 x 3 gives 48 combinations, of which 10 + 3 + 12 = 25 have a value. The other 23,
        // such as (1, 0, -1), must give none.
        for (int bits = -1; bits <= 2; ++bits)
            for (int parity = -1; parity <= 2; ++parity)
                for (int stop = -1; stop <= 1; ++stop) {
                    const auto expected = written.find({bits, parity, stop});
                    const auto value = dataModeValue(bits, parity, stop);
                    // Compares presence first, so that a value too many fails as well as a missing
                    // one, and expected is not dereferenced at the end of the map.
                    QVERIFY2(value.has_value() == (expected != written.end()),
                             qPrintable(QStringLiteral("%1 %2 %3").arg(bits).arg(parity).arg(stop)));
                    if (value)
                        QCOMPARE(*value, expected->second);
                }
    }

    // A group is marked where its selection differs from that of value 6, items 1, 0, 0. Value 1
    // shows 7 bits and two stop bits without parity, so data bits and stop bits are marked and
    // parity is not. 12 looks like 6 and marks nothing, and neither do values outside the table.
    void aDifferingDataModeMarksItsGroupsByTheValueAlone()
    {
        // data bits, parity, stop bits
        const std::map<int, DataModeMarks> marks = {
            {1, {true, false, true}},  {2, {true, true, false}},  {3, {true, true, true}},
            {4, {true, true, false}},  {5, {true, true, true}},   {6, {false, false, false}},
            {7, {false, false, true}}, {8, {false, true, false}}, {9, {false, true, true}},
            {10, {false, true, false}}, {11, {false, true, true}}, {12, {false, false, false}},
            {13, {true, false, false}}, {0, {}}, {14, {}}, {-1, {}},
        };
        for (const auto &[value, expected] : marks)
            QVERIFY2(dataModeMarks(value) == expected, qPrintable(QString::number(value)));
    }

    void valueMarksAtAndBeyondTheLimits()
    {
        // The limits belong to the valid range and are checked before the standard: 8 with limits
        // 0 to 7 is invalid although its standard is 8 too. A negative value is fine where the
        // lower limit allows it, as -1 does with -1 to 1000.
        struct Case {
            int value, min, max, standard;
            ValueMark mark;
        } cases[] = {
            {0, 0, 7, 0, ValueMark::None},    {7, 0, 7, 3, ValueMark::Differs}, {-1, 0, 7, 0, ValueMark::Invalid},
            {8, 0, 7, 8, ValueMark::Invalid}, {-1, -1, 1000, -1, ValueMark::None}, {3, 0, 7, 3, ValueMark::None},
        };
        for (const Case &c : cases)
            QCOMPARE(valueMark(c.value, c.min, c.max, c.standard), c.mark);
    }

    void coloursAndTypedNumbers()
    {
        // The colour number keeps red in its lowest byte and the result has it in the highest, so
        // red and blue change places: 255 is pure red and becomes 0xFF0000.
        QCOMPARE(rgbOfColour(0x80FFFF), 0xFFFF80u);
        QCOMPARE(rgbOfColour(255), 0xFF0000u);
        QCOMPARE(clampedNumberText("300", 1, 255), std::optional<std::string>("255"));
        QCOMPARE(clampedNumberText("0", 1, 255), std::optional<std::string>("1"));
        QCOMPARE(clampedNumberText("17", 1, 255), std::optional<std::string>("17"));
        // Text that is not wholly a number gives no result rather than the lower limit, so "1a" is
        // not read as 1.
        QCOMPARE(clampedNumberText("", 1, 255), std::optional<std::string>());
        QCOMPARE(clampedNumberText("1a", 1, 255), std::optional<std::string>());
        QCOMPARE(valueOfText("-1"), std::optional<std::int32_t>(-1));
        QCOMPARE(valueOfText("x"), std::optional<std::int32_t>());
    }
};

QTEST_MAIN(ModuleDecisionsTest)
#include "ModuleDecisionsTest.moc"
