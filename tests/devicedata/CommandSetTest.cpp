/*
 * Holds the command texts of every listed device family against a table. Each row names a set, a
 * function that creates it and the ten texts expected; the texts are read through the base class,
 * so the overrides are what is tested. A second test looks at the escape sequences and at the one
 * command that only the concrete class is asked for.
 */
#include "CfgQuilbyCmdBase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Holds a function instead of an object, so that the table can be a plain array and each set is
// created when its row is tested.
struct Texts {
    const char *name;
    std::unique_ptr<CfgQuilbyCmdBase> (*make)();
    std::vector<std::string> texts; // reset .. restart reply, in getter order
};

template <class Set> std::unique_ptr<CfgQuilbyCmdBase> make()
{
    return std::make_unique<Set>();
}

// The order here must match the order of the expected lists below, as the comparison goes by
// position.
std::vector<std::string> textsOf(const CfgQuilbyCmdBase &set)
{
    return {set.getResetCmd(),        set.getFactoryDefaultCmd(), set.getVersionCmd(), set.getActivationCmd(),
            set.getDeactivationCmd(), set.getStoreCmd(),          set.getLoadCmd(),    set.getStoreReply(),
            set.getErCmd(),           set.getRestartReply()};
}

// Kept apart from the text behind it: in "\x1bF" the F would be read as a further hex digit of the
// escape.
const std::string esc = "\x1b";

} // namespace

TEST(CfgQuilbyCmdBase, EverySetAnswersItsTenTexts)
{
    // The lists differ in few places: lowerRestart only in the last text, escActivation only in
    // the fourth and fifth. In zirn reset and factory default are the same "R".
    const std::vector<std::string> plain = {"H", "PC20", "V", "+", "-", "PT", "PR", "PS", "ER", "S"};
    const std::vector<std::string> lowerRestart = {"H", "PC20", "V", "+", "-", "PT", "PR", "PS", "ER", "s"};
    const std::vector<std::string> escActivation = {"H",  "PC20", "V",  esc + "F+200", esc + "F-",
                                                    "PT", "PR",   "PS", "ER",          "S"};
    const std::vector<std::string> zirn = {"R", "R", "V", "+", "-", "C", "G", "Q", "ER", "S"};
    const Texts sets[] = {
        {"CfgQuilby20Cmd", make<CfgQuilby20Cmd>, plain},
        {"CfgTarnel3XCmd", make<CfgTarnel3XCmd>, {"H", "PC20", "V", "M+", "M-", "PT", "PR", "PS", "ER", "S"}},
        {"CfgQuilby80Cmd", make<CfgQuilby80Cmd>, plain},
        {"CfgQuilby90Cmd", make<CfgQuilby90Cmd>, plain},
        {"CfgQuilby90xCmd", make<CfgQuilby90xCmd>, plain},
        {"CfgQuilby108Cmd", make<CfgQuilby108Cmd>, escActivation},
        {"CfgQuilby138Cmd", make<CfgQuilby138Cmd>, escActivation},
        {"CfgQuilby148Cmd", make<CfgQuilby148Cmd>, escActivation},
        {"CfgHubbo21Cmd", make<CfgHubbo21Cmd>, lowerRestart},
        {"CfgHubbo30Cmd", make<CfgHubbo30Cmd>, plain},
        {"CfgHubbo200Cmd", make<CfgHubbo200Cmd>, lowerRestart},
        {"CfgZirnCmd", make<CfgZirnCmd>, zirn},
        {"CfgZirnetCmd", make<CfgZirnetCmd>, zirn},
        {"CfgPexoBaseDeviceCmd", make<CfgPexoBaseDeviceCmd>, plain},
    };
    for (const Texts &set : sets) {
        SCOPED_TRACE(set.name);
        EXPECT_EQ(textsOf(*set.make()), set.texts);
    }
}

TEST(CfgQuilbyCmdBase, EscapeTextsAreWholeAndZirnetHasItsExtraCommand)
{
    CfgQuilby148Cmd quilby148;
    // One escape character and the five of "F+200" make 6; with "F-" it is 3. A lost or doubled
    // escape would show in the size.
    EXPECT_EQ(quilby148.getActivationCmd().size(), 6u);
    EXPECT_EQ(quilby148.getDeactivationCmd().size(), 3u);
    EXPECT_EQ(quilby148.getActivationCmd()[0], '\x1b');

    CfgZirnetCmd zirnet;
    EXPECT_EQ(zirnet.getExtraCmd(), "P");
}
