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
using ContentTest::IdPath;
using ContentTest::PackBuilder;
using TestSupport::CLogLines;

namespace {

using ContentTest::Bytes;

// The archive files the context reads, by file-id path.
std::map<std::u16string, Bytes> s_files;
uint32_t s_reads = 0;

EContentReadResult ReadFake(const wchar* path, TFArray<uint8_t>* bytes) {
    ++s_reads;
    auto found = s_files.find(path);
    if (found == s_files.end())
        return CONTENT_READ_OPEN_FAILED;
    bytes->AddArray(found->second.data(), static_cast<uint32_t>(found->second.size()));
    return CONTENT_READ_OK;
}

Xml::CXmlNode* Ns(Xml::CXmlNode* parent, const wchar* domain, const wchar* name) {
    return CFileWriter::Add(parent, u"Namespace", {{u"Domain", domain}, {u"Name", name}});
}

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
    return manifest.Bytes();
}

Bytes SkillFile(const wchar* ns, const wchar* name, const wchar* dataId) {
    CFileWriter file(ns);
    file.Def(u"SkillDef", {{u"Type", u"Buff"}, {u"Name", name}, {u"DataId", dataId}});
    return file.Bytes();
}

PackBuilder StandardPacks(Bytes key = {}) {
    PackBuilder packs;
    packs.key = std::move(key);
    packs.manifest = ManifestBytes();
    packs.files[u"Vlm.Common"] = SkillFile(u"Vlm.Common", u"Fear", u"1");
    packs.files[u"Vlm.System"] = SkillFile(u"Vlm.System", u"Core", u"2");
    packs.files[u"World"] = SkillFile(u"World", u"WorldSkill", u"3");
    packs.files[u"World.Region"] = SkillFile(u"World.Region", u"RegionSkill", u"4");
    CFileWriter town(u"World.Region.Town");
    Xml::CXmlNode* palette = town.Def(u"SkillPaletteDef", {{u"Name", u"Axe"}, {u"DataId", u"7"}, {u"Type", u"Elite"}});
    Xml::CXmlNode* group = CFileWriter::Add(palette, u"SkillGroup", {{u"Profession", u"Warrior"}, {u"SlotType", u"Main1"}});
    CFileWriter::Add(group, u"Skill", {{u"Name", u"Vlm.Common.Fear"}});
    town.Def(u"SkillDef", {{u"Type", u"Buff"}, {u"Name", u"Icon"}, {u"DataId", u"8"}, {u"FileIcon", u"0"}});
    packs.files[u"World.Region.Town"] = town.Bytes();
    packs.files[u"World.Region.Town.North"] = SkillFile(u"World.Region.Town.North", u"SectionSkill", u"5");
    packs.files[u"World.Region.Townhall"] = SkillFile(u"World.Region.Townhall", u"Hall", u"6");
    return packs;
}

class ContentContextTest : public ::testing::Test {
protected:
    CLogLines m_log;
    void SetUp() override {
        ContentResetCommonData();
        ContentSetFileReader(ReadFake);
        s_files.clear();
        s_reads = 0;
    }
    void TearDown() override {
        ContentResetCommonData();
        ContentSetFileReader(nullptr);
        ContentContextSet(nullptr);
    }
    static const IContentDef* Find(CContext& context, uint32_t type, const wchar* name) {
        return context.FindByName(type, {name, ContentHashName(name)});
    }
};

TEST_F(ContentContextTest, PlainPacksLoadOnceAndMapsChooseTheirFiles) {
    StandardPacks().Write(s_files);
    CContext context;
    ASSERT_EQ(1u, context.LoadCommon(0, nullptr));
    EXPECT_EQ(8u, s_reads);
    EXPECT_NE(nullptr, Find(context, 31, u"Vlm.Common.Fear"));
    EXPECT_NE(nullptr, Find(context, 31, u"Vlm.System.Core"));
    EXPECT_EQ(nullptr, Find(context, 31, u"World.WorldSkill"));
    EXPECT_EQ(2u, context.Count(31));

    CContext other;
    EXPECT_EQ(1u, other.LoadCommon(0, nullptr));
    EXPECT_EQ(8u, s_reads);
    EXPECT_EQ(context.Pool(0), other.Pool(0));

    ASSERT_EQ(1u, context.LoadMapContent(u"World.Region.Town"));
    for (const wchar* name : {u"World.WorldSkill", u"World.Region.RegionSkill", u"World.Region.Town.North.SectionSkill",
                              u"Vlm.Common.Fear", u"World.Region.Town.Icon"})
        EXPECT_NE(nullptr, Find(context, 31, name)) << std::u16string(name).size();
    EXPECT_EQ(nullptr, Find(context, 31, u"World.Region.Townhall.Hall"));
    EXPECT_EQ(6u, context.Count(31));
    EXPECT_EQ(std::u16string(u"icon.file"),
              ContentDefCast<CSkillDef>(Find(context, 31, u"World.Region.Town.Icon"))->GetFileIcon().str);

    // The palette in the map set references the common skill.
    const auto* fear = ContentDefCast<CSkillDef>(Find(context, 31, u"Vlm.Common.Fear"));
    const auto* palette = ContentDefCast<CSkillPaletteDef>(context.GetSkillPaletteDef(7));
    ASSERT_TRUE(fear && palette);
    EXPECT_EQ(&fear->m_header, palette->GetSkillGroup(0)->GetSkill(0)->GetName());
    ContentContextSet(&context);
    EXPECT_TRUE(ContentSkillHasPalette(fear, 1));
    EXPECT_FALSE(ContentSkillHasPalette(fear, 9));
    uint32_t iterator = 0;
    EXPECT_EQ(&palette->m_header, context.IterateRefSources(&fear->m_header, &iterator));
    EXPECT_EQ(nullptr, context.IterateRefSources(&fear->m_header, &iterator));

    // Iteration runs over the common pool, then the map pool.
    uint32_t count = 0;
    iterator = 0;
    while (context.Iterate(31, &iterator))
        ++count;
    EXPECT_EQ(6u, count);
    EXPECT_EQ(0u, iterator);
}

TEST_F(ContentContextTest, MapPathsThatSelectNothing) {
    StandardPacks().Write(s_files);
    CContext context;
    ASSERT_EQ(0u, context.LoadMapContent(u"World.Region.Town"));
    ASSERT_EQ(1u, context.LoadCommon(0, nullptr));
    // A Region node, a prefix of a sibling's name and an unknown path build
    // empty map pools.
    for (const wchar* path : {u"World.Region", u"World.Region.Tow", u"Nowhere", u""}) {
        ASSERT_EQ(1u, context.LoadMapContent(path));
        EXPECT_EQ(0u, context.Pool(1)->Count(31));
    }
    EXPECT_EQ(2u, context.Count(31));
}

TEST_F(ContentContextTest, KeyedPacksDecipherNamesManifestAndFiles) {
    const Bytes serverKey(32, 0x5A);
    TFArray<uint8_t> derived;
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
    EXPECT_EQ(0u, context.LoadCommon(32, wrong.data()));
    EXPECT_TRUE(m_log.Has("2:Failed to load content manifest: '(null)'"));
    EXPECT_EQ(1u, context.LoadCommon(32, serverKey.data()));
    EXPECT_NE(nullptr, Find(context, 31, u"Vlm.Common.Fear"));
}

TEST_F(ContentContextTest, PackFailuresAreLoggedAndRetried) {
    PackBuilder packs = StandardPacks();
    packs.Write(s_files);
    const std::u16string third = IdPath(CONTENT_PACK_FIRST_FILE_ID + 2);
    Bytes saved = s_files[third];
    s_files.erase(third);
    CContext context;
    EXPECT_EQ(0u, context.LoadCommon(0, nullptr));
    EXPECT_TRUE(m_log.Has("2:Failed to open content pack file: '0x21109'"));

    for (const Bytes& bad : {Bytes{1, 2, 3, 4}, Bytes{}}) {
        m_log.Clear();
        s_files[third] = bad;
        EXPECT_EQ(0u, context.LoadCommon(0, nullptr));
        EXPECT_TRUE(m_log.Has("2:Failed to create IPackFile for content pack file: '0x21109'"));
    }

    // A packfile without the chunk.
    s_files[third] = Bytes(saved.begin(), saved.begin() + 20);
    EXPECT_EQ(0u, context.LoadCommon(0, nullptr));
    EXPECT_TRUE(m_log.Has("2:Failed to obtain read-lock on content pack file: '0x21109'"));

    s_files[third] = saved;
    EXPECT_EQ(1u, context.LoadCommon(0, nullptr));
}

TEST(ContentPack, ChunkCheckRefusesWhatLiesOutside) {
    alignas(8) uint8_t chunk[128] = {};
    ContentPackMain main = {};
    std::memcpy(chunk, &main, sizeof(main));
    EXPECT_TRUE(ContentPackCheck(chunk, sizeof(chunk), u"t"));
    EXPECT_FALSE(ContentPackCheck(chunk, sizeof(main) - 1, u"t"));

    // An entry table running past the end.
    main.entries = {4, reinterpret_cast<const ContentPackEntry*>(chunk + 64)};
    std::memcpy(chunk, &main, sizeof(main));
    EXPECT_FALSE(ContentPackCheck(chunk, sizeof(chunk), u"t"));
    // One entry whose name is not terminated inside the chunk.
    main.entries = {1, reinterpret_cast<const ContentPackEntry*>(chunk + 40)};
    std::memcpy(chunk, &main, sizeof(main));
    ContentPackEntry entry = {reinterpret_cast<const wchar*>(chunk + 120), 0, {0, nullptr}};
    std::memcpy(chunk + 40, &entry, sizeof(entry));
    std::memset(chunk + 120, 'x', 8);
    EXPECT_FALSE(ContentPackCheck(chunk, sizeof(chunk), u"t"));
    // Terminated, but its data claims more than is there.
    std::memset(chunk + 124, 0, 4);
    EXPECT_TRUE(ContentPackCheck(chunk, sizeof(chunk), u"t"));
    entry.data = {100, chunk + 64};
    std::memcpy(chunk + 40, &entry, sizeof(entry));
    EXPECT_FALSE(ContentPackCheck(chunk, sizeof(chunk), u"t"));
    // A manifest size past the end.
    entry.data = {0, nullptr};
    std::memcpy(chunk + 40, &entry, sizeof(entry));
    main.manifest = {200, chunk};
    std::memcpy(chunk, &main, sizeof(main));
    EXPECT_FALSE(ContentPackCheck(chunk, sizeof(chunk), u"t"));
}

TEST(ContentPack, FileIdPaths) {
    for (uint32_t n = 0; n < CONTENT_PACK_COUNT; ++n) {
        const std::u16string path = IdPath(CONTENT_PACK_FIRST_FILE_ID + n);
        ASSERT_EQ(2u, path.size());
        EXPECT_EQ(0x1406u + n, path[0]);
        EXPECT_EQ(0x0102u, path[1]);
    }
}

TEST_F(ContentContextTest, MapTypes) {
    EXPECT_EQ(1u, ContentGetMapType(0));
    EXPECT_EQ(13u, ContentGetMapType(15));  // no table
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
    const MapTypeRecord records[] = {{10, 5}, {20, 7}, {30, 4}};
    MapTypeMain main = {{3, records}};
    s_files[IdPath(CONTENT_MAP_TYPE_FILE_ID)] = ContentTest::WriteChunkFile(PACK_TYPE_MAP_TYPE_MAIN, &main);

    EXPECT_EQ(1u, ContentGetMapType(0));
    EXPECT_EQ(5u, ContentGetMapType(10));
    EXPECT_EQ(7u, ContentGetMapType(20));
    EXPECT_EQ(4u, ContentGetMapType(30));
    for (uint32_t id : {1u, 15u, 29u, 31u, 65535u, 70000u})
        EXPECT_EQ(13u, ContentGetMapType(id)) << id;
    EXPECT_EQ(7u, context.GetMapContentType(20));
}

}  // namespace
