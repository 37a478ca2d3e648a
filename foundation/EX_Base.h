#pragma once

#include <memory>
#include <sstream>
#include <string>

// Root of the library's exceptions. The message is "<", the exception's
// qualified class name, "> " and the text the derived class appends through
// stream(). Deliberately not derived from std::exception: callers catch
// EX_Base and show getText().
class EX_Base {
public:
    explicit EX_Base(const std::string &name);
    EX_Base(const EX_Base &other);
    EX_Base &operator=(const EX_Base &other);
    virtual ~EX_Base();

    std::string getText() const { return m_stream->str(); }
    std::ostream &stream() { return *m_stream; }

private:
    std::unique_ptr<std::ostringstream> m_stream;
};

// Thrown by the bodies of virtual operations a base class declares without
// implementing them. The place text is the caller's source file.
class EX_PureVirtualFunctionCalled : public EX_Base {
public:
    explicit EX_PureVirtualFunctionCalled(const std::string &place);
};
