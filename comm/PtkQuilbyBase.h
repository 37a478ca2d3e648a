#pragma once

#include "PtkBase.h"

// A protocol of the device family: one whose receiver can be reset to idle.
class PtkQuilbyBase : public PtkBase {
public:
    using PtkBase::PtkBase;
    virtual void resetReceiver() = 0;
};
