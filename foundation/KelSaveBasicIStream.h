#pragma once

#include "KelSaveBasicIStreamBuf.h"

#include <istream>
#include <memory>

template <class charT> class KelSaveBasicIStream;

// Reads a save-stream container from a stream the caller opened (and keeps);
// otherwise the same as KelSaveBasicIFStream.
template <> class KelSaveBasicIStream<char> : public std::istream {
public:
    KelSaveBasicIStream(std::istream &source, bool scramble, bool secondFlag = false);
    KelSaveBasicIStream(const KelSaveBasicIStream &) = delete;
    KelSaveBasicIStream &operator=(const KelSaveBasicIStream &) = delete;
    ~KelSaveBasicIStream() override;

    bool is_open() const { return m_open; }
    const KelSaveIStreamBuf &buffer() const { return *m_buffer; }

private:
    std::unique_ptr<KelSaveIStreamBuf> m_buffer;
    bool m_open = false;
};

using KelSaveIStream = KelSaveBasicIStream<char>;
