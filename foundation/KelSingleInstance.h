#pragma once

#include "KelBase.h"
#include "KelSingleInstanceExceptions.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <typeinfo>

// Registration of the one object of class T in this deliverable. T's
// constructor makes one with a pointer to itself and keeps it (a
// std::unique_ptr member made first, so a constructor that fails later still
// removes the registration); T's destructor frees it. The state lives in
// hidden template statics: the main program and every package, each linking
// its own copy of the library, have their own registrations.
//
// Registration and removal take no lock and are meant for start-up and
// shut-down; users may come and go on any thread.
template <typename T> class KelSingleInstance : public KelBase {
public:
    // Scoped access to a T object; counts the users alive.
    class User : public KelBase {
    public:
        // The registered object; EX_InstanceNotExists when there is none.
        User() : User(registeredOrThrow()) {}
        // Any T object, not compared with the registered one (a user of a
        // derived class is built from the registered base object this way).
        explicit User(T *instance) : m_instance(instance) { ++s_userCount; }
        User(const User &other) : KelBase(other), m_instance(other.m_instance) { ++s_userCount; }
        User &operator=(const User &other)
        {
            m_instance = other.m_instance;
            return *this;
        }
        // A count already at 0 (which the counting here rules out) is reported
        // as EX_InstanceIsCurrentlyNotInUse through
        // KelSingleInstanceExceptions::reportFromDestructor.
        ~User() override
        {
            std::int32_t count = s_userCount.load();
            while (count > 0 && !s_userCount.compare_exchange_weak(count, count - 1)) {
            }
            if (count <= 0)
                KelSingleInstanceExceptions::reportFromDestructor(
                    KelSingleInstanceExceptions::EX_InstanceIsCurrentlyNotInUse(className()));
        }

        T *get() const { return m_instance; }
        T *operator->() const { return m_instance; }

    private:
        static T *registeredOrThrow()
        {
            T *instance = s_instance.load();
            if (!instance)
                throw KelSingleInstanceExceptions::EX_InstanceNotExists(className());
            return instance;
        }

        T *m_instance;
    };

    // EX_InstanceExists when an object of T is registered already; the first
    // registration stays.
    explicit KelSingleInstance(T *instance)
    {
        T *expected = nullptr;
        if (!s_instance.compare_exchange_strong(expected, instance))
            throw KelSingleInstanceExceptions::EX_InstanceExists(className());
        m_instance = instance;
    }
    // Removes the registration first. When users are still alive, reports
    // EX_InstanceIsInUse through KelSingleInstanceExceptions::reportFromDestructor
    // rather than throwing from a destructor.
    ~KelSingleInstance() override
    {
        T *expected = m_instance;
        s_instance.compare_exchange_strong(expected, nullptr);
        if (s_userCount.load() != 0)
            KelSingleInstanceExceptions::reportFromDestructor(
                KelSingleInstanceExceptions::EX_InstanceIsInUse(className()));
    }
    KelSingleInstance(const KelSingleInstance &) = delete;
    KelSingleInstance &operator=(const KelSingleInstance &) = delete;

    static bool instanceExists() { return s_instance.load() != nullptr; }
    static std::int32_t userCount() { return s_userCount.load(); }
    static std::string className() { return KelSingleInstanceExceptions::className(typeid(T).name()); }

private:
    T *m_instance = nullptr;
    static inline std::atomic<T *> s_instance{nullptr};
    static inline std::atomic<std::int32_t> s_userCount{0};
};
