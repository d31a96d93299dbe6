/*
 * Turns the animation bank of a loaded model file into a sorted table of tokens and lengths, and
 * answers lookups by token from it. A table gets built either when FileLoaded is called or when
 * RefreshTable finds that the file has got far enough; both go through BuildFromFile, which reads
 * the chunk into plain arrays and hands them to BuildTable. Find relies on the order BuildTable
 * leaves behind. The free functions at the top read the duration and trigger times of a single
 * animation, and the duration also feeds the table.
 */
#include "Engine/Model/ModelAnimBank.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Model/Model.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace NModel {

// The result points into the animation's own data, so it is valid only as long as that data is.
// The size check covers the fixed header alone, not anything that follows it.
const Kit::KitAnimation* ModelAnimationKit(const ModelAnimationData* animation) {
    if (!animation || !animation->data.data || animation->data.bytes < sizeof(Kit::KitAnimation))
        return nullptr;
    return reinterpret_cast<const Kit::KitAnimation*>(animation->data.data);
}

float ModelAnimationDuration(const ModelAnimationData* animation) {
    if (!animation || !animation->data.data || animation->data.bytes < sizeof(Kit::KitAnimation))
        return 0.0f;
    const auto* kit = reinterpret_cast<const Kit::KitAnimation*>(animation->data.data);
    return Kit::KitLoadFloat(&kit->Duration);
}

// Only the low 32 bits of each stored token are compared with the key, and the first match wins.
// On failure outSeconds is left untouched, so callers must test the result.
bool ModelAnimationFindTrigger(const ModelAnimationData* animation, uint32_t key, float* outSeconds) {
    if (!animation || !animation->triggerTimes.data || !animation->triggerTokens.data)
        return false;
    // Times and tokens are two lists of the file: only pairs count.
    const uint32_t count = animation->triggerTimes.count < animation->triggerTokens.count
                               ? animation->triggerTimes.count
                               : animation->triggerTokens.count;
    const auto* times = reinterpret_cast<const uint8_t*>(animation->triggerTimes.data);
    const auto* tokens = reinterpret_cast<const uint8_t*>(animation->triggerTokens.data);
    for (uint32_t i = 0; i < count; ++i) {
        uint64_t token;
        // Copied bytewise, since the list data need not be aligned for a 64-bit read.
        memcpy(&token, tokens + sizeof(uint64_t) * i, sizeof(token));
        if (static_cast<uint32_t>(token) != key)
            continue;
        // Trigger times are fractions of the animation's length.
        float time;
        // For example, a stored 0.25 in an animation of 4 seconds gives 1.0 second.
        memcpy(&time, times + sizeof(float) * i, sizeof(time));
        *outSeconds = time * ModelAnimationDuration(animation);
        return true;
    }
    return false;
}

ModelAnimBankDirectory::ModelAnimBankDirectory(const wchar* name) : m_name(name ? StrDup(name) : nullptr) {}

ModelAnimBankDirectory::~ModelAnimBankDirectory() {
    if (bankModelFile) {
        // The notifier goes first, while this object's reference still keeps the file alive.
        bankModelFile->RemoveNotifier(this);
        bankModelFile->Release();
    }
    MemFree(m_name);
    MemFree(m_entries);
    m_pendingLink.Unlink();
}

uint32_t ModelAnimBankDirectory::ChunkEntryCount(const ModelFileAnimationBank* chunk) {
    return chunk ? chunk->animations.count + chunk->compoundAnimations.count : 0;
}

// Both arrays must hold ChunkEntryCount(chunk) elements, and chunk must not be null. Plain
// animations fill the front and compounds follow, so with 10 animations compound 2 lands at index
// 12.
void ModelAnimBankDirectory::ReadChunk(const ModelFileAnimationBank* chunk, uint64_t* tokens, float* lengths) {
    const uint32_t animCount = chunk->animations.count;
    for (uint32_t i = 0; i < animCount; ++i) {
        const ModelAnimationData* animation = ModelPtrAt(chunk->animations, i);
        tokens[i] = animation ? animation->token : 0;
        lengths[i] = ModelAnimationDuration(animation);
    }
    // Runs second because compound lengths are summed from the tokens and lengths stored above.
    // Parts of 0.5, 2.0 and 0.25 seconds give 2.75; a part not found in this bank adds nothing.
    for (uint32_t j = 0; j < chunk->compoundAnimations.count; ++j) {
        ModelCompoundAnimationData compound;
        memcpy(&compound, &chunk->compoundAnimations.data[j], sizeof(compound));
        // The parts are the start, loop and end animations.
        float length = 0.0f;
        uint32_t matched = 0;
        for (uint32_t i = 0; i < animCount && matched < 3; ++i) {
            if (tokens[i] == compound.start || tokens[i] == compound.loop || tokens[i] == compound.end) {
                length += lengths[i];
                ++matched;
            }
        }
        tokens[animCount + j] = compound.token;
        lengths[animCount + j] = length;
    }
}

bool ModelAnimBankDirectory::RefreshTable() {
    if (m_tableBuilt || !bankModelFile)
        return m_tableBuilt;
    const int32_t stage = bankModelFile->GetLoadStage();
    const bool read = stage == LOAD_STAGE_FILE_LOADED || stage == LOAD_STAGE_MATERIAL_LOADING ||
                      stage == LOAD_STAGE_MERGING || stage == LOAD_STAGE_READY || stage == LOAD_STAGE_FAILED;
    // A failed load counts as read too: without a bank chunk it gives an empty but built table, so
    // later calls return at once.
    if (read)
        BuildFromFile(bankModelFile);
    return m_tableBuilt;
}

void ModelAnimBankDirectory::BuildFromFile(const CModelFile* file) {
    const ModelFileAnimationBank* chunk = file ? file->m_animData : nullptr;
    const uint32_t count = ChunkEntryCount(chunk);
    std::vector<uint64_t> tokens(count);
    std::vector<float> lengths(count);
    // A null chunk counts as zero entries, which keeps it away from ReadChunk.
    if (count)
        ReadChunk(chunk, tokens.data(), lengths.data());
    BuildTable(count, tokens.data(), lengths.data());
}

void ModelAnimBankDirectory::FileLoaded(CModelFile* file) {
    BuildFromFile(file);
    // The first bank's properties are read with the model's other files.
    if (m_owner && m_owner->m_animationBanks != this && !m_propertiesApplied) {
        // Set before the call so that a repeated load notification does not apply the properties
        // again.
        m_propertiesApplied = true;
        m_owner->ApplyBankProperties(file->m_propData);
    }
    if (m_pendingLink.IsLinked()) {
        // By now the table is built and this bank is off the pending list, so the owner's call
        // sees both changes.
        m_pendingLink.Unlink();
        if (m_owner)
            m_owner->BindDeferredControls();
    }
}

void ModelAnimBankDirectory::BuildTable(uint32_t count, const uint64_t* tokens, const float* lengths) {
    char name[256] = "";
    for (uint32_t i = 0; i < count; ++i) {
        if (tokens[i])
            continue;
        // The name is converted only once, at the first empty token. Such entries are logged but
        // still stored.
        if (!name[0] && m_name)
            StrUtf16ToUtf8(name, m_name, sizeof(name));
        LogPrintf(LOG_ERROR, "Animation file %s contains empty animation names.", name);
    }
    // Drops the table of an earlier build; with a zero count the pointer stays null.
    MemFree(m_entries);
    m_entries = nullptr;
    if (count) {
        m_entries = static_cast<ModelAnimBankEntry*>(
            MemAlloc(2, count * static_cast<uint32_t>(sizeof(ModelAnimBankEntry)), 0, 0, __FILE__, __LINE__,
                     MODEL_MEM_CATEGORY, 0));
        for (uint32_t i = 0; i < count; ++i)
            m_entries[i] = {tokens[i], lengths[i]};
        // Find searches with the same comparison, so the two must change together.
        std::sort(m_entries, m_entries + count, [](const ModelAnimBankEntry& a, const ModelAnimBankEntry& b) {
            return ModelAnimTokenLess(a.token, b.token);
        });
    }
    m_entryCount = count;
    m_tableBuilt = true;
}

bool ModelAnimBankDirectory::Find(uint64_t token, float* outLength) const {
    const ModelAnimBankEntry* end = m_entries + m_entryCount;
    const ModelAnimBankEntry* begin = m_entries;
    const ModelAnimBankEntry* at = std::lower_bound(
        begin, end, token, [](const ModelAnimBankEntry& e, uint64_t t) { return ModelAnimTokenLess(e.token, t); });
    // lower_bound gives the first entry not less than the token, which may be a different one,
    // hence the equality test. An empty table ends here as well.
    if (at == end || at->token != token)
        return false;
    if (outLength)
        *outLength = at->length;
    return true;
}

}  // namespace NModel
