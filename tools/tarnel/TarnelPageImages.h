#pragma once

#include <QIcon>

// The pictures of the positioning forms' Sensor and Switch pages, drawn by
// the program at the indices the pages name; a null icon for any other.
namespace tarnel {

// The mode button's pictures (0 input off, 1 input on).
QIcon sensorModeImage(int index);
// The function button's pictures (0 none, 1 preset, 4 start, 5 stop,
// 6 to 11 the further functions).
QIcon sensorFunctionImage(int index);
// The switch events' pictures (8 to 11 and 18 on the Tarnel 8; 0 to 7 the
// limit events by switch mode, 12 to 17 the fieldbus and velocity events).
QIcon switchFunctionImage(int index);
// The Output page's module bar (25 x 25): 0 none, 1 to 10 the module
// numbers, 11 to 27 the module functions.
QIcon outputHeaderImage(int index);
// The input terminal of the Sensor page and the output port of the Switch page.
QIcon sensorInputImage();
QIcon switchPortImage();

} // namespace tarnel
