/*
 * Builds scenes as old versions would have stored them, loads them through CSceneFile and compares
 * what arrives with values worked out by hand. The version table is first checked on its own,
 * because the later tests only mean something if its declarations match their layouts. Old ids are
 * also stored in fields the upgrade leaves alone, so a record can still be matched to its expected
 * result after its type has changed. One test calls a step directly on two hand-built records, and
 * the last loads cut and altered bytes.
 */
#include "Engine/Cinema/CinSceneUpgrade.h"

#include "Engine/Cinema/CinSceneFile.h"
#include "Engine/Cinema/CinSceneFileTestSupport.h"
#include "Services/Packfile/PackChunkData.h"
#include "Services/TempHeap/TempHeap.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Cinema::CSceneFile;

// Copies the text into a string so that gtest compares characters, not pointers. A file name the
// old layout could not hold is expected to come out of here as empty text.
std::u16string Text(const wchar* s) {
    return NPackFile::PackReadString(s);
}

// A scene that could not be written counts as a failed load. The byte vector is gone when this
// returns while callers go on reading the file, so the tests rely on a loaded file not needing the
// caller's buffer.
bool Load(CinTest::Scene& scene, CSceneFile* file) {
    const std::vector<uint8_t> bytes = CinTest::Write(scene);
    return !bytes.empty() && file->LoadFromMemory(static_cast<uint32_t>(bytes.size()), bytes.data());
}

// Every record reachable from a declaration, once.
void Collect(const PackTypeDef* def, std::set<const PackTypeDef*>* seen) {
    // Inserting before going deeper is what ends the recursion when declarations refer to each
    // other in a circle. Null is what a member without a reference type passes in.
    if (!def || !seen->insert(def).second)
        return;
    for (const PackTypeDef* m = def; PACK_DEF_TYPE(m->type) != PACK_DEF_END; ++m)
        Collect(m->referenceType, seen);
}

// The entry that ends a declaration also describes the whole record: its arrayCount holds the
// stated size and its name labels the record in failure messages.
const PackTypeDef* Closing(const PackTypeDef* def) {
    return def + PackDefMemberCount(def);
}

// Null means either that no member has this name or that the member refers to no record; a caller
// cannot tell the two apart.
const PackTypeDef* MemberType(const PackTypeDef* def, const char* name) {
    for (const PackTypeDef* m = def; PACK_DEF_TYPE(m->type) != PACK_DEF_END; ++m)
        if (!strcmp(m->name, name))
            return m->referenceType;
    return nullptr;
}

TEST(CinSceneUpgrade, EveryVersionIsDeclaredWithTheSizesOfItsLayout) {
    const PackFilterVersion* versions = Cinema::CinSceneVersions();
    // Each declaration states its size in the file's form.
    for (uint32_t v = 0; v < Cinema::CIN_SCENE_VERSIONS; ++v) {
        // Has to stop the test here: Collect accepts null and would find no records, so a version
        // without a root would otherwise pass the size check unnoticed.
        ASSERT_NE(versions[v].rootType, nullptr) << v;
        std::set<const PackTypeDef*> records;
        Collect(versions[v].rootType, &records);
        for (const PackTypeDef* def : records)
            EXPECT_EQ(PackDefSize(def, PACK_FILE_POINTER_BYTES), Closing(def)->arrayCount)
                << v << " " << Closing(def)->name;
    }
    // The in-memory records are the current declarations, widened.
    const PackTypeDef* scene = Cinema::CinSceneType();
    // Compares addresses, so the newest version must use the very declaration the loader's types
    // are described by, not an equal copy.
    EXPECT_EQ(scene, versions[Cinema::CIN_SCENE_VERSION].rootType);
    // Ties the C++ struct to its declaration at the in-memory pointer size. Adding a field to only
    // one of them changes one side of this comparison.
    EXPECT_EQ(PackDefSize(scene, PACK_MEM_POINTER_BYTES), sizeof(Cinema::SceneData));
    EXPECT_EQ(PackDefSize(MemberType(scene, "sequence"), PACK_MEM_POINTER_BYTES), sizeof(Cinema::SequenceData));

    // Sizes by version: root, sequence, resources, text resource.
    struct Sizes {
        uint32_t version, scene, sequence, resources, text;
    };
    // Sizes use four-byte pointers. Resources lie inside the root, so both grow together: from 8
    // to 9 resources go from 32 to 36 and the root from 48 to 52. Sequences and texts are only
    // pointed to, so at 15 the sequence grows from 32 to 40 while the root stays at 52.
    const Sizes sizes[] = {
        {0, 24, 32, 16, 16},  {1, 32, 32, 24, 16},  {2, 40, 32, 24, 16},  {4, 40, 32, 24, 20},
        {8, 48, 32, 32, 20},  {9, 52, 32, 36, 20},  {14, 52, 32, 36, 24}, {15, 52, 40, 36, 24},
        {21, 56, 40, 36, 24}, {23, 56, 44, 36, 24}, {24, 56, 52, 36, 24}, {29, 56, 52, 36, 40},
        {30, 56, 52, 36, 24}, {31, 56, 52, 36, 24},
    };
    for (const Sizes& s : sizes) {
        const PackTypeDef* root = versions[s.version].rootType;
        const PackTypeDef* resources = MemberType(root, "resources");
        EXPECT_EQ(PackDefSize(root, 4), s.scene) << s.version;
        EXPECT_EQ(PackDefSize(MemberType(root, "sequence"), 4), s.sequence) << s.version;
        EXPECT_EQ(PackDefSize(resources, 4), s.resources) << s.version;
        EXPECT_EQ(PackDefSize(MemberType(resources, "textResource"), 4), s.text) << s.version;
    }

    // Versions without an upgrade step.
    const std::set<uint32_t> plain = {0, 2, 8, 14, 15, 21, 23, 29};
    // Comparing the two truth values checks both directions: a listed version must have no step,
    // and an unlisted one must have one. A new version therefore needs either a step or an entry
    // in the set.
    for (uint32_t v = 0; v < Cinema::CIN_SCENE_VERSIONS; ++v)
        EXPECT_EQ(versions[v].filterFunc == nullptr, plain.count(v) == 1) << v;
}

// Which id a row is about: a track group's type, a track's type or a property's type. The three
// are numbered separately, so the same number can move differently in each.
enum EField { KIND, TRACK_ID, STATIC_ID };

// An id of a chunk of the given version and what it is at the current
// version, worked out by hand through the steps.
struct Renumbered {
    // The version the chunk is written as; the steps of all later versions then apply to the id.
    uint32_t version;
    EField field;
    uint8_t from;
    uint8_t to;
};

// Rows sit in pairs around thresholds. Track 36 becomes 40 at 1, is left alone at 7, then gets one
// more at 9 and at 12, giving 42; track 37 becomes 41, which 7 does move, and ends at 44. Within
// one version and field a from value must appear once, since the test keys its expectations by it.
const Renumbered RENUMBERED[] = {
    // From version 0, through every step.
    {0, KIND, 0, 0},
    {0, KIND, 9, 8},  // 9: -1
    {0, KIND, 11, 10},
    {0, KIND, 12, 12},  // 1: +1, 9: -1
    {0, KIND, 41, 44},  // 1, 9, then 10: +3
    {0, TRACK_ID, 0, 0},
    {0, TRACK_ID, 9, 9},
    {0, TRACK_ID, 10, 11},  // 12 only
    {0, TRACK_ID, 32, 35},  // 1: +1, 9, 12
    {0, TRACK_ID, 33, 39},  // 1: +4, 9, 12
    {0, TRACK_ID, 36, 42},  // 40 is not above 40 at 7
    {0, TRACK_ID, 37, 44},  // 1, 7, 9, 12
    {0, STATIC_ID, 0, 0},
    {0, STATIC_ID, 10, 10},
    {0, STATIC_ID, 11, 19},  // 5, 12, 25, 27
    {0, STATIC_ID, 12, 22},  // 3, 5, 12, 25, 27
    {0, STATIC_ID, 17, 29},
    {0, STATIC_ID, 23, 37},
    {0, STATIC_ID, 24, 43},  // 1: +2
    {0, STATIC_ID, 25, 58},  // 1: +3
    {0, STATIC_ID, 28, 62},
    {0, STATIC_ID, 30, 65},  // passes 24's threshold
    // Equal values on the way give equal results: 36 at 17 is 37 at 18
    // and 38 at 19, so the step into 19 renumbers once more.
    {17, STATIC_ID, 36, 54},
    {18, STATIC_ID, 37, 54},
    {19, STATIC_ID, 38, 54},
    {18, STATIC_ID, 36, 52},
    {19, STATIC_ID, 36, 51},
    {17, STATIC_ID, 35, 50},
    // The current version is read as it is.
    {31, KIND, 12, 12},
    {31, TRACK_ID, 44, 44},
    {31, STATIC_ID, 45, 45},
};

// Each version's ids go into one chunk of two sequences: a group per kind
// in each, every group with every static id and every track id.
TEST(CinSceneUpgrade, KindsTrackIdsAndStaticIdsAreRenumberedInEveryRecord) {
    // Rows of one version share a chunk, so the ids are renumbered side by side and each version
    // is loaded once.
    std::map<uint32_t, std::vector<Renumbered>> byVersion;
    for (const Renumbered& r : RENUMBERED)
        byVersion[r.version].push_back(r);
    for (const auto& [version, cases] : byVersion) {
        std::vector<CinTest::Property> props;
        std::vector<CinTest::Track> tracks;
        std::map<uint8_t, uint8_t> staticIds, trackIds;
        // Starts with kind 0 because versions such as 17 have no kind rows; without any group
        // there would be nothing to hold their properties and tracks.
        std::map<uint8_t, uint8_t> kinds = {{0, 0}};
        for (const Renumbered& r : cases) {
            if (r.field == KIND)
                kinds[r.from] = r.to;
            if (r.field == STATIC_ID) {
                // The old id is stored as the value as well as the type. The type gets renumbered,
                // and the value remains to look up the expected result.
                props.push_back({r.from, r.from, u"p"});
                staticIds[r.from] = r.to;
            }
            if (r.field == TRACK_ID) {
                CinTest::Track t;
                t.type = r.from;
                // A track carries its old id in a flag key. Ids fit in eight bits, so they pass
                // through float and back exactly.
                t.flags = {{1, float(r.from)}};
                tracks.push_back(t);
                trackIds[r.from] = r.to;
            }
        }
        CinTest::Scene scene;
        scene.version = version;
        // Two sequences with the same content show that a step goes on past the first one.
        scene.sequences.resize(2);
        for (CinTest::Sequence& q : scene.sequences)
            for (const auto& [kind, to] : kinds)
                q.groups.push_back({kind, kind, 0, props, tracks});
        CSceneFile file;
        ASSERT_TRUE(Load(scene, &file)) << version;
        for (uint32_t s = 0; s < 2; ++s) {
            const Cinema::SequenceData* q = file.GetSequence(s);
            // Counts are asserted before indexing, so a lost record ends the test instead of
            // causing a read past the array.
            ASSERT_EQ(q->trackGroup.count, kinds.size()) << version;
            for (uint32_t g = 0; g < q->trackGroup.count; ++g) {
                const Cinema::TrackGroupData& group = q->trackGroup.data[g];
                // The group's name is its kind in the old chunk.
                EXPECT_EQ(group.type, kinds.at(static_cast<uint8_t>(group.name))) << version << " kind " << group.name;
                ASSERT_EQ(group.prop.count, props.size());
                for (uint32_t p = 0; p < group.prop.count; ++p) {
                    const uint8_t from = static_cast<uint8_t>(group.prop.data[p].value);
                    EXPECT_EQ(group.prop.data[p].type, staticIds.at(from)) << version << " static " << int(from);
                    EXPECT_EQ(Text(group.prop.data[p].pathVal), u"p");
                }
                ASSERT_EQ(group.track.count, tracks.size());
                for (uint32_t t = 0; t < group.track.count; ++t) {
                    const Cinema::TrackData& track = group.track.data[t];
                    ASSERT_EQ(track.flagKey.count, 1u);
                    const uint8_t from = static_cast<uint8_t>(track.flagKey.data[0].value);
                    EXPECT_EQ(track.type, trackIds.at(from)) << version << " track " << int(from);
                }
            }
        }
    }
}

// The root's track group pointer and a sequence's array reach the same
// group, and a second group shares the first one's properties: each record
// is renumbered once.
TEST(CinSceneUpgrade, ARecordReachedTwiceIsRenumberedOnce) {
    CinTest::Scene scene;
    scene.version = 21;
    scene.rootTrackGroup = true;
    CinTest::Group group;
    // Id 30 is moved by several steps after 21, passing through 31, 33 and 34 to 38, so a shift
    // applied once per route to the record would show in the result.
    group.props = {{30, 0, u""}};
    scene.sequences[0].groups = {group, group};
    scene.sequences[0].groups[1].name = 1;
    CinTest::CRecords records;
    const NModel::CPackRecord root = CinTest::Build(scene, records);
    const NModel::CPackRecord sequence = root.At("sequence", 0);
    // Points the second group at the first group's property array. This must come before
    // WriteRoot, so that the sharing is part of the written chunk.
    sequence.At("trackGroup", 1).SetArray("prop", 1, sequence.At("trackGroup", 0).At("prop", 0).Data());
    const std::vector<uint8_t> bytes = CinTest::WriteRoot(scene, root);
    CSceneFile file;
    ASSERT_TRUE(file.LoadFromMemory(static_cast<uint32_t>(bytes.size()), bytes.data()));
    const Cinema::TrackGroupData* reached = file.Root()->trackGroup;
    ASSERT_NE(reached, nullptr);
    const Cinema::TrackGroupData* groups = file.GetSequence(0)->trackGroup.data;
    // Checks that loading kept the sharing. Had the group been duplicated, the two routes would
    // lead to different records and the id check below would prove nothing.
    EXPECT_EQ(reached, &groups[0]);
    EXPECT_EQ(groups[0].prop.data, groups[1].prop.data);
    // 22: +1, 25: +2, 26: +1, 27: +4.
    EXPECT_EQ(groups[0].prop.data[0].type, 38u);
}

// Every version's chunk keeps what its layout can hold: the maps whose
// kinds changed, the text index that was called id, names, resources and
// ambient lights (whose colours were laid out the other way round).
TEST(CinSceneUpgrade, EveryVersionArrivesWithTheFieldsItHad) {
    for (uint32_t version = 0; version < Cinema::CIN_SCENE_VERSIONS; ++version) {
        CinTest::Scene scene;
        scene.version = version;
        // Names the second sequence, which is at index 1, the value expected from
        // StartingSequence. Versions 0 and 1 are expected to give 0.
        scene.startingSequence = 2;
        scene.sequences.resize(2);
        scene.sequences[0].name = 1;
        scene.sequences[1].name = 2;
        scene.sequences[1].length = 4.5f;
        scene.sequences[1].updateScript = 0x77;
        scene.sequences[1].environmentMap = u"Env/Sky.dds";
        scene.sequences[1].map = u"Maps/Harbour";
        scene.sequences[1].clientMap = u"Maps/Client";
        scene.files = {{3, u"a.dds"}};
        scene.scripts = {{6, {1, 2}}};
        scene.texts.push_back({8, 7, {{u"Hello", 2}}});
        scene.lights.push_back({0x99, 2.0f, {10, 20, 30}});
        CSceneFile file;
        ASSERT_TRUE(Load(scene, &file)) << version;
        EXPECT_EQ(file.StartingSequence(), version >= 2 ? 1u : 0u) << version;
        const Cinema::SequenceData* q = file.GetSequence(1);
        EXPECT_EQ(q->name, 2u) << version;
        EXPECT_FLOAT_NEAR(q->length, 4.5f) << version;
        // The version limits here and below agree with the size table: the sequence grows at 15,
        // resources grow at 1 for scripts and at 8 for files, and the text resource grows at 4 for
        // its index.
        EXPECT_EQ(q->updateScript, version >= 15 ? 0x77u : 0u) << version;
        EXPECT_EQ(Text(q->environmentMap), u"Env/Sky.dds") << version;
        EXPECT_EQ(Text(q->map), u"Maps/Harbour") << version;
        EXPECT_EQ(Text(q->clientMap), u"Maps/Client") << version;
        // A map that was never set must stay null; the upgrade may not turn it into an empty
        // string.
        EXPECT_EQ(file.GetSequence(0)->environmentMap, nullptr) << version;
        EXPECT_EQ(Text(file.FindFileName(3)), version >= 8 ? u"a.dds" : u"") << version;
        uint32_t bytes = 0;
        EXPECT_EQ(file.FindScript(6, &bytes) != nullptr, version >= 1) << version;
        const Cinema::TextResourceData* text = file.FindText(8);
        ASSERT_NE(text, nullptr) << version;
        EXPECT_EQ(text->index, version >= 4 ? 7u : 0u) << version;
        ASSERT_EQ(text->textEntry.count, 1u) << version;
        EXPECT_EQ(Text(text->textEntry.data[0].text), u"Hello") << version;
        EXPECT_EQ(text->textEntry.data[0].language, 2u) << version;
        const PackArray<Cinema::AmbientLightData>& lights = file.Root()->resources.ambientLightResource;
        ASSERT_EQ(lights.count, 1u) << version;
        const Cinema::AmbientLightData& light = lights.data[0];
        EXPECT_EQ(light.name, 0x99u) << version;
        EXPECT_FLOAT_NEAR(light.fillColor.intensity, 2.0f) << version;
        // Differs from the fill colour's 2.0, so exchanging the two colours on the way would be
        // noticed.
        EXPECT_FLOAT_NEAR(light.hemisphericalColor.intensity, 0.25f) << version;
        EXPECT_EQ(light.ambientSkyColor.color[2], 30u) << version;
    }
}

// The step into 30 copies the ids only between arrays of one length.
TEST(CinSceneUpgrade, TextIdsAreCopiedOnlyBetweenArraysOfOneLength) {
    // A step is stored under the version it leads to: entry 30 takes a version 29 record and fills
    // a version 30 one.
    const PackFilterFunc step = Cinema::CinSceneVersions()[30].filterFunc;
    ASSERT_NE(step, nullptr);
    CinTest::Scene before;
    before.version = 29;
    before.texts = {{1, 5, {}}, {2, 6, {}}};
    // Equal, shorter and longer than the two old texts.
    for (const size_t newCount : {2u, 1u, 3u}) {
        CinTest::Scene after;
        after.version = 30;
        after.texts.resize(newCount);
        CinTest::CRecords records;
        const NModel::CPackRecord from = CinTest::Build(before, records);
        const NModel::CPackRecord to = CinTest::Build(after, records);
        TempHeap heap;
        TempHeapInit(&heap, 2, Cinema::CIN_MEM_CATEGORY);
        // Calling the step itself lets the test pair arrays whose lengths differ.
        step(nullptr, from.Data(), to.Data(), &heap);
        const NModel::CPackRecord texts = to.Inline("resources");
        // With two new texts the indices become 5 and 6. With one or three they all stay 0: not
        // even the entries both arrays have are copied.
        for (uint32_t i = 0; i < newCount; ++i)
            EXPECT_EQ(texts.At("textResource", i).Get<uint32_t>("index"), newCount == 2 ? 5 + i : 0u)
                << newCount << " " << i;
        // Only EXPECT checks stand between the heap's setup and this call; a failing ASSERT there
        // would return early and skip the reset.
        TempHeapReset(&heap);
    }
}

// Damaged old chunks fail or load; they never end the process.
TEST(CinSceneUpgrade, DamagedOldChunksFailCleanly) {
    // Version 0 goes through the whole chain of steps, version 12 only through the later part.
    for (const uint32_t version : {0u, 12u}) {
        CinTest::Scene scene;
        scene.version = version;
        scene.sequences[0].environmentMap = u"Env/Sky";
        CinTest::Group group;
        group.props = {{24, 1, u"Models/A"}};
        CinTest::Track track;
        track.type = 32;
        track.curve = {{0, 0, 0, 0}};
        group.tracks = {track};
        scene.sequences[0].groups = {group, group};
        scene.texts.push_back({8, 7, {{u"Hello", 2}}});
        const std::vector<uint8_t> bytes = CinTest::Write(scene);
        ASSERT_FALSE(bytes.empty());
        CSceneFile file;
        // The added one keeps the stride above zero for tiny chunks and limits each loop to at
        // most 64 positions: 640 bytes give a stride of 11 and 59 positions.
        const size_t stride = bytes.size() / 64 + 1;
        // Cuts run from 0 to just below the full size, so each one lacks at least a byte and has
        // to be refused.
        for (size_t cut = 0; cut < bytes.size(); cut += stride)
            EXPECT_FALSE(file.LoadFromMemory(static_cast<uint32_t>(cut), bytes.data())) << version << " " << cut;
        // Counts, offsets and layout bytes alike (the fuzz target goes further).
        for (size_t at = 0; at < bytes.size(); at += stride) {
            // A fresh copy each time keeps the damage to a single byte.
            std::vector<uint8_t> damaged = bytes;
            // Flipping bits with a nonzero mask changes the byte whatever it held.
            damaged[at] ^= 0xA5;
            // The result is ignored because a changed byte may lie in plain data, such as a
            // number, and still give a loadable chunk.
            file.LoadFromMemory(static_cast<uint32_t>(damaged.size()), damaged.data());
        }
        // Uses the same file object as all the failed attempts, so a failed load must leave it
        // able to load again.
        EXPECT_TRUE(file.LoadFromMemory(static_cast<uint32_t>(bytes.size()), bytes.data())) << version;
    }
}

}  // namespace
