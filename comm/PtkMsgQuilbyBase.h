#pragma once

#include "PtkMessage.h"

#include <string>

// A text message of the framed device protocol.
class PtkMsgQuilbyBase : public PtkMessage {
public:
    virtual std::string getText() const = 0;
};
