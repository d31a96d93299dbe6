#pragma once
// Test support: the engine's updates run as frames would run them, until
// what a test waits for holds or its time is up.

#include "Kits/Web/WebLibrary.h"

#include <chrono>
#include <functional>
#include <thread>

namespace WebTest {

constexpr int WAIT_MS = 20000;

// False on time-out.
inline bool RunUntil(Web::IBrowserApi* api, const std::function<bool()>& done, int ms = WAIT_MS) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        api->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace WebTest
