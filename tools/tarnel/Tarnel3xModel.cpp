/*
 * Describes the two device forms as data, so that one form class can serve both. Each model is
 * built on first use: a Differences value goes through captions() to give the ordered caption
 * rows, and refreshRows() lists which pages to redraw for which parameter path. The form walks the
 * caption rows during a language pass and asks open() whether the gate of a row admits the device
 * version. Targets must match the object names of the form's controls, because an unknown name
 * ends the pass.
 */
#include "Tarnel3xModel.h"

namespace tarnel {

namespace {

using Kind = CaptionRow::Kind;
// The two sections of the language texts the rows draw on. Parameter names come from the first,
// while the window title and the measurement unit texts come from the second.
constexpr const char *config = "CONFIGURATION";
constexpr const char *window = "GR_CFG_MAIN_WINDOW";

// Holds what captions() needs to tell the two forms apart. The flag selects whole groups of rows,
// and the keys replace single texts in rows both forms have.
struct Differences {
    bool t37;
    const char *windowKey;
    const char *controlTab;
    const char *startLabel;
    const char *stopLabel;
    std::vector<const char *> switchEvents;
};

// The position in the list decides the label number on the switch page, so inserting an entry
// moves the ones after it: "v_limit_reached" belongs to label 9 here and to label 11 in the list
// below. Both lists are filled during static initialisation, so the models must not be requested
// before that is done.
const std::vector<const char *> events37 = {
    "limit_1_hit",        "limit_1_not_hit",     "limit_2_hit",       "limit_2_not_hit",
    "meas_area_err_true", "meas_area_err_false", "meas_val_err_true", "meas_val_err_false",
    "v_limit_reached",    "v_limit_not_reached", "velocity_correct",  "velocity_incorrect"};
const std::vector<const char *> events34 = {
    "limit_1_hit",          "limit_1_not_hit",       "limit_2_hit",       "limit_2_not_hit",
    "meas_area_err_true",   "meas_area_err_false",   "meas_val_err_true", "meas_val_err_false",
    "profibus_rising_edge", "profibus_falling_edge", "v_limit_reached",   "v_limit_not_reached",
    "velocity_correct",     "velocity_incorrect"};

// Builds the rows in the order in which the form applies them. The order matters where a row reads
// a text that an earlier one has set, as the hint of the switch image does.
std::vector<CaptionRow> captions(const Differences &d)
{
    std::vector<CaptionRow> rows;
    const auto add = [&rows](Kind kind, std::string target, const char *section, std::string key,
                             Gate gate = Gate::Always) {
        // Index and dots are not passed here and keep their defaults. Rows that need them change
        // rows.back() directly after the call, before another row is added.
        rows.push_back({kind, std::move(target), section, std::move(key), gate});
    };
    add(Kind::Window, "", window, d.windowKey);
    add(Kind::Tab, "Control", config, d.controlTab);
    add(Kind::Title, "ControlGroupBox", config, "tarnel_measurement.control.position");
    add(Kind::Text, "PositionControlActivationLabel", config, d.startLabel);
    add(Kind::Text, "PositionControlDeactivationLabel", config, d.stopLabel);
    // Kept as a lambda because the same three rows are added at different places and with
    // different gates, depending on the device.
    const auto velocityControl = [&](Gate gate) {
        add(Kind::Title, "VelocityControlGroupBox", config, "tarnel_measurement.control.velocity", gate);
        add(Kind::Text, "VelocityControlActivationLabel", config,
            "tarnel_measurement.control.velocity.start_mode", gate);
        add(Kind::Text, "VelocityControlDeactivationLabel", config,
            "tarnel_measurement.control.velocity.stop_mode", gate);
    };
    // The Tarnel 37 sets them at every version, the Tarnel 34 with its velocity pages.
    if (d.t37)
        velocityControl(Gate::Always);
    add(Kind::Tab, "Logging", config, "tarnel_measurement.value_logging");
    // The unit is a word of its own and not a parameter name, hence the window section. The
    // duration unit on the monitoring page uses the same key.
    add(Kind::Text, "LoggingIntegrationDepthUnit", window, "tarnel_3x_measurement_logging_measurements");
    // Both devices: a design text would show as an English word in every language.
    add(Kind::Text, "LoggingErrorToleranceLabel", config, "tarnel_measurement.value_logging.error_tolerance");
    add(Kind::Tab, "Monitoring", config, "tarnel_measurement.value_monitoring");
    add(Kind::Title, "MonitoringMinMaxFunctionGroupBox", config,
        "tarnel_measurement.value_monitoring.min_max_function");
    add(Kind::Title, "MonitoringLimit1GroupBox", config, "tarnel_measurement.value_monitoring.limit_1");
    add(Kind::Title, "MonitoringLimit2GroupBox", config, "tarnel_measurement.value_monitoring.limit_2");
    add(Kind::Text, "MonitoringMinMaxDurationUnit", window, "tarnel_3x_measurement_logging_measurements");

    // The tab and the controls on it share one gate, so below the tape version none of these rows
    // is applied. The form hides the tab in that case.
    add(Kind::Tab, "TapeCorrection", config, "tarnel_measurement.tape", Gate::Tape);
    add(Kind::Title, "TapeCorrectionGroupBox", config, "tarnel_measurement.tape_correction", Gate::Tape);
    // Control names count from 1 and parameter names from 0. The pass with t = 0 gives
    // "TapeCorrectionTape1Label" the text of "tape_0", and t = 3 pairs "TapeCorrectionTape4Label"
    // with "tape_3".
    for (int t = 0; t < 4; ++t)
        add(Kind::Text, "TapeCorrectionTape" + std::to_string(t + 1) + "Label", config,
            "tarnel_measurement.tape_correction.tape_" + std::to_string(t), Gate::Tape);
    // This label and the start and end labels exist once for the four tapes, so their texts are
    // taken from the parameters of tape 0.
    add(Kind::Text, "TapeCorrectionRealLabel", config,
        "tarnel_measurement.tape_correction.tape_0.real_tape_length", Gate::Tape);
    add(Kind::Text, "TapeCorrectionStartLabel", config, "tarnel_measurement.tape_correction.tape_0.start_pos",
        Gate::Tape);
    add(Kind::Text, "TapeCorrectionEndLabel", config, "tarnel_measurement.tape_correction.tape_0.end_pos",
        Gate::Tape);

    // With this gate the rows are skipped below the velocity version, where the form hides the
    // whole group box.
    if (!d.t37)
        velocityControl(Gate::Velocity);
    add(Kind::Tab, "VelocityLogging", config, "tarnel_measurement.velocity_logging", Gate::Velocity);
    add(Kind::Text, "VelocityLoggingMeasureTimeLabel", config,
        "tarnel_measurement.velocity_logging.velocity_measure_time", Gate::Velocity);
    add(Kind::Text, "VelocityLoggingErrorToleranceLabel", config,
        "tarnel_measurement.velocity_logging.error_tolerance", Gate::Velocity);
    add(Kind::Tab, "VelocityMonitoring", config, "tarnel_measurement.velocity_monitoring", Gate::Velocity);
    // Unlike the tapes, the limits count from 1 on both sides: l = 1 pairs
    // "VelocityMonitoringLimit1GroupBox" with "limit_1".
    for (int l = 1; l <= 4; ++l)
        add(Kind::Title, "VelocityMonitoringLimit" + std::to_string(l) + "GroupBox", config,
            "tarnel_measurement.velocity_monitoring.limit_" + std::to_string(l), Gate::Velocity);
    // Added for the Tarnel 34 only. The trigger switch texts come from the sensor's velocity limit
    // parameters and not from the monitoring group that supplies the titles.
    if (!d.t37) {
        add(Kind::Title, "VelocityMonitoringDynLimitGroupBox", config,
            "tarnel_measurement.velocity_monitoring.dyn_limit", Gate::Velocity);
        for (int l = 1; l <= 4; ++l)
            add(Kind::Text, "VelocityMonitoringLimit" + std::to_string(l) + "TriggerSwitch", config,
                "sensor.sensor0.velocity_limit_control.velocity_limit" + std::to_string(l), Gate::Velocity);
        add(Kind::Text, "VelocityMonitoringDynLimitTriggerSwitch", config,
            "sensor.sensor0.velocity_limit_control.dyn_velocity_limit", Gate::Velocity);
    }

    // These rows need no version gate, but they must stay out of the Tarnel 34 model: its form
    // creates no Output sheet, and a row without its control would stop the captions that follow.
    if (d.t37) {
        add(Kind::Tab, "Output", config, "tarnel_measurement.value_output.host");
        add(Kind::Title, "OutputFormatGroupBox", config, "tarnel_measurement.value_output.host.format");
        add(Kind::Text, "OutputFormatBevelLabel", config,
            "tarnel_measurement.value_output.host.format.output_modul");
        // The order has to match the entries of the popup menu with separators left out. The loop
        // below repeats the length as 19, so a new entry means changing both.
        static const char *const items[] = {"function.none",
                                            "mode.character",
                                            "function.output_position",
                                            "function.error_state",
                                            "function.band_error",
                                            "function.data_state",
                                            "function.min_position",
                                            "function.max_position",
                                            "function.limit1",
                                            "function.limit2",
                                            "function.hold_position",
                                            "function.polling_state",
                                            "function.velocity",
                                            "function.velocity_error",
                                            "function.velocity_limit1",
                                            "function.velocity_limit2",
                                            "function.velocity_limit3",
                                            "function.velocity_limit4",
                                            "function.moving_direction"};
        for (int i = 0; i < 19; ++i) {
            add(Kind::MenuItem, "OutputHeaderPopupMenu", config,
                std::string("tarnel_measurement.value_output.host.format.output_modul.modul_1.") + items[i]);
            // Entry i of the table becomes menu entry i. For i = 1 the key ends in
            // "modul_1.mode.character", and this is the one entry whose text gets three dots
            // appended.
            rows.back().index = i;
            rows.back().dots = i == 1;
        }
    }

    add(Kind::Tab, "Sensor", config, "sensor");
    add(Kind::Hint, "Sensor1EnabledImage", config, "sensor.sensor0");
    add(Kind::Text, "Sensor1ModeLabel", config, "sensor.sensor0.mode");
    // Keeps the default index and so stands for the first menu entry, while the row after it is
    // moved to index 1.
    add(Kind::MenuItem, "Sensor1ModePopupMenu", config, "sensor.sensor0.mode.disabled");
    add(Kind::MenuItem, "Sensor1ModePopupMenu", config, "sensor.sensor0.mode.output_is_input");
    rows.back().index = 1;
    add(Kind::Text, "Sensor1DebounceTimeLabel", config, "sensor.sensor0.debounce_time");
    add(Kind::Text, "Sensor1DelayOnTimeLabel", config, "sensor.sensor0.delay_on_time");
    add(Kind::Text, "Sensor1ActiveTimeLabel", config, "sensor.sensor0.activation_time");
    add(Kind::Text, "Sensor1DelayOffTimeLabel", config, "sensor.sensor0.delay_off");
    add(Kind::Text, "Sensor1FunctionLabel", config, "sensor.sensor0.function");
    // The position in the table is the menu index: "tarnel_start_mess" is at 3 and captions the
    // fourth entry. The count of 10 in the loop has to follow the table.
    static const char *const functions[] = {"none",
                                            "tarnel_preset",
                                            "tarnel_min_max_init",
                                            "tarnel_start_mess",
                                            "tarnel_stop_mess",
                                            "tarnel_teach_in_limit_1",
                                            "tarnel_teach_in_limit_2",
                                            "tarnel_v_min_max_init",
                                            "tarnel_v_start_mess",
                                            "tarnel_v_stop_mess"};
    for (int i = 0; i < 10; ++i) {
        add(Kind::MenuItem, "Sensor1FunctionPopupMenu", config,
            std::string("sensor.sensor0.function.") + functions[i]);
        rows.back().index = i;
    }

    add(Kind::Tab, "Switch1", config, "switch");
    // The key is the object name of the sheet whose tab text becomes the tool tip. The tab row
    // directly above must stay ahead of it, or the tool tip would show the text from before this
    // pass.
    add(Kind::HintOfTab, "Switch1PortImage", config, "Switch1");
    // The loop follows the length of the list, giving 12 labels for the Tarnel 37 and 14 for the
    // Tarnel 34. Index 0 goes to label 1, and the page must have a label for each entry.
    for (std::size_t k = 0; k < d.switchEvents.size(); ++k)
        add(Kind::Text, "Switch1FunctionLabel" + std::to_string(k + 1), config,
            std::string("switch.switch0.activation.") + d.switchEvents[k]);
    add(Kind::Text, "Switch1ActivationPanelLabel", config, "switch.switch0.activation");
    add(Kind::Text, "Switch1DeactivationPanelLabel", config, "switch.switch0.deactivation");
    return rows;
}

// Each row joins a parameter path in capitals, a version and the steps to run. The limits are
// parameters because they differ between the devices.
std::vector<RefreshRow> refreshRows(bool t37, int velocity, int tape)
{
    // A change under the control path redraws the sensor page first and then the Control page. The
    // tape and velocity rows carry the version from which the form has those pages.
    std::vector<RefreshRow> rows = {
        {"CONTROL", everyVersion, {PageStep::DisplaySensor, PageStep::DisplayControl}},
        {"TARNEL_MEASUREMENT.VALUE_LOGGING", everyVersion, {PageStep::DisplayLogging}},
        {"TARNEL_MEASUREMENT.VALUE_MONITORING", everyVersion, {PageStep::DisplayMonitoring}},
        {"TARNEL_MEASUREMENT.TAPE_CORRECTION", tape, {PageStep::DisplayTapeCorrection}},
        {"TARNEL_MEASUREMENT.VELOCITY_LOGGING", velocity, {PageStep::DisplayVelocityLogging}},
        {"TARNEL_MEASUREMENT.VELOCITY_MONITORING", velocity, {PageStep::DisplayVelocityMonitoring}},
    };
    // Added only where the Output sheet exists, since this step displays controls that the other
    // form does not build.
    if (t37)
        rows.push_back({"TARNEL_MEASUREMENT.VALUE_OUTPUT.HOST", everyVersion, {PageStep::DisplayOutput}});
    return rows;
}

} // namespace

bool Tarnel3xModel::open(Gate gate, int version) const
{
    // The limits are inclusive. With the Tarnel 37 values, version 107 closes the velocity gate
    // and 108 opens it, while the tape gate stays closed up to 199.
    switch (gate) {
    case Gate::Velocity:
        return version >= velocityVersion;
    case Gate::Tape:
        return version >= tapeVersion;
    case Gate::Always:
        break;
    }
    return true;
}

const Tarnel3xModel &tarnel37Model()
{
    // Built once, on the first call, and kept until the program ends. Forms can therefore hold
    // references to the model and to the rows inside it.
    static const Tarnel3xModel model = [] {
        const Differences d{true,
                            "gr_cfg_window_tarnel_37_name",
                            "control",
                            "tarnel_measurement.control.start_mode",
                            "tarnel_measurement.control.stop_mode",
                            events37};
        // The values are matched to the members by position alone. The limits 108 and 200 appear
        // again in the refreshRows call, and events37 also goes into the captions through d, so a
        // change must be made in both places or the pages, redraws and labels no longer agree.
        return Tarnel3xModel{"GraphicConfigTarnel37Form",
                             108,
                             200,
                             true,
                             false,
                             {{10, 6, 591, 210}, {2, 15, 587, 193}, {10, 224, 591, 190}, {2, 38, 587, 150}},
                             captions(d),
                             refreshRows(true, 108, 200),
                             events37,
                             &tarnel37LoggingRow,
                             &tarnel37MonitoringRow,
                             &tarnel37VelocityMonitoringRow};
    }();
    return model;
}

const Tarnel3xModel &tarnel34Model()
{
    static const Tarnel3xModel model = [] {
        const Differences d{false,
                            "gr_cfg_window_tarnel_34_name",
                            "tarnel_measurement.control",
                            "tarnel_measurement.control.position.start_mode",
                            "tarnel_measurement.control.position.stop_mode",
                            events34};
        // The two flags are the reverse of the Tarnel 37 ones: no Output page, but the user's
        // current page is restored after a full refresh. With limits of 200 and 202, version 201
        // has the velocity pages and still hides the tape page.
        return Tarnel3xModel{"GraphicConfigTarnel34Form",
                             200,
                             202,
                             false,
                             true,
                             {{10, 5, 591, 207}, {2, 15, 587, 190}, {10, 225, 591, 190}, {2, 37, 587, 151}},
                             captions(d),
                             refreshRows(false, 200, 202),
                             events34,
                             &tarnel34LoggingRow,
                             &tarnel34MonitoringRow,
                             &tarnel34VelocityMonitoringRow};
    }();
    return model;
}

} // namespace tarnel
