// The result boxes of the firmware download and the access word's digest.
#include "BootTexts.h"
#include "BootAccessWord.h"
#include "KelRegistry.h"
#include "LangReader.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

using namespace boot;

TEST(BootTexts, ResultBoxesByCodeWithAndWithoutAReader)
{
    struct Case {
        std::uint8_t code;
        const char *title;
        const char *message;
    };
    // The last four rows are codes without a text of their own, taken below, between and above the
    // known ones; they share one fallback pair. The spelling "unknow" belongs to the key, which is
    // compared letter by letter.
    const Case cases[] = {
        {1, "b_error_boot", "b_error_boot_inv_com_name"},
        {10, "b_error_boot", "b_error_boot_inv_message_check_sum"},
        {23, "b_error_init", "b_error_init_cannot_open_file"},
        {40, "b_error_init", "b_error_init_bad_record_string_check_sum"},
        {45, "b_error_boot", "b_error_boot_quilby_not_response"},
        {60, "b_error_init", "b_error_init_proc_was_canceled"},
        {61, "b_error_verify", "b_error_verify_not_identical"},
        {62, "b_error", "b_error_tarnel_kernel_required"},
        {63, "b_error", "b_error_main_revision_incompatible"},
        {0, "b_error_init", "b_error_init_unknow_error"},
        {29, "b_error_init", "b_error_init_unknow_error"},
        {70, "b_error_init", "b_error_init_unknow_error"},
        {255, "b_error_init", "b_error_init_unknow_error"},
    };
    // These checks must run before the loop below creates a LangReader, because resultBox is
    // expected to find no texts yet.
    for (const Case &c : cases) {
        EXPECT_STREQ(resultKeys(c.code).title, c.title) << int(c.code);
        EXPECT_STREQ(resultKeys(c.code).message, c.message) << int(c.code);
        // Without a reader only 63 has a box.
        EXPECT_EQ(resultBox(c.code).message.empty(), c.code != 63) << int(c.code);
    }
    EXPECT_EQ(resultBox(63).title, "Boot Error");

    // Every code's keys are in each of our language files.
    for (const char *language : {"eng", "de", "fr"}) {
        // resultBox is never handed the reader, so it finds whichever one currently exists.
        // Declared inside the loop, each reader is gone before the next language is loaded.
        LangReader reader(std::string(KEL_FIXTURE_DIR) + "/../../app/language/language_" + language + ".txt",
                          0);
        // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not
        // end.
        for (int code = 0; code < 256; ++code) {
            const ResultKeys keys = resultKeys(static_cast<std::uint8_t>(code));
            const ResultBox box = resultBox(static_cast<std::uint8_t>(code));
            // A text equal to its key counts as a missing translation.
            EXPECT_NE(box.title, keys.title) << language << " " << code;
            EXPECT_NE(box.message, keys.message) << language << " " << code;
            EXPECT_FALSE(box.message.empty());
        }
        // What a failed download leaves the device in, said after the box's text.
        for (const DeviceLeft left : {DeviceLeft::Unchanged, DeviceLeft::PartlyWritten,
                                      DeviceLeft::PartlyWrittenLoaderLeft, DeviceLeft::InBootLoader}) {
            const std::string said = deviceStateText(left);
            EXPECT_FALSE(said.empty()) << language;
            // rfind with position 0 tests only the start of the text, so a result of 0 would mean
            // the bare key was returned.
            EXPECT_NE(said.rfind("b_device_", 0), 0u) << language << " " << said;
        }
    }
    // The last reader ended with the loop, and without one the state text is empty.
    EXPECT_EQ(deviceStateText(DeviceLeft::PartlyWritten), "");
}

TEST(BootAccessWord, DigestMatchesOnlyItsWord)
{
    const std::vector<std::uint8_t> salt(16, 7);
    // A fixed salt and count make the start of the setting predictable: scheme, iteration count,
    // then the 16 salt bytes as 32 hex digits, separated by "$".
    const std::string setting = accessWordSetting("mirvo", salt, 1000);
    EXPECT_EQ(setting.rfind("pbkdf2-sha256$1000$07070707070707070707070707070707$", 0), 0u);
    // The word itself must not be readable in the stored setting.
    EXPECT_EQ(setting.find("mirvo"), std::string::npos);
    EXPECT_TRUE(accessWordMatches(setting, "mirvo"));
    // Near misses: empty, other case, a trailing blank, one letter less and one more.
    for (const char *wrong : {"", "Mirvo", "mirvo ", "mirv", "mirvoo"})
        EXPECT_FALSE(accessWordMatches(setting, wrong)) << wrong;
    // A new salt, a new digest.
    EXPECT_NE(accessWordSetting("mirvo"), accessWordSetting("mirvo"));
    // A setting that does not parse lets no word in.
    for (const char *broken :
         {"", "mirvo", "pbkdf2-sha256$0$07$00", "pbkdf2-sha256$10$zz$",
          "md5$1000$0707$0000000000000000000000000000000000000000000000000000000000000000"})
        EXPECT_FALSE(accessWordMatches(broken, "mirvo")) << broken;
}

TEST(BootAccessWord, StoredWithTheDefaultsDigestWhenMissing)
{
    TempFolder config;
    // Settings are redirected to the temporary folder before the first lookup, since that lookup
    // already stores a value. The 1 replaces a value already set in the environment.
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    const std::string key = "\\Software\\Varnholt\\TarnelConfigurationTool\\Boot";
    const std::string first = storedAccessWordSetting(key);
    EXPECT_TRUE(accessWordMatches(first, defaultAccessWord));
    // Each new setting gets a new salt, so equal text proves the first call stored its result and
    // the second one read it back.
    EXPECT_EQ(storedAccessWordSetting(key), first);
    {
        // The inner block ends the registry object before the setting is looked up again.
        KelRegistry registry;
        registry.openKey(key, true);
        registry.writeString(accessWordValue, accessWordSetting("another word"));
    }
    const std::string configured = storedAccessWordSetting(key);
    EXPECT_TRUE(accessWordMatches(configured, "another word"));
    EXPECT_FALSE(accessWordMatches(configured, defaultAccessWord));
    {
        KelRegistry registry;
        registry.openKey(key, true);
        registry.writeString(accessWordValue, "garbled");
    }
    // A garbled setting is not replaced by the default: no word opens.
    EXPECT_FALSE(accessWordMatches(storedAccessWordSetting(key), defaultAccessWord));
    // Later tests in the same process must not go on using the folder of this one.
    unsetenv("XDG_CONFIG_HOME");
}
