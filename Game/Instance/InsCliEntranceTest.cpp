// The instance entrance marker placed where the server says.

#include "Game/Instance/InsCliEntrance.h"

#include "Core/Basics/Vector.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Effect/EffectClientHost.h"
#include "Services/Msg/MsgTestConn.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using EffectClient::IEffect;

class CEffect final : public IEffect {
public:
    ~CEffect() {
        TRef<IEffect>::ClearChain(m_first);
        m_first = nullptr;
    }
    TRef<IEffect>* GetRefFirst() override { return m_first; }
    void SetRefFirst(TRef<IEffect>* first) override { m_first = first; }
    void SetHost(EffectClient::IEffectHost*, NModel::IModel*, NModel::IModel*, uint64_t, bool, bool) override {}
    void Stop() override { stopped = true; }
    bool IsStopped() override { return stopped; }
    void Reapply() override {}
    void SetTransform(const Mat34& m) override { transform = m; }
    const Content::CEffectDef* GetDef() override { return definition; }
    uint32_t GetType() override { return 0; }
    bool GetMaterial(uint32_t*, int32_t*) override { return false; }
    uint64_t GetAttachBone() override { return 0; }

    const Content::CEffectDef* definition = nullptr;
    Mat34 transform{};
    bool stopped = false;

private:
    TRef<IEffect>* m_first = nullptr;
};

class CEffects final : public EffectClient::IContext {
public:
    CEffects() { EffectClientContextSet(this); }
    ~CEffects() override { EffectClientContextSet(nullptr); }
    IEffect* CreateEffect(const Content::CEffectDef* def, int32_t duration, bool loop, bool controlled,
                          Agent::IAgent*) override {
        EXPECT_EQ(duration, -1);
        EXPECT_TRUE(loop && controlled);
        effects.push_back(std::make_unique<CEffect>());
        effects.back()->definition = def;
        return effects.back().get();
    }
    void Update(float) override {}
    void DestroyEffect(IEffect* effect, bool) override { static_cast<CEffect*>(effect)->stopped = true; }
    void DestroyAll() override {}
    void DestroyEffectsOfHost(EffectClient::IEffectHost*) override {}
    void RetargetEffectsOfHost(EffectClient::IEffectHost*, NModel::IModel*) override {}
    void Preload(const Content::CEffectDef*) override {}
    void Rumble(float, float) override {}
    void Unpreload(const Content::CEffectDef*) override {}
    void AddNotify(EffectClient::IEffectContextNotify*) override {}
    void RemoveNotify(EffectClient::IEffectContextNotify*) override {}

    std::vector<std::unique_ptr<CEffect>> effects;
};

// The marker's effect definition, by its name.
class CContent final : public Content::IContext {
public:
    CContent() {
        effect.m_header.m_contentType = Content::CEffectDef::TYPE;
        ContentContextSet(this);
    }
    ~CContent() override { ContentContextSet(nullptr); }
    const Content::IContentDef* FindByName(uint32_t type, const Content::NameKey& name) override {
        const bool match = type == Content::CEffectDef::TYPE && name.str &&
                           std::u16string(name.str) == u"Vlm.Common.Effect.Common Quest Instance Entry";
        return match ? &effect.m_header : nullptr;
    }
    Content::CEffectDef effect = {};
};

TEST(InstanceEntrance, AServerPlacedMarkerShowsOnceItsEffectIsKnown) {
    MsgTest::CScope table;
    CEffects effects;
    CContent content;
    InstanceClient::CEntrance entrance;
    const float at[3] = {10.0f, 20.0f, -5.0f};
    // Before the definition was looked up only the position is kept.
    entrance.SetPosition(at);
    EXPECT_TRUE(entrance.HasPosition());
    EXPECT_TRUE(effects.effects.empty());
    entrance.Refresh(false);
    ASSERT_EQ(effects.effects.size(), 1u);
    CEffect* shown = effects.effects[0].get();
    EXPECT_EQ(shown->definition, &content.effect);
    EXPECT_EQ(entrance.GetEffect(), shown);
    EXPECT_EQ(shown->transform.m[3], 10.0f);
    EXPECT_EQ(shown->transform.m[7], 20.0f);
    EXPECT_EQ(shown->transform.m[11], -5.0f);
    // Cleared, it stays away through the next refresh.
    entrance.ClearPosition();
    EXPECT_TRUE(shown->stopped);
    EXPECT_FALSE(entrance.GetEffect());
    EXPECT_FALSE(entrance.HasPosition());
    entrance.Refresh(false);
    EXPECT_EQ(effects.effects.size(), 1u);
}

}  // namespace
