#include "Engine/Input/Input.h"
#include "Kits/Window/Window.h"
#include "Kits/Window/WindowMsg.h"
#include "Tests/Support/StartupCheck.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

[[maybe_unused]] const int s_driver = setenv("SDL_VIDEODRIVER", "offscreen", 0);

class CRecordingWindow : public CWindow {
public:
    CRecordingWindow() : CWindow("Input", 40, 40, 0) {}
    void OnInput(const InputRecord& record) override {
        if (record.type == INPUT_EVENT_KEY_DOWN && record.a == INPUT_KEY_TAB)
            ++tabs;
    }
    int tabs = 0;
};

// Whether a dialog window receives a Tab key press as an input record.
bool WindowGetsTab() {
    CRecordingWindow window;
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = window.GetWindow();
    event.key.keysym.scancode = SDL_SCANCODE_TAB;
    SDL_PushEvent(&event);
    for (int i = 0; i < 100 && SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0; ++i)
        WindowPumpMessages(0);
    return window.tabs == 1;
}

// Shift goes down as the input layer sees it.
bool PressShift() {
    WindowMsg shift{};
    shift.window = 1;
    shift.message = WINDOW_MSG_KEYDOWN;
    shift.wParam = WINDOW_VK_SHIFT;
    InputRecord record;
    return InputTranslateMsg(shift, &record) != 0;
}

// The program's start-up sorts the key table and puts the input layer under
// the windows: before it, a window hears nothing and the dialogs see no held
// key.
TEST(InputStartupDeathTest, StartUpSortsTheKeysAndInstallsTheHooks) {
    TestSupport::ExpectStartUpBuilds(
        [] {
            return PressShift() && InputKeyIsDown(INPUT_KEY_SHIFT) && !WindowKeyIsDown(INPUT_KEY_SHIFT) &&
                   (!WindowVideoAvailable() || !WindowGetsTab());
        },
        [] {
            return TestSupport::StartUpEntryRan("Engine.InputKeys") && WindowKeyIsDown(INPUT_KEY_SHIFT) &&
                   (!WindowVideoAvailable() || WindowGetsTab());
        });
}

}  // namespace
