#pragma once
// Sound categories (one per category record of the settings, each with a
// device sound group), volume groups with their controls, and the master
// volume group.

#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AuSettingsData.h"

#include "Core/Basics/Ref.h"
#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"

namespace Audio {

constexpr uint64_t MASTER_VOLUME_TOKEN = 0x02B6AC7DA45A4C2Dull;
constexpr uint32_t CATEGORY_PARAMS = 5;

class ICategory {
public:
    virtual HSoundGroup GetSoundGroup() = 0;
    virtual const CategoryData* GetSettings() = 0;
    virtual float GetParam1() = 0;
    virtual float GetParam2() = 0;
    virtual float GetParam3() = 0;
    virtual float GetParam4() = 0;
    virtual float GetParam5() = 0;
    // The current volume times the value of the category's volume group.
    virtual float GetVolume() = 0;

protected:
    ~ICategory() = default;
};

class IVolumeControl : public IRefCount {
public:
    virtual float GetVolume() = 0;
    // target limited to 0..1, reached over seconds (at once for 0).
    virtual void SetVolume(float target, float seconds) = 0;
};

// Categories (update thread, except where marked).
void CreateCategories(const AudioSettingsData* settings);
void DestroyCategories();
ICategory* FindCategory(uint64_t token);
void UpdateCategories();
// params: the volume, then parameters 1 to 5.
void SetCategoryParams(const float* params, uint64_t category, float seconds);
// Any thread.
void SetCategoryMute(int mute, uint64_t category);
void GetCategoryNames(TStrArray16* names);
void GetCategoryValues(TFArray<int>* values);

// Volume groups.
struct VolumeGroup;
void CreateMasterGroup();
VolumeGroup* FindOrCreateGroup(uint64_t token);
VolumeGroup* GetGroup(uint64_t token);
float GetGroupValue(const VolumeGroup* group);
// A control with one reference for the caller; in a group only when attach.
IVolumeControl* CreateVolumeControl(uint64_t group, bool attach);
void UpdateVolumeGroups();
void FreeVolumeGroups();
float ClampToMax(float a, float b, float value);

}  // namespace Audio
