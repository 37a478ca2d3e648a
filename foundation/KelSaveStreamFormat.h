#pragma once

#include <array>
#include <string>
#include <string_view>

// The fixed parts of the save-stream container, shared by writer and reader.
struct KelSaveStreamFormat {
    // Payload bytes are combined with this byte when scrambling is on. Files
    // are only readable by builds that use the same value.
    static constexpr unsigned char scrambleMask = 0xA5;

    static constexpr std::string_view nameElement = "name";
    static constexpr std::string_view timeElement = "time";
    static constexpr std::string_view dataElement = "data";
    static constexpr std::string_view sizeElement = "size";
    static constexpr std::string_view checksumElement = "checksum";
    static constexpr std::array<std::string_view, 5> elements = {nameElement, timeElement, dataElement,
                                                                 sizeElement, checksumElement};

    // "<name> ": the opening tag and the blank the writer puts after it.
    static std::string openTag(std::string_view name) { return "<" + std::string(name) + "> "; }
    // " </name>": the blank before the closing tag belongs to the tag, not the content.
    static std::string closeTag(std::string_view name) { return " </" + std::string(name) + ">"; }

    static constexpr char scramble(char c)
    {
        return static_cast<char>(static_cast<unsigned char>(c) ^ scrambleMask);
    }
};
