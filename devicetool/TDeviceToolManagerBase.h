#pragma once

#include "EX_Base.h"

#include <cstdint>
#include <memory>
#include <string>

class LangReader;
class NotificationMsgBase;
class PtkTelnetClient;
class TDeviceToolInitParameterBase;
class TKommunicationDialogForm;

// The base of the tool manager that a device-tool package keeps while it is
// loaded. Built from the main program's init-parameter block, it sets up
// everything the package's tools need before any tool exists, in this
// order: the package's own language reader, its notification registry with
// the item "ToolManagerBase", the communication settings dialog (which opens
// the channel last used), the telnet client, the parameter layout and the
// configuration manager of the device (which closes that channel again and
// opens the device's own), the components' link, and the item "Application"
// through which the package's notifications reach the main program. The
// derived manager then makes its tools. Every service but the dialog and the
// telnet client is a single instance of this module, reached and finally
// deleted through its registration; set-up failures leave it absent, and
// every member tests for it first.
//
// The members behind the package's exports open and close the channel, show
// the communication settings and read, write and reset the parameters, with
// the tool page control disabled and the transfer animation shown meanwhile.
// Window thread only.
class TDeviceToolManagerBase {
public:
    class EX_IncorrectTypeSelected : public EX_Base {
    public:
        EX_IncorrectTypeSelected();
    };
    class EX_IncorrectVersionSelected : public EX_Base {
    public:
        EX_IncorrectVersionSelected();
    };

    explicit TDeviceToolManagerBase(TDeviceToolInitParameterBase *initParameterBlock);
    virtual ~TDeviceToolManagerBase();
    TDeviceToolManagerBase(const TDeviceToolManagerBase &) = delete;
    TDeviceToolManagerBase &operator=(const TDeviceToolManagerBase &) = delete;

    // The new size of the tool area, for the package's tool managers.
    virtual void Resize(int height, int width) = 0;
    virtual void SetEnabledFlag(bool enabled) = 0;
    // Rebuilds the language reader (a copy of the given one, else read from
    // the file) and the components' link, see replaceLanguageReader.
    virtual void ReinitLanguage(LangReader *reader, std::string languageFile) = 0;
    // The start-options window of the package.
    virtual void SetDeviceToolStartOptions() = 0;

    void closeCommunication();
    void openCommunication();
    // Opens the serial channel again when it is not open (its device went
    // away, or was not there when the package started), so that a transfer
    // reaches the port the COM number leads to now.
    void reopenLostChannel();
    // Shows the settings in the mode; true when the user accepted them.
    bool displayCommunicationOptions(int mode);
    // Reads all parameters from the device; failures become a kind-128
    // message "error.cannot_load_parameter". Never throws.
    void loadDeviceActualParameter();
    // Writes them to the device; a locked session shows the box
    // "error.active_session_locked", other failures become a kind-128
    // message "error.cannot_save_parameter". Never throws.
    void saveDeviceActualParameter();
    // Resets them to the standard values. Never throws.
    void setParameterStd();
    void createVUNDCfgManager();
    void deleteVUNDCfgManager();

    // The communication-dialog mode of a device-type code: 3 serial and
    // Ethernet, 2 Ethernet only, 1 serial only.
    static int communicationMode(std::uint16_t deviceTypeCode);

    TKommunicationDialogForm *communicationDialog() const { return m_communicationDialog.get(); }
    PtkTelnetClient *telnetClient() const { return m_telnetClient.get(); }
    TDeviceToolInitParameterBase *initParameterBlock() const { return m_initParameterBlock; }
    bool enabledFlag() const { return m_enabledFlag; }

protected:
    void setUp();
    void registerApplicationItem();
    void unregisterApplicationItem();
    void registerToolManagerBaseItem();
    void unregisterToolManagerBaseItem();
    void createCommunicationDialog();
    void createTelnetClient();
    void tearDown();
    // The package's language reader anew: a copy of reader, or without one
    // the container file, and the components' link rebuilt with it. The new
    // texts are read before the old ones go: a file that cannot be read
    // leaves reader, link and texts as they were (false). For ReinitLanguage.
    bool replaceLanguageReader(LangReader *reader, const std::string &languageFile);
    // The package's part of ReinitLanguage before its tools are re-labelled:
    // the reader replaced and the components' link rebuilt with it, both
    // only when the new reader could be made; then the status bar's channel
    // texts in the new language.
    bool renewLanguage(LangReader *reader, const std::string &languageFile);

    std::string m_firstText;
    std::string m_secondText;
    bool m_enabledFlag = true;

private:
    // The tool page control disabled for one transfer, enabled again on
    // every way out.
    class PageControlLock;

    TDeviceToolInitParameterBase *m_initParameterBlock;
    std::unique_ptr<TKommunicationDialogForm> m_communicationDialog;
    std::unique_ptr<PtkTelnetClient> m_telnetClient;
};

// The callback of the item "ToolManagerBase": lets the window thread
// process its pending messages (never user input, so no command starts
// inside a transfer), so that the windows stay alive during a device
// dialogue. Does nothing on the serial and telnet read threads that post
// traffic notifications.
void toolManagerBaseNotification(NotificationMsgBase *message);
