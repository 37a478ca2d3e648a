#pragma once

#include "KelSaveBasicOStreamBufImpl.h"

#include <ostream>
#include <streambuf>

template <class charT> class KelSaveBasicOStreamBuf;

// Stream buffer of the save-stream writer: payload written through it reaches
// the file in blocks of 1024 bytes (the last one shorter).
template <> class KelSaveBasicOStreamBuf<char> : public std::streambuf, public KelSaveBasicOStreamBufImpl {
public:
    KelSaveBasicOStreamBuf(std::ostream &file, bool scramble);

    bool isFailed() const override;
    void writeData(const char *data, std::size_t n) override;
    void writeText(const std::string &text) override;

    // errno of the first failed file operation; 0 while none failed.
    int error() const { return m_error; }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    void resetPutArea();
    void noteFailure();

    std::ostream &m_file;
    int m_error = 0;
};

using KelSaveOStreamBuf = KelSaveBasicOStreamBuf<char>;
