#pragma once

#include "CfgBlockConfigData.h"
#include "ComWinNTDirectSerialItf.h"
#include "DataFolder.h"
#include "KelSaveBasicOFStream.h"
#include "KelSaveBasicOStreamBuf.h"
#include "SerialPort.h"

#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

// The folder for the files of this process: in memory where the machine has
// it, as every input is written to a file.
inline std::filesystem::path fuzzBase()
{
    std::error_code ignored;
    return std::filesystem::is_directory("/dev/shm", ignored) ? std::filesystem::path("/dev/shm")
                                                              : std::filesystem::temp_directory_path();
}

// A data folder of this process, made on first use and set as the data
// folder of the library. libFuzzer ends without running exit handlers, so
// each process removes the folders of processes that are gone instead.
inline const std::filesystem::path &fuzzFolder()
{
    static const std::filesystem::path folder = [] {
        const std::string prefix = "kel-fuzz-";
        std::error_code ignored;
        for (const auto &entry : std::filesystem::directory_iterator(fuzzBase(), ignored)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0 &&
                !std::filesystem::exists("/proc/" + name.substr(prefix.size()), ignored))
                std::filesystem::remove_all(entry.path(), ignored);
        }
        const auto path = fuzzBase() / (prefix + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        platform::setDataFolder(path);
        return path;
    }();
    return folder;
}

// The bytes as the file name below the fuzz folder; returns its path.
inline std::string fuzzFile(const std::string &name, const std::uint8_t *data, std::size_t size)
{
    const std::string path = (fuzzFolder() / name).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    return path;
}

inline std::string asText(const std::uint8_t *data, std::size_t size)
{
    return std::string(reinterpret_cast<const char *>(data), size);
}

// The bytes as the payload of a save-stream container of that name below the
// fuzz folder, as the writer makes it; returns its path.
inline std::string packedFile(const std::string &name, const std::uint8_t *data, std::size_t size,
                              bool scramble)
{
    const std::string path = (fuzzFolder() / name).string();
    KelSaveOFStream out(path, std::ios::out, scramble);
    out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    out.close();
    if (out.fail())
        std::abort();
    return path;
}

// The same container as packedFile, built in memory by the writer's own
// stream buffer and written with one plain write: no temporary file, no
// fsync and no rename per input, which made the layout targets crawl.
inline std::string packedInMemory(const std::string &name, const std::uint8_t *data, std::size_t size,
                                  bool scramble)
{
    std::ostringstream container;
    {
        KelSaveOStreamBuf buffer(container, scramble);
        buffer.writeHeader();
        std::ostream payload(&buffer);
        payload.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
        buffer.pubsync();
        buffer.writeTrailer();
        if (buffer.isFailed())
            std::abort();
    }
    const std::string bytes = container.str();
    return fuzzFile(name, reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
}

// For the targets that make device objects: no port of the machine is ever
// opened (every COM name leads nowhere) and the device dialogues wait 1 ms.
inline void noPortsAndShortWaits()
{
    static const bool done = [] {
        const std::string nowhere = (fuzzFolder() / "no-such-port").string();
        for (unsigned n = 1; n < 1000; ++n)
            platform::setComPortPath(n, nowhere);
        ComWinNTDirectSerialItf::setSettleTime(std::chrono::milliseconds(0));
        CfgBlockConfigData::setWaitOverride(std::chrono::milliseconds(1));
        return true;
    }();
    (void)done;
}
