#include "TarnelCanvas.h"

#include <cstdio>

namespace tarnel {

namespace {

std::string hexColour(Colour colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(colour & 0xFFFFFFu));
    return text;
}

const char *styleName(PenStyle style)
{
    switch (style) {
    case PenStyle::Dash:
        return "dash";
    case PenStyle::Dot:
        return "dot";
    case PenStyle::Solid:
        break;
    }
    return "solid";
}

std::string point(Point p)
{
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

bool continuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

} // namespace

std::size_t utf8Length(const std::string &utf8)
{
    std::size_t count = 0;
    for (unsigned char c : utf8)
        count += continuation(c) ? 0 : 1;
    return count;
}

std::string utf8Prefix(const std::string &utf8, std::size_t count)
{
    std::size_t end = 0;
    for (std::size_t seen = 0; end < utf8.size(); ++end) {
        if (!continuation(static_cast<unsigned char>(utf8[end])) && seen++ == count)
            break;
    }
    return utf8.substr(0, end);
}

void RecordingCanvas::setPen(Colour colour, int width, PenStyle style)
{
    rememberPen(colour, width, style);
    m_commands.push_back("pen " + hexColour(colour) + " " + std::to_string(width) + " " + styleName(style));
}

void RecordingCanvas::setBrush(Colour colour)
{
    m_commands.push_back("brush " + hexColour(colour));
}

void RecordingCanvas::fillRect(int x1, int y1, int x2, int y2)
{
    m_commands.push_back("fill " + point({x1, y1}) + " " + point({x2, y2}));
}

void RecordingCanvas::line(Point from, Point to)
{
    m_commands.push_back("line " + point(from) + " " + point(to));
}

void RecordingCanvas::polyline(const std::vector<Point> &points)
{
    std::string command = "polyline";
    for (Point p : points)
        command += " " + point(p);
    m_commands.push_back(command);
}

void RecordingCanvas::ellipse(int x1, int y1, int x2, int y2)
{
    m_commands.push_back("ellipse " + point({x1, y1}) + " " + point({x2, y2}));
}

void RecordingCanvas::text(int x, int y, const std::string &utf8)
{
    m_commands.push_back("text " + point({x, y}) + " " + utf8);
}

void RecordingCanvas::floodFill(Point from, Colour border)
{
    m_commands.push_back("flood " + point(from) + " " + hexColour(border));
}

void RecordingCanvas::rectangle(int x1, int y1, int x2, int y2)
{
    m_commands.push_back("rectangle " + point({x1, y1}) + " " + point({x2, y2}));
}

void RecordingCanvas::image(Point at, int index)
{
    m_commands.push_back("image " + point(at) + " " + std::to_string(index));
}

int RecordingCanvas::textWidth(const std::string &utf8) const
{
    return static_cast<int>(utf8Length(utf8)) * m_characterWidth;
}

} // namespace tarnel
