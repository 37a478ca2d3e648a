#pragma once

#include <cstddef>
#include <string>

// Expat hands out UTF-8; the system's texts are bytes (files declare
// ISO-8859-1). Appends the characters of the UTF-8 text as bytes: each
// character up to U+00FF becomes its byte again, a character beyond (only in
// a file declared otherwise) keeps its UTF-8 bytes.
void kelAppendLatin1(std::string &text, const char *utf8, std::size_t length);
