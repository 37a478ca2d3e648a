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
    // Keys a file holds in a table of its own, all of one section.
    static const struct {
        const char *file;
        const char *section;
        std::regex key;
    } tables[] = {
        {"gui/CauseText.cpp", "EXCEPTIONS", std::regex(R"re("(cause\.[a-z_]+)")re")},
        {"tools/tarnel/TTarnelValueViewerForm.cpp", "VIEWER", std::regex(R"re(\{\w+, "(measurement_[a-z_]+)"\})re")},
        {"tools/tarnel/TTarnelViewerOptionsForm.cpp", "VIEWER", std::regex(R"re(\blang\("([a-z_]+)",)re")},
    };
    for (const auto &table : tables) {
        std::ifstream in(fs::path(KEL_SOURCE_DIR) / table.file);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::sregex_iterator it(text.begin(), text.end(), table.key), end; it != end; ++it)
            keys.emplace(table.section, (*it)[1].str());
    }
    return keys;
}

// The sources of the layers below the windows, where the causes a window
// shows are worded.
std::string coreSources()
{
    std::string all;
    for (const char *folder : {"platform", "comm", "devicedata", "parameters", "projects", "devicetool"})
        for (const auto &entry : fs::recursive_directory_iterator(fs::path(KEL_SOURCE_DIR) / folder)) {
            if (entry.path().extension() != ".cpp")
                continue;
            std::ifstream in(entry.path());
            all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    return all;
}

} // namespace

TEST(LanguageKeyWalk, EveryKeyTheCodeAsksForIsInEachLanguageFile)
{
    const auto keys = keysAskedFor();
    // The walk reads calls of both forms.
    ASSERT_TRUE(keys.count({"EXCEPTIONS", "error.cannot_send_command"}));
    ASSERT_TRUE(keys.count({"CONFIG_TREE_FORM", "main_menu_tree"}));
    ASSERT_TRUE(keys.count({"EXCEPTIONS", "cause.device_gone"}));
    ASSERT_TRUE(keys.count({"VIEWER", "measurement_zoom_in"}));
    ASSERT_TRUE(keys.count({"VIEWER", "options_whole_number"}));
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

// A cause is translated by its words: a lower layer that words it anew would
// show English again, so every phrase of the table is still worded there.
TEST(LanguageKeyWalk, EveryCausePhraseIsStillWordedBelowTheWindows)
{
    std::ifstream in(fs::path(KEL_SOURCE_DIR) / "gui" / "CauseText.cpp");
    const std::string table((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    static const std::regex row(R"re(\{"((?:[^"\\]|\\.)+)",\s*"(cause\.[a-z_]+)?"\})re");
    const std::string sources = coreSources();
    int rows = 0;
    for (std::sregex_iterator it(table.begin(), table.end(), row), end; it != end; ++it, ++rows)
        EXPECT_NE(sources.find((*it)[1].str()), std::string::npos) << "no longer worded: " << (*it)[1];
    EXPECT_GT(rows, 0);
}
