/*
 * Swaps a file's contents by writing a temporary file beside it and renaming that over the target.
 * replaceFile drives the steps: it follows a link, reserves a temporary name, then writes, syncs
 * and closes before the rename makes the new bytes visible. Causes travel as errno values and
 * become text at the end.
 */
#include "ReplaceFile.h"

#include "SystemError.h"
#include "TraceFolder.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool isReadOnly(const std::string &fileName)
{
    struct stat st {};
    return ::stat(fileName.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

std::string replaceTarget(const std::string &fileName)
{
    struct stat link {};
    if (::lstat(fileName.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
        return fileName;
    // realpath allocates its result, hence free as the deleter. For a link that leads nowhere it
    // gives null, and the link's own name is returned.
    std::unique_ptr<char, void (*)(void *)> real(::realpath(fileName.c_str(), nullptr), std::free);
    return real ? std::string(real.get()) : fileName;
}

std::string createReplacement(const std::string &target)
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
        // O_EXCL makes the name ours alone; a leftover file of the same name costs one attempt and
        // the counter moves on.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return {};
        }
        // The umask cuts the mode given to open, so the old file's bits are set explicitly.
        if (hasOld)
            (void)::fchmod(fd, old.st_mode & 07777);
        ::close(fd);
        return name;
    }
    errno = EEXIST;
    return {};
}

int syncFile(const std::string &name)
{
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int result = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return result;
}

std::string replaceFile(const std::string &fileName, const std::string &bytes)
{
    const auto failure = [&](int err) {
        return "cannot write " + fileName + ": " + errorText(err != 0 ? err : EIO);
    };
    const std::string target = replaceTarget(fileName);
    const std::string temporary = createReplacement(target);
    if (temporary.empty())
        return failure(errno);
    int err = 0;
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
    } else {
        errno = 0;
        if (!writeAll(fd, bytes) || ::fsync(fd) != 0)
            err = errno;
        // close may report a write error late; an earlier cause is kept.
        if (::close(fd) != 0 && err == 0)
            err = errno;
        if (err == 0 && std::rename(temporary.c_str(), target.c_str()) == 0)
            return {};
        if (err == 0)
            err = errno;
    }
    // The cause is already in err, since remove may change errno.
    std::remove(temporary.c_str());
    return failure(err);
}

} // namespace platform
