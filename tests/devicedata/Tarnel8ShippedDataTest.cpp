// The Tarnel 8 data we ship: its layout, its standard set and the texts the
// tree and the forms show for its parameters, read from the staged data
// folder as the program reads them.
#include "CfgLayoutFileChoice.h"
#include "CfgQuilbyCmdBase.h"
#include "CfgQuilbyConfigManager.h"
#include "CfgTarnel8ConfigData.h"
#include "DataFolder.h"
#include "LangReader.h"
#include "ShippedLayout.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace shipped;

constexpr std::uint32_t imageSize = 894; // what one load and one store transfer

class Tarnel8ShippedData : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setDataFolder(KEL_STAGE_DATA);
        layoutFile = CfgLayoutFileChoice::chooseLayoutFile(129, "TARNEL8V0100");
        manager = std::make_unique<CfgQuilbyConfigManager>(layoutFile, nullptr, 0);
        collect(manager->getLayout().getParameters(), parameters);
    }
    void TearDown() override { platform::setDataFolder({}); }

    std::string layoutFile;
    std::unique_ptr<CfgQuilbyConfigManager> manager;
    std::vector<const Parameter *> parameters;
};

} // namespace

TEST_F(Tarnel8ShippedData, EveryValueLiesInTheTransferredImageAndNoTwoShareAByte)
{
    std::map<std::uint32_t, std::string> owner;
    int values = 0;
    for (const Parameter *p : parameters) {
        if (!isValue(*p))
            continue;
        ++values;
        const std::string key = Layout::getParameterKey(p);
        ASSERT_LE(p->GetAddress() + valueSize(*p), imageSize) << key;
        for (std::uint32_t a = p->GetAddress(); a < p->GetAddress() + valueSize(*p); ++a) {
            const auto [at, fresh] = owner.emplace(a, key);
            EXPECT_TRUE(fresh) << key << " overlaps " << at->second << " at " << a;
        }
    }
    EXPECT_GT(values, 0);
}

TEST_F(Tarnel8ShippedData, StandardSetHoldsEveryValueWithinItsLimits)
{
    // The newer firmware's set (sensor function 4, tape switch event) holds the same values.
    for (std::string name : {"TARNEL8V0100", "TARNEL8V0202"}) {
        SCOPED_TRACE(name);
        CfgQuilby20Cmd commands;
        CfgTarnel8ConfigData standard(&commands, imageSize, 2, 129);
        standard.loadStandardParameterFile(name, false);
        ASSERT_TRUE(standard.isValid());
        SkarnCfgConfigData::Iterator bytes(standard);
        std::map<std::string, long long> values;
        for (const Parameter *p : parameters) {
            if (!isValue(*p) || p->GetType() == Layout::STRING)
                continue;
            const std::string key = Layout::getParameterKey(p);
            std::string text;
            ASSERT_TRUE(SkarnCfgConfigManager::readValue(SkarnCfgConfigManager::BYTE_ORDER_BIG_ENDIAN, bytes,
                                                         p->GetType(), p->GetAddress(), p->GetAddition(),
                                                         text, p->GetBitMask(), p->IsSigned()))
                << key;
            const long long value = std::stoll(text);
            values[key] = value;
            // The limits as the forms rate them: signed.
            EXPECT_GE(value, p->GetMinValue()) << key;
            EXPECT_LE(value, p->GetMaxValue()) << key;
            if (!p->GetSubParameters().empty()) {
                bool listed = false;
                for (const auto &item : p->GetSubParameters())
                    listed = listed || item->GetAddition() == value;
                EXPECT_TRUE(listed) << key << " = " << value << " is no item of its selection";
            }
        }
        // A few values read back as the file says, in the device's byte order.
        EXPECT_EQ(values["COMMUNICATION.SERIAL_0.BAUDRATE"], 2);
        EXPECT_EQ(values["COMMUNICATION.SERIAL_0.ACKNOWLEDGE.TIMEOUT_ACK"], 100);
        EXPECT_EQ(values["TARNEL_MEASUREMENT.CONTROL.POSITION.START_MODE"], 1);
        EXPECT_EQ(values["TARNEL_MEASUREMENT.CONTROL.POSITION.POLLING_TIMEOUT"], 1000);
        EXPECT_EQ(values["TARNEL_MEASUREMENT.VALUE_LOGGING.MAX_MEASURE_LENGTH"], 100000);
    }
}

TEST_F(Tarnel8ShippedData, PathsThePagesBindExist)
{
    const char *paths[] = {
        "tarnel_measurement.control",
        "system.digital_io_mode",
        "sensor.sensor0.inversion",
        "sensor.sensor0.mode",
        "sensor.sensor0.debounce_time",
        "sensor.sensor0.delay_on_time",
        "sensor.sensor0.activation_time",
        "sensor.sensor0.delay_off",
        "sensor.sensor0.function",
        "switch.switch0.activation.meas_val_err_true",
        "switch.switch0.deactivation.mvs_tape_switch_event",
        "switch.switch0.inversion",
        "switch.switch0.pulse_duration",
        "tarnel_measurement.control.position.start_mode",
        "tarnel_measurement.control.position.stop_mode",
        "tarnel_measurement.control.position.polling_timeout",
        "tarnel_measurement.value_logging.resolution_host",
        "tarnel_measurement.value_logging.integration_depth",
        "tarnel_measurement.value_logging.scip_scans",
        "tarnel_measurement.value_logging.ti_preset_offset",
        "tarnel_measurement.value_logging.preset.mode",
        "tarnel_measurement.value_logging.preset.save_mode",
        "tarnel_measurement.value_logging.preset.preset_value",
        "tarnel_measurement.value_logging.count_direction",
        "tarnel_measurement.value_logging.scaling_factor",
        "tarnel_measurement.value_logging.start_position",
        "tarnel_measurement.value_logging.min_measure_length",
        "tarnel_measurement.value_logging.max_measure_length",
        "tarnel_measurement.value_logging.error_tolerance.pos_no_position_delay",
        "tarnel_measurement.value_logging.error_tolerance.position_error_flag_delay",
        "tarnel_measurement.value_logging.error_tolerance.pos_no_position_timeout",
        "tarnel_measurement.value_logging.error_tolerance.pos_no_position_value",
        "tarnel_measurement.velocity_logging.velocity_average_time",
        "tarnel_measurement.velocity_logging.scaling_factor",
        "tarnel_measurement.velocity_logging.resolution",
        "tarnel_measurement.velocity_logging.min_velocity_periode_measure_time",
        "tarnel_measurement.velocity_logging.max_velocity_periode_measure_time",
        "tarnel_measurement.velocity_logging.start_velocity_periode_measure_time",
        "tarnel_measurement.velocity_logging.error_tolerance.pos_no_velocity_timeout",
        "tarnel_measurement.velocity_logging.error_tolerance.velocity_error_flag_delay",
        "tarnel_measurement.tape_correction.enable_tape_correction",
        "tarnel_measurement.tape_correction.tape_0.real_tape_length",
        "tarnel_measurement.tape_correction.tape_3.end_pos",
        "communication.serial_0.framing.rx.prefix2",
        "communication.serial_0.acknowledge.timeout_ack",
        "sensor.sensor0.delay_off",
        "switch.switch0.deactivation.mvs_tape_switch_event",
        "system.digital_io_mode",
    };
    for (const char *path : paths)
        EXPECT_NE(manager->getLayout().findParameter(path), nullptr) << path;

    // The stop modes that use the time-out, and start mode 0 as "off".
    const Parameter *stop =
        manager->getLayout().findParameter("tarnel_measurement.control.position.stop_mode");
    ASSERT_NE(stop, nullptr);
    std::vector<std::string> stops;
    for (const auto &item : stop->GetSubParameters())
        stops.push_back(item->GetName() + "=" + std::to_string(item->GetAddition()));
    EXPECT_EQ(stops, (std::vector<std::string>{"NONE=0", "COMMAND=1", "TIMEOUT=2", "COMMAND_OR_TIMEOUT=3",
                                               "SENSOR=4"}));
    EXPECT_EQ(manager->getLayout()
                  .findParameter("tarnel_measurement.control.position.start_mode.off")
                  ->GetAddition(),
              0u);
}

TEST_F(Tarnel8ShippedData, EveryParameterAndItemHasATextInEachLanguage)
{
    for (const char *language : {"de", "eng", "fr"}) {
        SCOPED_TRACE(language);
        LangReader reader(std::string(KEL_STAGE_DATA) + "/language/qct_language_" + language + ".cfg", 1);
        for (const Parameter *p : parameters) {
            const std::string path = Layout::getParameterPath(p);
            const std::string text = reader.getText("CONFIGURATION", path);
            EXPECT_FALSE(text.empty()) << path;
            // A missing text answers the (upper-case) path itself.
            EXPECT_NE(text, path) << path << " has no text";
        }
    }
}
