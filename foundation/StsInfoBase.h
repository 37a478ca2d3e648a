#pragma once

#include "KelBase.h"
#include "KelSingleInstance.h"

#include <memory>

// Status information of the connected device, registered as the single
// instance of StsInfoBase while it lives. Users of the status take a user of
// StsInfoBase and build a KelSingleInstance<StsSkarnInfo>::User from its
// object (see StsSkarnInfo).
class StsInfoBase : public KelBase {
public:
    // EX_InstanceExists when one is registered already.
    StsInfoBase();
    ~StsInfoBase() override;
    StsInfoBase(const StsInfoBase &) = delete;
    StsInfoBase &operator=(const StsInfoBase &) = delete;

private:
    std::unique_ptr<KelSingleInstance<StsInfoBase>> m_registration;
};
