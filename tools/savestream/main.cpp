// savestream: packs a file into a save-stream container, unpacks one, or
// checks one. Exit status 0 on success, 1 when a file cannot be used, 2 on
// wrong arguments.

#include "KelSaveBasicIStream.h"
#include "KelSaveBasicOFStream.h"
#include "KelSaveStreamFormat.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr const char *usage =
    "usage: savestream pack [--scramble] <in> <out>\n"
    "       savestream unpack [--scramble] <in> <out|->\n"
    "       savestream check <file>\n"
    "Scrambling is not recorded in the file: unpack with the flag it was packed with.\n";

int fail(const std::string &text)
{
    std::cerr << "savestream: " << text << '\n';
    return 1;
}

std::optional<std::string> readFile(const std::string &name)
{
    errno = 0;
    std::ifstream in(name, std::ios::binary);
    if (!in.is_open())
        return std::nullopt;
    try {
        std::string bytes(std::istreambuf_iterator<char>(in), {});
        if (in.bad())
            return std::nullopt;
        return bytes;
    } catch (const std::exception &) {
        return std::nullopt; // a folder, an I/O error: errno says which
    }
}

std::string reason()
{
    return errno != 0 ? std::strerror(errno) : "read error";
}

int pack(const std::string &in, const std::string &out, bool scramble)
{
    const auto payload = readFile(in);
    if (!payload)
        return fail("cannot read " + in + ": " + reason());
    KelSaveOFStream container(out, std::ios::out, scramble);
    container.write(payload->data(), static_cast<std::streamsize>(payload->size()));
    container.close();
    if (container.fail())
        return fail(container.errorText().empty() ? "cannot write " + out : container.errorText());
    return 0;
}

// Reads the whole payload of a container file; prints the error and gives
// nothing when the file is not a valid container.
std::optional<std::string> payloadOf(const std::string &file, bool scramble,
                                     std::int32_t *declaredSize = nullptr)
{
    const auto bytes = readFile(file);
    if (!bytes) {
        fail("cannot read " + file + ": " + reason());
        return std::nullopt;
    }
    const auto hasTag = [&](std::string_view name) {
        return bytes->find("<" + std::string(name) + ">") != std::string::npos;
    };
    if (!hasTag(KelSaveStreamFormat::dataElement) && !hasTag(KelSaveStreamFormat::checksumElement)) {
        fail(file + " is not a save-stream container");
        return std::nullopt;
    }
    std::istringstream source(*bytes);
    try {
        KelSaveIStream container(source, scramble);
        if (declaredSize)
            *declaredSize = container.buffer().remainingSize();
        return std::string(std::istreambuf_iterator<char>(container), {});
    } catch (const std::runtime_error &e) {
        fail(file + ": " + e.what());
        return std::nullopt;
    }
}

int unpack(const std::string &in, const std::string &out, bool scramble)
{
    const auto payload = payloadOf(in, scramble);
    if (!payload)
        return 1;
    if (out == "-") {
        std::cout.write(payload->data(), static_cast<std::streamsize>(payload->size()));
        std::cout.flush();
        return std::cout ? 0 : fail("cannot write to the standard output");
    }
    errno = 0;
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    if (!file.is_open())
        return fail("cannot write " + out + ": " + reason());
    file.write(payload->data(), static_cast<std::streamsize>(payload->size()));
    file.close();
    if (file.fail()) {
        // Only what this run wrote is removed, never what stood there before.
        const std::string why = reason();
        std::remove(out.c_str());
        return fail("cannot write " + out + ": " + why);
    }
    return 0;
}

int check(const std::string &file)
{
    std::int32_t declared = 0;
    const auto payload = payloadOf(file, false, &declared);
    if (!payload)
        return 1;
    std::cout << file << ": valid container, " << payload->size() << " payload bytes";
    if (static_cast<std::size_t>(declared) != payload->size())
        std::cout << " (size element says " << declared << ")";
    std::cout << '\n';
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    bool scramble = false;
    if (args.size() > 1 && args[1] == "--scramble" && args[0] != "check") {
        scramble = true;
        args.erase(args.begin() + 1);
    }
    if (args.size() == 3 && args[0] == "pack")
        return pack(args[1], args[2], scramble);
    if (args.size() == 3 && args[0] == "unpack")
        return unpack(args[1], args[2], scramble);
    if (args.size() == 2 && args[0] == "check" && !scramble)
        return check(args[1]);
    std::cerr << usage;
    return 2;
}
