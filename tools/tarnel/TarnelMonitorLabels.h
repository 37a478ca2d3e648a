#pragma once

#include "TarnelFrameMonitor.h"

#include <array>

class QLabel;
class QWidget;

namespace tarnel {

// The two rows of the frame monitor in a group box: a caption and the five
// part labels each, bold, coloured by part, sized to their text. The page
// and the communication properties dialog each hold one set.
struct MonitorLabels {
    QLabel *rxCaption = nullptr, *txCaption = nullptr;
    std::array<QLabel *, MonitorPartCount> rx{}, tx{};
};

// Builds the labels into the group: captions at x 8, parts at their design
// places (replaced by the placing), RX at top 15, TX at 39.
MonitorLabels makeMonitorLabels(QWidget *group, const std::array<int, MonitorPartCount> &designX);

// Hides the part labels of both rows.
void hideMonitorParts(const MonitorLabels &labels);

// Puts the texts into the part labels and places them by their widths from
// x = 100; empty ones stay hidden, the data labels are always shown.
void showMonitor(const MonitorLabels &labels, const MonitorTexts &texts);

// The language of the program's reader, none without one.
const MonitorLanguage *readerLanguage();

} // namespace tarnel
