// Cinematic scene files: the reader refuses or reads any bytes, and every
// record and string of a file it reads can be walked, and every name found.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Engine/Cinema/CinSceneFile.h"
#include "Engine/Cinema/CinSceneFileTestSupport.h"
#include "Services/Packfile/PackChunkData.h"

#include <string>

namespace {

// Volatile, so the compiler must keep the additions that the reads below feed; the sum itself is
// never checked.
volatile uint32_t s_sink;

void Touch(const wchar* s) {
    s_sink = s_sink + static_cast<uint32_t>(NPackFile::PackReadString(s).size());
}

// Lookups bisect: over names in strictly ascending order every record is
// found; unsorted or repeated names may be missed or shadowed.
template <typename T>
bool Sorted(const PackArray<T>& a) {
    // Starting at 1 lets an empty or one-record array pass without reading a record. Equal names
    // fail too: 3, 4 counts as sorted, 3, 3 does not.
    for (uint32_t i = 1; i < a.count; ++i)
        if (a.data[i].name <= a.data[i - 1].name)
            return false;
    return true;
}

// Reads the last byte of each record, the furthest address the record covers, so an array that
// overruns its memory by a single byte is still caught reading there.
template <typename T>
void TouchAll(const PackArray<T>& a) {
    for (uint32_t i = 0; i < a.count; ++i)
        s_sink = s_sink + static_cast<const uint8_t*>(static_cast<const void*>(&a.data[i]))[sizeof(T) - 1];
}

}  // namespace

void FuzzOne(const uint8_t* data, size_t size) {
    Cinema::CSceneFile file;
    if (!file.LoadFromMemory(static_cast<uint32_t>(size), data))
        return;
    FUZZ_CHECK(file.SequenceCount() > 0);
    // The result has to be an index, in the same range that GetSequence is given below, and not a
    // sequence's name.
    FUZZ_CHECK(file.StartingSequence() < file.SequenceCount());
    const Cinema::SceneData* root = file.Root();
    for (uint32_t i = 0; i < file.SequenceCount(); ++i) {
        const Cinema::SequenceData* q = file.GetSequence(i);
        Touch(q->environmentMap);
        Touch(q->map);
        Touch(q->clientMap);
        for (uint32_t g = 0; g < q->trackGroup.count; ++g) {
            const Cinema::TrackGroupData& group = q->trackGroup.data[g];
            for (uint32_t p = 0; p < group.prop.count; ++p)
                Touch(group.prop.data[p].pathVal);
            // All three key arrays are walked whatever the track's type, since a file may fill any
            // of them.
            for (uint32_t t = 0; t < group.track.count; ++t) {
                TouchAll(group.track.data[t].curveKey);
                TouchAll(group.track.data[t].flagKey);
                TouchAll(group.track.data[t].triggerKey);
            }
        }
    }
    const Cinema::ResourceData& r = root->resources;
    TouchAll(r.ambientLightResource);
    for (uint32_t i = 0; i < r.fileNameRef.count; ++i) {
        Touch(r.fileNameRef.data[i].fileName);
        const wchar* found = file.FindFileName(r.fileNameRef.data[i].name);
        // A null result is accepted in two cases: the names are not strictly ascending, or this
        // record's own string is null, which a successful lookup would return as well. Sorted
        // rescans the array only when the lookup gave null, as || stops at the first true term.
        FUZZ_CHECK(found || !Sorted(r.fileNameRef) || !r.fileNameRef.data[i].fileName);
    }
    for (uint32_t i = 0; i < r.script.count; ++i) {
        uint32_t bytes = 0;
        const uint8_t* code = file.FindScript(r.script.data[i].name, &bytes);
        FUZZ_CHECK(code || !Sorted(r.script) || !r.script.data[i].byteCode.data);
        // The test of code comes first, so a failed lookup reads nothing; otherwise each byte up
        // to the reported length must be readable.
        for (uint32_t b = 0; code && b < bytes; ++b)
            s_sink = s_sink + code[b];
    }
    for (uint32_t i = 0; i < r.textResource.count; ++i) {
        const Cinema::TextResourceData* text = file.FindText(r.textResource.data[i].name);
        // FindText returns the record itself and not a pointer stored in it, so unsorted names are
        // the only excuse for null.
        FUZZ_CHECK(text != nullptr || !Sorted(r.textResource));
        for (uint32_t e = 0; text && e < text->textEntry.count; ++e)
            Touch(text->textEntry.data[e].text);
    }
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    CinTest::Scene plain;
    seeds->push_back({"one-sequence", CinTest::Write(plain)});

    CinTest::Scene full;
    // Equals the name of the second sequence below; as an index it would be out of range for two
    // sequences.
    full.startingSequence = 2;
    full.sequences.resize(2);
    full.sequences[0].name = 1;
    full.sequences[0].clientMap = u"Maps/Intro";
    full.sequences[1].name = 2;
    full.sequences[1].environmentMap = u"Env/Sky";
    CinTest::Group group;
    group.name = 0x55;
    group.kind = 3;
    group.props = {{35, 1, u""}, {12, 0, u"Models/A"}};
    CinTest::Track curve;
    curve.curve = {{0, 0, 0, 0}, {1, 1, 0, 0}};
    CinTest::Track step;
    step.type = 9;
    step.flags = {{1, 5}, {2, 7}};
    CinTest::Track trigger;
    trigger.type = 40;
    trigger.triggers = {{0.5f, 1, 0, 0, 0, 0x77, 0x88, 1, 2, 3, 4}};
    group.tracks = {curve, step, trigger};
    // The same group twice gives two groups with the name 0x55, which the walk by index in FuzzOne
    // reads separately.
    full.sequences[1].groups = {group, group};
    full.files = {{3, u"a"}, {4, u"b"}};
    full.scripts = {{6, {0x10, 0x20}}};
    full.texts.push_back({8, 0, {{u"Hello", 0}}});
    // A text without entries, so that the entry loop also meets a count of zero.
    full.texts.push_back({9, 2, {}});
    seeds->push_back({"two-sequences", CinTest::Write(full)});

    // A chunk of each older layout, upgraded on load; ids that the steps
    // renumber, every map field and a text id.
    CinTest::Scene old = full;
    old.sequences[1].map = u"Maps/Harbour";
    old.sequences[1].groups[0].kind = 12;
    old.sequences[1].groups[0].props = {{24, 1, u"Models/A"}, {36, 0, u""}};
    old.sequences[1].groups[0].tracks[1].type = 33;
    old.texts[0].index = 4;
    old.rootTrackGroup = true;
    // One scene is written again for each number with only its version changed, which gives 16
    // seeds that differ in layout but not in source data.
    for (const uint32_t version : {0u, 1u, 2u, 4u, 6u, 8u, 9u, 12u, 13u, 14u, 15u, 21u, 23u, 24u, 29u, 30u}) {
        old.version = version;
        seeds->push_back({"version-" + std::to_string(version), CinTest::Write(old)});
    }
}
