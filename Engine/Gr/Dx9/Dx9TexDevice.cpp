// The object layer's texture device over the Direct3D 9 texture records of
// the active context.

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/Dx9/Dx9Tex.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/Img/ImgBlt.h"
#include "Engine/Gr/Img/ImgFormat.h"
#include "Kits/Gfx/Rd9.h"

#include <algorithm>
#include <cstring>

namespace {

// Copies one whole level of an image format into a face level of a
// record. A record on a fallback format (or a borrowed checker) would need
// converting; it is refused rather than filled with wrong bytes.
bool WriteFaceLevel(Dx9Texture* t, uint32_t face, uint32_t level, uint32_t imageFormat, const uint8_t* bits) {
    rd9::LockedBox locked;
    uint32_t format;
    if (!Dx9TexLock(t, face, level, &locked, &format))
        return false;
    // The lock reports the format the record really has, so the comparison can only be made once
    // the level is locked. The outcome is kept in a flag instead of returned at once, because from
    // here on every path has to reach the unlock below.
    const bool same = format == imageFormat && locked.bits;
    if (same) {
        uint32_t width, height;
        Dx9TextureGetSize(t, &width, &height);
        const Coord2u dims(width, height);
        // The source rows are tightly packed, and their number comes from dividing the level's
        // byte size by that pitch, not from the pixel height, because a block format stores
        // several pixel rows in one row of blocks. A 16 x 8 ARGB 8888 level 0 has a pitch of 64
        // and 512 bytes, so 8 rows. The max keeps a zero pitch from dividing by zero.
        const uint32_t pitch = ImgCalcFmtPitch(format, width, level);
        const uint64_t rows = ImgCalcFmtLevelSize(format, dims, level) / std::max(pitch, 1u);
        uint8_t* dest = static_cast<uint8_t*>(locked.bits);
        // Device rows may be wider than the packed ones, so source and destination each advance by
        // their own pitch and only the smaller of the two is copied per row. A single copy of the
        // whole level would shear the image wherever the pitches differ.
        const uint32_t copy = std::min(pitch, static_cast<uint32_t>(locked.rowPitch));
        for (uint64_t row = 0; row < rows; ++row)
            std::memcpy(dest + row * static_cast<uint32_t>(locked.rowPitch), bits + row * pitch, copy);
    }
    Dx9TexUnlock(t, face, level);
    return same;
}

// Holds no state of its own: the void pointers it hands out and takes back are Dx9Texture records,
// and the casts rely on callers passing nothing else. Creation and the cursor calls look at the
// active context themselves; the other methods work from the record alone.
class CDx9TexDevice final : public IGrTexDevice {
public:
    // levelsInOut carries the requested level count in and the record's actual count out, so a
    // caller must fill levels by the returned value. It stays as passed when null is returned.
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
        return WriteFaceLevel(static_cast<Dx9Texture*>(texture), 0, level, imageFormat, bits);
    }
    void* CreateCubeTexture(uint32_t edge, uint32_t* levelsInOut, uint32_t format, uint32_t flags, uint32_t category,
                            uint32_t arena) override {
        if (!s_dxContext)
            return nullptr;
        Dx9Texture* texture = Dx9TextureCreate(s_dxContext, edge, edge, 1, *levelsInOut, format, DDI_TEXTURE_CUBE,
                                               flags, category, static_cast<int32_t>(arena));
        if (texture)
            *levelsInOut = Dx9TextureGetInfo(texture).levels;
        return texture;
    }
    bool WriteCubeLevel(void* texture, uint32_t face, uint32_t level, uint32_t imageFormat,
                        const uint8_t* bits) override {
        // The face is tested first, so an index of 6 or more never reaches the lock.
        return face < 6 && WriteFaceLevel(static_cast<Dx9Texture*>(texture), face, level, imageFormat, bits);
    }
    // Unlike WriteLevel this converts from sourceFormat to the record's format on the way. The
    // source pointer addresses the first pixel of the rectangle itself, not of a larger image.
    // Empty rectangles are refused before anything is locked.
    bool WriteRect(void* texture, uint32_t level, Coord2u destPos, Coord2u size, uint32_t sourceFormat,
                   const uint8_t* source, uint32_t sourcePitch) override {
        Dx9Texture* t = static_cast<Dx9Texture*>(texture);
        uint32_t width, height;
        Dx9TextureGetSize(t, &width, &height);
        // Each side of a level stops at 1: level 4 of a 16 x 8 texture is 1 x 1, although 8 >> 4
        // gives 0.
        const Coord2u dims(std::max(width >> level, 1u), std::max(height >> level, 1u));
        if (!size.x || !size.y || destPos.x + size.x > dims.x || destPos.y + size.y > dims.y)
            return false;
        rd9::LockedBox locked;
        uint32_t format;
        if (!Dx9TexLock(t, 0, level, &locked, &format))
            return false;
        // Block size depends on the record's own format, which only the lock tells, so the
        // alignment test has to come after it.
        const Coord2u block = ImgFmtGetBlockDims(format);
        // A span must start on a block edge and either cover whole blocks or run to the level's
        // edge. With side 4 and edge 8, start 2 fails and start 4 with extent 4 passes; with side
        // 4 and edge 2, start 0 with extent 2 passes, which keeps the small mip levels of block
        // formats writable.
        auto whole = [](uint32_t at, uint32_t extent, uint32_t side, uint32_t edge) {
            return at % side == 0 && (extent % side == 0 || at + extent == edge);
        };
        bool written =
            locked.bits && whole(destPos.x, size.x, block.x, dims.x) && whole(destPos.y, size.y, block.y, dims.y);
        if (written) {
            const uint32_t pitch = static_cast<uint32_t>(locked.rowPitch);
            // Bytes of one block: DXT1 has 4 bits a pixel, so 4 x 4 x 4 / 8 = 8; ARGB 8888 with 1
            // x 1 blocks gives 4.
            const uint32_t blockBytes = ImgFmtGetBitCount(format) * block.x * block.y / 8;
            // The position is counted in blocks, since locked rows are rows of blocks. DXT1 at
            // pixel (4, 4) lands one pitch plus 8 bytes into the level.
            uint8_t* dest =
                static_cast<uint8_t*>(locked.bits) + (destPos.y / block.y) * pitch + (destPos.x / block.x) * blockBytes;
            written = ImgBltRegion(format, dest, pitch, sourceFormat, source, sourcePitch, size.x, size.y);
        }
        Dx9TexUnlock(t, 0, level);
        return written;
    }
    // On success the level stays locked until UnlockLevel is called with the same level. Rows must
    // be stepped by the returned pitch, which can exceed the packed width; it is not written when
    // the lock fails.
    void* LockLevel(void* texture, uint32_t level, uint32_t* pitch) override {
        rd9::LockedBox locked;
        uint32_t format;
        if (!Dx9TexLock(static_cast<Dx9Texture*>(texture), 0, level, &locked, &format))
            return nullptr;
        *pitch = static_cast<uint32_t>(locked.rowPitch);
        return locked.bits;
    }
    void UnlockLevel(void* texture, uint32_t level) override {
        Dx9TexUnlock(static_cast<Dx9Texture*>(texture), 0, level);
    }
    // Writes packed rows of imageFormat to bits, which must have room for the whole level, and
    // does no conversion.
    bool ReadLevel(void* texture, uint32_t level, uint32_t imageFormat, uint8_t* bits) override {
        Dx9Texture* t = static_cast<Dx9Texture*>(texture);
        const Dx9TextureInfo info = Dx9TextureGetInfo(t);
        // A borrowed record shows a checker's texels, not its own, so reading it would return an
        // image nobody wrote.
        if (info.format != imageFormat || level >= info.levels || (info.flags & DDI_TEXTURE_BORROWED))
            return false;
        uint32_t width, height;
        Dx9TextureGetSize(t, &width, &height);
        const uint32_t pitch = ImgCalcFmtPitch(imageFormat, width, level);
        const uint64_t rows = ImgCalcFmtLevelSize(imageFormat, Coord2u(width, height), level) / std::max(pitch, 1u);
        // Shared by both paths below, which differ only in how they obtain the mapped rows and
        // their pitch.
        auto copy = [&](const void* from, uint32_t fromPitch) {
            const uint32_t bytes = std::min(pitch, fromPitch);
            for (uint64_t row = 0; row < rows; ++row)
                std::memcpy(bits + row * pitch, static_cast<const uint8_t*>(from) + row * fromPitch, bytes);
        };
        if (info.flags & (DDI_TEXTURE_RENDER_TARGET | DDI_TEXTURE_DEPTH)) {
            // Targets live on the device: level 0 through the staging copy.
            rd9::ISurface* staging = nullptr;
            // Only level 0 has a staging copy, so any other level of a target is refused before
            // one is requested.
            if (level || Dx9TexGetSurface(t, true, &staging) != GR_RESULT_OK)
                return false;
            rd9::LockedRect locked;
            const bool read = !rd9::Failed(staging->LockRect(&locked, true)) && locked.bits;
            if (read) {
                // The mapped pointer is valid only while the surface is locked, so the copy comes
                // before the unlock.
                copy(locked.bits, static_cast<uint32_t>(locked.pitch));
                staging->UnlockRect();
            }
            // Gives back the reference Dx9TexGetSurface handed out, whether or not the lock
            // worked.
            staging->Release();
            return read;
        }
        rd9::LockedBox locked;
        uint32_t format;
        if (!Dx9TexLock(t, 0, level, &locked, &format))
            return false;
        const bool read = locked.bits != nullptr;
        if (read)
            copy(locked.bits, static_cast<uint32_t>(locked.rowPitch));
        Dx9TexUnlock(t, 0, level);
        return read;
    }
    bool DescribeTexture(void* texture, uint32_t* format, Coord2u* dims, uint32_t* levels) override {
        const Dx9Texture* t = static_cast<const Dx9Texture*>(texture);
        const Dx9TextureInfo info = Dx9TextureGetInfo(t);
        // Cubes and volumes are refused, as are records without an image format. The outputs are
        // left untouched then.
        if (info.type != DDI_TEXTURE_2D || info.format >= DX9_TEX_NO_FORMAT)
            return false;
        Dx9TextureGetSize(t, &dims->x, &dims->y);
        *format = info.format;
        *levels = info.levels;
        return true;
    }
    void SetCursor(const void* pixels, uint32_t format, uint32_t width, uint32_t height) override {
        // The device interface is asked for only with an active context; otherwise the cursor call
        // does nothing.
        if (IGrDdi* ddi = s_dxContext ? Dx9GetDdi() : nullptr)
            ddi->SetCursorImage(pixels, format, width, height);
    }
    void SetCursorHotspot(int32_t x, int32_t y) override {
        if (IGrDdi* ddi = s_dxContext ? Dx9GetDdi() : nullptr)
            ddi->SetCursorHotspot(x, y);
    }
};

// Static because the object layer keeps a plain pointer to it from start-up until exit.
CDx9TexDevice s_texDevice;

void TexDeviceExit() {
    // Clears the active device only while it is still this one, so a device that was set in its
    // place stays active.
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
