#include "TarnelPageRules.h"

#include <gtest/gtest.h>

using tarnel::ActivePage;
using tarnel::DigitalIoLayout;
using tarnel::PageStep;

TEST(TarnelPageRules, RefreshStepsOfAChangedParameter)
{
    using S = PageStep;
    struct Case {
        const char *path;
        std::vector<PageStep> steps;
    } cases[] = {
        {"TARNEL_MEASUREMENT.CONTROL.POSITION.START_MODE", {S::DisplaySensor, S::DisplayControl}},
        {"COMMUNICATION.SERIAL_0.BAUDRATE", {S::DisplayCommunication}},
        {"TARNEL_MEASUREMENT.VALUE_LOGGING.PRESET.MODE", {S::DisplayLogging}},
        {"SYSTEM.DIGITAL_IO_MODE", {S::DigitalIoMode}},
        // The four times redraw the timing drawing only.
        {"SENSOR.SENSOR0.DEBOUNCE_TIME", {S::SensorTimes}},
        {"SENSOR.SENSOR0.DELAY_ON_TIME", {S::SensorTimes}},
        {"SENSOR.SENSOR0.ACTIVATION_TIME", {S::SensorTimes}},
        {"SENSOR.SENSOR0.DELAY_OFF", {S::SensorTimes}},
        {"SENSOR.SENSOR0.FUNCTION", {S::DisplaySensor, S::DisplayControl}},
        // Once, though "SWITCH" and "SWITCH.SWITCH0" both match.
        {"SWITCH.SWITCH0.PULSE_DURATION", {S::DisplaySwitch}},
        {"SWITCH.OTHER", {S::DisplaySwitch}},
        // A sensor time keeps the Switch page from its redraw.
        {"SENSOR.SENSOR0.DELAY_OFF.SWITCH", {S::SensorTimes}},
        {"SENSOR.SENSOR0.DELAY_OFF.SWITCH.SWITCH0", {S::SensorTimes, S::DisplaySwitch}},
        // Several rows in the table's order.
        {"COMMUNICATION.CONTROL", {S::DisplaySensor, S::DisplayControl, S::DisplayCommunication}},
        {"TARNEL_MEASUREMENT.VALUE_LOGGING.SENSOR_CONTROL",
         {S::DisplaySensor, S::DisplayControl, S::DisplayLogging, S::DisplaySensor, S::DisplayControl}},
        // The callback hands upper case; anything else matches nothing.
        {"tarnel_measurement.control.position.start_mode", {}},
        {"SERVICE_COUNTER", {}},
        {"", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tarnel::refreshSteps(c.path), c.steps) << c.path;
}

TEST(TarnelPageRules, DigitalIoModeDecidesTheSensorAndSwitchPages)
{
    struct Case {
        int mode;
        std::optional<DigitalIoLayout> layout;
    } cases[] = {
        {0, DigitalIoLayout{ActivePage::Unchanged, true, true, false, false}},
        {1, DigitalIoLayout{ActivePage::Sensor, true, true, true, true}},
        {2, DigitalIoLayout{ActivePage::Sensor, true, true, true, true}},
        {3, DigitalIoLayout{ActivePage::Sensor, true, false, true, false}},
        {4, DigitalIoLayout{ActivePage::Switch1, false, true, false, true}},
        {5, std::nullopt},
        {-1, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tarnel::digitalIoLayout(c.mode), c.layout) << c.mode;
}
