/*
 * Exercises content loading from end to end without a real archive. A map from file-id path to
 * bytes stands in for the archive; a pack builder fills it, ReadFake serves it, and a CContext
 * loads from it and answers lookups. Common content and the map-type table are process-wide, so
 * the fixture forgets them around each of its tests and swaps the reader in and out. The plain
 * TEST cases need no context: they call the pack check, the entry-name decoder and the manifest
 * functions directly on bytes built in place.
 */
#include "Game/Content/ContentContext.h"

#include "Core/Basics/Str.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentPack.h"
#include "Game/Content/ContentTestSupport.h"
#include "Services/Crypt/Crypt.h"
#include "Services/File3/FileArchive.h"
#include "Services/Packfile/PackFile.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

using namespace Content;
using ContentTest::CFileWriter;
using ContentTest::Cipher;
using ContentTest::IdPath;
using ContentTest::PackBuilder;
using ContentTest::StoredName;
using TestSupport::CLogLines;

namespace {

using ContentTest::Bytes;

// The archive files the context reads, by file-id path.
std::map<std::u16string, Bytes> s_files;
// Counts attempts, including opens that fail, so an unchanged value shows that a result came from
// memory and not from another read.
uint32_t s_reads = 0;

// A path missing from the map is an open failure, while a path mapped to no bytes opens and reads
// successfully with nothing in it. The tests rely on that difference to reach the later error
// messages.
EContentReadResult ReadFake(const wchar* path, TFArray<uint8_t>* bytes) {
    ++s_reads;
    auto found = s_files.find(path);
    if (found == s_files.end())
        return CONTENT_READ_OPEN_FAILED;
    bytes->AddArray(found->second.data(), static_cast<uint32_t>(found->second.size()));
    return CONTENT_READ_OK;
}

// Returns the new node so that calls can nest. A node's full name is the chain of Name values
// joined by dots: World, Region, Town gives World.Region.Town. Domain does not appear in the name
// but decides how the node is treated.
Xml::CXmlNode* Ns(Xml::CXmlNode* parent, const wchar* domain, const wchar* name) {
    return CFileWriter::Add(parent, u"Namespace", {{u"Domain", domain}, {u"Name", name}});
}

// Builds the namespace tree that StandardPacks fills. Town and Townhall are siblings that share
// their first letters, so matching a path by mere prefix would pull one map's file into the other.
Bytes ManifestBytes() {
    CFileWriter manifest(nullptr, u"Manifest");
    Xml::CXmlNode* vlm = Ns(manifest.Root(), u"Game", u"Vlm");
    Ns(vlm, u"Common", u"Common");
    Ns(vlm, u"System", u"System");
    Xml::CXmlNode* world = Ns(manifest.Root(), u"World", u"World");
    Xml::CXmlNode* region = Ns(world, u"Region", u"Region");
    Xml::CXmlNode* town = Ns(region, u"Map", u"Town");
    Ns(town, u"Section", u"North");
    Ns(region, u"Map", u"Townhall");
    // Sorts after every entry and has none.
    Ns(region, u"Map", u"Zoo");
    return manifest.Bytes();
}

// One file with one skill. The skill is later found under the namespace plus its name:
// World.Region and RegionSkill give World.Region.RegionSkill.
Bytes SkillFile(const wchar* ns, const wchar* name, const wchar* dataId) {
    CFileWriter file(ns);
    file.Def(u"SkillDef", {{u"Type", u"Buff"}, {u"Name", name}, {u"DataId", dataId}});
    return file.Bytes();
}

// An empty key gives plain packs. Otherwise the key must be the 20-byte hash of the server key,
// not the 32 server bytes that LoadCommon takes. Two skills lie under Vlm and so are common;
// World, World.Region, Town, its section North and Townhall hold one each, and the tests' expected
// counts come from this split.
PackBuilder StandardPacks(Bytes key = {}) {
    PackBuilder packs;
    packs.key = std::move(key);
    packs.manifest = ManifestBytes();
    CFileWriter common(u"Vlm.Common");
    common.Def(u"SkillDef", {{u"Type", u"Buff"}, {u"Name", u"Fear"}, {u"DataId", u"1"}});
    // The Namespace value ties a map id to the path given to LoadMapContent: id 2 counts as loaded
    // after World.Region.Town, id 3 after World.Region.Townhall.
    common.Def(u"MapDef", {{u"Name", u"Town"}, {u"DataId", u"2"}, {u"Namespace", u"World.Region.Town"}});
    common.Def(u"MapDef", {{u"Name", u"Hall"}, {u"DataId", u"3"}, {u"Namespace", u"World.Region.Townhall"}});
    packs.files[u"Vlm.Common"] = common.Bytes();
    packs.files[u"Vlm.System"] = SkillFile(u"Vlm.System", u"Core", u"2");
    packs.files[u"World"] = SkillFile(u"World", u"WorldSkill", u"3");
    packs.files[u"World.Region"] = SkillFile(u"World.Region", u"RegionSkill", u"4");
    CFileWriter town(u"World.Region.Town");
    Xml::CXmlNode* palette = town.Def(u"SkillPaletteDef", {{u"Name", u"Axe"}, {u"DataId", u"7"}, {u"Type", u"Elite"}});
    Xml::CXmlNode* group = CFileWriter::Add(palette, u"SkillGroup", {{u"Profession", u"Warrior"}, {u"SlotType", u"Main1"}});
    // The reference goes by full name from a map's file to a skill in the common file, so it can
    // only resolve if loading a map also looks in the common pool.
    CFileWriter::Add(group, u"Skill", {{u"Name", u"Vlm.Common.Fear"}});
    town.Def(u"SkillDef", {{u"Type", u"Buff"}, {u"Name", u"Icon"}, {u"DataId", u"8"}, {u"FileIcon", u"0"}});
    packs.files[u"World.Region.Town"] = town.Bytes();
    packs.files[u"World.Region.Town.North"] = SkillFile(u"World.Region.Town.North", u"SectionSkill", u"5");
    packs.files[u"World.Region.Townhall"] = SkillFile(u"World.Region.Townhall", u"Hall", u"6");
    return packs;
}

// The log capture is a member and so lives for one test; lines from one test cannot satisfy a
// check in another.
class ContentContextTest : public ::testing::Test {
protected:
    CLogLines m_log;
    void SetUp() override {
        // Without this, common content loaded by an earlier test would still be in place and
        // LoadCommon would succeed without reading the packs set up here.
        ContentResetCommonData();
        ContentSetFileReader(ReadFake);
        s_files.clear();
        s_reads = 0;
    }
    // A test's own CContext is a local and is already destroyed when this runs, so a pointer
    // installed with ContentContextSet has to be withdrawn before anything else asks for the
    // context.
    void TearDown() override {
        ContentResetCommonData();
        ContentSetFileReader(nullptr);
        ContentContextSet(nullptr);
    }
    // FindByName does not hash for the caller: the key must carry the hash of the same string.
    static const IContentDef* Find(CContext& context, uint32_t type, const wchar* name) {
        return context.FindByName(type, {name, ContentHashName(name)});
    }
};

TEST_F(ContentContextTest, PlainPacksLoadOnceAndMapsChooseTheirFiles) {
    StandardPacks().Write(s_files);
    CContext context;
    ASSERT_EQ(1u, context.LoadCommon(0, nullptr));
    // One read per pack. Loading a map later is not counted here, only the common load.
    EXPECT_EQ(8u, s_reads);
    EXPECT_NE(nullptr, Find(context, 31, u"Vlm.Common.Fear"));
    EXPECT_NE(nullptr, Find(context, 31, u"Vlm.System.Core"));
    EXPECT_EQ(nullptr, Find(context, 31, u"World.WorldSkill"));
    // Fear and Core. WorldSkill sits in the same packs but stays out until a map below World is
    // loaded.
    EXPECT_EQ(2u, context.Count(31));

    // A second context gets the very same common pool, shown by the equal pointers and by the read
    // count staying at 8.
    CContext other;
    EXPECT_EQ(1u, other.LoadCommon(0, nullptr));
    EXPECT_EQ(8u, s_reads);
    EXPECT_EQ(context.Pool(0), other.Pool(0));

    ASSERT_EQ(1u, context.LoadMapContent(u"World.Region.Town"));
    for (const wchar* name : {u"World.WorldSkill", u"World.Region.RegionSkill", u"World.Region.Town.North.SectionSkill",
                              u"Vlm.Common.Fear", u"World.Region.Town.Icon"})
        EXPECT_NE(nullptr, Find(context, 31, name)) << std::u16string(name).size();
    EXPECT_EQ(nullptr, Find(context, 31, u"World.Region.Townhall.Hall"));
    // Two common skills plus WorldSkill, RegionSkill, Icon and SectionSkill make 6. Townhall's
    // skill is not among them.
    EXPECT_EQ(6u, context.Count(31));
    // The definition stores FileIcon as "0", yet the getter gives a file name, so the reference
    // was resolved during loading.
    EXPECT_EQ(std::u16string(u"icon.file"),
              ContentDefCast<CSkillDef>(Find(context, 31, u"World.Region.Town.Icon"))->GetFileIcon().str);

    // The palette in the map set references the common skill.
    const auto* fear = ContentDefCast<CSkillDef>(Find(context, 31, u"Vlm.Common.Fear"));
    const auto* palette = ContentDefCast<CSkillPaletteDef>(context.GetSkillPaletteDef(7));
    ASSERT_TRUE(fear && palette);
    // Compares addresses, not names: the palette's reference must point at the one Fear definition
    // in the common pool rather than at a copy.
    EXPECT_EQ(&fear->m_header, palette->GetSkillGroup(0)->GetSkill(0)->GetName());
    // ContentSkillHasPalette takes no context, so this one has to be installed before the call.
    ContentContextSet(&context);
    EXPECT_TRUE(ContentSkillHasPalette(fear, 1));
    EXPECT_FALSE(ContentSkillHasPalette(fear, 9));
    uint32_t iterator = 0;
    EXPECT_EQ(&palette->m_header, context.IterateRefSources(&fear->m_header, &iterator));
    EXPECT_EQ(nullptr, context.IterateRefSources(&fear->m_header, &iterator));

    // Iteration runs over the common pool, then the map pool.
    uint32_t count = 0;
    // The variable was used by IterateRefSources just above and must go back to 0, since its value
    // is a position within that other walk.
    iterator = 0;
    while (context.Iterate(31, &iterator))
        ++count;
    EXPECT_EQ(6u, count);
    // When Iterate runs out it returns null and sets the iterator back to 0, so the same variable
    // can start a new walk.
    EXPECT_EQ(0u, iterator);
}

TEST_F(ContentContextTest, MapPathsThatSelectNothing) {
    StandardPacks().Write(s_files);
    CContext context;
    EXPECT_EQ(0u, context.Count(31));
    // A map cannot be loaded before the common content: this is a failure, unlike the unknown
    // paths below, which succeed with an empty pool.
    ASSERT_EQ(0u, context.LoadMapContent(u"World.Region.Town"));
    ASSERT_EQ(1u, context.LoadCommon(0, nullptr));
    // A listed node without an entry adds nothing.
    ASSERT_EQ(1u, context.LoadMapContent(u"World.Region.Zoo"));
    // WorldSkill and RegionSkill, which come from Zoo's ancestors.
    EXPECT_EQ(2u, context.Pool(1)->Count(31));
    // A Region node, a prefix of a sibling's name and an unknown path build
    // empty map pools.
    for (const wchar* path :
         {u"World.Region", u"World.Region.Tow", u"Nowhere", u"", static_cast<const wchar*>(nullptr)}) {
        // The result 1 says that a pool was built, not that the path was found. Even a null path
        // gives 1, and the new pool still replaces the one before it.
        ASSERT_EQ(1u, context.LoadMapContent(path));
        EXPECT_EQ(0u, context.Pool(1)->Count(31));
    }
    // Only the two common skills are left, so nothing of Zoo's pool survived the later loads.
    EXPECT_EQ(2u, context.Count(31));
}

TEST_F(ContentContextTest, KeyedPacksDecipherNamesManifestAndFiles) {
    const Bytes serverKey(32, 0x5A);
    TFArray<uint8_t> derived;
    // The packs are enciphered with the hash of the server key, while LoadCommon below is given
    // the 32 server bytes themselves; it has to derive the same hash for anything to decipher.
    CryptKeyHash20(32, serverKey.data(), &derived);
    PackBuilder packs = StandardPacks(Bytes(derived.Ptr(), derived.Ptr() + derived.Count()));
    // Too short to carry a name: logged and skipped, not fatal.
    packs.extraStoredNames.push_back(std::u16string(1, CONTENT_NAME_CIPHER_MARK) + u"\x0001\x0002");
    packs.Write(s_files);

    CContext context;
    ASSERT_EQ(1u, context.LoadCommon(32, serverKey.data()));
    EXPECT_NE(nullptr, Find(context, 31, u"Vlm.Common.Fear"));
    ASSERT_EQ(1u, context.LoadMapContent(u"World.Region.Town"));
    EXPECT_NE(nullptr, Find(context, 31, u"World.Region.Town.North.SectionSkill"));
    EXPECT_TRUE(m_log.Has("2:Content: Enciphered entry name too short"));
}

// The account's key bytes, handed over as the EULA data, load the common
// content; a map's content then loads by its namespace.
TEST_F(ContentContextTest, TheAccountsKeyLoadsTheCommonContent) {
    const Bytes serverKey(32, 0x5A);
    TFArray<uint8_t> derived;
    CryptKeyHash20(32, serverKey.data(), &derived);
    StandardPacks(Bytes(derived.Ptr(), derived.Ptr() + derived.Count())).Write(s_files);
    CContext context;
    // A lookup before any content is loaded gives null. SetEulaData returns nothing, so the same
    // lookup turning up Fear afterwards is the only sign that its load worked.
    EXPECT_EQ(nullptr, Find(context, 31, u"Vlm.Common.Fear"));
    context.SetEulaData(serverKey.data());
    EXPECT_NE(nullptr, Find(context, 31, u"Vlm.Common.Fear"));
    ASSERT_EQ(1u, context.LoadMapContent(u"World.Region.Town"));
    EXPECT_NE(nullptr, Find(context, 31, u"World.Region.Town.North.SectionSkill"));
}

TEST_F(ContentContextTest, WrongKeyFailsTheManifestAndCanBeRetried) {
    const Bytes serverKey(32, 0x5A);
    TFArray<uint8_t> derived;
    CryptKeyHash20(32, serverKey.data(), &derived);
    StandardPacks(Bytes(derived.Ptr(), derived.Ptr() + derived.Count())).Write(s_files);
    CContext context;
    const Bytes wrong(32, 0x11);
    // A wrong key goes unnoticed when the packs are opened and shows first in the manifest, which
    // no longer parses. The failed attempt must leave nothing cached, or the right key could not
    // succeed on the same context below.
    EXPECT_EQ(0u, context.LoadCommon(32, wrong.data()));
    EXPECT_TRUE(m_log.Has("2:Failed to load content manifest: '(null)'"));
    EXPECT_EQ(1u, context.LoadCommon(32, serverKey.data()));
    EXPECT_NE(nullptr, Find(context, 31, u"Vlm.Common.Fear"));
}

TEST_F(ContentContextTest, PackFailuresAreLoggedAndRetried) {
    PackBuilder packs = StandardPacks();
    packs.Write(s_files);
    // Ids are consecutive from 0x21107, so the third pack is 0x21109, the number expected in the
    // messages below.
    const std::u16string third = IdPath(CONTENT_PACK_FIRST_FILE_ID + 2);
    Bytes saved = s_files[third];
    s_files.erase(third);
    CContext context;
    EXPECT_EQ(0u, context.LoadCommon(0, nullptr));
    EXPECT_TRUE(m_log.Has("2:Failed to open content pack file: '0x21109'"));
    // One missing pack gives one line, with no follow-up failures logged for the others.
    EXPECT_EQ(1u, m_log.Count("2:Failed"));

    // Both contents open without trouble, so the failure moves one stage on, from opening the file
    // to reading it as a packfile.
    for (const Bytes& bad : {Bytes{1, 2, 3, 4}, Bytes{}}) {
        m_log.Clear();
        s_files[third] = bad;
        EXPECT_EQ(0u, context.LoadCommon(0, nullptr));
        EXPECT_TRUE(m_log.Has("2:Failed to create IPackFile for content pack file: '0x21109'"));
    }

    // A packfile without the chunk.
    s_files[third] = Bytes(saved.begin(), saved.begin() + 20);
    // The first 20 bytes are enough for the packfile to be created, so only fetching its chunk
    // fails, with a third message of its own.
    EXPECT_EQ(0u, context.LoadCommon(0, nullptr));
    EXPECT_TRUE(m_log.Has("2:Failed to obtain read-lock on content pack file: '0x21109'"));

    s_files[third] = saved;
    // After four failed attempts the same context loads normally once the file is whole again.
    EXPECT_EQ(1u, context.LoadCommon(0, nullptr));
}

// Starts from a sound chunk and introduces one fault at a time, with sound states checked in
// between, so that each refusal can be put down to a single cause. The buffer is aligned to 8
// because it holds structures with pointers.
TEST(ContentPack, ChunkCheckRefusesWhatLiesOutside) {
    alignas(8) uint8_t chunk[128] = {};
    ContentPackMain main = {};
    std::memcpy(chunk, &main, sizeof(main));
    // A header of zeros describes empty tables and passes; one byte less than the header does not.
    EXPECT_TRUE(ContentPackCheck(chunk, sizeof(chunk), u"t"));
    EXPECT_FALSE(ContentPackCheck(chunk, sizeof(main) - 1, u"t"));

    // An entry table running past the end.
    main.entries = {4, reinterpret_cast<const ContentPackEntry*>(chunk + 64)};
    // Offset 64 leaves 64 of the 128 bytes, too few for four entries.
    std::memcpy(chunk, &main, sizeof(main));
    EXPECT_FALSE(ContentPackCheck(chunk, sizeof(chunk), u"t"));
    // One entry whose name is not terminated inside the chunk.
    main.entries = {1, reinterpret_cast<const ContentPackEntry*>(chunk + 40)};
    std::memcpy(chunk, &main, sizeof(main));
    ContentPackEntry entry = {reinterpret_cast<const wchar*>(chunk + 120), 0, {0, nullptr}};
    std::memcpy(chunk + 40, &entry, sizeof(entry));
    // Fills bytes 120 to 127 right up to the end of the chunk, so a search for the terminator
    // would run out of it.
    std::memset(chunk + 120, 'x', 8);
    EXPECT_FALSE(ContentPackCheck(chunk, sizeof(chunk), u"t"));
    // Terminated, but its data claims more than is there.
    std::memset(chunk + 124, 0, 4);
    // The name is now two units with a zero unit at byte 124, and an entry with no data and a null
    // pointer is acceptable.
    EXPECT_TRUE(ContentPackCheck(chunk, sizeof(chunk), u"t"));
    // From offset 64, 100 bytes would end at 164, past the 128 of the chunk.
    entry.data = {100, chunk + 64};
    std::memcpy(chunk + 40, &entry, sizeof(entry));
    EXPECT_FALSE(ContentPackCheck(chunk, sizeof(chunk), u"t"));
    // A manifest size past the end.
    entry.data = {0, nullptr};
    // The entry is made sound again first, so only the manifest's 200 bytes can cause the refusal.
    std::memcpy(chunk + 40, &entry, sizeof(entry));
    main.manifest = {200, chunk};
    std::memcpy(chunk, &main, sizeof(main));
    EXPECT_FALSE(ContentPackCheck(chunk, sizeof(chunk), u"t"));
}

TEST(ContentPack, FileIdPaths) {
    // Only the first unit counts up with the id; the second stays at 0x0102. Id 0x21107 thus
    // becomes 0x1406, 0x0102.
    for (uint32_t n = 0; n < CONTENT_PACK_COUNT; ++n) {
        const std::u16string path = IdPath(CONTENT_PACK_FIRST_FILE_ID + n);
        ASSERT_EQ(2u, path.size());
        EXPECT_EQ(0x1406u + n, path[0]);
        EXPECT_EQ(0x0102u, path[1]);
    }
}

TEST_F(ContentContextTest, MapTypes) {
    // Map id 0 is answered with 1 even though no table file exists.
    EXPECT_EQ(1u, ContentGetMapType(0));
    EXPECT_EQ(13u, ContentGetMapType(15));  // no table
    // Makes the next call look for the table afresh, now that a file is there.
    ContentResetCommonData();
    s_files[IdPath(CONTENT_MAP_TYPE_FILE_ID)] = {};
    EXPECT_EQ(13u, ContentGetMapType(15));  // an empty file
    // The archive reader without a default archive opens nothing.
    ContentResetCommonData();
    ContentSetFileReader(nullptr);
    EXPECT_EQ(13u, ContentGetMapType(15));
    CContext context;
    EXPECT_EQ(0u, context.LoadCommon(0, nullptr));
    EXPECT_TRUE(m_log.Has("2:Failed to open content pack file: '0x21107'"));
    ContentSetFileReader(ReadFake);

    ContentResetCommonData();
    // Pairs of map id and type, in ascending order of id.
    const MapTypeRecord records[] = {{10, 5}, {20, 7}, {30, 4}};
    MapTypeMain main = {{3, records}};
    s_files[IdPath(CONTENT_MAP_TYPE_FILE_ID)] = ContentTest::WriteChunkFile(PACK_TYPE_MAP_TYPE_MAIN, &main);

    EXPECT_EQ(1u, ContentGetMapType(0));
    EXPECT_EQ(5u, ContentGetMapType(10));
    EXPECT_EQ(7u, ContentGetMapType(20));
    EXPECT_EQ(4u, ContentGetMapType(30));
    // Below the first id, between two, just above the last, and at and beyond the 16-bit limit.
    for (uint32_t id : {1u, 15u, 29u, 31u, 65535u, 70000u})
        EXPECT_EQ(13u, ContentGetMapType(id)) << id;
    // The table is read once.
    const uint32_t reads = s_reads;
    EXPECT_EQ(5u, ContentGetMapType(10));
    EXPECT_EQ(reads, s_reads);
    // The context answers from the same process-wide table, although its own common load failed
    // above.
    EXPECT_EQ(7u, context.GetMapContentType(20));
}

}  // namespace

namespace {

// A manifest tree read from its bytes, in a heap of its own.
class ManifestTree {
public:
    // The heap must be set up before the load, which allocates from it. Callers pass temporary
    // bytes, so the tree has to stay usable after those are gone. A manifest that fails to load
    // leaves the root null.
    explicit ManifestTree(const Bytes& bytes) {
        TempHeapInitBlock(&m_heap, 4096, 2, CONTENT_MEM_CATEGORY);
        m_root = ContentManifestLoad(static_cast<uint32_t>(bytes.size()), bytes.data(), &m_heap);
    }
    ~ManifestTree() {
        // The tree goes before the heap it was loaded into; the other way round, the free would
        // walk released nodes.
        ContentManifestFree(m_root);
        TempHeapReset(&m_heap);
    }
    // A copy would free the same root and heap a second time.
    ManifestTree(const ManifestTree&) = delete;
    ManifestTree& operator=(const ManifestTree&) = delete;
    const CManifestNode* Root() const { return m_root; }
    // The full names of a map path's files, joined by spaces.
    std::u16string MapFiles(const wchar* path) const {
        // Joining keeps the order of the list, so comparing the string also checks that ancestors
        // come first, from the top down, then the map, then its sections.
        TFArray<const CManifestNode*> files;
        ContentManifestMapFiles(ContentManifestFind(m_root, path), &files);
        std::u16string joined;
        for (const CManifestNode* node : files)
            joined += (joined.empty() ? u"" : u" ") + std::u16string(node->fullName.str);
        return joined;
    }

private:
    TempHeap m_heap{};
    CManifestNode* m_root = nullptr;
};

}  // namespace

TEST(ContentManifest, ANamespaceWithoutAKnownDomainOrANameFailsTheWholeManifest) {
    using Attrs = std::initializer_list<std::pair<const wchar*, const wchar*>>;
    const struct {
        const char* what;
        Attrs attrs;
    } cases[] = {
        {"no Domain", {{u"Name", u"Deep"}}},
        {"an unknown Domain", {{u"Domain", u"Planet"}, {u"Name", u"Deep"}}},
        {"no Name", {{u"Domain", u"Map"}}},
    };
    for (const auto& c : cases) {
        CLogLines log;
        // The faulty node sits two levels down, after a sound sibling.
        CFileWriter manifest(nullptr, u"Manifest");
        Xml::CXmlNode* world = Ns(manifest.Root(), u"World", u"World");
        Xml::CXmlNode* region = Ns(world, u"Region", u"Region");
        Ns(region, u"Map", u"Town");
        // Added without Ns, which would write both attributes every time.
        CFileWriter::Add(region, u"Namespace", c.attrs);
        ManifestTree tree(manifest.Bytes());
        // The sound nodes are lost too: one faulty node leaves no tree at all, not just a missing
        // branch.
        EXPECT_EQ(nullptr, tree.Root()) << c.what;
        EXPECT_TRUE(log.Has("2:Failed to load content manifest: '(null)'")) << c.what;
    }
    CLogLines log;
    // The nodes are sound here; only the root element's name is wrong.
    CFileWriter wrongRoot(nullptr, u"Content");
    Ns(wrongRoot.Root(), u"World", u"World");
    EXPECT_EQ(nullptr, ManifestTree(wrongRoot.Bytes()).Root());
    EXPECT_TRUE(log.Has("2:Failed to load content manifest: '(null)'"));
}

TEST(ContentManifest, AMapListsItsAncestorsUpToTheFirstWorldAndAtMostSeven) {
    CFileWriter manifest(nullptr, u"Manifest");
    // Above the world: not listed.
    Xml::CXmlNode* game = Ns(manifest.Root(), u"Game", u"Vlm");
    // Vlm is above the world and gets no place in the list, yet it remains part of each full name,
    // as in Vlm.Tyr.Shore.
    Xml::CXmlNode* world = Ns(game, u"World", u"Tyr");
    Xml::CXmlNode* region = Ns(world, u"Region", u"Shore");
    Xml::CXmlNode* town = Ns(region, u"Map", u"Town");
    Ns(town, u"Section", u"North");
    Ns(town, u"Section", u"South");
    // Two siblings of one name: the first is taken.
    Ns(region, u"Map", u"Twin");
    // If this Region were picked instead of the Map before it, the path would list no files at
    // all.
    Ns(Ns(region, u"Region", u"Twin"), u"Section", u"Inside");
    // No world above: the list stops below the root.
    Ns(Ns(manifest.Root(), u"Continent", u"Wild"), u"Map", u"Camp");
    // Eight ancestors without a world: the nearest seven.
    Xml::CXmlNode* deep = manifest.Root();
    // With A to H above Bottom, the limit of seven drops A, the farthest, and the list begins at
    // A.B.
    const wchar* levels[] = {u"A", u"B", u"C", u"D", u"E", u"F", u"G", u"H"};
    for (const wchar* level : levels)
        deep = Ns(deep, u"Region", level);
    Ns(deep, u"Map", u"Bottom");
    // A world seven levels up is still listed.
    Xml::CXmlNode* far = Ns(manifest.Root(), u"World", u"Far");
    for (const wchar* level : {u"A", u"B", u"C", u"D", u"E", u"F"})
        far = Ns(far, u"Region", level);
    // Far and A to F are exactly seven ancestors, so the world just fits and the list has eight
    // names with the map itself.
    Ns(far, u"Map", u"End");

    ManifestTree tree(manifest.Bytes());
    ASSERT_NE(nullptr, tree.Root());
    const struct {
        const wchar* path;
        const char16_t* files;
    } cases[] = {
        {u"Vlm.Tyr.Shore.Town",
         u"Vlm.Tyr Vlm.Tyr.Shore Vlm.Tyr.Shore.Town Vlm.Tyr.Shore.Town.North Vlm.Tyr.Shore.Town.South"},
        {u"Vlm.Tyr.Shore.Twin", u"Vlm.Tyr Vlm.Tyr.Shore Vlm.Tyr.Shore.Twin"},
        {u"Wild.Camp", u"Wild Wild.Camp"},
        {u"A.B.C.D.E.F.G.H.Bottom",
         u"A.B A.B.C A.B.C.D A.B.C.D.E A.B.C.D.E.F A.B.C.D.E.F.G A.B.C.D.E.F.G.H A.B.C.D.E.F.G.H.Bottom"},
        {u"Far.A.B.C.D.E.F.End",
         u"Far Far.A Far.A.B Far.A.B.C Far.A.B.C.D Far.A.B.C.D.E Far.A.B.C.D.E.F Far.A.B.C.D.E.F.End"},
        {u"Vlm.Tyr.Shore", u""},
    };
    // The failure message prints the first six units of the path, so a path added to the table
    // must have at least that many.
    for (const auto& c : cases)
        EXPECT_EQ(std::u16string(c.files), tree.MapFiles(c.path)) << std::string(c.path, c.path + 6);
}

TEST(ContentPack, EntryNamesArePlainOrDecipheredWithTheirEscape) {
    const Bytes key(CRYPT_KEY20_BYTES, 0x3C);
    // The key stream's first unit as a name's first character enciphers to
    // 0, which the stored form writes as the escape.
    const Bytes stream = Cipher(key, Bytes(2, 0));
    const char16_t first = static_cast<char16_t>(stream[0] | stream[1] << 8);
    // A zero here would end the test name before its first character.
    ASSERT_NE(0, first);
    const std::u16string withZero = std::u16string(1, first) + u"bc";
    const std::u16string stored = StoredName(key, withZero);
    // A zero unit would end the stored string early, so it is written as two units of 1 after the
    // mark.
    ASSERT_EQ(u'\x0001', stored[1]);
    ASSERT_EQ(stored[1], stored[2]);

    TempHeap heap{};
    TempHeapInitBlock(&heap, 4096, 2, CONTENT_MEM_CATEGORY);
    const std::u16string mark(1, CONTENT_NAME_CIPHER_MARK);
    const struct {
        std::u16string stored;
        bool keyed;
        const char16_t* name;  // null: skipped with a log line
        const char* line;
    } cases[] = {
        {u"Vlm.Common", true, u"Vlm.Common", nullptr},
        {stored, true, withZero.c_str(), nullptr},
        {StoredName(key, u"Ab"), true, u"Ab", nullptr},
        {mark + u"\x0001\x0002", true, nullptr, "2:Content: Enciphered entry name too short"},
        {StoredName(key, u"Ab"), false, nullptr, "2:Content: Enciphered entry name without a key"},
    };
    for (const auto& c : cases) {
        CLogLines log;
        // The key length is passed even when the key is null, so a missing key is recognised by
        // its pointer alone.
        const wchar* name = ContentPackEntryName(c.stored.c_str(), c.keyed ? key.data() : nullptr,
                                                 static_cast<uint32_t>(key.size()), &heap);
        if (c.name) {
            ASSERT_NE(nullptr, name) << c.stored.size();
            EXPECT_EQ(std::u16string(c.name), std::u16string(name));
        } else {
            EXPECT_EQ(nullptr, name);
            EXPECT_TRUE(log.Has(c.line)) << c.line;
        }
    }
    TempHeapReset(&heap);
}

// The map whose namespace was loaded last is the loaded one; a failed load
// leaves no map pool.
TEST_F(ContentContextTest, TheLoadedMapIsTheOneWhoseNamespaceWasLoaded) {
    StandardPacks().Write(s_files);
    CContext context;
    ASSERT_EQ(1u, context.LoadCommon(0, nullptr));
    // Map 2 has a definition in the common content, but a definition alone does not count as
    // loaded.
    EXPECT_FALSE(context.IsMapContentLoaded(2));
    ASSERT_EQ(1u, context.LoadMapContent(u"World.Region.Town"));
    EXPECT_TRUE(context.IsMapContentLoaded(2));
    EXPECT_FALSE(context.IsMapContentLoaded(3));
    ASSERT_EQ(1u, context.LoadMapContent(u"World.Region.Townhall"));
    EXPECT_FALSE(context.IsMapContentLoaded(2));
    EXPECT_TRUE(context.IsMapContentLoaded(3));
    // No MapDef has id 99.
    EXPECT_FALSE(context.IsMapContentLoaded(99));

    ContentResetCommonData();
    // Fails because the common content is gone. Townhall's pool from the earlier load must not
    // linger, or lookups would still answer from a map that did not load.
    EXPECT_EQ(0u, context.LoadMapContent(u"World.Region.Townhall"));
    EXPECT_EQ(nullptr, context.Pool(1));
}

// Iteration goes on into the map pool from its first slot.
TEST_F(ContentContextTest, IterationTakesTheMapPoolsFirstSlot) {
    PackBuilder packs = StandardPacks();
    // A name the map pool's first table places in slot 0.
    const std::u16string ns = u"World.Region.Townhall";
    std::u16string local;
    // Tries Saa, Sba, Sca and so on; k = 27 gives Sbb. About one name in eight should fit, so the
    // search is short.
    for (int k = 0; local.empty(); ++k) {
        const std::u16string candidate = u"S" + std::u16string(1, static_cast<char16_t>(u'a' + k % 26)) +
                                         std::u16string(1, static_cast<char16_t>(u'a' + k / 26));
        // A full name's hash is the local name's hash XORed with the namespace's. Low three bits
        // of 0 select slot 0 of eight: 0x18 fits, 0x1A would land in slot 2. A hash of 0 is passed
        // over.
        const uint32_t hash = ContentHashName(candidate.c_str()) ^ ContentHashName(ns.c_str());
        if (hash && !(hash & 7))
            local = candidate;
    }
    packs.files[ns] = SkillFile(ns.c_str(), local.c_str(), u"6");
    packs.Write(s_files);
    CContext context;
    ASSERT_EQ(1u, context.LoadCommon(0, nullptr));
    ASSERT_EQ(1u, context.LoadMapContent(ns.c_str()));
    // Confirms the setup before the real check: IterateFrom leaves the slot after the one it
    // returned, so 1 means that the definition sits in slot 0.
    uint32_t slot = 0;
    ASSERT_NE(nullptr, context.Pool(1)->IterateFrom(31, &slot));
    ASSERT_EQ(1u, slot);

    const std::u16string full = ns + u"." + local;
    bool seen = false;
    uint32_t count = 0;
    uint32_t iterator = 0;
    while (const IContentDef* def = context.Iterate(31, &iterator)) {
        ++count;
        seen = seen || def == Find(context, 31, full.c_str());
    }
    EXPECT_TRUE(seen);
    // Five skills: two common, WorldSkill, RegionSkill and the chosen one. Equal counts rule out a
    // definition skipped or returned twice where the walk passes from one pool to the other.
    EXPECT_EQ(context.Count(31), count);
}
