#pragma once

#include "NotificationBase.h"

// The registry that the main program and each package create, one per
// deliverable: the constructor registers it as the single instance of
// NotificationBase (EX_InstanceExists when one exists already).
class NotificationQuilby : public NotificationBase {
public:
    NotificationQuilby();
    // Removes the registration; users still alive are reported as
    // EX_InstanceIsInUse (see KelSingleInstance).
    ~NotificationQuilby() override;

    void registerItem(const NotificationItem &item) override;
    void unregisterItem(const NotificationItem &item) override;
    void notify(std::unique_ptr<NotificationMsgBase> message) override;
};
