#pragma once

class PtkInterface;
class PtkTelnetClient;

// Holds the system lock of the protocol interface ("system-lock") or of its
// telnet twin ("telnet-system-lock") for one command/reply exchange. When the
// exchange ends, by return or by exception, what is still queued is handed on
// (the interface delivers it, the telnet client posts it as it returns to
// callback mode) and the lock is released, whatever the hand-on throws.
class PtkExchangeGuard {
public:
    explicit PtkExchangeGuard(PtkInterface &itf);
    explicit PtkExchangeGuard(PtkTelnetClient &telnet);
    ~PtkExchangeGuard();
    PtkExchangeGuard(const PtkExchangeGuard &) = delete;
    PtkExchangeGuard &operator=(const PtkExchangeGuard &) = delete;

private:
    PtkInterface *m_itf = nullptr;
    PtkTelnetClient *m_telnet = nullptr;
};
