#pragma once

#include "SkarnCfgConfigLayout.h"
#include "TarnelCanvas.h"

#include <cstdint>
#include <optional>
#include <string>

class CfgQuilbyDevice;

namespace tarnel {

// Parameter state bits of a parameter or group.
constexpr int stateDiffers = 1; // differs from the standard data set
constexpr int stateInvalid = 2; // outside its limits, or a text too long

// Colours of the positioning forms.
constexpr Colour errorColour = 0x0000FF;
constexpr Colour differsColour = 0xB3F2F1;
constexpr Colour greenColour = 0x008000;
constexpr Colour blackColour = 0x000000;
constexpr Colour grayColour = 0x808080;
constexpr Colour redColour = 0x0000FF;

// How a control shows the state bits of its parameters.
struct StateMark {
    bool markTab = false;   // the tab gets the invalid mark (image 0); never cleared here
    bool formColour = true; // the control takes the form's colour and its parent's background
    Colour colour = 0;      // else this colour, without the parent's background
    int stateImage = -1;    // entry of the state image list shown, -1 for the image hidden
    bool operator==(const StateMark &) const = default;
};

// The sizes FormResize works from and what it sets.
struct FormResizeInput {
    int width = 0, height = 0;             // the form's outer size
    int clientWidth = 0, clientHeight = 0; // its client area
    int pageWidth = 0, pageHeight = 0;     // the page control's size
    int availableWidth = 0, availableHeight = 0;
    int marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
    bool maximised = false;
};
struct FormResizeResult {
    int width = 0, height = 0; // the form's new outer size (unchanged when maximised)
    int pageLeft = 0, pageTop = 0;
    bool operator==(const FormResizeResult &) const = default;
};

// The operations every page of a positioning form uses: write a value, find
// a parameter, rate a group, mark a control, the device's version. The form
// classes hold one and forward to it under their own member names. All on
// the window thread; the configuration manager is the package's single
// instance.
class FormFrame {
public:
    using Parameter = SkarnCfgConfigLayout::Parameter;

    // Writes the value text into the actual data set. False when it was
    // refused (no manager, unknown key, a value the layout refuses): then
    // no change notification comes, and the page of the parameter must be
    // redrawn so that its control shows the stored value again.
    static bool setConfigParameterValue(const Parameter *parameter, const std::string &text);
    // Null without a manager or for an unknown name.
    static const Parameter *findConfigParameter(const std::string &name);
    // The OR of the state bits of the parameter and everything below it;
    // 0 for a null parameter or without a manager. A value text that is no
    // whole number throws std::invalid_argument.
    static int parameterGroupState(const Parameter *parameter);
    // The actual value of the parameter as a whole number; none without a
    // manager or for a name the layout lacks. A value text that is no whole
    // number throws std::invalid_argument.
    static std::optional<long long> actualNumber(const std::string &name);
    static StateMark stateMark(int stateBits);

    // The number after the first "V" that a digit follows in the version
    // text ("TARNEL8V0100" gives 100); -1 when there is none.
    static int versionFromText(const std::string &versionText);
    // Of the device's version text; -1 without a device. A text without a
    // number leaves one line in the framework's trace file.
    static int deviceVersion(const CfgQuilbyDevice *device);
    // The firmware generation (0 to 7) that gates pages.
    static std::uint8_t versionClass(int version);

    static FormResizeResult fitForm(const FormResizeInput &input);
};

} // namespace tarnel
