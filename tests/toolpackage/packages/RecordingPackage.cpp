// A device-tool package for the loader tests: exports the twelve entry
// points (or, with KEL_TEST_NO_CREATE, all but its create export), records
// every call with its arguments and reads back every accessor of the block
// it gets. Built once per package name; KEL_TEST_BLOCK names its block
// class, KEL_TEST_CREATE its create export.
#include "DeviceToolExports.h"
#include "NotificationMsgBase.h"

#include <QPointer>
#include <QTabWidget>
#include <QWidget>

#include <cstdio>
#include <map>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

std::string g_journal;
// Counts the creates since the library was mapped: a fresh mapping starts at 0.
int g_creates = 0;
std::map<std::string, int> g_settings;
TDeviceToolInitParameterBase *g_block = nullptr;

void record(const std::string &line)
{
    g_journal += line;
    g_journal += '\n';
}

int setting(const char *key)
{
    const auto found = g_settings.find(key);
    return found == g_settings.end() ? 0 : found->second;
}

// An error type of this package alone (hidden): the program can only catch it with catch (...).
class PackageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A page whose code lives in this package: deleted after the library is
// gone, its destructor would run unmapped code.
class RecorderPage : public QWidget {
public:
    ~RecorderPage() override { record("page deleted"); }
};
QPointer<RecorderPage> g_page;

class TestNotification : public NotificationMsgBase {
public:
    TestNotification(std::uint32_t kind, std::string text) : NotificationMsgBase(kind), m_text(std::move(text)) {}
    void print(std::ostream &os) const override { os << m_text; }
    std::string getMessageText() const override { return m_text; }

private:
    std::string m_text;
};

std::string pointer(const void *address)
{
    char text[32];
    std::snprintf(text, sizeof text, "%p", address);
    return text;
}

std::string pointer(void (*function)())
{
    return pointer(reinterpret_cast<const void *>(function));
}

std::string pointer(void (*function)(NotificationMsgBase *))
{
    return pointer(reinterpret_cast<const void *>(function));
}

void readBack(const TDeviceToolInitParameterBase &b)
{
    record("GetDevice=" + pointer(b.GetDevice()));
    record("GetLangReader=" + pointer(b.GetLangReader()));
    record("GetLanguageFile=" + b.GetLanguageFile());
    record("GetErrorCallback=" + pointer(b.GetErrorCallback()));
    record("GetNotificationCallback=" + pointer(b.GetNotificationCallback()));
    record("GetApplication=" + pointer(b.GetApplication()));
    record("GetStatusBar=" + pointer(b.GetStatusBar()));
    record("GetPageControl=" + pointer(b.GetPageControl()));
    record("GetProjectBarHeight=" + std::to_string(b.GetProjectBarHeight()));
    record("GetToolsPanelWidth=" + std::to_string(b.GetToolsPanelWidth()));
    record("GetToolBarButtonWidth=" + std::to_string(b.GetToolBarButtonWidth()));
    record("GetToolBarHeight=" + std::to_string(b.GetToolBarHeight()));
    record("GetToolBarButtonHeight=" + std::to_string(b.GetToolBarButtonHeight()));
    record("GetToolBarFlat=" + std::to_string(b.GetToolBarFlat()));
    record("GetToolBarShowHint=" + std::to_string(b.GetToolBarShowHint()));
    record("GetToolBarShowCaptions=" + std::to_string(b.GetToolBarShowCaptions()));
    record("GetRegistryKey1=" + b.GetRegistryKey1());
    record("GetRegistryKey2=" + b.GetRegistryKey2());
    record("GetRegistryKey3=" + b.GetRegistryKey3());
    record("GetRegistryKey4=" + b.GetRegistryKey4());
    record("GetRegistryKey5=" + b.GetRegistryKey5());
    record("GetRegistryKey6=" + b.GetRegistryKey6());
}

void readBack(const TDeviceToolInitParameterTerminal &t)
{
    record("GetTerminalImageList=" + pointer(t.GetTerminalImageList()));
    record("GetTerminalImageList1616=" + pointer(t.GetTerminalImageList1616()));
    record("GetTerminalTabImageIndex=" + std::to_string(t.GetTerminalTabImageIndex()));
    record("GetTerminalMenuGroupIndex=" + std::to_string(t.GetTerminalMenuGroupIndex()));
    record("GetTerminalOptionsTerminalKey=" + t.GetTerminalOptionsTerminalKey());
    record("GetTerminalOptionsReceiveKey=" + t.GetTerminalOptionsReceiveKey());
    record("GetTerminalOptionsTransmitKey=" + t.GetTerminalOptionsTransmitKey());
    record("GetTerminalKey=" + t.GetTerminalKey());
    record("GetTransmitArrowCaption=" + t.GetTransmitArrowCaption());
    record("GetReceiveArrowCaption=" + t.GetReceiveArrowCaption());
}

[[maybe_unused]] void readBack(const TDeviceToolInitParameterPlacement &p)
{
    record("GetTreeConfigImageList=" + pointer(p.GetTreeConfigImageList()));
    record("GetTreeConfigImageList1616=" + pointer(p.GetTreeConfigImageList1616()));
    record("GetStateImageList=" + pointer(p.GetStateImageList()));
    record("GetTreeConfigTabImageIndex=" + std::to_string(p.GetTreeConfigTabImageIndex()));
    record("GetTreeConfigMenuGroupIndex=" + std::to_string(p.GetTreeConfigMenuGroupIndex()));
    record("GetGrConfigTabImageIndex=" + std::to_string(p.GetGrConfigTabImageIndex()));
}

[[maybe_unused]] void readBack(const TDeviceToolInitParameterExtra &e)
{
    record("GetBootTabImageIndex=" + std::to_string(e.GetBootTabImageIndex()));
    record("GetViewerTabImageIndex=" + std::to_string(e.GetViewerTabImageIndex()));
}

// Reads back every group the block's class has.
template <class Block> void readBackAll(const Block &block)
{
    readBack(static_cast<const TDeviceToolInitParameterBase &>(block));
    readBack(static_cast<const TDeviceToolInitParameterTerminal &>(block));
    if constexpr (std::is_base_of_v<TDeviceToolInitParameterPlacement, Block>)
        readBack(static_cast<const TDeviceToolInitParameterPlacement &>(block));
    if constexpr (std::is_base_of_v<TDeviceToolInitParameterExtra, Block>)
        readBack(static_cast<const TDeviceToolInitParameterExtra &>(block));
}

void notify(std::uint32_t kind, const std::string &text)
{
    if (!g_block || !g_block->GetNotificationCallback())
        return;
    TestNotification message(kind, text);
    g_block->GetNotificationCallback()(&message);
}

// A command export: recorded; throws or reports as the test set it.
bool command(const char *name)
{
    record(name);
    const std::string key = name;
    if (setting((key + ".throws").c_str()))
        throw PackageError(key + " failed");
    if (const int kind = setting((key + ".notify").c_str()))
        notify(static_cast<std::uint32_t>(kind), key);
    return setting((key + ".result").c_str()) != 0;
}

} // namespace

#ifndef KEL_TEST_NO_CREATE
KEL_DEVICE_TOOL_EXPORT bool KEL_TEST_CREATE(KEL_TEST_BLOCK *block)
{
    ++g_creates;
    record(std::string("create ") + KEL_TEST_NAME + " " + std::to_string(g_creates));
    readBackAll(*block);
#ifdef KEL_TEST_CREATE_THROWS
    throw PackageError("no tools today");
#endif
    g_block = block;
    if (QTabWidget *pages = block->GetPageControl()) {
        g_page = new RecorderPage;
        // Copied texts: a literal's data would stay in the window's caches
        // after the library is gone.
        g_page->setObjectName(QString::fromLatin1("RecorderPage"));
        pages->addTab(g_page, QString::fromLatin1(KEL_TEST_NAME));
    }
    return true;
}
#endif

KEL_DEVICE_TOOL_EXPORT bool _DeleteDeviceTools()
{
    record("_DeleteDeviceTools");
    // As a tool manager that stores its device's data on the way out: the
    // address sanitizer reports a device whose project is gone.
    if (setting("_DeleteDeviceTools.touchDevice") && g_block && g_block->GetDevice()) {
        const volatile unsigned char first = *reinterpret_cast<const unsigned char *>(g_block->GetDevice());
        record("device touched " + std::to_string(first != 0));
    }
    g_block = nullptr;
    // As a tool manager's windows go: later, from the event loop.
    if (g_page)
        g_page->deleteLater();
    return true;
}

KEL_DEVICE_TOOL_EXPORT bool _SaveToDevice()
{
    return command("_SaveToDevice");
}

KEL_DEVICE_TOOL_EXPORT bool _LoadFromDevice()
{
    return command("_LoadFromDevice");
}

KEL_DEVICE_TOOL_EXPORT bool _SetParameterStd()
{
    return command("_SetParameterStd");
}

KEL_DEVICE_TOOL_EXPORT void _Resize(int height, int width)
{
    record("_Resize " + std::to_string(height) + " " + std::to_string(width));
}

KEL_DEVICE_TOOL_EXPORT void _ReinitLanguage(LangReader *reader, std::string languageFile)
{
    record("_ReinitLanguage " + pointer(reader) + " " + languageFile);
}

KEL_DEVICE_TOOL_EXPORT bool _DisplayCommunicationOptions()
{
    return command("_DisplayCommunicationOptions");
}

KEL_DEVICE_TOOL_EXPORT bool _SetDeviceToolStartOptions()
{
    command("_SetDeviceToolStartOptions");
    return false;
}

KEL_DEVICE_TOOL_EXPORT bool _CloseCommunication()
{
    return command("_CloseCommunication");
}

KEL_DEVICE_TOOL_EXPORT bool _OpenCommunication()
{
    return command("_OpenCommunication");
}

KEL_DEVICE_TOOL_EXPORT bool _IsCommunicationOK()
{
    return command("_IsCommunicationOK");
}

// For the tests only: the journal, its reset, the settings and the creates.
KEL_DEVICE_TOOL_EXPORT const char *_TestJournal()
{
    return g_journal.c_str();
}

KEL_DEVICE_TOOL_EXPORT void _TestClear()
{
    g_journal.clear();
}

KEL_DEVICE_TOOL_EXPORT void _TestSet(const char *key, int value)
{
    g_settings[key] = value;
}

KEL_DEVICE_TOOL_EXPORT int _TestCreates()
{
    return g_creates;
}
