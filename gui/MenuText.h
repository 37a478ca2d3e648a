#pragma once

#include <QString>

namespace gui {

// A menu text as a title or label: the mnemonic markers go ("&Load" gives
// "Load"), a doubled "&&" stays one "&".
QString withoutMnemonic(const QString &menuText);

} // namespace gui
