#pragma once

#include "KelBase.h"
#include "KelSingleInstance.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The access-level service: the current user's authority level. Registered
// as the single instance of AthControl while it lives. No deliverable creates
// one yet, so currentLevel() fails with EX_InstanceNotExists and callers fall
// back as they must.
class AthControl : public KelBase {
public:
    struct LevelItem {
        std::uint16_t value = 0;
        std::string name;
    };

    // EX_InstanceExists when an access-level service is registered already.
    AthControl();
    ~AthControl() override;
    AthControl(const AthControl &) = delete;
    AthControl &operator=(const AthControl &) = delete;

    // How the level is found and changed is left to the service that derives
    // from this class; the base throws EX_PureVirtualFunctionCalled.
    virtual std::uint16_t determineLevel();
    virtual void changeLevel(std::uint16_t level);
    virtual void setName(const std::string &name);

    // The registered service's level; EX_InstanceNotExists without one.
    static std::uint16_t currentLevel();

    // The level names, lowest first; the second list also has "customer".
    static const std::vector<std::string> &levelNames();
    static const std::vector<std::string> &levelNamesWithCustomer();

    std::uint16_t level = 0;
    const std::string &getName() const { return m_name; }
    std::vector<LevelItem> &levels() { return m_levels; }

private:
    std::unique_ptr<KelSingleInstance<AthControl>> m_registration;
    std::string m_name;
    std::vector<LevelItem> m_levels;
};
