#include "TarnelPageRules.h"

namespace tarnel {

namespace {

bool contains(const std::string &path, const char *key)
{
    return path.find(key) != std::string::npos;
}

} // namespace

const std::vector<RefreshRow> &tarnel8RefreshRows()
{
    static const std::vector<RefreshRow> rows = {
        {"CONTROL", everyVersion, {PageStep::DisplaySensor, PageStep::DisplayControl}},
        {"COMMUNICATION", everyVersion, {PageStep::DisplayCommunication}},
        {"TARNEL_MEASUREMENT.VALUE_LOGGING", everyVersion, {PageStep::DisplayLogging}},
        {"SYSTEM.DIGITAL_IO_MODE", everyVersion, {PageStep::DigitalIoMode}},
    };
    return rows;
}

std::vector<PageStep> refreshSteps(const std::vector<RefreshRow> &rows, int version, const std::string &path)
{
    std::vector<PageStep> steps;
    for (const RefreshRow &row : rows)
        if (version >= row.fromVersion && contains(path, row.key))
            steps.insert(steps.end(), row.steps.begin(), row.steps.end());
    // A change that the sensor's timing drawing shows is drawn there alone,
    // and then also keeps the Switch page from its redraw.
    bool timeStep = false;
    if (contains(path, "SENSOR")) {
        if (contains(path, "SENSOR.SENSOR0.DEBOUNCE_TIME") ||
            contains(path, "SENSOR.SENSOR0.DELAY_ON_TIME") ||
            contains(path, "SENSOR.SENSOR0.ACTIVATION_TIME") || contains(path, "SENSOR.SENSOR0.DELAY_OFF")) {
            steps.push_back(PageStep::SensorTimes);
            timeStep = true;
        } else {
            steps.push_back(PageStep::DisplaySensor);
            steps.push_back(PageStep::DisplayControl);
        }
    }
    if (contains(path, "SWITCH")) {
        if (contains(path, "SWITCH.SWITCH0")) {
            steps.push_back(PageStep::DisplaySwitch);
            timeStep = true;
        }
        if (!timeStep)
            steps.push_back(PageStep::DisplaySwitch);
    }
    return steps;
}

std::vector<PageStep> refreshSteps(const std::string &path)
{
    return refreshSteps(tarnel8RefreshRows(), 0, path);
}

std::optional<DigitalIoLayout> digitalIoLayout(int mode)
{
    switch (mode) {
    case 0:
        return DigitalIoLayout{ActivePage::Unchanged, true, true, false, false};
    case 1:
    case 2:
        return DigitalIoLayout{ActivePage::Sensor, true, true, true, true};
    case 3:
        return DigitalIoLayout{ActivePage::Sensor, true, false, true, false};
    case 4:
        return DigitalIoLayout{ActivePage::Switch1, false, true, false, true};
    default:
        return std::nullopt;
    }
}

} // namespace tarnel
