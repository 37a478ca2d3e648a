#pragma once

#include "KelSaveBasicIStreamBuf.h"

#include <fstream>
#include <istream>
#include <memory>
#include <string>

template <class charT> class KelSaveBasicIFStream;

// Reads a save-stream container file. The constructor loads and verifies the
// whole file (std::runtime_error "invalid checksum in stream", also for a file
// that does not exist); input then yields the unscrambled payload.
template <> class KelSaveBasicIFStream<char> : public std::istream {
public:
    KelSaveBasicIFStream(const std::string &fileName, std::ios::openmode mode, bool scramble,
                         bool secondFlag = false);
    KelSaveBasicIFStream(const KelSaveBasicIFStream &) = delete;
    KelSaveBasicIFStream &operator=(const KelSaveBasicIFStream &) = delete;
    ~KelSaveBasicIFStream() override;

    // Closes the file; the payload stays readable, it is held in memory.
    void close();
    bool is_open() const { return m_open; }
    const KelSaveIStreamBuf &buffer() const { return *m_buffer; }

private:
    std::ifstream m_file;
    std::unique_ptr<KelSaveIStreamBuf> m_buffer;
    bool m_open = false;
};

using KelSaveIFStream = KelSaveBasicIFStream<char>;
