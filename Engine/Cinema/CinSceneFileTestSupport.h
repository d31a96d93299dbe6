#pragma once
// Scene files for tests and fuzz seeds, written by the program's own
// packfile writer from plain descriptions.

#include "Engine/Cinema/CinSceneFile.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Script/Script.h"

#include <cstring>

#include <deque>
#include <string>
#include <vector>

namespace CinTest {

struct Track {
    uint8_t type = 0;
    std::vector<Cinema::CurveKeyData> curve;
    std::vector<Cinema::FlagKeyData> flags;
    std::vector<Cinema::TriggerKeyData> triggers;
};
struct Property {
    uint8_t type = 0;
    uint64_t value = 0;
    std::u16string path;
};
struct Group {
    uint64_t name = 0;
    uint8_t kind = 0;
    uint32_t flags = 0;
    std::vector<Property> props;
    std::vector<Track> tracks;
};
struct Sequence {
    uint64_t name = 0;
    uint64_t updateScript = 0;
    float length = 1.0f;
    std::u16string clientMap;
    std::u16string environmentMap;
    std::vector<Group> groups;
};
struct Text {
    uint64_t name = 0;
    uint32_t index = 0;
    std::vector<std::pair<std::u16string, uint8_t>> entries;
};
struct Scene {
    uint64_t startingSequence = 0;
    std::vector<Sequence> sequences = {Sequence{}};
    std::vector<std::pair<uint64_t, std::u16string>> files;
    std::vector<std::pair<uint64_t, std::vector<uint8_t>>> scripts;
    std::vector<Text> texts;
    uint32_t fileType = Cinema::CIN_FILE_TYPE;
    uint32_t version = Cinema::CIN_SCENE_VERSION;
};

template <typename T>
PackArray<T> ArrayOf(std::vector<T>& v) {
    return {static_cast<uint32_t>(v.size()), v.empty() ? nullptr : v.data()};
}

inline const wchar* Str(const std::u16string& s) {
    return reinterpret_cast<const wchar*>(s.c_str());
}

// The bytes of the scene file; empty when the writer refused it.
inline std::vector<uint8_t> Write(Scene& s) {
    using namespace Cinema;
    std::deque<std::vector<PropertyData>> props;
    std::deque<std::vector<TrackData>> tracks;
    std::deque<std::vector<TrackGroupData>> groups;
    std::vector<SequenceData> sequences;
    for (Sequence& q : s.sequences) {
        groups.emplace_back();
        for (Group& g : q.groups) {
            props.emplace_back();
            for (Property& p : g.props)
                props.back().push_back({p.value, p.path.empty() ? nullptr : Str(p.path), p.type});
            tracks.emplace_back();
            for (Track& t : g.tracks)
                tracks.back().push_back({0, ArrayOf(t.curve), ArrayOf(t.flags), ArrayOf(t.triggers), t.type});
            groups.back().push_back({g.name, g.flags, ArrayOf(props.back()), ArrayOf(tracks.back()), g.kind});
        }
        sequences.push_back({q.name, 0, q.updateScript, q.environmentMap.empty() ? nullptr : Str(q.environmentMap),
                             nullptr, q.clientMap.empty() ? nullptr : Str(q.clientMap), q.length, 0,
                             ArrayOf(groups.back())});
    }
    std::vector<FileNameRefData> files;
    for (auto& f : s.files)
        files.push_back({f.first, Str(f.second)});
    std::vector<ScriptData> scripts;
    for (auto& c : s.scripts)
        scripts.push_back({c.first, ArrayOf(c.second)});
    std::deque<std::vector<TextEntryData>> entries;
    std::vector<TextResourceData> texts;
    for (Text& t : s.texts) {
        entries.emplace_back();
        for (auto& e : t.entries)
            entries.back().push_back({Str(e.first), e.second});
        texts.push_back({t.name, t.index, 0, ArrayOf(entries.back())});
    }
    SceneData root = {s.startingSequence, ArrayOf(sequences),
                      {0, {0, nullptr}, ArrayOf(files), ArrayOf(scripts), ArrayOf(texts)}, nullptr};
    NPackFile::CPackFile* pack = PackFileCreate(s.fileType);
    const bool ok = pack->WriteChunk(CIN_CHUNK_SCENE, s.version, CinSceneType(), &root) != 0;
    TFArray<uint8_t> out;
    if (ok)
        pack->Write(&out);
    pack->Release();
    return ok ? std::vector<uint8_t>(out.Ptr(), out.Ptr() + out.Count()) : std::vector<uint8_t>();
}

// Compiled script code, written by hand.
struct Code {
    std::vector<uint8_t> bytes;
    Code& Token(uint64_t t) {
        bytes.push_back(Script::SCRIPT_OP_PUSH8);
        bytes.push_back(Script::SCRIPT_TYPE_TOKEN);
        for (int i = 0; i < 8; ++i)
            bytes.push_back(static_cast<uint8_t>(t >> (8 * i)));
        return *this;
    }
    Code& Float(float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        bytes.push_back(Script::SCRIPT_OP_PUSH4);
        bytes.push_back(Script::SCRIPT_TYPE_NUMBER);
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
        return *this;
    }
    Code& Call(uint16_t n) {
        bytes.push_back(Script::SCRIPT_OP_CALL);
        bytes.push_back(static_cast<uint8_t>(n));
        bytes.push_back(static_cast<uint8_t>(n >> 8));
        return *this;
    }
    std::vector<uint8_t> End() {
        bytes.push_back(Script::SCRIPT_OP_END);
        return bytes;
    }
};

}  // namespace CinTest
