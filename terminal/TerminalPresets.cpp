/*
 * Prepares a terminal manager: one function forwards the docking values from two parameter
 * objects, the others append ready-built transmit commands to the manager's list. A command and
 * its presentation refer to each other, so they are built in a fixed order and linked afterwards.
 * The log is shared by whichever commands are given the same pointer.
 */
#include "TerminalPresets.h"

#include "TCmdCfgToolTerminalMessageWarning.h"
#include "TCmdCfgToolTerminalTransmit.h"
#include "TCmdProtocol.h"
#include "TPresentationCmdTerminal.h"
#include "TTerminalManager.h"

namespace terminalpresets {

void dock(TTerminalManager &manager, const TDeviceToolInitParameterBase &base,
          const TDeviceToolInitParameterTerminal &terminal)
{
    // The arguments are matched by position alone, and neighbours are much alike: the option keys
    // go in as terminal, receive, transmit, but the arrow captions as transmit, then receive. Keep
    // the order in step with SetMainFormEnvironment.
    manager.SetMainFormEnvironment(
        base.GetDevice(), base.GetApplication(), base.GetPageControl(), base.GetStatusBar(),
        base.GetProjectBarHeight(), base.GetToolsPanelWidth(), base.GetToolBarButtonWidth(),
        base.GetToolBarHeight(), base.GetToolBarButtonHeight(), base.GetToolBarFlat(),
        base.GetToolBarShowHint(), base.GetToolBarShowCaptions(), base.GetRegistryKey1(),
        base.GetRegistryKey2(), terminal.GetTerminalOptionsTerminalKey(),
        terminal.GetTerminalOptionsReceiveKey(), terminal.GetTerminalOptionsTransmitKey(),
        terminal.GetTerminalKey(), terminal.GetTerminalTabImageIndex(), terminal.GetTerminalMenuGroupIndex(),
        terminal.GetTerminalImageList(), terminal.GetTerminalImageList1616(),
        terminal.GetTransmitArrowCaption(), terminal.GetReceiveArrowCaption());
}

std::shared_ptr<TProtocolBase> presetLog()
{
    // Each call makes a new object, so commands meant to share a log need the pointer from a
    // single call.
    return std::make_shared<TCmdProtocol>(false, true, true, true, "");
}

void appendTransmit(TTerminalManager &manager, const std::shared_ptr<TProtocolBase> &log,
                    const std::string &key, const std::string &command, const std::string &infoKey,
                    const gui::ImageList *images, int imageIndex, int spacing)
{
    auto presentation = std::make_unique<TPresentationCmdTerminal>(true, key, key, 0, nullptr, nullptr,
                                                                   images, imageIndex, spacing, "TERMINAL");
    // Taken before the move below, which leaves the unique_ptr null; the link back still needs
    // this address.
    TPresentationCmdTerminal *shown = presentation.get();
    auto head = std::make_unique<TCmdCfgToolTerminalTransmit>(log, std::move(presentation), nullptr, nullptr,
                                                              true, 1, 1, 0, command, infoKey);
    shown->SetCommand(head.get());
    // release() ends the local ownership, so the list entry is what keeps the command reachable
    // from here on.
    manager.commands_.push_back(head.release());
}

void appendAskedTransmit(TTerminalManager &manager, const std::shared_ptr<TProtocolBase> &log,
                         const std::string &key, const std::string &command, const std::string &warningKey,
                         const gui::ImageList *images, int imageIndex, int spacing)
{
    auto presentation = std::make_unique<TPresentationCmdTerminal>(true, key, key, 0, nullptr, nullptr,
                                                                   images, imageIndex, spacing, "TERMINAL");
    TPresentationCmdTerminal *shown = presentation.get();
    // The question owns the transmit it runs on Yes.
    auto transmit = std::make_unique<TCmdCfgToolTerminalTransmit>(log, nullptr, nullptr, nullptr, true, 1, 1,
                                                                  0, command, "");
    auto head = std::make_unique<TCmdCfgToolTerminalMessageWarning>(
        log, std::move(presentation), transmit.release(), nullptr, true, 1, 1, 0, warningKey);
    // The presentation is tied to the question rather than to the transmit, and the question alone
    // enters the list, so the transmit is reached through it.
    shown->SetCommand(head.get());
    manager.commands_.push_back(head.release());
}

} // namespace terminalpresets
