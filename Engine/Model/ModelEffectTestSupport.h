#pragma once
// What the tests of a model's effect submodels share: a model file of the
// quad mesh, two bones and one permutation with the effect records a
// writer step adds, and a fixture that loads such files and runs animate
// passes.

#include "Engine/Model/Model.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelFileWriter.h"
#include "Engine/Model/ModelTestGraphics.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <vector>

namespace ModelTest {

// Stored codes of the model file's effect records.
inline constexpr uint8_t FILE_SPAWN_BONES = 2;           // spawns on the emitter segments
inline constexpr uint8_t FILE_SPAWN_SPHERE = 4;
inline constexpr uint8_t FILE_SPAWN_BONES_ATTACHED = 6;  // and on those of linked children
inline constexpr uint8_t FILE_OBSTACLE_PLANE = 0;
inline constexpr uint8_t FILE_OBSTACLE_SPHERE = 1;
inline constexpr uint8_t FILE_OBSTACLE_CAPSULE = 3;

template <typename AddRecords>
std::vector<uint8_t> EffectModelFile(const char* name, AddRecords addRecords) {
    CQuadMesh quad;
    NModel::CModelFileWriter writer;
    const float zero[3] = {0, 0, 0};
    writer.AddMesh(quad.mesh, zero, zero);
    writer.SetSkeleton(name, "skeleton", TwoBones());
    writer.AddPermutation(0, {NModel::CModelFileWriter::Material{}});
    addRecords(writer);
    TFArray<uint8_t> out;
    writer.Write(&out);
    return Bytes(out);
}

// Models loaded from the files the records make; checks that everything is
// given back.
template <typename Records, std::vector<uint8_t> (*File)(Records&)>
class CEffectModelTest : public testing::Test {
protected:
    void TearDown() override {
        ModelShutdown();
        EXPECT_EQ(NModel::ModelFileManagerGet()->GetFileCount(), 0u);
        EXPECT_EQ(m_graphics.liveModels, 0);
        ModelInit();
    }
    NModel::CModel* Create(const char16_t* path, Records& records) {
        m_assets.Put(path, File(records));
        NModel::CModel* model = ModelCreate(path, NModel::MODEL_LOAD_NOW, 0, nullptr, NModel::MODEL_MEM_CATEGORY, 2);
        EXPECT_TRUE(model->IsReady());
        return model;
    }
    // One animate pass of t seconds, the model moved to transform first.
    static void Pass(NModel::CModel* model, float t, Mat34* transform = nullptr) {
        if (transform)
            model->SetTransform(transform);
        model->m_animPendingTime = t;
        model->Animate();
        model->m_animPendingTime = 0.0f;
    }
    // One pass of t seconds with the model's flags raised and, unless shown,
    // the bone's bit cleared; a sampled pose keeps the bits the pass would
    // otherwise reset.
    static void PassWith(NModel::CModel* model, float t, uint64_t flags, int32_t bone, bool shown) {
        model->m_flags |= NModel::MODEL_FLAG_POSE_SAMPLED | flags;
        if (!shown)
            model->m_boneBits[bone / 32] &= ~(1u << (bone % 32));
        Pass(model, t);
        model->m_flags &= ~(NModel::MODEL_FLAG_POSE_SAMPLED | flags);
    }
    CRecordingGraphics m_graphics;
    CMemoryAssets m_assets;
    TestSupport::CLogLines m_log;
};

}  // namespace ModelTest
