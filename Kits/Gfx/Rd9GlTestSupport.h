#pragma once
// An OpenGL device for tests: a hidden device window and a windowed device
// of the size with a D24S8 depth buffer, headless through SDL's offscreen
// driver (Mesa) unless the caller chose a driver.

#include "Kits/Gfx/Rd9.h"

#include <cstdlib>
#include <vector>

namespace rd9test {

inline const int s_glDriver = setenv("SDL_VIDEODRIVER", "offscreen", 0);

class CGlHarness {
public:
    ~CGlHarness() { Close(); }
    // False, with nothing left open, when no OpenGL 3.3 device can be had.
    bool Open(uint32_t width, uint32_t height) { return Open(Params(width, height), width, height); }
    // A device of these parameters on a window of its own size.
    bool Open(rd9::PresentParameters p, uint32_t windowWidth, uint32_t windowHeight) {
        m_width = p.backBufferWidth;
        m_height = p.backBufferHeight;
        direct = rd9::Create(rd9::BACKEND_GL);
        if (!direct || direct->CreateDeviceWindow("Test_Class", "gl", {0, 0, static_cast<int32_t>(windowWidth),
                                                                         static_cast<int32_t>(windowHeight)},
                                                  &window) != rd9::RESULT_OK) {
            Close();
            return false;
        }
        p.window = window->GetId();
        if (direct->CreateDevice(0, rd9::DEVICE_TYPE_HARDWARE, window->GetId(), rd9::CREATE_HARDWARE_VERTEX_PROCESSING,
                                 &p, &device) != rd9::RESULT_OK) {
            Close();
            return false;
        }
        return true;
    }
    void Close() {
        if (device)
            device->Release();
        if (window) {
            window->Destroy();
            window->Release();
        }
        if (direct)
            direct->Release();
        device = nullptr;
        window = nullptr;
        direct = nullptr;
    }
    // The back buffer as ARGB words, rows from the top; opaque sets alpha.
    std::vector<uint32_t> ReadBack(bool opaque = false) {
        rd9::ISurface* back = nullptr;
        rd9::ISurface* plain = nullptr;
        std::vector<uint32_t> pixels;
        if (device->GetBackBuffer(&back) == rd9::RESULT_OK &&
            device->CreateOffscreenPlainSurface(m_width, m_height, rd9::FORMAT_X8R8G8B8, &plain) == rd9::RESULT_OK &&
            device->GetRenderTargetData(back, plain) == rd9::RESULT_OK) {
            rd9::LockedRect locked;
            plain->LockRect(&locked, true);
            for (uint32_t y = 0; y < m_height; ++y) {
                const uint32_t* row =
                    reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.bits) + y * locked.pitch);
                for (uint32_t x = 0; x < m_width; ++x)
                    pixels.push_back(opaque ? row[x] | 0xFF000000u : row[x]);
            }
            plain->UnlockRect();
        }
        if (plain)
            plain->Release();
        if (back)
            back->Release();
        return pixels;
    }

    // A windowed back buffer of the size with a D24S8 depth buffer, no vsync.
    static rd9::PresentParameters Params(uint32_t width, uint32_t height) {
        rd9::PresentParameters p = {};
        p.backBufferWidth = width;
        p.backBufferHeight = height;
        p.backBufferFormat = rd9::FORMAT_X8R8G8B8;
        p.backBufferCount = 1;
        p.windowed = 1;
        p.enableAutoDepthStencil = 1;
        p.autoDepthStencilFormat = rd9::FORMAT_D24S8;
        p.presentInterval = rd9::PRESENT_INTERVAL_IMMEDIATE;
        return p;
    }
    // The back buffer's size changes with a reset.
    void Resized(uint32_t width, uint32_t height) {
        m_width = width;
        m_height = height;
    }

    rd9::IDirect* direct = nullptr;
    rd9::IWindow* window = nullptr;
    rd9::IDevice* device = nullptr;

private:
    uint32_t m_width = 0;
    uint32_t m_height = 0;
};

}  // namespace rd9test
