// Every language key the code asks for with a literal key (getLangText,
// getLangDescription and the windows' lang helpers) exists in each language
// file of the program, so no window shows a raw key.
#include "LangReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>

namespace {

namespace fs = std::filesystem;

// The folders whose code shows texts.
constexpr const char *windowFolders[] = {"app",   "devicetool", "terminal", "treeeditor", "components",
                                         "tools", "gui",        "firmware", "bootlib"};

// A section named by a literal or by a constant of the file
// (constexpr const char *formSection = "CONFIG_TREE_FORM").
std::set<std::pair<std::string, std::string>> keysAskedFor()
{
    static const std::regex constant(R"re(constexpr\s+const\s+char\s*\*\s*(\w+)\s*=\s*"([A-Z_0-9]+)")re");
    static const std::regex call(
        R"re(\b(?:getLangText|getLangDescription|lang)\(\s*("[A-Z_0-9]+"|\w+)\s*,\s*"([a-z][^"]*)"\s*\))re");
    std::set<std::pair<std::string, std::string>> keys;
    for (const char *folder : windowFolders) {
        const fs::path root = fs::path(KEL_SOURCE_DIR) / folder;
        if (!fs::exists(root))
            continue;
        for (const auto &entry : fs::recursive_directory_iterator(root)) {
            if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h")
                continue;
            std::ifstream in(entry.path());
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::map<std::string, std::string> sections;
            for (std::sregex_iterator it(text.begin(), text.end(), constant), end; it != end; ++it)
                sections[(*it)[1].str()] = (*it)[2].str();
            for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
                std::string section = (*it)[1].str();
                if (section.front() == '"')
                    section = section.substr(1, section.size() - 2);
                else if (const auto named = sections.find(section); named != sections.end())
                    section = named->second;
                else
                    continue; // a section the walk cannot tell
                keys.emplace(section, (*it)[2].str());
            }
        }
    }
    return keys;
}

} // namespace

TEST(LanguageKeyWalk, EveryKeyTheCodeAsksForIsInEachLanguageFile)
{
    const auto keys = keysAskedFor();
    // The walk reads calls of both forms.
    ASSERT_TRUE(keys.count({"EXCEPTIONS", "error.cannot_send_command"}));
    ASSERT_TRUE(keys.count({"CONFIG_TREE_FORM", "main_menu_tree"}));
    for (const char *language : {"de", "eng", "fr"}) {
        const fs::path file =
            fs::path(KEL_STAGE_DATA) / "language" / (std::string("qct_language_") + language + ".cfg");
        LangReader reader(file.string(), 1);
        std::ostringstream missing;
        for (const auto &[section, key] : keys)
            if (!reader.getPanel(section) || reader.getText(section, key) == key)
                missing << " " << section << "/" << key;
        EXPECT_TRUE(missing.str().empty()) << file << " lacks" << missing.str();
    }
}
