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
    DisplayMonitoring,
    DisplayTapeCorrection,
    DisplayVelocityLogging,
    DisplayVelocityMonitoring,
    DisplayOutput,
};

// One row of a form's redraw table: a path that contains the key redraws
// the row's pages, when the form's version is at least fromVersion.
struct RefreshRow {
    const char *key;
    int fromVersion;
    std::vector<PageStep> steps;
};
constexpr int everyVersion = -0x7FFFFFFF;

// The Tarnel 8 form's rows: control, communication, logging, digital I/O.
const std::vector<RefreshRow> &tarnel8RefreshRows();

// The steps for the upper-case dotted path of a changed parameter, in the
// order the form runs them: the rows in table order, every row whose key the
// path contains acting, then the sensor and the switch rules that every
// positioning form shares.
std::vector<PageStep> refreshSteps(const std::vector<RefreshRow> &rows, int version,
                                   const std::string &upperCasePath);
// With the Tarnel 8 rows.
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
