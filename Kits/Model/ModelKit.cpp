#include "Kits/Model/ModelKit.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"

#include <cmath>
#include <cstring>
#include <new>

namespace Kit {

//============================================================================
// Memory
//============================================================================

namespace {

constexpr uint32_t KIT_MEM_CATEGORY = 53;

void* DefaultAlloc(const char* file, int line, uint32_t alignment, uint32_t bytes) {
    return MemAlloc(MEM_ARENA_DEFAULT, bytes, alignment, 0, file, static_cast<unsigned>(line), KIT_MEM_CATEGORY, 0);
}

void DefaultFree(const char*, int, void* memory) {
    if (memory)
        MemFree(memory);
}

KitAllocFn s_alloc = DefaultAlloc;
KitFreeFn s_free = DefaultFree;

template <typename T>
T* KitNew() {
    void* memory = KitAlloc(__FILE__, __LINE__, alignof(T), sizeof(T));
    return ::new (memory) T();
}

template <typename T>
void KitDelete(T* object) {
    if (!object)
        return;
    object->~T();
    KitFree(__FILE__, __LINE__, object);
}

}  // namespace

void KitSetAllocator(KitAllocFn alloc, KitFreeFn free) {
    s_alloc = alloc ? alloc : DefaultAlloc;
    s_free = free ? free : DefaultFree;
}

void* KitAlloc(const char* file, int line, uint32_t alignment, uint32_t bytes) {
    return s_alloc(file, line, alignment, bytes);
}

void KitFree(const char* file, int line, void* memory) {
    s_free(file, line, memory);
}

//============================================================================
// Transforms and poses
//============================================================================

void KitMakeIdentity(KitTransform* transform) {
    memset(transform, 0, sizeof(*transform));
    transform->Orientation[3] = 1.0f;
    for (int i = 0; i < 3; ++i)
        transform->ScaleShear[i][i] = 1.0f;
}

void KitMultiply4x4(float out[4][4], const float a[4][4], const float b[4][4]) {
    float r[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[i][k] * b[k][j];
            r[i][j] = sum;
        }
    memcpy(out, r, sizeof(r));
}

void KitBuildComposite4x4(const KitTransform& t, float out[4][4]) {
    // Row vectors: v' = v * ScaleShear * Rotation + Position.
    float x = t.Orientation[0], y = t.Orientation[1], z = t.Orientation[2], w = t.Orientation[3];
    if (!(t.Flags & KIT_TRANSFORM_HAS_ORIENTATION)) {
        x = y = z = 0.0f;
        w = 1.0f;
    }
    const float rotation[3][3] = {
        {1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w)},
        {2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w)},
        {2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y)},
    };
    float scale[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    if (t.Flags & KIT_TRANSFORM_HAS_SCALE_SHEAR)
        memcpy(scale, t.ScaleShear, sizeof(scale));
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k)
                sum += scale[i][k] * rotation[k][j];
            out[i][j] = sum;
        }
        out[i][3] = 0.0f;
    }
    const bool moved = (t.Flags & KIT_TRANSFORM_HAS_POSITION) != 0;
    for (int j = 0; j < 3; ++j)
        out[3][j] = moved ? t.Position[j] : 0.0f;
    out[3][3] = 1.0f;
}

struct KitWorldPose {
    uint32_t boneCount;
    float (*world)[4][4];
};

KitWorldPose* KitNewWorldPose(uint32_t boneCount) {
    KitWorldPose* pose = KitNew<KitWorldPose>();
    pose->boneCount = boneCount;
    pose->world = nullptr;
    if (boneCount) {
        void* block = KitAlloc(__FILE__, __LINE__, 16, boneCount * 64);
        memset(block, 0, static_cast<size_t>(boneCount) * 64);
        pose->world = static_cast<float (*)[4][4]>(block);
    }
    return pose;
}

void KitFreeWorldPose(KitWorldPose* pose) {
    if (!pose)
        return;
    KitFree(__FILE__, __LINE__, pose->world);
    KitDelete(pose);
}

uint32_t KitGetWorldPoseBoneCount(const KitWorldPose* pose) {
    return pose->boneCount;
}

float (*KitGetWorldPose4x4Array(KitWorldPose* pose))[4][4] {
    return pose->world;
}

void KitBuildRestWorldPose(const KitSkeleton& skeleton, uint32_t firstBone, uint32_t boneCount,
                           const float offset[4][4], KitWorldPose* pose) {
    static const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    const float (*root)[4] = offset ? offset : identity;
    const uint32_t end = firstBone + boneCount;
    ASSERTMSG(end <= skeleton.BoneCount && end <= pose->boneCount, "end <= skeleton.BoneCount");
    for (uint32_t i = firstBone; i < end; ++i) {
        const KitBone& bone = skeleton.Bones[i];
        float local[4][4];
        KitBuildComposite4x4(bone.LocalTransform, local);
        const int32_t parent = bone.ParentIndex;
        // A parent at or after the bone has no world matrix yet: the bone is
        // placed as a root.
        if (parent >= 0 && static_cast<uint32_t>(parent) < i)
            KitMultiply4x4(pose->world[i], local, pose->world[parent]);
        else
            KitMultiply4x4(pose->world[i], local, root);
    }
}

struct KitLocalPose {
    uint32_t boneCount;
    KitTransform* transforms;
};

KitLocalPose* KitNewLocalPose(uint32_t boneCount) {
    KitLocalPose* pose = KitNew<KitLocalPose>();
    pose->boneCount = boneCount;
    pose->transforms = nullptr;
    if (boneCount) {
        const uint32_t bytes = boneCount * static_cast<uint32_t>(sizeof(KitTransform));
        pose->transforms = static_cast<KitTransform*>(KitAlloc(__FILE__, __LINE__, 16, bytes));
        for (uint32_t i = 0; i < boneCount; ++i)
            KitMakeIdentity(&pose->transforms[i]);
    }
    return pose;
}

void KitFreeLocalPose(KitLocalPose* pose) {
    if (!pose)
        return;
    KitFree(__FILE__, __LINE__, pose->transforms);
    KitDelete(pose);
}

uint32_t KitGetLocalPoseBoneCount(const KitLocalPose* pose) {
    return pose->boneCount;
}

KitTransform* KitGetLocalPoseTransform(KitLocalPose* pose, uint32_t bone) {
    ASSERTMSG(bone < pose->boneCount, "bone < pose->boneCount");
    return &pose->transforms[bone];
}

void KitBuildRestLocalPose(const KitSkeleton& skeleton, uint32_t firstBone, uint32_t boneCount, KitLocalPose* pose) {
    const uint32_t end = firstBone + boneCount;
    ASSERTMSG(end <= skeleton.BoneCount && end <= pose->boneCount, "end <= skeleton.BoneCount");
    for (uint32_t i = firstBone; i < end; ++i)
        memcpy(&pose->transforms[i], &skeleton.Bones[i].LocalTransform, sizeof(KitTransform));
}

void KitCopyLocalPose(KitLocalPose* dest, const KitLocalPose* source) {
    ASSERTMSG(dest->boneCount == source->boneCount, "dest->boneCount == source->boneCount");
    if (source->boneCount)
        memcpy(dest->transforms, source->transforms, sizeof(KitTransform) * source->boneCount);
}

void KitBuildWorldPose(const KitSkeleton& skeleton, uint32_t firstBone, uint32_t boneCount, const KitLocalPose* local,
                       const float offset[4][4], KitWorldPose* pose) {
    static const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    const float (*root)[4] = offset ? offset : identity;
    const uint32_t end = firstBone + boneCount;
    ASSERTMSG(end <= skeleton.BoneCount && end <= pose->boneCount && end <= local->boneCount,
              "end <= skeleton.BoneCount");
    for (uint32_t i = firstBone; i < end; ++i) {
        float m[4][4];
        KitBuildComposite4x4(local->transforms[i], m);
        const int32_t parent = skeleton.Bones[i].ParentIndex;
        if (parent >= 0 && static_cast<uint32_t>(parent) < i)
            KitMultiply4x4(pose->world[i], m, pose->world[parent]);
        else
            KitMultiply4x4(pose->world[i], m, root);
    }
}

//============================================================================
// Model instances
//============================================================================

struct KitModelInstance {
    const KitModel* model;
};

KitModelInstance* KitInstantiateModel(const KitModel* model) {
    KitModelInstance* instance = KitNew<KitModelInstance>();
    instance->model = model;
    return instance;
}

void KitFreeModelInstance(KitModelInstance* instance) {
    KitDelete(instance);
}

const KitModel* KitGetSourceModel(const KitModelInstance* instance) {
    return instance ? instance->model : nullptr;
}

//============================================================================
// Controls
//============================================================================

namespace {

struct Curve {
    float start = 0.0f;
    float end = 0.0f;
    float from = 1.0f;
    float to = 1.0f;
    bool on = false;

    float At(float clock) const {
        if (clock <= start)
            return from;
        if (clock >= end || end <= start)
            return to;
        return from + (to - from) * ((clock - start) / (end - start));
    }
};

}  // namespace

struct KitTrackGroupBinding {
    KitModelInstance* target = nullptr;
    const KitTrackMask* mask = nullptr;
    const KitModel* basisFrom = nullptr;
    const KitModel* basisTo = nullptr;
    const void* mirror = nullptr;
    uint32_t positionAccumulation = 0;
    uint32_t orientationAccumulation = 0;
};

struct KitControl {
    const KitAnimation* animation = nullptr;
    KitTrackGroupBinding binding;
    float clock = 0.0f;
    float speed = 1.0f;
    int32_t loopCount = 1;
    Curve easeIn;
    Curve easeOut;
    float completion = -1.0f;
    bool freeOnCompletion = false;
    bool completeFlag = false;
    bool easeOutFlag = false;
    float effectiveStart = 0.0f;
    float timeOffset = 0.0f;
};

struct KitControlledAnimationBuilder {
    KitControl* control;
};

KitControlledAnimationBuilder* KitBeginControlledAnimation(float startTime, const KitAnimation* animation) {
    if (!animation)
        return nullptr;
    KitControlledAnimationBuilder* builder = KitNew<KitControlledAnimationBuilder>();
    builder->control = KitNew<KitControl>();
    builder->control->animation = animation;
    builder->control->clock = startTime;
    builder->control->effectiveStart = startTime;
    return builder;
}

void KitSetTrackGroupTarget(KitControlledAnimationBuilder* builder, uint32_t, KitModelInstance* instance) {
    builder->control->binding.target = instance;
}

void KitSetTrackGroupAccumulation(KitControlledAnimationBuilder* builder, uint32_t, uint32_t position,
                                  uint32_t orientation) {
    builder->control->binding.positionAccumulation = position;
    builder->control->binding.orientationAccumulation = orientation;
}

void KitSetTrackGroupTrackMask(KitControlledAnimationBuilder* builder, uint32_t, const KitTrackMask* mask) {
    builder->control->binding.mask = mask;
}

void KitSetTrackGroupBasisTransform(KitControlledAnimationBuilder* builder, uint32_t, const KitModel* from,
                                    const KitModel* to) {
    builder->control->binding.basisFrom = from;
    builder->control->binding.basisTo = to;
}

void KitSetTrackGroupMirrorMap(KitControlledAnimationBuilder* builder, uint32_t,
                                         const void* mirrorMap) {
    builder->control->binding.mirror = mirrorMap;
}

KitControl* KitEndControlledAnimation(KitControlledAnimationBuilder* builder) {
    if (!builder)
        return nullptr;
    KitControl* control = builder->control;
    KitDelete(builder);
    return control;
}

void KitFreeControl(KitControl* control) {
    KitDelete(control);
}

const KitAnimation* KitGetControlAnimation(const KitControl* control) {
    return control->animation;
}

void KitSetControlClock(KitControl* control, float clock) {
    control->clock = clock;
}

float KitGetControlClock(const KitControl* control) {
    return control->clock;
}

void KitSetControlSpeed(KitControl* control, float speed) {
    control->speed = speed;
}

float KitGetControlSpeed(const KitControl* control) {
    return control->speed;
}

void KitSetControlLoopCount(KitControl* control, int32_t loopCount) {
    control->loopCount = loopCount;
}

int32_t KitGetControlLoopCount(const KitControl* control) {
    return control->loopCount;
}

void KitSetControlEaseInCurve(KitControl* control, float startSeconds, float endSeconds, float startValue,
                              float endValue) {
    control->easeIn.start = startSeconds;
    control->easeIn.end = endSeconds;
    control->easeIn.from = startValue;
    control->easeIn.to = endValue;
}

void KitSetControlEaseOutCurve(KitControl* control, float startSeconds, float endSeconds, float startValue,
                               float endValue) {
    control->easeOut.start = startSeconds;
    control->easeOut.end = endSeconds;
    control->easeOut.from = startValue;
    control->easeOut.to = endValue;
}

void KitSetControlEaseIn(KitControl* control, bool on) {
    control->easeIn.on = on;
}

void KitSetControlEaseOut(KitControl* control, bool on) {
    control->easeOut.on = on;
}

bool KitGetControlEaseIn(const KitControl* control) {
    return control->easeIn.on;
}

bool KitGetControlEaseOut(const KitControl* control) {
    return control->easeOut.on;
}

float KitGetControlEaseInAt(const KitControl* control, float clock) {
    return control->easeIn.At(clock);
}

float KitGetControlEaseOutAt(const KitControl* control, float clock) {
    return control->easeOut.At(clock);
}

float KitGetControlEaseCurveMultiplier(const KitControl* control) {
    float weight = 1.0f;
    if (control->easeIn.on)
        weight *= control->easeIn.At(control->clock);
    if (control->easeOut.on)
        weight *= control->easeOut.At(control->clock);
    return weight;
}

void KitCompleteControlAt(KitControl* control, float seconds) {
    control->completion = seconds;
}

float KitGetControlCompletionClock(const KitControl* control) {
    return control->completion;
}

void KitSetControlFreeOnCompletion(KitControl* control, bool on) {
    control->freeOnCompletion = on;
}

bool KitGetControlFreeOnCompletion(const KitControl* control) {
    return control->freeOnCompletion;
}

void KitSetControlUserDataFlags(KitControl* control, bool completeFlag, bool easeOutFlag) {
    control->completeFlag = completeFlag;
    control->easeOutFlag = easeOutFlag;
}

float KitEaseControlOut(KitControl* control, float duration) {
    const float weight = KitGetControlEaseCurveMultiplier(control);
    const float end = control->clock + duration;
    KitSetControlEaseOutCurve(control, control->clock, end, weight, 0.0f);
    control->easeIn.on = false;
    control->easeOut.on = true;
    control->completion = end;
    return end;
}

void KitSetControlTimeBase(KitControl* control, float, float startTime, float effectiveStart, float offset) {
    control->clock = startTime;
    control->effectiveStart = effectiveStart;
    control->timeOffset = offset;
}

float KitGetControlLocalTime(const KitControl* control) {
    return (control->clock - control->effectiveStart) * control->speed + control->timeOffset;
}

}  // namespace Kit
