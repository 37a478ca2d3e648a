/*
 * Checks how XML read from a stream turns into start, end, comment and text events for registered
 * handlers. In most tests a Recorder supplies handlers that write each event as a line of text,
 * the manager parses a small document, and the collected lines are compared with the expected
 * ones. That comparison covers order, depth and filtering at once. The attribute filter and the
 * attribute map are tested without a manager.
 */
#include "TXMLNotificationManager.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

using Info = TXMLNotificationInfoBase;

// The handlers keep a pointer to their Recorder, so it must outlive every parse that can reach
// them. The tests declare it before the manager, which is therefore destroyed first.
struct Recorder {
    std::vector<std::string> events;

    // The tag opens each recorded line and tells apart handlers that hear the same event. An empty
    // element name matches every element, and an empty filter accepts all attributes.
    std::unique_ptr<Info> handler(const std::string &tag, const std::string &element,
                                  Info::Attributes filter = {})
    {
        return std::make_unique<Info>(
            Info::ANY_DEPTH, element, std::move(filter),
            [this, tag](std::int32_t d, const std::string &n, const Info::Attributes &a) {
                std::string text = tag + " start " + n + "@" + std::to_string(d);
                for (const auto &[k, v] : a)
                    text += " " + k + "=" + v;
                events.push_back(text);
            },
            [this, tag](std::int32_t d, const std::string &n) {
                events.push_back(tag + " end " + n + "@" + std::to_string(d));
            },
            [this, tag](std::int32_t d, const std::string &t) {
                events.push_back(tag + " comment " + t + "@" + std::to_string(d));
            },
            [this, tag](std::int32_t d, const std::string &n, const std::string &t) {
                events.push_back(tag + " text " + n + "@" + std::to_string(d) + " " + t);
            });
    }
};

} // namespace

TEST(TXMLNotificationManager, EventsCarryDepthsNamesAndTextsInRegistrationOrder)
{
    Recorder r;
    TXMLNotificationManager manager;
    // Registered out of order: delivery follows the registration names.
    ASSERT_TRUE(manager.registerInfo("b", r.handler("B", "item")));
    ASSERT_TRUE(manager.registerInfo("a", r.handler("A", "item")));
    ASSERT_TRUE(manager.registerInfo("c", r.handler("C", "")));
    auto spare = r.handler("X", "item");
    // The name "a" is taken, so the call fails. It takes the pointer over only on success, which
    // is why spare is still set after std::move.
    EXPECT_FALSE(manager.registerInfo("a", std::move(spare)));
    EXPECT_NE(spare, nullptr) << "a refused handler stays with the caller";

    std::istringstream doc("<root><item k=\"1\">hi<!--note--><sub/>tail</item></root>");
    EXPECT_TRUE(manager.parse(doc));
    EXPECT_TRUE(manager.errorText().empty());
    // Text and comments carry the depth of their element plus one: item is at 1, "hi" at 2. Text
    // that follows a closed child arrives with an empty name, so "tail" reaches only C, whose
    // element filter is empty; A and B ask for "item" and miss it, as they miss the comment.
    const std::vector<std::string> expected = {
        "C start root@0",   "A start item@1 k=1", "B start item@1 k=1", "C start item@1 k=1",
        "A text item@2 hi", "B text item@2 hi",   "C text item@2 hi",   "C comment note@2",
        "C start sub@2",    "C end sub@2",        "C text @2 tail",     "A end item@1",
        "B end item@1",     "C end item@1",       "C end root@0",
    };
    EXPECT_EQ(r.events, expected);

    // Unregistered handlers get nothing more.
    EXPECT_TRUE(manager.unregisterInfo("a"));
    EXPECT_TRUE(manager.unregisterInfo("c"));
    r.events.clear();
    std::istringstream again("<item/>");
    EXPECT_TRUE(manager.parse(again));
    EXPECT_EQ(r.events, (std::vector<std::string>{"B start item@0", "B end item@0"}));
}

// Both name lists are sorted and compared pair by pair until the shorter one ends; values play no
// part. Against Max, Min, Standard, the lone attribute Max matches the first name and passes,
// while a lone Min meets Max and fails. Format sorts before Max and so fails too, but Unit comes
// fourth, after the filter has ended, and does no harm.
TEST(TXMLNotificationInfoBase, AttributeFilterComparesSortedNamesAsFarAsTheShorterList)
{
    struct Case {
        Info::Attributes attributes;
        bool accepted;
    } cases[] = {
        {{{"Min", "1"}, {"Max", "2"}}, true},
        {{{"Min", "1"}, {"Max", "2"}, {"Standard", "0"}}, true},
        {{}, true},
        {{{"Max", "2"}}, true},
        {{{"Min", "1"}}, false},
        {{{"Min", "1"}, {"Max", "2"}, {"Standard", "0"}, {"Unit", "s"}}, true},
        {{{"Min", "1"}, {"Max", "2"}, {"Format", "x"}}, false},
    };
    for (const auto &c : cases) {
        int calls = 0;
        Info info(
            Info::ANY_DEPTH, "V", {{"Max", ""}, {"Min", ""}, {"Standard", ""}},
            [&](std::int32_t, const std::string &, const Info::Attributes &) { ++calls; }, nullptr, nullptr,
            nullptr);
        EXPECT_EQ(info.notify(3, "V", c.attributes, Info::START), c.accepted);
        EXPECT_EQ(calls, c.accepted ? 1 : 0);
    }
    // A depth other than ANY_DEPTH must match exactly. The result tells whether the event matched,
    // not whether a callback ran: with null callbacks the END at depth 2 still gives true. Kind 4
    // lies past the last event kind and is refused.
    Info depthTwo(2, "", {}, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(depthTwo.notify(1, "V", {}, Info::END));
    EXPECT_TRUE(depthTwo.notify(2, "V", {}, Info::END));
    EXPECT_FALSE(depthTwo.notify(2, "V", {}, 4));
}

TEST(TXMLNotificationManager, LongTextArrivesInPiecesAndBrokenDocumentsReportWhere)
{
    Recorder r;
    TXMLNotificationManager manager;
    manager.registerInfo("t", r.handler("T", ""));
    std::istringstream doc("<a>" + std::string(3000, 'x') + "</a>");
    EXPECT_TRUE(manager.parse(doc));
    std::size_t pieces = 0;
    std::size_t length = 0;
    for (const auto &e : r.events)
        if (e.rfind("T text a@1 ", 0) == 0) {
            ++pieces;
            // The prefix "T text a@1 " is 11 characters long; what remains is the piece of text.
            // How many pieces arrive is left open, but together they must give all 3000
            // characters.
            length += e.size() - 11;
        }
    EXPECT_GE(pieces, 2u);
    EXPECT_EQ(length, 3000u);

    r.events.clear();
    // The input stops inside the tag of c. Events before that point have already been delivered,
    // so a handler can see the start of a without ever getting its end.
    std::istringstream broken("<a><b x=\"1\"></b><c");
    EXPECT_FALSE(manager.parse(broken));
    EXPECT_NE(manager.errorText().find("line 1"), std::string::npos) << manager.errorText();
    EXPECT_EQ(r.events, (std::vector<std::string>{"T start a@0", "T start b@1 x=1", "T end b@1"}));

    // A callback that throws loses its own event only.
    TXMLNotificationManager second;
    int ends = 0;
    // The callback throws an int, which a catch of std::exception would not stop. Both starts
    // throw, yet parse succeeds and both ends arrive.
    second.registerInfo("x", std::make_unique<Info>(
                                 Info::ANY_DEPTH, "", Info::Attributes{},
                                 [](std::int32_t, const std::string &, const Info::Attributes &) { throw 1; },
                                 [&](std::int32_t, const std::string &) { ++ends; }, nullptr, nullptr));
    std::istringstream nested("<a><b/></a>");
    EXPECT_TRUE(second.parse(nested));
    EXPECT_EQ(ends, 2);

    r.events.clear();
    std::istringstream empty("");
    // Reading from the empty stream sets its fail state before parse sees it.
    empty.get();
    EXPECT_FALSE(manager.parse(empty));
    EXPECT_TRUE(r.events.empty());
}

TEST(TXMLNotificationManager, AThrowingHandlerEndsThatEventAndTheDepthsStay)
{
    Recorder r;
    TXMLNotificationManager manager;
    // "a" comes first and throws on every start of b: "b" misses exactly those.
    manager.registerInfo("a", std::make_unique<Info>(
                                  Info::ANY_DEPTH, "b", Info::Attributes{},
                                  [](std::int32_t, const std::string &, const Info::Attributes &) {
                                      throw std::runtime_error("x");
                                  },
                                  nullptr, nullptr, nullptr));
    manager.registerInfo("b", r.handler("B", ""));
    std::istringstream doc("<r><b>t</b><c><b/></c>u</r>");
    EXPECT_TRUE(manager.parse(doc));
    // The starts of b are missing at depths 1 and 2, but the depth still counts them: the text "t"
    // comes at 2 and the inner b ends at 2.
    const std::vector<std::string> expected = {
        "B start r@0", "B text b@2 t", "B end b@1",   "B start c@1",
        "B end b@2",   "B end c@1",    "B text @1 u", "B end r@0",
    };
    EXPECT_EQ(r.events, expected);
}

// A handler of a derived class may decide for itself in notify: it hears
// every event, whatever its filters and callbacks.
TEST(TXMLNotificationManager, DerivedHandlersHearEveryEvent)
{
    // The base class gets a depth and a name that nothing in the document matches, so every
    // recorded event shows that the manager calls notify without filtering first.
    struct Counting : Info {
        Counting() : Info(7, "none", {}, nullptr, nullptr, nullptr, nullptr) {}
        bool notify(std::int32_t depth, const std::string &name, const Attributes &, int kind) override
        {
            seen.push_back(std::to_string(kind) + name + std::to_string(depth));
            return true;
        }
        std::vector<std::string> seen;
    };
    auto owned = std::make_unique<Counting>();
    // The manager owns the handler after the move; this pointer stays usable only while the
    // handler is registered.
    Counting *counting = owned.get();
    TXMLNotificationManager manager;
    manager.registerInfo("count", std::move(owned));
    std::istringstream doc("<a>x<!--c--><b/></a>");
    EXPECT_TRUE(manager.parse(doc));
    // Each entry is kind, name and depth, with 0 for start, 1 for end, 2 for comment and 3 for
    // text. In "2c1" the c is the text of the comment, not an element.
    EXPECT_EQ(counting->seen, (std::vector<std::string>{"0a0", "3a1", "2c1", "0b1", "1b1", "1a0"}));
}

TEST(TXMLNotificationManager, StreamsThatFailOrEndOnABlockBoundary)
{
    Recorder r;
    TXMLNotificationManager manager;
    manager.registerInfo("t", r.handler("T", "a"));
    std::istringstream failed("<a/>");
    // The content is well formed, but a stream that has already failed is refused before any
    // event.
    failed.setstate(std::ios::failbit);
    EXPECT_FALSE(manager.parse(failed));
    EXPECT_TRUE(r.events.empty());

    // Whole blocks only: the last read brings nothing and is the final one.
    for (std::size_t size : {1024u, 2048u}) {
        r.events.clear();
        std::string text = "<a>";
        // The two tags take 3 + 4 = 7 characters, so 1017 letters fill a document of 1024.
        text += std::string(size - 7, 'y') + "</a>";
        ASSERT_EQ(text.size(), size);
        std::istringstream exact(text);
        EXPECT_TRUE(manager.parse(exact)) << manager.errorText();
        // Calling back() on an empty vector is undefined, so the test must stop here if nothing
        // was recorded.
        ASSERT_FALSE(r.events.empty());
        EXPECT_EQ(r.events.back(), "T end a@0");
    }
}

TEST(TXMLNotificationInfoBase, AttributesAreAMapSortedByName)
{
    Info::Attributes attributes{{"b", "2"}, {"a", "1"}, {"b", "3"}, {"c", ""}};
    std::string text;
    for (const auto &[k, v] : attributes)
        text += k + "=" + v + ";";
    EXPECT_EQ(text, "a=1;b=2;c=;") << "sorted, the first of a name counts";
    EXPECT_EQ(attributes.size(), 3u);
    EXPECT_EQ(attributes.find("b")->second, "2");
    EXPECT_EQ(attributes.find("d"), attributes.end());
    // An existing name keeps its value, and the result tells whether an entry was added.
    EXPECT_FALSE(attributes.emplace("a", "9"));
    EXPECT_TRUE(attributes.emplace("aa", "4"));
    EXPECT_EQ(attributes, (Info::Attributes{{"a", "1"}, {"aa", "4"}, {"b", "2"}, {"c", ""}}));

    // The array alternates names and values and ends with a null pointer. Assigning replaces the
    // earlier content and sorts the new entries; an array holding only the null pointer leaves the
    // map empty.
    const char *pairs[] = {"z", "26", "m", "13", "a", "1", nullptr};
    attributes.assign(pairs);
    EXPECT_EQ(attributes, (Info::Attributes{{"a", "1"}, {"m", "13"}, {"z", "26"}}));
    const char *none[] = {nullptr};
    attributes.assign(none);
    EXPECT_TRUE(attributes.empty());
    EXPECT_EQ(attributes.begin(), attributes.end());
}
