/*
 * Drives a preload context through a recording loader and a simulated agent world, and compares
 * the ordered event list with what the request counts and the unload delay should give. Time
 * passes when a test steps the world, so a removal stays pending until PassDelay has run.
 * Preferences are set up before each test, as the flags of a composite load depend on one.
 * TearDown clears the context while loader and world still exist.
 */
#include "Game/Preload/PreloadContext.h"

#include "Engine/Agent/AgentTestSupport.h"
#include "Game/Pref/Pref.h"
#include "Services/Token/Token.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records every load and release; composites are not made.
class CLoader final : public Preload::ILoader {
public:
    // Returns null with a null model, yet the tests still expect a release event: an entry counts
    // as loaded once it has asked, whatever it got. The event holds the race token alone, so a
    // request for (1, 2, 3) reads "composite 2".
    Composite::IComposite* CreateComposite(uint32_t flags, NModel::CModel** outModel, uint64_t raceToken,
                                           uint64_t variantToken, uint64_t modelToken) override {
        (void)variantToken, (void)modelToken;
        *outModel = nullptr;
        this->flags.push_back(flags);
        events.push_back("composite " + std::to_string(raceToken));
        return nullptr;
    }
    void ReleaseComposite(Composite::IComposite*, NModel::CModel*) override { events.push_back("release composite"); }
    void PreloadModel(const wchar* path, uint32_t flags) override {
        events.push_back("model " + Narrow(path) + " " + std::to_string(flags));
    }
    void ReleaseModel(const wchar* path) override { events.push_back("release " + Narrow(path)); }

    // Keeps the low byte of each character, which is enough for the ASCII paths used here.
    static std::string Narrow(const wchar* text) {
        std::string out;
        for (; *text; ++text)
            out += static_cast<char>(*text);
        return out;
    }
    std::vector<std::string> events;
    std::vector<uint32_t> flags;
};

using Events = std::vector<std::string>;

class PreloadContextTest : public testing::Test {
protected:
    void SetUp() override { PrefInit(); }
    void TearDown() override { m_context.PreloadClear(); }
    // Steps the agent world until the unload delay has passed.
    void PassDelay() {
        // The signed difference keeps the comparison right when the 32-bit clock wraps between now
        // and the end.
        const uint32_t end = AgentWorldGetTime() + PRELOAD_UNLOAD_DELAY_MS;
        while (static_cast<int32_t>(AgentWorldGetTime() - end) < 0)
            m_world.Step();
    }
    void StepBelowDelay() {
        // Stops two agent steps early, as the loop ends on the first step at or past its target
        // and must not reach the delay itself.
        const uint32_t end = AgentWorldGetTime() + PRELOAD_UNLOAD_DELAY_MS - 2 * Agent::AGENT_STEP_MS;
        while (static_cast<int32_t>(AgentWorldGetTime() - end) < 0)
            m_world.Step();
    }
    // Members are destroyed in reverse order, so the context goes first, while the loader it
    // points to and the world its timers use are alive.
    AgentTest::CWorldScope m_world;
    CLoader m_loader;
    Preload::CContext m_context{&m_loader};
};

TEST_F(PreloadContextTest, AQuickWithdrawAndRequestLoadsOnce) {
    m_context.PreloadCompositeAdd(1, 2, 3);
    m_context.PreloadCompositeRemove(1, 2, 3);
    StepBelowDelay();
    m_context.PreloadCompositeAdd(1, 2, 3);
    PassDelay();
    // More than 2000 ms have passed since the withdrawal, so a release here would mean that the
    // second request had not cancelled the pending unload.
    EXPECT_EQ(m_loader.events, (Events{"composite 2"}));
    // Withdrawn and left: unloaded after the delay; a later request loads again.
    m_context.PreloadCompositeRemove(1, 2, 3);
    StepBelowDelay();
    EXPECT_EQ(m_loader.events.size(), 1u);
    PassDelay();
    EXPECT_EQ(m_loader.events, (Events{"composite 2", "release composite"}));
    m_context.PreloadCompositeAdd(1, 2, 3);
    EXPECT_EQ(m_loader.events.back(), "composite 2");
}

TEST_F(PreloadContextTest, EveryRequestNeedsItsWithdrawal) {
    m_context.PreloadModelAdd(u"Models\\Dog.model", PRELOAD_SPECIES_MODEL_FLAGS);
    // The same file in other letter case is the same entry.
    m_context.PreloadModelAdd(u"MODELS\\dog.MODEL", PRELOAD_SPECIES_MODEL_FLAGS);
    m_context.PreloadModelRemove(u"models\\dog.model");
    PassDelay();
    // 141 is 0x8D, the species flags. Two requests less one withdrawal leave a count of 1, so the
    // delay brings no release.
    EXPECT_EQ(m_loader.events, (Events{"model Models\\Dog.model 141"}));
    m_context.PreloadModelRemove(u"Models\\Dog.model");
    PassDelay();
    // The release carries the spelling of the first request, not that of the later ones.
    EXPECT_EQ(m_loader.events, (Events{"model Models\\Dog.model 141", "release Models\\Dog.model"}));
}

TEST_F(PreloadContextTest, WithdrawalsWithoutRequestsAreLoggedOnly) {
    TestSupport::CLogLines log;
    m_context.PreloadCompositeRemove(TokenFromString(u"Guard"), TokenFromString(u"Human"), 0);
    m_context.PreloadModelRemove(u"Models\\Cat.model");
    m_context.PreloadModelAdd(u"Models\\Cat.model", 0);
    m_context.PreloadModelRemove(u"Models\\Cat.model");
    m_context.PreloadModelRemove(u"Models\\Cat.model");
    EXPECT_TRUE(log.Has("PreloadCompositeRemove called for (guard, human, ), but the file is not preloaded"));
    // One line comes from the withdrawal before the request, the other from the second one after
    // it, when the count is already 0 and the unload still pending.
    EXPECT_EQ(log.Count(u"PreloadModelRemove called for Models\\Cat.model, but the file is not preloaded"), 2u);
    PassDelay();
    EXPECT_EQ(m_loader.events, (Events{"model Models\\Cat.model 0", "release Models\\Cat.model"}));
}

TEST_F(PreloadContextTest, CompositesTakeTheResolutionPreference) {
    m_context.PreloadCompositeAdd(1, 2, 3);
    PrefSetFlag(PREF_FLAG_COMPOSITE_HIGH_RES, 1);
    m_context.PreloadCompositeAdd(4, 5, 6);
    PrefSetFlag(PREF_FLAG_COMPOSITE_HIGH_RES, 0);
    // The flags are settled at load time: 8 with the preference off, 0 with it on.
    EXPECT_EQ(m_loader.flags, (std::vector<uint32_t>{8, 0}));
}

TEST_F(PreloadContextTest, ClearUnloadsWhatIsLoaded) {
    m_context.PreloadCompositeAdd(1, 2, 0);
    m_context.PreloadModelAdd(u"B.model", 0);
    m_context.PreloadModelRemove(u"B.model");
    PassDelay();  // B unloaded
    m_context.PreloadModelAdd(u"A.model", 0);
    m_context.PreloadModelRemove(u"A.model");  // removal pending: still loaded
    m_loader.events.clear();
    m_context.PreloadClear();
    // Composites are released before models, and B, unloaded earlier, is not released again.
    EXPECT_EQ(m_loader.events, (Events{"release composite", "release A.model"}));
    // Nothing is left to fire.
    PassDelay();
    EXPECT_EQ(m_loader.events.size(), 2u);
}

}  // namespace
