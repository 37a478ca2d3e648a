#pragma once

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QLocale>
#include <QString>
#include <QTextCharFormat>

#include <cstdint>
#include <functional>
#include <string>

// How the terminal shows a line: the font as the settings hold it, the
// platform's colour values, and the text of a monitor line.
namespace terminallook {

// Style bits as the settings store them.
inline constexpr std::int32_t styleBold = 0x1;
inline constexpr std::int32_t styleItalic = 0x10;
inline constexpr std::int32_t styleUnderline = 0x100;
inline constexpr std::int32_t styleStrikeOut = 0x1000;

// A colour value 0x00BBGGRR, or 0xFF000000 plus a system colour index.
using ColorValue = std::uint32_t;
inline constexpr ColorValue systemWindowColor = 0xFF000005;

// A font by the settings' names: "Terminal" stays "Terminal" here and is
// drawn in the system's fixed-width font.
struct FontSpec {
    QString name = QStringLiteral("MS Sans Serif");
    int size = 8;
    ColorValue color = 0;
    std::int32_t style = 0;

    bool operator==(const FontSpec &) const = default;
};

QColor toColor(ColorValue value);
ColorValue fromColor(const QColor &color);
// The real font to draw with (name mapped, size, the four styles).
QFont toFont(const FontSpec &spec);
// A chosen real font and colour back to the settings' form; the name stays
// as it was when the family is the one that name maps to.
FontSpec fromFont(const QFont &font, const QColor &color, const QString &previousName);
// The format of a monitor line; it keeps the settings' font name under
// fontNameProperty, so a terminal file stores "Terminal", not what it maps to.
inline constexpr int fontNameProperty = QTextFormat::UserProperty + 1;
QTextCharFormat charFormat(const FontSpec &spec);

// The data in the data format: 0 the text, 1 two upper-case hex digits and a
// blank per byte, 2 the decimal value and a blank per byte, else nothing. The
// data ends before its first NUL byte.
std::string formatData(const std::string &data, int format);

// What goes in front of a line: the number, the date and the time (each
// followed by three blanks) as switched on, then the prefix text.
struct PrefixParts {
    bool lineNumber = false;
    bool date = false;
    bool time = false;
    std::string prefix;
};
std::string formatPrefix(const PrefixParts &parts, int lineNumber);

// The clock and locale of the prefixes; tests fix both. Null clock: now.
using Clock = std::function<QDateTime()>;
void setClock(Clock clock);
void setLocale(const QLocale &locale);
// The locale's short date and its long time without a time-zone part.
std::string dateText();
std::string timeText();

} // namespace terminallook
