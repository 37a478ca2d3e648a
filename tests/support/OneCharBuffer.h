#pragma once

#include <cstddef>
#include <streambuf>
#include <string>
#include <utility>

// Hands out a text one character at a time: every number read through it
// crosses the end of the buffer, so readers that parse the buffer themselves
// fall back to the stream's own extraction.
class OneCharBuffer : public std::streambuf {
public:
    explicit OneCharBuffer(std::string text) : m_text(std::move(text)) {}

protected:
    int_type underflow() override
    {
        if (m_next >= m_text.size())
            return traits_type::eof();
        m_char = m_text[m_next++];
        setg(&m_char, &m_char, &m_char + 1);
        return traits_type::to_int_type(m_char);
    }

private:
    std::string m_text;
    std::size_t m_next = 0;
    char m_char = 0;
};
