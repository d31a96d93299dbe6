#pragma once
// For tests of the model chunk layouts: records of any version built by
// member name, packfiles written with chunks of old versions, and the old
// model files that tests and fuzz seeds share.

#include "Engine/Model/ModelFileFormat.h"
#include "Engine/Model/ModelPackLayouts.h"
#include "Engine/Model/ModelPackRecord.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Services/Token/Token.h"

#include <cstring>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

namespace ModelPackTest {

using NModel::CPackRecord;

inline const PackTypeDef* Root(uint32_t chunkId, uint32_t version) {
    uint32_t count = 0;
    const NModel::ModelPackVersion* versions = NModel::ModelPackVersions(chunkId, &count);
    return version < count ? versions[version].root : nullptr;
}

// Records of any version's layouts, zeroed, kept until the end of the test.
class CBuilder {
public:
    CPackRecord New(const PackTypeDef* def) { return {def, Block(PackDefSize(def, PACK_MEM_POINTER_BYTES))}; }
    // Count zeroed elements as the contents of an array member; element i.
    CPackRecord Array(CPackRecord record, const char* name, uint32_t count) {
        const PackTypeDef* element = record.ElementDef(name);
        uint8_t* data = Block(count * PackDefSize(element, PACK_MEM_POINTER_BYTES));
        record.SetArray(name, count, data);
        return {element, data};
    }
    // A pointer array of count new records.
    std::vector<CPackRecord> Pointers(CPackRecord record, const char* name, uint32_t count) {
        const PackTypeDef* element = record.ElementDef(name);
        uint8_t* data = Block(count * PACK_MEM_POINTER_BYTES);
        record.SetArray(name, count, data);
        std::vector<CPackRecord> out;
        for (uint32_t i = 0; i < count; ++i) {
            out.push_back(New(element));
            uint8_t* at = out.back().Data();
            memcpy(data + i * PACK_MEM_POINTER_BYTES, &at, PACK_MEM_POINTER_BYTES);
        }
        return out;
    }
    CPackRecord Pointer(CPackRecord record, const char* name) {
        CPackRecord target = New(record.Ptr(name).Def());
        record.SetPtr(name, target.Data());
        return target;
    }
    const char* Text(const char* text) { return m_texts.emplace_back(text).c_str(); }
    const wchar* Text(const std::u16string& text) { return m_wide.emplace_back(text).c_str(); }
    uint8_t* Block(uint32_t bytes) {
        m_blocks.emplace_back(bytes ? bytes : 1, 0);
        return m_blocks.back().data();
    }

private:
    std::deque<std::vector<uint8_t>> m_blocks;
    std::deque<std::string> m_texts;
    std::deque<std::u16string> m_wide;
};

// A packfile read back from the bytes of one written with the chunks.
struct Chunk {
    uint32_t id;
    uint32_t version;
    CPackRecord root;
};
inline std::vector<uint8_t> FileBytes(std::initializer_list<Chunk> chunks) {
    NPackFile::CPackFile* pack = PackFileCreate(NModel::MODEL_FILE_TYPE);
    bool ok = true;
    for (const Chunk& c : chunks)
        ok = pack->WriteChunk(c.id, c.version, c.root.Def(), c.root.Data()) && ok;
    TFArray<uint8_t> bytes;
    pack->Write(&bytes);
    pack->Release();
    return ok ? std::vector<uint8_t>(bytes.Ptr(), bytes.Ptr() + bytes.Count()) : std::vector<uint8_t>();
}
inline NPackFile::CPackFile* Loaded(std::initializer_list<Chunk> chunks) {
    const std::vector<uint8_t> bytes = FileBytes(chunks);
    return bytes.empty() ? nullptr : PackFileFromMemory(0, static_cast<uint32_t>(bytes.size()), bytes.data());
}

// A model record of the versions before the skeleton chunk: bones by name.
inline void SetModel(CBuilder* b, CPackRecord root, std::initializer_list<const char*> names) {
    CPackRecord model = b->Pointer(root, "model");
    CPackRecord skeleton = b->Pointer(model, "Skeleton");
    skeleton.Set("Name", b->Text("skeleton"));
    CPackRecord bones = b->Array(skeleton, "Bones", static_cast<uint32_t>(names.size()));
    uint32_t i = 0;
    for (const char* name : names) {
        CPackRecord bone(bones.Def(), bones.Data() + i * PackDefSize(bones.Def(), PACK_MEM_POINTER_BYTES));
        bone.Set("Name", b->Text(name));
        bone.Set<int32_t>("ParentIndex", static_cast<int32_t>(i) - 1);
        ++i;
    }
}


// A model of "MODL" version 5 with a quad mesh whose visibility token names
// no bone, a two-bone skeleton and one animation.
inline std::vector<uint8_t> OldModelFile() {
    using namespace NModel;
    CBuilder b;
    CPackRecord root = b.New(Root(MODEL_CHUNK_MODL, 5));
    SetModel(&b, root, {"a:root", "a:arm"});
    ModelTest::CQuadMesh quad;
    TFArray<uint8_t> blob;
    Kit::KitWriteBlob(Kit::KIT_MESH_TYPE, &quad.mesh, &blob);
    CPackRecord mesh = b.Pointers(root, "meshes", 1)[0];
    mesh.Inline("mesh").SetArray("mesh", blob.Count(), blob.Ptr());
    const uint64_t unknown = TokenFromStringA("nobody");
    memcpy(b.Array(mesh, "visTokens", 1).Data(), &unknown, 8);
    b.Pointers(root, "animations", 1)[0].Set<uint64_t>("token", TokenFromStringA("walk"));
    return FileBytes({{MODEL_CHUNK_MODL, 5, root}});
}

}  // namespace ModelPackTest
