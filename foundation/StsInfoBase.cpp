/*
 * Ties the single-instance registration to the object's lifetime through m_registration.
 */
#include "StsInfoBase.h"

StsInfoBase::StsInfoBase() : m_registration(std::make_unique<KelSingleInstance<StsInfoBase>>(this)) {}

StsInfoBase::~StsInfoBase() = default;
