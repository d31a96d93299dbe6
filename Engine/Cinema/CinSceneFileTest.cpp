/*
 * Describes scenes as plain data, writes them to bytes with CinTest::Write and loads the bytes
 * into a CSceneFile, whose accessors and name lookups are then compared with the description.
 * TwoSequences supplies the description with a value for each kind of record, and the tests change
 * single fields of it to reach the fallback and the refusals. Each byte vector stays in scope
 * beside the loaded file, so pointers obtained from the file are used while the bytes still exist.
 */
#include "Engine/Cinema/CinSceneFile.h"

#include "Engine/Cinema/CinSceneFileTestSupport.h"
#include "Services/Packfile/PackChunkData.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Cinema::CSceneFile;

// Copies the stored string into a std::u16string, so that EXPECT_EQ compares characters and not
// pointers.
std::u16string Text(const wchar* s) {
    return NPackFile::PackReadString(s);
}

CinTest::Scene TwoSequences() {
    CinTest::Scene s;
    // This is a sequence's name, not an index: it names the second sequence, so a loaded file must
    // report index 1. The fallback index 0 would therefore be noticed.
    s.startingSequence = 0x20;
    s.sequences.resize(2);
    s.sequences[0].name = 0x10;
    s.sequences[0].clientMap = u"Maps/Intro";
    s.sequences[1].name = 0x20;
    s.sequences[1].length = 12.5f;
    s.sequences[1].environmentMap = u"Env/Sky.dds";
    CinTest::Group g;
    g.name = 0xABC;
    g.kind = 7;
    g.flags = Cinema::CIN_GROUP_SOLO;
    // The first property carries just a value, because the writer skips an empty path; the second
    // carries a path and the value 0.
    g.props.push_back({35, 2, u""});
    g.props.push_back({48, 0, u"Models/Hero.mdl"});
    CinTest::Track curve;
    curve.type = 3;
    curve.curve = {{0, 0, 0, 0}, {1, 1, 1, 1}};
    CinTest::Track trigger;
    trigger.type = 20;
    // The eleven members all differ, so a member read from its neighbour's place gives a wrong
    // number: flags3 must be 3, token2 0x2222 and value4 4.5.
    trigger.triggers = {{0.5f, 1, 2, 3, 4, 0x1111, 0x2222, 1.5f, 2.5f, 3.5f, 4.5f}};
    g.tracks = {curve, trigger};
    s.sequences[1].groups.push_back(g);
    // The names stand in ascending order because the writer keeps the given order and FindFileName
    // bisects.
    s.files = {{5, u"a.dds"}, {9, u"b.dds"}};
    s.scripts = {{7, {1, 2, 3}}};
    s.texts.push_back({0x40, 3, {{u"Hello", 0}, {u"Hallo", 2}}});
    return s;
}

TEST(CinSceneFile, ReadsEveryRecordOfTheCurrentVersion) {
    CinTest::Scene scene = TwoSequences();
    const std::vector<uint8_t> bytes = CinTest::Write(scene);
    ASSERT_FALSE(bytes.empty());
    CSceneFile file;
    // An ASSERT, since the checks below dereference what the file returns.
    ASSERT_TRUE(file.LoadFromMemory(static_cast<uint32_t>(bytes.size()), bytes.data()));
    ASSERT_EQ(file.SequenceCount(), 2u);
    EXPECT_EQ(file.StartingSequence(), 1u);
    EXPECT_EQ(Text(file.GetSequence(0)->clientMap), u"Maps/Intro");
    const Cinema::SequenceData* q = file.GetSequence(1);
    EXPECT_FLOAT_NEAR(q->length, 12.5f);
    EXPECT_EQ(Text(q->environmentMap), u"Env/Sky.dds");
    ASSERT_EQ(q->trackGroup.count, 1u);
    const Cinema::TrackGroupData& g = q->trackGroup.data[0];
    EXPECT_EQ(g.name, 0xABCu);
    EXPECT_EQ(g.type, 7u);
    EXPECT_EQ(g.flags, Cinema::CIN_GROUP_SOLO);
    ASSERT_EQ(g.prop.count, 2u);
    EXPECT_EQ(g.prop.data[0].type, 35u);
    EXPECT_EQ(g.prop.data[0].value, 2u);
    EXPECT_EQ(Text(g.prop.data[1].pathVal), u"Models/Hero.mdl");
    ASSERT_EQ(g.track.count, 2u);
    ASSERT_EQ(g.track.data[0].curveKey.count, 2u);
    EXPECT_FLOAT_NEAR(g.track.data[0].curveKey.data[1].outTangent, 1.0f);
    ASSERT_EQ(g.track.data[1].triggerKey.count, 1u);
    const Cinema::TriggerKeyData& t = g.track.data[1].triggerKey.data[0];
    EXPECT_EQ(t.flags3, 3u);
    EXPECT_EQ(t.token2, 0x2222u);
    EXPECT_FLOAT_NEAR(t.value4, 4.5f);

    uint32_t codeBytes = 0;
    const uint8_t* code = file.FindScript(7, &codeBytes);
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(codeBytes, 3u);
    EXPECT_EQ(code[2], 3u);
    // A missing script gives no code and no length.
    EXPECT_EQ(file.FindScript(8, &codeBytes), nullptr);
    // The length still held 3 from the lookup of script 7, so 0 shows that a miss writes the
    // length too.
    EXPECT_EQ(codeBytes, 0u);
    const Cinema::TextResourceData* text = file.FindText(0x40);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->index, 3u);
    ASSERT_EQ(text->textEntry.count, 2u);
    EXPECT_EQ(Text(text->textEntry.data[1].text), u"Hallo");
    EXPECT_EQ(text->textEntry.data[1].language, 2u);
}

TEST(CinSceneFile, AnUnknownStartingSequenceStartsWithTheFirst) {
    CinTest::Scene scene = TwoSequences();
    // Matches neither 0x10 nor 0x20, so the index falls back to 0.
    scene.startingSequence = 0x99;
    const std::vector<uint8_t> bytes = CinTest::Write(scene);
    CSceneFile file;
    ASSERT_TRUE(file.LoadFromMemory(static_cast<uint32_t>(bytes.size()), bytes.data()));
    EXPECT_EQ(file.StartingSequence(), 0u);
    EXPECT_EQ(file.FindSequence(0x10), 0);
    EXPECT_EQ(file.FindSequence(0x20), 1);
    // A missed name gives -1, which is why the result is signed; index 0 is a valid hit.
    EXPECT_EQ(file.FindSequence(0x21), -1);
    // Index 2 equals the count, the first index past the end.
    EXPECT_EQ(file.GetSequence(2), nullptr);
}

// Bisection over sorted names: below every name, above every name, the
// last name, and a gap, over one, two and many records.
TEST(CinSceneFile, FileNameLookupsFindOnlyNamesThatArePresent) {
    // One record leaves just the name above 2^63; two give 10 and that name; nine give 10 to 80 in
    // tens and that name.
    for (const uint32_t count : {1u, 2u, 9u}) {
        CinTest::Scene scene;
        for (uint32_t i = 0; i < count; ++i)
            scene.files.push_back({10 + 10 * uint64_t(i), u"f" + std::u16string(1, char16_t(u'a' + i))});
        // A name above 2^63 sorts last as an unsigned number.
        scene.files.back().first = 0x8000000000000000ull;
        const std::vector<uint8_t> bytes = CinTest::Write(scene);
        CSceneFile file;
        ASSERT_TRUE(file.LoadFromMemory(static_cast<uint32_t>(bytes.size()), bytes.data()));
        EXPECT_EQ(file.FindFileName(1), nullptr) << count;
        EXPECT_EQ(file.FindFileName(0x8000000000000001ull), nullptr) << count;
        // Lies in the gap after 10 when there are several records, and below the single name when
        // there is one.
        EXPECT_EQ(file.FindFileName(15), nullptr) << count;
        EXPECT_EQ(Text(file.FindFileName(0x8000000000000000ull)),
                  u"f" + std::u16string(1, char16_t(u'a' + count - 1)))
            << count;
        if (count > 1) {
            EXPECT_EQ(Text(file.FindFileName(10)), u"fa") << count;
        }
        // Name 40 belongs to i = 3, whose letter is d, so of the three counts it exists with nine
        // records alone.
        if (count > 2) {
            EXPECT_EQ(Text(file.FindFileName(40)), u"fd") << count;
        }
        // File names, scripts and texts are looked up separately: 10 may name a file here but no
        // script or text. A null length pointer is accepted.
        EXPECT_EQ(file.FindScript(10, nullptr), nullptr);
        EXPECT_EQ(file.FindText(10), nullptr);
    }
}

TEST(CinSceneFile, RefusesWhatIsNoSoundSceneFile) {
    // One object takes all the loads below, so each refusal must also leave it fit for the next
    // load.
    CSceneFile file;
    EXPECT_FALSE(file.LoadFromMemory(0, nullptr));
    const uint8_t junk[] = {'P', 'F', 1, 0, 'C', 'I', 'N', 'P', 0, 0, 0, 0};
    EXPECT_FALSE(file.LoadFromMemory(sizeof junk, junk));

    CinTest::Scene other = TwoSequences();
    // The chunk inside is unchanged; the file type alone differs.
    other.fileType = PackChunkId("AMAT");
    std::vector<uint8_t> bytes = CinTest::Write(other);
    EXPECT_FALSE(file.LoadFromMemory(static_cast<uint32_t>(bytes.size()), bytes.data()));

    CinTest::Scene empty;
    // A Scene starts with one default sequence, so having none takes an explicit clear.
    empty.sequences.clear();
    bytes = CinTest::Write(empty);
    EXPECT_FALSE(file.LoadFromMemory(static_cast<uint32_t>(bytes.size()), bytes.data()));
    EXPECT_FALSE(file.IsLoaded());
    EXPECT_EQ(file.SequenceCount(), 0u);

    // A chunk newer than the program is refused.
    CinTest::Scene newer = TwoSequences();
    // Build has no layout for this number and uses the current one, so the version number is what
    // makes the load fail.
    newer.version = Cinema::CIN_SCENE_VERSION + 1;
    bytes = CinTest::Write(newer);
    // Without this check an empty vector would be refused for having no data, and the version
    // would go untested.
    ASSERT_FALSE(bytes.empty());
    EXPECT_FALSE(file.LoadFromMemory(static_cast<uint32_t>(bytes.size()), bytes.data()));

    // Every cut of a sound file fails cleanly.
    CinTest::Scene good = TwoSequences();
    bytes = CinTest::Write(good);
    // Lengths 0, 7, 14 and so on stay below the full size. Since 7 is odd, the cuts fall at all
    // remainders of 4 and 8, not just between aligned members.
    for (size_t cut = 0; cut < bytes.size(); cut += 7)
        EXPECT_FALSE(file.LoadFromMemory(static_cast<uint32_t>(cut), bytes.data())) << cut;
    EXPECT_FALSE(file.IsLoaded());
    EXPECT_TRUE(file.LoadFromMemory(static_cast<uint32_t>(bytes.size()), bytes.data()));
}

}  // namespace
