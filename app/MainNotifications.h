#pragma once

#include <memory>

class NotificationMsgBase;
class NotificationQuilby;

// The main program's notification registry with its item
// "ErrorWarningMessage", and the callbacks the main window hands to every
// device-tool package.
//
// Threads: packages post from their serial and telnet read threads. The
// callbacks touch windows only on the window thread: called on another
// thread they copy the message's kind and text and queue the work to the
// window thread (the sender frees the message right after); on the window
// thread they run at once.
class MainNotifications {
public:
    MainNotifications();
    ~MainNotifications();

    // CreateNotificationExecute: the module's NotificationQuilby
    // (EX_InstanceExists when one exists).
    void create();
    // RegisterErrorNotificationExecute / UnRegisterErrorNotificationExecute;
    // exceptions dropped; nothing without a registry.
    void registerErrorItem();
    void unregisterErrorItem();
    // DeleteNotificationExecute: the registry goes; an exception passes on.
    void remove();
    bool exists() const;

    static constexpr const char *errorItemName = "ErrorWarningMessage";

private:
    std::unique_ptr<NotificationQuilby> m_registry;
};

// The item "ErrorWarningMessage": a kind-128 message's text is a key of the
// language panel "EXCEPTIONS"; each key word in it ("message", "warning",
// "error") shows one box of that kind.
void onErrorWarningMessage(NotificationMsgBase *message);
// The packages' item "Application": the message's kinds become the main
// window's button states.
void onDeviceToolNotification(NotificationMsgBase *message);
// The packages' error callback: an error box.
void reportDeviceToolError();
