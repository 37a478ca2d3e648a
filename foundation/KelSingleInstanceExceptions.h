#pragma once

#include "EX_Base.h"

#include <string>

// The errors of KelSingleInstance<T>; className is T's name as written in the
// source.
class KelSingleInstanceExceptions {
public:
    class EX_InstanceExists : public EX_Base {
    public:
        explicit EX_InstanceExists(const std::string &className);
        const std::string &className() const { return m_className; }

    private:
        std::string m_className;
    };

    class EX_InstanceNotExists : public EX_Base {
    public:
        explicit EX_InstanceNotExists(const std::string &className);
    };

    class EX_InstanceIsInUse : public EX_Base {
    public:
        explicit EX_InstanceIsInUse(const std::string &className);
    };

    class EX_InstanceIsCurrentlyNotInUse : public EX_Base {
    public:
        explicit EX_InstanceIsCurrentlyNotInUse(const std::string &className);
    };

    // EX_InstanceIsInUse arises while a service is being destroyed, where a
    // throw would end the process (likewise EX_InstanceIsCurrentlyNotInUse
    // in a user's destructor). Such errors go to this reporter instead, called
    // on the destroying thread; the destructor then completes normally. The
    // default reporter writes the text to standard error. Each deliverable
    // has its own reporter; null restores the default.
    using DestructorReporter = void (*)(const EX_Base &error);
    static void setDestructorReporter(DestructorReporter reporter);
    static void reportFromDestructor(const EX_Base &error);

    // T's name as written in the source, from the type information.
    static std::string className(const char *mangledName);
};
