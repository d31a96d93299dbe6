#include <gtest/gtest.h>

#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/GrTestDevice.h"

#include <SDL.h>
#include <cstdlib>

namespace {

[[maybe_unused]] const int s_driver = setenv("SDL_VIDEODRIVER", "offscreen", 0);

bool QuitQueued() {
    SDL_PumpEvents();
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0;
}

class Dx9WindowGlTest : public testing::Test {
protected:
    // The event loop's hold on SDL's events, which outlives the device.
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
        Dx9BindSetBackend(rd9::BACKEND_GL);
        Dx9BindResetForTest();
    }
    void TearDown() override {
        SDL_FlushEvent(SDL_QUIT);
        Dx9BindSetBackend(rd9::BACKEND_RECORD);
        Dx9BindResetForTest();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    CGrTestDevice m_setup{false};
};

// The device window is the program's last window: its going ends the
// message loop, a hidden one's does not.
TEST_F(Dx9WindowGlTest, TheLastLiveWindowGoingPostsTheQuit) {
    for (const bool hidden : {false, true}) {
        CIGrDevice* device = GrDeviceCreate(0, 0);
        ASSERT_NE(device, nullptr) << "no OpenGL 3.3 through SDL's video driver";
        GrSetMode(hidden ? GR_MODE_HIDDEN : GR_MODE_WINDOWED);
        ASSERT_EQ(GrFlushState(), 1);
        SDL_FlushEvent(SDL_QUIT);
        EXPECT_FALSE(QuitQueued());
        device->Release();
        EXPECT_EQ(QuitQueued(), !hidden) << hidden;
        SDL_FlushEvent(SDL_QUIT);
    }
}

}  // namespace
