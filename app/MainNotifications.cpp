#include "MainNotifications.h"

#include "GuiBoundary.h"
#include "KelMessageBox.h"
#include "LangReader.h"
#include "NotificationItem.h"
#include "NotificationMsgBase.h"
#include "NotificationQuilby.h"
#include "TQuilbyMainForm.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <cstdint>
#include <string>
#include <vector>

MainNotifications::MainNotifications() = default;

MainNotifications::~MainNotifications() = default;

void MainNotifications::create()
{
    m_registry = std::make_unique<NotificationQuilby>();
}

bool MainNotifications::exists() const
{
    return KelSingleInstance<NotificationBase>::instanceExists();
}

void MainNotifications::registerErrorItem()
{
    try {
        if (!exists())
            return;
        KelSingleInstance<NotificationBase>::User user;
        user->registerItem(NotificationItem(errorItemName, &onErrorWarningMessage));
    } catch (...) {
    }
}

void MainNotifications::unregisterErrorItem()
{
    try {
        if (!exists())
            return;
        KelSingleInstance<NotificationBase>::User user;
        user->unregisterItem(NotificationItem(errorItemName, &onErrorWarningMessage));
    } catch (...) {
    }
}

void MainNotifications::remove()
{
    if (!exists())
        return;
    {
        KelSingleInstance<NotificationBase>::User user;
    }
    m_registry.reset();
}

namespace {

// Runs the work on the window thread: at once when already there, else queued
// (the work holds copies, never the sender's message).
void onWindowThread(std::function<void()> work)
{
    if (gui::onWindowThread()) {
        work();
        return;
    }
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

void showErrorWarning(const std::string &message)
{
    // "key\ndetail": the key's text, then the detail (what failed, why) after it.
    const std::string::size_type cut = message.find('\n');
    const std::string text = message.substr(0, cut);
    const std::string detail = cut == std::string::npos ? std::string() : message.substr(cut + 1);
    struct Box {
        std::string text;
        std::string caption;
        int flags;
    };
    std::vector<Box> boxes;
    {
        if (!KelSingleInstance<LangReader>::instanceExists())
            return;
        // The texts are copied, so no reader user lives on while a box is open.
        KelSingleInstance<LangReader>::User reader;
        for (const Box &row : {Box{"message", "", 64}, Box{"warning", "", 48}, Box{"error", "", 16}})
            if (text.find(row.text) != std::string::npos) {
                // A bare "error" would read as the box's title twice: its
                // description says it in a sentence.
                std::string first = reader->getText("EXCEPTIONS", text);
                if (text == row.text && !reader->getDescription("EXCEPTIONS", text).empty())
                    first = reader->getDescription("EXCEPTIONS", text);
                boxes.push_back({first + (detail.empty() ? "" : "\n\n" + detail),
                                 reader->getText("EXCEPTIONS", row.text), row.flags});
            }
    }
    for (const Box &box : boxes)
        gui::messageBox(TQuilbyMainForm::instance(), box.text, box.caption, box.flags);
}

void handleDeviceToolNotification(std::uint32_t kind, const std::string &text)
{
    TQuilbyMainForm *window = TQuilbyMainForm::instance();
    if (!window)
        return;
    if (kind & NotificationMsgBase::KindParameterChanged) {
        window->SetButtonsProjectChangedExecute(nullptr);
        window->DeviceConfigurationChangedEnabledExecute(nullptr);
    }
    if (kind & NotificationMsgBase::KindStored) {
        // A store of edits puts them into the project's device: the project
        // has to be saved again to keep them.
        if (window->deviceConfigurationChanged())
            window->SetButtonsProjectChangedExecute(nullptr);
        window->DeviceConfigurationChangedDisabledExecute(nullptr);
    }
    if (kind & NotificationMsgBase::KindLoaded) {
        window->SetButtonsProjectChangedExecute(nullptr);
        window->DeviceConfigurationChangedDisabledExecute(nullptr);
    }
    if ((kind & NotificationMsgBase::KindRequest) && text == "SHOW_COMMUNICATION_DIALOG")
        window->DeviceDisplayKommunicationDialogExecute(nullptr);
    if (kind & NotificationMsgBase::KindUserMessage) {
        // A failure of the device's channel shows on the lamp as well.
        window->redrawCommunicationPanel();
        showErrorWarning(text);
        if (TQuilbyMainForm *still = TQuilbyMainForm::instance())
            still->redrawCommunicationPanel();
    }
}

} // namespace

void onErrorWarningMessage(NotificationMsgBase *message)
{
    try {
        if (!message || !message->isKind(NotificationMsgBase::KindUserMessage))
            return;
        onWindowThread([text = message->getMessageText()] {
            gui::guarded("onErrorWarningMessage", [&] { showErrorWarning(text); });
        });
    } catch (...) {
    }
}

void onDeviceToolNotification(NotificationMsgBase *message)
{
    try {
        if (!message)
            return;
        onWindowThread([kind = message->getKind(), text = message->getMessageText()] {
            gui::guarded("onDeviceToolNotification", [&] { handleDeviceToolNotification(kind, text); });
        });
    } catch (...) {
    }
}

void reportDeviceToolError()
{
    try {
        NotificationBase::post(true, NotificationMsgBase::KindUserMessage, 0, "error");
    } catch (...) {
    }
}
