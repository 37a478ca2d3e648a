// savestream: packs a file into a save-stream container, unpacks one, or
// checks one. Exit status 0 on success, 1 when a file cannot be used, 2 on
// wrong arguments.

#include "KelSaveBasicIStream.h"
#include "KelSaveBasicOFStream.h"
#include "KelSaveStreamFormat.h"
#include "KelSystemInfo.h"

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
#include <string_view>
#include <vector>

namespace {

constexpr const char *usage =
    "usage: savestream pack [--scramble] <in> <out>\n"
    "       savestream unpack [--scramble] <in> <out|->\n"
    "       savestream check <file>\n"
    "       savestream --help\n"
    "pack wraps a file in a save-stream container, unpack writes its payload back\n"
    "(- for the standard output), check verifies the checksum and shows the stored\n"
    "name, time and size. Scrambling is not recorded in the file: unpack with the\n"
    "flag it was packed with (the shipped layouts and language files are scrambled).\n";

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

// Plain text: printable characters, tabs and line ends, mostly ASCII (a few
// letters of a code page may be above it).
bool looksLikeText(std::string_view bytes)
{
    std::size_t high = 0;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80)
            ++high;
        else if ((b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7F)
            return false;
    }
    return high * 10 <= bytes.size();
}

// A payload that reads as text only once unscrambled.
bool looksScrambled(const std::string &payload)
{
    if (payload.empty() || looksLikeText(payload))
        return false;
    std::string plain = payload;
    for (char &c : plain)
        c = KelSaveStreamFormat::scramble(c);
    return looksLikeText(plain);
}

// What a container that fails its check lacks of the five elements, in file
// order, when it was cut short (its end, the checksum, is not complete);
// empty for a container that is whole.
std::string missingParts(const std::string &bytes)
{
    std::string missing;
    std::size_t pos = 0;
    const auto add = [&](const std::string &part) { missing += (missing.empty() ? "" : ", ") + part; };
    for (const std::string_view name : KelSaveStreamFormat::elements) {
        const std::string open = KelSaveStreamFormat::openTag(name);
        const std::size_t at = bytes.find(open, pos);
        if (at == std::string::npos) {
            add("<" + std::string(name) + ">");
            continue;
        }
        const std::string close = KelSaveStreamFormat::closeTag(name);
        // The data's own closing tag is the last one before the size.
        const std::size_t sizeAt =
            bytes.rfind(KelSaveStreamFormat::openTag(KelSaveStreamFormat::sizeElement));
        const std::size_t end =
            name == KelSaveStreamFormat::dataElement && sizeAt != std::string::npos && sizeAt > at
                ? bytes.rfind(close, sizeAt)
                : bytes.find(close, at + open.size());
        if (end == std::string::npos || end < at + open.size()) {
            add(close.substr(1));
            pos = bytes.size();
            continue;
        }
        pos = end + close.size();
    }
    const bool endIsMissing =
        missing.find(std::string(KelSaveStreamFormat::checksumElement) + ">") != std::string::npos;
    return endIsMissing ? missing : std::string();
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

// What the container says of itself.
struct Stored {
    std::string userName;
    KelSystemInfo::Time time;
    std::int32_t declaredSize = 0;
};

// Reads the whole payload of a container file; prints the error and gives
// nothing when the file is not a valid container.
std::optional<std::string> payloadOf(const std::string &file, bool scramble, Stored *info = nullptr)
{
    const auto bytes = readFile(file);
    if (!bytes) {
        fail("cannot read " + file + ": " + reason());
        return std::nullopt;
    }
    const auto hasTag = [&](std::string_view name) {
        return bytes->find("<" + std::string(name) + ">") != std::string::npos;
    };
    const bool startsAsContainer =
        bytes->starts_with(KelSaveStreamFormat::openTag(KelSaveStreamFormat::nameElement));
    if (!startsAsContainer && !hasTag(KelSaveStreamFormat::dataElement) &&
        !hasTag(KelSaveStreamFormat::checksumElement)) {
        fail(file + " is not a save-stream container");
        return std::nullopt;
    }
    std::istringstream source(*bytes);
    try {
        KelSaveIStream container(source, scramble);
        if (info)
            *info = Stored{container.buffer().userName(), container.buffer().time(),
                           container.buffer().remainingSize()};
        return std::string(std::istreambuf_iterator<char>(container), {});
    } catch (const std::runtime_error &e) {
        const std::string missing = missingParts(*bytes);
        fail(file + ": " + (missing.empty() ? e.what() : "the container is cut short: missing " + missing));
        return std::nullopt;
    }
}

int unpack(const std::string &in, const std::string &out, bool scramble)
{
    const auto payload = payloadOf(in, scramble);
    if (!payload)
        return 1;
    if (!scramble && looksScrambled(*payload))
        return fail(in + " looks scrambled: unpack it with --scramble");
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
    Stored stored;
    const auto payload = payloadOf(file, false, &stored);
    if (!payload)
        return 1;
    std::cout << file << ": valid container\n"
              << "name: " << stored.userName << '\n'
              << "time: " << stored.time << '\n'
              << "size: " << payload->size() << " payload bytes";
    if (static_cast<std::size_t>(stored.declaredSize) != payload->size())
        std::cout << " (size element says " << stored.declaredSize << ")";
    std::cout << '\n';
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << usage;
        return 0;
    }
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
