#pragma once

#include "TarnelControlPage.h"
#include "TarnelLoggingPages.h"
#include "TarnelMonitoringPage.h"
#include "TarnelPageRules.h"
#include "TarnelVelocityMonitoringPage.h"

#include <string>
#include <vector>

namespace tarnel {

// Which version a part of a Tarnel 37 or Tarnel 34 form waits for.
enum class Gate { Always, Velocity, Tape };

// One caption of a form's language set-up, in the order they are set.
struct CaptionRow {
    enum class Kind {
        Window,    // the form's title
        Tab,       // the text of the tab of the page named target
        Title,     // a group box's title
        Text,      // a label's or a check box's text
        Hint,      // a control's tool tip
        MenuItem,  // item `index` of the menu named target
        HintOfTab, // a control's tool tip from the text the tab of page `key` has now
    };
    Kind kind;
    std::string target;
    const char *section;
    std::string key;
    Gate gate = Gate::Always;
    int index = 0;
    bool dots = false; // "..." after the text
};

// The places of the Control page's groups and diagrams in a form design.
struct ControlGeometry {
    Rect group, image, velocityGroup, velocityImage;
};

// What tells the Tarnel 37 and the Tarnel 34 form apart: their versions,
// pages, captions, redraw rows and Control page design. Each form class is
// the shared frame with its model.
struct Tarnel3xModel {
    const char *formName; // the form's object name
    int velocityVersion;  // the velocity pages and the Control page's velocity group from here
    int tapeVersion;      // the tape correction page from here
    bool outputPage;      // the Tarnel 37's Output page
    bool keepsActivePage; // the refresh returns to the page the user looked at
    ControlGeometry control;
    std::vector<CaptionRow> captions;
    std::vector<RefreshRow> refresh;
    std::vector<const char *> switchEvents; // the activation leaves, in label order
    const LoggingPagesRow *logging;         // the Logging, VelocityLogging and TapeCorrection pages
    const MonitoringPageRow *monitoring;
    const VelocityMonitoringPageRow *velocityMonitoring;

    bool open(Gate gate, int version) const;
};

const Tarnel3xModel &tarnel37Model();
const Tarnel3xModel &tarnel34Model();

} // namespace tarnel
