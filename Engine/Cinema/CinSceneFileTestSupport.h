/*
 * Turns a Scene description into the bytes of a scene file. Write creates a CRecords, Build fills
 * a tree of records in it by member name, and WriteRoot hands the root to the packfile writer. The
 * tree borrows from two owners: CRecords holds the zeroed blocks, while strings, key arrays and
 * byte code stay in the Scene, so both must live unchanged until WriteRoot returns. Code is
 * separate and assembles script byte code for Scene::scripts.
 */
#pragma once
// Scene files of any chunk version for tests and fuzz seeds, written by the
// program's own packfile writer from plain descriptions.

#include "Engine/Cinema/CinSceneFile.h"
#include "Engine/Cinema/CinSceneUpgrade.h"
#include "Engine/Model/ModelPackRecord.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Script/Script.h"

#include <array>
#include <cstring>

#include <deque>
#include <string>
#include <vector>

namespace CinTest {

// A track may carry any of the three key lists; an empty list is not written, and its array member
// stays zero.
struct Track {
    uint8_t type = 0;
    std::vector<Cinema::CurveKeyData> curve;
    std::vector<Cinema::FlagKeyData> flags;
    std::vector<Cinema::TriggerKeyData> triggers;
};
// Value and path are written independently; an empty path leaves the pointer null.
struct Property {
    uint8_t type = 0;
    uint64_t value = 0;
    std::u16string path;
};
struct Group {
    uint64_t name = 0;
    // Written to the record member called type.
    uint8_t kind = 0;
    uint32_t flags = 0;
    std::vector<Property> props;
    std::vector<Track> tracks;
};
struct Sequence {
    uint64_t name = 0;
    // Name of an entry in Scene::scripts.
    uint64_t updateScript = 0;
    // Not zero by default, so a sequence that sets no length still has a duration.
    float length = 1.0f;
    std::u16string clientMap;
    std::u16string environmentMap;
    std::u16string map;
    std::vector<Group> groups;
};
struct Text {
    uint64_t name = 0;
    uint32_t index = 0;
    // Each entry is a string and its language number.
    std::vector<std::pair<std::u16string, uint8_t>> entries;
};
struct Light {
    uint64_t name = 0;
    float intensity = 0;  // of the fill colour; the others get fractions of it
    std::array<uint8_t, 3> color = {};
};
struct Scene {
    // Holds a sequence name; when no sequence has it, the loaded file starts with the first.
    uint64_t startingSequence = 0;
    // One default sequence lets a test fill sequences[0] at once.
    std::vector<Sequence> sequences = {Sequence{}};
    // Written in the order given, so list the names ascending, as the lookup in the loaded file
    // bisects.
    std::vector<std::pair<uint64_t, std::u16string>> files;
    std::vector<std::pair<uint64_t, std::vector<uint8_t>>> scripts;
    std::vector<Text> texts;
    std::vector<Light> lights;
    uint32_t fileType = Cinema::CIN_FILE_TYPE;
    // Chooses the record layout in Build and is also the number written with the chunk in
    // WriteRoot.
    uint32_t version = Cinema::CIN_SCENE_VERSION;
    // The root's track group pointer (from 21 on) names the first group of
    // the first sequence.
    bool rootTrackGroup = false;
};

// Returns a pointer into the string without copying, so the string must not change or die while a
// record holds it.
inline const wchar* Str(const std::u16string& s) {
    return reinterpret_cast<const wchar*>(s.c_str());
}

// Records of any version's layout, built by member name; a member the
// layout lacks is left out.
class CRecords {
public:
    using CRec = NModel::CPackRecord;
    // The block is sized for pointers as they are in memory and starts zeroed, so a member that is
    // not set reads as 0 or null. The returned record is a view; this object owns the block.
    CRec New(const PackTypeDef* def) { return {def, Block(PackDefSize(def, PACK_MEM_POINTER_BYTES))}; }
    // Count zeroed elements set as the contents of the array member.
    void NewArray(CRec record, const char* name, size_t count) {
        // Without an element definition, or with a count of 0, nothing is set and the member keeps
        // the zeros of its block.
        const PackTypeDef* element = record.ElementDef(name);
        if (element && count)
            record.SetArray(name, static_cast<uint32_t>(count),
                            Block(count * PackDefSize(element, PACK_MEM_POINTER_BYTES)));
    }
    // Points the record straight at the vector's storage. T must therefore have the exact memory
    // layout of the element, and the vector must not grow before the file is written.
    template <typename T>
    static void SetArray(CRec record, const char* name, std::vector<T>& v) {
        if (!v.empty())
            record.SetArray(name, static_cast<uint32_t>(v.size()), v.data());
    }
    static void SetString(CRec record, const char* name, const std::u16string& s) {
        if (!s.empty())
            record.Set<const wchar*>(name, Str(s));
    }

private:
    // The vector zero-fills its bytes, and a deque does not move its elements when it grows at the
    // end, so pointers given out earlier stay valid.
    uint8_t* Block(size_t bytes) { return m_blocks.emplace_back(bytes).data(); }
    std::deque<std::vector<uint8_t>> m_blocks;
};

// The root record of the scene in the layout of its version (the current
// layout above the newest); it lives as long as records and the scene.
inline NModel::CPackRecord Build(Scene& s, CRecords& records) {
    using CRec = NModel::CPackRecord;
    // Null for a version without a layout, such as CIN_SCENE_VERSION + 1; the next statement then
    // takes the current type.
    const PackTypeDef* type = Cinema::CinSceneRootAt(s.version);
    const CRec root = records.New(type ? type : Cinema::CinSceneType());
    root.Set<uint64_t>("startingSequence", s.startingSequence);
    // The array must exist before At can reach its elements; the same order holds for each nested
    // array below.
    records.NewArray(root, "sequence", s.sequences.size());
    for (size_t i = 0; i < s.sequences.size(); ++i) {
        Sequence& q = s.sequences[i];
        const CRec sequence = root.At("sequence", static_cast<uint32_t>(i));
        sequence.Set<uint64_t>("name", q.name);
        sequence.Set<uint64_t>("updateScript", q.updateScript);
        sequence.Set<float>("length", q.length);
        CRecords::SetString(sequence, "environmentMap", q.environmentMap);
        CRecords::SetString(sequence, "map", q.map);
        CRecords::SetString(sequence, "clientMap", q.clientMap);
        records.NewArray(sequence, "trackGroup", q.groups.size());
        for (size_t g = 0; g < q.groups.size(); ++g) {
            Group& from = q.groups[g];
            const CRec group = sequence.At("trackGroup", static_cast<uint32_t>(g));
            group.Set<uint64_t>("name", from.name);
            group.Set<uint32_t>("flags", from.flags);
            group.Set<uint8_t>("type", from.kind);
            records.NewArray(group, "prop", from.props.size());
            for (size_t p = 0; p < from.props.size(); ++p) {
                const CRec prop = group.At("prop", static_cast<uint32_t>(p));
                prop.Set<uint8_t>("type", from.props[p].type);
                prop.Set<uint64_t>("value", from.props[p].value);
                CRecords::SetString(prop, "pathVal", from.props[p].path);
            }
            records.NewArray(group, "track", from.tracks.size());
            for (size_t t = 0; t < from.tracks.size(); ++t) {
                const CRec track = group.At("track", static_cast<uint32_t>(t));
                track.Set<uint8_t>("type", from.tracks[t].type);
                // The keys are not copied member by member as the other records are: the track
                // points into the description, which is why Build takes a Scene it can modify.
                CRecords::SetArray(track, "curveKey", from.tracks[t].curve);
                CRecords::SetArray(track, "flagKey", from.tracks[t].flags);
                CRecords::SetArray(track, "triggerKey", from.tracks[t].triggers);
            }
        }
    }
    // The root gets a pointer to the very group record that the first sequence holds, not a copy.
    // The checks before it make sure that this element exists.
    if (s.rootTrackGroup && !s.sequences.empty() && !s.sequences[0].groups.empty())
        root.SetPtr("trackGroup", root.At("sequence", 0).At("trackGroup", 0).Data());
    // The resources lie inside the root record, so they need no block of their own.
    const CRec resources = root.Inline("resources");
    records.NewArray(resources, "ambientLightResource", s.lights.size());
    for (size_t i = 0; i < s.lights.size(); ++i) {
        const CRec light = resources.At("ambientLightResource", static_cast<uint32_t>(i));
        light.Set<uint64_t>("name", s.lights[i].name);
        // Halves after each colour, so that the four differ: an intensity of 8 gives 8, 4, 2 and 1
        // in the order of the names.
        float share = 1.0f;
        for (const char* name : {"fillColor", "ambientGroundColor", "ambientSkyColor", "hemisphericalColor"}) {
            const CRec color = light.Inline(name);
            color.Set<float>("intensity", s.lights[i].intensity * share);
            color.Set<std::array<uint8_t, 3>>("color", s.lights[i].color);
            share /= 2;
        }
    }
    records.NewArray(resources, "fileNameRef", s.files.size());
    for (size_t i = 0; i < s.files.size(); ++i) {
        const CRec file = resources.At("fileNameRef", static_cast<uint32_t>(i));
        file.Set<uint64_t>("name", s.files[i].first);
        CRecords::SetString(file, "fileName", s.files[i].second);
    }
    records.NewArray(resources, "script", s.scripts.size());
    for (size_t i = 0; i < s.scripts.size(); ++i) {
        const CRec script = resources.At("script", static_cast<uint32_t>(i));
        script.Set<uint64_t>("name", s.scripts[i].first);
        CRecords::SetArray(script, "byteCode", s.scripts[i].second);
    }
    records.NewArray(resources, "textResource", s.texts.size());
    for (size_t i = 0; i < s.texts.size(); ++i) {
        Text& from = s.texts[i];
        const CRec text = resources.At("textResource", static_cast<uint32_t>(i));
        text.Set<uint64_t>("name", from.name);
        // The index was called id before it became the index.
        text.Set<uint32_t>(text.Has("index") ? "index" : "id", from.index);
        records.NewArray(text, "textEntry", from.entries.size());
        for (size_t e = 0; e < from.entries.size(); ++e) {
            const CRec entry = text.At("textEntry", static_cast<uint32_t>(e));
            CRecords::SetString(entry, "text", from.entries[e].first);
            entry.Set<uint8_t>("language", from.entries[e].second);
        }
    }
    return root;
}

// The bytes of a scene file of the root record; empty when the writer
// refused it.
inline std::vector<uint8_t> WriteRoot(const Scene& s, NModel::CPackRecord root) {
    NPackFile::CPackFile* pack = PackFileCreate(s.fileType);
    // WriteChunk returns 0 when it refuses the records.
    const bool ok = pack->WriteChunk(Cinema::CIN_CHUNK_SCENE, s.version, root.Def(), root.Data()) != 0;
    TFArray<uint8_t> out;
    if (ok)
        pack->Write(&out);
    // Reached on success and on refusal alike, so the pack is let go either way; the result is
    // taken from out.
    pack->Release();
    return ok ? std::vector<uint8_t>(out.Ptr(), out.Ptr() + out.Count()) : std::vector<uint8_t>();
}

// The bytes of the scene file, its chunk in the layout of its version.
inline std::vector<uint8_t> Write(Scene& s) {
    // Has to outlive the WriteRoot call, since the root points into its blocks.
    CRecords records;
    return WriteRoot(s, Build(s, records));
}

// Compiled script code, written by hand.
struct Code {
    // The code so far. Its size is the offset of the next instruction, which Land uses as a jump
    // target.
    std::vector<uint8_t> bytes;
    // Appends ten bytes: the operation, the type and the value with its low byte first, so 0x1122
    // becomes 22 11 and six zeros.
    Code& Token(uint64_t t) {
        bytes.push_back(Script::SCRIPT_OP_PUSH8);
        bytes.push_back(Script::SCRIPT_TYPE_TOKEN);
        for (int i = 0; i < 8; ++i)
            bytes.push_back(static_cast<uint8_t>(t >> (8 * i)));
        return *this;
    }
    Code& Float(float f) {
        uint32_t u;
        // Takes the bits of the float unchanged, without a cast that would break the aliasing
        // rules: 1.5 is 0x3FC00000 and is stored as 00 00 C0 3F.
        std::memcpy(&u, &f, 4);
        bytes.push_back(Script::SCRIPT_OP_PUSH4);
        bytes.push_back(Script::SCRIPT_TYPE_NUMBER);
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
        return *this;
    }
    // Arguments are pushed before the call. The function number takes two bytes, low byte first.
    Code& Call(uint16_t n) {
        bytes.push_back(Script::SCRIPT_OP_CALL);
        bytes.push_back(static_cast<uint8_t>(n));
        bytes.push_back(static_cast<uint8_t>(n >> 8));
        return *this;
    }
    Code& Op(uint8_t op) {
        bytes.push_back(op);
        return *this;
    }
    // A jump whose target Land sets later; its operand's place.
    size_t Jump(uint8_t op) {
        // Reserves two operand bytes after the operation. With 10 bytes present, the operation
        // goes to offset 10 and the returned place is 11.
        bytes.insert(bytes.end(), {op, 0, 0});
        return bytes.size() - 2;
    }
    // The jump at the place lands here.
    Code& Land(size_t at) {
        // The target is an offset from the start of the code, low byte first: at size 300 the
        // operand becomes 2C 01. The place must come from Jump on the same Code.
        bytes[at] = static_cast<uint8_t>(bytes.size());
        bytes[at + 1] = static_cast<uint8_t>(bytes.size() >> 8);
        return *this;
    }
    // Returns a copy and leaves the end operation in bytes, so call it once, last in the chain.
    std::vector<uint8_t> End() {
        bytes.push_back(Script::SCRIPT_OP_END);
        return bytes;
    }
};

}  // namespace CinTest
