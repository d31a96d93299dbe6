#pragma once
// The 2-D texture data behind texture handles, shared by the texture
// creation and the file loading.

#include "Core/Basics/Hash.h"
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrTex.h"
#include "Services/Asset/Asset.h"

#include <atomic>
#include <string>
#include <vector>

class CIGrTexture2dFile;
class CGrTextureOp;

// Data with any of these flags keeps its pixels in main memory.
constexpr uint32_t GR_TEX2D_CPU_FLAGS = GR_TEXTURE_CPU_ONLY | GR_TEXTURE_BLIT_SOURCE | GR_TEXTURE_CURSOR;

class CIGrTexture2dData final : public CIGrTextureData {
public:
    explicit CIGrTexture2dData(uint32_t flags);
    ~CIGrTexture2dData() override;

    void GetDims(uint32_t* width, uint32_t* height, uint32_t* depth) const override {
        *width = m_dims.x;
        *height = m_dims.y;
        *depth = 0;
    }
    uint32_t GetFileName(wchar* buffer, uint32_t chars) const override;
    uint32_t GetFlags() const override { return m_flags; }
    uint32_t GetFormat() const override { return m_format; }
    uint32_t GetType() const override { return DDI_TEXTURE_2D; }
    // Not while operations are queued on it.
    bool IsReady() const override { return m_ready != 0 && !m_opHead; }
    void* GetDeviceTexture() const override { return m_deviceTexture; }
    // Main-memory pixels, or the device texture's top level; main-memory
    // textures are never unlocked.
    void* Lock(uint32_t* pitch, GrTextureLockFn callback, uint32_t argument) override;
    void Unlock(uint32_t a, uint32_t b) override;

    bool SetData(ImgBits bits, uint32_t format, Coord2u dims, uint32_t levelsProvided, uint32_t levels,
                 bool transfer, bool* rejectedOut, uint32_t category, uint32_t arena);
    void SetCpuBits(ImgBits bits, uint32_t levelsProvided, bool transfer, bool* rejectedOut, uint32_t category,
                    uint32_t arena);
    bool AllocCpuBits(uint32_t format, Coord2u dims, uint32_t levels, uint32_t category, uint32_t arena);
    void* CreateDeviceTexture(uint32_t flags, uint32_t* levelsInOut, uint32_t format, Coord2u dims, ImgBits bits,
                              uint32_t levelsProvided, uint32_t category, uint32_t arena);
    void AttachDeviceTexture(void* deviceTexture);
    void ApplyCursor(int32_t x, int32_t y);
    // A new one-level device texture of that size and format in place of
    // the old one; false (logged, data unready) when none could be made.
    bool Resize(Coord2u dims, uint32_t format, uint32_t category);
    // Copies the levels of a main-memory texture to the device texture.
    bool BltCpuToDevice(const CIGrTexture2dData* source);
    // Reads the levels of a device texture into the main-memory pixels.
    bool CopyDeviceToCpu(const CIGrTexture2dData* source, uint32_t flag);
    uint32_t SaveToFile(const wchar* name) override;
    // Frees the device texture and clears the id's live mark and readiness.
    void DropDeviceTexture();
    // Reads the file again; blocking finishes the load at once.
    void Reload(bool blocking);

    void* m_deviceTexture = nullptr;
    ImgBits m_bits = nullptr;
    CIGrTexture2dFile* m_file = nullptr;
    Coord2u m_dims{0, 0};
    uint32_t m_failed = 0;
    uint32_t m_flags;
    uint32_t m_format = GR_FORMATS;
    uint32_t m_levels = 0;
    uint32_t m_ready = 0;
    bool m_deviceLocked = false;
    // Queued operations, first in first out, and the destinations whose
    // operations wait on this data (one reference each).
    CGrTextureOp* m_opHead = nullptr;
    CGrTextureOp* m_opTail = nullptr;
    std::vector<CIGrTexture2dData*> m_dependents;
};

// Runs the operations waiting on data that has become ready (or failed).
void GrTex2dWakeDependents(CIGrTexture2dData* source);
// Leaves the operation lists; for data being destroyed.
void GrTex2dOpsForget(CIGrTexture2dData* data);
// The per-frame run of the operations that run as jobs.
void GrTex2dOpsUpdate();
// Operations made and not yet deleted.
uint32_t GrTex2dOpsLive();

// The data of a 2-D handle (asserts the handle and its type).
CIGrTexture2dData* GrTex2dGetData(const CIGrTexture* texture);
// A new handle with one reference for the caller.
CIGrTexture* GrTex2dNewHandle(CIGrTexture2dData* data, bool readOnly);
// Forgets the file record of data being destroyed.
void GrTex2dFileDestroy(CIGrTexture2dFile* file);


// A file request's key: names compare without case. Requests whose data
// would differ (a main-memory copy beside a device texture) never share.
struct GrTexKey {
    std::u16string name;
    uint32_t flags;
    uint32_t dataFlags = 0;
};
struct GrTexKeyHash {
    size_t operator()(const GrTexKey& key) const { return StrHashI(key.name.c_str()) ^ key.flags; }
};
struct GrTexKeyEqual {
    bool operator()(const GrTexKey& a, const GrTexKey& b) const {
        return a.flags == b.flags && a.dataFlags == b.dataFlags && !StrCmpI(a.name.c_str(), b.name.c_str());
    }
};

// The name a log line gives a texture file: "%#08x" of an archive file id,
// else the name.
std::string GrTexDisplayName(const wchar* name);
