/*
 * Puts a question into a command chain: the user's answer becomes the result of Execute, by which
 * Run picks the next command.
 */
#include "TCmdCfgToolTerminalMessageWarning.h"

#include "KelMessageBox.h"
#include "KelSingleInstance.h"
#include "LangReader.h"
#include "TPresentationBase.h"

#include <QApplication>

TCmdCfgToolTerminalMessageWarning::TCmdCfgToolTerminalMessageWarning(
    std::shared_ptr<TProtocolBase> protocol, std::unique_ptr<TPresentationBase> presentation,
    TCmdBase *nextOnSuccess, TCmdBase *nextOnFailure, bool enabled, std::int32_t active, std::uint32_t repeatCount,
    std::int32_t delayMs, std::string textKey)
    : TCmdBase(std::move(protocol), std::move(presentation), nextOnSuccess, nextOnFailure, enabled, active,
               repeatCount, delayMs),
      m_textKey(std::move(textKey))
{
}

bool TCmdCfgToolTerminalMessageWarning::Execute()
{
    try {
        if (!KelSingleInstance<LangReader>::instanceExists())
            return true;
        // Yes resets the device: Enter alone must not.
        constexpr int yesNoWarning = 0x30 | 4 | gui::messageBoxSecondDefault;
        // Every answer other than Yes counts as failure, so the chain continues with the failure
        // command if it has one.
        return gui::messageBox(QApplication::activeWindow(), getLangText("EXCEPTIONS", m_textKey),
                               getLangText("EXCEPTIONS", "warning"), yesNoWarning) == gui::IdYes;
    } catch (...) {
        // An exception while fetching the texts or showing the box counts as a refusal, so the
        // success command never runs on an error.
        return false;
    }
}
