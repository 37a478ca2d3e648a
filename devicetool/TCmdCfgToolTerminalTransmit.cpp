/*
 * Sends a command text to the device over the channel the current device uses. Execute shows the
 * optional information first and then sends through transmit and sendOnCurrentChannel, which looks
 * up the channel type anew for each send and wraps the text in a PtkMsgQuilbyFrame. The detailed
 * result codes are reduced on the way back, to 0 or -1 and finally to true or false.
 */
#include "TCmdCfgToolTerminalTransmit.h"

#include "CfgQuilbyConfigManager.h"
#include "CfgQuilbyDevice.h"
#include "KelMessageBox.h"
#include "KelSingleInstance.h"
#include "LangReader.h"
#include "PtkInterface.h"
#include "PtkMsgQuilbyFrame.h"
#include "PtkTelnetClient.h"
#include "TPresentationBase.h"

#include <QApplication>

namespace {

constexpr std::uint8_t networkChannel = 2;

} // namespace

std::uint8_t currentCommunicationChannelType()
{
    try {
        // Each way of not finding a device, an exception included, ends in channel type 1, which
        // makes sendOnCurrentChannel use the PtkInterface.
        if (!KelSingleInstance<SkarnCfgConfigManager>::instanceExists())
            return 1;
        KelSingleInstance<SkarnCfgConfigManager>::User user;
        // The instance is registered under its base type; a manager of another kind gives null
        // here and counts as no device.
        auto *manager = dynamic_cast<CfgQuilbyConfigManager *>(user.get());
        if (!manager)
            return 1;
        if (CfgQuilbyDevice *device = manager->currentDevice())
            return device->getChannelType();
    } catch (...) {
    }
    return 1;
}

int sendOnCurrentChannel(const std::string &text)
{
    if (currentCommunicationChannelType() == networkChannel) {
        KelSingleInstance<PtkTelnetClient>::User client;
        // The two send functions report success differently, this one by a true value and the one
        // of PtkInterface by 0. Both are mapped to 0 or -2, while -1 means that there is no
        // PtkInterface.
        return client->send(PtkMsgQuilbyFrame(text)) ? 0 : -2;
    }
    if (!KelSingleInstance<PtkInterface>::instanceExists())
        return -1;
    KelSingleInstance<PtkInterface>::User itf;
    return itf->send(PtkMsgQuilbyFrame(text)) == 0 ? 0 : -2;
}

TCmdCfgToolTerminalTransmit::TCmdCfgToolTerminalTransmit(std::shared_ptr<TProtocolBase> protocol,
                                                         std::unique_ptr<TPresentationBase> presentation,
                                                         TCmdBase *nextOnSuccess, TCmdBase *nextOnFailure,
                                                         bool enabled, std::int32_t active,
                                                         std::uint32_t repeatCount, std::int32_t delayMs,
                                                         std::string command, std::string infoKey)
    : TCmdBase(std::move(protocol), std::move(presentation), nextOnSuccess, nextOnFailure, enabled, active,
               repeatCount, delayMs),
      m_command(std::move(command)), m_infoKey(std::move(infoKey))
{
}

bool TCmdCfgToolTerminalTransmit::Execute()
{
    try {
        // Shown before the send, and again on each pass when the command repeats. An empty key
        // goes straight to the send.
        if (!m_infoKey.empty()) {
            constexpr int okInformation = 0x40;
            gui::messageBox(QApplication::activeWindow(), getLangDescription("TERMINAL", m_infoKey),
                            getLangText("TERMINAL", m_infoKey), okInformation);
        }
        return transmit(m_command) == 0;
    } catch (...) {
        return false;
    }
}

int TCmdCfgToolTerminalTransmit::transmit(const std::string &command)
{
    // A command that never left the port is no success.
    return sendOnCurrentChannel(command) == 0 ? 0 : -1;
}
