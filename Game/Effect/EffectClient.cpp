/*
 * Keeps the live effects, steps them once a frame and turns what they ask for into calls on the
 * outputs. Update clears the frame's sums, steps the effects, which can feed the sums through the
 * Add methods, then sends the totals out. Effects join the list through CreateEffectInternal and
 * leave it when a step reports them finished or when they are removed; one tied to an agent is
 * just stopped by a removal. Model preloads are counted per file, and the server's play message
 * goes on to the observers. The functions at the end pick the context a thread works with.
 */
#include "Game/Effect/EffectClient.h"

#include "Core/Common/PropContext.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Agent/AgentObjects.h"
#include "Engine/Agent/AgentWorld.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Effect/EfEffect.h"
#include "Game/Effect/EfEffectModel.h"
#include "Game/Effect/EfModelLayer.h"
#include "Game/Effect/EfRenderTarget.h"
#include "Services/Msg/MsgSchema.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <mutex>

namespace EffectClient {
namespace {

// Starting smooth time of the rumble spring; Rumble replaces it with the caller's value.
constexpr float RUMBLE_SMOOTH_TIME = 1.0f;
constexpr float FADE_OUT_SECONDS = 0.25f;
constexpr uint32_t SHAKE_DURATION = 100000;

// Adds in 32 bits and caps at 255, so a bright channel stays full instead of wrapping: 200 + 100
// gives 255, not 44.
uint8_t AddByte(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>(std::min(static_cast<uint32_t>(a) + b, 255u));
}

void AddColor(EffectColor* stored, const EffectColor& given) {
    stored->b = AddByte(stored->b, given.b);
    stored->g = AddByte(stored->g, given.g);
    stored->r = AddByte(stored->r, given.r);
}

// Without the game's outputs there is no camera, no listener and nothing
// shown.
class CNoOutputs final : public IOutputs {
public:
    bool CameraPosition(Vec3*) override { return false; }
    bool ListenerPosition(Vec3*) override { return false; }
    void CameraShake(float) override {}
    void CameraSpring(float, const float*, float, float) override {}
    void SetBloom(float) override {}
    void SetDistortion(float) override {}
    void SetMotionBlur(float, float) override {}
    void SetFadeColors(const EffectColor&, const EffectColor&, float, float, float) override {}
    void FadeIn(float) override {}
    void FadeOut(float) override {}
    void EnablePostProcFlags(uint32_t) override {}
    void DisablePostProcFlags(uint32_t) override {}
    bool TestPostProcFlag(uint32_t) override { return false; }
    void Vibrate(float, float) override {}
    void SetModelConstant(NModel::IModel*, uint64_t, const float*, bool) override {}
    bool PrefFlag(uint32_t) override { return false; }
    bool IsEnemy(Agent::IAgent*) override { return false; }
};

// m_outputs points here when no outputs are installed, so the context can call it without a null
// test.
CNoOutputs s_noOutputs;

}  // namespace

// The effect agents of the running game's agent world.
class CContext::CAgentFactory final : public Agent::IAgentFactoryNotify {
public:
    explicit CAgentFactory(CContext* context) : m_context(context) {}
    Agent::IAgentNotify* OnAgentCreate(Agent::IAgent* agent, const AgentBehavior* creationBehavior) override {
        return m_context->CreateAgentEffect(agent, creationBehavior);
    }

private:
    CContext* m_context;
};

// Outside an agent world no factory is made and both factory members stay null; the context then
// serves direct calls alone.
CContext::CContext() : m_notify(MEM_ARENA_DEFAULT), m_rumble{RUMBLE_SMOOTH_TIME, 0.0f, 0.0f, 0.0f}, m_outputs(&s_noOutputs) {
    std::memset(&m_postProc, 0, sizeof(m_postProc));
    // The thread's agent world makes its effect agents through this context.
    if ((m_factoryContext = AgentContextGet()) != nullptr) {
        m_factory = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, CAgentFactory)(this);
        AgentRegisterFactory(EFFECT_AGENT_TYPE, m_factory);
    }
}

CContext::~CContext() {
    DestroyRenderTargets();
    if (m_factory) {
        // The thread may have another agent world by now, or none, and this factory was registered
        // with the remembered one.
        if (AgentContextGet() == m_factoryContext)
            AgentUnregisterFactory(EFFECT_AGENT_TYPE, m_factory);
        MemDelete(m_factory);
    }
    for (CEffect* effect : m_effects) {
        if (!effect)
            continue;
        // An agent that outlives the context no longer reports to its effect.
        Agent::AgentForgetNotify(effect->GetAgent(), static_cast<Agent::IAgentNotify*>(effect));
        MemDelete(effect);
    }
    m_effects.clear();
    ReleasePreloads();
    while (!m_notify.IsEmpty())
        m_notify.Erase(m_notify.Head());
    m_notify.Destroy();
}

void CContext::CreateRenderTargets() {
    if (!m_renderTargets)
        m_renderTargets = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, CRenderTargets)(this);
}

void CContext::DestroyRenderTargets() {
    if (m_renderTargets)
        MemDelete(m_renderTargets);
    m_renderTargets = nullptr;
}

// The outputs are borrowed: they must stay alive until they are replaced here or the context goes,
// because Update calls them every frame.
void CContext::SetOutputs(IOutputs* outputs) {
    m_outputs = outputs ? outputs : &s_noOutputs;
}

// Slots emptied during the frame's walk stay null until Update compacts the list, so they are not
// counted.
size_t CContext::EffectCount() const {
    return static_cast<size_t>(std::count_if(m_effects.begin(), m_effects.end(), [](CEffect* e) { return e; }));
}

//============================================================================
// Effects
//============================================================================

IEffect* CContext::CreateEffect(const Content::CEffectDef* definition, int32_t timeToLiveMs, bool animOption,
                                bool isLocal, Agent::IAgent* source) {
    // The cast keeps the bits, so a lifetime of -1 becomes 0xFFFFFFFF, the value for unlimited.
    return CreateEffectInternal(definition, static_cast<uint32_t>(timeToLiveMs), animOption, nullptr, isLocal, source);
}

// Shared by direct calls, which pass no agent, and by effect agents. It returns null and lists
// nothing when the definition is null, nests too deep or EffectCreateKind makes no effect.
IEffect* CContext::CreateEffectInternal(const Content::CEffectDef* definition, uint32_t timeToLiveMs, bool animOption,
                                        Agent::IAgentStatic* agent, bool isLocal, Agent::IAgent* source) {
    if (!definition) {
        LogPrintf(LOG_ERROR, u"Effect: an effect is asked for without a definition (effectDef)");
        return nullptr;
    }
    // m_creating counts the creations in progress, so it rises when making one effect makes
    // another through this context. The outermost sees 0 and the sixteenth sees 15 and passes; the
    // seventeenth sees 16 and is refused, which also ends a definition that contains itself.
    if (m_creating >= EFFECT_NESTING_MAX) {
        LogPrintf(LOG_ERROR, u"Effect: definition %u nests deeper than %u; no effect is made.",
                  definition->m_header.GetUid(), EFFECT_NESTING_MAX);
        return nullptr;
    }
    ++m_creating;
    CEffect* effect = EffectCreateKind(this, definition, timeToLiveMs, animOption, isLocal, source);
    // Lowered before the null test, so a failed creation does not use up a nesting level for good.
    --m_creating;
    if (!effect)
        return nullptr;
    // The agent is set before the effect is listed and announced, so observers already find it in
    // place. Effects made inside EffectCreateKind through this context are in the list by now and
    // stand ahead of this one.
    effect->SetAgent(agent);
    m_effects.push_back(effect);
    if (source)
        m_notify.Notify2(&IEffectContextNotify::OnEffectCreated, static_cast<IEffect*>(effect), source);
    return effect;
}

// The effect is returned as the agent's notify object, so it has to live as long as the agent
// does, unless AgentForgetNotify breaks the tie as the destructor does.
Agent::IAgentNotify* CContext::CreateAgentEffect(Agent::IAgent* agent, const AgentBehavior* creationBehavior) {
    Agent::IAgentStatic* asStatic = agent ? agent->AsStatic() : nullptr;
    if (!asStatic || agent->GetCategory() != AGENT_CATEGORY_STATIC) {
        LogPrintf(LOG_ERROR, u"Effect: an effect agent that is not static (agent->GetCategory() == AGENT_CATEGORY_STATIC)");
        return nullptr;
    }
    // The size must be exactly 13 bytes; with less, the copy below would read past the end of the
    // data.
    if (!creationBehavior || creationBehavior->byteCount != sizeof(EffectAgentCreateData)) {
        LogPrintf(LOG_ERROR, u"Effect: agent %u has %u bytes of creation data, not %u (m_dataBytes == sizeof(T))",
                  agent->GetAgentId(), creationBehavior ? creationBehavior->byteCount : 0u,
                  static_cast<uint32_t>(sizeof(EffectAgentCreateData)));
        return nullptr;
    }
    EffectAgentCreateData data;
    // Copied rather than cast, because the packed data need not be aligned: sourceAgentId, for
    // one, sits at offset 9.
    memcpy(&data, AgentBehaviorGetData(creationBehavior), sizeof(data));
    Content::IContext* content = ContentContext();
    const auto* definition = content ? reinterpret_cast<const Content::CEffectDef*>(
                                           content->FindByDataId(Content::CEffectDef::TYPE, data.effectUniqueId))
                                     : nullptr;
    if (!definition) {
        LogPrintf(LOG_ERROR, u"Effect: agent %u names no effect definition %u.", agent->GetAgentId(),
                  data.effectUniqueId);
        return nullptr;
    }
    // A source that is not found is no error: the effect is still made, but the observers are not
    // told of it.
    Agent::IAgent* source = data.sourceAgentId ? AgentGet(data.sourceAgentId) : nullptr;
    auto* effect = static_cast<CEffect*>(CreateEffectInternal(definition, data.timeToLiveMs, false, asStatic, false, source));
    if (!effect)
        return nullptr;
    // CreateEffectInternal has already announced the effect with its source; this second call
    // announces it with its own agent, so observers hear of it twice.
    if (source)
        m_notify.Notify2(&IEffectContextNotify::OnEffectCreated, static_cast<IEffect*>(effect), agent);
    return effect;
}

// The search compares addresses alone, so an effect that has already left the list is ignored.
void CContext::Remove(CEffect* effect) {
    auto it = std::find(m_effects.begin(), m_effects.end(), effect);
    if (it == m_effects.end())
        return;
    if (effect->GetAgent()) {
        // Its agent still points at it: it leaves its host and goes with the agent.
        effect->Detach();
        // It stays in m_effects, so Update goes on stepping it.
        effect->Stop();
        return;
    }
    // During the frame's walk the slot is emptied and compacted after it.
    if (m_walking)
        *it = nullptr;
    else
        m_effects.erase(it);
    // Deleted after its slot is cleared, so a call back from its destructor does not find it
    // again.
    MemDelete(effect);
}

void CContext::DestroyEffect(IEffect* effect, bool immediately) {
    if (!effect)
        return;
    auto* e = static_cast<CEffect*>(effect);
    if (std::find(m_effects.begin(), m_effects.end(), e) == m_effects.end())
        return;
    // An effect with an agent is just stopped, even when immediate removal is asked for. Stop does
    // not take an effect off the list; Update deletes it once Step returns true.
    if (immediately && !e->GetAgent())
        Remove(e);
    else
        e->Stop();
}

void CContext::DestroyAll() {
    // The agent world still points at an effect agent's effect: it stops
    // and goes with its agent.
    std::vector<CEffect*> effects;
    // With the list emptied first, a destructor that asks the context to remove another agentless
    // effect finds no entry, and the loop below stays the one place that deletes it.
    effects.swap(m_effects);
    for (CEffect* effect : effects) {
        if (!effect)
            continue;
        if (effect->GetAgent()) {
            effect->Stop();
            m_effects.push_back(effect);
        } else {
            MemDelete(effect);
        }
    }
    ReleasePreloads();
}

void CContext::DestroyEffectsOfHost(IEffectHost* host) {
    // Gathered first because Remove changes m_effects. Remove looks each effect up again, so one
    // that went together with an earlier one is passed over.
    std::vector<CEffect*> ofHost;
    for (CEffect* effect : m_effects)
        if (effect && effect->GetHost() == host)
            ofHost.push_back(effect);
    for (CEffect* effect : ofHost)
        Remove(effect);
}

void CContext::RetargetEffectsOfHost(IEffectHost* host, NModel::IModel* target) {
    // A copied list, so effects made while one is retargeted cannot upset the iteration.
    std::vector<CEffect*> ofHost;
    for (CEffect* effect : m_effects)
        if (effect && effect->GetHost() == host)
            ofHost.push_back(effect);
    for (CEffect* effect : ofHost)
        effect->Retarget(target);
}

// Walks the definition's tree and counts one use for each model file it reaches; a file reached
// twice is counted twice.
void CContext::Preload(const Content::CEffectDef* definition) {
    PreloadNested(definition, 0);
}

void CContext::PreloadNested(const Content::CEffectDef* definition, uint32_t depth) {
    if (!definition) {
        LogPrintf(LOG_ERROR, u"Effect: a preload without a definition (effectDef)");
        return;
    }
    // The root has depth 0, so depths 0 to 16 are handled. The limit also ends the recursion when
    // a definition refers back to itself.
    if (depth > EFFECT_NESTING_MAX) {
        LogPrintf(LOG_ERROR, u"Effect: definition %u nests deeper than %u; its children are not preloaded.",
                  definition->m_header.GetUid(), EFFECT_NESTING_MAX);
        return;
    }
    auto children = [&](const Content::TContentArray<Content::ContentRef>& list) {
        for (uint32_t i = 0; i < list.count; ++i)
            if (const auto* child = static_cast<const Content::CEffectDef*>(list.Get(i).ptr))
                PreloadNested(child, depth + 1);
    };
    switch (definition->GetType()) {
        case EFFECT_TYPE_AUDIO:
        case EFFECT_TYPE_DECAL:
        case EFFECT_TYPE_MATERIAL:
        case EFFECT_TYPE_POSTPROC:
        case EFFECT_TYPE_SHAKE:
        case EFFECT_TYPE_SHAKE_SPRING:
            return;
        case EFFECT_TYPE_COMPOUND:
            if (const Content::CEffectCompound* compound = definition->GetEffectCompound())
                children(compound->m_Effect);
            return;
        // Both lists are preloaded, because nothing here tells which side will be shown.
        case EFFECT_TYPE_TEAM:
            if (const Content::CEffectTeam* team = definition->GetEffectTeam()) {
                children(team->m_EffectAlly);
                children(team->m_EffectEnemy);
            }
            return;
        case EFFECT_TYPE_EMITTER:
            if (const Content::CEffectEmitter* emitter = definition->GetEffectEmitter())
                if (const auto* child = reinterpret_cast<const Content::CEffectDef*>(emitter->GetEffect()))
                    PreloadNested(child, depth + 1);
            return;
        // These three name a model file themselves and go on to the counting below.
        case EFFECT_TYPE_FLUX:
        case EFFECT_TYPE_MODEL:
        case EFFECT_TYPE_STREAK:
            break;
        default:
            LogPrintf(LOG_ERROR,
                      u"Effect: No valid case for switch variable 'effectDef->GetEffectType()' (%u); nothing is "
                      u"preloaded.",
                      definition->GetType());
            return;
    }
    uint64_t sequence = 0;
    const Content::NameKey file = EffectModelFile(definition, &sequence);
    if (!file.str || !*file.str)
        return;
    const EffectPreloadRecord lookup{definition};
    // The key is the hash of the file's name, so definitions that share a model share one entry. A
    // new key gets an entry with a null model and a count of 0.
    PreloadEntry& entry = m_preloads[PreloadModelKey(&lookup)];
    if (!entry.definition)
        entry.definition = definition;
    // The model is null in a new entry and in one whose last use was released; both load the file
    // here.
    if (!entry.model) {
        if (entry.refCount) {
            LogPrintf(LOG_ERROR, u"Effect: a preload entry without its model is still counted (!preloadModel->refCount)");
            entry.refCount = 0;
        }
        // The pointer alone is kept, so the name must stay valid until ReleasePreload has been
        // called with it.
        entry.path = file.str;
        entry.model = EffectModelLayer()->PreloadFile(file.str);
    }
    // Two definitions with the same file load it once and leave a count of 2, so two Unpreload
    // calls are needed to release it.
    ++entry.refCount;
}

void CContext::Unpreload(const Content::CEffectDef* definition) {
    if (!definition) {
        LogPrintf(LOG_ERROR, u"Effect: an unpreload without a definition (effectDef)");
        return;
    }
    uint64_t sequence = 0;
    const Content::NameKey file = EffectModelFile(definition, &sequence);
    if (!file.str || !*file.str)
        return;
    const EffectPreloadRecord lookup{definition};
    auto it = m_preloads.find(PreloadModelKey(&lookup));
    if (it == m_preloads.end() || it->second.refCount == 0)
        return;  // released with every other preload already
    if (--it->second.refCount == 0) {
        EffectModelLayer()->ReleasePreload(it->second.model, it->second.path);
        // The entry stays in the map with a count of 0, and the null model makes the next Preload
        // load the file anew.
        it->second.model = nullptr;
    }
}

// A loaded model is released once, whatever its count, and the outstanding uses are forgotten with
// the map.
void CContext::ReleasePreloads() {
    for (auto& entry : m_preloads)
        if (entry.second.model)
            EffectModelLayer()->ReleasePreload(entry.second.model, entry.second.path);
    m_preloads.clear();
}

size_t CContext::PreloadCount(const Content::CEffectDef* definition) const {
    const EffectPreloadRecord lookup{definition};
    const uint32_t key = PreloadModelKey(&lookup);
    // Looked up with find, since the subscript would add an entry for a file that was merely asked
    // about.
    auto it = key ? m_preloads.find(key) : m_preloads.end();
    return it == m_preloads.end() ? 0 : it->second.refCount;
}

// Does nothing unless both preferences are on. The amount goes out at once and Update then eases
// it to zero; a new call replaces a running rumble instead of adding to it.
void CContext::Rumble(float amount, float smoothTime) {
    if (!m_outputs->PrefFlag(EFFECT_PREF_GAMEPAD_RUMBLE) || !m_outputs->PrefFlag(EFFECT_PREF_GAMEPAD_UI_SHOWN))
        return;
    m_rumble.m_value = amount;
    m_rumble.m_velocity = 0.0f;
    m_rumble.m_smoothTime = smoothTime;
    m_outputs->Vibrate(amount, amount);
}

// An observer that is already listed is not added again, so it does not get the same event twice.
void CContext::AddNotify(IEffectContextNotify* notify) {
    if (notify && !m_notify.Find(notify).IsValid())
        m_notify.InsertAfter(notify, nullptr);
}

void CContext::RemoveNotify(IEffectContextNotify* notify) {
    m_notify.Remove(notify);
}

//============================================================================
// The frame
//============================================================================

void CContext::Update(float dt) {
    // APPLY remembers across frames that the screen effects are faded in. BLOOM is kept so that
    // ApplyPostProc still sends the sum, now 0, after the last bloom effect has ended; otherwise
    // the old bloom would stay set.
    const uint32_t kept = m_postProc.flags & (EFFECT_POSTPROC_BLOOM | EFFECT_POSTPROC_APPLY);
    std::memset(&m_postProc, 0, sizeof(m_postProc));
    m_postProc.flags = kept;
    m_shakeAmplitude = 0.0f;
    Vec3 camera{0, 0, 0};
    const bool hasCamera = m_outputs->CameraPosition(&camera);
    if (!hasCamera)
        camera = Vec3{0, 0, 0};

    if (m_renderTargets)
        m_renderTargets->BeginFrame();
    // The walk takes the next effect before it steps one: effects made
    // during the walk are stepped in this frame, except those the last
    // effect made.
    m_walking = true;
    // Walked by index, because an effect made during a step can make the vector move its storage.
    // With three effects, one made by the second is stepped as index 3, while one made by the
    // third waits for the next frame, since last was taken before the step.
    for (size_t i = 0; i < m_effects.size(); ++i) {
        const bool last = i + 1 == m_effects.size();
        CEffect* effect = m_effects[i];
        if (effect && effect->Step(dt, camera)) {
            // Emptied before the delete, so calls the destructor makes on the context do not meet
            // the dying effect.
            m_effects[i] = nullptr;
            MemDelete(effect);
        }
        if (last)
            break;
    }
    m_walking = false;
    // Drops the slots emptied by finished steps and by Remove; without this the list would keep
    // growing.
    m_effects.erase(std::remove(m_effects.begin(), m_effects.end(), nullptr), m_effects.end());
    if (m_renderTargets)
        m_renderTargets->EndFrame();

    // Comes after the walk, when the sums are complete.
    ApplyPostProc();
    if (hasCamera)
        m_outputs->CameraShake(m_shakeAmplitude);
    m_outputs->EnablePostProcFlags(EFFECT_POSTPROC_FRAME_FLAG);
    // Rumble has already sent the first value. The spring pulls it towards 0, and the step that
    // reaches 0 still sends it, so the motors stop before these calls do.
    if (m_rumble.m_value != 0.0f) {
        m_rumble.m_target = 0.0f;
        m_rumble.Update(dt);
        m_outputs->Vibrate(m_rumble.m_value, m_rumble.m_value);
    }
}

void CContext::ApplyPostProc() {
    const uint32_t flags = m_postProc.flags;
    if (flags & EFFECT_POSTPROC_BLOOM)
        m_outputs->SetBloom(m_postProc.bloomSum);
    if (flags & EFFECT_POSTPROC_DISTORTION)
        m_outputs->SetDistortion(m_postProc.distortionSum);
    if (flags & EFFECT_POSTPROC_MOTION_BLUR)
        m_outputs->SetMotionBlur(m_postProc.motionBlurAmountSum, m_postProc.motionBlurScaleSum);
    if (flags & EFFECT_POSTPROC_TINT)
        m_outputs->SetFadeColors(m_postProc.tintColor, m_postProc.tintTargetColor, m_postProc.tintAmountSum,
                                 m_postProc.tintFocusSum, m_postProc.tintSaturationSum);
    // Bloom is left out: it is set directly and neither starts nor ends the fade.
    const bool screen = flags & (EFFECT_POSTPROC_DISTORTION | EFFECT_POSTPROC_MOTION_BLUR | EFFECT_POSTPROC_TINT);
    // Fades on a change only. A first tint gives flags 0x10, so FadeIn runs and APPLY makes them
    // 0x18; a second tinted frame also has 0x18 and calls neither. The next frame without tint has
    // 0x8, so FadeOut runs and APPLY is cleared.
    if (screen && !(flags & EFFECT_POSTPROC_APPLY)) {
        m_outputs->FadeIn(0.0f);
        m_postProc.flags |= EFFECT_POSTPROC_APPLY;
    } else if (!screen && (flags & EFFECT_POSTPROC_APPLY)) {
        m_outputs->FadeOut(FADE_OUT_SECONDS);
        m_postProc.flags &= ~EFFECT_POSTPROC_APPLY;
    }
}

// Like the other adds, this counts only during Update's walk: an amount added between frames is
// wiped by the reset before it is sent.
void CContext::AddBloom(float amount) {
    m_postProc.bloomSum += amount;
    m_postProc.flags |= EFFECT_POSTPROC_BLOOM;
}

void CContext::AddDistortion(float amplitude) {
    m_postProc.distortionSum += amplitude;
    m_postProc.flags |= EFFECT_POSTPROC_DISTORTION;
}

void CContext::AddMotionBlur(float amount, float scale) {
    m_postProc.motionBlurAmountSum += amount;
    m_postProc.motionBlurScaleSum += scale;
    m_postProc.flags |= EFFECT_POSTPROC_MOTION_BLUR;
}

// The floats add up without a limit, while the colours saturate per channel and are not weighted
// by amount.
void CContext::AddTint(float amount, const EffectColor& color, const EffectColor& targetColor, float focus,
                       float saturation) {
    m_postProc.tintAmountSum += amount;
    AddColor(&m_postProc.tintColor, color);
    AddColor(&m_postProc.tintTargetColor, targetColor);
    m_postProc.tintFocusSum += focus;
    m_postProc.tintSaturationSum += saturation;
    m_postProc.flags |= EFFECT_POSTPROC_TINT;
}

// Needs no flag, because Update sends the shake whenever there is a camera, even at zero.
void CContext::AddShake(float amplitude) {
    m_shakeAmplitude += amplitude;
}

//============================================================================
// The server's message
//============================================================================

void CContext::PlayEffectOnAgent(uint32_t sourceAgentId, uint32_t targetAgentId, uint32_t effectDefId,
                                 uint32_t timeToLiveMs, uint8_t orientType, uint64_t value) {
    Agent::IAgent* target = targetAgentId ? AgentGet(targetAgentId) : nullptr;
    if (!target)
        return;
    // The source may be null here; the observers are still called and have to allow for it.
    Agent::IAgent* source = sourceAgentId ? AgentGet(sourceAgentId) : nullptr;
    Content::IContext* content = ContentContext();
    const auto* definition = content ? reinterpret_cast<const Content::CEffectDef*>(
                                           content->FindByDataId(Content::CEffectDef::TYPE, effectDefId))
                                     : nullptr;
    if (!definition) {
        LogPrintf(LOG_ERROR, u"Effect: message 0x112 names no effect definition %u.", effectDefId);
        return;
    }
    // The context makes no effect itself: creating and placing one is left to the observers.
    m_notify.ForEach(&IEffectContextNotify::OnPlayEffect, source, definition, target, timeToLiveMs, orientType,
                     value);
}

}  // namespace EffectClient

namespace {

// Borrowed, and seen by EffectClientContext alone; the play message still goes to the module
// context.
EffectClient::IContext* s_override = nullptr;

// The destroy function of the context's prop slot; a slot never filled
// holds none.
void EffectClientDestroy(void* context) {
    if (context)
        MemDelete(static_cast<EffectClient::IContext*>(context));
}

#pragma pack(push, 1)
// Laid over the received bytes, so the fields must keep the order and widths of RECV_PLAY_EFFECT:
// 2 + 4 * 4 + 1 + 8 = 27 bytes, without padding.
struct MsgPlayEffect {
    uint16_t msgId;
    uint32_t sourceAgentId;
    uint32_t targetAgentId;
    uint32_t effectDefId;
    uint32_t timeToLiveMs;
    uint8_t orientType;
    uint64_t value;
};
#pragma pack(pop)
static_assert(sizeof(MsgPlayEffect) == 27);

int32_t RecvPlayEffect(uintptr_t, void* msg) {
    const MsgPlayEffect& m = *static_cast<const MsgPlayEffect*>(msg);
    EffectClientModuleContext()->PlayEffectOnAgent(m.sourceAgentId, m.targetAgentId, m.effectDefId, m.timeToLiveMs,
                                                    m.orientType, m.value);
    return 1;
}

MsgFieldDef RECV_PLAY_EFFECT[] = {
    {MP_MSGID, u"", 0x112, nullptr, 0, 0}, {MP_DWORD, u"source", 0, nullptr, 0, 0},
    {MP_DWORD, u"target", 0, nullptr, 0, 0}, {MP_DWORD, u"effect", 0, nullptr, 0, 0},
    {MP_DWORD, u"ttl", 0, nullptr, 0, 0},    {MP_BYTE, u"orient", 0, nullptr, 0, 0},
    {MP_QWORD, u"value", 0, nullptr, 0, 0},  {MP_END, u"", 0, nullptr, 0, 0},
};
const MsgRecvDef RECV[] = {{RECV_PLAY_EFFECT, RecvPlayEffect}};

// Makes no context, just names the functions that create and destroy the one in the slot.
StartupExitFn Startup() {
    PropSetCreateFunc(PROP_SLOT_EFFECT_CLIENT, EffectClientContextCreate);
    PropSetDestroyFunc(PROP_SLOT_EFFECT_CLIENT, EffectClientDestroy);
    EffectClientRegisterMsgs();
    return nullptr;
}

STARTUP_INIT(STARTUP_GAME_EFFECT, "Game.Effect.Context", Startup);

}  // namespace

void* EffectClientContextCreate() {
    // Cast to IContext before it becomes a void pointer, because EffectClientDestroy and
    // EffectClientModuleContext cast back from that type.
    return static_cast<EffectClient::IContext*>(
        MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, EffectClient::CContext)());
}

EffectClient::IContext* EffectClientContext() {
    return s_override ? s_override : EffectClientModuleContext();
}

// Null brings back the module context. The context replaced here is not deleted.
void EffectClientContextSet(EffectClient::IContext* context) {
    s_override = context;
}

EffectClient::CContext* EffectClientModuleContext() {
    PropContext* prop = PropContextGet();
    void* slot = prop ? prop->slot[PROP_SLOT_EFFECT_CLIENT] : nullptr;
    if (!slot) {
        // A thread without a module table of its own (or a bare one) shares
        // the default table's context, made on first use outside any agent
        // world.
        void*& shared = s_defaultContext.slot[PROP_SLOT_EFFECT_CLIENT];
        if (!shared) {
            PropContextSet(nullptr);
            shared = EffectClientContextCreate();
            // The thread's own table is put back, or the thread would go on working with the
            // default one.
            PropContextSet(prop);
        }
        slot = shared;
    }
    // The downcast relies on the slot holding a CContext, as EffectClientContextCreate makes it.
    return static_cast<EffectClient::CContext*>(static_cast<EffectClient::IContext*>(slot));
}

// Can be called repeatedly and from several threads; call_once lets a single registration through.
void EffectClientRegisterMsgs() {
    static std::once_flag s_registered;
    std::call_once(s_registered, [] {
        MsgChannelRegister(MSG_PROTOCOL_GAME, 0, 0, nullptr, static_cast<uint32_t>(std::size(RECV)), RECV);
    });
}

// A definition without a file name gives 0, which PreloadCount takes as nothing to look up.
uint32_t PreloadModelKey(const EffectPreloadRecord* record) {
    uint64_t sequence = 0;
    const Content::NameKey file = EffectClient::EffectModelFile(record->definition, &sequence);
    return file.str ? file.hash : 0;
}
