/*
 * Checks the query, the frame updates and the single loader's lifetime against fakes for content,
 * packfiles and the controlled character. The fixture installs its map list as the content context
 * and a hook that answers packfile loads from a table, noting each requested path. The tests judge
 * the manager by that list of paths and by the references left on a manifest. Both tables are
 * shared by the whole file, so the fixture empties them after each test.
 */
#include "Game/MapPortalLoader/MpLoader.h"

#include "Core/Basics/Str.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Mission/MissionTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace MapPortalLoader;

namespace {

std::string Narrow(const wchar* text) {
    char buffer[256];
    StrUtf16ToUtf8(buffer, text, sizeof(buffer));
    return buffer;
}

// Map definitions in content order.
class CMaps final : public Content::IContext {
public:
    Content::CMapDef* Add(uint32_t mapId, const wchar* manifest) {
        auto def = std::make_unique<Content::CMapDef>();
        def->m_header.m_contentType = Content::CMapDef::TYPE;
        def->m_DataId = mapId;
        def->m_FilePortalManifest.str = manifest;
        m_defs.push_back(std::move(def));
        // The pointer stays good while more maps are added: a growing vector moves the owning
        // pointers, not the definitions.
        return m_defs.back().get();
    }
    const Content::IContentDef* Iterate(uint32_t type, uint32_t* iterator) override {
        // The iterator is the next index: with two maps it goes 0, 1, 2, and the call made at 2
        // returns null, which ends the query's loop.
        if (type != Content::CMapDef::TYPE || *iterator >= m_defs.size())
            return nullptr;
        return &m_defs[(*iterator)++]->m_header;
    }

private:
    std::vector<std::unique_ptr<Content::CMapDef>> m_defs;
};

// A map's manifest as a loaded packfile: one group of up to four portal
// entries, laid out in one block as a locked chunk holds them.
class CManifest final : public NPackFile::CPackFile {
public:
    explicit CManifest(const std::vector<PortalLoader::PortalManifestEntry>& portals) {
        const uint32_t count = static_cast<uint32_t>(portals.size());
        EXPECT_LE(count, 4u);
        for (uint32_t i = 0; i < count; ++i)
            m_chunk.entries[i] = portals[i];
        // The group and the root point into this object's own chunk, so a copy would still refer
        // to the original's entries. The tests register it by address instead.
        m_chunk.group.portals = {count, m_chunk.entries};
        m_chunk.root.groups = {1, &m_chunk.group};
    }
    // The count starts at 0 and reaching 0 again frees nothing, because the object belongs to the
    // test. It shows just the references still held by whoever opened it.
    void AddRef() override { ++refs; }
    void Release() override { --refs; }
    uint32_t GetRefCount() const override { return refs; }
    uint32_t ApplyFilters(uint32_t, const PackFilterRow*, void*) override { return 0; }
    bool IsReady() override { return true; }
    // Any other chunk id gets null and a size of 0. The size for the manifest covers all four
    // entries, used or not; the group's count tells how many are filled.
    void* LockChunk(uint32_t chunkId, uint32_t, uint32_t* bytes) override {
        *bytes = chunkId == PortalLoader::PORTAL_CHUNK_MANIFEST ? sizeof(m_chunk) : 0;
        return *bytes ? &m_chunk : nullptr;
    }
    void UnlockChunk(uint32_t) override {}

    uint32_t refs = 0;

private:
    struct __attribute__((packed)) Chunk {
        PortalLoader::PortalManifest root;
        PortalLoader::PortalManifestGroup group;
        PortalLoader::PortalManifestEntry entries[4];
    } m_chunk{};
};

// Manifests by narrow path, borrowed from the running test.
std::map<std::string, CManifest*> s_files;
std::vector<std::string> s_opened;

NPackFile::CPackFile* Open(const wchar* path, uint32_t, uint32_t, uint32_t) {
    // Noted before the lookup, so a path with no registered manifest still counts as requested
    // although the load returns null.
    s_opened.push_back(Narrow(path));
    auto found = s_files.find(s_opened.back());
    if (found == s_files.end())
        return nullptr;
    found->second->AddRef();
    return found->second;
}

class MapPortalLoaderTest : public ::testing::Test {
protected:
    MapPortalLoaderTest() {
        // Members are built before this body runs and destroyed after the destructor's body, so
        // the context never points at a dead map list.
        ContentContextSet(&m_maps);
        PackFileSetLoadAsyncHook(Open);
    }
    ~MapPortalLoaderTest() override {
        PackFileSetLoadAsyncHook(nullptr);
        ContentContextSet(nullptr);
        s_files.clear();
        s_opened.clear();
    }
    void SetCurrent(const Content::CMapDef* map) { m_mission.m_context.m_mapDef = map ? &map->m_header : nullptr; }
    void StandAt(float x, float y, float z) {
        // The first call creates the player, its character and the control link; later calls just
        // move the agent.
        if (!m_characters->GetControlledCharacter()) {
            m_characters->PlayerCreate(1, u"Ann", Guid{});
            CharClient::CCharacter* character = m_characters->CharacterCreate(&m_agent);
            character->Finalize();
            m_characters->SetControlledCharacter(character);
        }
        m_agent.position = Point3f{x, y, z, 0};
    }

    CMaps m_maps;
    MissionTest::CSlot m_mission;
    CharTest::CHost m_charHost;
    CharTest::CContextScope m_characters;
    CharTest::CFakeAgent m_agent{7, CharTest::PlayerWord(1)};
};

TEST_F(MapPortalLoaderTest, TheQueryAnswersTheCurrentMapAndAMapsManifest) {
    m_maps.Add(30, u"first.mfst");
    Content::CMapDef* second = m_maps.Add(31, u"second.mfst");
    // Repeats id 31 with another manifest, to show that the earlier definition wins.
    m_maps.Add(31, u"later.mfst");
    m_maps.Add(32, u"");
    m_maps.Add(33, nullptr);
    CQuery query;
    // Starts at a value other than 0, so the check below proves that the failed call wrote the 0.
    uint32_t mapId = 9;
    EXPECT_FALSE(query.GetCurrentMapId(&mapId));
    EXPECT_EQ(mapId, 0u);
    SetCurrent(second);
    EXPECT_TRUE(query.GetCurrentMapId(&mapId));
    EXPECT_EQ(mapId, 31u);

    // The first map in content order with the id; none for a map without one.
    EXPECT_EQ(Narrow(query.GetPortalManifest(31)), "second.mfst");
    EXPECT_EQ(Narrow(query.GetPortalManifest(30)), "first.mfst");
    EXPECT_EQ(query.GetPortalManifest(32), nullptr);
    EXPECT_EQ(query.GetPortalManifest(33), nullptr);
    EXPECT_EQ(query.GetPortalManifest(99), nullptr);
}

// A portal of the current map leads to another map: the manager reads the
// models behind it from that map's manifest.
TEST_F(MapPortalLoaderTest, UpdatesDriveTheManagerOverTheCurrentMapAndItsPortals) {
    const Content::CMapDef* here = m_maps.Add(30, u"here.mfst");
    m_maps.Add(31, u"there.mfst");
    // The entry's leading 31 is the id of the map behind the portal, which is how there.mfst comes
    // to be requested.
    CManifest manifest({{31, 5, {100, 0, 0}, 50}});
    s_files["here.mfst"] = &manifest;
    SetCurrent(here);
    CLoader loader;

    // Without a controlled character there is no position to load around.
    loader.Update(0.1f);
    EXPECT_TRUE(s_opened.empty());

    StandAt(0, 0, 0);
    loader.Update(0.1f);
    // The current map's manifest has to be read first, since its entry names the other map. No
    // manifest is registered for there.mfst, so that load returns null and the update still
    // completes.
    EXPECT_EQ(s_opened, (std::vector<std::string>{"here.mfst", "there.mfst"}));
    EXPECT_EQ(manifest.refs, 0u);  // read and closed

    // Opened once per map: the next frames open nothing, a refresh starts over.
    loader.Update(0.1f);
    EXPECT_EQ(s_opened.size(), 2u);
    loader.Refresh(30);
    loader.Update(0.1f);
    // Two paths from the first load and the same two again after the refresh; index 2 is where the
    // second round starts.
    EXPECT_EQ(s_opened.size(), 4u);
    EXPECT_EQ(s_opened[2], "here.mfst");
}

TEST_F(MapPortalLoaderTest, TheSingleLoaderLivesFromCreateToDestroy) {
    MapPortalLoaderCreate();
    IMapPortalContext* loader = MapPortalLoaderGet();
    ASSERT_NE(dynamic_cast<CLoader*>(loader), nullptr);
    // A death test runs its statement in a child process, so the loader made above is untouched
    // here and is destroyed by the next line.
    EXPECT_DEATH(MapPortalLoaderCreate(), "s_loader == NULL");
    MapPortalLoaderDestroy();
    EXPECT_DEATH(MapPortalLoaderGet(), "s_loader != NULL");
    EXPECT_DEATH(MapPortalLoaderDestroy(), "s_loader != NULL");
}

}  // namespace
