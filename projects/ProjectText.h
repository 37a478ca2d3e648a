#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

// The pieces of the project text that the edition project and the project
// nodes share. Scanning takes characters one at a time, blanks included;
// numbers are taken with the stream's extraction operator. Every failed
// stream and every end of input met while scanning throws
// AppProjectBase::EX_InvalidProjectStream.
namespace ProjectText {

// Throws EX_InvalidProjectStream when the stream has failed.
void check(const std::ios &stream);

// Passes over every character up to and including c.
void skipTo(std::istream &stream, char c);
// Skips to a double quote and collects every character up to the next one.
std::string readQuoted(std::istream &stream);
// Skips to "[" and collects every character up to "]".
std::string readTag(std::istream &stream);
// An unsigned 32-bit number in the stream's current base. One that ends at
// the end of the input counts as cut off.
std::uint32_t readNumber(std::istream &stream);
// A blank-delimited word.
std::string readWord(std::istream &stream);

// Eight lower-case hexadecimal digits, filled with "0" on the left; the
// stream stays hexadecimal.
void writeHex8(std::ostream &stream, std::uint32_t value);

// Quoted texts have no escape: a double quote becomes a single quote where a
// text is set, so that no text the model keeps can end a quoted text early.
std::string quotable(std::string text);

// When key begins path, the rest of path after it. A key ends in a decimal
// number, so it begins a path only when the rest does not start with a
// digit: project_1 does not take a path meant for project_10.
std::optional<std::string_view> restAfter(std::string_view key, std::string_view path);

} // namespace ProjectText
