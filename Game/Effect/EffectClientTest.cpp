#include "Game/Effect/EffectClient.h"

#include "Core/Platform/Common/Mem.h"
#include "Game/Content/ContentDefs.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace {

TEST(EffectClientTest, AddsSumTheirValuesAndSetTheirFlags) {
    EffectClient::CContext context;
    EXPECT_EQ(0u, context.GetPostProc().flags);
    context.AddBloom(0.0f);
    EXPECT_EQ(EFFECT_POSTPROC_BLOOM, context.GetPostProc().flags);
    context.AddBloom(0.75f);
    context.AddBloom(0.75f);
    EXPECT_FLOAT_NEAR(1.5f, context.GetPostProc().bloomSum);
    context.AddDistortion(0.5f);
    context.AddDistortion(-1.0f);
    EXPECT_FLOAT_NEAR(-0.5f, context.GetPostProc().distortionSum);
    context.AddMotionBlur(1.0f, 2.0f);
    context.AddMotionBlur(1.0f, 2.0f);
    EXPECT_FLOAT_NEAR(2.0f, context.GetPostProc().motionBlurAmountSum);
    EXPECT_FLOAT_NEAR(4.0f, context.GetPostProc().motionBlurScaleSum);
    context.AddShake(0.25f);
    context.AddShake(0.5f);
    EXPECT_FLOAT_NEAR(0.75f, context.GetShakeAmplitude());
    EXPECT_EQ(EFFECT_POSTPROC_BLOOM | EFFECT_POSTPROC_DISTORTION | EFFECT_POSTPROC_MOTION_BLUR,
              context.GetPostProc().flags);
    // The apply step's bit is never touched.
    context.PostProc().flags |= EFFECT_POSTPROC_APPLY;
    context.AddTint(0.0f, EffectColor{0, 0, 0}, EffectColor{0, 0, 0}, 0.0f, 0.0f);
    EXPECT_EQ(0x1Fu, context.GetPostProc().flags);
}

TEST(EffectClientTest, TintColoursAddBytewiseAndSaturate) {
    EffectClient::CContext context;
    context.AddTint(0.5f, EffectColor{200, 10, 0}, EffectColor{1, 2, 3}, 1.0f, 2.0f);
    context.AddTint(0.25f, EffectColor{100, 20, 255}, EffectColor{254, 2, 3}, 1.0f, 2.0f);
    const EffectPostProcAccum& accum = context.GetPostProc();
    EXPECT_FLOAT_NEAR(0.75f, accum.tintAmountSum);
    EXPECT_EQ(255, accum.tintColor.b);
    EXPECT_EQ(30, accum.tintColor.g);
    EXPECT_EQ(255, accum.tintColor.r);
    EXPECT_EQ(255, accum.tintTargetColor.b);
    EXPECT_EQ(4, accum.tintTargetColor.g);
    EXPECT_EQ(6, accum.tintTargetColor.r);
    EXPECT_FLOAT_NEAR(2.0f, accum.tintFocusSum);
    EXPECT_FLOAT_NEAR(4.0f, accum.tintSaturationSum);
}

// Counts its destruction.
class CCountedContext : public EffectClient::CContext {
public:
    explicit CCountedContext(int* destroyed) : m_destroyed(destroyed) {}
    ~CCountedContext() override { ++*m_destroyed; }

private:
    int* m_destroyed;
};

TEST(EffectClientTest, DestroyEndsTheContextAndTakesNull) {
    EffectClientDestroy(nullptr);
    int destroyed = 0;
    EffectClientDestroy(MEM_NEW(MEM_ARENA_DEFAULT, 0, CCountedContext)(&destroyed));
    EXPECT_EQ(destroyed, 1);
}


TEST(EffectClientTest, PreloadModelKeyIsTheModelNameHashOfThreeTypes) {
    Content::TypeRecord fluxRecord{};
    fluxRecord.name = u"Flux";
    Content::TypeRecord modelRecord{};
    modelRecord.name = u"Model";
    Content::TypeRecord streakRecord{};
    streakRecord.name = u"Streak";
    Content::TypeRecord decalRecord{};
    decalRecord.name = u"Decal";

    Content::CEffectFlux flux{};
    flux.m_record = &fluxRecord;
    flux.m_FileModel = Content::NameKey{u"a", 0x1111u};
    Content::CEffectModel model{};
    model.m_record = &modelRecord;
    model.m_FileModel = Content::NameKey{u"b", 0x2222u};
    Content::CEffectStreak streak{};
    streak.m_record = &streakRecord;
    streak.m_FileModel = Content::NameKey{u"c", 0x1111u};
    const Content::TypeRecord* decal = &decalRecord;

    const struct {
        uint32_t type;
        const void* part;
        uint32_t key;
    } table[] = {{4, &flux, 0x1111u}, {6, &model, 0x2222u}, {10, &streak, 0x1111u}, {5, &decal, 0u}, {3, nullptr, 0u}};
    for (const auto& row : table) {
        Content::CEffectDef def{};
        def.m_Type = row.type;
        def.m_TypePart = row.part;
        const EffectPreloadRecord lookup{&def};
        EXPECT_EQ(row.key, PreloadModelKey(&lookup)) << row.type;
    }
}

}  // namespace
