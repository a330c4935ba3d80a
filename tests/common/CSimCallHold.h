#pragma once

#include <QTimer>

#include <functional>
#include <string>
#include <vector>

// Holds the calls of some simulated devices (BK_SimHoldCalls) for a check of how many run at once, and lets
// them all go at its end, so a failed check never leaves a worker waiting.
class CSimCallHold
{
public:
    explicit CSimCallHold(const std::vector<std::string>& vecSerials);
    ~CSimCallHold();
    CSimCallHold(const CSimCallHold&) = delete;
    CSimCallHold& operator=(const CSimCallHold&) = delete;

    bool IsHolding() const { return m_bHolding; }
    void Release(const std::string& strSerial);
    void ReleaseAll();
    // Once nCalls calls are held, calls fnAtFull from the event loop (a nested one too, as in a start loop that
    // waits for a free place) and then releases the devices not in vecKeep.
    void ReleaseWhenHeld(int nCalls, std::function<void()> fnAtFull, std::vector<std::string> vecKeep = {});

private:
    std::vector<std::string> m_vecSerials;
    bool m_bHolding = false;
    QTimer m_timer;
};
