#pragma once

#include <string>

// Replacing a file's contents so that a save that fails (no permission, disk
// full, a size limit) leaves the previous file as it was: the new bytes go to
// a temporary file in the target's folder, which is renamed over the target
// only when every byte reached the disk. The replaced file keeps its
// permissions; a symbolic link is followed, so the link stays and its file
// gets the new contents.
namespace platform {

// The file exists and none of its write-permission bits is set: such a file
// is never replaced, even by a user (root) whom the bits would not stop.
bool isReadOnly(const std::string &fileName);

// The file a save replaces: a symbolic link followed to its file.
std::string replaceTarget(const std::string &fileName);

// Creates an empty file of a name no one else uses next to the target, with
// the target's permissions when it exists. Empty on failure (errno set), also
// when the target exists and the user may not write it.
std::string createReplacement(const std::string &target);

// fsync of the named file; 0 or the errno value.
int syncFile(const std::string &name);

// The whole replacement: empty when the file now holds the bytes, else why
// not ("cannot write <file>: <reason>"); the old file then stays untouched.
std::string replaceFile(const std::string &fileName, const std::string &bytes);

} // namespace platform
