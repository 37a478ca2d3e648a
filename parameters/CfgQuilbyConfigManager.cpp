/*
 * Connects the configuration manager to a device object: it works on its own copy of the device's
 * actual data, while the other data sets are the device's objects, held without owning them.
 * initialize switches all of this to another device, reloads the layout and sets up the serial
 * protocol channel. Edits and transfers then go through the base manager with status reports
 * switched off, and are announced as notifications. After a store or load the own copy is also
 * written back to the device's data set. The byte order of numbers follows from the size of the
 * current data.
 */
#include "CfgQuilbyConfigManager.h"

// The one unit of the parameter layer that works on device objects.
#include "CfgDeviceTypeTable.h"
#include "CfgFamilyConfigData.h"
#include "CfgHubbo200ConfigData.h"
#include "CfgHubbo21ConfigData.h"
#include "CfgHubbo30ConfigData.h"
#include "CfgHubbo31ConfigData.h"
#include "CfgProtocolChannel.h"
#include "CfgQuilby20ConfigData.h"
#include "CfgQuilby300ConfigData.h"
#include "CfgQuilby500ConfigData.h"
#include "CfgQuilby80ConfigData.h"
#include "CfgQuilby8ConfigData.h"
#include "CfgQuilby90ConfigData.h"
#include "CfgQuilbyDevice.h"
#include "CfgTarnel8ConfigData.h"
#include "CfgZirn82ConfigData.h"
#include "CfgZirnConfigData.h"
#include "CfgZirnetConfigData.h"
#include "ComWinNTDirectSerialItf.h"
#include "ComWinNTSerialParameter.h"
#include "NotificationBase.h"
#include "NotificationMsgBase.h"
#include "PtkItfQuilbyFrame.h"
#include "PtkQuilbyFrame.h"

#include <initializer_list>
#include <memory>
#include <sstream>
#include <utility>

namespace {

// Gives the data classes makers of one common signature, so that a table can hold them as plain
// values.
template <class Data>
std::unique_ptr<CfgFamilyConfigData> makeData(CfgQuilbyCmdBase *commandSet, std::uint32_t imageSize,
                                              std::int32_t configDataId, std::uint16_t typeCode)
{
    return std::make_unique<Data>(commandSet, imageSize, configDataId, typeCode);
}

// One row of the table below: device-type codes and the maker for them. An initializer_list does
// not own its elements; they last here because each row is initialized directly at namespace
// scope. A list assigned later from a local one would dangle.
struct CopyClass {
    std::initializer_list<std::uint16_t> codes;
    CfgDeviceType::DataMaker make;
};

// The class of the manager's own actual copy by device-type code.
// clang-format off
const CopyClass copyClasses[] = {
    {{128, 8304}, makeData<CfgQuilby8ConfigData>},
    {{129}, makeData<CfgTarnel8ConfigData>},
    {{528, 544, 784, 800, 832, 833, 881}, makeData<CfgQuilby20ConfigData>},
    {{1024, 1040, 2048, 5248}, makeData<CfgQuilby80ConfigData>},
    {{2304, 2305}, makeData<CfgQuilby90ConfigData>},
    {{2560, 2561}, makeData<CfgHubbo21ConfigData>},
    {{2816}, makeData<CfgHubbo30ConfigData>},
    {{3072}, makeData<CfgHubbo31ConfigData>},
    {{3328, 3336}, makeData<CfgHubbo200ConfigData>},
    {{4370, 4402, 4450, 4658}, makeData<CfgZirnConfigData>},
    {{4482}, makeData<CfgZirn82ConfigData>},
    {{4961, 4993, 5040, 5056}, makeData<CfgZirnetConfigData>},
    {{12288, 12304, 12352, 12416, 13440, 13696}, makeData<CfgQuilby300ConfigData>},
    {{20480, 20496, 20544, 20608, 21632, 21888}, makeData<CfgQuilby500ConfigData>},
};
// clang-format on

// A copy of the device's actual data set made here, by this module's own
// code: the device object may come from another deliverable, whose virtual
// functions would reach that deliverable's single instances. Only the
// base-class copy is used, so the copy is sound whatever class the source
// object has.
std::unique_ptr<SkarnCfgConfigData> copyOfActual(std::uint16_t code, const SkarnCfgConfigData *actual)
{
    // Null comes back for a device without actual data and also for a code that no row lists, so a
    // new device type needs an entry in the table.
    if (!actual)
        return nullptr;
    for (const CopyClass &entry : copyClasses) {
        for (std::uint16_t c : entry.codes) {
            if (c != code)
                continue;
            // The cast is unchecked: the source has to be a CfgFamilyConfigData, since command
            // set, image size and id are taken from it.
            const auto &source = static_cast<const CfgFamilyConfigData &>(*actual);
            std::unique_ptr<SkarnCfgConfigData> copy =
                entry.make(source.getCommandSet(), source.getImageSize(), source.getConfigDataId(), code);
            // The qualified name switches off virtual dispatch, so the base assign runs whatever
            // the class of the copy. It takes over bytes, address range, valid flag and checksum
            // settings.
            copy->SkarnCfgConfigData::assign(*actual);
            return copy;
        }
    }
    return nullptr;
}

} // namespace

// The device tools announce edits and transfers as notifications; the status
// information stays as the other parts of the program left it.
class CfgQuilbyConfigManager::WithoutStatus {
public:
    // Remembers the former value instead of assuming true, so guards can nest. The destructor
    // restores it even when the guarded call throws.
    explicit WithoutStatus(CfgQuilbyConfigManager &manager)
        : m_manager(manager), m_before(manager.m_reportsStatus)
    {
        m_manager.m_reportsStatus = false;
    }
    ~WithoutStatus() { m_manager.m_reportsStatus = m_before; }
    WithoutStatus(const WithoutStatus &) = delete;
    WithoutStatus &operator=(const WithoutStatus &) = delete;

private:
    CfgQuilbyConfigManager &m_manager;
    bool m_before;
};

CfgQuilbyConfigManager::CfgQuilbyConfigManager(const std::string &layoutFileName, StoreCallback storeCallback,
                                               std::uint32_t maxChangedRanges)
    : SkarnCfgConfigManager(layoutFileName, std::move(storeCallback), maxChangedRanges)
{
    init();
}

CfgQuilbyConfigManager::CfgQuilbyConfigManager(SkarnCfgConfigLayout layout, StoreCallback storeCallback,
                                               std::uint32_t maxChangedRanges)
    : SkarnCfgConfigManager(std::move(layout), std::move(storeCallback), maxChangedRanges)
{
    init();
}

CfgQuilbyConfigManager::~CfgQuilbyConfigManager()
{
    // Only the own copy is deleted here. The borrowed sets must be let go before the member
    // pointers are destroyed.
    m_actual.reset();
    releaseBorrowed();
    m_currentDevice = nullptr;
}

// Gives up the pointers without deleting, because the objects belong to the device. This has to
// come before new objects are put in as well, since reset would delete the old ones.
void CfgQuilbyConfigManager::releaseBorrowed()
{
    (void)m_temporary.release();
    (void)m_standard.release();
    (void)m_old.release();
    (void)m_deviceImage.release();
}

// Setter and getter in one. Null leaves the current device in place, so clearing it takes a call
// of initialize with a null device.
CfgQuilbyDevice *CfgQuilbyConfigManager::currentDevice(CfgQuilbyDevice *device)
{
    if (device)
        m_currentDevice = device;
    return m_currentDevice;
}

// The data sets are switched first, then the layout is reloaded and the channel rebuilt. Nothing
// is rolled back: an exception from a later step leaves the manager on the new device. A null
// device empties the data sets, but the layout is still reloaded and the channel torn down.
void CfgQuilbyConfigManager::initialize(const std::string &layoutFileName, CfgQuilbyDevice *device,
                                        ProtocolErrorCallback onProtocolError)
{
    m_currentDevice = device;

    releaseBorrowed();
    m_actual.reset();
    if (device) {
        // Only the low 16 bits select the class: 0x00010080 is looked up as 128.
        const auto code = static_cast<std::uint16_t>(device->getDeviceType() & 0xFFFF);
        m_actual = copyOfActual(code, device->getActualData());
        // m_temporary refers to the device's original, of which m_actual is the copy; announce
        // later writes the copy back into it.
        m_temporary.reset(device->getActualData());
        m_standard.reset(device->getStandardData());
        m_old.reset(device->getOldData());
        m_deviceImage.reset(device->getDeviceData());
    }

    getLayout().reload(layoutFileName);

    // The former channel goes before a port is opened, as it might still hold the same port.
    CfgProtocolChannel::teardown();
    if (!device)
        return;

    std::unique_ptr<ComSerialItf> serial;
    switch (device->getChannelType()) {
    case CfgQuilbyDevice::serialChannel:
        try {
            const std::string channelText = device->getChannelText();
            if (!channelText.empty()) {
                // Start values for the text to overwrite, in the order port, baud rate, parity,
                // stop bits, data bits, DTR, RTS.
                ComWinNTSerialParameter read(1, 57600, 0, 1, 8, true, true);
                std::istringstream text(channelText);
                text >> read;
                // The value constructor checks the ranges.
                const ComWinNTSerialParameter settings(read.getPort(), read.getBaudRate(), read.getParity(),
                                                       read.getStopBits(), read.getDataBits(), read.getDtr(),
                                                       read.getRts());
                // A port that is unavailable or does not open is no error: serial stays empty and
                // no protocol is installed below. An exception while reading or checking the
                // settings does end the call.
                if (ComWinNTSerialParameter::portAvailable(settings)) {
                    auto port = std::make_unique<ComWinNTDirectSerialItf>(settings, true);
                    if (port->isOpen())
                        serial = std::move(port);
                }
            }
        } catch (...) {
            throw CfgQuilbyDevice::EX_CanNotInitCommunicationChannel();
        }
        break;
    case CfgQuilbyDevice::networkChannel:
        // The telnet client serves network devices.
        break;
    default:
        throw CfgQuilbyDevice::EX_InvalidCommunicationChannelType();
    }

    switch (device->getProtocolType()) {
    case CfgQuilbyDevice::framedProtocol:
        try {
            PtkQuilbyFrame::FramingParameter framing;
            std::istringstream text(device->getFramingText());
            // The framing text is read even without a port, so an exception from it is reported in
            // either case.
            framing.readFrom(text);
            if (serial) {
                PtkItfQuilbyFrame *itf =
                    CfgProtocolChannel::install(std::move(serial), onProtocolError, framing);
                itf->deliverQueued();
            }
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

// Chosen by the size of the data, not by the type code: 64 bytes means little endian, 88 bytes big
// endian. The result is 0 without data or for a size not listed, so a new size needs a case here.
int CfgQuilbyConfigManager::byteOrder() const
{
    if (!m_actual)
        return 0;
    switch (m_actual->getSize()) {
    case 64:
    case 511:
        return BYTE_ORDER_LITTLE_ENDIAN;
    case 88:
    case 103:
    case 894:
    case 2048:
        return BYTE_ORDER_BIG_ENDIAN;
    default:
        return 0;
    }
}

// This and the next three helpers work out the byte order at each call, so they follow a switch of
// device at once.
void CfgQuilbyConfigManager::writeUInt16(std::uint16_t value, unsigned char *bytes)
{
    SkarnCfgConfigManager::writeUInt16(byteOrder(), value, bytes);
}

void CfgQuilbyConfigManager::writeUInt32(std::uint32_t value, unsigned char *bytes)
{
    SkarnCfgConfigManager::writeUInt32(byteOrder(), value, bytes);
}

std::uint16_t CfgQuilbyConfigManager::readUInt16(const unsigned char *bytes)
{
    return SkarnCfgConfigManager::readUInt16(byteOrder(), bytes);
}

std::uint32_t CfgQuilbyConfigManager::readUInt32(const unsigned char *bytes)
{
    return SkarnCfgConfigManager::readUInt32(byteOrder(), bytes);
}

// Notifies only if the write succeeded and the new text differs from the old. The texts are
// compared, not the values: over an old "5", writing "5" stays silent while "05" is announced.
bool CfgQuilbyConfigManager::setParameter(const std::string &key, const std::string &text, unsigned char id)
{
    std::string before;
    getParameter(key, before, id);
    bool written = false;
    {
        // The inner block ends the guard before the notification goes out, so receivers find the
        // status flag restored.
        WithoutStatus noStatus(*this);
        written = SkarnCfgConfigManager::setParameter(key, text, id);
    }
    if (written && text != before)
        NotificationBase::post(false, NotificationMsgBase::KindParameterChanged, 0, key);
    return written;
}

// copyDataSet takes the target first, so the data goes from the own copy to the device's set, and
// only after the notification was posted.
void CfgQuilbyConfigManager::announce(std::uint32_t kind)
{
    NotificationBase::post(false, kind, 0, "");
    // The device's own actual data set is what the project file saves.
    copyDataSet(m_temporary.get(), m_actual.get());
}

bool CfgQuilbyConfigManager::storeToDevice(bool withHooks)
{
    bool stored = false;
    {
        WithoutStatus noStatus(*this);
        stored = SkarnCfgConfigManager::storeToDevice(withHooks);
    }
    // A failed transfer is neither announced nor copied back to the device's data set.
    if (stored)
        announce(NotificationMsgBase::KindStored);
    return stored;
}

void CfgQuilbyConfigManager::loadFromDevice()
{
    {
        WithoutStatus noStatus(*this);
        SkarnCfgConfigManager::loadFromDevice();
    }
    // The base call gives no result, so the announcement is left out only when that call throws.
    announce(NotificationMsgBase::KindLoaded);
}

void CfgQuilbyConfigManager::loadStandard()
{
    // Nothing is stored to the device here, so all parameters are flagged as differing from it.
    // Without a standard set the values stay as they are, yet the announcement still goes out.
    if (m_standard) {
        copyDataSet(m_actual.get(), m_standard.get());
        setFlagOnAll(SkarnCfgConfigLayout::FLAG_DIFFERS_FROM_DEVICE, true);
    }
    announce(NotificationMsgBase::KindLoaded);
}
