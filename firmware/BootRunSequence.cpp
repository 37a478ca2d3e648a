/*
 * Drives a firmware download as a fixed sequence of host calls, with no window code of its own.
 * performBoot decides between one run and two; a run goes through beginRun, the library's boot
 * call and endRun, and relies on an earlier initBuffer having handed the files and port to the
 * library. What the user sees travels through m_progress.state, which is changed first and then
 * shown with m_host.refresh(). The ready flag links the steps: performBoot raises it and a failure
 * lowers it, so a failed first half stops the second.
 */
#include "BootRunSequence.h"

#include "BootTables.h"
#include "BootTexts.h"

#include <algorithm>
#include <cctype>

namespace boot {

namespace {

constexpr int messageBoxOk = 0;
constexpr int messageBoxYesNo = 4;

// Searches cell (1, 1) in any letter case, so "my_Boot.mot" matches and an empty cell gives false.
// initBuffer clears that cell, so the answer depends on what was written there since the last
// preparation.
bool fileNameHasBoot(const VersionGrid &grid)
{
    std::string name = grid.at(1, 1);
    // toupper is defined only for unsigned char values and EOF; a plain negative char would be
    // outside its range.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return name.find("BOOT") != std::string::npos;
}

} // namespace

BootRunSequence::BootRunSequence(BootRunHost &host, BootProgress &progress)
    : m_host(host), m_progress(progress)
{
}

// Options are saved before the dialog's values are read, and the records are built before
// beginInit locks the controls. A refused text and a library error both still reach endInit, so
// the controls open again; only result 0 counts as success.
bool BootRunSequence::initBuffer(int argument)
{
    m_host.saveOptions();
    const BootDialogValues values = m_host.dialogValues();
    const KommControls comm = m_host.communicationControls();
    const Preparation prepared = prepare(values, comm, bootPortPath(comm.portText), argument);
    // Kept before the outcome is known, so followMovedPort measures a move against the last
    // attempt, successful or not.
    lastPreparation = prepared;
    ++preparations;

    // BootBeginInit.
    BootProgress::State &state = m_progress.state;
    state.drawing = false;
    state.cancel = false;
    state.grid.clearColumns(1, 3);
    m_progress.options.typeCode = values.typeCode;
    m_progress.options.deviceItem = values.deviceItem;
    m_host.beginInit();
    m_host.refresh();

    // A text that does not fit its field is refused as the library would
    // refuse the file or port, without calling it.
    const std::uint8_t result =
        prepared.refusal ? prepared.refusal
                         : m_host.initBootBuffer(prepared.deviceCode, prepared.comm, prepared.parameter);

    // BootEndInit.
    state.progress = 0;
    state.stateLine.clear();
    m_host.refresh();
    // Success leaves ready as it was, so a preparation between two runs cannot revive a click that
    // has already failed.
    if (result != 0) {
        m_host.showResult(result);
        ready = false;
    }
    m_host.endInit(result == 0);
    return result == 0;
}

// An unchanged path gives true without a library call. After a move the answer is that of a fresh
// preparation.
bool BootRunSequence::followMovedPort(int selectionItem)
{
    // The records carry the device path of their preparation; a device
    // that came back on another line while the dialog was open is found
    // there only when the mapping is read again now.
    if (preparations == 0)
        return true;
    const std::string now = bootPortPath(m_host.communicationControls().portText);
    if (now == portPathOf(lastPreparation.comm))
        return true;
    return initBuffer(selectionArgument(selectionItem));
}

// deviceChanged and verifying are reset because endRun reads them to describe the device. The
// callback counter is not reset here; the callers do that first.
void BootRunSequence::beginRun()
{
    BootProgress::State &state = m_progress.state;
    state.stateLine.clear();
    state.progress = 0;
    state.cancel = false;
    state.deviceChanged = false;
    state.verifying = false;
    state.grid.clearColumns(3, 3);
    m_host.beginRun();
    m_host.refresh();
}

void BootRunSequence::run()
{
    m_progress.state.callbackCount = 0;
    beginRun();
    endRun(m_host.startApplicationBoot());
}

// Item 1 on a two-run device writes once; item 2 prepares the application with initBuffer(0) after
// a good first run and runs again. Both finish with initBuffer(1), so the next click starts at the
// boot loader.
void BootRunSequence::performBoot()
{
    const BootDialogValues values = m_host.dialogValues();
    if (!followMovedPort(values.selectionItem))
        return;
    const bool twoRunDevice = values.typeCode == typecode::tarnel8 || values.typeCode == typecode::quilby8;
    if (!twoRunDevice || (values.selectionItem != 1 && values.selectionItem != 2)) {
        run();
        return;
    }
    m_progress.state.callbackCount = 0;
    ready = true;
    beginRun();
    if (ready)
        endRun(m_host.startApplicationBoot());
    if (values.selectionItem == 2 && ready) {
        m_progress.state.callbackCount = 0;
        initBuffer(0);
        if (ready) {
            beginRun();
            if (ready)
                endRun(m_host.startApplicationBoot());
        }
    }
    initBuffer(1);
}

void BootRunSequence::endRun(std::uint8_t result)
{
    const BootDialogValues values = m_host.dialogValues();
    const bool quilby8Family =
        values.deviceItem == deviceItemQuilby8 || values.deviceItem == deviceItemTarnel8;
    // Only a Yes to the question sets this, so an error, a missing language reader or an empty
    // text skips the verification.
    bool verify = false;
    if (result != 0) {
        constexpr std::uint8_t cancelled = 60;
        // With deviceChanged false the code does not matter. With it true, 60 on a Quilby 8 or
        // Tarnel 8 item gives PartlyWrittenLoaderLeft, elsewhere PartlyWritten.
        const DeviceLeft left = !m_progress.state.deviceChanged ? DeviceLeft::Unchanged
                                : quilby8Family && result == cancelled ? DeviceLeft::PartlyWrittenLoaderLeft
                                                                       : DeviceLeft::PartlyWritten;
        m_host.showRunResult(result, deviceStateText(left));
        ready = false;
    } else if (const std::optional<std::string> title = languageText("b_message_message")) {
        // The dereference holds because title has a value: both lookups depend only on whether a
        // reader exists.
        const std::string message =
            *languageText(quilby8Family ? "b_message_completed" : "b_massage_data_verify");
        if (!title->empty() && !message.empty()) {
            if (quilby8Family) {
                // The boot-loader half of a two-run click ends without a box.
                if (!(values.selectionItem == 2 && fileNameHasBoot(m_progress.state.grid)))
                    m_host.box(*title, message, messageBoxOk);
            } else {
                verify = m_host.question(*title, message, messageBoxYesNo);
            }
        }
    }

    // The options stay locked through the verification and the factory
    // default: a file or rate changed under them would be prepared while
    // the library still works on the device.
    if (m_progress.state.deviceState == 1) {
        initBuffer(selectionArgument(values.selectionItem));
        m_host.lockRun();
    }

    // Starts as the run's result, so the factory default is withheld after a failed run as well as
    // after a failed verification.
    std::uint8_t last = result;
    if (verify && m_host.verificationChecked()) {
        last = m_host.verifyApplicationCode();
        if (last != 0) {
            // The read-back puts the device into its boot loader first.
            m_host.showRunResult(last, m_progress.state.verifying ? deviceStateText(DeviceLeft::InBootLoader)
                                                                  : std::string());
            ready = false;
        } else if (const std::optional<std::string> title = languageText("b_message_message")) {
            const std::string message = *languageText("b_message_data_identical");
            if (!title->empty() && !message.empty())
                m_host.box(*title, message, messageBoxOk);
        }
        if (m_host.displayReadChecked())
            m_host.showFlashData();
    }

    if (last == 0 && !fileNameHasBoot(m_progress.state.grid))
        m_host.setFactoryDefault();
    m_host.reopenOptions();

    BootProgress::State &state = m_progress.state;
    state.progress = 0;
    state.cancel = false;
    state.stateLine.clear();
    // On the Dremo 200 column 2 belongs to a boot file and stays; elsewhere it is the boot
    // kernel's.
    if (values.typeCode != typecode::dremo200)
        state.grid.clearColumns(2, 2);
    state.grid.clearColumns(3, 5);
    // No radio button has the number -1, so none stays checked.
    state.deviceState = -1;
    m_host.endRun();
    m_host.refresh();
}

} // namespace boot
