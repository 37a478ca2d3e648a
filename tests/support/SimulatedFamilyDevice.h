#pragma once

#include "SimulatedDevice.h"
#include "SimulatedMeasurement.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A device of one of the configuration-data families on the pseudo-terminal:
// it holds a parameter memory and answers the telegrams of its family's
// grammar. Frames are STX, telegram, CR LF (the framing defaults).
//
// Grammars:
//  - Blocks: "PT" + kind + address + hexadecimal bytes (segments after ";"
//    carry three-digit addresses) + block check, acknowledged by the mode's
//    acknowledgement; "PR" [+ "30"] + address + count [+ block check],
//    answered by "PT300" + address + bytes + block check; "H" answered by the
//    restart reply; "V" by the version replies in turn.
//  - Zirn: "C" + two hexadecimal address digits + upper-case bytes, answered
//    by "Q1"; "GFF00" answered by the load head and the whole memory.
//  - Quilby90: the mode commands echoed, "3?AP" answered by "3AP" and the
//    group list, "3?<g>" by "3<g>" and the group's text, "3<g><text>" stores
//    the text and answers "3<g>", "8?PS" by the external reply, "H" by the
//    restart reply.
class SimulatedFamilyDevice : public SimulatedDevice {
public:
    enum class Grammar { Blocks, Zirn, Quilby90 };

    struct Mode {
        Grammar grammar = Grammar::Blocks;
        std::size_t memorySize = 894;
        int addressDigits = 3;
        std::string acknowledgement = "PS0";
        bool readTelegramBcc = false;
        std::vector<std::string> versionReplies = {"Tarnel 8 V1.00"};
        std::string restartReply = "S"; // empty: the device stays silent after "H"
        std::string readKind{};         // not empty: only read telegrams of this kind are answered
        std::string zirnLoadHead = "G000";
        std::string externalReply = "8PS";
        // Not empty: the device address every frame of the tool begins with
        // (the Hubbo 30 and 31 are spoken to as "00"); it is taken off first.
        std::string address{};
        // The positioning devices' measurement output (see SimulatedMeasurement).
        bool measurementOutput = false;
    };

    // What the device does wrong, for the failure cases.
    struct Faults {
        bool silent = false;           // answers nothing
        int answerCount = -1;          // answers this many telegrams, then is silent (-1: all)
        int chatterBefore = 0;         // unrelated messages before every answer
        std::string chatterFor{};      // only before the answer to this telegram (empty: every one)
        bool wrongBcc = false;         // read replies with a wrong block check
        int addressShift = 0;          // read replies for another address
        int missingBytes = 0;          // read replies with fewer bytes
        std::string acknowledgement{}; // overrides the store acknowledgement
        // From 0 on: the faults hit the block telegrams ("PT", "PR") only,
        // from this one (counted from 0) on; -1: every telegram.
        int fromBlock = -1;
        std::chrono::milliseconds late{0}; // the answers come after this pause
    };

    explicit SimulatedFamilyDevice(const Mode &mode);
    ~SimulatedFamilyDevice() override;

    void setFaults(const Faults &faults);
    // The version replies, in turn (the last one repeats); an empty reply
    // leaves the query unanswered.
    void setVersionReplies(const std::vector<std::string> &replies);

    std::vector<std::uint8_t> memory() const;
    void setMemory(const std::vector<std::uint8_t> &bytes);

    // Quilby 90: the group list ("COa,GN,BG") and each group's device text.
    void setGroupList(const std::string &list);
    void setGroupText(const std::string &group, const std::string &text);
    std::string groupText(const std::string &group) const;

    // The telegrams received so far (the frames without prefix and suffix).
    std::vector<std::string> telegrams() const { return frames(); }

    // The measurement output; null when the mode has none.
    SimulatedMeasurement *measurement() { return m_measurement.get(); }

    // The telegram block check (mode 3) the tool puts on its telegrams.
    static char telegramBcc(const std::string &text);

protected:
    void onFrame(const std::string &frame) override;

private:
    std::vector<std::string> answer(const std::string &telegram, const Faults &faults);
    std::vector<std::string> answerBlocks(const std::string &telegram, const Faults &faults);
    std::vector<std::string> answerZirn(const std::string &telegram, const Faults &faults);
    std::vector<std::string> answerQuilby90(const std::string &telegram);
    std::string versionReply();

    Mode m_mode;
    mutable std::mutex m_stateMutex;
    Faults m_faults;
    int m_answered = 0;
    int m_blocks = 0;
    std::size_t m_versionIndex = 0;
    std::vector<std::uint8_t> m_memory;
    std::string m_groupList;
    std::map<std::string, std::string> m_groups;
    std::unique_ptr<SimulatedMeasurement> m_measurement;
};
