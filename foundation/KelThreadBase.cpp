/*
 * Joins process id, name and serial, as in "4711:lang-lock 12".
 */
#include "KelThreadBase.h"

#include "KelSystemInfo.h"

std::string KelThreadBase::makeUniqueName(const std::string &name, std::int32_t serial)
{
    return std::to_string(KelSystemInfo::getProcessId()) + ":" + name + " " + std::to_string(serial);
}
