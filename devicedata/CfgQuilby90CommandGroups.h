#pragma once

#include <cstdint>
#include <span>
#include <string>

// The Quilby 90 command groups: the reader of the command-group file and the
// conversions between the 2048-byte parameter image and the device's group
// texts. The device answers "3?<group>" with the values of the group as text
// and takes "3<group><values>"; where each value lies in the image and how it
// is written comes from the command-group file alone.
//
// A group text, built by the reader for the wanted group, reads
//   "#CMD_GRP#<group>#a=<hex>#bs=<hex>#...#ATR#<entry>#a=<hex>#bs=<hex>#dt=..#"
// with one "#ATR#" section per entry, all numbers hexadecimal.
//
// The conversions never read or write outside the image they are given: an
// entry that would reach past it ends the load of its group, and makes the
// store of its group fail.
class CfgQuilby90CommandGroups {
public:
    // Default location of the command-group file below the data folder.
    static const char *const defaultFilePath;

    // The keys of one entry, read from its part of the group text.
    struct Entry {
        std::string name;
        long offset = -1; // image address: the group's a plus the entry's a
        long bs = -1;
        long dt = -1;
        long df = -1;
        long dsz = -1;
        long ds = -1;
        long dsp = -1;
        long sc = -1;
    };

    // Parses the command-group file (data path; empty = defaultFilePath) and
    // builds groupText for wantedGroup. False when the file does not open or
    // does not parse; a parse error is also written to the standard error
    // stream. groupText is replaced only when the wanted group element is found.
    bool readCommandGroupFile(const std::string &path);

    // The hexadecimal number right after the first occurrence of key (given
    // with its "=", e.g. "bs=") in text; -1 when the key does not occur, the
    // text holds no "#" or no digit follows.
    static long readAttributeNumber(const std::string &text, const std::string &key);

    // Takes the next entry off entries (the group text from an "#ATR#" on).
    // keepLast: the last entry stays in entries (the load walk takes it again
    // while reply values remain); otherwise entries becomes empty after it.
    // False when entries holds no entry.
    static bool takeNextEntry(std::string &entries, long start, bool keepLast, Entry &entry);

    // Stores the values of one group reply (the text after the group name)
    // into the image; start and end are the group's first address and its end.
    static bool loadGroupValues(std::span<std::uint8_t> image, const std::string &group, long start, long end,
                                std::string values, std::string entries);

    // The image bytes of one entry as hexadecimal text, taken from the front
    // of values; the consumed characters are removed. Empty: the entry gave
    // no bytes.
    static std::string convertReplyValue(const std::string &group, const std::string &entryName,
                                         std::string &values, long bs, long dt, long df, long dsz, long ds,
                                         long dsp, long sc);

    // The command text of all entries of a group; empty when an entry gives
    // no text (the group must not be stored then).
    static std::string buildGroupValues(std::span<const std::uint8_t> image, const std::string &group,
                                        long start, long end, std::string entries);

    // The command text of one entry; empty when it has none or would read
    // outside the image.
    static std::string formatCommandValue(std::span<const std::uint8_t> image, const std::string &group,
                                          const std::string &entryName, long offset, long bs, long dt,
                                          long df, long dsz, long ds, long dsp, long sc);

    // Big-endian number of count image bytes at offset. Throws
    // std::out_of_range when they do not lie inside the image.
    static std::uint32_t readImageValue(std::span<const std::uint8_t> image, long offset, long count);

    // Reader state: the text of the last group read, the group looked for and
    // whether the parser is inside its element. The dialogue sets wantedGroup
    // before each read; the end of the group element empties it, so a second
    // element with the same tag is ignored.
    std::string groupText;
    std::string wantedGroup;
    bool inWantedGroup = false;

private:
    static void onGroupElementStart(void *userData, const char *name, const char **attributes);
    static void onGroupElementEnd(void *userData, const char *name);

    std::uint32_t m_elementCount = 0;
};
