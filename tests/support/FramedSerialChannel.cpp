/*
 * Opens the framed interface on a serial object whose port number is first mapped to the simulated
 * device, and takes both down in the opposite order. The settle time is set on the class, not on
 * one port, so it isn't private to this channel.
 */
#include "FramedSerialChannel.h"

#include "ComWinNTSerialParameter.h"

#include <cstdio>
#include <sstream>
#include <stdexcept>

using namespace std::chrono_literals;

FramedSerialChannel::Unsettled::Unsettled()
{
    ComWinNTDirectSerialItf::setSettleTime(0ms);
}

FramedSerialChannel::Unsettled::~Unsettled()
{
    ComWinNTDirectSerialItf::setSettleTime(500ms);
}

// The comma expression maps the port before the serial object is built for it.
FramedSerialChannel::FramedSerialChannel(const PtkQuilbyFrame::FramingParameter &framing, unsigned comPort)
    : m_serial((m_device.mapComPort(comPort), ComWinNTSerialParameter(comPort, 57600)), true),
      m_itf(&m_serial, nullptr, nullptr, framing)
{
    m_itf.setReadTimeOut(1);
    m_itf.getProtocol()->setConnectionWatch(10ms, 5);
    m_itf.open();
}

FramedSerialChannel::~FramedSerialChannel()
{
    // The interface closes while the device still runs.
    m_itf.close();
    m_device.stop();
}

PtkQuilbyFrame::FramingParameter FramedSerialChannel::addressed(int mode, int format, int address)
{
    char text[128];
    std::snprintf(text, sizeof text, "{ 01 02 02 0d 0a 00000000 00000000 %08x %08x %08x }", mode, format,
                  address);
    std::istringstream in(text);
    PtkQuilbyFrame::FramingParameter framing;
    if (!framing.readFrom(in))
        throw std::runtime_error("bad framing text");
    return framing;
}
