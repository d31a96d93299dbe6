#pragma once
// One portal of the preloader and the bounds checks of a locked chunk.

#include "Engine/Map/PortalLoader/PortalLoader.h"

namespace PortalLoader {

// The bytes of a locked chunk: every record, array and string read from it
// must lie inside.
class CChunkRange {
public:
    CChunkRange(const void* data, uint32_t bytes)
        : m_begin(static_cast<const uint8_t*>(data)), m_end(m_begin + bytes) {}

    bool Holds(const void* data, uint64_t bytes) const {
        const auto* p = static_cast<const uint8_t*>(data);
        return p >= m_begin && p <= m_end && bytes <= static_cast<uint64_t>(m_end - p);
    }
    // An array's elements; an empty array always passes.
    template <typename T>
    bool HoldsArray(const PackArray<T>& array) const {
        const uint32_t count = array.count;
        return !count || Holds(array.data, static_cast<uint64_t>(count) * sizeof(T));
    }
    // A zero-terminated, 2-byte aligned 16-bit string.
    bool HoldsString(const wchar* text) const;

private:
    const uint8_t* m_begin;
    const uint8_t* m_end;
};

struct PortalModel {
    const wchar* fileName;  // pooled
    uint8_t preload;
    uint8_t loaded;
};

class CPortal {
public:
    // Takes a reference on the packfile.
    CPortal(IResourceQuery* query, const float* centre, float radius, NPackFile::CPackFile* packFile,
            uint32_t portalKey, uint32_t fileIndex);
    // Closes the packfile and releases every loaded model.
    ~CPortal();
    CPortal(const CPortal&) = delete;
    CPortal& operator=(const CPortal&) = delete;

    void Update(const Vec3& position, float seconds);

private:
    void ReadModels();

    IResourceQuery* m_query;
    float m_x;
    float m_y;
    float m_z;
    float m_radius;
    NPackFile::CPackFile* m_packFile;
    uint32_t m_portalKey;
    uint32_t m_fileIndex;
    float m_timer = 0;
    TFArray<PortalModel> m_models;
    uint32_t m_cursor = 0;
};

}  // namespace PortalLoader
