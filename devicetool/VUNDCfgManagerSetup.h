#pragma once

// The package's side of the components' link (VUNDCfgManager): built from
// the package's own language reader and configuration manager, so that its
// operations run the package's code. The tool manager calls these when it is
// set up and torn down and when the language is reloaded. Window thread.
namespace devicetool {

// When both the language reader and the configuration manager of this module
// exist: replaces the installed pair by a new one of the two. Otherwise
// nothing changes. Never throws.
void createVUNDCfgManager();
// Deletes the installed pair and installs none. Never throws.
void deleteVUNDCfgManager();

} // namespace devicetool
