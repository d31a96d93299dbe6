#pragma once
// Waiting in tests for what other threads do, and loopback addresses.

#include "Core/Platform/Common/Address.h"

#include <arpa/inet.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace TestSupport {

// Looks every 5 ms until pred holds; false when the limit passes first.
template <typename Pred>
bool WaitUntil(Pred pred, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The lock over what callbacks record and the signal they give on each
// record. Until tests pred under the lock as signals come, and also every
// 10 ms, for conditions that nothing signals.
struct CWaitSignal {
    std::mutex mutex;
    std::condition_variable cond;

    template <typename Pred>
    bool Until(Pred pred, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        std::unique_lock<std::mutex> lock(mutex);
        while (!pred()) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            cond.wait_for(lock, std::chrono::milliseconds(10));
        }
        return true;
    }
};

inline NetAddress Loopback(uint16_t port) {
    NetAddress addr;
    AddressSetIPv4(INADDR_LOOPBACK, port, &addr);
    return addr;
}

}  // namespace TestSupport
