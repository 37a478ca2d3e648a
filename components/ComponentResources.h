#pragma once

#include <QPixmap>

namespace eigene {

// The library's bitmap resource of the number (1 out of range, 2 differs
// from standard, 3 arrow down, 4 arrow up); empty when it cannot be loaded.
QPixmap resourceBitmap(int number);

} // namespace eigene
