#pragma once
// The map portal preloader. A map's portal manifest (a packfile) lists
// portals, each with a centre, a radius and a packfile of its own naming the
// models behind it. Once per frame the loader gets the player's position and
// the elapsed time; near a portal its preload models are requested one per
// update, and 20 seconds after the player has left they are released again,
// one per update.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/Dictionary.h"
#include "Services/Packfile/PackFile.h"

namespace PortalLoader {

// Memory category of the packfiles and models the loader asks for ("Prop Models").
constexpr uint32_t PORTAL_MEM_CATEGORY_MODELS = 117;
// At most this many models are held at once, less one.
constexpr uint32_t PORTAL_MODEL_CACHE_LIMIT = 42;
// A portal is near within its radius and this margin.
constexpr float PORTAL_NEAR_MARGIN = 1536.0f;
// Seconds a portal stays near after the player was last within reach.
constexpr float PORTAL_NEAR_SECONDS = 20.0f;
// Bit 0 of a model reference's flags: preload it.
constexpr uint32_t PORTAL_MODEL_FLAG_PRELOAD = 1;

constexpr uint32_t PORTAL_CHUNK_MANIFEST = PackChunkId("mfst");

// Chunk "mfst" of a map's manifest packfile, as it lies in a locked chunk.
struct __attribute__((packed)) PortalManifestEntry {
    uint32_t fileIndex;  // the map behind the portal, whose manifest the query names
    uint32_t portalKey;
    float centre[3];
    float radius;
};
struct __attribute__((packed)) PortalManifestGroup {
    PackArray<PortalManifestEntry> portals;
};
struct __attribute__((packed)) PortalManifest {
    PackArray<PortalManifestGroup> groups;
};

// Chunk "mfst" as a portal reads it from the manifest of the map behind it.
struct __attribute__((packed)) PortalModelRef {
    const wchar* fileName;
    uint32_t flags;
};
struct __attribute__((packed)) PortalModelList {
    uint32_t portalKey;
    PackArray<PortalModelRef> models;
};
struct __attribute__((packed)) PortalFileGroup {
    uint32_t fileIndex;
    PackArray<PortalModelList> portals;
};
struct __attribute__((packed)) PortalFileManifest {
    PackArray<PortalFileGroup> groups;
};

// The filter row of the manifest's chunk.
extern const PackFilterRow PORTAL_MANIFEST_FILTER;

// Supplied by the game.
class IPortalQuery {
public:
    virtual ~IPortalQuery() = default;
    // True when a map is current, and its id (0 when none).
    virtual bool GetCurrentMapId(uint32_t* mapId) = 0;
    // The file name of a map's portal manifest, or null when it has none.
    virtual const wchar* GetPortalManifest(uint32_t mapId) = 0;
};

class IPortalLoader {
public:
    virtual ~IPortalLoader() = default;
    virtual void Update(const Vec3& position, float seconds) = 0;
    // Releases everything of the current map; the next Update opens the
    // manifest of the map then current.
    virtual void Unload() = 0;
};

// How portals ask for their models.
class IResourceQuery {
public:
    // 1 when the model was requested, 0 when too many are held.
    virtual uint32_t RequestModel(const wchar* fileName) = 0;
    virtual void ReleaseModel(const wchar* fileName) = 0;

protected:
    ~IResourceQuery() = default;
};

class CPortal;

class CPortalManager : public IPortalLoader, public IResourceQuery {
public:
    explicit CPortalManager(IPortalQuery* query);
    ~CPortalManager() override;
    CPortalManager(const CPortalManager&) = delete;
    CPortalManager& operator=(const CPortalManager&) = delete;

    void Update(const Vec3& position, float seconds) override;
    void Unload() override;
    uint32_t RequestModel(const wchar* fileName) override;
    void ReleaseModel(const wchar* fileName) override;

    uint32_t GetPortalCount() const {
        return m_portals.Count();
    }
    uint32_t GetModelCount() const {
        return m_modelCache;
    }

private:
    void ReadManifest();

    NPackFile::CPackFile* m_manifest = nullptr;
    TDictionary<uint32_t, NPackFile::CPackFile*> m_packFiles;
    uint32_t m_open = 1;
    uint32_t m_modelCache = 0;
    IPortalQuery* m_query;
    TFArray<CPortal*> m_portals;
};

}  // namespace PortalLoader

// A new manager (arena 2, category 1) that opens the manifest at its first update.
PortalLoader::IPortalLoader* PortalLoaderCreate(PortalLoader::IPortalQuery* query);
