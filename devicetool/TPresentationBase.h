#pragma once

#include <cstdint>
#include <string>

class TCmdBase;

// What shows a command chain to the user. The chain's head command owns its
// presentation; the presentation only points back at the head.
class TPresentationBase {
public:
    TPresentationBase(bool visible, std::string captionKey, std::string hintKey)
        : m_visible(visible), m_captionKey(std::move(captionKey)), m_hintKey(std::move(hintKey))
    {
    }
    virtual ~TPresentationBase() = default;
    TPresentationBase(const TPresentationBase &) = delete;
    TPresentationBase &operator=(const TPresentationBase &) = delete;

    // False when presenting failed with an exception.
    virtual bool Present() = 0;

    // The head of the chain that the presentation runs; not owned.
    void SetCommand(TCmdBase *command) { m_command = command; }
    TCmdBase *getCommand() const { return m_command; }
    bool isVisible() const { return m_visible; }
    const std::string &captionKey() const { return m_captionKey; }
    const std::string &hintKey() const { return m_hintKey; }

protected:
    TCmdBase *m_command = nullptr;
    bool m_visible;
    std::string m_captionKey;
    std::string m_hintKey;
};

// A presentation that shows nothing; its number is kept for whoever made it.
class TPresentationCmd : public TPresentationBase {
public:
    TPresentationCmd(bool visible, std::string captionKey, std::string hintKey, std::uint16_t number)
        : TPresentationBase(visible, std::move(captionKey), std::move(hintKey)), m_number(number)
    {
    }

    bool Present() override { return false; }

    std::uint16_t number() const { return m_number; }

private:
    std::uint16_t m_number;
};
