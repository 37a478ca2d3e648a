#pragma once

#include "EX_Base.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The Rich Text Format of terminal files (*.VTF): the monitor's lines with
// the font, size, colour and styles of each piece of text. Qt-free, so that
// the reader can be fuzzed on its own.
//
// Text is bytes as the monitor holds them (one byte a character, Latin-1);
// "\n" separates paragraphs. The writer writes a header, a font table, a
// colour table and the text with \f \fs \cf \b \i \ul \strike and \par,
// bytes above 127 and control bytes as \'hh, and \ \{ \} escaped. The reader
// takes what the writer writes and what a rich-edit control stores: its
// usual header and control words; unknown control words, {\*...} groups and
// the destinations that hold no text are skipped; \uN gives byte N below 256
// and its fallback text otherwise.
class TerminalRtf {
public:
    class EX_InvalidRichText : public EX_Base {
    public:
        // What is wrong and the byte offset where the reader noticed it.
        EX_InvalidRichText(const std::string &what, std::size_t offset);
    };

    struct Style {
        std::string font;        // the font's name; empty: the reader's default font
        int halfPoints = 0;      // size in half points; 0: the default size
        std::uint32_t color = 0; // 0x00BBGGRR
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool strike = false;
        bool operator==(const Style &) const = default;
    };
    struct Run {
        Style style;
        std::string text;
        bool operator==(const Run &) const = default;
    };
    using Document = std::vector<Run>;

    // Groups deeper than this make a file unreadable (what a rich-edit file
    // holds stays far below it).
    static constexpr int maxNesting = 200;

    // True when the bytes begin with "{\rtf", the mark of a rich-text file.
    static bool isRichText(const std::string &bytes);
    static std::string write(const Document &document);
    // Throws EX_InvalidRichText for a file that does not read: no "{\rtf"
    // at the start, groups not closed or nested too deeply, a bad \'hh, a
    // control word or number out of all measure.
    static Document read(const std::string &bytes);
};

namespace terminalfile {

// The runs of a file's bytes: Rich Text Format when they begin with "{\rtf"
// (throws TerminalRtf::EX_InvalidRichText when it does not read), else plain
// text in the monitor's default font (CR LF and LF end lines).
TerminalRtf::Document runsOfFile(const std::string &bytes);

} // namespace terminalfile
