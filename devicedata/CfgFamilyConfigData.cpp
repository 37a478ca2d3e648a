/*
 * Carries out the image operations the device families share and the step that gets the standard
 * image filled. loadStandardParameterFile drives that step: it tries the file of the given base
 * name, else takes a new name from the device and has the file created, and virtual functions
 * supply the parts that differ by member, down to the exception class thrown. readImageFile turns
 * its failures into false, whereas writeImageFile lets exceptions pass to its caller.
 */
#include "CfgFamilyConfigData.h"

#include "KelSaveBasicIFStream.h"
#include "KelSaveBasicOFStream.h"

#include <filesystem>
#include <system_error>

CfgFamilyConfigData::CfgFamilyConfigData(CfgQuilbyCmdBase *commandSet, std::uint32_t imageSize,
                                         std::int32_t configDataId, std::uint16_t typeCode)
    : SkarnCfgConfigData(imageSize, false), m_commandSet(commandSet), m_configDataId(configDataId),
      m_typeCode(typeCode)
{
}

CfgFamilyConfigData::CfgFamilyConfigData(const CfgFamilyConfigData &other)
    : SkarnCfgConfigData(other), m_commandSet(other.m_commandSet), m_configDataId(other.m_configDataId),
      m_typeCode(other.m_typeCode)
{
}

CfgFamilyConfigData::~CfgFamilyConfigData() = default;

void CfgFamilyConfigData::clear()
{
    SkarnCfgConfigData::clear();
    clearHook();
}

void CfgFamilyConfigData::clearAll()
{
    clearRange(getStart(), getStop());
}

int CfgFamilyConfigData::storeAll()
{
    return store(getStart(), getStop(), true);
}

int CfgFamilyConfigData::loadAll()
{
    return load(getStart(), getStop());
}

void CfgFamilyConfigData::assign(const SkarnCfgConfigData &other)
{
    // The id alone decides: during a fill it is fillingStandardId (-1), not 2, so a copy into the
    // image goes through then.
    if (m_configDataId == standardId || &other == this)
        return;
    SkarnCfgConfigData::assign(other);
}

bool CfgFamilyConfigData::readImageFile(const std::string &path)
{
    // A missing file is the usual answer on a project's open (no standard
    // file yet): told without a stream that fails and throws.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) && !ec)
        return false;
    try {
        KelSaveBasicIFStream<char> stream(path, std::ios::in, true);
        if (!stream.is_open())
            return false;
        readFromStream(stream);
        stream.close();
        return true;
    } catch (...) {
        return false;
    }
}

bool CfgFamilyConfigData::writeImageFile(const std::string &path)
{
    KelSaveBasicOFStream<char> stream(path, std::ios::out, true);
    const bool opened = stream.is_open();
    if (opened)
        writeToStream(stream);
    // Closed before fail is asked, so an error that shows only on closing also makes the result
    // false.
    stream.close();
    return opened && !stream.fail();
}

void CfgFamilyConfigData::loadStandardParameterFile(std::string &baseName, bool flag)
{
    if (getConfigDataId() != standardId)
        return;
    // Set before any load, because a load may refuse an invalid image, as
    // CfgPexoBaseConfigData::checkTransfer does.
    setValid();
    try {
        if (readStandardParameterFile(baseName))
            return;
        const std::string name = buildStandardFileName();
        if (name.empty())
            raise(CfgFamilyError::Kind::DeviceIsNotConnected);
        baseName = name;
        if (!createStandardParameterFile(flag))
            raise(CfgFamilyError::Kind::CantCreateStandardParameterFile);
    } catch (const CfgFamilyError &error) {
        // The error raised just above for a failed creation lands here too and leaves as the same
        // kind.
        if (error.kind() == CfgFamilyError::Kind::DeviceIsNotConnected)
            throw;
        raise(CfgFamilyError::Kind::CantCreateStandardParameterFile);
    } catch (...) {
        raise(CfgFamilyError::Kind::CantCreateStandardParameterFile);
    }
}
