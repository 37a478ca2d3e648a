/*
 * Fills in the command texts of the device families. A family constructor hands ten texts to
 * CfgQuilbyCmdBase, which keeps them for its getters; CfgZirnetCmd takes over those of CfgZirnCmd
 * and adds one of its own. Nothing is sent from here.
 */
#include "CfgQuilbyCmdBase.h"

#include <utility>

namespace {
// ESC starts the activation commands of the Quilby 108, 138 and 148.
const std::string esc(1, '\x1b');
} // namespace

// All ten parameters are strings, so a swapped pair compiles without notice; the family
// constructors below must keep exactly this order.
CfgQuilbyCmdBase::CfgQuilbyCmdBase(std::string reset, std::string factoryDefault, std::string version,
                                   std::string activation, std::string deactivation, std::string store,
                                   std::string load, std::string storeReply, std::string er,
                                   std::string restartReply)
    : m_reset(std::move(reset)), m_factoryDefault(std::move(factoryDefault)), m_version(std::move(version)),
      m_activation(std::move(activation)), m_deactivation(std::move(deactivation)), m_store(std::move(store)),
      m_load(std::move(load)), m_storeReply(std::move(storeReply)), m_er(std::move(er)),
      m_restartReply(std::move(restartReply))
{
}

CfgQuilbyCmdBase::~CfgQuilbyCmdBase() = default;

CfgQuilby20Cmd::CfgQuilby20Cmd() : CfgQuilbyCmdBase("H", "PC20", "V", "+", "-", "PT", "PR", "PS", "ER", "S")
{
}
CfgTarnel3XCmd::CfgTarnel3XCmd() : CfgQuilbyCmdBase("H", "PC20", "V", "M+", "M-", "PT", "PR", "PS", "ER", "S")
{
}
CfgQuilby80Cmd::CfgQuilby80Cmd() : CfgQuilbyCmdBase("H", "PC20", "V", "+", "-", "PT", "PR", "PS", "ER", "S")
{
}
CfgQuilby90Cmd::CfgQuilby90Cmd() : CfgQuilbyCmdBase("H", "PC20", "V", "+", "-", "PT", "PR", "PS", "ER", "S")
{
}
CfgQuilby90xCmd::CfgQuilby90xCmd() : CfgQuilbyCmdBase("H", "PC20", "V", "+", "-", "PT", "PR", "PS", "ER", "S")
{
}
// The activation text is ESC followed by "F+200", six characters in all; the deactivation text is
// ESC and "F-", three characters.
CfgQuilby108Cmd::CfgQuilby108Cmd()
    : CfgQuilbyCmdBase("H", "PC20", "V", esc + "F+200", esc + "F-", "PT", "PR", "PS", "ER", "S")
{
}
CfgQuilby138Cmd::CfgQuilby138Cmd()
    : CfgQuilbyCmdBase("H", "PC20", "V", esc + "F+200", esc + "F-", "PT", "PR", "PS", "ER", "S")
{
}
CfgQuilby148Cmd::CfgQuilby148Cmd()
    : CfgQuilbyCmdBase("H", "PC20", "V", esc + "F+200", esc + "F-", "PT", "PR", "PS", "ER", "S")
{
}
// The restart reply is a small "s" here and in CfgHubbo200Cmd, but a capital "S" in CfgHubbo30Cmd.
CfgHubbo21Cmd::CfgHubbo21Cmd() : CfgQuilbyCmdBase("H", "PC20", "V", "+", "-", "PT", "PR", "PS", "ER", "s") {}
CfgHubbo30Cmd::CfgHubbo30Cmd() : CfgQuilbyCmdBase("H", "PC20", "V", "+", "-", "PT", "PR", "PS", "ER", "S") {}
CfgHubbo200Cmd::CfgHubbo200Cmd() : CfgQuilbyCmdBase("H", "PC20", "V", "+", "-", "PT", "PR", "PS", "ER", "s")
{
}
// Reset and factory default share the text "R" here, and the store, load and store-reply texts
// differ from those of the Quilby sets.
CfgZirnCmd::CfgZirnCmd() : CfgQuilbyCmdBase("R", "R", "V", "+", "-", "C", "G", "Q", "ER", "S") {}
CfgZirnetCmd::CfgZirnetCmd() : m_extra("P") {}
CfgPexoBaseDeviceCmd::CfgPexoBaseDeviceCmd()
    : CfgQuilbyCmdBase("H", "PC20", "V", "+", "-", "PT", "PR", "PS", "ER", "S")
{
}
