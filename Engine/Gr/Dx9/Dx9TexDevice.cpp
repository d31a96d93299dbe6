// The object layer's texture device over the Direct3D 9 texture records of
// the active context.

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/Dx9/Dx9Tex.h"
#include "Engine/Gr/GrTex.h"
#include "Kits/Gfx/Rd9.h"

#include <algorithm>
#include <cstring>

namespace {

class CDx9TexDevice final : public IGrTexDevice {
public:
    void* CreateTexture(uint32_t width, uint32_t height, uint32_t* levelsInOut, uint32_t format, uint32_t flags,
                        uint32_t category, uint32_t arena) override {
        if (!s_dxContext)
            return nullptr;
        Dx9Texture* texture = Dx9TextureCreate(s_dxContext, width, height, 1, *levelsInOut, format, DDI_TEXTURE_2D,
                                               flags, category, static_cast<int32_t>(arena));
        if (texture)
            *levelsInOut = Dx9TextureGetInfo(texture).levels;
        return texture;
    }
    void FreeTexture(void* texture) override { Dx9TextureFree(static_cast<Dx9Texture*>(texture)); }
    void SetOwner(void* texture, void* owner, uint32_t id) override {
        Dx9TextureSetOwner(static_cast<Dx9Texture*>(texture), owner, id);
    }
    bool WriteLevel(void* texture, uint32_t level, uint32_t imageFormat, const uint8_t* bits) override {
        Dx9Texture* t = static_cast<Dx9Texture*>(texture);
        rd9::LockedBox locked;
        uint32_t format;
        if (!Dx9TexLock(t, 0, level, &locked, &format))
            return false;
        // A record on a fallback format (or a borrowed checker) would need
        // converting; it is refused rather than filled with wrong bytes.
        const bool same = format == imageFormat && locked.bits;
        if (same) {
            uint32_t width, height;
            Dx9TextureGetSize(t, &width, &height);
            const Coord2u dims(width, height);
            const uint32_t pitch = ImgCalcFmtPitch(format, width, level);
            const uint64_t rows = ImgCalcFmtLevelSize(format, dims, level) / std::max(pitch, 1u);
            uint8_t* dest = static_cast<uint8_t*>(locked.bits);
            const uint32_t copy = std::min(pitch, static_cast<uint32_t>(locked.rowPitch));
            for (uint64_t row = 0; row < rows; ++row)
                std::memcpy(dest + row * static_cast<uint32_t>(locked.rowPitch), bits + row * pitch, copy);
        }
        Dx9TexUnlock(t, 0, level);
        return same;
    }
    void SetCursor(const void* pixels, uint32_t format, uint32_t width, uint32_t height) override {
        if (IGrDdi* ddi = s_dxContext ? Dx9GetDdi() : nullptr)
            ddi->SetCursorImage(pixels, format, width, height);
    }
    void SetCursorHotspot(int32_t x, int32_t y) override {
        if (IGrDdi* ddi = s_dxContext ? Dx9GetDdi() : nullptr)
            ddi->SetCursorHotspot(x, y);
    }
};

CDx9TexDevice s_texDevice;

void TexDeviceExit() {
    if (GrTexGetDevice() == &s_texDevice)
        GrTexSetDevice(nullptr);
}

StartupExitFn TexDeviceStartup() {
    GrTexSetDevice(&s_texDevice);
    return TexDeviceExit;
}
STARTUP_INIT(STARTUP_ENGINE_GR, "Engine.Dx9TexDevice", TexDeviceStartup);

}  // namespace

IGrTexDevice* Dx9GetTexDevice() {
    return &s_texDevice;
}
