/*
 * Adds a type level above PtkInterface, with the same constructors and behaviour.
 */
#pragma once

#include "PtkInterface.h"

class PtkItfQuilbyBase : public PtkInterface {
public:
    using PtkInterface::PtkInterface;
};
