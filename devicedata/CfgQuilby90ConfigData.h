#pragma once

#include "CfgBlockMember.h"
#include "CfgQuilby90CommandGroups.h"

#include <string>
#include <vector>

// Quilby 90 and 90CAX readers. The 2048-byte image does not travel in raw
// blocks: the reader is switched into its parameter modes, lists the command
// groups it knows ("3?AP"), and every group is read ("3?<group>") or written
// ("3<group><values>") as text, converted through the command-group file.
// A store ends with "3EEW", the mode commands, the write of the external
// parameter memory when the reader asks for it, and the restart.
class CfgQuilby90ConfigData : public CfgBlockMember<CfgQuilby90ConfigData> {
public:
    static const CfgBlockFamily family;

    CfgQuilby90ConfigData(CfgQuilbyCmdBase *commandSet, std::uint32_t imageSize, std::int32_t configDataId,
                          std::uint16_t typeCode);

    // from and to are only checked; every group the reader lists travels.
    int store(std::uint32_t from, std::uint32_t to, bool lastBlock) override;
    int load(std::uint32_t from, std::uint32_t to) override;

    // The version reply up to its first "/", without blanks and dots.
    std::string readDeviceVersion(const std::string &expected, const std::string &required) override;

    // One mode command ("11", "13", "18"), answered with its own text.
    bool sendModeCommand(const std::string &text);
    // The reply to "3?AP": the list of command groups.
    std::string queryCommandGroups();
    // 0 store, 1 load: the whole group transfer with its fixed steps. A load
    // puts the groups into the image only when the whole transfer went through.
    void transferCommandGroups(int mode);
    bool loadCommandGroup(const std::string &group);
    // The group's values into image (a copy of the image bytes).
    bool loadCommandGroup(const std::string &group, std::vector<std::uint8_t> &image);
    bool storeCommandGroup(const std::string &group);
    // "8?PS": whether the external parameter memory is to be written.
    bool queryExternalParameters();

    // The group names of a list reply, from its first "C", in their order.
    static std::vector<std::string> splitGroupList(const std::string &reply);
    // Whether an answer to "8?PS" asks for the external parameter write.
    static bool wantsExternalWrite(const std::string &reply);

    CfgQuilby90CommandGroups &commandGroups() { return m_groups; }

private:
    CfgQuilby90CommandGroups m_groups;
};
