#include "ComponentResources.h"

#include <QString>

namespace eigene {

QImage resourceBitmap(int number)
{
    // The pictures are compiled into this library, so they travel with it.
    return QImage(QStringLiteral(":/eigene/%1").arg(number), "XPM");
}

} // namespace eigene
