/*
 * Checks how the access level and the status object are reached through KelSingleInstance:
 * constructing the object registers it, User objects and static lookups then find it, and a lookup
 * with nothing registered throws. Registrations are shared by the whole process, so the tests keep
 * their objects as locals and the first test relies on no instance being left over.
 */
#include "AthControl.h"
#include "AthInterface.h"
#include "StsInfoBase.h"
#include "StsSkarnInfo.h"

#include <gtest/gtest.h>

TEST(AccessLevel, WithoutServiceEveryLookupFailsNamingTheClass)
{
    try {
        AthControl::currentLevel();
        FAIL() << "a level without a service";
    } catch (const KelSingleInstanceExceptions::EX_InstanceNotExists &e) {
        EXPECT_EQ(e.getText(),
                  "<KelSingleInstanceExceptions::EX_InstanceNotExists> from the class AthControl "
                  "currently no instance exists");
    }
    EXPECT_THROW(KelSingleInstance<AthInterface>::User(), KelSingleInstanceExceptions::EX_InstanceNotExists);
    EXPECT_THROW(KelSingleInstance<StsInfoBase>::User(), KelSingleInstanceExceptions::EX_InstanceNotExists);
}

TEST(AccessLevel, RegisteredServiceAnswersItsLevel)
{
    AthInterface itf;
    AthControl control;
    control.level = 2;
    control.setName("operator");
    EXPECT_EQ(control.getName(), "operator");
    // Declared after control, the user is destroyed before the object it refers to.
    KelSingleInstance<AthInterface>::User user;
    EXPECT_EQ(AthControl::currentLevel(), 2);
    // The second object must fail while the first is registered; the lookup above has already
    // shown that the first one answers.
    EXPECT_THROW(AthControl second, KelSingleInstanceExceptions::EX_InstanceExists);
    try {
        control.determineLevel();
        FAIL() << "the base has no way to find a level";
    } catch (const EX_PureVirtualFunctionCalled &e) {
        EXPECT_EQ(
            e.getText(),
            "<EX_PureVirtualFunctionCalled> a pure virtual function was called at line: src\\athcontrol");
    }
    EXPECT_THROW(control.changeLevel(1), EX_PureVirtualFunctionCalled);
}

TEST(AccessLevel, LevelNames)
{
    EXPECT_EQ(AthControl::levelNames(),
              (std::vector<std::string>{"user", "maintenance", "service", "varnholt-production",
                                        "varnholt-development"}));
    // "customer" is inserted at index 2 and moves "service" from 2 to 3, so from there on an index
    // into one list does not fit the other.
    EXPECT_EQ(AthControl::levelNamesWithCustomer(),
              (std::vector<std::string>{"user", "maintenance", "customer", "service", "varnholt-production",
                                        "varnholt-development"}));
}

TEST(StatusInfo, ReachedThroughTheBaseRegistration)
{
    StsSkarnInfo info;
    EXPECT_TRUE(KelSingleInstance<StsInfoBase>::instanceExists());
    // The object is registered under its base class only, and a lookup by the derived class finds
    // nothing.
    EXPECT_FALSE(KelSingleInstance<StsSkarnInfo>::instanceExists());
    {
        KelSingleInstance<StsInfoBase>::User base;
        // The derived User is given its object directly. The static_cast is valid because the
        // registered object really is a StsSkarnInfo.
        KelSingleInstance<StsSkarnInfo>::User status(static_cast<StsSkarnInfo *>(base.get()));
        status->transferState = StsSkarnInfo::TransferStream;
        status->parameterChanged = 1;
        status->statusWord().Set(13);
        status->statusWord().Set(15);
        // Bit 13 is the leading 1 of the 14 digits; bit 15 is set as well but lies outside the
        // text.
        EXPECT_EQ(status->statusWord().getInfo(), "10000000000000"); // low 14 bits
        EXPECT_FALSE(status->isConnected());
    }
    // What was written through the User arrives in info itself, and TransferStream has the value
    // 2.
    EXPECT_EQ(info.transferState, 2);
    info.clearStatus();
    // The raw value is compared because the text would not show a bit 15 left standing.
    EXPECT_EQ(info.statusWord().value(), 0);
}
