/*
 * Opens and closes the serial channel to a device; the PtkInterface registration is the state its
 * functions share. openForDevice turns the channel type into a port or null, then lets the
 * protocol type decide whether install puts a framed interface over that port and opens it.
 * teardown finds the interface again through KelSingleInstance, so no pointer is kept here.
 * openForDevice does not close an earlier channel itself; that call is left to its caller.
 */
#include "CfgProtocolChannel.h"

#include "CfgQuilbyDevice.h"
#include "ComWinNTDirectSerialItf.h"
#include "ComWinNTSerialParameter.h"
#include "KelSingleInstance.h"
#include "PtkInterface.h"
#include "PtkItfQuilbyFrame.h"

#include <sstream>

void CfgProtocolChannel::teardown()
{
    try {
        if (!KelSingleInstance<PtkInterface>::instanceExists())
            return;
        PtkInterface *itf = nullptr;
        {
            // The User lives only in this block, so it is gone before the interface it gave out is
            // closed and deleted.
            KelSingleInstance<PtkInterface>::User user;
            itf = user.get();
        }
        itf->close();
        // Fetched while itf still exists. As a local of the try block it is destroyed after the
        // delete below, so the protocol interface never outlives its port.
        std::unique_ptr<ComSerialItf> serial(itf->getSerialInterface());
        // The registration owned the interface; deleting it unregisters it.
        delete itf;
    } catch (...) {
    }
}

PtkItfQuilbyFrame *CfgProtocolChannel::install(std::unique_ptr<ComSerialItf> serial,
                                               ComSerialItf::ErrorCallback onError,
                                               const PtkQuilbyFrame::FramingParameter &framing)
{
    // The port is only lent here: if construction throws, the unique_ptr still owns and frees it.
    auto itf = std::make_unique<PtkItfQuilbyFrame>(serial.get(), nullptr, onError, framing);
    // From here on the registration owns both; teardown frees them.
    serial.release();
    return itf.release();
}

namespace {

// The serial port of the channel text; null when the text is empty or the
// port is absent, busy or fails to open.
std::unique_ptr<ComSerialItf> serialPortOf(const std::string &channelText)
{
    if (channelText.empty())
        return nullptr;
    ComWinNTSerialParameter read(1, 57600, 0, 1, 8, true, true);
    std::istringstream text(channelText);
    text >> read;
    // The value constructor checks the ranges.
    const ComWinNTSerialParameter settings(read.getPort(), read.getBaudRate(), read.getParity(),
                                           read.getStopBits(), read.getDataBits(), read.getDtr(), read.getRts());
    if (!ComWinNTSerialParameter::portAvailable(settings))
        return nullptr;
    auto port = std::make_unique<ComWinNTDirectSerialItf>(settings, true);
    if (!port->isOpen())
        return nullptr;
    return port;
}

} // namespace

void CfgProtocolChannel::openForDevice(const CfgQuilbyDevice &device, ComSerialItf::ErrorCallback onError)
{
    std::unique_ptr<ComSerialItf> serial;
    switch (device.getChannelType()) {
    case CfgQuilbyDevice::serialChannel:
        try {
            serial = serialPortOf(device.getChannelText());
        } catch (...) {
            // Any exception from serialPortOf becomes this one kind. A null port does not come
            // here; it goes on to the protocol switch.
            throw CfgQuilbyDevice::EX_CanNotInitCommunicationChannel();
        }
        break;
    case CfgQuilbyDevice::networkChannel:
        // The telnet client serves network devices.
        break;
    default:
        throw CfgQuilbyDevice::EX_InvalidCommunicationChannelType();
    }

    switch (device.getProtocolType()) {
    case CfgQuilbyDevice::framedProtocol:
        try {
            // The framing text is read even without a port, so text that makes readFrom throw is
            // also reported for a network device with the framed protocol.
            PtkQuilbyFrame::FramingParameter framing;
            std::istringstream text(device.getFramingText());
            framing.readFrom(text);
            if (serial)
                install(std::move(serial), onError, framing)->open();
        } catch (...) {
            throw CfgQuilbyDevice::EX_CanNotInitCommunicationProtocol();
        }
        break;
    case CfgQuilbyDevice::networkProtocol:
        break;
    default:
        throw CfgQuilbyDevice::EX_InvalidCommunicationProtocolType();
    }
}
