#pragma once

#include <QImage>

namespace eigene {

// The library's bitmap resource of the number (1 out of range, 2 differs
// from standard, 3 arrow down, 4 arrow up); empty when it cannot be loaded.
QImage resourceBitmap(int number);

} // namespace eigene
