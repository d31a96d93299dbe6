/*
 * Loads the animation pack file, answers sequence, machine and lurk lookups, and hands fallbacks
 * and aim presets to the model runtime. Load opens the file and LoadPackFile fills the context,
 * which takes one pack file in its lifetime. The sequence and machine chunks stay locked until the
 * destructor because results point into them, while the other two are unlocked once registered.
 * The context is created through a property slot set up at startup, and AnimationContext prefers
 * an explicitly installed one.
 */
#include "Game/AgentView/AnimationContext.h"

#include "Core/Common/PropContext.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Model/ModelAnimState.h"
#include "Engine/Model/ModelIk.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Services/File3/FileArchive.h"
#include "Services/Packfile/PackFile.h"

#include <cstring>
#include <vector>

namespace Animation {

namespace {

constexpr uint32_t ANIM_MEM_ARENA = 2;
constexpr uint32_t ANIM_PATH_CHARS = 260;

uint64_t Key(uint32_t low, uint32_t high) {
    return uint64_t(high) << 32 | low;
}

// Lower bound on the 64-bit key, then a hit on both words.
template <typename T>
const T* FindByKey(const PackArray<T>& records, uint64_t key) {
    // The records must be in ascending order of their 64-bit key, or existing ones are missed.
    // Seeking 20 among 10, 20, 30: mid 1 is not below, so hi = 1; mid 0 is below, so lo = 1; the
    // search stops there and the key matches. Among equal keys the first is found.
    uint32_t lo = 0, hi = records.count;
    while (lo < hi) {
        // Written this way because lo + hi could overflow 32 bits.
        const uint32_t mid = lo + (hi - lo) / 2;
        if (Key(records.data[mid].keyLow, records.data[mid].keyHigh) < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    // The count test must come first: with no records, or a key above them all, lo is one past the
    // end.
    if (lo == records.count || Key(records.data[lo].keyLow, records.data[lo].keyHigh) != key)
        return nullptr;
    return &records.data[lo];
}

// The fallbacks of the model runtime's animation lookups.
void RegisterFallbacks(const PackAnimFallbacks* root) {
    // Clearing first means the table ends up with this file's fallbacks only.
    ModelAnimClearFallbacks();
    std::vector<uint64_t> fallbacks;
    for (uint32_t i = 0; i < root->records.count; ++i) {
        const PackAnimFallback& record = root->records.data[i];
        fallbacks.resize(record.fallbacks.count);
        // The copy suits keys that are not aligned for 64-bit reads, and is skipped for an empty
        // list, whose data may be null.
        if (record.fallbacks.count)
            memcpy(fallbacks.data(), record.fallbacks.data, sizeof(uint64_t) * record.fallbacks.count);
        ModelAnimSetFallbacks(Key(record.keyLow, record.keyHigh), record.fallbacks.count, fallbacks.data());
    }
}

// The inverse-kinematics configurations become presets of the model
// runtime's aim: the six words are the key and the two reference bones'
// tokens, the four floats the cone angle, the pitch limit, the negated near
// distance and the largest target speed, each joint a bone token with its
// limit, weight and blend factor. The presets are added to those already
// registered, not put in their place: the character view has registered its
// aim definitions by then.
void RegisterConfigs(const PackAnimIkConfigs* root) {
    // Four parallel arrays: entry j of each belongs to joint j. They are emptied for each record
    // but keep their storage.
    std::vector<uint64_t> tokens;
    std::vector<float> limits, weights, blends;
    for (uint32_t i = 0; i < root->records.count; ++i) {
        const PackAnimIkConfig& record = root->records.data[i];
        tokens.clear(), limits.clear(), weights.clear(), blends.clear();
        for (uint32_t j = 0; j < record.joints.count; ++j) {
            const PackAnimIkJoint& joint = record.joints.data[j];
            // Records are unpadded: the values are copied out, not referred to.
            const uint32_t a = joint.a, b = joint.b;
            const float values[3] = {joint.values[0], joint.values[1], joint.values[2]};
            tokens.push_back(Key(a, b));
            limits.push_back(values[0]);
            weights.push_back(values[1]);
            blends.push_back(values[2]);
        }
        uint32_t words[6];
        float floats[4];
        memcpy(words, record.values, sizeof(words));
        memcpy(floats, record.floats, sizeof(floats));
        NModel::ModelIKPresetDesc preset = {};
        preset.key = Key(words[0], words[1]);
        preset.tokenA = Key(words[2], words[3]);
        preset.tokenB = Key(words[4], words[5]);
        preset.coneAngle = floats[0];
        preset.pitchLimit = floats[1];
        preset.negatedNearDistance = floats[2];
        preset.maxTargetSpeed = floats[3];
        // The addresses are taken only after all joints are read, since push_back can move the
        // storage.
        preset.limits = limits.data();
        preset.weights = weights.data();
        preset.blends = blends.data();
        // Only the low three bits go on to the preset: 0xB becomes 3.
        preset.flags = record.flags & 7u;
        NModel::ModelIKRegisterPreset(static_cast<uint32_t>(tokens.size()), tokens.data(), preset);
    }
}

}  // namespace

// Returns the first timing whose model file converts to this id. A file id of 0 matches nothing,
// and timings that are null or have no file are passed over.
const Content::CLurkTiming* AnimFindLurkTiming(uint32_t fileId, const Content::CLurkDef* lurk) {
    if (!lurk) {
        LogPrintf(LOG_ERROR, "Animation: a lurk timing asked of no lurk");
        return nullptr;
    }
    for (uint32_t i = 0; fileId && i < lurk->GetTimingCount(); ++i) {
        const Content::CLurkTiming* timing = lurk->GetTiming(i);
        const wchar* file = timing ? timing->GetFileModel().str : nullptr;
        if (file && FileConvertPathToId(file, nullptr) == fileId)
            return timing;
    }
    return nullptr;
}

// Brings a path to the spelling used for the model lookup: '/' becomes a backslash, the first
// letter of each word is upper case and the rest lower, for the letters A to Z only. A word starts
// at the beginning and after a '/', so "art/MODEL/a1.dat" becomes "Art\Model\A1.dat".
bool AnimNormalizePath(const wchar* path, wchar* out, uint32_t outChars) {
    bool wordStart = true;
    uint32_t n = 0;
    for (; path[n]; ++n) {
        // Keeps one place for the terminator: with outChars 4 a path of three characters fits and
        // one of four fails. After a failure out holds an unterminated part and must not be used.
        // outChars must be at least 1, as even an empty path writes the terminator.
        if (n + 1 >= outChars)
            return false;
        wchar c = path[n];
        if (c == '/') {
            c = '\\';
            wordStart = true;
        } else {
            if (wordStart && c >= 'a' && c <= 'z')
                c = static_cast<wchar>(c - 'a' + 'A');
            else if (!wordStart && c >= 'A' && c <= 'Z')
                c = static_cast<wchar>(c - 'A' + 'a');
            wordStart = false;
        }
        out[n] = c;
    }
    out[n] = 0;
    return true;
}

// The machines point into their chunk, so they go before it is unlocked, and the pack is released
// last. Only chunks still locked are unlocked.
CContext::~CContext() {
    m_machines.Clear();
    if (m_packFile) {
        if (m_packSequences)
            m_packFile->UnlockChunk(ANIM_CHUNK_SEQUENCES);
        if (m_machinesLocked)
            m_packFile->UnlockChunk(ANIM_CHUNK_MACHINES);
        m_packFile->Release();
    }
}

bool CContext::Load() {
    wchar path[FILE_ID_PATH_CHARS];
    NPackFile::CPackFile* pack = nullptr;
    // Without a file path or a default archive no load is tried, and pack stays null for the test
    // below.
    if (FileMakeIdPath(PropIsInteractive() ? ANIM_FILE_ID_INTERACTIVE : ANIM_FILE_ID, path) &&
        FileGetDefaultArchive())
        pack = PackFileLoad(path, NPackFile::PACKFILE_CREATE_READ_ONLY, ANIM_MEM_ARENA, ANIM_MEM_CATEGORY, nullptr);
    if (!pack) {
        LogPrintf(LOG_ERROR, "Animation file not loaded: m_packFile");
        return false;
    }
    const bool loaded = LoadPackFile(pack, PropIsInteractive() != 0);
    // LoadPackFile takes its own reference when it accepts the pack, so the one from loading is
    // given back on success and failure alike.
    pack->Release();
    return loaded;
}

bool CContext::LoadPackFile(NPackFile::CPackFile* pack, bool interactive) {
    // The pack is kept even when loading it fails later on, so a second call on the same context
    // is refused in that case too.
    if (m_packSequences || m_packFile) {
        LogPrintf(LOG_ERROR, "Animation file not loaded: !m_packSequences");
        return false;
    }
    if (!pack || !pack->IsReady()) {
        LogPrintf(LOG_ERROR, "Animation file not loaded: m_packFile");
        return false;
    }
    // Paired with the Release in the destructor, which is why the failures below do not release
    // anything.
    pack->AddRef();
    m_packFile = pack;
    pack->ApplyFilters(static_cast<uint32_t>(std::size(ANIM_FILTER_ROWS)), ANIM_FILTER_ROWS, nullptr);
    m_packSequences = static_cast<const PackAnimSequences*>(pack->LockChunk(ANIM_CHUNK_SEQUENCES, 0, nullptr));
    // Outside interactive use only the sequences are needed; GetMachine then has no machines and
    // returns null.
    if (!interactive)
        return m_packSequences != nullptr;

    // A missing or refused chunk makes the result false but does not stop the others from loading,
    // so the context can still answer from what it has.
    bool all = m_packSequences != nullptr;
    if (const void* root = pack->LockChunk(ANIM_CHUNK_FALLBACKS, ANIM_CHUNK_VERSION, nullptr)) {
        RegisterFallbacks(static_cast<const PackAnimFallbacks*>(root));
        pack->UnlockChunk(ANIM_CHUNK_FALLBACKS);
    } else {
        all = false;
    }
    if (const void* root = pack->LockChunk(ANIM_CHUNK_MACHINES, ANIM_CHUNK_VERSION, nullptr)) {
        // Records whether the destructor has a lock to give back. A refused build leaves the set
        // empty, so nothing points into the chunk and it can be unlocked at once.
        m_machinesLocked = m_machines.Build(static_cast<const PackAnimMachines*>(root));
        if (!m_machinesLocked)
            pack->UnlockChunk(ANIM_CHUNK_MACHINES);
        all = all && m_machinesLocked;
    } else {
        all = false;
    }
    if (const void* root = pack->LockChunk(ANIM_CHUNK_CONFIGS, ANIM_CHUNK_VERSION, nullptr)) {
        RegisterConfigs(static_cast<const PackAnimIkConfigs*>(root));
        pack->UnlockChunk(ANIM_CHUNK_CONFIGS);
    } else {
        all = false;
    }
    return all;
}

// A null path, one of 260 characters or more, and an unknown model all fall back to the first
// machine. Null comes back only when there are no machines.
const IMachine* CContext::GetMachine(const wchar* modelPath) {
    if (modelPath) {
        wchar normalized[ANIM_PATH_CHARS];
        if (AnimNormalizePath(modelPath, normalized, ANIM_PATH_CHARS))
            if (const IMachine* machine = m_machines.FindModel(normalized))
                return machine;
    }
    return m_machines.First();
}

// Two searches, first for the group and then within its sequences, so both levels must be sorted
// by key. The result points into the locked chunk and is good only while the context lives.
const PackAnimSequence* CContext::FindSequence(uint32_t groupLow, uint32_t groupHigh, uint32_t keyLow,
                                               uint32_t keyHigh) {
    if (!m_packSequences)
        return nullptr;
    const PackAnimGroup* group = FindByKey(m_packSequences->groups, Key(groupLow, groupHigh));
    return group ? FindByKey(group->sequences, Key(keyLow, keyHigh)) : nullptr;
}

// The variant token names the group and the token the sequence in it, each split into low and high
// words.
const CharCommon::AbilityAnimationRecord* CContext::FindAbilityAnimation(uint64_t token, uint64_t variantToken) {
    const PackAnimSequence* sequence =
        FindSequence(static_cast<uint32_t>(variantToken), static_cast<uint32_t>(variantToken >> 32),
                     static_cast<uint32_t>(token), static_cast<uint32_t>(token >> 32));
    if (!sequence)
        return nullptr;
    // The record's address serves as cache key, which works because the chunk stays locked. The
    // steps are checked only on the first request, and a failed check is remembered as well, so
    // later requests return null without checking again.
    auto [it, added] = m_abilityAnimations.try_emplace(sequence);
    AbilityAnimation& found = it->second;
    if (added) {
        const auto bytes = [](const auto& records) {
            return records.data ? records.data->bytes : nullptr;
        };
        found.record = {sequence->steps.count,        bytes(sequence->steps),
                        sequence->chargeStages.count, bytes(sequence->chargeStages),
                        sequence->events.count,       bytes(sequence->events)};
        found.valid = CharCommon::AbilityAnimationCheckSteps(found.record);
    }
    return found.valid ? &found.record : nullptr;
}

// Returns the first lurk that has both this token and a timing for the file; one with the right
// token but no such timing is passed over. A file id of 0 therefore finds nothing.
const Content::CLurkDef* CContext::FindLurkDef(uint32_t fileId, uint32_t keyLow, uint32_t keyHigh) {
    const uint64_t key = Key(keyLow, keyHigh);
    if (!key) {
        LogPrintf(LOG_ERROR, "Animation: a lurk asked by no key: sequence");
        return nullptr;
    }
    Content::IContext* content = ContentContext();
    if (!content)
        return nullptr;
    uint32_t iterator = 0;
    while (const Content::IContentDef* def = content->Iterate(Content::CLurkDef::TYPE, &iterator)) {
        const auto* lurk = Content::ContentDefCast<Content::CLurkDef>(def);
        if (lurk && lurk->GetToken() == key && AnimFindLurkTiming(fileId, lurk))
            return lurk;
    }
    return nullptr;
}

}  // namespace Animation

namespace {

// Set through AnimationContextSet and not owned here; nothing in this code deletes it.
Animation::IContext* s_installed = nullptr;

void* AnimationContextCreate() {
    // Cast to the interface before it becomes a void pointer, because AnimationContext reads the
    // slot back as that interface.
    return static_cast<Animation::IContext*>(MEM_NEW(MEM_ARENA_DEFAULT, ANIM_MEM_CATEGORY, Animation::CContext)());
}

void AnimationContextDestroy(void* context) {
    // Undoes the casts in reverse order: a void pointer may only go back to the type it came from,
    // and from there down to the class.
    MemDelete(static_cast<Animation::CContext*>(static_cast<Animation::IContext*>(context)));
}

// Only registers the two functions and creates no context itself.
StartupExitFn Startup() {
    PropSetCreateFunc(PROP_SLOT_ANIMATION, AnimationContextCreate);
    PropSetDestroyFunc(PROP_SLOT_ANIMATION, AnimationContextDestroy);
    return nullptr;
}

STARTUP_INIT(STARTUP_GAME_AGENT_VIEW, "Game.AgentView.Animation", Startup);

}  // namespace

// Can return null, either without a property context or while the slot is empty, so callers must
// check.
Animation::IContext* AnimationContext() {
    if (s_installed)
        return s_installed;
    PropContext* prop = PropContextGet();
    return prop ? static_cast<Animation::IContext*>(prop->slot[PROP_SLOT_ANIMATION]) : nullptr;
}

// Passing null returns to the context in the property slot.
void AnimationContextSet(Animation::IContext* context) {
    s_installed = context;
}
