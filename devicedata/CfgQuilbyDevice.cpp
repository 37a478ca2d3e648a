/*
 * Keeps one device of a project: its type code picks a command set and five configuration images,
 * and its channel and framing are held as text until they are needed. Construction makes the
 * images, settles those texts, then fills the standard image; a failure in that last step ends up
 * in flags instead of an exception. What writeToStream writes is read back by the stream
 * constructor, leniently, and by readFromStream, strictly and with a rollback. reopenProtocol
 * turns the texts into the module's open protocol interface, after closing the earlier one.
 */
#include "CfgQuilbyDevice.h"

#include "CfgDeviceTypeTable.h"
#include "CfgFamilyConfigData.h"
#include "CfgProtocolChannel.h"
#include "CfgQuilbyCmdBase.h"
#include "ComWinNTDirectSerialItf.h"
#include "ComWinNTSerialParameter.h"
#include "KelSingleInstance.h"
#include "NotificationBase.h"
#include "NotificationMsgBase.h"
#include "PtkItfQuilbyFrame.h"
#include "PtkQuilbyFrame.h"

#include <atomic>
#include <cstdio>
#include <iomanip>
#include <sstream>

namespace {

std::atomic<std::uint32_t> defaultNetworkAddress{0xC0A83C65}; // 192.168.60.101

constexpr std::int16_t dremo200 = 12800;
constexpr std::int16_t hubbo30 = 2816;
constexpr std::int16_t hubbo31 = 3072;
constexpr std::int16_t fennik754 = 30016;

void checkStream(const std::ios &stream)
{
    // fail() covers failbit and badbit but not eofbit alone, so a section that ends exactly at the
    // end of the stream still passes.
    if (stream.fail())
        throw CfgQuilbyDevice::EX_StreamError();
}

// Characters up to the first double quote are passed over; the text is
// what follows up to the next one.
std::string readQuoted(std::istream &stream)
{
    std::string text;
    char c = 0;
    do {
        if (!stream.get(c))
            throw CfgQuilbyDevice::EX_StreamError();
    } while (c != '"');
    // There is no escape character: a quote inside the text would end it early, which is why
    // sectionText replaces quotes before they are stored. get keeps blanks, which >> would drop.
    for (;;) {
        if (!stream.get(c))
            throw CfgQuilbyDevice::EX_StreamError();
        if (c == '"')
            return text;
        text += c;
    }
}

// The next brace block, braces included; what comes before it is passed over.
std::string readBraceBlock(std::istream &stream)
{
    std::string block;
    char c = 0;
    do {
        if (!stream.get(c))
            throw CfgQuilbyDevice::EX_StreamError();
    } while (c != '{');
    block += c;
    do {
        if (!stream.get(c))
            throw CfgQuilbyDevice::EX_StreamError();
        block += c;
    } while (c != '}');
    return block;
}

// Reads characters, white space skipped, up to and including c.
void skipPast(std::istream &stream, char wanted)
{
    char c = 0;
    do {
        if (!(stream >> c))
            throw CfgQuilbyDevice::EX_StreamError();
    } while (c != wanted);
}

std::string settingsText(const ComWinNTSerialParameter &settings)
{
    std::ostringstream text;
    text << settings;
    return text.str();
}

std::string parametersText(const ComSerialItf &port)
{
    std::ostringstream text;
    port.writeParameters(text);
    return text.str();
}

std::string framingTextOf(const PtkQuilbyFrame::FramingParameter &framing)
{
    std::ostringstream text;
    framing.writeTo(text);
    return text.str();
}

// What leaves a constructor: the device's own exceptions of the table pass,
// a failed image allocation is reported as such, anything else as an
// unexpected error.
template <class Body> void translateConstruction(Body &&body)
{
    // EX_BadProjectFileFormat has no handler of its own here, so the stream constructor reports an
    // unreadable image as EX_UnexpectedError, while readFromStream lets the original exception
    // out.
    try {
        body();
    } catch (const SkarnCfgConfigData::EX_NoDataCreated &) {
        throw CfgQuilbyDevice::EX_NoConfigDataCreated();
    } catch (const CfgQuilbyDevice::EX_NoConfigDataCreated &) {
        throw;
    } catch (const CfgQuilbyDevice::EX_StreamError &) {
        throw;
    } catch (const CfgQuilbyDevice::EX_InvalidDeviceType &) {
        throw;
    } catch (const CfgQuilbyDevice::EX_InvalidCommunicationChannelType &) {
        throw;
    } catch (const CfgQuilbyDevice::EX_InvalidCommunicationProtocolType &) {
        throw;
    } catch (const CfgQuilbyDevice::EX_CanNotInitCommunicationChannel &) {
        throw;
    } catch (const CfgQuilbyDevice::EX_CanNotInitCommunicationProtocol &) {
        throw;
    } catch (...) {
        throw CfgQuilbyDevice::EX_UnexpectedError();
    }
}

} // namespace

CfgQuilbyDevice::EX_ActiveSessionLocked::EX_ActiveSessionLocked()
    : EX_Base("CfgQuilbyDevice::EX_ActiveSessionLocked")
{
    stream() << "Active Session is locked";
}

CfgQuilbyDevice::CfgQuilbyDevice(std::int16_t typeCode, std::string name, std::string versionText,
                                 std::uint8_t channelType, std::uint8_t protocolType)
    : CfgBaseDevice(deviceClass, sectionText(std::move(name)), sectionText(std::move(versionText)),
                    channelType, protocolType),
      m_typeCode(typeCode)
{
    // makeImages comes first because it may switch the channel and protocol types to network, and
    // setDefaultCommunication chooses by them. The standard step comes last; with true the actual
    // image becomes a copy of the standard one.
    translateConstruction([this] {
        makeImages(false);
        setDefaultCommunication();
        standardStepOnConstruction(true);
    });
}

CfgQuilbyDevice::CfgQuilbyDevice(std::int16_t typeCode, std::istream &stream)
    : CfgBaseDevice(deviceClass, serialChannel, framedProtocol), m_typeCode(typeCode)
{
    // The steps follow the order of the section in the stream. The serial and framed types given
    // to the base are replaced by readSectionHead before readCommunication looks at them. The
    // final false keeps the actual image as just read instead of overwriting it with the standard
    // values.
    translateConstruction([this, &stream] {
        makeImages(true);
        readSectionHead(stream);
        readCommunication(stream);
        try {
            m_actualData->readFromStream(stream);
        } catch (...) {
            throw EX_BadProjectFileFormat();
        }
        skipPast(stream, '}');
        checkStream(stream);
        stream >> std::dec;
        checkStream(stream);
        standardStepOnConstruction(false);
    });
}

CfgQuilbyDevice::~CfgQuilbyDevice() = default;

void CfgQuilbyDevice::makeImages(bool fromStream)
{
    m_type = CfgDeviceTypeTable::find(m_typeCode);
    if (!m_type)
        throw EX_InvalidDeviceType();
    if (!fromStream && m_type->network) {
        setChannelType(networkChannel);
        setProtocolType(networkProtocol);
    }
    // Has to exist before the images, which are handed a plain pointer to it while the device
    // keeps the ownership.
    m_commandSet = m_type->makeCommandSet();
    if (!m_type->makeData)
        throw EX_NoConfigDataCreated();
    const std::uint32_t size = fromStream ? m_type->imageSizeFromStream : m_type->imageSize;
    const auto code = static_cast<std::uint16_t>(m_typeCode);
    auto make = [&](std::int32_t id) {
        std::unique_ptr<SkarnCfgConfigData> data = m_type->makeData(m_commandSet.get(), size, id, code);
        data->setValid();
        return data;
    };
    m_actualData = make(0);
    m_temporaryData = make(1);
    m_standardData = make(2);
    m_oldData = make(3);
    m_deviceData = make(4);
}

CfgFamilyConfigData &CfgQuilbyDevice::standardFamilyData() const
{
    // Every image of the device was made by its family's class.
    return static_cast<CfgFamilyConfigData &>(*m_standardData);
}

void CfgQuilbyDevice::runStandardStep(bool assignActual)
{
    if (!m_type)
        throw EX_InvalidDeviceType();
    standardFamilyData().loadStandardParameterFile(m_versionText, true);
    m_versionText = sectionText(m_versionText);
    if (assignActual && m_actualData && m_standardData)
        m_actualData->assign(*m_standardData);
}

void CfgQuilbyDevice::standardStepOnConstruction(bool assignActual)
{
    // Nothing is thrown from here, so a device whose standard step fails is still constructed. A
    // failure before the assignment leaves the actual image untouched. m_standardLoaded is cleared
    // for DeviceIsNotConnected and keeps its value on other errors.
    try {
        runStandardStep(assignActual);
        m_initialised = true;
    } catch (const CfgFamilyError &error) {
        if (error.kind() == CfgFamilyError::Kind::DeviceIsNotConnected)
            m_standardLoaded = false;
        m_initialised = false;
    } catch (...) {
        m_initialised = false;
    }
}

bool CfgQuilbyDevice::reloadStandardParameters()
{
    try {
        runStandardStep(false);
        return true;
    } catch (...) {
        return false;
    }
}

std::uint32_t CfgQuilbyDevice::getDeviceType() const
{
    // The code is sign-extended before the addition, which wraps at 32 bits. With a class value of
    // 0x1000000 the code 12800 (0x3200) gives 0x1003200, and a code of -1 would give 0x00FFFFFF.
    return m_classValue + static_cast<std::uint32_t>(static_cast<std::int32_t>(m_typeCode));
}

std::string CfgQuilbyDevice::sectionText(std::string text)
{
    // Characters are replaced one for one, so the length stays: a"b followed by CR LF becomes a'b
    // and two blanks.
    for (char &c : text) {
        if (c == '"')
            c = '\'';
        else if (c == '\r' || c == '\n')
            c = ' ';
    }
    return text;
}

void CfgQuilbyDevice::setName(std::string name)
{
    m_name = sectionText(std::move(name));
}

void CfgQuilbyDevice::setVersionText(std::string versionText)
{
    m_versionText = sectionText(std::move(versionText));
}

void CfgQuilbyDevice::setDefaultNetworkAddress(std::uint32_t address)
{
    defaultNetworkAddress = address;
}

std::string CfgQuilbyDevice::defaultNetworkBlock()
{
    char block[16];
    std::snprintf(block, sizeof block, "{%08X}", static_cast<unsigned>(defaultNetworkAddress.load()));
    return block;
}

void CfgQuilbyDevice::readSectionHead(std::istream &stream)
{
    // Hexadecimal stays set for the parts read after the head; the callers switch back to decimal
    // behind the closing brace.
    stream >> std::hex;
    checkStream(stream);
    skipPast(stream, '{');
    // Read as unsigned because >> into a uint8_t would take a single character; the low eight bits
    // are kept.
    unsigned channelType = 0;
    unsigned protocolType = 0;
    stream >> channelType;
    checkStream(stream);
    stream >> protocolType;
    checkStream(stream);
    m_channelType = static_cast<std::uint8_t>(channelType);
    m_protocolType = static_cast<std::uint8_t>(protocolType);
    m_name.clear();
    m_name = readQuoted(stream);
    m_versionText.clear();
    m_versionText = readQuoted(stream);
}

void CfgQuilbyDevice::readCommunication(std::istream &stream)
{
    CfgProtocolChannel::teardown();
    readChannelAndFraming(stream, false);
}

void CfgQuilbyDevice::readChannelAndFraming(std::istream &stream, bool strict)
{
    if (m_channelType == serialChannel) {
        try {
            if (strict) {
                ComWinNTDirectSerialItf port(stream, true);
                m_channelText = parametersText(port);
            } else {
                // Parses the settings without opening a port, so the section can be read even
                // where that port is missing or busy.
                ComWinNTSerialParameter settings(1, 57600, 0, 1, 8, true, true);
                stream >> settings;
                m_channelText = settingsText(settings);
            }
        } catch (...) {
            if (strict)
                throw EX_CanNotInitCommunicationChannel();
            // An unreadable settings text keeps the previous one; the framing
            // part is read on.
            if (!stream.eof())
                stream.clear();
        }
    } else if (m_channelType == networkChannel) {
        // Kept character for character, braces included. A missing block raises EX_StreamError in
        // both modes, because no handler in this method surrounds the call.
        m_channelText = readBraceBlock(stream);
    } else {
        throw EX_InvalidCommunicationChannelType();
    }

    if (m_protocolType == framedProtocol) {
        bool read = false;
        try {
            PtkQuilbyFrame::FramingParameter framing;
            // The text is rebuilt from the parsed values and replaced on success alone, so a
            // failed lenient read keeps the former framing.
            read = framing.readFrom(stream);
            if (read)
                m_framingText = framingTextOf(framing);
        } catch (...) {
            read = false;
        }
        if (strict && !read)
            throw EX_CanNotInitCommunicationProtocol();
    } else if (m_protocolType == networkProtocol) {
        // Read and dropped: m_framingText does not change, but the stream has to move past this
        // block to reach the image data.
        readBraceBlock(stream);
    } else {
        throw EX_InvalidCommunicationProtocolType();
    }
}

void CfgQuilbyDevice::setDefaultCommunication()
{
    CfgProtocolChannel::teardown();

    if (m_channelType == serialChannel) {
        const std::uint32_t baud = m_typeCode == dremo200 ? 115200 : 9600;
        const ComWinNTSerialParameter settings(1, baud, 0, 1, 8, true, true);
        // An available port is opened and its own parameters become the text; port is local, so
        // the interface ends with the block. Otherwise the text comes straight from the settings,
        // and a busy port does not stop the creation of a device.
        if (ComWinNTSerialParameter::portAvailable(settings)) {
            ComWinNTDirectSerialItf port(settings, false);
            m_channelText = parametersText(port);
        } else {
            m_channelText = settingsText(settings);
        }
    } else if (m_channelType != networkChannel) {
        throw EX_InvalidCommunicationChannelType();
    }

    if (m_protocolType == framedProtocol) {
        PtkQuilbyFrame::FramingParameter framing;
        if (m_typeCode == hubbo30 || m_typeCode == hubbo31) {
            framing.setAddressFormat(1);
            framing.setAddress(0);
            framing.setAddressMode(1);
        } else if (m_typeCode == fennik754) {
            framing.setPrefix("\x0a");
            framing.setSuffix("\x0d");
        }
        m_framingText = framingTextOf(framing);
    } else if (m_protocolType != networkProtocol) {
        throw EX_InvalidCommunicationProtocolType();
    }
}

// The field order has to match readSectionHead, then readChannelAndFraming, then the image and the
// closing brace. The device type that stands before the section is not written here.
void CfgQuilbyDevice::writeToStream(std::ostream &stream)
{
    checkStream(stream);
    stream << std::hex;
    checkStream(stream);
    stream << "{"
           << " ";
    checkStream(stream);
    // The cast makes the byte print as a number, not as a character: 1 gives 00000001. setw holds
    // for one field, setfill until it is reset before the image.
    stream << std::setw(8) << std::setfill('0') << static_cast<unsigned>(m_channelType) << " ";
    checkStream(stream);
    stream << std::setw(8) << std::setfill('0') << static_cast<unsigned>(m_protocolType) << " ";
    checkStream(stream);
    stream << '"' << m_name << '"' << " ";
    checkStream(stream);
    stream << '"' << m_versionText << '"' << " ";
    checkStream(stream);
    // An empty text is replaced by a default so that the section keeps its shape for the readers.
    // 2580 is the 9600 baud of setDefaultCommunication in hexadecimal.
    if (!m_channelText.empty())
        stream << m_channelText << " ";
    else if (m_channelType == networkChannel)
        stream << defaultNetworkBlock();
    else
        stream << "{1, 2580, 0, 1, 8, 0, 0} ";
    checkStream(stream);
    if (!m_framingText.empty())
        stream << m_framingText << " ";
    else
        stream << "{01 02 02 0d 0a 00000000 00000000 00000000 00000000 00000000} ";
    checkStream(stream);
    stream << std::setfill(' ') << std::dec;
    m_actualData->writeToStream(stream);
    checkStream(stream);
    stream << "}"
           << " " << std::endl;
    checkStream(stream);
}

void CfgQuilbyDevice::readFromStream(std::istream &stream)
{
    // Closed first because the strict read opens the serial port of the section, which the open
    // interface may be holding. Neither success nor failure reopens it; that takes a call of
    // reopenProtocol.
    CfgProtocolChannel::teardown();
    // A section that does not read leaves the device as it was: the image is
    // read into a fresh one and the texts come back on a failure.
    const std::uint8_t channelType = m_channelType;
    const std::uint8_t protocolType = m_protocolType;
    std::string name = m_name;
    std::string versionText = m_versionText;
    std::string channelText = m_channelText;
    std::string framingText = m_framingText;
    try {
        readSectionHead(stream);
        readChannelAndFraming(stream, true);

        // Sized like the present actual image, not by imageSizeFromStream as in the constructor,
        // and given id 0 because it stands in for that image.
        const std::unique_ptr<SkarnCfgConfigData> image = m_type->makeData(
            m_commandSet.get(), m_actualData->getImageSize(), 0, static_cast<std::uint16_t>(m_typeCode));
        try {
            image->readFromStream(stream);
        } catch (...) {
            throw EX_BadProjectFileFormat();
        }
        skipPast(stream, '}');
        stream >> std::dec;
        checkStream(stream);
        // Comes after the closing brace and the stream state have been checked, so a section that
        // is cut off does not reach the actual image.
        m_actualData->assign(*image);
    } catch (...) {
        m_channelType = channelType;
        m_protocolType = protocolType;
        m_name = std::move(name);
        m_versionText = std::move(versionText);
        m_channelText = std::move(channelText);
        m_framingText = std::move(framingText);
        throw;
    }
}

void CfgQuilbyDevice::reopenProtocol()
{
    CfgProtocolChannel::teardown();

    std::unique_ptr<ComWinNTDirectSerialItf> serial;
    if (!m_channelText.empty() && m_channelType == serialChannel) {
        std::istringstream text(m_channelText);
        serial = std::make_unique<ComWinNTDirectSerialItf>(text, true);
        // A port that did not open counts as none: serial becomes null, no interface is installed,
        // and the module stays without a protocol.
        if (!serial->isOpen())
            serial.reset();
    }
    if (!m_framingText.empty() && m_protocolType == framedProtocol) {
        PtkQuilbyFrame::FramingParameter framing;
        std::istringstream text(m_framingText);
        framing.readFrom(text);
        if (serial) {
            // install takes over the port, and itf is a borrowed pointer. The read time-out is set
            // before open, because open starts the read thread.
            PtkItfQuilbyFrame *itf = CfgProtocolChannel::install(std::move(serial), onProtocolError, framing);
            itf->setReadTimeOut(1);
            itf->open();
        }
    }
    // A serial interface without a protocol is closed again here: the
    // module never keeps a port open that no one can reach.
}

void CfgQuilbyDevice::onProtocolError(const KelBase::Error &error)
{
    try {
        if (!KelSingleInstance<NotificationBase>::instanceExists())
            return;
        NotificationBase::post(false, NotificationMsgBase::KindUserMessage, 0,
                               std::string("ERROR") + " " + "Communication" + " " + error.text);
    } catch (...) {
        // Runs on the read thread: nothing may leave it.
    }
}
