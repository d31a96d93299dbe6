/*
 * Keeps two registries, each under its own lock: the sound categories with their device sound
 * groups, and the volume groups with the controls that move them. UpdateVolumeGroups turns the
 * controls' ramps into one value per group; UpdateCategories counts playing sounds, advances the
 * category ramps and sends pending mute changes to the device. A category's volume is its own ramp
 * times its group's value, worked out when it is read. Where both locks are needed, the category
 * lock is taken first. Categories keep plain pointers to their groups, so DestroyCategories
 * belongs before FreeVolumeGroups.
 */
#include "Engine/Audio/AuCategory.h"

#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuUtil.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"

#include <algorithm>

namespace Audio {

namespace {

constexpr uint32_t AUDIO_MEM_CATEGORY = 29;
constexpr uint32_t CATEGORY_NAME_CHARS = 16;

class CVolumeControl;

}  // namespace

// Sits outside the unnamed namespace because the header declares it for callers. The controls are
// not owned: a control removes itself when it is deleted. A new group has the value 1 until the
// next update.
struct VolumeGroup {
    uint64_t token = 0;
    TFArray<CVolumeControl*> controls;
    float value = 1.0f;
};

namespace {

struct VolumeState {
    CCritSect lock;
    TFArray<VolumeGroup*> groups;
    VolumeGroup* master = nullptr;
};

VolumeState& Volumes() {
    static VolumeState s_state;
    return s_state;
}

class CVolumeControl final : public IVolumeControl {
public:
    explicit CVolumeControl(VolumeGroup* group) : m_group(group) {
        m_refCount.count = 1;
        m_ramp.Init(1.0f);
    }
    // The group holds no reference, so the last Release has to take the control out of the list
    // here. The lock keeps the list from changing while UpdateVolumeGroups walks it.
    ~CVolumeControl() override {
        CCritSectLock lock(Volumes().lock);
        if (m_group) {
            auto& controls = m_group->controls;
            for (uint32_t i = 0; i < controls.Count(); ++i) {
                if (controls[i] == this) {
                    controls.RemoveAt(i);
                    break;
                }
            }
        }
    }
    void Release() override {
        if (RefCountDecrement(&m_refCount) == 0)
            MemDelete(this);
    }
    void AddRef() override { RefCountIncrement(&m_refCount); }
    uint32_t GetRefCount() const override { return m_refCount.count; }
    float GetVolume() override {
        CCritSectLock lock(Volumes().lock);
        return m_ramp.current;
    }
    void SetVolume(float target, float seconds) override {
        CCritSectLock lock(Volumes().lock);
        const float clamped = target <= 0.0f ? 0.0f : target >= 1.0f ? 1.0f : target;
        m_ramp.Start(clamped, seconds);
    }
    // Under the volume lock.
    float Advance(float seconds) {
        m_ramp.Advance(seconds);
        return m_ramp.current;
    }
    // Called under the volume lock before the group is deleted, so that the destructor later finds
    // no group to search.
    void Detach() { m_group = nullptr; }

private:
    RefCount m_refCount;
    VolumeGroup* m_group;
    AuRamp m_ramp;
};

class CCategory final : public ICategory {
public:
    CCategory(const CategoryData* record, HSoundGroup soundGroup, VolumeGroup* group)
        : m_record(record), m_soundGroup(soundGroup), m_group(group) {
        // Until the mixer sets them, the values leave the category's sounds
        // alone: full volume and non-focus gain, no filters, no reverb send.
        for (uint32_t i = 0; i <= CATEGORY_PARAMS; ++i)
            m_values[i].Init(i <= 1 ? 1.0f : 0.0f);
    }
    HSoundGroup GetSoundGroup() override { return m_soundGroup; }
    const CategoryData* GetSettings() override { return m_record; }
    float GetParam1() override { return m_values[1].current; }
    float GetParam2() override { return m_values[2].current; }
    float GetParam3() override { return m_values[3].current; }
    float GetParam4() override { return m_values[4].current; }
    float GetParam5() override { return m_values[5].current; }
    // GetGroupValue takes the volume lock again while it is held here, so that lock must allow
    // re-entry by the same thread. A ramp at 0.75 in a group at 0.5 gives 0.375.
    float GetVolume() override {
        CCritSectLock lock(Volumes().lock);
        return m_values[0].current * GetGroupValue(m_group);
    }

    uint64_t Token() const { return m_record->name; }
    void SetParams(const float* params, float seconds) {
        for (uint32_t i = 0; i <= CATEGORY_PARAMS; ++i)
            m_values[i].Start(params[i], seconds);
    }
    // Only notes the change, as the caller may be on any thread; the device hears of it in the
    // next Update.
    void Mute(int mute) {
        m_muted = mute;
        m_volumeDirty = 1;
    }
    // The ramps move first, so an unmute sends this pass's volume. A moving volume ramp does not
    // set the dirty flag, so by itself it makes no device call.
    void Update(IDevice* device, float seconds) {
        for (AuRamp& ramp : m_values)
            ramp.Advance(seconds);
        if (m_volumeDirty) {
            device->SetSoundGroupVolume(m_soundGroup, m_muted ? 0.0f : m_values[0].current);
            m_volumeDirty = 0;
        }
    }

private:
    // Points into the settings, which must stay in place until DestroyCategories.
    const CategoryData* m_record;
    HSoundGroup m_soundGroup;
    int m_muted = 0;
    int m_volumeDirty = 0;
    AuRamp m_values[CATEGORY_PARAMS + 1];  // the volume, then parameters 1 to 5
    VolumeGroup* m_group;
};

struct CategoryState {
    CCritSect lock;
    TFArray<CCategory*> categories;  // in record order
    const AudioSettingsData* settings = nullptr;
    TFArray<int> counts;
};

CategoryState& Categories() {
    static CategoryState s_state;
    return s_state;
}

CCategory* Find(uint64_t token) {
    for (CCategory* category : Categories().categories) {
        if (category->Token() == token)
            return category;
    }
    return nullptr;
}

VolumeGroup* FindGroupLocked(uint64_t token) {
    for (VolumeGroup* group : Volumes().groups) {
        if (group->token == token)
            return group;
    }
    return nullptr;
}

// Needs the volume lock, so that two callers cannot both miss and add the same token twice. The
// master is also kept in its own pointer, which ComputeGroup and the fallbacks read without a
// search.
VolumeGroup* FindOrCreateGroupLocked(uint64_t token) {
    VolumeState& state = Volumes();
    if (VolumeGroup* group = FindGroupLocked(token))
        return group;
    VolumeGroup* group = MEM_NEW(MEM_ARENA_AUDIO, AUDIO_MEM_CATEGORY, VolumeGroup)();
    group->token = token;
    state.groups.Add(group);
    if (token == MASTER_VOLUME_TOKEN)
        state.master = group;
    return group;
}

// The master starts from 1 and the other groups from the master's value, or from 1 when there is
// no master. With the master at 0.5 and controls at 0.5 and 0.8, the group gets 0.5 * 0.5 * 0.8 =
// 0.2.
void ComputeGroup(VolumeGroup* group, float seconds) {
    const VolumeGroup* master = Volumes().master;
    float value = group == master || !master ? 1.0f : master->value;
    for (CVolumeControl* control : group->controls)
        value *= control->Advance(seconds);
    group->value = value;
}

}  // namespace

void CreateCategories(const AudioSettingsData* settings) {
    CategoryState& state = Categories();
    CCritSectLock lock(state.lock);
    state.settings = settings;
    IDevice* device = AudioDevice();
    for (uint32_t i = 0; i < settings->category.count; ++i) {
        const CategoryData& record = settings->category.data[i];
        HSoundGroup soundGroup = nullptr;
        if (!device->CreateSoundGroup(&soundGroup)) {
            // The records after a refused one get no category either; those already made stay in
            // use.
            AudioLogPrint(AUDIO_LOG_ERROR, u"Error creating category in device");
            break;
        }
        VolumeGroup* group;
        {
            CCritSectLock volumeLock(Volumes().lock);
            // A record without a group name follows the master. If no master exists yet the
            // pointer is null, and GetGroupValue looks the master up at each read.
            group = record.volumeGroupName ? FindOrCreateGroupLocked(record.volumeGroupName) : Volumes().master;
        }
        device->SetSoundGroupMaxAudible(soundGroup, int(record.maxAudible));
        device->SetSoundGroupMaxAudibleBehavior(soundGroup, record.maxAudibleBehavior);
        device->SetSoundGroupMuteFadeSpeed(soundGroup, record.muteFadeTime);
        state.categories.Add(MEM_NEW(MEM_ARENA_AUDIO, AUDIO_MEM_CATEGORY, CCategory)(&record, soundGroup, group));
    }
}

// The device must still be set, since it takes back the sound groups. Pointers from FindCategory
// are dead afterwards.
void DestroyCategories() {
    CategoryState& state = Categories();
    CCritSectLock lock(state.lock);
    for (CCategory* category : state.categories) {
        AudioDevice()->ReleaseSoundGroup(category->GetSoundGroup());
        MemDelete(category);
    }
    state.categories.SetCount(0);
    state.counts.SetCount(0);
    state.settings = nullptr;
}

ICategory* FindCategory(uint64_t token) {
    CCritSectLock lock(Categories().lock);
    return Find(token);
}

void UpdateCategories() {
    CategoryState& state = Categories();
    CCritSectLock lock(state.lock);
    IDevice* device = AudioDevice();
    state.counts.SetCount(0);
    if (state.settings) {
        // Walks the records, not the categories, so a record whose category was never made still
        // gets a 0 and the later counts keep their places.
        for (uint32_t i = 0; i < state.settings->category.count; ++i) {
            CCategory* category = Find(state.settings->category.data[i].name);
            state.counts.Add(category ? device->GetSoundGroupPlayingCount(category->GetSoundGroup()) : 0);
        }
    }
    const float seconds = AudioFrameTime();
    for (CCategory* category : state.categories)
        category->Update(device, seconds);
}

void SetCategoryParams(const float* params, uint64_t token, float seconds) {
    CategoryState& state = Categories();
    CCritSectLock lock(state.lock);
    if (!state.settings)
        return;
    if (CCategory* category = Find(token))
        category->SetParams(params, seconds);
}

void SetCategoryMute(int mute, uint64_t token) {
    CCritSectLock lock(Categories().lock);
    if (CCategory* category = Find(token))
        category->Mute(mute);
}

// Writes the names one after another, each ended by a zero, then one more zero as an empty name to
// mark the end: AB and C become A B 0 C 0 0. Without settings the array is left as it was.
void GetCategoryNames(TStrArray16* names) {
    ASSERTMSG(names, "names");
    CategoryState& state = Categories();
    CCritSectLock lock(state.lock);
    if (!state.settings)
        return;
    names->SetCount(0);
    for (CCategory* category : state.categories) {
        wchar text[CATEGORY_NAME_CHARS + 1];
        StrCopy(text, TokenText(category->Token()), CATEGORY_NAME_CHARS + 1);
        names->AddArray(text, StrLen(text) + 1);
    }
    names->Add(0);
}

void GetCategoryValues(TFArray<int>* values) {
    ASSERTMSG(values, "values");
    CategoryState& state = Categories();
    CCritSectLock lock(state.lock);
    values->SetCount(0);
    values->AddArray(state.counts.Ptr(), state.counts.Count());
}

void CreateMasterGroup() {
    CCritSectLock lock(Volumes().lock);
    FindOrCreateGroupLocked(MASTER_VOLUME_TOKEN);
}

VolumeGroup* FindOrCreateGroup(uint64_t token) {
    CCritSectLock lock(Volumes().lock);
    return FindOrCreateGroupLocked(token);
}

// Token 0 means the master, which may be null; FindOrCreateGroup would make a group with token 0
// instead.
VolumeGroup* GetGroup(uint64_t token) {
    CCritSectLock lock(Volumes().lock);
    return token ? FindOrCreateGroupLocked(token) : Volumes().master;
}

float GetGroupValue(const VolumeGroup* group) {
    CCritSectLock lock(Volumes().lock);
    if (!group)
        group = Volumes().master;
    return group ? group->value : 1.0f;
}

IVolumeControl* CreateVolumeControl(uint64_t token, bool attach) {
    CCritSectLock lock(Volumes().lock);
    VolumeGroup* group = attach ? FindOrCreateGroupLocked(token) : nullptr;
    auto* control = MEM_NEW(MEM_ARENA_AUDIO, AUDIO_MEM_CATEGORY, CVolumeControl)(group);
    if (group)
        group->controls.Add(control);
    return control;
}

void UpdateVolumeGroups() {
    VolumeState& state = Volumes();
    CCritSectLock lock(state.lock);
    const float seconds = AudioFrameTime();
    // The master goes first because the other groups multiply by its value; in list order, a group
    // made before it would use the value of the pass before.
    if (state.master)
        ComputeGroup(state.master, seconds);
    for (VolumeGroup* group : state.groups)
        ComputeGroup(group, seconds);
}

void FreeVolumeGroups() {
    VolumeState& state = Volumes();
    CCritSectLock lock(state.lock);
    for (VolumeGroup* group : state.groups) {
        // Controls the game still holds outlive their group.
        for (CVolumeControl* control : group->controls)
            control->Detach();
        MemDelete(group);
    }
    state.groups.SetCount(0);
    state.master = nullptr;
}

// Limits value from above only, by the larger of a and b: with 2 and 5, 7 becomes 5 and 3 stays 3.
float ClampToMax(float a, float b, float value) {
    return std::min(value, std::max(a, b));
}

}  // namespace Audio
