#include "MenuText.h"

namespace gui {

QString withoutMnemonic(const QString &menuText)
{
    QString text;
    text.reserve(menuText.size());
    for (qsizetype i = 0; i < menuText.size(); ++i) {
        // A marker is dropped; of "&&" the second one is kept.
        if (menuText[i] == QLatin1Char('&') && ++i == menuText.size())
            break;
        text += menuText[i];
    }
    return text;
}

} // namespace gui
