#pragma once

// What the component library shows to the packages that link it: the
// component classes and the static manager pointer; the rest stays hidden.
#define EIGENE_EXPORT __attribute__((visibility("default")))
