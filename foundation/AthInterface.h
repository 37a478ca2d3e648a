#pragma once

#include "AthActionManager.h"
#include "KelBase.h"
#include "KelSingleInstance.h"

#include <memory>

// The access-level interface, registered as the single instance of
// AthInterface while it lives. Callers take a user of it before they ask
// AthControl::currentLevel(); without one they get EX_InstanceNotExists.
class AthInterface : public KelBase {
public:
    // EX_InstanceExists when one is registered already.
    AthInterface();
    ~AthInterface() override;
    AthInterface(const AthInterface &) = delete;
    AthInterface &operator=(const AthInterface &) = delete;

    AthActionManager &actionManager() { return m_actions; }

private:
    std::unique_ptr<KelSingleInstance<AthInterface>> m_registration;
    AthActionManager m_actions;
};
