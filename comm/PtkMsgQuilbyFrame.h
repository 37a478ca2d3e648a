#pragma once

#include "PtkMsgQuilbyBase.h"

#include <string>

// A command to a device or an unframed reply: the payload without prefix,
// address, block check and suffix.
class PtkMsgQuilbyFrame : public PtkMsgQuilbyBase {
public:
    explicit PtkMsgQuilbyFrame(std::string text) : m_text(std::move(text)) {}
    std::string getText() const override { return m_text; }

private:
    std::string m_text;
};
