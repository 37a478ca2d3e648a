/*
 * Spans one exchange from constructor to destructor; exactly one of the two pointers is set, so
 * m_itf decides which side is served, and the catch keeps exceptions inside the destructor.
 */
#include "PtkExchangeGuard.h"

#include "PtkInterface.h"
#include "PtkTelnetClient.h"

PtkExchangeGuard::PtkExchangeGuard(PtkInterface &itf) : m_itf(&itf)
{
    m_itf->lockSystem();
}

PtkExchangeGuard::PtkExchangeGuard(PtkTelnetClient &telnet) : m_telnet(&telnet)
{
    m_telnet->lockSystem();
}

PtkExchangeGuard::~PtkExchangeGuard()
{
    try {
        if (m_itf)
            m_itf->deliverQueued();
        else
            m_telnet->setCallbackMode();
    } catch (...) {
    }
    if (m_itf)
        m_itf->unlockSystem();
    else
        m_telnet->unlockSystem();
}
