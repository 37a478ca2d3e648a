#pragma once

#include "KelCRC.h"
#include "KelSystemInfo.h"

#include <array>
#include <cstdint>
#include <istream>
#include <map>
#include <streambuf>
#include <string>
#include <vector>

template <class charT> class KelSaveBasicIStreamBuf;

// Stream buffer of the save-stream reader. The constructor loads the whole
// container from the source, finds its elements and verifies the checksum;
// afterwards the payload is served, unscrambled, up to the stored size. The
// source is not needed any more once the constructor returned.
template <> class KelSaveBasicIStreamBuf<char> : public std::streambuf {
public:
    struct Element {
        std::string name;
        std::vector<char> bytes;
        bool found = false; // the closing tag was seen
    };

    // Throws std::runtime_error "invalid checksum in stream" when the stored
    // checksum does not match; so does a source that holds no container.
    // The second flag is kept for callers that pass it; it changes nothing.
    KelSaveBasicIStreamBuf(std::istream &source, bool scramble, bool secondFlag = false);

    const std::string &userName() const { return m_userName; }
    const KelSystemInfo::Time &time() const { return m_time; }
    // Payload bytes not yet served.
    std::int32_t remainingSize() const { return m_remainingSize; }

protected:
    int_type underflow() override;

private:
    // Where the data element ends when its payload holds its own closing tag.
    enum class DataClosing { LastBeforeSize, First };

    void scan(const std::vector<char> &bytes, DataClosing rule);
    bool checksumMatches();

    std::istream &m_source;
    bool m_scramble;
    bool m_secondFlag;
    std::string m_userName;
    KelSystemInfo::Time m_time;
    KelCRC m_crc;
    bool m_checking = true;
    std::int32_t m_remainingSize = 0;
    std::map<std::string, Element> m_elements;
    std::array<char, 4 + 512> m_buffer{};
    const char *m_readPos = nullptr; // null without a data element
    const char *m_dataEnd = nullptr;
};

using KelSaveIStreamBuf = KelSaveBasicIStreamBuf<char>;
