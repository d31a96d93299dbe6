/*
 * Builds graphics streaks from a model file's streak records and drives them in the animate pass.
 * A build checks each record, creates the streak with its usable anchors, adds a submodel drawn
 * from the streak's dynaset and registers the streak with the effect component. The update asks
 * that component whether the streak is tied to another model, places the anchors on that model's
 * bones or its own, sets emission and then advances the streak. Release has to undo the
 * registration before it gives the streak back.
 */
#include "Engine/Model/ModelEffectStreaks.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Effects/GrStreak.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelEffectComp.h"

#include <algorithm>

namespace NModel {

namespace {

// Anchor counts the streak can index with its 16-bit counters.
constexpr uint32_t MAX_STREAK_ANCHORS = 0xFFFE;

// Takes entries whose creation failed before a streak existed, and clears the pointer so that a
// second call releases nothing.
void ReleaseEntry(ModelStreakEntry& entry) {
    if (entry.streak)
        entry.streak->Release();
    entry.streak = nullptr;
}

// Fails only on too many anchors or an anchor index outside the table. Both checks run before the
// streak is created, so a failed entry holds none. Anchors on missing bones do not fail it, and a
// streak may end up with no anchors at all.
bool CreateStreak(CModel* model, const ModelStreakData* streaks, uint32_t index, const ModelStreak& record,
                  ModelStreakEntry* entry) {
    const std::vector<uint32_t> anchors = ModelCopyRecords(record.anchorIndices);
    if (anchors.size() > MAX_STREAK_ANCHORS) {
        ModelLog(model, LOG_ERROR, "Streak %u has %u anchors", index, static_cast<uint32_t>(anchors.size()));
        return false;
    }
    // One bad index rejects the whole streak: with 3 anchors in the table, an index of 9 is logged
    // and nothing is created.
    for (uint32_t a : anchors)
        if (a >= streaks->anchors.count) {
            ModelLog(model, LOG_ERROR, "Streak %u uses anchor %u of %u", index, a, streaks->anchors.count);
            return false;
        }
    // Filtered before creation, because the streak is told its anchor count up front and which
    // anchor is the last. The two lists stay parallel, so bones[i] belongs to kept[i].
    std::vector<ModelStreakAnchor> kept;
    std::vector<int32_t> bones;
    for (uint32_t a : anchors) {
        const ModelStreakAnchor anchor = ModelLoadRecord(streaks->anchors.data + a);
        const int32_t bone = model->GetBoneIndex(anchor.bone);
        if (bone < 0) {
            ModelEffectLogInvalidBone(model, "Anchor");
            continue;
        }
        kept.push_back(anchor);
        bones.push_back(bone);
    }
    const Vec3 acceleration = {record.acceleration[0], record.acceleration[1], record.acceleration[2]};
    const Vec3 velocity = {record.velocity[0], record.velocity[1], record.velocity[2]};
    entry->streak = GrStreakCreate(1, acceleration, record.spawnDist, record.texScale, record.noise, record.jitter,
                                   record.wind, velocity, record.flags, static_cast<uint32_t>(kept.size()));
    entry->local = (record.flags & GR_STREAK_LOCAL) != 0;
    for (size_t i = 0; i < kept.size(); ++i) {
        const ModelStreakAnchor& a = kept[i];
        // The last argument is true for the final usable anchor alone: with 3 kept, that is i = 2.
        const uint32_t id = entry->streak->AddAnchor(a.lifetime, a.falloff, a.texV, a.flags, i + 1 == kept.size());
        // An id of ~0u means there is no anchor to address. It gets no entry, so entry->anchors
        // can be shorter than kept, and later calls must use the stored id and not the position in
        // the list.
        if (id == ~0u)
            continue;
        entry->streak->SetAnchorColors(id, a.colorStart, a.colorEnd);
        entry->anchors.push_back({bones[i], a.bone, id, a.colorStart, a.colorEnd});
    }
    return true;
}

// The anchors follow, in world space, the bones the game named on another
// model; slots beyond them are hidden at the last of those bones.
void PlaceOnOtherModel(const ModelStreakEntry& entry, const ModelEffectStreak& anchored) {
    const CModel* target = anchored.attachedTo;
    // Holds no usable matrix until placed is true.
    Mat34 last;
    bool placed = false;
    for (uint32_t i = 0; i < entry.anchors.size(); ++i) {
        // With three slots and two named bones, slots 0 and 1 take their own bones, and slot 2
        // takes the matrix of slot 1 and is passed as not visible.
        const bool own = i < anchored.anchors.Count();
        if (own) {
            Mat34 world;
            // A named bone that gives no valid matrix leaves its slot where it was, and last keeps
            // the bone before it for the slots beyond.
            if (!target->GetWorldBoneMatrix(anchored.anchors[i].bone, &world) || !MathMat34IsValid(world))
                continue;
            last = world;
            placed = true;
        }
        if (placed)
            entry.streak->SetAnchorTransform(entry.anchors[i].anchor, last,
                                             own && target->IsBoneShown(anchored.anchors[i].bone));
    }
}

}  // namespace

uint32_t ModelStreaksBuild(CModel* model, const ModelFileData* data, uint32_t materialCount,
                           const ModelMaterialData* const* materials, const ModelEffectBuildOut& out) {
    ModelStreaksRelease(model);
    if (!data || !data->streakData || !data->streakData->streaks.count)
        return 0;
    auto* component = new ModelStreakComponent;
    const ModelStreakData* streaks = data->streakData;
    for (uint32_t i = 0; i < streaks->streaks.count; ++i) {
        const ModelStreak record = ModelLoadRecord(streaks->streaks.data + i);
        // Null when the permutation does not use this material; the record is then skipped without
        // a log line.
        const ModelMaterialData* material = ModelEffectMaterialAt(record.materialIndex, materialCount, materials);
        if (!material)
            continue;
        ModelStreakEntry entry = {nullptr, 0, -1, record.bone, false, {}};
        if (!CreateStreak(model, streaks, i, record, &entry)) {
            ReleaseEntry(entry);
            continue;
        }
        // Read before the submodel is appended, so it is the index the new one gets: 1 when the
        // model already has one.
        entry.submodel = model->m_submodelData.Count();
        // A negative bone, from a zero token or a token the skeleton lacks, makes the update
        // ignore bone visibility for this streak.
        entry.bone = record.bone ? model->GetBoneIndex(record.bone) : -1;
        ModelEffectAddSubmodel(model, material, entry.streak->GetDynaset(), entry.bone, out);
        // Known to the effect component by its token, so that the game can
        // anchor it to another model.
        model->EnsureEffectComponent()->AddStreak(record.bone, entry.streak,
                                                  static_cast<uint32_t>(entry.anchors.size()));
        // The vector's entry now owns the streak reference; the moved-from entry has no destructor
        // that would release it.
        component->streaks.push_back(std::move(entry));
    }
    if (component->streaks.empty()) {
        delete component;
        return 0;
    }
    model->m_streakc = component;
    return static_cast<uint32_t>(component->streaks.size());
}

void ModelStreaksRelease(CModel* model) {
    ModelStreakComponent* component = model->m_streakc;
    if (!component)
        return;
    model->m_streakc = nullptr;
    for (ModelStreakEntry& entry : component->streaks) {
        // The effect component finds streaks by pointer, so it must forget this one before the
        // reference goes.
        if (model->m_effectc)
            model->m_effectc->RemoveStreak(entry.streak);
        ReleaseEntry(entry);
    }
    delete component;
}

void ModelStreaksUpdate(CModel* model, float t, const Vec3& windForce) {
    ModelStreakComponent* component = model->m_streakc;
    if (!component)
        return;
    const bool hidden = (model->m_flags & MODEL_FLAG_HIDDEN) != 0;
    const bool stopping = (model->m_flags & MODEL_FLAG_EFFECTS_STOPPING) != 0;
    const float scale = model->GetScale();
    for (ModelStreakEntry& entry : component->streaks) {
        // Looked up on each pass because the tie can end at any time: once attachedTo is null, the
        // streak returns to its own bones.
        const ModelEffectStreak* anchored = model->m_effectc ? model->m_effectc->FindStreak(entry.streak) : nullptr;
        if (anchored && !anchored->attachedTo)
            anchored = nullptr;
        if (t > 0.000001f && anchored) {
            PlaceOnOtherModel(entry, *anchored);
        } else if (t > 0.000001f) {
            for (const ModelStreakAnchorEntry& a : entry.anchors) {
                Mat34 transform;
                const bool placed = entry.local ? model->GetLocalBoneMatrix(a.bone, &transform)
                                                : model->GetWorldBoneMatrix(a.bone, &transform);
                // An anchor without a valid matrix keeps its previous place for this pass.
                if (!placed || !MathMat34IsValid(transform))
                    continue;
                entry.streak->SetAnchorTransform(a.anchor, transform, model->IsBoneShown(a.bone));
            }
        }
        const bool shown = entry.bone < 0 || model->IsBoneShown(entry.bone);
        // Set before Advance, so that the step already works with this pass's state. Both calls
        // run even when t is 0.
        entry.streak->SetEmitting(shown && !hidden && !stopping);
        entry.streak->Advance(t, windForce, scale);
    }
}

float ModelStreaksTimeLeft(const CModel* model) {
    float left = 0.0f;
    if (model->m_streakc)
        for (const ModelStreakEntry& entry : model->m_streakc->streaks)
            left = std::max(left, entry.streak->GetMaxRemainingLife());
    return left;
}

void ModelStreaksResetDefaults(CModel* model) {
    if (!model->m_streakc)
        return;
    for (const ModelStreakEntry& streak : model->m_streakc->streaks)
        if (streak.streak)
            for (const ModelStreakAnchorEntry& anchor : streak.anchors)
                streak.streak->SetAnchorColors(anchor.anchor, anchor.colorStart, anchor.colorEnd);
}

}  // namespace NModel
