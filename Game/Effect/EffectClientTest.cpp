/*
 * Checks how an effect context adds up a frame's post-processing and shake, which model key a
 * preload gets, how a play-effect message reaches observers, and which context a thread is given.
 * The adding tests use a local context. The message test goes through the module context, with a
 * stub content source and a recording observer. The last two tests switch the thread's module
 * table, so they restore the previous one before destroying the tables they made.
 */
#include "Game/Effect/EffectClient.h"

#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Agent/AgentWorld.h"
#include "Engine/Agent/AgentTestSupport.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/StartupCheck.h"

#include <gtest/gtest.h>

namespace {

TEST(EffectClientTest, AddsSumTheirValuesAndSetTheirFlags) {
    EffectClient::CContext context;
    EXPECT_EQ(0u, context.GetPostProc().flags);
    // An amount of zero still sets the bloom flag: the flag records that an add was made, not that
    // the sum is above zero.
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
    // Shake has a sum of its own and sets no post-processing flag, so the flags checked next hold
    // just the other three.
    context.AddShake(0.25f);
    context.AddShake(0.5f);
    EXPECT_FLOAT_NEAR(0.75f, context.GetShakeAmplitude());
    EXPECT_EQ(EFFECT_POSTPROC_BLOOM | EFFECT_POSTPROC_DISTORTION | EFFECT_POSTPROC_MOTION_BLUR,
              context.GetPostProc().flags);
    // The apply step's bit is never touched.
    context.PostProc().flags |= EFFECT_POSTPROC_APPLY;
    // A tint of zero strength sets its flag too. With the apply bit set by hand, bloom,
    // distortion, motion blur, apply and tint make up the low five bits, 0x1F.
    context.AddTint(0.0f, EffectColor{0, 0, 0}, EffectColor{0, 0, 0}, 0.0f, 0.0f);
    EXPECT_EQ(0x1Fu, context.GetPostProc().flags);
}

TEST(EffectClientTest, TintColoursAddBytewiseAndSaturate) {
    EffectClient::CContext context;
    context.AddTint(0.5f, EffectColor{200, 10, 0}, EffectColor{1, 2, 3}, 1.0f, 2.0f);
    context.AddTint(0.25f, EffectColor{100, 20, 255}, EffectColor{254, 2, 3}, 1.0f, 2.0f);
    const EffectPostProcAccum& accum = context.GetPostProc();
    EXPECT_FLOAT_NEAR(0.75f, accum.tintAmountSum);
    // Blue is 200 + 100 = 300, held at 255 where a plain byte would wrap to 44. The target's blue,
    // 1 + 254, reaches 255 exactly.
    EXPECT_EQ(255, accum.tintColor.b);
    EXPECT_EQ(30, accum.tintColor.g);
    EXPECT_EQ(255, accum.tintColor.r);
    EXPECT_EQ(255, accum.tintTargetColor.b);
    EXPECT_EQ(4, accum.tintTargetColor.g);
    EXPECT_EQ(6, accum.tintTargetColor.r);
    EXPECT_FLOAT_NEAR(2.0f, accum.tintFocusSum);
    EXPECT_FLOAT_NEAR(4.0f, accum.tintSaturationSum);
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
    // The address of this pointer serves as a part that is nothing but its record pointer, so this
    // row has no model file to read.
    const Content::TypeRecord* decal = &decalRecord;

    // The types are EEffectType values. Flux (4) and streak (10) share the hash 0x1111, so the key
    // follows the file name and not the type. The last two rows expect 0: one part's record has
    // none of the three names, and the other row has no part.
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

namespace {

// Installs itself for its lifetime and clears the installed context when it goes, so two of these
// must not overlap. Data id 77 is the one it knows; any other id gives null.
class CContent final : public Content::IContext {
public:
    CContent() { ContentContextSet(this); }
    ~CContent() override { ContentContextSet(nullptr); }
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        return type == Content::CEffectDef::TYPE && dataId == 77 ? &def.m_header : nullptr;
    }
    Content::CEffectDef def{};
};

// Keeps the arguments of the latest call and counts the calls, so a missed call can be told from
// one that passed nulls.
class CPlayed final : public EffectClient::IEffectContextNotify {
public:
    void OnPlayEffect(Agent::IAgent* s, const Content::CEffectDef* d, Agent::IAgent* t, uint32_t ttl, uint8_t orient,
                      uint64_t v) override {
        source = s;
        definition = d;
        target = t;
        timeToLive = ttl;
        orientType = orient;
        value = v;
        ++count;
    }
    Agent::IAgent* source = nullptr;
    const Content::CEffectDef* definition = nullptr;
    Agent::IAgent* target = nullptr;
    uint32_t timeToLive = 0;
    uint8_t orientType = 0;
    uint64_t value = 0;
    int count = 0;
};

// Builds the message in the order it is read: id, source, target, effect, 1500 ms, a byte for the
// orient type, then the 64-bit value with its low half first.
std::vector<uint8_t> PlayEffect(uint32_t source, uint32_t target, uint32_t effect) {
    std::vector<uint8_t> m;
    MsgTest::Put16(m, 0x112);
    for (uint32_t v : {source, target, effect, 1500u})
        MsgTest::Put32(m, v);
    m.push_back(2);
    for (uint32_t v : {0x11223344u, 0x55667788u})
        MsgTest::Put32(m, v);
    return m;
}

TEST(EffectClientTest, ThePlayEffectMessageReachesTheObserversOnlyForAnExistingTarget) {
    EffectClientRegisterMsgs();
    AgentTest::CWorldScope worlds;
    CContent content;
    CPlayed played;
    EffectClient::CContext* context = EffectClientModuleContext();
    // The module context outlives this test while the observer is a local, so the observer is
    // taken off again at the end.
    context->AddNotify(&played);
    Agent::IAgent* target = worlds.Create(9, AGENT_CATEGORY_CHAR);
    {
        MsgTest::CConn conn(MSG_PROTOCOL_GAME);
        // A missing target is not a message error: the feed succeeds and simply makes no call.
        ASSERT_TRUE(conn.Feed(PlayEffect(0, 8, 77)).IsSuccess());  // no such target
        EXPECT_EQ(played.count, 0);
        ASSERT_TRUE(conn.Feed(PlayEffect(5, 9, 77)).IsSuccess());  // the source is gone
        ASSERT_EQ(played.count, 1);
        EXPECT_EQ(played.source, nullptr);
        EXPECT_EQ(played.target, target);
        EXPECT_EQ(played.definition, &content.def);
        EXPECT_EQ(played.timeToLive, 1500u);
        EXPECT_EQ(played.orientType, 2u);
        EXPECT_EQ(played.value, 0x5566778811223344ull);
        TestSupport::CLogLines log;
        ASSERT_TRUE(conn.Feed(PlayEffect(0, 9, 78)).IsSuccess());  // no such definition
        EXPECT_EQ(played.count, 1);
        EXPECT_TRUE(log.Has("78", LOG_ERROR));
    }
    context->RemoveNotify(&played);
}

// After start-up every module table has its own effect context in slot 21,
// which makes the effect agents of that table's agent world from the start
// (no outputs installed) and goes with the table. Run in a child, as the
// start-up lasts for the process.
TEST(EffectClientSlotDeathTest, EveryModuleTableHasItsOwnContextMakingItsEffectAgents) {
    const auto tablesHaveContexts = [] {
        PropContext* previous = PropContextGet();
        PropContext* first = PropContextCreate(0);
        // Two tables are needed: one context shared by both would fill the slots as well, and only
        // the inequality tells them apart.
        PropContext* second = PropContextCreate(0);
        bool ok = first->slot[PROP_SLOT_EFFECT_CLIENT] && second->slot[PROP_SLOT_EFFECT_CLIENT] &&
                  first->slot[PROP_SLOT_EFFECT_CLIENT] != second->slot[PROP_SLOT_EFFECT_CLIENT];
        PropContextSet(first);
        ok = ok && EffectClientContext() == first->slot[PROP_SLOT_EFFECT_CLIENT];
        Agent::AgentContext* agents = AgentContextGet();
        ok = ok && agents && agents->factoryTable.Count() > EFFECT_AGENT_TYPE &&
             agents->factoryTable[EFFECT_AGENT_TYPE] != nullptr;
        // The previous table is put back first, so neither new table is current while it is
        // destroyed.
        PropContextSet(previous);
        PropContextDestroy(second);
        PropContextDestroy(first);
        return ok;
    };
    TestSupport::ExpectStartUpBuilds([&] { return !tablesHaveContexts(); }, tablesHaveContexts);
}

// Without a table of its own a thread shares one context, and an installed
// context stands in for it until it is taken away.
TEST(EffectClientTest, WithoutAModuleTableTheSharedContextServesUntilOneIsInstalled) {
    PropContext* previous = PropContextGet();
    PropContext* bare = PropContextCreate(PROP_CONTEXT_BARE);
    PropContextSet(bare);
    EffectClient::CContext* shared = EffectClientModuleContext();
    EXPECT_EQ(EffectClientContext(), shared);
    PropContextSet(nullptr);
    EXPECT_EQ(EffectClientModuleContext(), shared);
    EffectClient::CContext installed;
    EffectClientContextSet(&installed);
    EXPECT_EQ(EffectClientContext(), &installed);
    EXPECT_EQ(EffectClientModuleContext(), shared);
    // The installed context is a local, so it must be taken away before it goes out of scope.
    EffectClientContextSet(nullptr);
    EXPECT_EQ(EffectClientContext(), shared);
    PropContextSet(previous);
    PropContextDestroy(bare);
}

}  // namespace
