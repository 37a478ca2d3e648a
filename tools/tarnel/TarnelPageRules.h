#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tarnel {

// What the form redraws after one changed parameter.
enum class PageStep {
    DisplaySensor,
    DisplayControl,
    DisplayCommunication,
    DisplayLogging,
    DigitalIoMode, // the digital I/O rule: re-read both mode editors, then digitalIoLayout
    SensorTimes,   // re-read the four time editors, move the debounce arrow, repaint the timing
    DisplaySwitch,
};

// The steps for the upper-case dotted path of a changed parameter, in the
// order the form runs them. Every row whose key the path contains acts.
std::vector<PageStep> refreshSteps(const std::string &upperCasePath);

// Which of the Sensor and Switch pages a digital I/O mode shows.
enum class ActivePage { Unchanged, Sensor, Switch1 };
struct DigitalIoLayout {
    ActivePage activePage = ActivePage::Unchanged; // set before the visibilities
    bool sensorTab = true, switchTab = true;
    bool sensorGroup = false, switchGroup = false;
    bool operator==(const DigitalIoLayout &) const = default;
};
// Nothing for a mode the rule does not know: then nothing changes.
std::optional<DigitalIoLayout> digitalIoLayout(int mode);

} // namespace tarnel
