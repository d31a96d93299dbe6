#include "Engine/Model/ModelEffectClouds.h"
#include "Engine/Model/ModelCloudTestSupport.h"
#include "Engine/Model/ModelEffectTestSupport.h"

#include "Engine/Effects/GrCloud.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelFileWriter.h"
#include "Engine/Model/ModelTestGraphics.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Services/Token/Token.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

using namespace NModel;
using namespace ModelTest;

namespace {

using ModelEffectCloudsTest = CEffectModelTest<CloudRecords, CloudFile>;

}  // namespace

TEST_F(ModelEffectCloudsTest, ACloudRecordBecomesASubmodelWhoseEmittersSpawnOnTheirBone) {
    CloudRecords records;
    CModel* model = Create(u"smoke.mdl", records);
    ASSERT_TRUE(model->m_cloudc);
    ASSERT_EQ(model->m_cloudc->clouds.size(), 1u);
    const ModelCloudEntry& entry = model->m_cloudc->clouds[0];
    // The emitter on the missing bone is left out; the obstacle is kept.
    EXPECT_EQ(m_log.Count("Emitter using invalid bone"), 1u);
    ASSERT_EQ(entry.emitters.size(), 1u);
    EXPECT_EQ(entry.obstacles.size(), 1u);
    ASSERT_EQ(model->GetSubmodelCount(), 2u);
    EXPECT_EQ(entry.submodel, 1u);
    ASSERT_EQ(m_graphics.createdGeometries.size(), 2u);
    EXPECT_EQ(m_graphics.createdGeometries[1], reinterpret_cast<CIGrIdObject*>(entry.cloud));
    EXPECT_TRUE(model->AnimateIsNeeded());

    EXPECT_EQ(model->GetEffectTimeLeft(), 0.0f);
    Mat34 hand;
    ASSERT_TRUE(model->GetWorldBoneMatrix(entry.emitters[0].bone, &hand));
    for (int i = 0; i < 3; ++i)
        Pass(model, 0.05f);
    GrCloudJobsSync();
    const GrCloudData* data = entry.cloud->m_cloudData;
    EXPECT_GT(data->particleCount, 0u);
    EXPECT_FLOAT_EQ(data->emitters[0].transform.m[3], hand.m[3]);
    EXPECT_GT(model->GetEffectTimeLeft(), 0.0f);
    EXPECT_GT(model->StopEffects(), 0.0f);
    EXPECT_TRUE(model->m_flags & MODEL_FLAG_EFFECTS_STOPPING);
    model->Release();
}

// Records that cannot make a cloud leave the model without it, logged.
TEST_F(ModelEffectCloudsTest, CloudsThatDoNotFitTheFileAreLeftOut) {
    struct Case {
        const char* name;
        void (*spoil)(CloudRecords&);
        const char* line;
    };
    const Case cases[] = {
        {"vertex format", [](CloudRecords& r) { r.cloud.fvf = GR_FVF_DIFFUSE; }, "vertex format"},
        {"emitter index", [](CloudRecords& r) { r.emitterIndices[1] = 7; }, "uses emitter 7 of 2"},
    };
    const char16_t* paths[] = {u"bad0.mdl", u"bad1.mdl"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        CloudRecords records;
        c.spoil(records);
        CModel* model = Create(paths[i], records);
        EXPECT_FALSE(model->m_cloudc) << c.name;
        EXPECT_EQ(model->GetSubmodelCount(), 1u) << c.name;
        EXPECT_EQ(m_log.Count(c.line), 1u) << c.name;
        model->Release();
    }
}
