#include "BootRunSequence.h"

#include "BootTables.h"
#include "BootTexts.h"

#include <algorithm>
#include <cctype>

namespace boot {

namespace {

constexpr int messageBoxOk = 0;
constexpr int messageBoxYesNo = 4;

bool fileNameHasBoot(const VersionGrid &grid)
{
    std::string name = grid.at(1, 1);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return name.find("BOOT") != std::string::npos;
}

} // namespace

BootRunSequence::BootRunSequence(BootRunHost &host, BootProgress &progress)
    : m_host(host), m_progress(progress)
{
}

void BootRunSequence::initBuffer(int argument)
{
    m_host.saveOptions();
    const BootDialogValues values = m_host.dialogValues();
    const KommControls comm = m_host.communicationControls();
    const Preparation prepared = prepare(values, comm, bootPortPath(comm.portText), argument);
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
    if (result != 0) {
        m_host.showResult(result);
        ready = false;
    }
    m_host.endInit(result == 0);
}

void BootRunSequence::beginRun()
{
    BootProgress::State &state = m_progress.state;
    state.stateLine.clear();
    state.progress = 0;
    state.cancel = false;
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

void BootRunSequence::performBoot()
{
    const BootDialogValues values = m_host.dialogValues();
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
    bool verify = false;
    if (result != 0) {
        m_host.showResult(result);
        ready = false;
    } else if (const std::optional<std::string> title = languageText("b_message_message")) {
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

    m_host.reopenOptions();
    if (m_progress.state.deviceState == 1)
        initBuffer(selectionArgument(values.selectionItem));

    std::uint8_t last = result;
    if (verify && m_host.verificationChecked()) {
        last = m_host.verifyApplicationCode();
        if (last != 0) {
            m_host.showResult(last);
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

    BootProgress::State &state = m_progress.state;
    state.progress = 0;
    state.cancel = false;
    state.stateLine.clear();
    if (values.typeCode != typecode::dremo200)
        state.grid.clearColumns(2, 2);
    state.grid.clearColumns(3, 5);
    state.deviceState = -1;
    m_host.endRun();
    m_host.refresh();
}

} // namespace boot
