/*
 * Runs the portal manager against fake packfiles and a fake game query, and checks which models it
 * asks for and gives back, and when. The fixture installs a load hook that serves packfiles from a
 * table by name; helpers lay out manifests and portal files in memory as a locked chunk would hold
 * them. A derived manager writes down each request, refusal and release as text, which the tests
 * compare update by update. After each test the fixture checks that the packfiles left in the
 * table hold no references or locks.
 */
#include "Engine/Map/PortalLoader/PortalLoader.h"

#include "Core/Basics/Str.h"
#include "Engine/Map/FileTable.h"
#include "Engine/Model/ModelFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace PortalLoader;

namespace {

std::string Narrow(const wchar* text) {
    char buffer[512];
    StrUtf16ToUtf8(buffer, text, sizeof(buffer));
    return buffer;
}

std::u16string Widen(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// Lays chunk records out one after another in one block, the root first,
// as a locked chunk holds them.
class CChunkBuilder {
public:
    // Starts each record on a multiple of 4: after 5 used bytes the next one begins at 8. The
    // block has its full size from the start and never grows, so pointers handed out earlier, and
    // those stored inside records, stay valid.
    template <typename T>
    T* Alloc(uint32_t count = 1) {
        m_used = (m_used + 3) & ~size_t(3);
        T* p = reinterpret_cast<T*>(m_bytes.data() + m_used);
        m_used += sizeof(T) * count;
        EXPECT_LE(m_used, m_bytes.size());
        return p;
    }
    const wchar* String(const std::string& text) {
        const std::u16string wide = Widen(text);
        wchar* p = Alloc<wchar>(static_cast<uint32_t>(wide.size() + 1));
        std::memcpy(p, wide.c_str(), (wide.size() + 1) * sizeof(wchar));
        return p;
    }
    void* Data() {
        return m_bytes.data();
    }
    // Counts only what was handed out, not the whole block, so a record that claims more than was
    // laid out falls outside the chunk.
    uint32_t Bytes() const {
        return static_cast<uint32_t>(m_used);
    }

private:
    std::vector<uint8_t> m_bytes = std::vector<uint8_t>(65536);
    size_t m_used = 0;
};

class CFakePackFile : public NPackFile::CPackFile {
public:
    // Only counts: the object belongs to the table of assets, so a test can still read refs, polls
    // and locks after the last reference is gone.
    void Release() override {
        EXPECT_GT(refs, 0u);
        // The last reference goes only once the load is done.
        if (!--refs && !IsReadyNow())
            releasedEarly = true;
    }
    void AddRef() override {
        ++refs;
    }
    uint32_t GetRefCount() const override {
        return refs;
    }
    uint32_t ApplyFilters(uint32_t rowCount, const PackFilterRow* rows, void* context) override {
        EXPECT_TRUE(IsReadyNow());
        EXPECT_EQ(rowCount, 1u);
        EXPECT_EQ(rows[0].chunkId, PackChunkId("mfst"));
        EXPECT_EQ(context, nullptr);
        ++filtered;
        return 0;
    }
    // Without a builder the file acts as one that lacks the chunk: null, zero bytes and no lock to
    // undo.
    void* LockChunk(uint32_t chunkId, uint32_t version, uint32_t* bytes) override {
        EXPECT_TRUE(IsReadyNow());
        EXPECT_EQ(chunkId, PackChunkId("mfst"));
        EXPECT_EQ(version, 0u);
        if (!chunk) {
            *bytes = 0;
            return nullptr;
        }
        ++locks;
        *bytes = chunk->Bytes();
        return chunk->Data();
    }
    void UnlockChunk(uint32_t chunkId) override {
        EXPECT_EQ(chunkId, PackChunkId("mfst"));
        EXPECT_GT(locks, 0u);
        --locks;
    }
    // Counts the poll before answering. With readyAfter at 2 the first two polls say false and the
    // third says true.
    bool IsReady() override {
        ++polls;
        return IsReadyNow();
    }

    // Asks without counting, so the checks inside this fake do not move the load along.
    bool IsReadyNow() const {
        return polls > readyAfter;
    }

    std::unique_ptr<CChunkBuilder> chunk;
    uint32_t refs = 0;
    uint32_t readyAfter = 0;  // IsReady answers false this many times
    uint32_t polls = 0;
    uint32_t locks = 0;
    uint32_t filtered = 0;
    bool releasedEarly = false;
};

// The packfiles the fake asset system knows, by name.
std::map<std::u16string, std::unique_ptr<CFakePackFile>> s_assets;
// Paths in the order they were asked for, including those that did not open.
std::vector<std::u16string> s_opened;

NPackFile::CPackFile* LoadHook(const wchar* path, uint32_t flags, uint32_t memArena, uint32_t memCategory) {
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(memArena, 2u);
    EXPECT_EQ(memCategory, 117u);
    // Noted before the lookup, so a file opened twice or one that is missing shows up in the list
    // too.
    s_opened.push_back(path);
    auto found = s_assets.find(path);
    if (found == s_assets.end())
        return nullptr;
    // The reference goes to the caller, as with a real load; the table itself holds none.
    found->second->AddRef();
    return found->second.get();
}

class CFakeQuery : public IPortalQuery {
public:
    bool GetCurrentMapId(uint32_t* mapId) override {
        ++asked;
        *mapId = manifestIndex;
        return hasManifest;
    }
    // Points into the string held by the map, so it is good until that entry is changed or
    // removed.
    const wchar* GetPortalManifest(uint32_t fileIndex) override {
        auto found = names.find(fileIndex);
        return found == names.end() ? nullptr : found->second.c_str();
    }

    bool hasManifest = true;
    uint32_t manifestIndex = 1;
    uint32_t asked = 0;
    std::map<uint32_t, std::u16string> names;
};

// Records what the portals ask for.
class CTestManager : public CPortalManager {
public:
    explicit CTestManager(IPortalQuery* query) : CPortalManager(query) {}
    // Unloads while this class's overrides are still in force. Once this body has ended, virtual
    // calls made during destruction reach the base class and would not be recorded.
    ~CTestManager() override {
        Unload();
    }
    uint32_t RequestModel(const wchar* fileName) override {
        // Interning a pooled name gives the same pointer back, so equality shows that the portal
        // passes its pooled copy and not a pointer into a chunk.
        EXPECT_EQ(fileName, FileTableIntern(fileName));
        const uint32_t accepted = CPortalManager::RequestModel(fileName);
        (accepted ? requested : refused).push_back(Narrow(fileName));
        return accepted;
    }
    void ReleaseModel(const wchar* fileName) override {
        released.push_back(Narrow(fileName));
        CPortalManager::ReleaseModel(fileName);
    }
    // What changed since the last call.
    std::string Take() {
        // Groups changes by kind, not by time: a request, a release and a second request read as
        // two pluses and then a minus. Tests that care about the order call this after every
        // update.
        std::string changes;
        for (const std::string& name : requested)
            changes += "+" + name;
        for (const std::string& name : refused)
            changes += "?" + name;
        for (const std::string& name : released)
            changes += "-" + name;
        requested.clear();
        refused.clear();
        released.clear();
        return changes;
    }

    std::vector<std::string> requested;
    std::vector<std::string> refused;
    std::vector<std::string> released;
};

struct PortalEntry {
    uint32_t fileIndex;
    uint32_t key;
    Vec3 centre;
    float radius;
};

struct ModelSpec {
    std::string name;
    uint32_t flags;
};

class PortalLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        PackFileSetLoadAsyncHook(LoadHook);
    }
    // Runs after the test body, when the managers local to it are destroyed, so a count still
    // above zero is a leak of the manager. Fakes replaced by a later AddAsset of the same name are
    // no longer in the table and have to be checked in the test itself.
    void TearDown() override {
        for (auto& [name, packFile] : s_assets) {
            EXPECT_EQ(packFile->refs, 0u) << Narrow(name.c_str());
            EXPECT_EQ(packFile->locks, 0u) << Narrow(name.c_str());
            EXPECT_FALSE(packFile->releasedEarly) << Narrow(name.c_str());
        }
        s_assets.clear();
        s_opened.clear();
        PackFileSetLoadAsyncHook(nullptr);
    }

    // A second call with the same name destroys the first fake and puts a new one in its place, so
    // earlier pointers to it must not be used afterwards. The manager must have dropped its
    // references by then.
    CFakePackFile* AddAsset(const std::string& name, uint32_t fileIndex) {
        m_query.names[fileIndex] = Widen(name);
        auto& slot = s_assets[Widen(name)];
        slot = std::make_unique<CFakePackFile>();
        return slot.get();
    }

    // The map's manifest, file index 1: one group per list of portals.
    CFakePackFile* AddManifest(const std::vector<std::vector<PortalEntry>>& groups) {
        CFakePackFile* manifest = AddAsset("map.mfst", 1);
        manifest->chunk = std::make_unique<CChunkBuilder>();
        CChunkBuilder& b = *manifest->chunk;
        auto* root = b.Alloc<PortalManifest>();
        root->groups.count = static_cast<uint32_t>(groups.size());
        root->groups.data = b.Alloc<PortalManifestGroup>(root->groups.count);
        for (size_t i = 0; i < groups.size(); ++i) {
            PortalManifestGroup& group = root->groups.data[i];
            group.portals.count = static_cast<uint32_t>(groups[i].size());
            group.portals.data = b.Alloc<PortalManifestEntry>(group.portals.count);
            for (size_t j = 0; j < groups[i].size(); ++j) {
                const PortalEntry& entry = groups[i][j];
                group.portals.data[j] = PortalManifestEntry{
                    entry.fileIndex, entry.key, {entry.centre.x, entry.centre.y, entry.centre.z}, entry.radius};
            }
        }
        return manifest;
    }

    // A portal packfile: one group for fileIndex with one model list per key.
    CFakePackFile* AddPortalFile(const std::string& name, uint32_t fileIndex,
                                 const std::map<uint32_t, std::vector<ModelSpec>>& lists) {
        CFakePackFile* file = AddAsset(name, fileIndex);
        file->chunk = std::make_unique<CChunkBuilder>();
        CChunkBuilder& b = *file->chunk;
        auto* root = b.Alloc<PortalFileManifest>();
        root->groups.count = 2;
        root->groups.data = b.Alloc<PortalFileGroup>(2);
        // A group of another file first, which must not be read.
        root->groups.data[0].fileIndex = fileIndex + 1000;
        root->groups.data[0].portals = {0, nullptr};
        PortalFileGroup& group = root->groups.data[1];
        group.fileIndex = fileIndex;
        group.portals.count = static_cast<uint32_t>(lists.size());
        group.portals.data = b.Alloc<PortalModelList>(group.portals.count);
        uint32_t i = 0;
        // The map iterates in ascending key order, whatever order the test wrote the lists in.
        for (const auto& [key, models] : lists) {
            PortalModelList& list = group.portals.data[i++];
            list.portalKey = key;
            list.models.count = static_cast<uint32_t>(models.size());
            list.models.data = b.Alloc<PortalModelRef>(list.models.count);
            for (size_t j = 0; j < models.size(); ++j)
                list.models.data[j] = PortalModelRef{b.String(models[j].name), models[j].flags};
        }
        return file;
    }

    CFakeQuery m_query;
};

// Names count up from zero: prefix "a" and count 41 give a0 to a40, each with the preload bit.
std::vector<ModelSpec> Preload(const std::string& prefix, uint32_t count) {
    std::vector<ModelSpec> models;
    for (uint32_t i = 0; i < count; ++i)
        models.push_back({prefix + std::to_string(i), 1});
    return models;
}

const Vec3 ORIGIN = {0, 0, 0};

}  // namespace

// Five entries give three portals: keys 1, 2 and 5. Key 2 asks for file index 11 but shares the
// file of index 10, which has no group for 11, so it stays open without adding a model.
TEST_F(PortalLoaderTest, ManifestOpensPortalsOncePerFile) {
    CFakePackFile* manifest = AddManifest({
        {{10, 1, {0, 0, 0}, 10}, {11, 2, {0, 0, 0}, 10}},
        {{12, 3, {0, 0, 0}, 10}, {99, 4, {0, 0, 0}, 10}, {13, 5, {0, 0, 0}, 10}},
    });
    manifest->readyAfter = 2;
    CFakePackFile* shared = AddPortalFile("Portal.pf", 10, {{1, {{"a", 1}}}});
    m_query.names[11] = u"PORTAL.PF";  // the same file, in other case
    m_query.names[12] = u"missing.pf";  // an asset nobody has
    AddPortalFile("other.pf", 13, {{5, {{"b", 1}}}});

    CTestManager manager(&m_query);
    manager.Update(ORIGIN, 0.1f);
    manager.Update(ORIGIN, 0.1f);
    EXPECT_EQ(manager.GetPortalCount(), 0u);
    EXPECT_EQ(manager.Take(), "");
    // The third poll of the manifest succeeds. The same update opens the portal files, reads them
    // and requests the first models.
    manager.Update(ORIGIN, 0.1f);
    EXPECT_EQ(m_query.asked, 1u);
    EXPECT_EQ(manifest->filtered, 1u);
    EXPECT_EQ(manifest->refs, 0u);
    // Portal 99 has no file name, "missing.pf" does not open.
    EXPECT_EQ(manager.GetPortalCount(), 3u);
    EXPECT_EQ(s_opened, (std::vector<std::u16string>{u"map.mfst", u"Portal.pf", u"missing.pf", u"other.pf"}));
    // Both portals have read the shared file and closed it; the dictionary keeps it.
    EXPECT_EQ(manager.Take(), "+a+b");
    EXPECT_EQ(shared->refs, 1u);

    // After Unload the next update asks for the manifest again.
    manager.Unload();
    EXPECT_EQ(manager.Take(), "-a-b");
    EXPECT_EQ(manager.GetPortalCount(), 0u);
    m_query.hasManifest = false;
    manager.Update(ORIGIN, 0.1f);
    manager.Update(ORIGIN, 0.1f);
    // Two updates without a manifest raise the count by one only: the question is put once after
    // each Unload, not every frame.
    EXPECT_EQ(m_query.asked, 2u);
    EXPECT_EQ(manager.GetPortalCount(), 0u);
}

TEST_F(PortalLoaderTest, ModelsComeOnePerUpdateAndGoTwentySecondsAfterLeaving) {
    AddManifest({{{10, 7, {100, 0, 0}, 50}}});
    // Flags 3 has the preload bit among others and counts as preload; flags 0 does not. List 8
    // sits in the same group but belongs to another portal key, so "other" must never turn up.
    AddPortalFile("p.pf", 10, {{7, {{"m0", 1}, {"skip", 0}, {"m1", 3}, {"m2", 1}}}, {8, {{"other", 1}}}});

    CTestManager manager(&m_query);
    const Vec3 near = {100, 0, 0};
    const Vec3 far = {10000, 0, 0};
    std::string changes;
    for (int i = 0; i < 5; ++i) {
        manager.Update(near, 1.0f);
        changes += manager.Take() + "|";
    }
    EXPECT_EQ(changes, "+m0|+m1|+m2|||");
    EXPECT_EQ(ModelFileGetUseCount(u"m1"), 1u);

    changes.clear();
    // The last near update left the timer at 20. After 19 steps of one second it is 1 and the
    // portal is still near; the 20th brings it to 0 and returns m0, the next two return m1 and m2,
    // and the 23rd finds nothing to do.
    for (int i = 0; i < 23; ++i) {
        manager.Update(far, 1.0f);
        changes += manager.Take() + "|";
    }
    EXPECT_EQ(changes, std::string(19, '|') + "-m0|-m1|-m2||");
    EXPECT_EQ(manager.GetModelCount(), 0u);
    EXPECT_EQ(ModelFileGetUseCount(u"m1"), 0u);

    // Each change between near and far starts again from the first model.
    manager.Update(near, 1.0f);
    manager.Update(near, 1.0f);
    // This step leaves one second on the timer, so the portal is still near and m2 is requested
    // although the player is far off. The next second turns it far and returns m0, and coming back
    // asks for m0 again.
    manager.Update(far, 19.0f);
    manager.Update(far, 1.0f);
    manager.Update(near, 1.0f);
    EXPECT_EQ(manager.Take(), "+m0+m1+m2+m0-m0");
    manager.Unload();
    EXPECT_EQ(manager.Take(), "-m0-m1-m2");
}

TEST_F(PortalLoaderTest, TheEdgeOfReachIsOutside) {
    // radius 100 + 1536: exactly 1636 away is outside, a little less inside.
    AddManifest({{{10, 1, {0, 0, 0}, 100}}});
    AddPortalFile("p.pf", 10, {{1, {{"m0", 1}, {"m1", 1}}}});
    CTestManager manager(&m_query);
    manager.Update({1636, 0, 0}, 1.0f);
    manager.Update({0, 1636, 0}, 1.0f);
    EXPECT_EQ(manager.Take(), "");
    // The distance is taken along the height here, so z must count like x and y.
    manager.Update({0, 0, 1635.9f}, 1.0f);
    EXPECT_EQ(manager.Take(), "+m0");

    // Standing on the edge lets the timer run out.
    manager.Update({1636, 0, 0}, 10.0f);
    EXPECT_EQ(manager.Take(), "+m1");
    manager.Update({1636, 0, 0}, 10.0f);
    EXPECT_EQ(manager.Take(), "-m0");
}

TEST_F(PortalLoaderTest, AtFortyOneModelsTheNextRequestWaits) {
    // Portal a reaches 4536 and portal b 1636. At x = 4000 the distances are 4000 and 1000, so
    // both are near; at the origin b is 5000 away and only a is near.
    AddManifest({{{10, 1, {0, 0, 0}, 3000}, {11, 2, {5000, 0, 0}, 100}}});
    AddPortalFile("a.pf", 10, {{1, Preload("a", 41)}});
    AddPortalFile("b.pf", 11, {{2, {{"b", 1}}}});
    CTestManager manager(&m_query);

    // Near both: b's model and forty of a's fill the cache.
    const Vec3 both = {4000, 0, 0};
    // The first update brings a0 and b, the other 39 bring a1 to a39: 41 models, one below the
    // limit constant of 42.
    for (int i = 0; i < 40; ++i)
        manager.Update(both, 0.5f);
    EXPECT_EQ(manager.GetModelCount(), 41u);
    EXPECT_EQ(manager.requested.size(), 41u);
    manager.Take();
    manager.Update(both, 0.5f);
    EXPECT_EQ(manager.Take(), "?a40");
    EXPECT_EQ(ModelFileGetUseCount(u"a40"), 0u);

    // Leaving b: the request is repeated each update until b lets go of its model.
    std::string changes;
    for (int i = 0; i < 5; ++i) {
        manager.Update(ORIGIN, 5.0f);
        changes += manager.Take() + "|";
    }
    // The timer of b goes 15, 10, 5, 0, so its model is returned in the fourth update. Portal a is
    // updated before b and is refused once more in that same update; it gets a40 in the fifth.
    EXPECT_EQ(changes, "?a40|?a40|?a40|?a40-b|+a40|");
    EXPECT_EQ(manager.GetModelCount(), 41u);
}

TEST_F(PortalLoaderTest, UnloadWaitsForPackfilesStillLoading) {
    CFakePackFile* manifest = AddManifest({{{10, 1, {0, 0, 0}, 100}}});
    manifest->readyAfter = 1;
    CTestManager manager(&m_query);
    manager.Update(ORIGIN, 0.1f);
    manifest->readyAfter = 50;
    manager.Unload();
    // One poll came from the update and fifty from Unload, which keeps asking until the file is
    // ready instead of dropping a load in progress.
    EXPECT_EQ(manifest->polls, 51u);
    EXPECT_EQ(manifest->refs, 0u);

    // A portal file still loading is waited for too; a held model goes back.
    CFakePackFile* portal = AddPortalFile("p.pf", 10, {{1, {{"m", 1}}}});
    CFakePackFile* late = AddPortalFile("late.pf", 11, {{2, {{"n", 1}}}});
    late->readyAfter = 1000;
    AddManifest({{{10, 1, {0, 0, 0}, 100}, {11, 2, {0, 0, 0}, 100}}});
    manager.Update(ORIGIN, 0.1f);
    // Portal 10 is served while the file of portal 11 is still loading: one slow file does not
    // hold up the others.
    EXPECT_EQ(manager.Take(), "+m");
    manager.Unload();
    EXPECT_EQ(manager.Take(), "-m");
    EXPECT_GT(late->polls, 1000u);
    EXPECT_EQ(portal->refs, 0u);
    EXPECT_EQ(ModelFileGetUseCount(u"m"), 0u);
}

TEST_F(PortalLoaderTest, MalformedChunksLoadNothing) {
    // A manifest whose group array runs outside the chunk.
    CFakePackFile* manifest = AddManifest({{{10, 1, {0, 0, 0}, 100}}});
    auto* root = static_cast<PortalManifest*>(manifest->chunk->Data());
    // The records are intact and only the count is too large, so count times record size runs past
    // the chunk and the whole manifest is refused.
    root->groups.count = 100000;
    CTestManager manager(&m_query);
    manager.Update(ORIGIN, 0.1f);
    EXPECT_EQ(manager.GetPortalCount(), 0u);

    // A portal list with a stray name and a model array pointing nowhere.
    manager.Unload();
    AddManifest({{{10, 1, {0, 0, 0}, 100}, {11, 2, {0, 0, 0}, 100}}});
    CFakePackFile* stray = AddPortalFile("p.pf", 10, {{1, {{"ok", 1}, {"bad", 1}}}});
    auto* files = static_cast<PortalFileManifest*>(stray->chunk->Data());
    PortalModelRef* refs = files->groups.data[1].portals.data[0].models.data;
    // Address 8 is even, so it passes the alignment test and must be caught by the range test.
    refs[1].fileName = reinterpret_cast<const wchar*>(uintptr_t(8));
    CFakePackFile* nowhere = AddPortalFile("q.pf", 11, {{2, {{"x", 1}}}});
    files = static_cast<PortalFileManifest*>(nowhere->chunk->Data());
    files->groups.data[1].portals.data[0].models.data = nullptr;
    manager.Update(ORIGIN, 0.1f);
    manager.Update(ORIGIN, 0.1f);
    // The good name in front of the stray one is kept, while the list whose array is null yields
    // nothing.
    EXPECT_EQ(manager.Take(), "+ok");

    // A manifest without the chunk.
    manager.Unload();
    manager.Take();
    AddManifest({})->chunk.reset();
    manager.Update(ORIGIN, 0.1f);
    EXPECT_EQ(manager.GetPortalCount(), 0u);
}

TEST_F(PortalLoaderTest, ReleasingWithNothingHeldAsserts) {
    // A plain manager that has had no update holds no models, so the first release already breaks
    // the assertion.
    CPortalManager manager(&m_query);
    EXPECT_DEATH(manager.ReleaseModel(u"m"), "m_modelCache > 0");
}

// The pooled model names live as long as a manager does.
TEST_F(PortalLoaderTest, TheManagerHoldsTheFileTableForItsLife) {
    // Checked first because a table left over from an earlier manager would make the next check
    // pass for the wrong reason.
    ASSERT_FALSE(MapFileTableExists());
    {
        CTestManager manager(&m_query);
        EXPECT_TRUE(MapFileTableExists());
    }
    EXPECT_FALSE(MapFileTableExists());
}
