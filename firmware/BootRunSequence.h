#pragma once

#include "BootPreparation.h"
#include "BootProgress.h"

#include <cstdint>
#include <string>

// The run control of the firmware download dialog, without the window: the
// buffer preparation (save the options, build the records, prepare the
// library, unlock), the Boot click in one or two runs, the end of a run with
// its messages, the verification, the flash-data panel and the factory
// default. The dialog implements the host: it shows, locks and unlocks its
// controls and makes each library call (on its worker thread, the window
// thread keeping its events meanwhile). Qt-free.
namespace boot {

class BootRunHost {
public:
    virtual ~BootRunHost() = default;

    // --- what the dialog holds ---
    virtual BootDialogValues dialogValues() const = 0;
    virtual KommControls communicationControls() const = 0;
    virtual bool verificationChecked() const = 0;
    virtual bool displayReadChecked() const = 0;

    // --- the library's exports, each run to its end ---
    virtual std::uint8_t initBootBuffer(std::uint8_t deviceCode, const CommRecord &comm,
                                        const ParameterRecord &parameter) = 0;
    virtual std::uint8_t startApplicationBoot() = 0;
    virtual std::uint8_t verifyApplicationCode() = 0;
    virtual std::uint8_t setFactoryDefault() = 0;

    // --- the window ---
    virtual void saveOptions() = 0;
    // Locks the dialog for a preparation (only Cancel enabled).
    virtual void beginInit() = 0;
    // Unlocks it; Boot enabled when the preparation succeeded.
    virtual void endInit(bool prepared) = 0;
    // Locks it for a run and blanks the flash monitor.
    virtual void beginRun() = 0;
    // Locks it again, as for a run, for the calls that follow a run (a
    // preparation in between unlocked it); the flash monitor stays.
    virtual void lockRun() = 0;
    // After a run and what follows it: file button, extended-options item,
    // options group and flash box enabled again (the options group not
    // while the flash-data panel is shown).
    virtual void reopenOptions() = 0;
    // The flash-data panel with the rows read back.
    virtual void showFlashData() = 0;
    // Back to idle: monitor blanked, Boot, Exit and Options enabled, Cancel
    // and Help disabled, cursors default.
    virtual void endRun() = 0;
    // The state shown (grid, progress, state line, device state) changed.
    virtual void refresh() = 0;
    // gui::messageBox flags; true for Yes.
    virtual bool question(const std::string &title, const std::string &text, int flags) = 0;
    virtual void box(const std::string &title, const std::string &text, int flags) = 0;
    virtual void showResult(std::uint8_t code) = 0;
    // The error box of a run's or verification's result, with what the
    // device was left in after the result's own text.
    virtual void showRunResult(std::uint8_t code, const std::string &deviceState) = 0;
};

class BootRunSequence {
public:
    BootRunSequence(BootRunHost &host, BootProgress &progress);

    // BootReady: a further run of the current Boot click may start.
    bool ready = false;
    // The records of the last preparation and how many there were.
    Preparation lastPreparation;
    int preparations = 0;

    // Prepares the library for the next run: argument 1 the boot loader,
    // else the application. True when the library took the files and port.
    bool initBuffer(int argument);
    // The Boot button.
    void performBoot();

private:
    void beginRun();
    void endRun(std::uint8_t result);
    // A run of _StartApplicationBoot, its counter reset first.
    void run();
    // Prepares again when the port's line has moved since the last
    // preparation; false when that preparation failed.
    bool followMovedPort(int selectionItem);

    BootRunHost &m_host;
    BootProgress &m_progress;
};

} // namespace boot
