/*
 * Checks how language files are read and how their texts are then looked up. A test writes or
 * picks a file and constructs a LangReader, which registers itself as the single instance; free
 * functions such as getLangText() then answer from that reader, or give back the name asked for
 * when there is none. The reader's lifetime therefore decides what the lookups return, and a
 * failed construction must leave nothing registered. Further tests cover texts supplied by a
 * layout, copies of panels and readers, and the filling of placeholders.
 */
#include "LangReader.h"
#include "KelSaveBasicOFStream.h"
#include "KelSingleInstanceExceptions.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const std::string fixtures = std::string(KEL_FIXTURE_DIR) + "/lang/";

// The fixture packed into a scrambled container, as language files are delivered.
std::string packed(const TempFolder &folder, const std::string &fixture)
{
    const std::string file = folder.file(fixture + ".cfg");
    KelSaveOFStream out(file, std::ios::out, true);
    out << readFileBytes(fixtures + fixture);
    // Closed before the check so that an error in writing out the last data counts as well.
    out.close();
    EXPECT_FALSE(out.fail()) << out.errorText();
    return file;
}

// Builds the full message from the step at which reading stopped, so the cases below name just the
// step and the text read up to there.
std::string badFormat(const std::string &step)
{
    return "<LangReader::EX_BadInputFormat> this is not the right input-format for the class "
           "LangReader\nError: " +
           step + ".";
}

// The error text of reading the file, or "" when it read.
std::string readError(const std::string &file, std::uint8_t type)
{
    try {
        // Lives only inside the try block. Even after a successful read no reader is left
        // registered when the function returns.
        LangReader reader(file, type);
    } catch (const EX_Base &e) {
        return e.getText();
    } catch (const std::exception &e) {
        return e.what();
    }
    return {};
}

class LangReaderTest : public ::testing::Test {
protected:
    // Each test gets a new folder of its own, so files written by one cannot be picked up by
    // another.
    TempFolder folder;
};

} // namespace

// The same contents are read as plain text (type 0) and from the packed container (type 1), and
// both must answer alike. Panel names and ids are found in any mix of upper and lower case, while
// blanks inside the quotes are kept.
TEST_F(LangReaderTest, AnswersTextsDescriptionsAndHeadlinesOfSeveralPanels)
{
    for (const std::uint8_t type : {0, 1}) {
        // Turned into an int because an 8-bit type would be printed as a character.
        SCOPED_TRACE(int(type));
        const std::string file =
            type == 0 ? fixtures + "several_panels.txt" : packed(folder, "several_panels.txt");
        LangReader reader(file, type);
        EXPECT_EQ(reader.languageNumber(), 1);
        EXPECT_EQ(std::use_facet<std::numpunct<char>>(reader.getLocale()).decimal_point(), '.');

        EXPECT_EQ(getLangText("exceptions", "error.x"), "Text\n2");
        EXPECT_EQ(getLangDescription("Exceptions", "ERROR.X"), "  with blanks  ");
        EXPECT_EQ(getLangHeadline("EXCEPTIONS"), "Messages");
        EXPECT_EQ(getLangText("EXCEPTIONS", "error.tab"), "a\tb ");
        EXPECT_EQ(getLangDescription("EXCEPTIONS", "error.tab"), "x");
        EXPECT_EQ(getLangText("MAIN_FORM", "button.ok"), "OK");
        EXPECT_EQ(getLangDescription("MAIN_FORM", "button.cancel"), "");
        EXPECT_EQ(getLangHeadline("main_form"), "Main window");
        EXPECT_EQ(getLangHeadline("DEVICE_NEW"), "New \\ device");

        const LangContainer::LangItem *ok = reader.getPanel("MAIN_FORM")->getItem("BUTTON.OK");
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->getId(), "BUTTON.OK");
        EXPECT_EQ(ok->getElements(), (std::vector<std::string>{"first", "second"}));
        // A panel with a headline and no items still exists: it has size 0 and is not null.
        EXPECT_EQ(reader.getPanel("device_new")->size(), 0u);

        // Missing texts fall back to what the caller asked for.
        EXPECT_EQ(getLangText("EXCEPTIONS", "error.Missing"), "error.Missing");
        EXPECT_EQ(getLangText("No_Panel", "some.Id"), "some.Id");
        EXPECT_EQ(getLangDescription("No_Panel", "some.Id"), "some.Id");
        EXPECT_EQ(getLangHeadline("No_Panel"), "No_Panel");
    }
}

TEST_F(LangReaderTest, BadFilesGiveTheirErrorsAndLeaveNoReader)
{
    // Each text breaks off or goes wrong at one step of the grammar: language id and number, an
    // optional locale name, then panels with name, headline and items made of id, text,
    // description, element count and elements. Elements are numbered from 1: with a count of 2 and
    // just "one" given, the closing brace stands where element 2 should begin, and the message
    // names 2. "id" and "ID" count as the same id, and that error comes from the panel and not
    // from the reader.
    struct Case {
        const char *what;
        std::string text; // file contents, or empty to use the fixture
        std::string fixture;
        std::string error;
    } cases[] = {
        {"a duplicate panel", "", "duplicate_panel.txt",
         badFormat("panel-name EXCEPTIONS is already defined.")},
        {"a brace inside a text", "", "brace_in_text.txt", badFormat("read text of id error.brace")},
        {"a brace after a backslash", "\"e\" 1 { \"P\" \"H\" \"id\" \"a\\}\" \"\" 0 }", "",
         badFormat("read text of id id")},
        {"no quote at all", "nothing here", "", badFormat("search for text-start-character of the lang-id")},
        {"no language number", "\"english\" x", "", badFormat("read lang-number ")},
        {"a brace in the language id", "\"eng{lish\" 1", "", badFormat("read lang-id: eng")},
        {"end inside a panel", "\"e\" 1 { \"P\" \"H\" \"id\" \"t\" \"d\" 0", "",
         badFormat("search for text-start-character of the language-part of panel P")},
        {"no headline", "\"e\" 1 { \"P\" }", "",
         badFormat("search for text-start-character for the headline of the panel P")},
        {"no description", "\"e\" 1 { \"P\" \"H\" \"id\" \"t\" 0 }", "",
         badFormat("search text-start-character for description of id id")},
        {"no element count", "\"e\" 1 { \"P\" \"H\" \"id\" \"t\" \"d\" }", "",
         badFormat("read array-size of id id")},
        {"an element missing", "\"e\" 1 { \"P\" \"H\" \"id\" \"t\" \"d\" 2 \"one\" }", "",
         badFormat("search for text-start-character for the array-element 2 of the id id")},
        {"end after the language number", "\"e\" 1 ", "",
         badFormat("search for text-start-character of the lang-id")},
        {"a brace in the locale name", "\"e\" 1 \"de{\"", "", badFormat("read lang-id: de")},
        {"no panel name", "\"e\" 1 { ", "", badFormat("search for text-start-character of the panel-name")},
        {"a brace in the panel name", "\"e\" 1 { \"P}\" ", "", badFormat("read panel-name: P")},
        {"a brace in the headline", "\"e\" 1 { \" p \" \"H}\" ", "", badFormat("read headline from panel P")},
        {"a brace in the id", "\"e\" 1 { \"P\" \"H\" \"i}\" ", "", badFormat("read id from panel P")},
        {"no text", "\"e\" 1 { \"P\" \"H\" \"id\" }", "",
         badFormat("search text-start-character for text of the id: id")},
        {"a brace in the description", "\"e\" 1 { \"P\" \"H\" \"id\" \"t\" \"d}\" ", "",
         badFormat("read description of id id")},
        {"a brace in an element", "\"e\" 1 { \"P\" \"H\" \"id\" \"t\" \"d\" 1 \"x}\" ", "",
         badFormat("read array-element 1 of the id id")},
        {"the same id twice", "\"e\" 1 { \"P\" \"H\" \"id\" \"t\" \"d\" 0 \"ID\" \"t\" \"d\" 0 }", "",
         "<LangContainer::EX_SameID> same item-ID"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string file = fixtures + c.fixture;
        // Without a fixture name the path so far is just the folder, so the case's own text is
        // written to a file and takes its place.
        if (c.fixture.empty()) {
            file = folder.file("case.txt");
            writeFileBytes(file, c.text);
        }
        EXPECT_EQ(readError(file, 0), c.error);
        // Checked after every case: a constructor that throws has to withdraw its registration, or
        // the next case would fail because an instance exists and not with its own error.
        EXPECT_FALSE(KelSingleInstance<LangReader>::instanceExists());
    }

    EXPECT_EQ(readError(folder.file("missing.txt"), 0),
              "<LangReader::EX_InvalidFile> invalid file given: " + folder.file("missing.txt"));
    EXPECT_EQ(readError(folder.path().string(), 0),
              "<LangReader::EX_InvalidFile> invalid file given: " + folder.path().string());
    // For the container type a missing file and a folder both end in the checksum error, unlike
    // the plain type, which names the invalid file.
    EXPECT_EQ(readError(folder.file("missing.cfg"), 1), "invalid checksum in stream");
    EXPECT_EQ(readError(folder.path().string(), 1), "invalid checksum in stream");
    std::string damaged = readFileBytes(packed(folder, "several_panels.txt"));
    // Flips a single bit 13 characters behind the 7-character marker, so the damage lies in the
    // contents and not in the marker. One bit must be enough for the checksum to refuse the file.
    damaged[damaged.find("<data> ") + 20] ^= 0x04;
    writeFileBytes(folder.file("damaged.cfg"), damaged);
    EXPECT_EQ(readError(folder.file("damaged.cfg"), 1), "invalid checksum in stream");
    EXPECT_FALSE(KelSingleInstance<LangReader>::instanceExists());
}

TEST(LangReaderErrors, FixedTexts)
{
    EXPECT_EQ(LangReader::EX_ReaderNotDeleted().getText(),
              "<LangReader::EX_ReaderNotDeleted> LangReader-object cannot be deleted.");
    EXPECT_EQ(LangContainer::LangItem::EX_NoItemCreated().getText(),
              "<LangContainer::LangItem::EX_NoItemCreated> no language-item was created");
}

TEST_F(LangReaderTest, IsTheOneInstanceOfItsDeliverable)
{
    // With no reader alive the lookups give back the id or the panel name, so callers can ask at
    // any time.
    EXPECT_EQ(getLangText("EXCEPTIONS", "error.x"), "error.x");
    EXPECT_EQ(getLangHeadline("EXCEPTIONS"), "EXCEPTIONS");
    {
        LangReader reader(fixtures + "several_panels.txt", 0);
        EXPECT_TRUE(KelSingleInstance<LangReader>::instanceExists());
        try {
            // The refusal must not disturb the first reader, which still answers below.
            LangReader second(fixtures + "several_panels.txt", 0);
            ADD_FAILURE() << "a second reader was made";
        } catch (const KelSingleInstanceExceptions::EX_InstanceExists &e) {
            EXPECT_EQ(e.getText(),
                      "<KelSingleInstanceExceptions::EX_InstanceExists> it is not allowed that more "
                      "than one instance of the class LangReader exists");
        }
        EXPECT_EQ(getLangText("EXCEPTIONS", "error.x"), "Text\n2");

        // Reading again replaces the panels; a failed read leaves none.
        EXPECT_THROW(reader.read(fixtures + "brace_in_text.txt"), LangReader::EX_BadInputFormat);
        EXPECT_EQ(reader.getPanel("EXCEPTIONS"), nullptr);
        EXPECT_EQ(getLangText("EXCEPTIONS", "error.x"), "error.x");
    }
    EXPECT_FALSE(KelSingleInstance<LangReader>::instanceExists());
    // Not even a lookup may keep a hold on the instance once the reader is gone.
    EXPECT_EQ(KelSingleInstance<LangReader>::userCount(), 0);
}

namespace {
// Stands in for a layout. The outer number is the language; in the inner map 0 is the text and 1
// the description. Another key, even one that differs only in case, gets an empty result and so
// leads to the language file.
LangConfigurationTexts layoutTexts(const std::string &key)
{
    if (key != "Device.Name")
        return {};
    return {{0, {{0, "Gerätename"}, {1, "Name des Geräts"}}}, {1, {{0, "Device name"}}}};
}
} // namespace

TEST_F(LangReaderTest, ConfigurationTextsComeFromTheLayoutFirst)
{
    // The file has its own text for device.name, so getting the layout's text proves which source
    // is asked first. The locale name after the language number brings the decimal comma.
    const std::string file = folder.file("config.txt");
    writeFileBytes(file, "\"deutsch\" 2 \"de_DE\"\n{ \"CONFIGURATION\" \"Konfiguration\"\n"
                         "  \"device.name\" \"Name aus der Sprachdatei\" \"Beschreibung\" 0\n"
                         "  \"device.serial\" \"Seriennummer\" \"\" 0 }\n");
    // The source is set for the whole program and not for one reader, so it has to be taken out at
    // the end or later tests would get these texts too.
    setLangConfigurationSource(layoutTexts);
    {
        LangReader reader(file, 0);
        EXPECT_EQ(std::use_facet<std::numpunct<char>>(reader.getLocale()).decimal_point(), ',');
        // Language number 2 reads the layout's language 0.
        EXPECT_EQ(getLangText("CONFIGURATION", "Device.Name"), "Gerätename");
        EXPECT_EQ(getLangDescription("CONFIGURATION", "Device.Name"), "Name des Geräts");
        // Without a layout text: the language file, then the key.
        EXPECT_EQ(getLangText("CONFIGURATION", "device.serial"), "Seriennummer");
        EXPECT_EQ(getLangText("CONFIGURATION", "device.other"), "device.other");
        // Only the exact panel name asks the layout.
        EXPECT_EQ(getLangText("Configuration", "Device.Name"), "Name aus der Sprachdatei");
    }
    setLangConfigurationSource(nullptr);
}

// A package copies the main program's panels; the copies answer alike after
// the main program's reader is gone.
TEST_F(LangReaderTest, ACopiedPanelStaysWholeAfterItsReaderIsDeleted)
{
    auto reader = std::make_unique<LangReader>(fixtures + "several_panels.txt", 0);
    const LangContainer &source = *reader->getPanel("MAIN_FORM");
    const LangContainer copy(source);
    // Compared while the reader still lives, because source refers to a panel inside it and may
    // not be used after the reset below.
    EXPECT_NE(copy.serialNumber(), source.serialNumber());
    reader.reset();
    EXPECT_EQ(copy.getName(), "MAIN_FORM");
    EXPECT_EQ(copy.getHeadline(), "Main window");
    ASSERT_EQ(copy.size(), 2u);
    // The item comes from the copy, so its text, description and elements must be the copy's own;
    // anything still pointing into the deleted reader would fail here.
    const LangContainer::LangItem *ok = copy.getItem("button.ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->getText(), "OK");
    EXPECT_EQ(ok->getDescription(), "Accepts the input");
    EXPECT_EQ(ok->getElements(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(ok->getElementCount(), 2);
}

// The copy is the module's own reader: in the module of its source it
// cannot register, and the source stays as it was.
TEST_F(LangReaderTest, ACopyRegistersAsTheModulesReader)
{
    LangReader reader(fixtures + "several_panels.txt", 0);
    // The copy constructor registers just as the ordinary one does, so it throws while its source
    // holds the place, and the lookup afterwards still finds that source.
    EXPECT_THROW(LangReader copy(reader), KelSingleInstanceExceptions::EX_InstanceExists);
    EXPECT_EQ(getLangText("main_form", "button.ok"), "OK");
}

// Each "%s" takes the next value from left to right, and inserted text is not searched again. With
// the values "%s" and "b", the first place becomes a literal "%s", the second becomes "b" and the
// third stays as it is, since no value is left for it.
TEST(LangPlaceholders, AreFilledByOurOwnSubstitution)
{
    EXPECT_EQ(fillPlaceholders("File %s missing, %s used.", {"a.ucf", ".//default.ucf"}),
              "File a.ucf missing, .//default.ucf used.");
    // Other conversions stay text; a file name with "%s" is not expanded.
    EXPECT_EQ(fillPlaceholders("%n%d %s %x %s %s", {"%s", "b"}), "%n%d %s %x b %s");
    // Values without a place are dropped silently.
    EXPECT_EQ(fillPlaceholders("no place", {"a", "b"}), "no place");
}
