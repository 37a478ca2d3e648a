#include "KelSingleInstance.h"
#include "SingleInstanceProbe.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Service classes of these tests; named at namespace level so that the
// texts show their plain names.
class SiService {
public:
    SiService() : m_registration(std::make_unique<KelSingleInstance<SiService>>(this)) {}
    int value = 7;

private:
    std::unique_ptr<KelSingleInstance<SiService>> m_registration;
};

class SiOther {
public:
    SiOther() : m_registration(std::make_unique<KelSingleInstance<SiOther>>(this)) {}

private:
    std::unique_ptr<KelSingleInstance<SiOther>> m_registration;
};

namespace {
std::vector<std::string> g_reports;

// Captures what destructors report instead of throwing.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_reports.clear();
        KelSingleInstanceExceptions::setDestructorReporter(
            [](const EX_Base &error) { g_reports.push_back(error.getText()); });
    }
    void TearDown() override { KelSingleInstanceExceptions::setDestructorReporter(nullptr); }
};
} // namespace

TEST_F(SingleInstanceTest, ExceptionTexts)
{
    using E = KelSingleInstanceExceptions;
    EXPECT_EQ(
        E::EX_InstanceExists("LangReader").getText(),
        "<KelSingleInstanceExceptions::EX_InstanceExists> it is not allowed that more than one instance "
        "of the class LangReader exists");
    EXPECT_EQ(E::EX_InstanceExists("LangReader").className(), "LangReader");
    EXPECT_EQ(E::EX_InstanceNotExists("PtkInterface").getText(),
              "<KelSingleInstanceExceptions::EX_InstanceNotExists> from the class PtkInterface currently no "
              "instance exists");
    EXPECT_EQ(E::EX_InstanceIsInUse("NotificationBase").getText(),
              "<KelSingleInstanceExceptions::EX_InstanceIsInUse> the instance of the class NotificationBase "
              "currently is in use");
    EXPECT_EQ(E::EX_InstanceIsCurrentlyNotInUse("NotificationBase").getText(),
              "<KelSingleInstanceExceptions::EX_InstanceIsCurrentlyNotInUse> the instance of the class "
              "NotificationBase currently is not in use");
}

TEST_F(SingleInstanceTest, WithoutRegistrationUsersFailNamingTheClass)
{
    EXPECT_FALSE(KelSingleInstance<SiService>::instanceExists());
    try {
        KelSingleInstance<SiService>::User user;
        FAIL() << "a user without a registered object";
    } catch (const KelSingleInstanceExceptions::EX_InstanceNotExists &e) {
        EXPECT_EQ(e.getText(), "<KelSingleInstanceExceptions::EX_InstanceNotExists> from the class SiService "
                               "currently no instance exists");
    }
    EXPECT_EQ(KelSingleInstance<SiService>::userCount(), 0);
}

TEST_F(SingleInstanceTest, UsersReachTheRegisteredObjectAndAreCounted)
{
    SiService service;
    ASSERT_TRUE(KelSingleInstance<SiService>::instanceExists());
    EXPECT_FALSE(KelSingleInstance<SiOther>::instanceExists());
    {
        KelSingleInstance<SiService>::User first;
        KelSingleInstance<SiService>::User second;
        EXPECT_EQ(first.get(), &service);
        EXPECT_EQ(second->value, 7);
        EXPECT_EQ(KelSingleInstance<SiService>::userCount(), 2);
        KelSingleInstance<SiService>::User copy(first);
        EXPECT_EQ(KelSingleInstance<SiService>::userCount(), 3);
        EXPECT_EQ(copy.get(), &service);
    }
    EXPECT_EQ(KelSingleInstance<SiService>::userCount(), 0);

    // A user of any object, registered or not.
    SiService *unregistered = reinterpret_cast<SiService *>(&g_reports);
    {
        KelSingleInstance<SiService>::User user(unregistered);
        EXPECT_EQ(user.get(), unregistered);
        EXPECT_EQ(KelSingleInstance<SiService>::userCount(), 1);
    }
    EXPECT_TRUE(g_reports.empty());
}

TEST_F(SingleInstanceTest, SecondRegistrationFailsAndKeepsTheFirst)
{
    SiService first;
    try {
        SiService second;
        FAIL() << "two registered objects";
    } catch (const KelSingleInstanceExceptions::EX_InstanceExists &e) {
        EXPECT_EQ(e.className(), "SiService");
    }
    ASSERT_TRUE(KelSingleInstance<SiService>::instanceExists());
    EXPECT_EQ(KelSingleInstance<SiService>::User().get(), &first);
    {
        SiOther other; // another class registers independently
        EXPECT_TRUE(KelSingleInstance<SiOther>::instanceExists());
    }
    EXPECT_FALSE(KelSingleInstance<SiOther>::instanceExists());
    EXPECT_TRUE(KelSingleInstance<SiService>::instanceExists());
}

TEST_F(SingleInstanceTest, DestroyingAServiceInUseReportsAndUnregisters)
{
    auto service = std::make_unique<SiService>();
    {
        KelSingleInstance<SiService>::User user;
        service.reset();
        EXPECT_FALSE(KelSingleInstance<SiService>::instanceExists());
        ASSERT_EQ(g_reports.size(), 1u);
        EXPECT_EQ(g_reports[0], "<KelSingleInstanceExceptions::EX_InstanceIsInUse> the instance of the class "
                                "SiService currently is in use");
    }
    EXPECT_EQ(KelSingleInstance<SiService>::userCount(), 0);
    // A new object may register again.
    SiService again;
    EXPECT_TRUE(KelSingleInstance<SiService>::instanceExists());
    EXPECT_EQ(g_reports.size(), 1u);
}

TEST_F(SingleInstanceTest, UsersOnEightThreadsEndWithCountZero)
{
    SiService service;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 2000; ++i) {
                KelSingleInstance<SiService>::User user;
                KelSingleInstance<SiService>::User nested(user.get());
            }
        });
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(KelSingleInstance<SiService>::userCount(), 0);
    EXPECT_TRUE(g_reports.empty());
}

namespace {
// One loaded probe module and its entry points.
struct ProbeModule {
    explicit ProbeModule(const char *path) : handle(dlopen(path, RTLD_NOW | RTLD_LOCAL))
    {
        if (!handle)
            return;
        registerProbe = reinterpret_cast<ProbeRegisterFn>(dlsym(handle, "kel_probe_register"));
        query = reinterpret_cast<ProbeQueryFn>(dlsym(handle, "kel_probe_query"));
        unregisterProbe = reinterpret_cast<ProbeUnregisterFn>(dlsym(handle, "kel_probe_unregister"));
    }
    ~ProbeModule()
    {
        if (handle)
            dlclose(handle);
    }
    ProbeModule(const ProbeModule &) = delete;
    ProbeModule &operator=(const ProbeModule &) = delete;
    bool ready() const { return handle && registerProbe && query && unregisterProbe; }

    void *handle;
    ProbeRegisterFn registerProbe = nullptr;
    ProbeQueryFn query = nullptr;
    ProbeUnregisterFn unregisterProbe = nullptr;
};

int programProbeTag()
{
    if (!KelSingleInstance<SingleInstanceProbe>::instanceExists())
        return -1;
    return KelSingleInstance<SingleInstanceProbe>::User().get()->tag();
}
} // namespace

TEST_F(SingleInstanceTest, EachLoadedModuleHasItsOwnInstances)
{
    ProbeModule a(KEL_PROBE_MODULE_A);
    ProbeModule b(KEL_PROBE_MODULE_B);
    ASSERT_TRUE(a.ready()) << dlerror();
    ASSERT_TRUE(b.ready()) << dlerror();
    EXPECT_EQ(a.query(), -1);
    EXPECT_EQ(b.query(), -1);

    SingleInstanceProbe own(10);
    EXPECT_EQ(a.query(), -1);
    EXPECT_EQ(b.query(), -1);

    ASSERT_EQ(a.registerProbe(1), 0);
    EXPECT_EQ(a.registerProbe(5), 1); // second one in the same module
    EXPECT_EQ(a.query(), 1);
    EXPECT_EQ(b.query(), -1);
    EXPECT_EQ(programProbeTag(), 10);

    ASSERT_EQ(b.registerProbe(2), 0);
    EXPECT_EQ(a.query(), 1);
    EXPECT_EQ(b.query(), 2);

    a.unregisterProbe();
    EXPECT_EQ(a.query(), -1);
    EXPECT_EQ(b.query(), 2);
    EXPECT_EQ(programProbeTag(), 10);
    b.unregisterProbe();
}
