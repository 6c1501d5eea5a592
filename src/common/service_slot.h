#pragma once

// The one place a process keeps the implementation of a service interface
// its windows use: what main() or a test installed, else a harmless fallback.
template <typename Service, typename Fallback>
struct ServiceSlot
{
    static Service *&installed()
    {
        static Service *service = nullptr;
        return service;
    }
    static Service &current()
    {
        static Fallback fallback;
        return installed() ? *installed() : fallback;
    }
};
