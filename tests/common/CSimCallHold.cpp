/*
 * The listed serials are held from construction until ReleaseAll, which the destructor runs after
 * stopping the timer so no pending check fires afterwards.
 */
#include "CSimCallHold.h"

#include "bksim.h"

#include <algorithm>

CSimCallHold::CSimCallHold(const std::vector<std::string>& vecSerials)
    : m_vecSerials(vecSerials)
{
    for (const std::string& strSerial : m_vecSerials)
        BK_SimHoldCalls(strSerial.c_str(), true);
    m_bHolding = true;
}

CSimCallHold::~CSimCallHold()
{
    m_timer.stop();
    ReleaseAll();
}

// Lets one device go but leaves m_bHolding as it was.
void CSimCallHold::Release(const std::string& strSerial)
{
    BK_SimHoldCalls(strSerial.c_str(), false);
}

void CSimCallHold::ReleaseAll()
{
    for (const std::string& strSerial : m_vecSerials)
        BK_SimHoldCalls(strSerial.c_str(), false);
    m_bHolding = false;
}

void CSimCallHold::ReleaseWhenHeld(int nCalls, std::function<void()> fnAtFull, std::vector<std::string> vecKeep)
{
    // Dropping earlier connections means only the latest ReleaseWhenHeld acts. The lambda copies
    // its arguments, and the 1 ms timer polls until nCalls calls are held, then stops itself.
    m_timer.disconnect();
    QObject::connect(&m_timer, &QTimer::timeout, [this, nCalls, fnAtFull, vecKeep] {
        if (BK_SimGetHeldCalls() < nCalls)
            return;
        m_timer.stop();
        if (fnAtFull)
            fnAtFull();
        for (const std::string& strSerial : m_vecSerials) {
            if (std::find(vecKeep.begin(), vecKeep.end(), strSerial) == vecKeep.end())
                Release(strSerial);
        }
        // Holding stays true only when some devices were kept.
        m_bHolding = !vecKeep.empty();
    });
    m_timer.start(1);
}
