#pragma once

#include <ios>

// Leaves a stream in decimal mode whichever way a hexadecimal settings text
// is read or written ends.
class ComDecimalOnExit {
public:
    explicit ComDecimalOnExit(std::ios_base &stream) : m_stream(stream) {}
    ~ComDecimalOnExit() { m_stream.setf(std::ios_base::dec, std::ios_base::basefield); }
    ComDecimalOnExit(const ComDecimalOnExit &) = delete;
    ComDecimalOnExit &operator=(const ComDecimalOnExit &) = delete;

private:
    std::ios_base &m_stream;
};
