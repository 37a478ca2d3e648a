#pragma once

#include "DeviceToolPackage.h"
#include "DeviceToolPackageTable.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

class CfgBaseDevice;
class LangReader;
class TDeviceToolInitParameterBase;
class TQuilbyMainForm;

// The device-tool package of the selected tree node: the package state, the
// create and delete sequences, and the device commands that call into the
// package (transfers with their questions, the unsafe parameter mode,
// communication settings, reconnect, resize, language, start options). The
// window's handlers forward here; every call into the package goes through
// DeviceToolPackage (exports by name, under catch (...)).
//
// The tree's selection change drives it:
//     host.deleteDeviceTools();         // the previous node's tools go
//     host.createDeviceTools(device);   // the device found for the item; or createProjectTools()
//     host.closeAndOpenCommunication(); // unless the package file name is "project.bpl"
//
// Window thread only. The package keeps the block's pointer from its create
// export until _DeleteDeviceTools returns; the host deletes the block after
// unloading or when the next block is made.
class PackageHost {
public:
    explicit PackageHost(TQuilbyMainForm &window);
    ~PackageHost();
    PackageHost(const PackageHost &) = delete;
    PackageHost &operator=(const PackageHost &) = delete;

    // Tests: packages from a folder of their own; the wait of the
    // communication dialogue's redraw (100 ms).
    void setPackageFolder(const std::filesystem::path &folder) { m_package.setFolder(folder); }
    void setRedrawWait(std::chrono::milliseconds wait) { m_redrawWait = wait; }

    bool isLoaded() const { return m_package.isLoaded(); }
    const DeviceToolPackage &package() const { return m_package; }
    // The current block (null when none).
    const TDeviceToolInitParameterBase *initParameterBlock() const { return m_block.get(); }

    // The device found for the tree's current item (by its key path)
    // becomes the selected device, the package of its type code the package
    // file name, and that package's create command runs
    // (CreateHubbo30ToolsExecute, ...). Null: nothing is chosen or created.
    void createDeviceTools(CfgBaseDevice *device);
    // Sets "project.bpl" and runs CreateProjectToolsExecute with the device
    // found at the item's text path (null, as a rule).
    void createProjectTools(CfgBaseDevice *deviceAtTextPath = nullptr);
    // The create command of a table entry for the selected device (the
    // package file name is set).
    void runCreateCommand(const DeviceToolPackageEntry &entry);
    // DeleteDeviceToolsExecute.
    void deleteDeviceTools();
    // Before the project is deleted: the tools go, and nothing keeps a
    // pointer into the project (selected device, block).
    void forgetProject();

    // SaveToDeviceExecute, LoadFromDeviceExecute, LoadStandardValuesExecute.
    void saveToDevice();
    void loadFromDevice();
    void setParameterStd();
    void resizeTools(int height, int width);
    void reinitLanguage(LangReader *reader, const std::string &deviceLanguageFile);
    // DeviceDisplayKommunicationDialogExecute.
    void displayCommunicationDialog();
    // The package's _DisplayCommunicationOptions: true when the user changed
    // the settings.
    bool displayCommunicationOptions();
    // ToolOptionsClick.
    void setDeviceToolStartOptions();
    void closeAndOpenCommunication();
    // The package's _IsCommunicationOK; false without a package.
    bool isCommunicationOK();
    // MainMenuOptionsModeUnsafeClick; wasOn: the check mark before the click.
    void unsafeModeClick(bool wasOn);
    bool unsafeMode() const;

private:
    template <class Block> void createAndLoad(const DeviceToolPackageEntry &entry);
    void setButtonsEnabled(bool enabled);
    // Asks the transfer question; true to go on.
    bool confirmTransfer(const char *questionId) const;
    void transfer(const char *exportName, const char *questionId, const char *errorId, bool toDevice);
    void hideStatusBar();
    // The box of a package that loads without tools: its file and the reason.
    void showLoadFailure(const std::string &reason);

    TQuilbyMainForm &m_window;
    DeviceToolPackage m_package;
    // The block, deleted as the class it was made as (its destructor is not virtual).
    using BlockPointer = std::unique_ptr<TDeviceToolInitParameterBase, void (*)(TDeviceToolInitParameterBase *)>;
    BlockPointer m_block;
    std::chrono::milliseconds m_redrawWait{100};
};
