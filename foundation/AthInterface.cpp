/*
 * Ties the registration as single instance to the object's own lifetime.
 */
#include "AthInterface.h"

AthInterface::AthInterface() : m_registration(std::make_unique<KelSingleInstance<AthInterface>>(this)) {}

AthInterface::~AthInterface() = default;
