#pragma once

#include "KelBase.h"

// Base of the protocol messages. Whoever holds a message owns it; messages
// change hands as std::unique_ptr.
class PtkMessage : public KelBase {
public:
    PtkMessage() = default;
    ~PtkMessage() override = default;
};
