/*
 * Looks up a model's animatable items by token or id with linear scans, where a miss is
 * MODEL_ANIM_NO_INDEX, and root motions with a binary search, where a miss is null. The
 * first-match calls for UV inputs, streaks and anchors start their next-match versions from
 * MODEL_ANIM_NO_INDEX, so one loop serves both. A caller walks duplicates by passing each returned
 * index back in. The effect lookups expect the matching Has call to have returned true. Visibility
 * track bones are the one result kept between calls, in the model's animation state.
 */
#include "Engine/Model/ModelAnimDataSource.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelAnimState.h"
#include "Engine/Model/ModelEffectClouds.h"
#include "Engine/Model/ModelEffectLightning.h"
#include "Engine/Model/ModelEffectStreaks.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelFileFormat.h"

#include <cstddef>
#include <cstring>

namespace NModel {

namespace {

// The first (group, item) after none whose item token is `token`.
template <typename Group, typename Items>
void FindFirstItem(const std::vector<Group>& groups, Items Group::*items, uint64_t token, uint32_t* group,
                   uint32_t* item) {
    *group = *item = MODEL_ANIM_NO_INDEX;
    // Groups are searched in order, then items inside each, so among duplicates the lowest group
    // wins. For items {A} and {B, A}, token B gives group 1, item 0.
    for (uint32_t g = 0; g < groups.size(); ++g) {
        const auto& list = groups[g].*items;
        for (uint32_t i = 0; i < list.size(); ++i)
            if (list[i].token == token) {
                *group = g;
                *item = i;
                // Leaving both loops keeps the first match; a break would let a later group
                // overwrite it.
                return;
            }
    }
}

// The next index after `index` (none: from the start) whose token matches.
template <typename T>
uint32_t FindNextToken(const std::vector<T>& list, uint32_t index, uint64_t token) {
    // With matches at 1 and 4, MODEL_ANIM_NO_INDEX gives 1, then 1 gives 4, then 4 gives
    // MODEL_ANIM_NO_INDEX.
    for (uint32_t i = index == MODEL_ANIM_NO_INDEX ? 0 : index + 1; i < list.size(); ++i)
        if (list[i].token == token)
            return i;
    return MODEL_ANIM_NO_INDEX;
}

}  // namespace

const CModelVisTrackBones* CModel::GetVisTrackBones(const ModelAnimationData* animation) {
    const uint32_t count = animation ? animation->visTrackData.count : 0;
    // Returning here keeps animations without visibility tracks from adding a cache entry.
    if (!count)
        return nullptr;
    CModelVisTrackBones& node = EnsureAnimState()->m_visTrackBones[animation->token];
    // Set before the cache test, so that a reused entry still points at the track data of the
    // animation passed last.
    node.tracks = animation->visTrackData.data;
    // A token seen again with another track count (another file's animation
    // of that token) is resolved again.
    if (node.trackCount == count && node.bones.size() == count)
        return &node;
    node.trackCount = count;
    node.bones.resize(count);
    const uint8_t* records = reinterpret_cast<const uint8_t*>(animation->visTrackData.data);
    for (uint32_t t = 0; t < count; ++t) {
        // Packed records: the token is read by its bytes.
        uint64_t token;
        memcpy(&token, records + sizeof(ModelVisTrackData) * t + offsetof(ModelVisTrackData, boneToken),
               sizeof(token));
        // The result is stored as it comes, so slot t belongs to record t whatever the lookup
        // gives.
        node.bones[t] = GetBoneIndex(token);
    }
    return &node;
}

uint32_t CModel::FindUVAnim(uint32_t uvAnimId, uint32_t* submodel, uint32_t* input) const {
    return FindNextUVAnim(uvAnimId, MODEL_ANIM_NO_INDEX, submodel, input);
}

// The returned index counts texture input bindings, not submodels, and is what the next call takes
// as its index. Both outputs are cleared first, so a miss never leaves the previous match in them.
uint32_t CModel::FindNextUVAnim(uint32_t uvAnimId, uint32_t index, uint32_t* submodel, uint32_t* input) const {
    const uint32_t count = m_submodelTextureInputs.Count();
    ASSERTMSG(index == MODEL_ANIM_NO_INDEX || index < count,
              "index == (unsigned)-1 || index < m_submodelToUVAnim.Count()");
    *submodel = *input = MODEL_ANIM_NO_INDEX;
    for (uint32_t i = index == MODEL_ANIM_NO_INDEX ? 0 : index + 1; i < count; ++i) {
        const ModelSubmodelTextureInput& binding = m_submodelTextureInputs[i];
        if (binding.uvAnimId != uvAnimId)
            continue;
        *submodel = binding.submodel;
        *input = binding.uvPSInputIndex;
        return i;
    }
    return MODEL_ANIM_NO_INDEX;
}

bool CModel::HasStreaks() const { return m_streakc && !m_streakc->streaks.empty(); }

uint32_t CModel::GetStreak(uint64_t token) const {
    ASSERTMSG(m_streakc, "m_effectc && \"User of GetStreak must check HasStreaks first\"");
    return GetNextStreak(MODEL_ANIM_NO_INDEX, token);
}

uint32_t CModel::GetNextStreak(uint32_t index, uint64_t token) const {
    ASSERTMSG(m_streakc, "m_effectc && \"User of GetNextStreak must check HasStreaks first\"");
    ASSERTMSG(index == MODEL_ANIM_NO_INDEX || index < m_streakc->streaks.size(),
              "index == (unsigned)-1 || index < m_effectc->m_streaks.Count()");
    return FindNextToken(m_streakc->streaks, index, token);
}

uint32_t CModel::GetStreakAnchor(uint32_t streak, uint64_t token) const {
    ASSERTMSG(m_streakc, "m_effectc && \"User of GetStreakAnchor must check HasStreaks first\"");
    ASSERTMSG(streak < m_streakc->streaks.size(), "streak < m_effectc->m_streaks.Count()");
    return GetNextStreakAnchor(streak, MODEL_ANIM_NO_INDEX, token);
}

// The index counts within this one streak's anchors, so a search never crosses into another streak
// and must start again from MODEL_ANIM_NO_INDEX for each.
uint32_t CModel::GetNextStreakAnchor(uint32_t streak, uint32_t index, uint64_t token) const {
    ASSERTMSG(m_streakc, "m_effectc && \"User of GetNextStreakAnchor must check HasStreaks first\"");
    ASSERTMSG(streak < m_streakc->streaks.size(), "streak < m_effectc->m_streaks.Count()");
    const std::vector<ModelStreakAnchorEntry>& anchors = m_streakc->streaks[streak].anchors;
    ASSERTMSG(index == MODEL_ANIM_NO_INDEX || index < anchors.size(),
              "index == (unsigned)-1 || index < info.anchors.Count()");
    return FindNextToken(anchors, index, token);
}

bool CModel::HasClouds() const { return m_cloudc && !m_cloudc->clouds.empty(); }

// The token is compared with the emitters' tokens, not the cloud's. Nothing is returned, so a miss
// shows only as MODEL_ANIM_NO_INDEX in both outputs.
void CModel::GetCloudAndEmitter(uint64_t token, uint32_t* cloud, uint32_t* emitter) const {
    ASSERTMSG(m_cloudc, "m_effectc && \"User of GetCloudAndEmitter must check HasClouds first\"");
    FindFirstItem(m_cloudc->clouds, &ModelCloudEntry::emitters, token, cloud, emitter);
}

bool CModel::HasLightning() const { return m_lightningc && !m_lightningc->systems.empty(); }

void CModel::GetLightningAndBolt(uint64_t token, uint32_t* lightning, uint32_t* bolt) const {
    ASSERTMSG(m_lightningc, "m_effectc && \"User of GetLightningAndBolt must check HasLightning first\"");
    FindFirstItem(m_lightningc->systems, &ModelLightningEntry::bolts, token, lightning, bolt);
}

// The first bank that holds the token gives the file, whose table (sorted
// by token, high word first) is halved.
const ModelRootMotion* CModel::FindRootMotion(uint64_t sequence) const {
    const ModelAnimBankDirectory* bank = m_animationBanks;
    // The walk ends at the first bank that reports the sequence; if that bank's file has no record
    // for it, later banks are not tried.
    while (bank && !bank->Find(sequence, nullptr))
        bank = bank->m_next;
    const ModelFileRootMotion* root = bank && bank->bankModelFile ? bank->bankModelFile->m_rootData : nullptr;
    if (!root || !root->rootMotions.data)
        return nullptr;
    const ModelRootMotion* motions = static_cast<const ModelRootMotion*>(root->rootMotions.data);
    // The range excludes high, so an empty table skips the loop. With five records and the match
    // at 3, mid goes 2, 4, 3.
    uint32_t low = 0, high = root->rootMotions.count;
    while (low < high) {
        const uint32_t mid = low + (high - low) / 2;
        uint64_t token;
        memcpy(&token, &motions[mid].sequence, sizeof(token));
        if (token == sequence)
            return &motions[mid];
        // This must be the order the table is sorted in, or the search drops the half that holds
        // the record.
        if (ModelAnimTokenLess(token, sequence))
            low = mid + 1;
        else
            high = mid;
    }
    return nullptr;
}

}  // namespace NModel
