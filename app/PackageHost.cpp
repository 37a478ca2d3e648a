#include "PackageHost.h"

void PackageHost::deleteDeviceTools() {}

bool PackageHost::isCommunicationOK() const
{
    return false;
}

void PackageHost::resizeTools(int, int) {}
void PackageHost::reinitLanguage(LangReader *, const std::string &) {}

bool PackageHost::displayCommunicationOptions()
{
    return false;
}

void PackageHost::setDeviceToolStartOptions() {}
void PackageHost::saveToDevice() {}
void PackageHost::loadFromDevice() {}
void PackageHost::setParameterStd() {}
