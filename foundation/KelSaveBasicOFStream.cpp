#include "KelSaveBasicOFStream.h"

#include "SystemError.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file a save replaces: a symbolic link is followed, so the link stays and
// its file gets the new contents, as writing through the link would.
std::string resolveTarget(const std::string &fileName)
{
    struct stat link {};
    if (::lstat(fileName.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
        return fileName;
    std::unique_ptr<char, void (*)(void *)> real(::realpath(fileName.c_str(), nullptr), std::free);
    return real ? std::string(real.get()) : fileName;
}

// Creates an empty file of a name no one else uses, next to the target so that
// the final rename stays within one file system. Empty on failure (errno set).
std::string createTemporary(const std::string &target)
{
    static std::atomic<unsigned> counter{0};
    struct stat old {};
    const bool hasOld = ::stat(target.c_str(), &old) == 0;
    // A file the user may not write is not replaced either.
    if (hasOld && ::access(target.c_str(), W_OK) != 0)
        return {};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name =
            target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return {};
        }
        // A replaced file keeps its permissions.
        if (hasOld)
            (void)::fchmod(fd, old.st_mode & 07777);
        ::close(fd);
        return name;
    }
    errno = EEXIST;
    return {};
}

// Puts the written bytes on the disk before the rename makes them the file.
int syncFile(const std::string &name)
{
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int result = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return result;
}

} // namespace

KelSaveBasicOFStream<char>::KelSaveBasicOFStream(const std::string &fileName, std::ios::openmode,
                                                 bool scramble)
    : std::ostream(nullptr), m_fileName(fileName), m_targetName(resolveTarget(fileName))
{
    m_tempName = createTemporary(m_targetName);
    const int createError = errno;
    if (!m_tempName.empty())
        m_file.open(m_tempName, std::ios::out | std::ios::binary | std::ios::trunc);
    m_buffer = std::make_unique<KelSaveOStreamBuf>(m_file, scramble);
    rdbuf(m_buffer.get());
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
