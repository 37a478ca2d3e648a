#pragma once

#include "TCmdBase.h"

#include <string>

// A Yes/No question with the warning icon: the text of the key in the
// language section "EXCEPTIONS", the caption that section's "warning".
// Succeeds when the user answers Yes, and without a language reader at once
// (nothing to ask with).
class TCmdCfgToolTerminalMessageWarning : public TCmdBase {
public:
    TCmdCfgToolTerminalMessageWarning(std::shared_ptr<TProtocolBase> protocol,
                                      std::unique_ptr<TPresentationBase> presentation, TCmdBase *nextOnSuccess,
                                      TCmdBase *nextOnFailure, bool enabled, std::int32_t active,
                                      std::uint32_t repeatCount, std::int32_t delayMs, std::string textKey);

    bool Execute() override;

    const std::string &textKey() const { return m_textKey; }

private:
    std::string m_textKey;
};
