#pragma once

#include "SimulatedDevice.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

// A Tarnel 8 positioning device on the pseudo-terminal: 894 bytes of
// parameter memory, the version query "V", store telegrams
// "PT" kind(3) address(3) hex data, block check (acknowledged by "PS0"), read
// telegrams "PR30" address(3) count(3) (answered "PT30n" address hex data,
// block check) and the reset "H". The block check is the XOR of all
// characters before it, lifted by 0x20 below 0x20, 0x7F becoming a blank.
//
// A fault mode can be set for the block telegrams from a given one on (the
// version query is answered as usual).
class SimulatedTarnel8 : public SimulatedDevice {
public:
    static constexpr std::size_t memorySize = 894;

    enum class Fault {
        None,
        Silent,       // no answer
        Late,         // the answer after the delay
        WrongBcc,     // a read reply whose block check is off by one
        OtherAddress, // a read reply for the next block's address
        ShortData,    // a read reply one byte short
        WrongAck,     // a store acknowledged with "PS1"
    };

    SimulatedTarnel8();
    ~SimulatedTarnel8() override;

    // firstBlock counts the block telegrams (store and read) from 0.
    void setFault(Fault fault, std::size_t firstBlock = 0,
                  std::chrono::milliseconds delay = std::chrono::milliseconds(0));
    // Empty: the version query stays unanswered.
    void setVersionReply(const std::string &reply);
    // Answers the next version queries, one each, before the usual reply.
    void queueVersionReply(const std::string &reply);
    // Unrelated messages sent before every answer.
    void setChatter(std::size_t count);

    std::vector<std::uint8_t> memory() const;
    void setMemory(const std::vector<std::uint8_t> &bytes);
    std::size_t resets() const;

    static char telegramBcc(const std::string &body);

protected:
    void onFrame(const std::string &frame) override;

private:
    void answer(const std::string &body, bool late);
    std::string storeBlock(const std::string &frame);
    std::string readBlock(const std::string &frame, Fault fault);

    mutable std::mutex m_memoryMutex;
    std::array<std::uint8_t, memorySize> m_memory{};
    std::string m_versionReply = "Tarnel8-V1.05 2026";
    std::deque<std::string> m_queuedVersionReplies;
    Fault m_fault = Fault::None;
    std::size_t m_firstFaultyBlock = 0;
    std::chrono::milliseconds m_delay{0};
    std::size_t m_blocks = 0;
    std::size_t m_chatter = 0;
    std::size_t m_resets = 0;
};
