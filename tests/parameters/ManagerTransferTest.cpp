/*
 * Plays whole transfers between a configuration manager and a simulated device, and checks what
 * they leave behind in images, flags and hook log. Each image of the TestManager has replaceable
 * onStore and onLoad callbacks; their return value acts as the device's answer, so a test scripts
 * success, a request for confirmation or a failure. The manager and the services it consults are
 * single instances: creating an AthInterface, AthControl or StsSkarnInfo in the middle of a test
 * changes how the same calls behave from there on. Two managers must therefore never be alive
 * together, and each test keeps its own in a local scope.
 */
#include "TestManager.h"

#include "AthControl.h"
#include "AthInterface.h"
#include "KelProgress.h"
#include "StsSkarnInfo.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace {
using Layout = SkarnCfgConfigLayout;
using Parameter = SkarnCfgConfigLayout::Parameter;
using Manager = SkarnCfgConfigManager;

// Fixes the constructor arguments that these layouts do not vary, so a call gives just name, type,
// address and the type-dependent addition.
std::unique_ptr<Parameter> make(const std::string &name, std::uint32_t type, std::uint32_t address,
                                std::uint32_t addition = 0)
{
    return std::make_unique<Parameter>(name, type, address, addition, 0, Layout::ParameterList{}, nullptr,
                                       true, false, false, 0, 0, 0);
}

// a: BYTE 0, b: WORD 1..2, c: STRING 3..5, d: BYTE 8, e: DWORD 10..13, s: STRUCTURE
Layout transferLayout()
{
    Layout layout;
    // The insertion order differs from the address order. A range merge that went by insertion
    // would miss the expected 0..5, 8..8, 10..13.
    layout.addParameter(make("d", Layout::BYTE, 8));
    layout.addParameter(make("b", Layout::WORD, 1));
    layout.addParameter(make("a", Layout::BYTE, 0));
    // For a STRING the addition is its length in bytes: 3 bytes from address 3 give 3..5.
    layout.addParameter(make("c", Layout::STRING, 3, 3));
    layout.addParameter(make("e", Layout::DWORD, 10));
    Layout::ParameterList members;
    // The member at 20 touches no other parameter, so marking it changed produces a range of its
    // own.
    members.push_back(make("m", Layout::BYTE, 20));
    layout.addParameter(std::make_unique<Parameter>("s", Layout::STRUCTURE, 0, 1, 0, members, nullptr, true,
                                                    false, false, 0, 0, 0));
    return layout;
}

// The result of getParameter is dropped; a read that returns false without filling the text shows
// up as an empty string.
std::string value(Manager &manager, const std::string &key, unsigned char id)
{
    std::string text;
    manager.getParameter(key, text, id);
    return text;
}

// The bit is a position, not a mask: 0 is the flag for the actual data set, 1 the one for the
// temporary. The key must exist, as the pointer found is used unchecked.
bool flag(Manager &manager, const std::string &key, std::uint32_t bit)
{
    return manager.getLayout().findParameter(key)->GetFlags().IsSet(bit);
}

// Sets the flags alone and leaves the image bytes as they are, so range building can be tested
// without any edit.
void markChanged(Manager &manager, std::initializer_list<const char *> keys)
{
    for (const char *key : keys)
        manager.getLayout().findParameter(key)->GetFlags().Set(Layout::FLAG_DIFFERS_FROM_DEVICE);
}

// A manager that stores in the given ranges.
class RangeManager : public TestManager {
public:
    using TestManager::TestManager;
    // Returns a copy, so a test may assign new ranges between two stores.
    std::vector<AdressRange> getStoreRanges() override { return ranges; }
    std::vector<AdressRange> ranges;
};
} // namespace

TEST(ManagerRegistration, OneManagerPerModule)
{
    EXPECT_FALSE(KelSingleInstance<Manager>::instanceExists());
    {
        // Construction registers the manager and leaving the scope removes it again, which the
        // checks before and after the block rely on.
        TestManager manager(transferLayout(), 32);
        EXPECT_TRUE(KelSingleInstance<Manager>::instanceExists());
        EXPECT_EQ(KelSingleInstance<Manager>::User().get(), &manager);
        try {
            // The constructor throws, so no destructor of this object runs for the Manager as a
            // whole. The registration of the first one has to survive the attempt, as the check
            // after the catch shows.
            TestManager second(transferLayout(), 32);
            FAIL() << "a second manager was registered";
        } catch (const KelSingleInstanceExceptions::EX_InstanceExists &) {
        }
        EXPECT_EQ(KelSingleInstance<Manager>::User().get(), &manager);
    }
    EXPECT_FALSE(KelSingleInstance<Manager>::instanceExists());
    // A constructor that fails for lack of a layout must not leave a registration behind, or no
    // further manager could be created.
    EXPECT_THROW(Manager("/nonexistent/layout.cfg", nullptr, 0), Layout::EX_NoConfigLayoutCreated);
    EXPECT_FALSE(KelSingleInstance<Manager>::instanceExists());
}

TEST(ManagerRanges, ChangedRangesMergeNeighboursWithinTheCapacity)
{
    {
        // A capacity of 0 switches the range list off: the call returns false and sets the count
        // to 0 although a parameter is marked changed.
        TestManager off(transferLayout(), 32, nullptr, 0);
        markChanged(off, {"a"});
        std::vector<Manager::ChangedRange> ranges;
        std::uint32_t count = 7;
        EXPECT_FALSE(off.getChangedRanges(ranges, count));
        EXPECT_EQ(count, 0u);
    }
    {
        // The last argument is the capacity, here 3 ranges.
        TestManager manager(transferLayout(), 32, nullptr, 3);
        std::vector<Manager::ChangedRange> ranges;
        std::uint32_t count = 7;
        // No change at all is a success with 0 ranges, which a caller can tell from the false of
        // an overflow.
        EXPECT_TRUE(manager.getChangedRanges(ranges, count));
        EXPECT_EQ(count, 0u);

        // a, b and c lie side by side (0, 1..2, 3..5); d and e stand alone; the
        // structure is not counted.
        markChanged(manager, {"d", "b", "a", "c", "e", "s"});
        EXPECT_TRUE(manager.getChangedRanges(ranges, count));
        EXPECT_EQ(count, 3u);
        // Ranges include both ends. 1 follows 0 and 3 follows 2, so the first three parameters
        // join to 0..5; the gaps at 6..7 and 9 keep the other two apart.
        EXPECT_EQ(ranges, (std::vector<Manager::ChangedRange>{{0, 5}, {8, 8}, {10, 13}}));

        // The structure itself adds no range but its member does: 20..20 would be the fourth, one
        // more than the capacity.
        manager.getLayout().findParameter("s.m")->GetFlags().Set(Layout::FLAG_DIFFERS_FROM_DEVICE);
        count = 42;
        EXPECT_FALSE(manager.getChangedRanges(ranges, count));
        EXPECT_EQ(count, 42u) << "the count stays untouched when the ranges do not fit";
    }
}

TEST(ManagerStore, WholeImageStoreUpdatesOldDeviceImageAndFlags)
{
    TestManager manager(transferLayout(), 32);
    // 513 is 0x0201, so both bytes of the WORD become non-zero and differ from each other.
    manager.setParameter("b", "513", Manager::ID_ACTUAL);
    bool flagsSetDuringStore = false;
    manager.actual().onStore = [&](std::uint32_t from, std::uint32_t to, bool last) {
        // Sampled inside the callback because the flags are cleared once the store has succeeded.
        // Neither parameter was edited, yet both must be flagged here.
        flagsSetDuringStore = flag(manager, "a", 0) && flag(manager, "s.m", 0);
        EXPECT_EQ(from, 0u);
        // The end address is inclusive: 32 bytes run from 0 to 31.
        EXPECT_EQ(to, 31u);
        EXPECT_TRUE(last);
        return 0;
    };
    EXPECT_TRUE(manager.storeToDevice(true));
    EXPECT_TRUE(flagsSetDuringStore) << "not yet in sync: every parameter counts as changed";
    // In after(x,y) the first digit is 1 for a whole-image store and 0 for a store in ranges; the
    // second is 1 on success.
    EXPECT_EQ(manager.log, "before after(1,1) ");
    EXPECT_TRUE(manager.isInSyncWithDevice());
    EXPECT_FALSE(flag(manager, "b", 0));
    EXPECT_EQ(value(manager, "b", Manager::ID_OLD), "513");
    // Equal checksums stand for the device image having taken over the content of the actual one.
    EXPECT_EQ(manager.device().getCrc(), manager.actual().getCrc());

    manager.log.clear();
    // Without the force argument a manager that is in sync reports success and runs no hook at
    // all.
    EXPECT_TRUE(manager.storeToDevice(false));
    EXPECT_EQ(manager.log, "");
}

TEST(ManagerStore, ConfirmationRunsTheCallbackUnderItsLock)
{
    std::vector<std::array<std::uint16_t, 8>> seen;
    // The words arrive by reference and change between the calls, so a copy is kept of what each
    // call saw.
    auto callback = [&](Manager &, std::array<std::uint16_t, 8> &words) { seen.push_back(words); };
    TestManager manager(transferLayout(), 32, callback);
    // A result of 1 is the device asking for confirmation, while 0 means the store is complete.
    manager.actual().onStore = [](std::uint32_t, std::uint32_t, bool) { return 1; };
    EXPECT_TRUE(manager.storeToDevice(true));
    ASSERT_EQ(seen.size(), 2u);
    // The callback runs twice per confirmed store: first with the words as they stood, then with
    // all eight set to 1.
    EXPECT_EQ(seen[0], (std::array<std::uint16_t, 8>{}));
    EXPECT_EQ(seen[1], (std::array<std::uint16_t, 8>{1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(manager.getConfirmState(), 0);
    EXPECT_EQ(manager.log, "before confirm after(1,1) ");

    seen.clear();
    manager.log.clear();
    manager.confirmResult = false;
    manager.setParameter("a", "9", Manager::ID_ACTUAL);
    // A refused confirmation is reported as false and not as an exception, and the after hook
    // still runs, with 0 for success.
    EXPECT_FALSE(manager.storeToDevice(true));
    EXPECT_EQ(manager.log, "before confirm after(1,0) ");
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (std::array<std::uint16_t, 8>{99})) << "a whole store leaves the words at 99, 0, ...";
    EXPECT_EQ(value(manager, "a", Manager::ID_OLD), "0") << "a refused store changes nothing";
    // The flag has to stay set, since the edit has not reached the device.
    EXPECT_TRUE(flag(manager, "a", 0));
}

TEST(ManagerStore, StoreInRangesCopiesEachRangeIntoTheDeviceImage)
{
    RangeManager manager(transferLayout(), 32);
    // 258 is 0x0102 and is stored low byte first, so address 1 gets 2 and address 2 gets 1;
    // swapped bytes would be noticed.
    manager.setParameter("b", "258", Manager::ID_ACTUAL);
    manager.setParameter("e", "7", Manager::ID_ACTUAL);
    // With the third field false, the ranges go one by one through the device image instead of the
    // actual one.
    manager.ranges = {{1, 2, false}, {10, 13, false}};
    std::vector<std::string> calls;
    manager.device().onStore = [&](std::uint32_t from, std::uint32_t to, bool last) {
        calls.push_back(std::to_string(from) + "-" + std::to_string(to) + (last ? " last" : ""));
        return 0;
    };
    EXPECT_TRUE(manager.storeToDevice(true));
    // The last marker belongs to the final range alone, which tells the device that no more data
    // follows.
    EXPECT_EQ(calls, (std::vector<std::string>{"1-2", "10-13 last"}));
    SkarnCfgConfigData::Iterator device(manager.device());
    EXPECT_EQ(device.read(1), 2);
    EXPECT_EQ(device.read(2), 1);
    EXPECT_EQ(device.read(10), 7);
    EXPECT_EQ(manager.log, "before after(0,1) ");

    // A device that asks for a confirmation in the middle ends the store.
    manager.log.clear();
    // In a store by ranges the request for confirmation is an error: an exception leaves
    // storeToDevice, but the after hook has run by then.
    manager.device().onStore = [](std::uint32_t, std::uint32_t, bool) { return 1; };
    EXPECT_EQ(errorText([&] { manager.storeToDevice(true); }),
              "<SkarnCfgConfigManager::EX_ErrorWhileStoring> Error while storing: Config-data should be "
              "confirmed.");
    EXPECT_EQ(manager.log, "before confirm after(0,0) ");

    // A range block flagged to be stored as one goes through the actual image.
    manager.log.clear();
    manager.ranges = {{1, 2, true}};
    std::string actualCall;
    // The callback of the device image still returns 1 from the step above, so a block sent that
    // way would not pass as a plain success.
    manager.actual().onStore = [&](std::uint32_t from, std::uint32_t to, bool last) {
        actualCall = std::to_string(from) + "-" + std::to_string(to) + (last ? " last" : "");
        return 0;
    };
    EXPECT_TRUE(manager.storeToDevice(false));
    EXPECT_EQ(actualCall, "1-2 last");

    manager.ranges.clear();
    // An empty range list returns false, unlike the store of a manager in sync, which returns
    // true.
    EXPECT_FALSE(manager.storeToDevice(true));
    EXPECT_EQ(manager.log, "") << "nothing to store: no hooks";
}

TEST(ManagerStore, FailuresRunAfterStoreOnceAndKeepTheirKind)
{
    TestManager manager(transferLayout(), 32);
    // The return type must be written out: a body that only throws would deduce void, which does
    // not fit a callback that returns int.
    manager.actual().onStore = [](std::uint32_t, std::uint32_t, bool) -> int {
        throw std::runtime_error("port");
    };
    // An exception from outside the program's own hierarchy is replaced by the manager's error, so
    // its text "port" is lost.
    EXPECT_EQ(errorText([&] { manager.storeToDevice(true); }),
              "<SkarnCfgConfigManager::EX_ErrorWhileStoring> Error while storing: Non-EX_Base-error occured");
    EXPECT_EQ(manager.log, "before after(1,0) ");
    manager.log.clear();
    manager.actual().onStore = [](std::uint32_t, std::uint32_t, bool) -> int {
        throw SkarnCfgConfigData::EX_ErrorWhileStoring("received no result");
    };
    // An error that already belongs to the hierarchy passes through with its type and text
    // unchanged.
    EXPECT_EQ(
        errorText([&] { manager.storeToDevice(true); }),
        "<SkarnCfgConfigData::EX_ErrorWhileStoring> error while storing the config-data: received no result");
    EXPECT_EQ(manager.log, "before after(1,0) ");
    // A failed store must not count as in sync, or a later store without force would skip the
    // data.
    EXPECT_FALSE(manager.isInSyncWithDevice());
}

TEST(ManagerLoad, LoadFromDeviceCopiesAndClearsFlags)
{
    TestManager manager(transferLayout(), 32);
    manager.actual().onLoad = [&](std::uint32_t from, std::uint32_t to) {
        EXPECT_EQ(from, 0u);
        EXPECT_EQ(to, 31u);
        // Writes byte 0 of the actual image, as if the device had delivered 42.
        SkarnCfgConfigData::Iterator(manager.actual()).write(0, 42);
        return 0;
    };
    markChanged(manager, {"a", "b"});
    manager.loadFromDevice();
    EXPECT_TRUE(manager.isInSyncWithDevice());
    EXPECT_FALSE(flag(manager, "a", 0));
    EXPECT_FALSE(flag(manager, "b", 0));
    // Loading fills the old and device images as well, so all three agree afterwards and the flags
    // can be cleared.
    EXPECT_EQ(value(manager, "a", Manager::ID_OLD), "42");
    EXPECT_EQ(SkarnCfgConfigData::Iterator(manager.device()).read(0), 42);

    // A negative result is a failed load and becomes an exception.
    manager.actual().onLoad = [](std::uint32_t, std::uint32_t) { return -1; };
    EXPECT_EQ(errorText([&] { manager.loadFromDevice(); }),
              "<SkarnCfgConfigManager::EX_ErrorWhileLoading> Error while loading: cannot load from connected "
              "Skarn");
}

TEST(ManagerCopies, CopiesBetweenDataSetsAndTheirFlags)
{
    TestManager manager(transferLayout(), 32);
    manager.setParameter("a", "1", Manager::ID_ACTUAL);
    // Written past the manager, so no flag changes. The values 1, 5 and 3 tell which image a later
    // copy came from.
    SkarnCfgConfigData::Iterator(manager.standard()).write(0, 5);
    SkarnCfgConfigData::Iterator(manager.old()).write(0, 3);

    manager.loadStandard();
    EXPECT_EQ(value(manager, "a", 0), "5");
    // Loading the defaults flags parameters that were never edited, members of structures
    // included.
    EXPECT_TRUE(flag(manager, "d", 0));
    EXPECT_TRUE(flag(manager, "s.m", 0));

    manager.restoreActualFromOld();
    EXPECT_EQ(value(manager, "a", 0), "3");
    // The old data set counts as what the device holds, so going back to it clears the flags.
    EXPECT_FALSE(flag(manager, "d", 0));

    manager.setParameter("b", "77", Manager::ID_TEMPORARY);
    manager.applyTemporaryToActual();
    EXPECT_EQ(value(manager, "b", 0), "77");
    EXPECT_TRUE(flag(manager, "b", 0));
    EXPECT_FALSE(flag(manager, "a", 0)) << "only parameters changed in the temporary data set";

    manager.resetTemporaryToOld();
    EXPECT_EQ(value(manager, "b", 1), "0");
    EXPECT_FALSE(flag(manager, "b", 1));
    manager.setParameter("b", "9", Manager::ID_TEMPORARY);
    manager.resetTemporaryToActual();
    // The 9 just written is overwritten by the actual 77 and the temporary flag goes with it.
    EXPECT_EQ(value(manager, "b", 1), "77");
    EXPECT_FALSE(flag(manager, "b", 1));

    manager.setParameter("b", "8", Manager::ID_TEMPORARY);
    manager.saveActualAsOld();
    EXPECT_EQ(value(manager, "b", Manager::ID_OLD), "77");
    EXPECT_FALSE(flag(manager, "b", 0));
    // Saving clears the temporary flag too, although the pending 8 was not taken over: the old
    // data set holds 77.
    EXPECT_FALSE(flag(manager, "b", 1));

    // A missing data set makes the copy do nothing, flags included.
    manager.dropStandard();
    manager.loadStandard();
    EXPECT_FALSE(flag(manager, "b", 0));
    EXPECT_EQ(value(manager, "b", 0), "77");
}

TEST(ManagerStreams, SaveWritesTheActualBlockAndLoadNeedsTheAccessLevel)
{
    TestManager manager(transferLayout(), 32);
    manager.setParameter("e", "123456", Manager::ID_ACTUAL);
    std::stringstream stream;
    manager.saveToStream(stream);
    // The numbers are hexadecimal: after 81 come the first address 0 and the last one, 1f, which
    // is 31 for 32 bytes.
    EXPECT_EQ(stream.str().substr(0, 11), "{ 81 0 1f \n");
    EXPECT_EQ(value(manager, "e", Manager::ID_OLD), "123456");
    EXPECT_FALSE(flag(manager, "e", 0));
    // Saving to a stream updates the old data set and clears flags, but the device has received
    // nothing, so the manager is not in sync.
    EXPECT_FALSE(manager.isInSyncWithDevice());

    manager.setParameter("e", "1", Manager::ID_ACTUAL);
    std::istringstream in(stream.str());
    // The text is read into the temporary data set before the access level is looked up, so a
    // failure there leaves the temporary data changed.
    EXPECT_THROW(manager.loadFromStream(in), KelSingleInstanceExceptions::EX_InstanceNotExists);
    EXPECT_EQ(value(manager, "e", Manager::ID_TEMPORARY), "123456") << "the temporary data set was read";
    EXPECT_EQ(value(manager, "e", Manager::ID_ACTUAL), "1") << "nothing else changed";

    AthInterface access;
    AthControl control;
    // A new stream is needed because the failed attempt has already consumed the first one.
    std::istringstream again(stream.str());
    manager.loadFromStream(again);
    EXPECT_EQ(value(manager, "e", Manager::ID_ACTUAL), "123456");
    EXPECT_EQ(value(manager, "e", Manager::ID_OLD), "123456");
}

TEST(ManagerStreams, StoredAuthorityLevelAboveTheUsersIsRefused)
{
    class LevelManager : public TestManager {
    public:
        LevelManager() : TestManager(transferLayout(), 4)
        {
            // A stream is read into the temporary data set first, so this is the image that must
            // expect an authority level in the text. The 4-byte image is shorter than the layout,
            // which works as long as just "a" at address 0 is accessed.
            m_temporary = std::make_unique<TestConfigData>(4, 0x81, true);
            m_temporary->setValid();
        }
    } manager;
    AthInterface access;
    AthControl control;
    control.level = 1;
    std::istringstream in("{ 81 2 0 3 01 02 03 04 }");
    // Level 2 in the text is above the user's level 1, and the refusal comes before anything
    // reaches the actual data set.
    EXPECT_EQ(errorText([&] { manager.loadFromStream(in); }),
              "<SkarnCfgConfigManager::EX_AuthorityInvalid> invalid authority level 2 of configuration "
              "stored in file");
    EXPECT_EQ(value(manager, "a", Manager::ID_ACTUAL), "0");
    // An equal level is enough; only a stored level above the user's is refused.
    control.level = 2;
    std::istringstream in2("{ 81 2 0 3 01 02 03 04 }");
    manager.loadFromStream(in2);
    EXPECT_EQ(value(manager, "a", Manager::ID_ACTUAL), "1");
}

TEST(ManagerAccess, RightsFollowTheUserLevel)
{
    TestManager manager(transferLayout(), 32);
    Parameter *p = manager.getLayout().findParameter("a");
    p->SetReadLevel(1);
    p->SetWriteLevel(2);
    // The results are 0 for no access, 1 for reading and 2 for writing. A null parameter gives 0
    // as well.
    EXPECT_EQ(manager.getAccessRight(p), 0) << "no access-level service";
    EXPECT_EQ(manager.getAccessRight(nullptr), 0);

    AthInterface access;
    AthControl control;
    struct Case {
        std::uint16_t level;
        bool readOnly;
        int right;
    } cases[] = {{0, false, 0}, {1, false, 1}, {2, false, 2}, {2, true, 1}, {3, false, 2}};
    for (const Case &c : cases) {
        // With read level 1 and write level 2, user level 2 gives 2, but a read-only parameter
        // stays at 1 even though the write level is met.
        control.level = c.level;
        p->SetReadOnly(c.readOnly);
        EXPECT_EQ(manager.getAccessRight(p), c.right) << c.level << " " << c.readOnly;
    }
    p->SetReadOnly(false);
    p->SetReadLevel(2);
    p->SetWriteLevel(1);
    // Level 1 fails the read level of 2 but meets the write level of 1, and the result is still 2.
    control.level = 1;
    EXPECT_EQ(manager.getAccessRight(p), 2) << "the write test overrides the read result";
}

TEST(ManagerStatus, StatusInformationFollowsTransfersWhenItExists)
{
    TestManager manager(transferLayout(), 32);
    manager.setParameter("a", "1", Manager::ID_ACTUAL); // no service: nothing happens
    manager.waitForConnection(3);

    // From here on the service exists and the same manager calls report to it; the manager needs
    // no notice of its creation.
    StsSkarnInfo status;
    manager.setParameter("a", "2", Manager::ID_ACTUAL);
    EXPECT_EQ(status.parameterChanged, 1);
    manager.loadFromDevice();
    EXPECT_EQ(status.transferState, StsSkarnInfo::TransferDevice);
    // The load makes actual data and device equal, which takes back the mark set by the edit.
    EXPECT_EQ(status.parameterChanged, 0);
    std::ostringstream out;
    manager.saveToStream(out);
    EXPECT_EQ(status.transferState, StsSkarnInfo::TransferStream);
    manager.loadStandard();
    EXPECT_EQ(status.parameterChanged, 1);
    manager.restoreActualFromOld();
    EXPECT_EQ(status.parameterChanged, 0);
    EXPECT_EQ(status.transferState, StsSkarnInfo::TransferStream) << "the copies keep the last state shown";

    // Disconnected at once, then it never comes back: 2 x count polls.
    KelProgress::setTotal(10);
    const auto started = std::chrono::steady_clock::now();
    manager.waitForConnection(3);
    // A bound on the elapsed time: with a count of 3 that makes 6 polls, which together must stay
    // below a second.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    // The progress advances by one step for the whole wait, not by one per poll.
    EXPECT_EQ(KelProgress::current(), 1u);
}
