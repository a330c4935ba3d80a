#pragma once

#include <utility>

// Runs a function when the scope ends, on every way out (an ASSERT's early return too): a test ends a
// registration that points at its locals before they go.
template <typename FN>
class CScopeExit final
{
public:
    explicit CScopeExit(FN fnExit) : m_fnExit(std::move(fnExit)) {}
    ~CScopeExit() { m_fnExit(); }
    CScopeExit(const CScopeExit&) = delete;
    CScopeExit& operator=(const CScopeExit&) = delete;

private:
    FN m_fnExit;
};
