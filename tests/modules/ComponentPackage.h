#pragma once

class QWidget;

// What the component test package exports (looked up with dlsym): a device
// package's side of the components, with its own language reader,
// configuration manager and notification registry.
extern "C" {
// Builds the package's objects and its link, then a numeric and a bit
// component on the form, bound to the package's layout; false on failure.
using ComponentPackageCreateFn = bool (*)(QWidget *form, const char *languageFile);
// The value text of a parameter in the package's actual data set.
using ComponentPackageValueFn = const char *(*)(const char *key);
// Kind-16 notifications the package's registry has seen.
using ComponentPackageChangesFn = int (*)();
// Deletes the components, the link and the package's objects.
using ComponentPackageDestroyFn = void (*)();
}
