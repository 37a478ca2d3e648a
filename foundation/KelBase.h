#pragma once

#include <cstdint>
#include <string>
#include <utility>

// Common root of the library's objects. Every object takes a serial number
// from a process-wide counter; the number keeps lock and signal names unique.
// Each deliverable links its own copy of the library and so its own counters.
class KelBase {
public:
    // Error record handed to the error callbacks of threads.
    class Error {
    public:
        Error(std::string errorText, int errorCode) : code(errorCode), text(std::move(errorText)) {}
        virtual ~Error() = default;
        Error(const Error &) = default;
        Error &operator=(const Error &) = default;

        int code;
        std::string text;
    };

    KelBase();
    // A copy gets a serial number of its own.
    KelBase(const KelBase &other);
    // Assignment keeps the object's own serial number.
    KelBase &operator=(const KelBase &) { return *this; }
    virtual ~KelBase();

    virtual void dump() const {}
    virtual std::string getInfo() const { return {}; }

    std::int32_t serialNumber() const { return m_serial; }

    // Number of objects constructed so far (next serial number) and alive now.
    static std::int32_t constructedCount();
    static std::int32_t liveCount();

private:
    std::int32_t m_serial;
};
