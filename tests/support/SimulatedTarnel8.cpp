#include "SimulatedTarnel8.h"

#include "SimulatedFamilyDevice.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

SimulatedTarnel8::SimulatedTarnel8() = default;

SimulatedTarnel8::~SimulatedTarnel8()
{
    stop();
}

void SimulatedTarnel8::setFault(Fault fault, std::size_t firstBlock, std::chrono::milliseconds delay)
{
    std::lock_guard guard(m_memoryMutex);
    m_fault = fault;
    m_firstFaultyBlock = firstBlock;
    m_delay = delay;
    m_blocks = 0;
}

void SimulatedTarnel8::setVersionReply(const std::string &reply)
{
    std::lock_guard guard(m_memoryMutex);
    m_versionReply = reply;
}

void SimulatedTarnel8::queueVersionReply(const std::string &reply)
{
    std::lock_guard guard(m_memoryMutex);
    m_queuedVersionReplies.push_back(reply);
}

void SimulatedTarnel8::setChatter(std::size_t count)
{
    std::lock_guard guard(m_memoryMutex);
    m_chatter = count;
}

std::vector<std::uint8_t> SimulatedTarnel8::memory() const
{
    std::lock_guard guard(m_memoryMutex);
    return {m_memory.begin(), m_memory.end()};
}

void SimulatedTarnel8::setMemory(const std::vector<std::uint8_t> &bytes)
{
    std::lock_guard guard(m_memoryMutex);
    for (std::size_t i = 0; i < memorySize && i < bytes.size(); ++i)
        m_memory[i] = bytes[i];
}

std::size_t SimulatedTarnel8::resets() const
{
    std::lock_guard guard(m_memoryMutex);
    return m_resets;
}

char SimulatedTarnel8::telegramBcc(const std::string &body)
{
    return SimulatedFamilyDevice::telegramBcc(body);
}

void SimulatedTarnel8::answer(const std::string &body, bool late)
{
    std::size_t chatter = 0;
    std::chrono::milliseconds delay{0};
    {
        std::lock_guard guard(m_memoryMutex);
        chatter = m_chatter;
        delay = m_delay;
    }
    std::string bytes;
    for (std::size_t i = 0; i < chatter; ++i)
        bytes += frame("M" + std::to_string(i));
    if (late)
        std::this_thread::sleep_for(delay);
    send(bytes + frame(body));
}

std::string SimulatedTarnel8::storeBlock(const std::string &telegram)
{
    // PT kind(3) address(3) data... bcc
    if (telegram.size() < 9 || telegram.back() != telegramBcc(telegram.substr(0, telegram.size() - 1)))
        return "PS1";
    const std::size_t address = std::strtoul(telegram.substr(5, 3).c_str(), nullptr, 10);
    const std::string data = telegram.substr(8, telegram.size() - 9);
    std::lock_guard guard(m_memoryMutex);
    for (std::size_t i = 0; i + 1 < data.size() && address + i / 2 < memorySize; i += 2)
        m_memory[address + i / 2] =
            static_cast<std::uint8_t>(std::strtoul(data.substr(i, 2).c_str(), nullptr, 16));
    return "PS0";
}

std::string SimulatedTarnel8::readBlock(const std::string &telegram, Fault fault)
{
    // PR 30 address(3) count(3)
    std::size_t address = std::strtoul(telegram.substr(4, 3).c_str(), nullptr, 10);
    std::size_t count = std::strtoul(telegram.substr(7, 3).c_str(), nullptr, 10);
    std::lock_guard guard(m_memoryMutex);
    if (fault == Fault::OtherAddress)
        address += 96;
    if (fault == Fault::ShortData && count > 0)
        --count;
    char head[16];
    std::snprintf(head, sizeof head, "PT30%c%03zu", address + count >= memorySize ? '2' : '1', address);
    std::string body = head;
    for (std::size_t i = 0; i < count && address + i < memorySize; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", m_memory[address + i]);
        body += pair;
    }
    char bcc = telegramBcc(body);
    if (fault == Fault::WrongBcc)
        bcc = static_cast<char>(bcc == '!' ? '"' : '!');
    return body + bcc;
}

void SimulatedTarnel8::onFrame(const std::string &telegram)
{
    if (telegram == "V") {
        std::string reply;
        {
            std::lock_guard guard(m_memoryMutex);
            reply = m_versionReply;
            if (!m_queuedVersionReplies.empty()) {
                reply = m_queuedVersionReplies.front();
                m_queuedVersionReplies.pop_front();
            }
        }
        if (!reply.empty())
            answer(reply, false);
        return;
    }
    if (telegram == "H") {
        std::lock_guard guard(m_memoryMutex);
        ++m_resets;
        return;
    }
    const bool store = telegram.rfind("PT", 0) == 0;
    const bool read = telegram.rfind("PR30", 0) == 0 && telegram.size() == 10;
    if (!store && !read)
        return;
    Fault fault = Fault::None;
    {
        std::lock_guard guard(m_memoryMutex);
        if (m_blocks >= m_firstFaultyBlock)
            fault = m_fault;
    }
    std::string reply = store ? storeBlock(telegram) : readBlock(telegram, fault);
    {
        std::lock_guard guard(m_memoryMutex);
        ++m_blocks;
    }
    if (fault == Fault::Silent)
        return;
    if (store && fault == Fault::WrongAck)
        reply = "PS1";
    answer(reply, fault == Fault::Late);
}
