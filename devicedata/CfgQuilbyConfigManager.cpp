/*
 * Connects the general configuration manager with the current device. initialize makes a separate
 * copy of the device's actual data set, borrows the device's own sets and opens the protocol
 * channel. Edits and transfers run in SkarnCfgConfigManager with status reports switched off and
 * are then posted as notifications; after a transfer the copy goes back into the device's set. The
 * size of the copy decides the byte order of numbers, so initialize must have been given a device
 * first.
 */
#include "CfgQuilbyConfigManager.h"

#include "CfgDeviceTypeTable.h"
#include "CfgFamilyConfigData.h"
#include "CfgProtocolChannel.h"
#include "CfgQuilbyDevice.h"
#include "NotificationBase.h"
#include "NotificationMsgBase.h"

#include <memory>
#include <utility>

namespace {

// A copy of the device's actual data set made here, by this module's own
// code: the device object may come from another deliverable, whose virtual
// functions would reach that deliverable's single instances. Only the
// base-class copy is used, so the copy is sound whatever class the source
// object has.
std::unique_ptr<SkarnCfgConfigData> copyOfActual(std::uint16_t code, const SkarnCfgConfigData *actual)
{
    const CfgDeviceType *type = CfgDeviceTypeTable::find(static_cast<std::int16_t>(code));
    if (!actual || !type || !type->makeCopy)
        return nullptr;
    const auto &source = static_cast<const CfgFamilyConfigData &>(*actual);
    std::unique_ptr<SkarnCfgConfigData> copy =
        type->makeCopy(source.getCommandSet(), source.getImageSize(), source.getConfigDataId(), code);
    copy->SkarnCfgConfigData::assign(*actual);
    return copy;
}

} // namespace

// The device tools announce edits and transfers as notifications; the status
// information stays as the other parts of the program left it.
class CfgQuilbyConfigManager::WithoutStatus {
public:
    // Keeps the earlier value instead of assuming true, so guards can be nested: the inner one
    // puts back false, the outer one the original value. The destructor does this after an
    // exception as well.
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
    m_actual.reset();
    releaseBorrowed();
    m_currentDevice = nullptr;
}

// These data sets belong to the device, so the pointers must give them up without deleting them.
// This has to happen before the pointers take another device's sets or are destroyed.
void CfgQuilbyConfigManager::releaseBorrowed()
{
    (void)m_temporary.release();
    (void)m_standard.release();
    (void)m_old.release();
    (void)m_deviceImage.release();
}

// Null only asks for the current device. Another device changes this pointer alone; the data sets
// and the channel stay as they are until initialize.
CfgQuilbyDevice *CfgQuilbyConfigManager::currentDevice(CfgQuilbyDevice *device)
{
    if (device)
        m_currentDevice = device;
    return m_currentDevice;
}

void CfgQuilbyConfigManager::initialize(const std::string &layoutFileName, CfgQuilbyDevice *device,
                                        ProtocolErrorCallback onProtocolError)
{
    m_currentDevice = device;

    releaseBorrowed();
    m_actual.reset();
    if (device) {
        const auto code = static_cast<std::uint16_t>(device->getDeviceType() & 0xFFFF);
        m_actual = copyOfActual(code, device->getActualData());
        // This is the device's own actual set, while m_actual is the separate copy; announce later
        // writes the copy back through m_temporary.
        m_temporary.reset(device->getActualData());
        m_standard.reset(device->getStandardData());
        m_old.reset(device->getOldData());
        m_deviceImage.reset(device->getDeviceData());
    }

    getLayout().reload(layoutFileName);

    // The old channel is torn down even when no new device follows.
    CfgProtocolChannel::teardown();
    if (!device)
        return;

    CfgProtocolChannel::openForDevice(*device, onProtocolError);
}

// A data set of a new size needs a case here; without one, or without m_actual, the order passed
// on is 0. In a 2048-byte set 0x1234 is laid down as 12 34, in a 64-byte set as 34 12.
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

// Only a difference from the earlier text is announced, though an equal text is written too. Texts
// are compared, not numbers: "05" over a stored "5" counts as a change.
bool CfgQuilbyConfigManager::setParameter(const std::string &key, const std::string &text, unsigned char id)
{
    std::string before;
    getParameter(key, before, id);
    bool written = false;
    {
        WithoutStatus noStatus(*this);
        written = SkarnCfgConfigManager::setParameter(key, text, id);
    }
    if (written && text != before)
        NotificationBase::post(false, NotificationMsgBase::KindParameterChanged, 0, key);
    return written;
}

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
        // The inner block ends the guard before announce runs, so the earlier status setting is
        // back when the notification is posted.
        WithoutStatus noStatus(*this);
        stored = SkarnCfgConfigManager::storeToDevice(withHooks);
    }
    if (stored)
        announce(NotificationMsgBase::KindStored);
    return stored;
}

// The base-class load returns no result, so only an exception from it keeps announce from running.
void CfgQuilbyConfigManager::loadFromDevice()
{
    {
        WithoutStatus noStatus(*this);
        SkarnCfgConfigManager::loadFromDevice();
    }
    announce(NotificationMsgBase::KindLoaded);
}

void CfgQuilbyConfigManager::loadStandard()
{
    if (m_standard) {
        copyDataSet(m_actual.get(), m_standard.get());
        // The standard values were copied here but not sent to the device, so the flag is set on
        // all parameters.
        setFlagOnAll(SkarnCfgConfigLayout::FLAG_DIFFERS_FROM_DEVICE, true);
    }
    announce(NotificationMsgBase::KindLoaded);
}
