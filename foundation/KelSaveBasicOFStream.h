#pragma once

#include "KelSaveBasicOStreamBuf.h"

#include <fstream>
#include <memory>
#include <ostream>
#include <string>

template <class charT> class KelSaveBasicOFStream;

// Writes a save-stream container file: output through the stream becomes the
// payload; close() adds size and checksum.
//
// The container is written to a temporary file in the target's folder and
// renamed over the target only when every byte reached the disk, so a save
// that fails (missing folder, no permission, a read-only file, disk full)
// leaves the previous file untouched. The stream is then in its failed state
// and errorText() says why. Test the state after close(), not before. A
// symbolic link is followed: the link stays and its file is replaced.
template <> class KelSaveBasicOFStream<char> : public std::ostream {
public:
    // The file is always written afresh in binary mode; mode may only add
    // flags that make no difference to that.
    KelSaveBasicOFStream(const std::string &fileName, std::ios::openmode mode, bool scramble);
    KelSaveBasicOFStream(const KelSaveBasicOFStream &) = delete;
    KelSaveBasicOFStream &operator=(const KelSaveBasicOFStream &) = delete;
    ~KelSaveBasicOFStream() override;

    // Writes the last block and the trailer and commits the file. A second
    // call does nothing.
    void close();
    // True while the container is being written and its file could be created.
    bool is_open() const { return m_open && m_file.is_open(); }
    // Why the file could not be written; empty while nothing failed.
    const std::string &errorText() const { return m_errorText; }

private:
    void reportFailure(const std::string &what, int err);

    std::string m_fileName;
    std::string m_targetName; // the file replaced: a symbolic link followed
    std::string m_tempName;
    std::ofstream m_file;
    std::unique_ptr<KelSaveOStreamBuf> m_buffer;
    bool m_open = false;
    std::string m_errorText;
};

using KelSaveOFStream = KelSaveBasicOFStream<char>;
