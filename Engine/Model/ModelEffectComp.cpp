// The effect component: overrides and constants of the model's materials,
// the effect constant, and lightning and streak connections to other models.

#include "Engine/Model/ModelEffectComp.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Model/ModelFileFormat.h"
#include "Engine/Model/ModelGraphics.h"
#include "Engine/Model/ModelLink.h"
#include "Services/Token/Token.h"

#include <cstring>

namespace NModel {

namespace {

// Compares the high halves first and the low halves on a tie, which gives the same order as
// comparing the full 64-bit values. Token 0 therefore sorts first, so a whole-model override is
// applied before the token-specific entries, and those replace it on the submodels they match.
bool TokenLess(uint64_t a, uint64_t b) {
    const uint32_t ah = static_cast<uint32_t>(a >> 32);
    const uint32_t bh = static_cast<uint32_t>(b >> 32);
    if (ah != bh)
        return ah < bh;
    return static_cast<uint32_t>(a) < static_cast<uint32_t>(b);
}

// Gives back what the entry holds: one material reference, one reference per texture slot, and the
// two arrays. The entry is zeroed at the end, so calling this on an empty or already freed entry
// releases nothing.
void FreeOverride(ModelMaterialOverride* entry) {
    IModelGraphics* graphics = ModelGraphics();
    if (entry->material)
        graphics->ReleaseMaterial(entry->material);
    if (entry->textures) {
        for (int32_t i = 0; i < entry->textureCount; ++i)
            graphics->ReleaseTexture(entry->textures[i]);
        delete[] entry->textures;
    }
    delete[] entry->name;
    *entry = {};
}

void TokenText(uint64_t token, char* out, uint32_t chars) {
    TokenToString(token, out, chars);
}

// The terminator is written first so that a model without a name yields an empty string.
void ModelName(const CModel* model, char* out, uint32_t chars) {
    out[0] = 0;
    if (const wchar* name = model->GetName())
        StrUtf16ToUtf8(out, name, chars);
}

// Compares bits, not numbers: 0.0 and -0.0 count as different, and a NaN equals itself if its bits
// match. A false difference only costs a repeated update.
bool SameValue(const float a[4], const float b[4]) {
    return memcmp(a, b, 4 * sizeof(float)) == 0;
}

}  // namespace

CEffectComponent::CEffectComponent(CModel* model) : m_owner(model) {
    m_lightning.SetGrowStep(3);
    m_streaks.SetGrowStep(2);
    m_constants.SetGrowStep(12);
    m_overrides.SetGrowStep(6);
    m_pendingPoints.SetGrowStep(64);
    m_pendingAnchors.SetGrowStep(64);
    m_watched.SetGrowStep(64);
}

// Watched models hold this object as a notifier, so it has to be taken off each of them before it
// goes. Models that died earlier have already been removed from m_watched by OnModelDestroyed.
CEffectComponent::~CEffectComponent() {
    for (CModel* watched : m_watched)
        watched->UnregisterNotifier(this);
    for (ModelMaterialOverride& entry : m_overrides)
        FreeOverride(&entry);
}

// The result points into m_lightning's own storage, so it should not be kept across later
// additions, which can move the elements.
ModelEffectLightning* CEffectComponent::AddLightning(uint64_t token, void* object) {
    ModelEffectLightning& system = m_lightning[m_lightning.Add({token, object, {}})];
    return &system;
}

// A new streak starts unattached, with no anchors and no unused slots. The result points into
// m_streaks and is subject to the same moves as the result of AddLightning.
ModelEffectStreak* CEffectComponent::AddStreak(uint64_t token, void* object, uint32_t slotCount) {
    ModelEffectStreak& streak = m_streaks[m_streaks.Add({token, object, nullptr, slotCount, 0, {}})];
    return &streak;
}

const ModelEffectStreak* CEffectComponent::FindStreak(const void* object) const {
    for (const ModelEffectStreak& streak : m_streaks)
        if (streak.object == object)
            return &streak;
    return nullptr;
}

void CEffectComponent::RemoveStreak(const void* object) {
    // Removes each streak with this object, not just the first. Counting down keeps the remaining
    // indices valid, because an element moved into the gap comes from the part already checked.
    for (uint32_t i = m_streaks.Count(); i-- > 0;)
        if (m_streaks[i].object == object)
            m_streaks.DeleteUnordered(i);
}

// Takes over the references and arrays in the entry; callers must not free them afterwards. The
// list keeps one entry per token, in TokenLess order.
void CEffectComponent::StoreOverride(ModelMaterialOverride entry) {
    TFArray<ModelMaterialOverride> dropped;
    ModelMaterialOverride old = {};
    // An entry for token 0 covers the whole model, so it replaces the full list, including
    // token-specific entries. With an empty list it takes the normal insertion path and lands at
    // index 0.
    if (!entry.materialToken && m_overrides.Count()) {
        dropped.Swap(m_overrides);
        m_overrides.SetGrowStep(6);
        m_overrides.Add(entry);
    } else {
        // Finds the first entry not below the new token. With tokens 5 and 9 stored, 7 stops at
        // index 1 and is inserted there, while 9 stops at index 1 and replaces that entry.
        uint32_t at = 0;
        while (at < m_overrides.Count() && TokenLess(m_overrides[at].materialToken, entry.materialToken))
            ++at;
        if (at < m_overrides.Count() && m_overrides[at].materialToken == entry.materialToken) {
            old = m_overrides[at];
            m_overrides[at] = entry;
        } else {
            m_overrides.InsertAt(entry, at);
        }
    }
    // The old entries are released only after the new one is stored. The new entry already has its
    // own references, so a material or texture used by both does not drop to zero in between.
    FreeOverride(&old);
    for (ModelMaterialOverride& e : dropped)
        FreeOverride(&e);
    // Before the load is finalized the entry is only stored; Loaded applies the stored list later.
    // Afterwards the whole list is applied again, not just the new entry, so that token order
    // still decides which override wins.
    if (m_owner->IsLoadFinalized())
        ApplyOverrides(nullptr);
}

void CEffectComponent::SetTextureOverride(const wchar* name, uint64_t materialToken, int32_t count,
                                          CIGrTexture* const* textures, uint32_t loadParam1, uint32_t loadParam2,
                                          uint32_t passOn) {
    // A change of override discards the remembered constants, so ReapplyConstants replays only
    // those set since the last override change. The other two override setters do the same.
    m_constants.Free();
    ModelMaterialOverride entry = {};
    entry.materialToken = materialToken;
    if (name) {
        // The length includes the terminator. The name is copied because the entry outlives the
        // call and FreeOverride deletes the array.
        const uint32_t chars = StrLen(name) + 1;
        entry.name = new wchar[chars];
        memcpy(entry.name, name, chars * sizeof(wchar));
    }
    entry.textureCount = count;
    // A count of -1 or a null array leaves entry.textures null; ApplyOverrideToSubmodels then
    // takes the textures from the file's material.
    if (count > 0 && textures) {
        entry.textures = new CIGrTexture*[static_cast<uint32_t>(count)];
        for (int32_t i = 0; i < count; ++i) {
            entry.textures[i] = textures[i];
            ModelGraphics()->AddRefTexture(textures[i]);
        }
    }
    entry.loadParam1 = loadParam1;
    entry.loadParam2 = loadParam2;
    entry.passOn = passOn;
    StoreOverride(entry);
}

void CEffectComponent::SetMaterialOverride(CIGrMaterial* material, uint64_t materialToken, uint32_t passOn) {
    m_constants.Free();
    ModelMaterialOverride entry = {};
    entry.materialToken = materialToken;
    entry.material = material;
    // This reference belongs to the entry and is given back by FreeOverride, independently of the
    // one the caller holds.
    ModelGraphics()->AddRefMaterial(material);
    entry.passOn = passOn;
    StoreOverride(entry);
}

// Clearing stores an entry with neither name nor material instead of deleting one. When applied,
// that entry makes ApplyOverrideToSubmodels rebuild the file's material, and with passOn set it
// carries the reset to linked children. Token 0 resets the whole model and drops the other
// entries.
void CEffectComponent::ClearOverride(uint64_t materialToken) {
    m_constants.Free();
    ModelMaterialOverride entry = {};
    entry.materialToken = materialToken;
    entry.passOn = 1;
    StoreOverride(entry);
}

void CEffectComponent::ApplyOverrides(CModel* child) {
    // Entries may be replaced by the calls below when a child passes them
    // back; work on a snapshot of the list's order.
    for (uint32_t e = 0; e < m_overrides.Count(); ++e) {
        const ModelMaterialOverride entry = m_overrides[e];
        if (entry.passOn && m_owner->m_linkc) {
            ModelLinkComponent* links = m_owner->m_linkc;
            for (ModelLinkGroup* group = links->groups.Head(); group; group = links->groups.Next(group))
                for (uint32_t i = group->links.Count(); i-- > 0;) {
                    const ModelLinkRecord& record = group->links[i];
                    // Only links that ask for overrides take part, and a given child narrows the
                    // pass to its own links. Material tokens are not checked here; the child
                    // matches them against its own submodels.
                    if (!(record.flags & MODEL_LINK_MATERIAL_OVERRIDES) || (child && record.child != child))
                        continue;
                    // The child stores the override as its own, so passOn carries it further down
                    // the link tree. A clearing entry takes the texture path with a null name and
                    // count 0, which gives the child the same entry ClearOverride would have made.
                    if (entry.material)
                        record.child->SetMaterialOverride(entry.material, entry.materialToken, entry.passOn);
                    else
                        record.child->SetTextureOverride(entry.name, entry.materialToken, entry.textureCount,
                                                         entry.textures, entry.loadParam1, entry.loadParam2,
                                                         entry.passOn);
                }
        }
        // With a child given, this model's own submodels already have their overrides and are left
        // alone.
        if (!child)
            ApplyOverrideToSubmodels(entry);
    }
}

// Applies one entry to each submodel whose file material has the entry's token, or to every
// submodel for token 0. A submodel without a file material counts as token 0, so only a
// whole-model entry reaches it.
void CEffectComponent::ApplyOverrideToSubmodels(const ModelMaterialOverride& entry) {
    CModel* model = m_owner;
    if (!model->m_model)
        return;
    IModelGraphics* graphics = ModelGraphics();
    for (uint32_t s = 0; s < model->m_submodelData.Count(); ++s) {
        ModelSubmodel& submodel = model->m_submodelData[s];
        const ModelMaterialData* fileMaterial = submodel.material;
        const uint64_t token = fileMaterial ? fileMaterial->token : 0;
        if (entry.materialToken && token != entry.materialToken)
            continue;
        const uint32_t own = fileMaterial ? fileMaterial->textures.count : 0;
        // A negative count means as many textures as the file's material has. If that is 3, a
        // count of -1 gives n = 3 and a count of 2 gives n = 2.
        const uint32_t n = entry.textureCount < 0 ? own : static_cast<uint32_t>(entry.textureCount);
        // Keeps the writes below inside the fixed array. A submodel with a count of 16 or more is
        // skipped and keeps its current material.
        if (n >= EFFECT_MAX_OVERRIDE_TEXTURES)
            continue;
        CIGrTexture* textures[EFFECT_MAX_OVERRIDE_TEXTURES] = {};
        for (uint32_t i = 0; i < n; ++i) {
            if (entry.textures && entry.textureCount != -1 && entry.textures[i]) {
                textures[i] = entry.textures[i];
                graphics->AddRefTexture(textures[i]);
            } else {
                // Slots the override leaves empty fall back to the file material's texture at the
                // same index; past that material's own count, a null material is passed. Both
                // branches must leave a reference in the slot, because the loop at the end
                // releases all n.
                textures[i] = graphics->GetMaterialTexture(i < own ? fileMaterial : nullptr, i, &model->m_blitTextures);
            }
        }
        CIGrMaterial* material = nullptr;
        // A name takes precedence over a material pointer, and an entry with neither restores the
        // file's material. The flag has to follow the choice, because ApplyConstant uses it to
        // decide which submodels receive constants.
        if (entry.name) {
            material = graphics->LoadMaterial(entry.name, n, textures, entry.loadParam1, entry.loadParam2);
            submodel.flags |= SUBMODEL_FLAG_MATERIAL_OVERRIDDEN;
        } else if (!entry.material) {
            material = graphics->BuildMaterial(fileMaterial, model->m_memCategory, &model->m_blitTextures);
            submodel.flags &= ~SUBMODEL_FLAG_MATERIAL_OVERRIDDEN;
        } else {
            material = entry.material;
            // The extra reference balances the release below, which is shared with the loaded and
            // built materials. Without it the entry's own reference would be used up after the
            // first submodel.
            graphics->AddRefMaterial(material);
            submodel.flags |= SUBMODEL_FLAG_MATERIAL_OVERRIDDEN;
        }
        // If no material was obtained, the submodel keeps the one it has.
        if (material) {
            graphics->SetSubmodelMaterial(model->m_model, s, material);
            graphics->ReleaseMaterial(material);
        }
        for (uint32_t i = 0; i < n; ++i)
            graphics->ReleaseTexture(textures[i]);
    }
}

// Remembers the value and, once the model is loaded, applies it at once. Only token and value are
// remembered; overriddenOnly and submodel affect just the immediate update, and a later replay
// goes through ApplyConstant for all submodels.
void CEffectComponent::SetConstant(uint32_t token, const float value[4], bool overriddenOnly, int32_t submodel) {
    uint32_t at = 0;
    while (at < m_constants.Count() && m_constants[at].token < token)
        ++at;
    if (at < m_constants.Count() && m_constants[at].token == token) {
        memcpy(m_constants[at].value, value, sizeof(m_constants[at].value));
    } else {
        ModelEffectConstantEntry entry = {token, {value[0], value[1], value[2], value[3]}};
        m_constants.InsertAt(entry, at);
    }
    CModel* model = m_owner;
    if (!model->IsLoadFinalized() || !model->m_model)
        return;
    // With overriddenOnly, ApplyConstant picks the submodels that qualify. Otherwise the constant
    // is set without that check, on the whole model for a negative index or on the one submodel.
    if (overriddenOnly)
        ApplyConstant(token, value, submodel);
    else if (submodel < 0)
        ModelGraphics()->SetConstant(model->m_model, token, value);
    else
        ModelGraphics()->SetSubmodelConstant(model->m_model, static_cast<uint32_t>(submodel), token, value);
}

// Sets the constant only where the file's material declares it or the material is overridden. An
// overriding material's own constants are not looked up, so the flag alone qualifies it. A
// negative submodel means all of them.
void CEffectComponent::ApplyConstant(uint32_t token, const float value[4], int32_t submodel) {
    CModel* model = m_owner;
    if (!model->m_model)
        return;
    for (uint32_t s = 0; s < model->m_submodelData.Count(); ++s) {
        if (submodel >= 0 && static_cast<uint32_t>(submodel) != s)
            continue;
        const ModelSubmodel& data = model->m_submodelData[s];
        bool declared = (data.flags & SUBMODEL_FLAG_MATERIAL_OVERRIDDEN) != 0;
        if (!declared && data.material)
            for (uint32_t c = 0; c < data.material->constants.count && !declared; ++c)
                declared = data.material->constants.data[c].name == token;
        if (declared)
            ModelGraphics()->SetSubmodelConstant(model->m_model, s, token, value);
    }
}

void CEffectComponent::ReapplyConstants() {
    for (const ModelEffectConstantEntry& entry : m_constants)
        ApplyConstant(entry.token, entry.value, -1);
}

// The value is stored in either case; before the load is finalized, it waits for Loaded to apply
// it.
void CEffectComponent::SetEffectConstant(uint32_t token, uint32_t second, const float value[4], bool toChildren) {
    m_effectToken = token;
    m_effectSecond = second;
    memcpy(m_effectValue, value, sizeof(m_effectValue));
    if (toChildren)
        m_flags |= 1;
    else
        m_flags &= ~1u;
    if (m_owner->IsLoadFinalized())
        ApplyEffectConstant(nullptr);
}

void CEffectComponent::ApplyEffectConstant(CModel* child) {
    CModel* model = m_owner;
    if ((m_flags & 1) && model->m_linkc) {
        ModelLinkComponent* links = model->m_linkc;
        for (ModelLinkGroup* group = links->groups.Head(); group; group = links->groups.Next(group))
            for (uint32_t i = 0; i < group->links.Count(); ++i) {
                const ModelLinkRecord& record = group->links[i];
                // Passing true makes the child hand the constant on to its own children, so it
                // travels down the tree through links that carry this flag.
                if ((record.flags & MODEL_LINK_EFFECT_CONSTANT) && (!child || record.child == child))
                    record.child->SetEffectConstant(m_effectToken, m_effectSecond, m_effectValue, true);
            }
    }
    // A call for one child only forwards the constant; the rest concerns this model's own
    // submodels and needs the graphics model.
    if (child || !model->m_model)
        return;
    bool changed = false;
    for (uint32_t s = 0; s < model->m_submodelData.Count(); ++s) {
        const ModelSubmodel& data = model->m_submodelData[s];
        // Submodels that already have this technique, parameter and value are skipped, so setting
        // the same effect constant again does not queue the model as changed.
        if (data.technique == m_effectToken && data.parameter == m_effectSecond &&
            SameValue(data.color, m_effectValue))
            continue;
        model->SetSubmodelTechnique(s, m_effectToken, m_effectSecond, m_effectValue);
        changed = true;
    }
    if (changed)
        ModelQueueChanged(model);
}

// Registers at most once per target, however many points and streaks use it. OnModelDestroyed
// removes a single entry and the destructor unregisters once per entry, so a duplicate would break
// both.
void CEffectComponent::Watch(CModel* target) {
    for (CModel* watched : m_watched)
        if (watched == target)
            return;
    m_watched.Add(target);
    target->RegisterNotifier(this);
}

void CEffectComponent::LightningSetActionPoints(uint64_t lightningToken, CModel* target, uint32_t count,
                                                const uint64_t* sourcePoints, const uint64_t* destinationPoints) {
    // Points on the owner itself are not accepted as targets here, unlike in StreakSetAnchors.
    if (!target || target == m_owner || !count)
        return;
    Watch(target);
    // Until the graphics model exists, requests are collected per lightning token and replayed by
    // Loaded. The target is already watched, so a target that dies while waiting is taken out of
    // the queue.
    if (!m_owner->m_model) {
        ModelPendingActionGroup* group = nullptr;
        for (ModelPendingActionGroup& g : m_pendingPoints)
            if (g.lightningToken == lightningToken)
                group = &g;
        if (!group) {
            group = &m_pendingPoints[m_pendingPoints.Add({lightningToken, {}})];
            group->points.SetGrowStep(64);
        }
        for (uint32_t i = 0; i < count; ++i) {
            bool found = false;
            // A repeated source point overwrites the waiting one, so the last request wins. If A
            // is sent to X and then to Y, only A to Y is replayed.
            for (ModelPendingActionPoint& p : group->points)
                if (p.source == sourcePoints[i]) {
                    p.target = target;
                    p.destination = destinationPoints[i];
                    found = true;
                }
            if (!found)
                group->points.Add({target, sourcePoints[i], destinationPoints[i]});
        }
        return;
    }
    ModelEffectLightning* system = nullptr;
    for (ModelEffectLightning& s : m_lightning)
        if (s.token == lightningToken) {
            system = &s;
            break;
        }
    char text[64];
    if (!system) {
        TokenText(lightningToken, text, 33);
        ModelLog(m_owner, LOG_ERROR, "LightningSetActionPoints: lightning '%s' not found.", text);
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        ModelEffectLightningPoint* point = nullptr;
        for (ModelEffectLightningPoint& p : system->points)
            if (p.token == sourcePoints[i]) {
                point = &p;
                break;
            }
        // An unknown source point is logged and skipped; the remaining points are still connected.
        if (!point) {
            TokenText(sourcePoints[i], text, 33);
            ModelLog(m_owner, LOG_ERROR, "LightningSetActionPoints: source action point '%s' not found", text);
            continue;
        }
        const int32_t bone = target->GetBoneIndex(destinationPoints[i]);
        if (bone < 0) {
            char name[256];
            TokenText(destinationPoints[i], text, 33);
            ModelName(target, name, sizeof(name));
            ModelLog(m_owner, LOG_ERROR,
                     "LightningSetActionPoints: destination action point '%s' not found on model '%s'", text, name);
            // With no such bone on the target, the point goes back to this model (null target) and
            // its default bone, dropping an earlier connection.
            point->target = nullptr;
            point->targetBone = point->defaultBone;
        } else {
            point->target = target;
            point->targetBone = bone;
        }
    }
}

void CEffectComponent::StreakSetAnchors(uint64_t streakToken, CModel* target, uint32_t count,
                                        const uint64_t* anchorTokens) {
    if (!target)
        return;
    // The owner is a valid target but needs no watching, since this component is deleted with its
    // model's effect data.
    if (target != m_owner)
        Watch(target);
    if (!m_owner->m_model) {
        ModelPendingAnchors* request = nullptr;
        for (ModelPendingAnchors& r : m_pendingAnchors)
            if (r.streakToken == streakToken)
                request = &r;
        if (!request)
            request = &m_pendingAnchors[m_pendingAnchors.Add({streakToken, nullptr, {}})];
        // A streak has one waiting request, and a new one replaces both target and anchors.
        // Lightning requests, by contrast, are merged point by point.
        request->target = target;
        request->tokens.SetCount(0);
        request->tokens.AddArray(anchorTokens, count);
        return;
    }
    ModelEffectStreak* streak = nullptr;
    for (ModelEffectStreak& s : m_streaks)
        if (s.token == streakToken) {
            streak = &s;
            break;
        }
    // A streak that is already attached keeps its anchors; later requests for it are ignored.
    if (!streak || streak->attachedTo)
        return;
    // All bones are looked up before the streak is touched, so one missing bone leaves it
    // unchanged. This includes anchors beyond the slot count, which would not be used.
    TFArray<int32_t> bones;
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t bone = target->GetBoneIndex(anchorTokens[i]);
        if (bone < 0)
            return;
        bones.Add(bone);
    }
    // Anchors are cut to the slots available, and fewer than two are refused. With 8 slots, 5
    // anchors give n = 5 and 3 unused slots, while 10 anchors give n = 8 and none unused.
    const uint32_t n = count < streak->slotCount ? count : streak->slotCount;
    if (n < 2)
        return;
    streak->attachedTo = target;
    streak->unusedSlots = streak->slotCount - n;
    streak->anchors.SetCount(0);
    for (uint32_t i = 0; i < n; ++i)
        streak->anchors.Add({anchorTokens[i], bones[i]});
}

// Nothing is done when a watched model reports its load; the owner's own load arrives through
// Loaded.
void CEffectComponent::OnModelLoaded(IModel*) {}

void CEffectComponent::Loaded() {
    ASSERTMSG(m_owner->m_model, "m_model->m_model");
    // Overrides go before constants, because ApplyConstant relies on the overridden flag that they
    // set on the submodels.
    ApplyOverrides(nullptr);
    ReapplyConstants();
    ApplyEffectConstant(nullptr);
    TFArray<ModelPendingActionGroup> points;
    // The queue is moved to a local array before replaying. With m_model present the calls now
    // connect directly instead of queueing, and the member is left empty.
    points.Swap(m_pendingPoints);
    for (ModelPendingActionGroup& group : points)
        for (const ModelPendingActionPoint& p : group.points)
            LightningSetActionPoints(group.lightningToken, p.target, 1, &p.source, &p.destination);
    TFArray<ModelPendingAnchors> anchors;
    anchors.Swap(m_pendingAnchors);
    for (ModelPendingAnchors& request : anchors)
        StreakSetAnchors(request.streakToken, request.target, request.tokens.Count(), request.tokens.Ptr());
}

// Drops each use of the dying model: waiting requests, lightning targets, attached streaks and the
// watch entry. The pointer is only compared here, not followed.
void CEffectComponent::OnModelDestroyed(IModel* dying) {
    CModel* model = static_cast<CModel*>(dying);
    for (uint32_t g = m_pendingPoints.Count(); g-- > 0;) {
        TFArray<ModelPendingActionPoint>& points = m_pendingPoints[g].points;
        for (uint32_t i = points.Count(); i-- > 0;)
            if (points[i].target == model)
                points.RemoveAt(i);
        // A group left without points is removed as well; counting down keeps the outer index
        // valid.
        if (!points.Count())
            m_pendingPoints.RemoveAt(g);
    }
    for (ModelEffectLightning& system : m_lightning)
        for (ModelEffectLightningPoint& point : system.points)
            if (point.target == model) {
                // A lightning point survives the loss of its target by returning to its default
                // bone on this model. Attached streaks are deleted outright below.
                point.target = nullptr;
                point.targetBone = point.defaultBone;
            }
    for (uint32_t i = m_pendingAnchors.Count(); i-- > 0;)
        if (m_pendingAnchors[i].target == model)
            m_pendingAnchors.RemoveAt(i);
    for (uint32_t i = m_streaks.Count(); i-- > 0;)
        if (m_streaks[i].attachedTo == model)
            m_streaks.DeleteUnordered(i);
    for (uint32_t i = 0; i < m_watched.Count(); ++i)
        if (m_watched[i] == model) {
            // Taking the model off the list keeps the destructor from calling UnregisterNotifier
            // on a dead model. Watch allows one entry per model, so the search can stop here.
            m_watched.DeleteUnordered(i);
            return;
        }
    ASSERTMSG(false, "index != (unsigned)-1");
}

// The component is created on first use, and the CModel setters below go through here, so even a
// clearing call creates one. The model owns it until ModelEffectComponentDestroy.
CEffectComponent* CModel::EnsureEffectComponent() {
    if (!m_effectc)
        m_effectc = new CEffectComponent(this);
    return m_effectc;
}

void CModel::SetTextureOverride(const wchar* name, uint64_t materialToken, int32_t count,
                                CIGrTexture* const* textures, uint32_t loadParam1, uint32_t loadParam2,
                                uint32_t passOn) {
    EnsureEffectComponent()->SetTextureOverride(name, materialToken, count, textures, loadParam1, loadParam2,
                                                passOn);
}

void CModel::SetMaterialOverride(CIGrMaterial* material, uint64_t materialToken, uint32_t passOn) {
    EnsureEffectComponent()->SetMaterialOverride(material, materialToken, passOn);
}

void CModel::ClearOverride(uint64_t materialToken) {
    EnsureEffectComponent()->ClearOverride(materialToken);
}

void CModel::SetConstant(uint32_t token, const float value[4], bool overriddenOnly, int32_t submodel) {
    EnsureEffectComponent()->SetConstant(token, value, overriddenOnly, submodel);
}

void CModel::SetEffectConstant(uint32_t token, uint32_t second, const float value[4], bool toChildren) {
    EnsureEffectComponent()->SetEffectConstant(token, second, value, toChildren);
}

void CModel::LightningSetActionPoints(uint64_t lightningToken, CModel* target, uint32_t count,
                                      const uint64_t* sourcePoints, const uint64_t* destinationPoints) {
    EnsureEffectComponent()->LightningSetActionPoints(lightningToken, target, count, sourcePoints,
                                                      destinationPoints);
}

void CModel::StreakSetAnchors(uint64_t streakToken, CModel* target, uint32_t count, const uint64_t* anchorTokens) {
    EnsureEffectComponent()->StreakSetAnchors(streakToken, target, count, anchorTokens);
}

}  // namespace NModel

void ModelEffectComponentDestroy(NModel::CModel* model) {
    // Deleting a null pointer does nothing, so models that never used effects need no check.
    // Resetting the pointer lets EnsureEffectComponent create a new component instead of returning
    // the deleted one.
    delete model->m_effectc;
    model->m_effectc = nullptr;
}
