/*
 * Checks how the viewer's settings are read from and written to the registry store, and the small
 * text functions of its options dialog. readSettings() takes a Reader, since the first read, the
 * refresh and the dialog each have defaults of their own. Reading also writes: values missing in
 * the store are filled in, so the order of reads within a test matters.
 */
#include "ViewerSettings.h"
#include "KelRegistry.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tarnel::viewer;

namespace {

const std::string key = "\\Software\\Varnholt\\TarnelConfigurationTool\\\\Viewer";

// Points the configuration folder at a temporary one before a test touches the registry. gtest
// builds a new fixture for each test, so no test sees the values of another. The variable holds
// for the whole process.
class ViewerSettingsStore : public ::testing::Test {
protected:
    void SetUp() override { setenv("XDG_CONFIG_HOME", m_folder.path().c_str(), 1); }
    void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }

    static void write(const std::string &name, const std::string &text)
    {
        KelRegistry reg;
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(reg.openKey(key, true));
        reg.writeString(name, text);
        reg.closeKey();
    }
    static std::vector<std::string> names()
    {
        KelRegistry reg;
        reg.openKey(key, true);
        return reg.valueNames();
    }

    TempFolder m_folder;
};

} // namespace

TEST_F(ViewerSettingsStore, EmptyStoreGetsEveryValueWithTheViewerDefaults)
{
    const ViewerSettings first = readSettings(key, Reader::FirstRead, "Messungen");
    EXPECT_EQ(first, viewerDefaults("Messungen"));
    EXPECT_EQ(first.polygonSize, 500);
    // The label "Messungen" is stored too, so the refresh below returns it and not its own
    // "Measurements".
    EXPECT_EQ(names().size(), 19u);
    // What was written is what is read back, by the refresh as well.
    EXPECT_EQ(readSettings(key, Reader::Refresh, "Measurements"), first);
}

TEST_F(ViewerSettingsStore, TheThreeReadersDefaultsDiffer)
{
    EXPECT_EQ(readSettings(key, Reader::Refresh, "ignored").xLabel, "Measurements");
    // The refresh has just stored its defaults; without this the dialog would read those instead
    // of its own.
    std::filesystem::remove_all(m_folder.path() / "Varnholt");
    const ViewerSettings dialog = readSettings(key, Reader::Dialog, "");
    EXPECT_EQ(dialog, dialogDefaults());
    EXPECT_TRUE(dialog.xAutoscale);
    EXPECT_EQ(dialog.ylStop, 1000);
    EXPECT_EQ(dialog.yrStop, 1000);
}

TEST_F(ViewerSettingsStore, WrongTypeGivesTheFailureDefaults)
{
    // A single value of the wrong type discards the whole set: the readable polygon size 77 is
    // lost as well.
    write("GraphikYLStop", "many");
    write("GraphikPoligonSize", "77");
    const ViewerSettings first = readSettings(key, Reader::FirstRead, "x");
    EXPECT_EQ(first, failureDefaults(false));
    const ViewerSettings refresh = readSettings(key, Reader::Refresh, "x");
    EXPECT_EQ(refresh, failureDefaults(true));
    EXPECT_EQ(refresh.ylStart, -100);
    EXPECT_EQ(refresh.ylStop, 1000);
    EXPECT_EQ(refresh.yrStart, -50);
    EXPECT_EQ(refresh.yrStop, 50);
    EXPECT_EQ(readSettings(key, Reader::Dialog, "x"), dialogDefaults());
}

TEST_F(ViewerSettingsStore, StoredXAutoscaleIsOnlyTestedByTheViewer)
{
    write("GraphikXAutoscale", "1");
    EXPECT_FALSE(readSettings(key, Reader::FirstRead, "x").xAutoscale);
    EXPECT_TRUE(readSettings(key, Reader::Dialog, "x").xAutoscale);
}

TEST_F(ViewerSettingsStore, FontSizeIndexBothWays)
{
    // 9 is not among the eight sizes. It ends up as ten points, and after writing and reading back
    // as index 1.
    write("NumericFontSize", "9");
    ViewerSettings s = readSettings(key, Reader::FirstRead, "x");
    EXPECT_EQ(fontPointsOfIndex(s.fontIndex), 10);
    ASSERT_TRUE(writeSettings(key, s, false));
    EXPECT_EQ(readSettings(key, Reader::FirstRead, "x").fontIndex, 1);
    s.fontIndex = -1; // the dialog's list without selection is stored as it is
    ASSERT_TRUE(writeSettings(key, s, true));
    EXPECT_EQ(readSettings(key, Reader::Dialog, "x").fontIndex, -1);

    const std::int32_t points[] = {8, 10, 12, 14, 16, 18, 20, 24};
    for (std::int32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(fontPointsOfIndex(i), points[i]);
        EXPECT_EQ(indexOfFontPoints(points[i]), i);
    }
    // Index and size fall back to the same entry: 11 gives index 1, which is 10 points.
    EXPECT_EQ(fontPointsOfIndex(8), 10);
    EXPECT_EQ(indexOfFontPoints(11), 1);
}

TEST_F(ViewerSettingsStore, WrittenValuesReadBack)
{
    ViewerSettings s = viewerDefaults("Samples");
    s.posPlotColor = 0x00FF8040;
    s.interval = 250;
    s.ylLabel = "cm";
    s.info = true;
    s.ylStart = -20;
    ASSERT_TRUE(writeSettings(key, s, false));
    EXPECT_EQ(readSettings(key, Reader::Refresh, "x"), s);
}

TEST(ViewerOptionsText, IntegerFields)
{
    EXPECT_EQ(parseIntegerText("500"), 500);
    EXPECT_EQ(parseIntegerText("2147483647"), 2147483647);
    EXPECT_EQ(parseIntegerText("2147483648"), std::nullopt);
    EXPECT_EQ(parseIntegerText(""), std::nullopt);
    EXPECT_EQ(parseIntegerText("12a"), std::nullopt);
}

// Samples times milliseconds, shown in seconds: 333 * 125 = 41625 ms gives "41.62 s". An empty
// field gives no result, while a zero or a number beyond 32 bits gives an empty text. The product
// itself may exceed 32 bits, as the last case does.
TEST(ViewerOptionsText, WindowDuration)
{
    struct Case {
        std::string polygon, interval;
        std::optional<std::string> text;
    } cases[] = {
        {"500", "100", "50.00 s"}, {"333", "125", "41.62 s"}, {"5", "1", "0.00 s"},
        {"500", "0", ""},          {"0", "100", ""},          {"500", "", std::nullopt},
        {"", "100", std::nullopt}, {"9999999999", "100", ""}, {"2000000000", "9999", "19998000000.00 s"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(windowDurationText(c.polygon, c.interval), c.text) << c.polygon << " " << c.interval;
}
