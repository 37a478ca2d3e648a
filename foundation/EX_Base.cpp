/*
 * Builds exception texts in a string stream that each exception owns alone, so copies can be
 * extended independently.
 */
#include "EX_Base.h"

EX_Base::EX_Base(const std::string &name) : m_stream(std::make_unique<std::ostringstream>())
{
    *m_stream << '<' << name << "> ";
}

EX_Base::EX_Base(const EX_Base &other)
    : m_stream(std::make_unique<std::ostringstream>(other.getText(), std::ios::ate))
{
}

EX_Base &EX_Base::operator=(const EX_Base &other)
{
    // Streams cannot be copied, so a new one is made from the text. With std::ios::ate later
    // output is appended; without it, writing would start at the front and overwrite the "<name> "
    // prefix.
    if (this != &other)
        m_stream = std::make_unique<std::ostringstream>(other.getText(), std::ios::ate);
    return *this;
}

EX_Base::~EX_Base() = default;

EX_PureVirtualFunctionCalled::EX_PureVirtualFunctionCalled(const std::string &place)
    : EX_Base("EX_PureVirtualFunctionCalled")
{
    stream() << "a pure virtual function was called ";
    if (!place.empty())
        stream() << "at line: " << place;
}
