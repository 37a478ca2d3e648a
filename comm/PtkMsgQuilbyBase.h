#pragma once

#include "PtkMessage.h"

#include <string>

// A text message of the framed device protocol.
class PtkMsgQuilbyBase : public PtkMessage {
public:
    virtual std::string getText() const = 0;
};

// The text of a message: false, and the text left as it is, for a message
// that carries none.
inline bool textOf(const PtkMessage &message, std::string &text)
{
    const auto *quilby = dynamic_cast<const PtkMsgQuilbyBase *>(&message);
    if (!quilby)
        return false;
    text = quilby->getText();
    return true;
}

// The text of a message, empty for a message that carries none.
inline std::string textOf(const PtkMessage &message)
{
    std::string text;
    textOf(message, text);
    return text;
}
