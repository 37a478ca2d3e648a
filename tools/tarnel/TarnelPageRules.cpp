#include "TarnelPageRules.h"

namespace tarnel {

namespace {

bool contains(const std::string &path, const char *key)
{
    return path.find(key) != std::string::npos;
}

} // namespace

std::vector<PageStep> refreshSteps(const std::string &path)
{
    std::vector<PageStep> steps;
    // A change that the sensor's timing drawing shows is drawn there alone,
    // and then also keeps the Switch page from its redraw.
    bool timeStep = false;
    if (contains(path, "CONTROL")) {
        steps.push_back(PageStep::DisplaySensor);
        steps.push_back(PageStep::DisplayControl);
    }
    if (contains(path, "COMMUNICATION"))
        steps.push_back(PageStep::DisplayCommunication);
    if (contains(path, "TARNEL_MEASUREMENT.VALUE_LOGGING"))
        steps.push_back(PageStep::DisplayLogging);
    if (contains(path, "SYSTEM.DIGITAL_IO_MODE"))
        steps.push_back(PageStep::DigitalIoMode);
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
