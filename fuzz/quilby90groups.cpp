// The Quilby 90 command-group file and the group conversions: the file read
// for each group of the test file, then a reply built from a patterned image
// and one taken from the input after the first NUL are loaded, as the
// group-wise store and load of the Quilby 90 dialogue use them.
#include "CfgQuilby90CommandGroups.h"
#include "FuzzSupport.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

const char *const groups[] = {"COa", "PL", "COn", "GN", "BT", "TF", "CO", "LK", "RK", "ED", "ES", "GW", "O1"};

void transfer(const CfgQuilby90CommandGroups &reader, const std::string &group, const std::string &reply)
{
    const std::string &text = reader.groupText;
    if (text.empty() || text.find(group) == std::string::npos)
        return;
    const long start = CfgQuilby90CommandGroups::readAttributeNumber(text, "a=");
    const long bs = CfgQuilby90CommandGroups::readAttributeNumber(text, "bs=");
    const long end = start + bs;
    const std::size_t at = text.find("#ATR#");
    const std::string entries = at == std::string::npos ? std::string() : text.substr(at);

    std::vector<std::uint8_t> image(2048);
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i * 37);
    const std::string values = CfgQuilby90CommandGroups::buildGroupValues(image, group, start, end, entries);
    std::vector<std::uint8_t> back(2048);
    CfgQuilby90CommandGroups::loadGroupValues(back, group, start, end, values, entries);
    CfgQuilby90CommandGroups::loadGroupValues(back, group, start, end, reply, entries);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto *nul = static_cast<const std::uint8_t *>(std::memchr(data, 0, size));
    const std::size_t fileSize = nul ? static_cast<std::size_t>(nul - data) : size;
    fuzzFile("quilby90.xml", data, fileSize);
    // A data path below the data folder, as the dialogue names its file.
    const std::string path = "quilby90.xml";
    const std::string reply = nul ? asText(nul + 1, size - fileSize - 1) : std::string();

    CfgQuilby90CommandGroups reader;
    for (const char *group : groups) {
        reader.wantedGroup = group;
        reader.groupText.clear();
        if (reader.readCommandGroupFile(path))
            transfer(reader, group, reply);
    }
    return 0;
}
