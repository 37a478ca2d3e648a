/*
 * Streams output into a temporary file that takes the target's name once everything is written.
 * The constructor creates that file, installs the block buffer and writes the header; close()
 * flushes the payload, adds the trailer, syncs and renames. Failures on either path end in
 * reportFailure().
 */
#include "KelSaveBasicOFStream.h"

#include "ReplaceFile.h"
#include "SystemError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

using platform::createReplacement;
using platform::replaceTarget;
using platform::syncFile;

KelSaveBasicOFStream<char>::KelSaveBasicOFStream(const std::string &fileName, std::ios::openmode,
                                                 bool scramble)
    : std::ostream(nullptr), m_fileName(fileName), m_targetName(replaceTarget(fileName))
{
    m_tempName = createReplacement(m_targetName);
    const int createError = errno;
    if (!m_tempName.empty())
        m_file.open(m_tempName, std::ios::out | std::ios::binary | std::ios::trunc);
    m_buffer = std::make_unique<KelSaveOStreamBuf>(m_file, scramble);
    // rdbuf() clears the error state, so failures may be reported only after this call; a badbit
    // set earlier would be lost.
    rdbuf(m_buffer.get());
    // Set before the checks, so that close() still removes a temporary file that was created but
    // could not be opened.
    m_open = true;
    if (m_tempName.empty()) {
        reportFailure("cannot create", createError);
        return;
    }
    if (!m_file.is_open()) {
        reportFailure("cannot create", errno);
        return;
    }
    m_buffer->writeHeader();
    if (m_buffer->isFailed())
        reportFailure("cannot write", m_buffer->error());
}

KelSaveBasicOFStream<char>::~KelSaveBasicOFStream()
{
    close();
    // m_buffer is destroyed before the ostream base, which must not keep a pointer to it.
    rdbuf(nullptr);
}

void KelSaveBasicOFStream<char>::reportFailure(const std::string &what, int err)
{
    if (m_errorText.empty())
        m_errorText = what + " " + m_fileName + ": " + platform::errorText(err != 0 ? err : EIO);
    setstate(std::ios::badbit);
}

void KelSaveBasicOFStream<char>::close()
{
    if (!m_open)
        return;
    m_open = false;
    if (m_file.is_open()) {
        m_buffer->pubsync();
        m_buffer->writeTrailer();
        errno = 0;
        m_file.close();
        if (m_buffer->isFailed()) {
            // A failure that first shows in m_file.close() has left no error() yet, so errno,
            // zeroed just before, supplies the cause.
            reportFailure("cannot write", m_buffer->error() != 0 ? m_buffer->error() : errno);
        } else if (const int err = syncFile(m_tempName); err != 0) {
            reportFailure("cannot write", err);
        } else if (std::rename(m_tempName.c_str(), m_targetName.c_str()) != 0) {
            reportFailure("cannot replace", errno);
        } else {
            return;
        }
    }
    if (!m_tempName.empty())
        std::remove(m_tempName.c_str());
}
