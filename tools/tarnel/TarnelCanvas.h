#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarnel {

// A colour with red in the low byte and blue in the third (0x00BBGGRR), as
// the forms keep their drawing colours.
using Colour = std::uint32_t;

enum class PenStyle { Solid, Dash, Dot };

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point &) const = default;
};

// What the diagrams of the positioning forms draw on: one pen (colour,
// width, style), one solid brush, and the few figures they use. Coordinates
// are pixels of the canvas, origin top left, y downwards. The form paints on
// images through PainterCanvas; tests record the commands and compare them.
class Canvas {
public:
    virtual ~Canvas() = default;

    virtual void setPen(Colour colour, int width, PenStyle style) = 0;
    virtual void setBrush(Colour colour) = 0;
    // Fills (x1, y1) to (x2, y2), right and bottom edge excluded, with the brush.
    virtual void fillRect(int x1, int y1, int x2, int y2) = 0;
    virtual void line(Point from, Point to) = 0;
    // Straight lines through the points in order.
    virtual void polyline(const std::vector<Point> &points) = 0;
    // The ellipse inside the box (x1, y1) to (x2, y2), filled with the brush.
    virtual void ellipse(int x1, int y1, int x2, int y2) = 0;
    // Text with its top left corner at (x, y), on the brush colour.
    virtual void text(int x, int y, const std::string &utf8) = 0;
    // Width in pixels of the text in the canvas's font.
    virtual int textWidth(const std::string &utf8) const = 0;
    // Fills with the brush from the point outwards up to pixels of the
    // border colour (the arrow glyphs are filled this way).
    virtual void floodFill(Point from, Colour border) = 0;
    // Fills (x1, y1) to (x2, y2), right and bottom edge excluded, with the
    // brush and outlines it with the pen.
    virtual void rectangle(int x1, int y1, int x2, int y2) = 0;
    // Picture `index` of the canvas's image list with its top left corner
    // at the point; a canvas without that picture draws nothing.
    virtual void image(Point at, int index) = 0;

    // The current pen, which a step may change one part of.
    Colour penColour() const { return m_penColour; }
    int penWidth() const { return m_penWidth; }
    PenStyle penStyle() const { return m_penStyle; }
    void setPenWidth(int width) { setPen(m_penColour, width, m_penStyle); }
    void setPenStyle(PenStyle style) { setPen(m_penColour, m_penWidth, style); }

protected:
    void rememberPen(Colour colour, int width, PenStyle style)
    {
        m_penColour = colour;
        m_penWidth = width;
        m_penStyle = style;
    }

private:
    Colour m_penColour = 0;
    int m_penWidth = 1;
    PenStyle m_penStyle = PenStyle::Solid;
};

// Keeps every command as one line of text ("pen 808080 1 solid",
// "polyline 10,20 351,20", "text 381,38 S"), colours as six hex digits
// 0xBBGGRR. Text widths are the number of characters times a settable width.
class RecordingCanvas : public Canvas {
public:
    explicit RecordingCanvas(int characterWidth = 7) : m_characterWidth(characterWidth) {}

    void setPen(Colour colour, int width, PenStyle style) override;
    void setBrush(Colour colour) override;
    void fillRect(int x1, int y1, int x2, int y2) override;
    void line(Point from, Point to) override;
    void polyline(const std::vector<Point> &points) override;
    void ellipse(int x1, int y1, int x2, int y2) override;
    void text(int x, int y, const std::string &utf8) override;
    int textWidth(const std::string &utf8) const override;
    void floodFill(Point from, Colour border) override;
    void rectangle(int x1, int y1, int x2, int y2) override;
    void image(Point at, int index) override;

    const std::vector<std::string> &commands() const { return m_commands; }
    void clear() { m_commands.clear(); }

private:
    int m_characterWidth;
    std::vector<std::string> m_commands;
};

// Draws nothing: a diagram run on it only moves the parts it places.
class NullCanvas : public Canvas {
public:
    void setPen(Colour colour, int width, PenStyle style) override { rememberPen(colour, width, style); }
    void setBrush(Colour) override {}
    void fillRect(int, int, int, int) override {}
    void line(Point, Point) override {}
    void polyline(const std::vector<Point> &) override {}
    void ellipse(int, int, int, int) override {}
    void text(int, int, const std::string &) override {}
    int textWidth(const std::string &) const override { return 0; }
    void floodFill(Point, Colour) override {}
    void rectangle(int, int, int, int) override {}
    void image(Point, int) override {}
};

// Characters (not bytes) of UTF-8 text.
std::size_t utf8Length(const std::string &utf8);
// The first count characters of UTF-8 text.
std::string utf8Prefix(const std::string &utf8, std::size_t count);

} // namespace tarnel
