#include "TDeviceToolPackageExports.h"

#include "ComSerialItf.h"
#include "KelSingleInstance.h"
#include "PtkInterface.h"
#include "TDeviceToolManagerBase.h"

namespace {

std::unique_ptr<TDeviceToolManagerBase> g_manager;

// The manager's member, true without a manager, false after an exception.
template <typename Body> bool withManager(Body body)
{
    try {
        if (g_manager)
            body(*g_manager);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

namespace devicetool {

bool createToolManager(const std::function<std::unique_ptr<TDeviceToolManagerBase>()> &make)
{
    g_manager.reset();
    g_manager = make();
    return g_manager != nullptr;
}

TDeviceToolManagerBase *toolManager()
{
    return g_manager.get();
}

} // namespace devicetool

KEL_DEVICE_TOOL_EXPORT bool _DeleteDeviceTools()
{
    try {
        g_manager.reset();
        return true;
    } catch (...) {
        (void)g_manager.release();
        return false;
    }
}

KEL_DEVICE_TOOL_EXPORT bool _SaveToDevice()
{
    return withManager([](TDeviceToolManagerBase &manager) { manager.saveDeviceActualParameter(); });
}

KEL_DEVICE_TOOL_EXPORT bool _LoadFromDevice()
{
    return withManager([](TDeviceToolManagerBase &manager) { manager.loadDeviceActualParameter(); });
}

KEL_DEVICE_TOOL_EXPORT bool _SetParameterStd()
{
    return withManager([](TDeviceToolManagerBase &manager) { manager.setParameterStd(); });
}

KEL_DEVICE_TOOL_EXPORT void _Resize(int height, int width)
{
    withManager([=](TDeviceToolManagerBase &manager) { manager.Resize(height, width); });
}

KEL_DEVICE_TOOL_EXPORT void _ReinitLanguage(LangReader *reader, std::string languageFile)
{
    withManager([&](TDeviceToolManagerBase &manager) { manager.ReinitLanguage(reader, languageFile); });
}

KEL_DEVICE_TOOL_EXPORT bool _DisplayCommunicationOptions()
{
    try {
        return g_manager && g_manager->displayCommunicationOptions(1);
    } catch (...) {
        return false;
    }
}

KEL_DEVICE_TOOL_EXPORT bool _SetDeviceToolStartOptions()
{
    withManager([](TDeviceToolManagerBase &manager) { manager.SetDeviceToolStartOptions(); });
    return false;
}

KEL_DEVICE_TOOL_EXPORT bool _CloseCommunication()
{
    return withManager([](TDeviceToolManagerBase &manager) { manager.closeCommunication(); });
}

KEL_DEVICE_TOOL_EXPORT bool _OpenCommunication()
{
    return withManager([](TDeviceToolManagerBase &manager) { manager.openCommunication(); });
}

KEL_DEVICE_TOOL_EXPORT bool _IsCommunicationOK()
{
    try {
        if (!KelSingleInstance<PtkInterface>::instanceExists())
            return false;
        KelSingleInstance<PtkInterface>::User itf;
        // The port, not the connection watch: the watch learns of a reply
        // only at its next poll and calls an idle device gone after seconds
        // of silence, so the lamp drawn after a transfer would be stale red.
        // A port whose device went is closed.
        const ComSerialItf *serial = itf->getProtocol() ? itf->getSerialInterface() : nullptr;
        return serial && serial->isOpen();
    } catch (...) {
        return false;
    }
}
