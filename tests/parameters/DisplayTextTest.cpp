/*
 * Checks which text a parameter shows: its path when no texts are loaded, then the text of the
 * language file, then the layout's own text once a manager exists. Readers and managers are not
 * passed to the parameters; they take effect through shared state, so the order and scope in which
 * they are created are part of the test.
 */
#include "LangReader.h"
#include "TempFolder.h"
#include "TestManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {
using Layout = SkarnCfgConfigLayout;
using Parameter = SkarnCfgConfigLayout::Parameter;

std::unique_ptr<Parameter> make(const std::string &name, std::uint32_t type, bool arrayElement = false,
                                std::uint32_t index = 0)
{
    return std::make_unique<Parameter>(name, type, 0, 0, index, Layout::ParameterList{}, nullptr, true, false,
                                       arrayElement, 0, 0, 0);
}

Layout displayLayout()
{
    Layout layout;
    Layout::ParameterList members;
    members.push_back(make("baudrate", Layout::DWORD));
    // The texts must be set before the structure is built, because its constructor copies the
    // members.
    members[0]->SetText(0, 0, "Baudrate");
    members[0]->SetText(1, 0, "Baud rate");
    layout.addParameter(std::make_unique<Parameter>("serial", Layout::STRUCTURE, 0, 1, 0, members, nullptr,
                                                    true, false, false, 0, 0, 0));
    layout.addParameter(make("port", Layout::BYTE, true, 2));
    layout.addParameter(make("mode", Layout::BYTE));
    return layout;
}

// Written to a folder of this run's own: a fixed name in the shared
// temporary folder may belong to another user.
std::string languageFile(int languageNumber)
{
    // Both language files go into one folder, which lasts until the program ends.
    static const TempFolder folder;
    const auto path = folder.path() / ("display_text_" + std::to_string(languageNumber) + ".lng");
    std::ofstream out(path);
    out << "\"de\" " << languageNumber << "\n{ \"CONFIGURATION\" \"Configuration\"\n"
        << "  \"PORT\" \"Port\" \"\" 0\n  \"SERIAL.BAUDRATE\" \"Speed\" \"\" 0\n}\n";
    // The stream closes on return, so the caller finds the file complete.
    return path.string();
}
} // namespace

TEST(DisplayText, PathWithoutLanguageTextsThenTheLanguageFileThenTheLayoutTexts)
{
    Layout plain = displayLayout();
    EXPECT_EQ(plain.findParameter("serial.baudrate")->GetDisplayText(), "SERIAL.BAUDRATE");
    // The number shown is index + 1: index 2 gives 3.
    EXPECT_EQ(plain.findParameter("port#2")->GetDisplayText(), "PORT 3");

    {
        LangReader reader(languageFile(2), 0);
        EXPECT_EQ(plain.findParameter("port#2")->GetDisplayText(), "Port 3");
        EXPECT_EQ(plain.findParameter("serial.baudrate")->GetDisplayText(), "Speed");
        // The language file has no MODE entry, so the path remains.
        EXPECT_EQ(plain.findParameter("mode")->GetDisplayText(), "MODE");

        // With a manager, the layout's own texts come first (number 2: language 0).
        TestManager manager(displayLayout(), 8);
        Layout &layout = manager.getLayout();
        EXPECT_EQ(layout.findParameter("serial.baudrate")->GetDisplayText(), "Baudrate");
        EXPECT_EQ(layout.findParameter("port#2")->GetDisplayText(), "Port 3");
    }
    LangReader english(languageFile(1), 0);
    TestManager manager(displayLayout(), 8);
    // Language file number 1 selects the layout's language 1, where number 2 selected language 0.
    EXPECT_EQ(manager.getLayout().findParameter("serial.baudrate")->GetDisplayText(), "Baud rate");
}
