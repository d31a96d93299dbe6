#pragma once
// Test helpers of the tool panels: a root window without a native part, and
// a bounded pump of the window layer.

#include "Kits/Window/Window.h"
#include "Services/Panel/PnWindow.h"

#include <chrono>
#include <functional>

// A root with a public handle and no native window.
class CPanelTestRoot : public NPanel::CWindow {
public:
    int HasPublicHandle() override { return 1; }
};

// Pumps the window layer until the condition holds or five seconds pass.
inline bool PanelTestPumpUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        WindowPumpMessages(0);
    }
    return true;
}
