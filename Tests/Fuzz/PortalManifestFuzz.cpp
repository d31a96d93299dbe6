// The map portal manager over two packfiles: the current map's manifest
// (its "mfst" chunk read as the portal list) and the manifest of every map a
// portal leads to (read as the model lists); the portals are updated near
// and far. An input is a u32 byte count of the first packfile, the first
// packfile, then the second.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Engine/Map/PortalLoader/PortalLoader.h"
#include "Services/Packfile/PackFile.h"
#include <cstring>
#include <string_view>

using namespace PortalLoader;

namespace {

const wchar* const MANIFEST_NAME = u"here.mfst";
const wchar* const PORTAL_NAME = u"there.mfst";

struct Part {
    const uint8_t* data;
    uint32_t size;
};
Part s_parts[2] = {};

NPackFile::CPackFile* Open(const wchar* path, uint32_t, uint32_t, uint32_t) {
    const bool manifest = path && std::u16string_view(path) == MANIFEST_NAME;
    const Part& part = s_parts[manifest ? 0 : 1];
    return part.size ? PackFileFromMemory(0, part.size, part.data) : nullptr;
}

class CQuery final : public IPortalQuery {
public:
    bool GetCurrentMapId(uint32_t* mapId) override {
        *mapId = 1;
        return true;
    }
    const wchar* GetPortalManifest(uint32_t mapId) override {
        if (mapId == 1)
            return MANIFEST_NAME;
        return mapId < 16 ? PORTAL_NAME : nullptr;
    }
};

// Counts model requests instead of loading models.
class CManager final : public CPortalManager {
public:
    using CPortalManager::CPortalManager;
    ~CManager() override { Unload(); }
    uint32_t RequestModel(const wchar* fileName) override {
        FUZZ_CHECK(fileName);
        ++m_held;
        return 1;
    }
    void ReleaseModel(const wchar* fileName) override {
        FUZZ_CHECK(fileName && m_held > 0);
        --m_held;
    }

private:
    uint32_t m_held = 0;
};

// The model lists as a portal reads them.
constexpr PackTypeDef MODEL_REF[] = {
    {PACK_DEF_WSTRING, "fileName", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "flags", nullptr, 0, nullptr},
    {PACK_DEF_END, "PortalModelRef", nullptr, 8, nullptr},
};
constexpr PackTypeDef MODEL_LIST[] = {
    {PACK_DEF_DWORD, "portalKey", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "models", MODEL_REF, 0, nullptr},
    {PACK_DEF_END, "PortalModelList", nullptr, 12, nullptr},
};
constexpr PackTypeDef FILE_GROUP[] = {
    {PACK_DEF_DWORD, "fileIndex", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "portals", MODEL_LIST, 0, nullptr},
    {PACK_DEF_END, "PortalFileGroup", nullptr, 12, nullptr},
};
constexpr PackTypeDef FILE_MANIFEST[] = {
    {PACK_DEF_ARRAY, "groups", FILE_GROUP, 0, nullptr},
    {PACK_DEF_END, "PortalFileManifest", nullptr, 8, nullptr},
};

FuzzBytes Written(const PackTypeDef* rootType, const void* root) {
    NPackFile::CPackFile* pack = PackFileCreate(PORTAL_CHUNK_MANIFEST);
    pack->WriteChunk(PORTAL_CHUNK_MANIFEST, 0, rootType, root);
    TFArray<uint8_t> bytes;
    pack->Write(&bytes);
    pack->Release();
    return FuzzBytes(bytes.begin(), bytes.end());
}

// The two packfiles as one input.
FuzzBytes Joined(const FuzzBytes& first, const FuzzBytes& second) {
    const uint32_t count = uint32_t(first.size());
    FuzzBytes bytes(reinterpret_cast<const uint8_t*>(&count), reinterpret_cast<const uint8_t*>(&count) + sizeof(count));
    bytes.insert(bytes.end(), first.begin(), first.end());
    bytes.insert(bytes.end(), second.begin(), second.end());
    return bytes;
}

}  // namespace

void FuzzOne(const uint8_t* data, size_t size) {
    uint32_t first = 0;
    if (!data || size < sizeof(first) || size - sizeof(first) > UINT32_MAX)
        return;
    memcpy(&first, data, sizeof(first));
    const uint32_t rest = uint32_t(size - sizeof(first));
    if (first > rest)
        first = rest;
    s_parts[0] = {data + sizeof(first), first};
    s_parts[1] = {data + sizeof(first) + first, rest - first};
    PackFileSetLoadAsyncHook(Open);
    {
        CQuery query;
        CManager manager(&query);
        for (int i = 0; i < 4; ++i)
            manager.Update(Vec3{0, 0, 0}, 0.5f);
        // Far away until every portal has let its models go.
        for (int i = 0; i < 4; ++i)
            manager.Update(Vec3{1e9f, 1e9f, 1e9f}, 30.0f);
        manager.Unload();
        manager.Update(Vec3{0, 0, 0}, 0.5f);
    }
    PackFileSetLoadAsyncHook(nullptr);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    PortalManifestEntry entries[2] = {{2, 5, {0, 0, 0}, 100}, {3, 6, {500, 0, 0}, 10}};
    PortalManifestGroup group{{2, entries}};
    PortalManifest manifest{{1, &group}};
    const FuzzBytes portals = Written(PORTAL_MANIFEST_FILTER.versions[0].rootType, &manifest);

    PortalModelRef models[2] = {{u"models/arch", PORTAL_MODEL_FLAG_PRELOAD}, {u"models/door", PORTAL_MODEL_FLAG_PRELOAD}};
    PortalModelList lists[2] = {{5, {2, models}}, {6, {1, models + 1}}};
    PortalFileGroup fileGroups[2] = {{2, {1, lists}}, {3, {1, lists + 1}}};
    PortalFileManifest file{{2, fileGroups}};
    seeds->push_back({"portals", Joined(portals, Written(FILE_MANIFEST, &file))});
    seeds->push_back({"no-portal-file", Joined(portals, {})});
}
