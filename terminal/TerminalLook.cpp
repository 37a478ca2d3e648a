/*
 * Translates stored fonts and colours into Qt's and back, and builds the text of a monitor line
 * from data, line number, date and time. charFormat joins the font and colour conversions into one
 * format; formatPrefix draws on dateText and timeText, which read a replaceable clock and locale
 * guarded by one mutex. System colours and mapped font names are looked up in the running
 * application, so its object must exist before they are used.
 */
#include "TerminalLook.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPalette>

#include <cstdio>
#include <mutex>

namespace terminallook {

namespace {

// The whole top byte must be set for a value to count as a system colour; with any other top byte
// toColor reads the low three bytes as RGB.
constexpr ColorValue systemColorFlag = 0xFF000000;

// Indexes without a case of their own share the Window role, so an unknown stored index still
// gives a usable colour.
QPalette::ColorRole systemColorRole(unsigned index)
{
    switch (index) {
    case 4: return QPalette::Window;          // menu
    case 5: return QPalette::Base;            // window background
    case 6: return QPalette::Shadow;          // window frame
    case 7: return QPalette::Text;            // menu text
    case 8: return QPalette::Text;            // window text
    case 13: return QPalette::Highlight;
    case 14: return QPalette::HighlightedText;
    case 15: return QPalette::Button;         // button face
    case 16: return QPalette::Dark;           // button shadow
    case 17: return QPalette::PlaceholderText; // grey text
    case 18: return QPalette::ButtonText;
    case 20: return QPalette::Light;          // button highlight
    default: return QPalette::Window;
    }
}

QString fixedFamily()
{
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

QString sansFamily()
{
    return QApplication::font().family();
}

std::mutex clockMutex;
Clock currentClock;
QLocale currentLocale;

} // namespace

QColor toColor(ColorValue value)
{
    // 0xFF000005 passes the test and leaves index 5, the palette's Base; 0x000000FF fails it and
    // is pure red, as red sits in the low byte.
    if ((value & systemColorFlag) == systemColorFlag)
        return QApplication::palette().color(systemColorRole(value & 0xFFu));
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

// The top byte stays zero and alpha is dropped, so a system colour sent through toColor and back
// returns as plain RGB.
ColorValue fromColor(const QColor &color)
{
    return static_cast<ColorValue>(color.red()) | static_cast<ColorValue>(color.green()) << 8
           | static_cast<ColorValue>(color.blue()) << 16;
}

QFont toFont(const FontSpec &spec)
{
    QFont font;
    if (spec.name == QLatin1String("Terminal"))
        font.setFamily(fixedFamily());
    else if (spec.name == QLatin1String("MS Sans Serif"))
        font.setFamily(sansFamily());
    else
        font.setFamily(spec.name);
    // Qt rejects point sizes of zero or less, so such a spec keeps the default font's size.
    if (spec.size > 0)
        font.setPointSize(spec.size);
    font.setBold(spec.style & styleBold);
    font.setItalic(spec.style & styleItalic);
    font.setUnderline(spec.style & styleUnderline);
    font.setStrikeOut(spec.style & styleStrikeOut);
    return font;
}

FontSpec fromFont(const QFont &font, const QColor &color, const QString &previousName)
{
    FontSpec spec;
    // "Terminal" stays "Terminal" as long as the font chosen is the one it is drawn in.
    const QFont previous = toFont({previousName, font.pointSize(), 0, 0});
    // The second test compares the families the platform really resolves to, which also matches
    // when two different names end in the same font.
    const bool same = previous.family() == font.family() || QFontInfo(previous).family() == QFontInfo(font).family();
    spec.name = same ? previousName : font.family();
    // A font sized in pixels reports -1 here and falls back to 8, the default of FontSpec.
    spec.size = font.pointSize() > 0 ? font.pointSize() : 8;
    spec.color = fromColor(color);
    spec.style = (font.bold() ? styleBold : 0) | (font.italic() ? styleItalic : 0)
                 | (font.underline() ? styleUnderline : 0) | (font.strikeOut() ? styleStrikeOut : 0);
    return spec;
}

QTextCharFormat charFormat(const FontSpec &spec)
{
    QTextCharFormat format;
    format.setFont(toFont(spec));
    // The colour is resolved at this moment; text already formatted does not follow a later
    // palette change.
    format.setForeground(toColor(spec.color));
    format.setProperty(fontNameProperty, spec.name);
    return format;
}

std::string formatData(const std::string &data, int format)
{
    // Without a NUL, find returns npos and substr takes the whole string.
    const std::string bytes = data.substr(0, data.find('\0'));
    if (format == 0)
        return bytes;
    if (format != 1 && format != 2)
        return {};
    std::string out;
    // Four characters is the longest piece, as in "255 ", so the string need not grow in the loop.
    out.reserve(bytes.size() * 4);
    char piece[8];
    for (char c : bytes) {
        // A plain char may be signed; without this cast byte 0xFF could print as FFFFFFFF instead
        // of "FF " or "255 ".
        const auto byte = static_cast<unsigned char>(c);
        std::snprintf(piece, sizeof piece, format == 1 ? "%02X " : "%u ", static_cast<unsigned>(byte));
        out += piece;
    }
    return out;
}

std::string formatPrefix(const PrefixParts &parts, int lineNumber)
{
    std::string out;
    if (parts.lineNumber)
        out += std::to_string(lineNumber) + "   ";
    if (parts.date)
        out += dateText() + "   ";
    if (parts.time)
        out += timeText() + "   ";
    return out + parts.prefix;
}

void setClock(Clock clock)
{
    std::lock_guard lock(clockMutex);
    currentClock = std::move(clock);
}

void setLocale(const QLocale &locale)
{
    std::lock_guard lock(clockMutex);
    currentLocale = locale;
}

namespace {

std::pair<QDateTime, QLocale> nowAndLocale()
{
    // The clock runs while the mutex is held, and the mutex is not recursive: a clock function
    // must not call setClock, setLocale, dateText or timeText. The results are copies, so
    // formatting happens after the lock is released.
    std::lock_guard lock(clockMutex);
    return {currentClock ? currentClock() : QDateTime::currentDateTime(), currentLocale};
}

} // namespace

std::string dateText()
{
    const auto [now, locale] = nowAndLocale();
    return locale.toString(now.date(), QLocale::ShortFormat).toStdString();
}

std::string timeText()
{
    const auto [now, locale] = nowAndLocale();
    QString format = locale.timeFormat(QLocale::LongFormat);
    // The long form carries the time zone ("t"); the terminal shows none.
    format.remove(QLatin1Char('t'));
    // Removing the zone from "HH:mm:ss t" leaves a trailing blank, which trimmed() takes off.
    return locale.toString(now.time(), format.trimmed()).toStdString();
}

} // namespace terminallook
