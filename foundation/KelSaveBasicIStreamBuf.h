#pragma once

#include "KelCRC.h"
#include "KelSystemInfo.h"

#include <cstdint>
#include <istream>
#include <map>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

template <class charT> class KelSaveBasicIStreamBuf;

// Stream buffer of the save-stream reader. The constructor loads the whole
// container from the source, finds its elements and verifies the checksum;
// afterwards the payload is served, unscrambled, up to the stored size. The
// source is not needed any more once the constructor returned.
template <> class KelSaveBasicIStreamBuf<char> : public std::streambuf {
public:
    // An element's content: where it lies in the loaded container.
    struct Element {
        std::string name;
        std::size_t begin = 0;
        std::size_t end = 0;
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

    void load();
    void scan(DataClosing rule);
    bool checksumMatches();
    std::string_view content(const Element &element) const;

    std::istream &m_source;
    bool m_scramble;
    bool m_secondFlag;
    std::string m_userName;
    KelSystemInfo::Time m_time;
    KelCRC m_crc;
    bool m_checking = true;
    std::int32_t m_remainingSize = 0;
    std::map<std::string, Element> m_elements;
    // The whole container as loaded; the payload is unscrambled in place
    // once the checksum over the stored bytes matched, and served from here
    // in refills of 512 bytes with up to 4 bytes of put-back area before them.
    std::vector<char> m_bytes;
    bool m_hasData = false;
    std::size_t m_dataBegin = 0;
    std::size_t m_readPos = 0;
    std::size_t m_dataEnd = 0;
};

using KelSaveIStreamBuf = KelSaveBasicIStreamBuf<char>;
