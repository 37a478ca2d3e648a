/*
 * Collects stream output in the 1024-byte block and passes it to writeBlock(), which comes back
 * through writeData() to put it in m_file. The put area lies directly over that block, so
 * scrambling happens in place. A file error stays in m_file's state, with the first errno kept
 * beside it.
 */
#include "KelSaveBasicOStreamBuf.h"

#include <cerrno>

KelSaveBasicOStreamBuf<char>::KelSaveBasicOStreamBuf(std::ostream &file, bool scramble)
    : KelSaveBasicOStreamBufImpl(scramble), m_file(file)
{
    resetPutArea();
}

void KelSaveBasicOStreamBuf<char>::resetPutArea()
{
    // One byte short of the buffer, so the character that overflows still fits.
    setp(buffer(), buffer() + bufferSize - 1);
}

void KelSaveBasicOStreamBuf<char>::noteFailure()
{
    if (m_file.fail() && m_error == 0)
        m_error = errno != 0 ? errno : EIO;
}

bool KelSaveBasicOStreamBuf<char>::isFailed() const
{
    return m_file.fail();
}

void KelSaveBasicOStreamBuf<char>::writeData(const char *data, std::size_t n)
{
    // Cleared so that noteFailure() cannot pick up an errno left by an earlier call.
    errno = 0;
    m_file.write(data, static_cast<std::streamsize>(n));
    noteFailure();
    resetPutArea();
}

void KelSaveBasicOStreamBuf<char>::writeText(const std::string &text)
{
    sync();
    errno = 0;
    m_file.write(text.data(), static_cast<std::streamsize>(text.size()));
    m_file.flush();
    noteFailure();
}

KelSaveBasicOStreamBuf<char>::int_type KelSaveBasicOStreamBuf<char>::overflow(int_type c)
{
    // With 1023 characters stored, the 1024th arrives here, takes the spare slot and completes the
    // block; eof brings no character and only empties the put area.
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    if (!writeBlock(static_cast<std::size_t>(pptr() - pbase())))
        return traits_type::eof();
    return traits_type::not_eof(c);
}

int KelSaveBasicOStreamBuf<char>::sync()
{
    return writeBlock(static_cast<std::size_t>(pptr() - pbase())) ? 0 : -1;
}
