/*
 * Gives the base behaviour of the access-level service: the object registers itself on
 * construction, and currentLevel() finds it through that registration.
 */
#include "AthControl.h"

#include "EX_Base.h"

namespace {
const char *const kPlace = "src\\athcontrol";
}

AthControl::AthControl() : m_registration(std::make_unique<KelSingleInstance<AthControl>>(this)) {}

AthControl::~AthControl() = default;

std::uint16_t AthControl::determineLevel()
{
    throw EX_PureVirtualFunctionCalled(kPlace);
}

void AthControl::changeLevel(std::uint16_t)
{
    throw EX_PureVirtualFunctionCalled(kPlace);
}

void AthControl::setName(const std::string &name)
{
    // Unlike the two operations above, this one works in the base class and does not throw.
    m_name = name;
}

std::uint16_t AthControl::currentLevel()
{
    // Reads the stored level field of the registered object; determineLevel() is not called.
    KelSingleInstance<AthControl>::User control;
    return control->level;
}

const std::vector<std::string> &AthControl::levelNames()
{
    static const std::vector<std::string> names{"user", "maintenance", "service", "varnholt-production",
                                                "varnholt-development"};
    return names;
}

const std::vector<std::string> &AthControl::levelNamesWithCustomer()
{
    // The extra entry shifts what follows: "service" has index 2 in the shorter list and 3 here,
    // so an index fits only the list it came from.
    static const std::vector<std::string> names{"user",    "maintenance",         "customer",
                                                "service", "varnholt-production", "varnholt-development"};
    return names;
}
