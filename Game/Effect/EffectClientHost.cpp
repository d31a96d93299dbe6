/*
 * Gives access to the effect context through one slot, which EffectClientContextSet fills and
 * EffectClientContext reads, and supplies a built-in context whose methods do nothing.
 */
#include "Game/Effect/EffectClientHost.h"

#include "Core/Common/ContextSlot.h"

namespace {

// Creates nothing, so every request finds no effect.
class CBuiltInContext final : public EffectClient::IContext {
public:
    // Null is a normal answer here, so callers must test the result before they use it.
    EffectClient::IEffect* CreateEffect(const Content::CEffectDef*, int32_t, bool, bool, Agent::IAgent*) override {
        return nullptr;
    }
    // This context hands out no effects, so it has none to stop.
    void StopEffect(EffectClient::IEffect*, bool) override {}
    void StopHostEffects(EffectClient::IEffectHost*) override {}
    void SetHostModel(EffectClient::IEffectHost*, NModel::IModel*) override {}
    void Preload(const Content::CEffectDef*) override {}
    void ReleasePreload(const Content::CEffectDef*) override {}
    void Rumble(float, float) override {}
    void RegisterNotify(EffectClient::IEffectContextNotify*) override {}
    void UnregisterNotify(EffectClient::IEffectContextNotify*) override {}
};

TContextSlot<EffectClient::IContext, CBuiltInContext> s_slot;

}  // namespace

EffectClient::IContext* EffectClientContext() {
    return s_slot.Get();
}

void EffectClientContextSet(EffectClient::IContext* context) {
    s_slot.Set(context);
}
