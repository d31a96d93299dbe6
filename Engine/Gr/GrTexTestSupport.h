/*
 * Test doubles that stand in for a real graphics device and for loaded texture data.
 * CFakeTexDevice turns create calls into heap records and stores the bytes of level writes in
 * them, so a test can drive the code above the device and then look at the records and counters.
 * Two switches, refuseCreate and refuseWrite, make calls fail on demand. CReadyTextureData wraps a
 * device texture pointer as data that is already loaded, and NewReadyTexture puts a counted handle
 * around it.
 */
#pragma once
// Texture handles over ready data with a given device texture, for tests of
// the layers that only read textures, and a texture device that keeps what
// it is given.

#include "Engine/Gr/Img/ImgFormat.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/GrTex.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace GrTest {

// Device textures are numbered records; every call is kept.
class CFakeTexDevice final : public IGrTexDevice {
public:
    // written is by level; a cube face's levels are at face * 32 + level.
    struct Texture {
        uint32_t width, height, levels, format, flags, owner = DDI_INVALID_ID;
        // An ordered map, so levels that were not touched have no entry, and a reference to one
        // level's bytes stays good while other levels are added.
        std::map<uint32_t, std::vector<uint8_t>> written;
        bool cube = false;
    };
    void* CreateTexture(uint32_t width, uint32_t height, uint32_t* levelsInOut, uint32_t format, uint32_t flags,
                        uint32_t, uint32_t) override {
        if (refuseCreate)
            return nullptr;
        // The level count is taken from the caller as it stands and not written back, so
        // levelsInOut must point at a real number and not rely on the device to choose one.
        textures.push_back(new Texture{width, height, *levelsInOut, format, flags, DDI_INVALID_ID, {}});
        return textures.back();
    }
    void FreeTexture(void* texture) override {
        // The record's pointer stays in textures, so textures.size() counts creations and freed
        // has to be subtracted to get the live ones.
        ++freed;
        delete static_cast<Texture*>(texture);
    }
    void SetOwner(void* texture, void*, uint32_t id) override { static_cast<Texture*>(texture)->owner = id; }
    bool WriteLevel(void* texture, uint32_t level, uint32_t format, const uint8_t* bits) override {
        // No conversion is done here: a format other than the texture's own is refused.
        if (refuseWrite || format != static_cast<Texture*>(texture)->format)
            return false;
        Texture* t = static_cast<Texture*>(texture);
        // The size follows from the base dimensions and the level, so bits must hold that many
        // bytes; assign then replaces whatever the level held.
        const uint64_t size = ImgCalcFmtLevelSize(t->format, {t->width, t->height}, level);
        t->written[level].assign(bits, bits + size);
        return true;
    }
    void* CreateCubeTexture(uint32_t edge, uint32_t* levelsInOut, uint32_t format, uint32_t flags, uint32_t category,
                            uint32_t arena) override {
        Texture* t = static_cast<Texture*>(CreateTexture(edge, edge, levelsInOut, format, flags, category, arena));
        // CreateTexture gives null under refuseCreate, and that null is passed on unmarked.
        if (t)
            t->cube = true;
        return t;
    }
    bool WriteCubeLevel(void* texture, uint32_t face, uint32_t level, uint32_t format, const uint8_t* bits) override {
        Texture* t = static_cast<Texture*>(texture);
        if (refuseWrite || !t->cube || face >= 6 || format != t->format)
            return false;
        const uint64_t size = ImgCalcFmtLevelSize(t->format, {t->width, t->height}, level);
        // Face 2, level 3 lands at key 67. Face 0 shares its keys with the plain level calls, and
        // levels must stay below 32 to keep the faces apart.
        t->written[face * 32 + level].assign(bits, bits + size);
        return true;
    }
    // Plain formats of the texture's own format only.
    bool WriteRect(void* texture, uint32_t level, Coord2u destPos, Coord2u size, uint32_t sourceFormat,
                   const uint8_t* source, uint32_t sourcePitch) override {
        Texture* t = static_cast<Texture*>(texture);
        // Each side halves per level but stops at 1: a width of 8 at level 4 shifts to 0 and is
        // taken as 1.
        const Coord2u dims(t->width >> level ? t->width >> level : 1, t->height >> level ? t->height >> level : 1);
        // Block formats are turned away because the copy below addresses single pixels. The
        // rectangle must lie wholly inside the level.
        if (refuseWrite || sourceFormat != t->format || ImgFmtGetBlockDims(t->format) != Coord2u(1, 1) ||
            destPos.x + size.x > dims.x || destPos.y + size.y > dims.y)
            return false;
        std::vector<uint8_t>& bytes = t->written[level];
        const uint32_t pixel = ImgFmtGetBitCount(t->format) / 8, pitch = dims.x * pixel;
        // Resizing keeps bytes from earlier writes and fills new ones with zero, so several
        // rectangles can build up one level.
        bytes.resize(static_cast<size_t>(pitch) * dims.y);
        // Stored rows are packed without padding while source rows step by sourcePitch. At 4 bytes
        // a pixel and a level 8 wide, a rectangle at (2, 1) starts at byte 1 * 32 + 8 = 40.
        for (uint32_t y = 0; y < size.y; ++y)
            std::memcpy(&bytes[(destPos.y + y) * pitch + destPos.x * pixel], source + y * sourcePitch, size.x * pixel);
        ++rectWrites;
        return true;
    }
    void* LockLevel(void* texture, uint32_t level, uint32_t* pitch) override {
        Texture* t = static_cast<Texture*>(texture);
        // refuseWrite makes locks fail as well, and pitch is then left unset.
        if (refuseWrite || level >= t->levels)
            return nullptr;
        const Coord2u dims(t->width, t->height);
        // The caller writes straight into the stored bytes, so unlocking has nothing to copy back.
        // The pointer holds until the level's vector is resized or assigned again.
        std::vector<uint8_t>& bytes = t->written[level];
        bytes.resize(ImgCalcFmtLevelSize(t->format, dims, level));
        *pitch = ImgCalcFmtPitch(t->format, t->width, level);
        ++locks;
        return bytes.data();
    }
    void UnlockLevel(void*, uint32_t) override { ++unlocks; }
    // A level reads what was written to it (zeros when nothing was).
    bool ReadLevel(void* texture, uint32_t level, uint32_t format, uint8_t* bits) override {
        Texture* t = static_cast<Texture*>(texture);
        if (refuseWrite || format != t->format || level >= t->levels)
            return false;
        const size_t size = ImgCalcFmtLevelSize(t->format, {t->width, t->height}, level);
        // This lookup adds an empty entry for a level that was not written, which a test that
        // counts entries in written will see.
        const std::vector<uint8_t>& bytes = t->written[level];
        std::memset(bits, 0, size);
        // Fewer bytes may be stored than the level needs; the rest keeps the zeros set just
        // before.
        std::memcpy(bits, bytes.data(), std::min(size, bytes.size()));
        ++reads;
        return true;
    }
    bool DescribeTexture(void* texture, uint32_t* format, Coord2u* dims, uint32_t* levels) override {
        const Texture* t = static_cast<Texture*>(texture);
        // Cube textures are not described, and the outputs stay as the caller had them.
        if (t->cube)
            return false;
        *format = t->format;
        *dims = {t->width, t->height};
        *levels = t->levels;
        return true;
    }
    void SetCursor(const void* pixels, uint32_t format, uint32_t width, uint32_t height) override {
        // Just the pointer is kept, so the caller's pixels must still exist when a test looks at
        // them.
        cursorPixels = pixels;
        cursorFormat = format;
        cursorWidth = width;
        cursorHeight = height;
    }
    void SetCursorHotspot(int32_t x, int32_t y) override {
        hotX = x;
        hotY = y;
    }

    std::vector<Texture*> textures;
    uint32_t freed = 0, rectWrites = 0, locks = 0, unlocks = 0, reads = 0;
    // refuseWrite also fails ReadLevel and LockLevel, not just the write calls.
    bool refuseCreate = false, refuseWrite = false;
    const void* cursorPixels = nullptr;
    uint32_t cursorFormat = 0, cursorWidth = 0, cursorHeight = 0;
    // Starting at -1 lets a test tell a hotspot set to (0, 0) from one that was not set.
    int32_t hotX = -1, hotY = -1;
};

// Answers as a loaded 4x4 ARGB texture with no file name and no flags, whatever the device texture
// behind it is. It holds the device pointer without freeing it.
class CReadyTextureData final : public CIGrTextureData {
public:
    explicit CReadyTextureData(void* device) : m_device(device) {}
    void GetDims(uint32_t* width, uint32_t* height, uint32_t* depth) const override {
        *width = *height = 4;
        *depth = 1;
    }
    uint32_t GetFileName(wchar* buffer, uint32_t chars) const override {
        // An empty name still needs its terminator, but a buffer of zero characters must not be
        // touched.
        if (chars)
            buffer[0] = 0;
        return 0;
    }
    uint32_t GetFlags() const override { return 0; }
    uint32_t GetFormat() const override { return GR_FORMAT_ARGB_8888; }
    uint32_t GetType() const override { return 0; }
    bool IsReady() const override { return true; }
    void* GetDeviceTexture() const override { return m_device; }

private:
    void* m_device;
};

// A handle with one reference for the caller.
inline CIGrTexture* NewReadyTexture(void* device) {
    CIGrTexture* texture = GrTextureNewHandle(new CReadyTextureData(device), false);
    // This is the caller's reference, to be given back with Release.
    texture->AddRef();
    return texture;
}

}  // namespace GrTest
