// The layouts and standard sets we ship for the Tarnel 37, the Tarnel 34
// and the Dremo 200, one case per file, read from the staged data folder
// as the program reads them: each value inside the transferred image, the
// standard set within the limits, the paths the forms bind at that version
// there and the gated ones absent below their version, and a text for
// every parameter in each language.
#include "CfgDeviceTypeTable.h"
#include "CfgFamilyConfigData.h"
#include "CfgLayoutFileChoice.h"
#include "CfgQuilbyConfigManager.h"
#include "DataFolder.h"
#include "KelSaveBasicIFStream.h"
#include "LangReader.h"
#include "ShippedLayout.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace shipped;

// One size serves all rows, and it is also the bound that each layout is checked against.
constexpr std::uint32_t imageSize = 894;

// One row of the test table. The test cases run once for each row.
struct ShippedFile {
    std::int16_t code;
    const char *version; // the device's version text, also the standard set's name
    const char *folder;  // below cfg_data and parastd
    const char *layout;  // the layout file the choice must give
    std::vector<const char *> present;
    std::vector<const char *> absent;
};

// GoogleTest finds this by argument-dependent lookup and prints the version for a row in place of
// its raw bytes.
void PrintTo(const ShippedFile &f, std::ostream *out)
{
    *out << f.version;
}

// Bound by both forms at every version.
const std::vector<const char *> always = {
    "tarnel_measurement.control",
    "tarnel_measurement.control.position.start_mode",
    "tarnel_measurement.control.position.stop_mode",
    "tarnel_measurement.control.position.timeout",
    "tarnel_measurement.value_logging.resolution",
    "tarnel_measurement.value_logging.integration_depth",
    "tarnel_measurement.value_logging.preset.mode",
    "tarnel_measurement.value_logging.preset.save_mode",
    "tarnel_measurement.value_logging.preset.offset",
    "tarnel_measurement.value_logging.ti_preset_offset",
    "tarnel_measurement.value_logging.start_position",
    "tarnel_measurement.value_logging.max_measure_length",
    "tarnel_measurement.value_logging.min_measure_length",
    "tarnel_measurement.value_logging.scaling_factor",
    "tarnel_measurement.value_logging.count_direction",
    "tarnel_measurement.value_monitoring.min_max_function.mode",
    "tarnel_measurement.value_monitoring.min_max_function.duration",
    "tarnel_measurement.value_monitoring.limit_1.mode",
    "tarnel_measurement.value_monitoring.limit_1.switch_mode",
    "tarnel_measurement.value_monitoring.limit_2.value",
    "tarnel_measurement.value_monitoring.limit_2.hysterese",
    "sensor.sensor0.mode",
    "sensor.sensor0.function.tarnel_teach_in_limit_2",
    "sensor.sensor0.delay_off",
    "switch.switch0.activation.limit_1_hit",
    "switch.switch0.deactivation.meas_val_err_false",
    "switch.switch0.inversion",
    "switch.switch0.pulse_duration",
};
// Present from TARNEL37V0108 and TARNEL34V0200 on; the first version of each device must not have
// these paths.
const std::vector<const char *> velocity = {
    "tarnel_measurement.control.velocity.enable",
    "tarnel_measurement.control.velocity.start_mode",
    "tarnel_measurement.control.velocity.stop_mode",
    "tarnel_measurement.velocity_logging.resolution",
    "tarnel_measurement.velocity_monitoring.vel_limit_start_stop_hyst",
    "tarnel_measurement.velocity_monitoring.limit_4.vel_limit_check_direction",
    "tarnel_measurement.velocity_monitoring.limit_4.switch",
    "sensor.sensor0.velocity_limit_control.velocity_limit4",
    "sensor.sensor0.function.tarnel_v_stop_mess",
    "switch.switch0.activation.velocity_incorrect",
};
// Comes with version 0200 on the Tarnel 37 but only with 0202 on the Tarnel 34.
const std::vector<const char *> tape = {
    "tarnel_measurement.tape_correction.enable_tape_correction",
    "tarnel_measurement.tape_correction.tape_3.end_pos",
};
// Kept apart from the velocity paths because the two arrive together only on the Tarnel 37, at
// 0108. On the Tarnel 34, 0200 has velocity without these, and 0202 adds them.
const std::vector<const char *> loggingTolerance = {
    "tarnel_measurement.value_logging.error_tolerance.pos_no_position_timeout",
    "tarnel_measurement.value_logging.error_tolerance.position_error_flag_delay",
};
// Present in each Tarnel 37 row and absent from each Tarnel 34 row.
const std::vector<const char *> output37 = {
    "tarnel_measurement.value_output.host",
    "tarnel_measurement.value_output.host.format.code_type",
    "tarnel_measurement.value_output.host.format.signed",
    "tarnel_measurement.value_output.host.format.output_length",
    "tarnel_measurement.value_output.host.format.output_modul.modul_10.function",
};
// The counterpart: found on the Tarnel 34 from 0200 on and absent from each Tarnel 37 row.
const std::vector<const char *> dyn34 = {
    "tarnel_measurement.velocity_monitoring.dyn_limit.mode",
    "tarnel_measurement.velocity_monitoring.dyn_limit.vel_limit_check_direction",
    "sensor.sensor0.velocity_limit_control.dyn_velocity_limit",
    "switch.switch0.activation.profibus_rising_edge",
};

// Copies only the pointers. They stay valid because they point to string literals, which live as
// long as the program.
std::vector<const char *> join(std::initializer_list<std::vector<const char *>> lists)
{
    std::vector<const char *> all;
    for (const auto &l : lists)
        all.insert(all.end(), l.begin(), l.end());
    return all;
}

// The lists above are copied into this table during start-up, in order of definition, so a new
// list has to stand before it. A path gated at one version belongs in absent for the rows below it
// and in present from there on: moving_direction is absent at 0108 and present at 0200. The Dremo
// row has no absent paths, so that check passes without looking anything up.
const ShippedFile files[] = {
    {881, "TARNEL37V0102", "tarnel37", "tarnel37v0102.cfg", join({always, output37}),
     join({velocity,
           tape,
           loggingTolerance,
           dyn34,
           {"tarnel_measurement.value_output.host.format.output_modul.modul_1.function.velocity"}})},
    {881, "TARNEL37V0108", "tarnel37", "tarnel37v0108.cfg",
     join({always,
           velocity,
           loggingTolerance,
           output37,
           {"tarnel_measurement.value_output.host.format.output_modul.modul_1.function.velocity_limit4"}}),
     join({tape,
           dyn34,
           {"tarnel_measurement.value_output.host.format.output_modul.modul_1.function.moving_direction"}})},
    {881, "TARNEL37V0200", "tarnel37", "tarnel37v0200.cfg",
     join({always,
           velocity,
           tape,
           loggingTolerance,
           output37,
           {"tarnel_measurement.value_output.host.format.output_modul.modul_1.function.moving_direction"}}),
     dyn34},
    {833, "TARNEL34V0100", "tarnel34", "tarnel34v0100.cfg", always,
     join({velocity, tape, loggingTolerance, dyn34, output37})},
    {833, "TARNEL34V0200", "tarnel34", "tarnel34v0200.cfg", join({always, velocity, dyn34}),
     join({tape, loggingTolerance, output37})},
    {833, "TARNEL34V0202", "tarnel34", "tarnel34v0202.cfg",
     join({always, velocity, dyn34, tape, loggingTolerance}), output37},
    {12800, "DREMO200V0100", "dremo200", "dremo200v0100.cfg", {"communication.serial_0.baudrate"}, {}},
};

// Loads the layout of one row for each test, so a broken layout file fails its own cases and
// leaves the other rows alone.
class Tarnel3xShippedData : public ::testing::TestWithParam<ShippedFile> {
protected:
    void SetUp() override
    {
        // Comes first, because the layout is read from below this folder.
        platform::setDataFolder(KEL_STAGE_DATA);
        layoutFile = CfgLayoutFileChoice::chooseLayoutFile(GetParam().code, GetParam().version);
        manager = std::make_unique<CfgQuilbyConfigManager>(layoutFile, nullptr, 0);
        // Flattens the tree with each parameter ahead of its children. Structures and selection
        // items are in the list too, so tests that look at bytes have to filter with isValue().
        collect(manager->getLayout().getParameters(), parameters);
    }
    void TearDown() override { platform::setDataFolder({}); }

    std::string layoutFile;
    std::unique_ptr<CfgQuilbyConfigManager> manager;
    // Points into the layout held by manager and is valid only as long as that object lives.
    std::vector<const Parameter *> parameters;
};

} // namespace

TEST_P(Tarnel3xShippedData, TheDeviceGetsItsOwnLayoutWithEveryValueInsideTheImage)
{
    // The choice names the file as the program's data paths do (".\cfg_data\...").
    EXPECT_TRUE(layoutFile.ends_with(std::string("\\") + GetParam().layout)) << layoutFile;
    // Maps each image byte to the value that claims it. A two-byte value at 10 claims 10 and 11,
    // so another value at 11 is reported as an overlap.
    std::map<std::uint32_t, std::string> owner;
    int values = 0;
    for (const Parameter *p : parameters) {
        if (!isValue(*p))
            continue;
        ++values;
        const std::string key = Layout::getParameterKey(p);
        // The sum may equal the image size, since the last byte of a value at address a with size
        // n is a + n - 1.
        ASSERT_LE(p->GetAddress() + valueSize(*p), imageSize) << key;
        for (std::uint32_t a = p->GetAddress(); a < p->GetAddress() + valueSize(*p); ++a) {
            // emplace leaves an existing entry alone, so at still names the first owner when the
            // byte is already taken.
            const auto [at, fresh] = owner.emplace(a, key);
            EXPECT_TRUE(fresh) << key << " overlaps " << at->second << " at " << a;
        }
    }
    // A layout without values would pass the loop unchecked; this makes it fail.
    EXPECT_GT(values, 0);
}

TEST_P(Tarnel3xShippedData, PathsOfThisVersionOnly)
{
    // The checks do not stop at the first failure, so one run names every path that is wrong for
    // the version.
    for (const char *path : GetParam().present)
        EXPECT_NE(manager->getLayout().findParameter(path), nullptr) << path;
    for (const char *path : GetParam().absent)
        EXPECT_EQ(manager->getLayout().findParameter(path), nullptr) << path;
}

TEST_P(Tarnel3xShippedData, StandardSetHoldsEveryValueWithinItsLimits)
{
    const CfgDeviceType *type = CfgDeviceTypeTable::find(GetParam().code);
    ASSERT_NE(type, nullptr);
    // The version text is used as the file name exactly as written in the table, so the shipped
    // file must match it in upper and lower case where the file system tells them apart.
    const std::string file =
        std::string(KEL_STAGE_DATA) + "/parastd/" + GetParam().folder + "/" + GetParam().version + ".std";
    KelSaveIFStream in(file, std::ios::in, true);
    ASSERT_TRUE(in.is_open()) << file;
    std::unique_ptr<CfgFamilyConfigData> standard =
        type->makeData(nullptr, imageSize, CfgFamilyConfigData::standardId, GetParam().code);
    standard->readFromStream(in);
    // Stops here if the set could not be read, as comparing values from an invalid image would
    // only add misleading failures.
    ASSERT_TRUE(standard->isValid());
    SkarnCfgConfigData::Iterator bytes(*standard);
    for (const Parameter *p : parameters) {
        if (!isValue(*p))
            continue;
        const std::string key = Layout::getParameterKey(p);
        std::string text;
        // Reads high byte first and gives the number as text, so the bytes 01 2C in a two-byte
        // unmasked value come out as "300". The bit mask and the sign flag come from the layout,
        // so an error there can show as a value outside its limits.
        ASSERT_TRUE(SkarnCfgConfigManager::readValue(SkarnCfgConfigManager::BYTE_ORDER_BIG_ENDIAN, bytes,
                                                     p->GetType(), p->GetAddress(), p->GetAddition(), text,
                                                     p->GetBitMask(), p->IsSigned()))
            << key;
        // The text has to begin with a number; stoll throws otherwise, and the test fails.
        const long long value = std::stoll(text);
        EXPECT_GE(value, p->GetMinValue()) << key;
        EXPECT_LE(value, p->GetMaxValue()) << key;
        // The limits alone are not enough for a selection. With items 0, 1 and 4 and limits from 0
        // to 4, a stored 3 would pass the range check but match no item. The value of an item is
        // its GetAddition().
        if (!p->GetSubParameters().empty()) {
            bool listed = false;
            for (const auto &item : p->GetSubParameters())
                listed = listed || item->GetAddition() == value;
            EXPECT_TRUE(listed) << key << " = " << value << " is no item of its selection";
        }
    }
}

// Runs over the whole list without isValue(), since structures and selection items need a text as
// well.
TEST_P(Tarnel3xShippedData, EveryParameterAndItemHasATextInEachLanguage)
{
    for (const char *language : {"de", "eng", "fr"}) {
        // Adds the language to failure messages, which otherwise name only the path.
        SCOPED_TRACE(language);
        LangReader reader(std::string(KEL_STAGE_DATA) + "/language/qct_language_" + language + ".cfg", 1);
        for (const Parameter *p : parameters) {
            const std::string path = Layout::getParameterPath(p);
            const std::string text = reader.getText("CONFIGURATION", path);
            EXPECT_FALSE(text.empty()) << path;
            // A text that merely repeats the path counts as missing, so an empty result is not the
            // only sign of a gap.
            EXPECT_NE(text, path) << path << " has no text";
        }
    }
}

// Four test cases over seven rows give 28 tests. A new shipped file needs only a new row in the
// table.
INSTANTIATE_TEST_SUITE_P(Files, Tarnel3xShippedData, ::testing::ValuesIn(files));
