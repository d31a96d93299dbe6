// The per-frame animation update (clocks, completed controls, events) and
// the animate pass (sampling, bone controls, world pose, bone matrices and
// the effects that follow the bones).

#include "Engine/Model/ModelAnimate.h"
#include "Engine/Model/ModelLink.h"
#include "Engine/Model/ModelAnimProperties.h"
#include "Engine/Model/ModelIk.h"

#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelEffectComp.h"
#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelAnimCompound.h"
#include "Engine/Model/ModelAnimState.h"
#include "Engine/Model/ModelCloth.h"
#include "Engine/Model/ModelEffectClouds.h"
#include "Engine/Model/ModelEffectLightning.h"
#include "Engine/Model/ModelEffectStreaks.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelGranny.h"
#include "Services/Token/Token.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace NModel {

// Advances the clocks of a model's animation controls, turns the stretch of time each one crossed
// into events and property changes, and builds the pose that rendering and effects read.
// UpdateAnimation steps the layers from the top down into one CModelAnimAdvance, which is then
// handed to the progress receivers, the notifiers and the IK in turn. Time collects in
// m_animPendingTime until Animate spends it, so several updates may precede one pass. A control
// that completes sets MODEL_FLAG_REANIMATE, which makes the next update start with Animate. The
// counters, the report latches and the speed accumulator are shared by all models.
const float MODEL_SPEED_VARIATION[MODEL_SPEED_VARIATION_COUNT] = {1.0f, 1.04f, 0.98f, 0.96f, 1.02f, 0.97f, 1.03f};

namespace {

// Changed through the atomic helpers, unlike s_updateCount, which is a plain counter.
volatile int32_t s_animateCount;
uint32_t s_updateCount;
uint32_t s_speedAccumulator;
// A fixed seed, so the draws follow the same sequence in every run.
RandState s_speedRandom = {0x5EED0001u, 0x2545F491u};
// The three report latches belong to no single model: the first model with a bad bone uses up the
// message for all of them until ModelResetAnimateReports.
bool s_preAnimateReported;
bool s_postAnimateReported;
bool s_preIkReported;
bool s_testBoneRig;
bool s_boneAdjustments = true;

constexpr uint32_t TITLE_CHARS = 1024;
constexpr uint32_t LOGGED_TITLE_CHARS = 127;

// a <= t < b, or for a wrapped window (b < a) t >= a or t < b.
bool Crossed(float a, float b, float t) {
    // The end is left out so that neighbouring windows never take the same time twice: 0.2 to 0.5
    // leaves out 0.5, and 0.5 to 0.7 takes it. With a equal to b nothing is crossed, so a stopped
    // clock fires nothing. After a loop from 0.9 to 0.1, both 0.95 and 0.05 count.
    return a <= b ? (a <= t && t < b) : (t >= a || t < b);
}

float LoadFloatAt(const float* base, uint32_t index) {
    float value;
    // Copied bytewise, so the list need not be aligned for a float. The index is not checked here;
    // the caller keeps it below the list's count.
    memcpy(&value, reinterpret_cast<const uint8_t*>(base) + sizeof(float) * index, sizeof(value));
    return value;
}

uint64_t LoadTokenAt(const uint64_t* base, uint32_t index) {
    uint64_t value;
    memcpy(&value, reinterpret_cast<const uint8_t*>(base) + sizeof(uint64_t) * index, sizeof(value));
    return value;
}

ModelAnimPropertyRecord PropertyAt(const ModelAnimationData* animation, uint32_t index) {
    ModelAnimPropertyData data;
    // The stride is the size of the stored struct, which is then copied field by field into the
    // record the layers work with.
    memcpy(&data, reinterpret_cast<const uint8_t*>(animation->properties.data) + sizeof(data) * index, sizeof(data));
    return {data.id, data.type, data.time, data.val, data.strVal};
}

// A float property keeps its bits in the low 32 bits of the 64-bit value; the high half is
// ignored.
float FloatOf(const ModelAnimPropertyRecord& record) {
    float value;
    const uint32_t low = static_cast<uint32_t>(record.value);
    memcpy(&value, &low, sizeof(value));
    return value;
}

void SetFloat(ModelAnimPropertyRecord* record, float value) {
    uint32_t low;
    memcpy(&low, &value, sizeof(low));
    // Only the low half is replaced, so the upper 32 bits of the record outlive every weighting
    // step.
    record->value = (record->value & ~0xFFFFFFFFull) | low;
}

void CollectEvent(void* context, uint64_t token) {
    // The context must be the token vector DeliverAnimationEvents passes along with this function.
    static_cast<std::vector<uint64_t>*>(context)->push_back(token);
}

void LogReport(const CModel* model, bool* once, const char* title, const std::string& report) {
    // An empty report leaves the latch open, so a clean pass does not use up the one message.
    if (report.empty() || *once)
        return;
    *once = true;
    // Only the title is cut, to 127 characters; the bone list is logged in full.
    char cut[LOGGED_TITLE_CHARS + 1];
    snprintf(cut, sizeof(cut), "%s", title);
    ModelLog(model, LOG_ERROR, "'0x%x' %s: \n%s", static_cast<uint32_t>(reinterpret_cast<uintptr_t>(model)), cut,
             report.c_str());
}

// The report items of the bones whose world matrix the graphics layer
// would refuse; the pose is left as it is.
void CheckBones(const CModel* model, std::string* report) {
    if (!model->m_skeleton || !model->m_worldPose)
        return;
    float (*world)[4][4] = Kit::KitGetWorldPose4x4Array(model->m_worldPose);
    const uint32_t count = Kit::KitGetWorldPoseBoneCount(model->m_worldPose);
    // Bounded by both counts, since the skeleton and the world pose each carry their own and the
    // loop indexes both.
    for (uint32_t i = 0; i < model->m_skeleton->BoneCount && i < count; ++i) {
        Mat34 m;
        ModelGrannyMat44To34(world[i], &m);
        if (ModelTransformIsValid(m))
            continue;
        char item[160];
        // A bone without a name is still listed by its index, with an empty name.
        const char* name = model->m_skeleton->Bones[i].Name;
        snprintf(item, sizeof(item), "bone(%i,%s), \n", static_cast<int>(i), name ? name : "");
        *report += item;
    }
}

// The title followed by one item per control of the layers 0 to count - 1,
// at most TITLE_CHARS - 1 characters.
std::string ControlTitle(const CModel* model, const char* head) {
    // An item reads like [name|w:0.50|t:1.25|f:rc|L:0], with weight, time, flags and layer. The r
    // stands for an active control and the c for a complete one; a compound always shows the r.
    std::string title = head;
    const CModelAnimState* state = model->m_animState;
    auto add = [&title](uint64_t token, float weight, float time, bool bound, bool complete, uint32_t layer) {
        char name[32];
        TokenToString(token, name, sizeof(name));
        char item[96];
        snprintf(item, sizeof(item), "[%s|w:%.2f|t:%.2f|f:%s%s|L:%i]", name, static_cast<double>(weight),
                 static_cast<double>(time), bound ? "r" : "", complete ? "c" : "", static_cast<int>(layer));
        title += item;
    };
    for (uint32_t i = 0; state && i < state->m_layers.Count(); ++i) {
        const CModelAnimLayer* layer = state->FindLayer(i);
        if (!layer)
            continue;
        for (const CModelAnimControl* c : layer->m_controls)
            add(c->GetName(), c->GetWeight(), c->GetTime(), c->IsActive(), c->IsComplete(), i);
        for (const CModelAnimCompound* c : layer->m_compounds)
            add(c->GetName(), c->GetWeight(), c->GetTime(), true, c->IsComplete(), i);
    }
    // Cut at 1023 characters, which may end in the middle of an item. LogReport shortens the title
    // further.
    if (title.size() > TITLE_CHARS - 1)
        title.resize(TITLE_CHARS - 1);
    return title;
}

// Rebuilds every bone from the local pose and m_transform, so any change to either needs another
// call before the world matrices are read. The skeleton and both poses must exist.
void BuildWorldPose(CModel* model) {
    float offset[4][4];
    ModelGrannyMat34To44(model->m_transform, offset);
    Kit::KitBuildWorldPose(*model->m_skeleton, 0, model->m_skeleton->BoneCount, model->m_localPose, offset,
                           model->m_worldPose);
}

// True at the first track that changes over time. No animation counts as one that holds still.
bool AnyTrackVaries(const Kit::KitAnimation* animation) {
    if (!animation)
        return false;
    for (uint32_t g = 0; g < animation->TrackGroupCount; ++g) {
        const Kit::KitTrackGroup& group = animation->TrackGroups[g];
        for (uint32_t t = 0; t < group.TransformTrackCount; ++t)
            if (Kit::KitTransformTrackVaries(group.TransformTracks[t]))
                return true;
    }
    return false;
}

// Further data of an animation beside its transform tracks.
bool HasFurtherData(const ModelAnimationData* a) {
    return a->visTrackData.count || a->uvAnimData.count || a->cloudAnim.count || a->matConstAnim.count ||
           a->morphTrackGroups.count || a->lightAnimData.count || a->properties.count || a->tokenMapAnims.count ||
           a->bcAnim.count || a->streakAnim.count || a->lightningAnim.count || a->windAnimData.count ||
           a->triggerTimes.count;
}

}  // namespace

// Releasing takes two calls: a control that completes is marked in one update and deleted in the
// next, so the intervals and its last property resets can still be delivered. Returns true when
// something completed in this call, which the caller turns into a new pose.
bool CModelAnimLayer::Advance(float dt, CModelAnimAdvance* out, CModelAnimState* state) {
    bool completed = false;
    // Walked from the end, so RemoveAt moves only entries that were already visited.
    for (uint32_t i = m_controls.Count(); i-- > 0;) {
        CModelAnimControl* control = m_controls[i];
        if (control->IsReleased()) {
            // The state's lookup must drop the control before it is deleted, or it would keep a
            // dangling pointer.
            if (state)
                state->Unregister(control);
            if (control->m_bankFile)
                control->m_bankFile->Release();
            delete control;
            m_controls.RemoveAt(i);
            continue;
        }
        // A deferred control is still waiting to be bound. Without this test it would have no kit
        // control, count as done and be released before it ever played.
        if (control->IsDeferred())
            continue;
        // A control bound to no animation plays nothing and ends at once.
        const bool done = !control->GetKitControl() || control->IsComplete();
        // ANIM_STATE_KEEP holds a finished control in the layer, so its last pose goes on
        // counting.
        if (done && !(control->GetStateFlags() & ANIM_STATE_KEEP)) {
            control->MarkReleased();
            completed = true;
            ReportResetProperties(control->m_animation, control->GetId(), out);
        }
    }
    for (uint32_t i = m_compounds.Count(); i-- > 0;) {
        CModelAnimCompound* compound = m_compounds[i];
        if (compound->IsReleased()) {
            if (state)
                state->Unregister(compound);
            delete compound;
            m_compounds.RemoveAt(i);
            continue;
        }
        if (compound->IsComplete() && !(compound->GetStateFlags() & ANIM_STATE_KEEP)) {
            compound->MarkReleased();
            completed = true;
            ReportResetProperties(compound->GetAnimationPart(), compound->GetId(), out);
        }
    }

    // Pairs the kit control with its interval, because the clock has to be read once before and
    // once after the step.
    struct Part {
        Kit::KitControl* kit;
        CModelAnimInterval interval;
    };
    std::vector<Part> parts;
    // The clocks are read here, before any Advance, and become the start of each window. Controls
    // released above are left out, so they report no further progress.
    for (CModelAnimControl* control : m_controls)
        if (Kit::KitControl* kit = control->GetKitControl(); kit && !control->IsReleased())
            parts.push_back({kit,
                             {control->m_animation, control, Kit::KitGetControlClampedLocalClock(kit), 0.0f, 0.0f,
                              Kit::KitGetControlLocalDuration(kit), 0.0f, control->GetId()}});
    for (CModelAnimCompound* compound : m_compounds) {
        if (compound->IsReleased())
            continue;
        // Each part of a compound gets an interval of its own under the compound's id. Its control
        // pointer is null, so DeliverAnimationEvents uses only the trigger times of the part's
        // animation.
        for (uint32_t p = 0; p < CModelAnimCompound::PART_COUNT; ++p) {
            const auto part = static_cast<CModelAnimCompound::EPart>(p);
            if (Kit::KitControl* kit = compound->GetKitControl(part))
                parts.push_back({kit,
                                 {compound->GetPart(part), nullptr, Kit::KitGetControlClampedLocalClock(kit), 0.0f,
                                  0.0f, Kit::KitGetControlLocalDuration(kit), 0.0f, compound->GetId()}});
        }
    }

    for (CModelAnimControl* control : m_controls)
        control->Advance(dt);
    for (CModelAnimCompound* compound : m_compounds)
        compound->Advance(dt);

    // The advance is shared by all layers. This index marks where the current layer's intervals
    // begin, so the merge below does not count an upper layer's twice.
    const uint32_t first = out->intervals.Count();
    for (Part& part : parts) {
        const float weight = Kit::KitGetControlEffectiveWeight(part.kit);
        // Written as a negation so that a NaN weight is dropped too. A control without weight
        // reports no progress, events or properties, though its clock has moved.
        if (!(weight > 0.0f))
            continue;
        part.interval.clock = Kit::KitGetControlClampedLocalClock(part.kit);
        part.interval.weight = weight;
        out->intervals.Add(part.interval);
    }
    MergeCrossedProperties(first, out);
    return completed;
}

// Hands back the properties of an ending control. One that another control of this layer has since
// taken over is skipped, since resetting it would undo the newer value.
void CModelAnimLayer::ReportResetProperties(const ModelAnimationData* animation, uint32_t controlId,
                                            CModelAnimAdvance* out) {
    for (uint32_t i = 0; animation && i < animation->properties.count; ++i) {
        const ModelAnimPropertyRecord record = PropertyAt(animation, i);
        auto owner = m_propertyOwners.find(record.id);
        if (owner != m_propertyOwners.end() && owner->second != controlId)
            continue;
        out->resetProperties.Add(record);
        if (owner != m_propertyOwners.end())
            m_propertyOwners.erase(owner);
    }
}

// Works in two stages: first the crossed properties of this layer's intervals are reduced to one
// record per id, then they are fitted under what the upper layers already put into the advance.
void CModelAnimLayer::MergeCrossedProperties(uint32_t first, CModelAnimAdvance* out) {
    struct Merged {
        ModelAnimPropertyRecord record;
        float weight;
        uint32_t controlId;
    };
    std::vector<Merged> merged;
    for (uint32_t s = first; s < out->intervals.Count(); ++s) {
        const CModelAnimInterval& state = out->intervals[s];
        const ModelAnimationData* animation = state.animation;
        for (uint32_t i = 0; animation && i < animation->properties.count; ++i) {
            const ModelAnimPropertyRecord p = PropertyAt(animation, i);
            // Property times are compared with the clock itself, while trigger times are fractions
            // of the duration.
            if (!Crossed(state.previous, state.clock, p.time))
                continue;
            const float w = state.weight;
            auto at = std::find_if(merged.begin(), merged.end(), [&](const Merged& m) { return m.record.id == p.id; });
            if (at == merged.end()) {
                merged.push_back({p, w, state.controlId});
                // Floats are summed already multiplied by their weight and divided by the total
                // later. Values 10 and 20, both at weight 0.25, give 2.5 + 5 = 7.5, and 7.5 / 0.5
                // = 15.
                if (p.type == MODEL_ANIM_PROPERTY_FLOAT)
                    SetFloat(&merged.back().record, FloatOf(p) * w);
                continue;
            }
            if (at->record.type != p.type) {
                // Two animations disagree on what the property is: the first stands.
                LogPrintf(LOG_ERROR, "Animation property 0x%llx is of type %u and %u; the second is skipped",
                          static_cast<unsigned long long>(p.id), at->record.type, p.type);
                continue;
            }
            if (p.type == MODEL_ANIM_PROPERTY_FLOAT) {
                SetFloat(&at->record, FloatOf(at->record) + w * FloatOf(p));
                // The sum keeps the control id of the first contributor, which therefore becomes
                // the owner of a blended float.
                at->weight += w;
            } else if (w > at->weight) {
                *at = {p, w, state.controlId};
            }
        }
    }
    // Runs backwards because entries are erased on the way. Additions wait for the last loop, so
    // out->properties keeps its length during the search.
    for (size_t i = merged.size(); i-- > 0;) {
        Merged& m = merged[i];
        if (m.record.type == MODEL_ANIM_PROPERTY_FLOAT)
            SetFloat(&m.record, FloatOf(m.record) / m.weight);
        uint32_t found = out->properties.Count();
        for (uint32_t k = 0; k < out->properties.Count(); ++k)
            if (out->properties[k].id == m.record.id) {
                found = k;
                break;
            }
        if (found == out->properties.Count()) {
            // From here on the weight means the layer's share, no longer the sum of its controls;
            // lower layers compare against it.
            m.weight = m_weight;
            continue;
        }
        // An upper layer set it: a float it left short of full weight takes
        // this layer's share; either way the upper record decides alone.
        ModelAnimPropertyRecord& upper = out->properties[found];
        float& upperWeight = out->propertyWeights[found];
        if (upper.type == MODEL_ANIM_PROPERTY_FLOAT && m.record.type == MODEL_ANIM_PROPERTY_FLOAT &&
            upperWeight < 1.0f) {
            const float f = std::min(m_weight, 1.0f - upperWeight);
            upperWeight += f;
            SetFloat(&upper, FloatOf(upper) + f * FloatOf(m.record));
        }
        // Erased entries never reach the ownership loop, so a layer overruled from above does not
        // become the owner of the property.
        merged.erase(merged.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (const Merged& m : merged) {
        // Remembered for ReportResetProperties, which lets only this control reset the property
        // while the entry stands.
        m_propertyOwners[m.record.id] = m.controlId;
        out->properties.Add(m.record);
        out->propertyWeights.Add(m.weight);
    }
}

void CModelAnimState::Unregister(CModelAnimControl* control) {
    control->m_modelLink.Unlink();
    auto it = m_controlTable.find(control->GetId());
    // The entry goes only if it still points at this control; another control registered under the
    // same id keeps its place.
    if (it != m_controlTable.end() && it->second == control)
        m_controlTable.erase(it);
}

// Replaces both receivers at once, so passing null for one of them removes it. When both are set,
// both are called, the interface first.
void ModelAnimSetProgressReceiver(CModel* model, IModelAnimProgress* receiver, ModelAnimProgressFn fn, void* context) {
    CModelAnimState* state = model->EnsureAnimState();
    state->m_progress = receiver;
    state->m_progressFn = fn;
    state->m_progressContext = fn ? context : nullptr;
}

namespace {

void ReportProgress(CModel* model, const CModelAnimState& state, const CModelAnimAdvance& advance) {
    if (!state.m_progress && !state.m_progressFn)
        return;
    const uint32_t count = advance.intervals.Count();
    // The receivers get parallel arrays in which one index means one interval. The arrays end with
    // this function, so a receiver must copy what it wants to keep.
    std::vector<uint64_t> tokens(count);
    std::vector<float> previous(count), clocks(count);
    for (uint32_t i = 0; i < count; ++i) {
        const CModelAnimInterval& interval = advance.intervals[i];
        // Token 0 stands in for an interval without animation, which keeps the three arrays in
        // step.
        tokens[i] = interval.animation ? interval.animation->token : 0;
        previous[i] = interval.previous;
        clocks[i] = interval.clock;
    }
    if (state.m_progress)
        state.m_progress->OnAnimationProgress(model, count, tokens.data(), previous.data(), clocks.data());
    if (state.m_progressFn)
        state.m_progressFn(state.m_progressContext, model, count, tokens.data(), previous.data(), clocks.data());
}

}  // namespace

void CModel::DeliverAnimationEvents(const CModelAnimAdvance& advance) {
    // Tokens are gathered in full before any notifier runs, so a callback cannot disturb the walk
    // over intervals and controls.
    std::vector<uint64_t> tokens;
    for (const CModelAnimInterval& interval : advance.intervals) {
        const ModelAnimationData* animation = interval.animation;
        const Kit::KitAnimation* kit = animation ? ModelAnimationKit(animation) : nullptr;
        const float duration = kit ? kit->Duration : 0.0f;
        // Skips animations of no length, which would make the divisions below meaningless.
        if (duration > 0.0f) {
            // Trigger times are fractions of the duration. In an animation of 2 seconds, a step
            // from 0.5 to 1.0 gives the window 0.25 to 0.5: a trigger at 0.25 fires now, one at
            // 0.5 with the next step.
            const float a = interval.previous / duration;
            const float b = interval.clock / duration;
            // Times and tokens are two lists of the file: only pairs count.
            const uint32_t count = animation->triggerTimes.count < animation->triggerTokens.count
                                       ? animation->triggerTimes.count
                                       : animation->triggerTokens.count;
            for (uint32_t i = 0; i < count; ++i)
                if (Crossed(a, b, LoadFloatAt(animation->triggerTimes.data, i)))
                    tokens.push_back(LoadTokenAt(animation->triggerTokens.data, i));
        }
        if (interval.control)
            interval.control->FireEventsInWindow(interval.partStart + interval.previous,
                                                 interval.partStart + interval.clock, interval.length, CollectEvent,
                                                 &tokens);
    }
    for (uint64_t token : tokens)
        for (uint32_t i = m_notifiers.Count(); i-- > 0;)
            if (i < m_notifiers.Count())
                m_notifiers[i]->OnAnimationEvent(this, token);
}

namespace {

// The properties the layers' controls crossed this update, and those of
// completed controls, reach the model's IK and switches.
void ApplyAdvancedProperties(CModel* model, const CModelAnimAdvance& advance) {
    if (!advance.properties.Count() && !advance.resetProperties.Count())
        return;
    // The layers' record and the type the IK side accepts are separate structs, so each list is
    // copied field by field.
    auto convert = [](const TFArray<ModelAnimPropertyRecord>& in, std::vector<ModelAnimProperty>* out) {
        out->reserve(in.Count());
        for (const ModelAnimPropertyRecord& r : in)
            out->push_back(ModelAnimProperty{r.id, r.type, r.time, r.value, r.text});
    };
    std::vector<ModelAnimProperty> properties, resets;
    convert(advance.properties, &properties);
    convert(advance.resetProperties, &resets);
    ApplyAnimProperties(model, static_cast<uint32_t>(properties.size()), properties.data(),
                        static_cast<uint32_t>(resets.size()), resets.data());
}

}  // namespace

void CModel::UpdateAnimation(float dt) {
    // Callbacks further down may drop the last outside reference; this one keeps the model alive
    // until the Release at the end.
    AddRef();
    // The flag was set by an earlier update. Posing comes before the layers advance, so this pass
    // still sees the clocks of that update.
    if (m_flags & MODEL_FLAG_REANIMATE)
        Animate();
    ++s_updateCount;
    float s = dt;
    if (m_animState) {
        if (m_flags & MODEL_FLAG_SPEED_VARIATION) {
            s_speedAccumulator += RandNext(&s_speedRandom) & 0xFFu;
            // The low byte reaches 240 for 16 of its 256 values, so a new speed is picked only now
            // and then and the old one stays in between. An accumulator of 500 has the low byte
            // 244 and passes; 500 % 7 = 3 selects 0.96, and the accumulator goes on from 3.
            if ((s_speedAccumulator & 0xFFu) >= 240u) {
                s_speedAccumulator %= MODEL_SPEED_VARIATION_COUNT;
                m_animState->m_speed = MODEL_SPEED_VARIATION[s_speedAccumulator];
            }
        }
        s = m_animState->m_speed * dt;
    }
    // Scaled time adds up here until Animate uses and clears it.
    m_animPendingTime += s;
    ResolveDeferredLinks();
    UpdateAudio();
    if (m_skeleton) {
        m_animTime += s;
        if (m_animState) {
            // Binding comes first, so a control whose animation has just become available advances
            // in this same update.
            BindDeferredControls();
            CModelAnimAdvance advance;
            bool changed = false;
            // From the top layer down, because MergeCrossedProperties treats what is already in
            // the advance as set by an upper layer.
            for (uint32_t i = m_animState->m_layers.Count(); i-- > 0;)
                changed = m_animState->m_layers[i]->Advance(s, &advance, m_animState) || changed;
            // The advance holds plain pointers to controls, so it has to be delivered before the
            // next layer Advance, which may delete them.
            ReportProgress(this, *m_animState, advance);
            DeliverAnimationEvents(advance);
            ApplyAdvancedProperties(this, advance);
            if (changed)
                m_flags |= MODEL_FLAG_REANIMATE;
        }
    }
    for (ModelAnimBankDirectory* bank = m_pendingBanks.Head(); bank;) {
        // The next entry is taken first, so the walk holds even if FileLoaded takes this one off
        // the list.
        ModelAnimBankDirectory* next = m_pendingBanks.Next(bank);
        if (bank->bankModelFile->IsReady())
            bank->FileLoaded(bank->bankModelFile);
        bank = next;
    }
    UpdateLinkedModels(dt, s);
    // Only the root of a linked tree enters the animated list; linked models are reached through
    // their parent.
    if (!IsLinked() && IsAnimating())
        ModelAnimatedListAdd(this);
    Release();
}

bool CModel::IsAnimating() const {
    if (m_animState)
        for (const CModelAnimLayer* layer : m_animState->m_layers)
            if (layer->HasControls())
                return true;
    return AnyLinkedModelAnimating();
}

// Decides whether the model would look different from pass to pass. The answer is stored in two
// flags, and later calls return it without testing again while MODEL_FLAG_STATIC_TESTED is set.
bool CModel::AnimateIsNeeded() {
    if (m_flags & MODEL_FLAG_STATIC_TESTED)
        return !(m_flags & MODEL_FLAG_STATIC_POSE);
    bool needed = true;
    // Any of these can move without a bone animation, so one of them is enough to keep the model
    // animating.
    if (!(m_flags & MODEL_FLAG_HAS_BILLBOARDS) && !m_lightEntries.Count() && !m_textureAnims.Count() &&
        !ModelClothAny(this) && !m_cloudc && !m_streakc && !m_lightningc && !HasBoneConstraints()) {
        if (!m_animationBanks) {
            needed = false;
        } else {
            CModelFile* file = m_animationBanks->bankModelFile;
            // Asked before the bank is read: animate, and ask again later.
            if (!file->IsReady())
                return true;
            const ModelFileAnimationBank* anim = file->m_animData;
            const uint32_t count = anim ? anim->animations.count : 0;
            if (!count) {
                // Only a lone animation in a lone bank is examined closely. With more banks or
                // animations the model counts as moving, as it does when the single entry is null.
                needed = false;
            } else if (!m_animationBanks->m_next && count == 1) {
                const ModelAnimationData* single = ModelPtrAt(anim->animations, 0);
                needed = !single || HasFurtherData(single) || AnyTrackVaries(ModelAnimationKit(single));
            }
        }
    }
    m_flags |= MODEL_FLAG_STATIC_TESTED;
    if (needed)
        m_flags &= ~MODEL_FLAG_STATIC_POSE;
    else
        m_flags |= MODEL_FLAG_STATIC_POSE;
    return needed;
}

// A model that needs no pass, or has no animation state, still passes the call on to its linked
// models, and a root puts itself back on the list.
void CModel::AnimateCallback() {
    if ((!IsReady() || AnimateIsNeeded()) && m_animState) {
        Animate();
        return;
    }
    AnimateLinkedModels();
    if (!IsLinked())
        ModelAnimatedListAdd(this);
}

// Poses the model without letting time pass. Animate ends by clearing the pending time, so it is
// set aside and put back for the next regular pass.
void CModel::AnimateNow() {
    const float pending = m_animPendingTime;
    m_animPendingTime = 0.0f;
    Animate();
    m_animPendingTime = pending;
}

void CModel::Animate() {
    if (s_testBoneRig)
        InstallTestBoneRig();
    AtomicIncrement(&s_animateCount);
    // Moved while time passed: the tree's driver and its box follow.
    if (m_animPendingTime > 0.0f && (m_flags & MODEL_FLAG_TRANSFORM_DIRTY) && !IsLinked()) {
        // The flag is down only while the driver is chosen; it is raised again because the post
        // decision just below depends on it.
        m_flags &= ~MODEL_FLAG_TRANSFORM_DIRTY;
        ModelChooseRootDriver(this);
        m_flags |= MODEL_FLAG_TRANSFORM_DIRTY;
    }
    bool post = m_skeleton && (m_flags & MODEL_FLAG_TRANSFORM_DIRTY);
    m_flags &= ~MODEL_FLAG_SAMPLED;

    if (m_skeleton) {
        std::string report;
        if (!ModelTransformIsValid(m_transform)) {
            report += "Transform, \n";
            // A broken transform is replaced by the identity before it can spread to every bone
            // through BuildWorldPose.
            MathMat34Identity(&m_transform);
        }
        CheckBones(this, &report);
        LogReport(this, &s_preAnimateReported, "Pre Animate", report);
    }

    bool sampled = false;
    bool hasControls = false;
    if (m_animState)
        for (const CModelAnimLayer* layer : m_animState->m_layers)
            hasControls = hasControls || layer->HasControls();
    if (m_skeleton && m_animState && hasControls) {
        sampled = SampleAnimationLayers();
        if (sampled) {
            m_flags |= MODEL_FLAG_SAMPLED;
            m_flags |= MODEL_FLAG_POSE_SAMPLED;
            post = true;
        } else if (!(m_flags & MODEL_FLAG_POSE_SAMPLED)) {
            // Controls exist but no pose has ever been sampled, so all bones are hidden. A model
            // without controls shows all of them instead, in the branch below.
            ModelSetAllBoneBits(this, false);
        }
    } else {
        if (m_skeleton && !(m_flags & MODEL_FLAG_POSE_SAMPLED))
            ModelSetAllBoneBits(this, true);
        PlaceLightsAndWinds();
    }

    // IK, bone constraints and bone scaling change the local pose without
    // new samples: keep the sampled pose to put back at the end.
    const bool ik = IKIsActive() || HasBoneConstraints();
    Kit::KitLocalPose* kept = nullptr;
    const uint32_t boneCount = m_skeleton ? m_skeleton->BoneCount : 0;
    // Without the copy, the next pass without new samples would solve IK on a pose that was
    // already solved, and the changes would pile up.
    if (!sampled && boneCount && m_localPose && (ik || m_boneScales.Count())) {
        kept = Kit::KitNewLocalPose(boneCount);
        Kit::KitCopyLocalPose(kept, m_localPose);
    }

    bool scaleAfterIk = false;
    if (post && m_localPose && m_worldPose) {
        const std::string title = sampled ? ControlTitle(this, "Post Animate") : std::string("Post Animate");
        // Built once here so that the check and the steps below see matrices of the current pose,
        // and again after them because they may change the local pose.
        BuildWorldPose(this);
        std::string report;
        CheckBones(this, &report);
        LogReport(this, &s_postAnimateReported, title.c_str(), report);
        ApplyLocalOrientations();
        // IK and bone constraints solve on unscaled bones: the scale goes on
        // after them.
        if (sampled) {
            ApplyBoneAdjustments();
            scaleAfterIk = ApplyBoneScales(ik ? BONE_SCALE_ROTATION | BONE_SCALE_POSITION
                                              : BONE_SCALE_ROTATION | BONE_SCALE_SCALE | BONE_SCALE_POSITION);
        }
        BuildWorldPose(this);
    }
    // Cleared only now; post recorded the move near the top of the pass.
    m_flags &= ~MODEL_FLAG_TRANSFORM_DIRTY;

    // IK and bone constraints are solved at every pass, terrain orientation
    // after a move or new samples.
    if ((post || ik) && m_localPose && m_worldPose) {
        // Checked before the solvers run, so bad bones logged here did not come from this pass's
        // IK.
        if (ik) {
            const std::string preIk = sampled ? ControlTitle(this, "Pre-IK") : std::string("Pre-IK");
            std::string bones;
            CheckBones(this, &bones);
            LogReport(this, &s_preIkReported, preIk.c_str(), bones);
        }
        // Terrain orientation, IK and bone constraints work on the built pose.
        ModelIKAnimate(this, m_animPendingTime, sampled);
        if (scaleAfterIk) {
            ApplyBoneScales(BONE_SCALE_SCALE);
            BuildWorldPose(this);
        }
    }

    // Reads MODEL_FLAG_REANIMATE, which is why the flag is cleared only at the end of the pass.
    ModelMorphsApply(this, (m_flags & MODEL_FLAG_REANIMATE) != 0);
    if (m_skeleton)
        PushTransforms();
    if (m_clothc || m_cloudc || m_streakc || m_lightningc || m_obstaclec) {
        float wind[3];
        ModelGetWindForce(wind);
        ModelClothUpdate(this, m_animPendingTime, {wind[0], wind[1], wind[2]});
        // Clouds and streaks also receive the time held in m_effectTime, which is zeroed below
        // once used; cloth and lightning get the pending time alone.
        const float effectTime = m_animPendingTime + (m_effectc ? m_effectc->m_effectTime : 0.0f);
        ModelCloudsUpdate(this, effectTime, {wind[0], wind[1], wind[2]});
        ModelLightningUpdate(this, m_animPendingTime);
        ModelStreaksUpdate(this, effectTime, {wind[0], wind[1], wind[2]});
    }
    UpdateTextureAnimations();
    // The sound follows the model (the children were placed with the bones).
    UpdateAudio();

    if (!IsLinked() && AnimateIsNeeded())
        ModelAnimatedListAdd(this);
    if (!m_updateLink.IsLinked())
        Update(0.0f);
    AnimateLinkedModels();

    // Put back only after everything that follows the bones has run. The world pose is not
    // rebuilt, so it keeps this pass's IK result.
    if (kept) {
        Kit::KitCopyLocalPose(m_localPose, kept);
        Kit::KitFreeLocalPose(kept);
    }
    if (m_effectc)
        m_effectc->m_effectTime = 0.0f;
    m_flags &= ~MODEL_FLAG_REANIMATE;
    m_animPendingTime = 0.0f;
}

}  // namespace NModel

using namespace NModel;

bool ModelTransformIsValid(const Mat34& m) {
    for (uint32_t row = 0; row < 3; ++row) {
        const float* r = m.m + 4 * row;
        // A NaN or infinity in any of the three makes the sum non-finite, so one test covers the
        // row. Very large entries fail as well, once their squares overflow.
        if (!std::isfinite(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]))
            return false;
        // The fourth value of a row is the translation, which must stay below one million either
        // way. The negated comparison also rejects NaN.
        if (!(std::fabs(r[3]) < 1000000.0f))
            return false;
    }
    return true;
}

void ModelSetAllBoneBits(CModel* model, bool shown) {
    const uint32_t count = model->m_skeleton ? model->m_skeleton->BoneCount : 0;
    // Rounds up to whole words of 32 bones: 33 bones take (33 + 31) / 32 = 2 words, and bone 32 is
    // bit 0 of the second. Without a skeleton the array becomes empty.
    model->m_boneBits.SetCount((count + 31) / 32);
    for (uint32_t w = 0; w < model->m_boneBits.Count(); ++w)
        model->m_boneBits[w] = 0;
    if (!shown)
        return;
    // Bits past the last bone stay zero.
    for (uint32_t b = 0; b < count; ++b)
        model->m_boneBits[b / 32] |= 1u << (b % 32);
}

// Counts Animate calls since the last reset, while ModelGetAnimatedCount2 counts UpdateAnimation
// calls.
uint32_t ModelGetAnimatedCount() {
    return static_cast<uint32_t>(s_animateCount);
}

uint32_t ModelGetAnimatedCount2() {
    return s_updateCount;
}

void ModelResetAnimateCounts() {
    AtomicExchange(&s_animateCount, 0);
    s_updateCount = 0;
}

uint32_t ModelGetSpeedVariationAccumulator() {
    return s_speedAccumulator;
}

// Shifts the next speed pick for every model that uses variation, as they all share this one
// value. The random state itself is not touched.
void ModelSetSpeedVariationAccumulator(uint32_t value) {
    s_speedAccumulator = value;
}

void ModelResetAnimateReports() {
    s_preAnimateReported = false;
    s_postAnimateReported = false;
    s_preIkReported = false;
    ModelResetPlayReport();
}

// Read at the start of each Animate. Switching it off only stops further installs.
void ModelEnableTestBoneRig(bool on) {
    s_testBoneRig = on;
}

void ModelSetBoneAdjustEnabled(bool on) {
    s_boneAdjustments = on;
}

bool ModelGetBoneAdjustEnabled() {
    return s_boneAdjustments;
}
