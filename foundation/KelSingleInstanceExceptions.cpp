/*
 * Builds the texts of the single-instance errors and delivers those that arise in destructors.
 * KelSingleInstance throws the first two and hands the other two to reportFromDestructor(), which
 * calls the installed reporter or prints to standard error. The class names in the texts come from
 * className().
 */
#include "KelSingleInstanceExceptions.h"

#include <atomic>
#include <cstdlib>
#include <cxxabi.h>
#include <iostream>
#include <memory>

namespace {
std::atomic<KelSingleInstanceExceptions::DestructorReporter> g_reporter{nullptr};
}

KelSingleInstanceExceptions::EX_InstanceExists::EX_InstanceExists(const std::string &className)
    : EX_Base("KelSingleInstanceExceptions::EX_InstanceExists"), m_className(className)
{
    stream() << "it is not allowed that more than one instance of the class " << className << " exists";
}

KelSingleInstanceExceptions::EX_InstanceNotExists::EX_InstanceNotExists(const std::string &className)
    : EX_Base("KelSingleInstanceExceptions::EX_InstanceNotExists")
{
    stream() << "from the class " << className << " currently no instance exists";
}

KelSingleInstanceExceptions::EX_InstanceIsInUse::EX_InstanceIsInUse(const std::string &className)
    : EX_Base("KelSingleInstanceExceptions::EX_InstanceIsInUse")
{
    stream() << "the instance of the class " << className << " currently is in use";
}

KelSingleInstanceExceptions::EX_InstanceIsCurrentlyNotInUse::EX_InstanceIsCurrentlyNotInUse(
    const std::string &className)
    : EX_Base("KelSingleInstanceExceptions::EX_InstanceIsCurrentlyNotInUse")
{
    stream() << "the instance of the class " << className << " currently is not in use";
}

void KelSingleInstanceExceptions::setDestructorReporter(DestructorReporter reporter)
{
    g_reporter = reporter;
}

// The calling destructors are noexcept, so an exception leaving the reporter would end the
// process.
void KelSingleInstanceExceptions::reportFromDestructor(const EX_Base &error)
{
    // Loaded once, so the pointer tested is the one called even if another thread replaces it in
    // between.
    if (DestructorReporter reporter = g_reporter.load())
        reporter(error);
    else
        std::cerr << error.getText() << std::endl;
}

std::string KelSingleInstanceExceptions::className(const char *mangledName)
{
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. 9KelThread
    // becomes KelThread; a name that cannot be decoded is returned as it came.
    std::unique_ptr<char, void (*)(void *)> name(abi::__cxa_demangle(mangledName, nullptr, nullptr, &status),
                                                 std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangledName);
}
