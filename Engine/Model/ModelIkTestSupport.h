/*
 * Turns a short bone table into a loaded model without touching the disk. SkeletonFile converts
 * the table into writer bones, adds a quad mesh bound to them and serialises the result to bytes.
 * CIkModels stores those bytes under a path, loads the model from that path at once and holds it
 * until its own destructor runs. Tests then find bones by name token and compare positions or
 * angles, or read the calls that the graphics recorder kept.
 */
#pragma once
// For tests of linking, IK and bone constraints: model files with a
// skeleton of named bones at given rest positions (no rotations), loaded
// at once with recording graphics.

#include "Core/Common/Startup.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelFileWriter.h"
#include "Engine/Model/ModelTestGraphics.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Services/Token/Token.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace ModelTest {

// Parents must come before their children in a rig, because world positions are summed in one
// forward pass. A negative parent marks a root.
struct CTestBone {
    const char* name;
    int32_t parent;
    Vec3 position;  // relative to the parent
    float inverseScale = 1.0f;  // scale of the bone's inverse rest matrix
};

// edit, when given, adds further data to the file before it is written.
inline std::vector<uint8_t> SkeletonFile(const std::vector<CTestBone>& rig,
                                         const std::function<void(NModel::CModelFileWriter&)>& edit = {}) {
    std::vector<Kit::KitBone> bones(rig.size());
    std::vector<Vec3> world(rig.size());
    for (size_t i = 0; i < rig.size(); ++i) {
        const Vec3 p = rig[i].position;
        world[i] = rig[i].parent >= 0 ? Vec3{world[static_cast<size_t>(rig[i].parent)].x + p.x,
                                              world[static_cast<size_t>(rig[i].parent)].y + p.y,
                                              world[static_cast<size_t>(rig[i].parent)].z + p.z}
                                       : p;
        Kit::KitBone& b = bones[i];
        b = {};
        b.Name = rig[i].name;
        b.ParentIndex = rig[i].parent;
        Kit::KitMakeIdentity(&b.LocalTransform);
        b.LocalTransform.Flags = Kit::KIT_TRANSFORM_HAS_POSITION;
        b.LocalTransform.Position[0] = p.x;
        b.LocalTransform.Position[1] = p.y;
        b.LocalTransform.Position[2] = p.z;
        const float s = rig[i].inverseScale;
        for (int k = 0; k < 3; ++k)
            b.InverseWorld4x4[k][k] = s;
        b.InverseWorld4x4[3][3] = 1.0f;
        // The bottom row is the translation, scaled by s so that the bone's rest position maps to
        // the origin. A root at y = 1 with a child at y = 2 puts the child at world y = 3; with s
        // = 2 its entry is -6, and 3 * 2 - 6 = 0.
        b.InverseWorld4x4[3][0] = -world[i].x * s;
        b.InverseWorld4x4[3][1] = -world[i].y * s;
        b.InverseWorld4x4[3][2] = -world[i].z * s;
    }
    CQuadMesh quad;
    // The rig needs at least one bone. With just one, both bindings name it.
    quad.bindings[1].BoneName = rig.size() > 1 ? rig[1].name : rig[0].name;
    quad.bindings[0].BoneName = rig[0].name;
    NModel::CModelFileWriter writer;
    const float zero[3] = {0, 0, 0};
    writer.AddMesh(quad.mesh, zero, zero);
    writer.SetSkeleton("ik model", "ik skeleton", bones);
    NModel::CModelFileWriter::Material material;
    material.filename = u"ik.mat";
    writer.AddPermutation(0, {material});
    if (edit)
        edit(writer);
    TFArray<uint8_t> out;
    writer.Write(&out);
    return Bytes(out);
}

inline uint64_t Tok(const char* name) {
    return TokenFromStringA(name);
}

inline float Angle(const Vec3& a, const Vec3& b) {
    const float d = MathDot(a, b) / (MathMagnitude(a) * MathMagnitude(b));
    // Rounding can push the cosine of parallel vectors just past 1, where acos gives NaN, hence
    // the clamp. The result is in degrees. A zero-length input still yields NaN, since 0/0 fails
    // both comparisons.
    return std::acos(d > 1.0f ? 1.0f : (d < -1.0f ? -1.0f : d)) * 57.29578f;
}

// Records material overrides as well: the names loaded and the materials
// set on submodels (fake materials are never dereferenced).
class COverrideGraphics : public CRecordingGraphics {
public:
    CIGrMaterial* LoadMaterial(const wchar* name, uint32_t count, CIGrTexture* const*, uint32_t, uint32_t) override {
        // The texture count is logged as one character, so "ik.mat" with 2 textures becomes
        // "ik.mat#2". This reads as a digit for counts up to 9.
        loaded.push_back(std::u16string(name) + u"#" + static_cast<char16_t>(u'0' + count));
        ++liveMaterials;
        // Each load returns the same pointer, equal to Named(), so tests tell materials apart by
        // the loaded list.
        return reinterpret_cast<CIGrMaterial*>(&m_named);
    }
    void AddRefMaterial(CIGrMaterial*) override { ++liveMaterials; }
    void AddRefTexture(CIGrTexture* texture) override { liveTextures += texture != nullptr; }
    void ReleaseTexture(CIGrTexture* texture) override { liveTextures -= texture != nullptr; }
    CIGrTexture* GetMaterialTexture(const NModel::ModelMaterialData*, uint32_t,
                                    const NModel::ModelBlitTextures*) override {
        return nullptr;
    }
    void SetSubmodelMaterial(CIGrModel*, uint32_t submodel, CIGrMaterial* material) override {
        // Keyed by submodel alone: the last call wins, even across models.
        submodelMaterials[submodel] = material;
    }
    void SetConstant(CIGrModel*, uint32_t id, const float value[4]) override {
        modelConstants[id] = std::vector<float>(value, value + 4);
    }
    CIGrMaterial* Named() { return reinterpret_cast<CIGrMaterial*>(&m_named); }
    std::vector<std::u16string> loaded;
    std::map<uint32_t, CIGrMaterial*> submodelMaterials;
    std::map<uint32_t, std::vector<float>> modelConstants;
    int liveTextures = 0;  // references taken on non-null textures, less those released

private:
    int m_named = 0;
};

class CIkModels {
public:
    CIkModels() {
        // The eye limits are set at start-up.
        if (const CStartupEntry* entry = StartupTable()->Find("Engine.ModelConst"))
            entry->Init()();
    }
    NModel::CModel* Make(const char16_t* path, const std::vector<CTestBone>& bones,
                         const std::function<void(NModel::CModelFileWriter&)>& edit = {}) {
        assets.Put(path, SkeletonFile(bones, edit));
        NModel::CModel* model = ModelCreate(path, NModel::MODEL_LOAD_NOW, 0, nullptr, NModel::MODEL_MEM_CATEGORY, 2);
        // The fixture releases this model in its destructor, so callers must not release it too.
        models.push_back(model);
        return model;
    }
    ~CIkModels() {
        for (NModel::CModel* model : models)
            model->Release();
        // Models are released before shutdown, and the init afterwards leaves the module ready for
        // the next fixture. The assets and graphics members outlive this body, so they still exist
        // during both calls.
        ModelShutdown();
        ModelInit();
    }
    Vec3 BoneAt(NModel::CModel* model, const char* name) {
        return model->GetWorldBonePosition(model->GetBoneIndex(Tok(name)));
    }
    CMemoryAssets assets;
    COverrideGraphics graphics;
    std::vector<NModel::CModel*> models;
};

}  // namespace ModelTest
