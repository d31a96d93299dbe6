/*
 * Turns animation playback into skeleton poses. A control maps its own clock to a looped local
 * time and a weight; KitAccumulateControl samples the control's track group at that time and adds
 * weighted positions and orientations to per-bone sums. KitEndPoseAccumulation turns the sums into
 * a local pose and frees the accumulator, and KitBuildWorldPose then multiplies local transforms
 * down the parent chain into world matrices. Heap blocks come from one replaceable pair of
 * allocation functions held in shared state. Animations, models and masks are borrowed by pointer,
 * so they must outlive the controls and instances that refer to them.
 */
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

// Shared by every KitAlloc and KitFree call. Blocks carry no record of which allocator made them,
// so both pointers have to describe the same heap.
KitAllocFn s_alloc = DefaultAlloc;
KitFreeFn s_free = DefaultFree;

// The T() form value-initialises: plain structs such as KitLocalPose start zeroed, and KitControl
// gets its member defaults. KitNewLocalPose relies on this for fillThreshold, which it doesn't set
// itself.
template <typename T>
T* KitNew() {
    void* memory = KitAlloc(__FILE__, __LINE__, alignof(T), sizeof(T));
    return ::new (memory) T();
}

// Counterpart of KitNew. It runs the destructor and then releases the block, but does not follow
// raw pointers inside the object, so owned arrays must be freed first.
template <typename T>
void KitDelete(T* object) {
    if (!object)
        return;
    object->~T();
    KitFree(__FILE__, __LINE__, object);
}

}  // namespace

// Null restores the default for that function alone. Call this while no kit object is alive: a
// block allocated before the switch would otherwise be handed to the new free function.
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
    // The product is built in a local matrix, so out may be the same matrix as a or b.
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
    // Orientation values are ignored unless the flag is set; the identity quaternion then makes
    // the rotation matrix below the identity.
    if (!(t.Flags & KIT_TRANSFORM_HAS_ORIENTATION)) {
        x = y = z = 0.0f;
        w = 1.0f;
    }
    // Row-vector form, the transpose of what QuatToMatrix builds. A quarter turn about z (z = w =
    // 0.7071) gives a first row of about (0, 1, 0), so the x axis turns into y.
    const float rotation[3][3] = {
        {1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w)},
        {2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w)},
        {2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y)},
    };
    float scale[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    if (t.Flags & KIT_TRANSFORM_HAS_SCALE_SHEAR)
        memcpy(scale, t.ScaleShear, sizeof(scale));
    // Scale and shear stand on the left, so with row vectors they act before the rotation.
    // Swapping the factors would scale along the rotated axes instead.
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

// One 4x4 matrix per bone, in a separate block that the pose owns; world is null when boneCount is
// 0.
struct KitWorldPose {
    uint32_t boneCount;
    float (*world)[4][4];
};

KitWorldPose* KitNewWorldPose(uint32_t boneCount) {
    KitWorldPose* pose = KitNew<KitWorldPose>();
    pose->boneCount = boneCount;
    pose->world = nullptr;
    if (boneCount) {
        // 64 bytes are the 16 floats of one matrix. The matrices start as all zeros, not identity,
        // so a bone is usable only after one of the build functions has written it.
        void* block = KitAlloc(__FILE__, __LINE__, 16, boneCount * 64);
        memset(block, 0, static_cast<size_t>(boneCount) * 64);
        pose->world = static_cast<float (*)[4][4]>(block);
    }
    return pose;
}

void KitFreeWorldPose(KitWorldPose* pose) {
    if (!pose)
        return;
    // An empty pose passes null here. DefaultFree accepts that, and a replacement free function
    // has to accept it as well.
    KitFree(__FILE__, __LINE__, pose->world);
    KitDelete(pose);
}

uint32_t KitGetWorldPoseBoneCount(const KitWorldPose* pose) {
    return pose->boneCount;
}

float (*KitGetWorldPose4x4Array(KitWorldPose* pose))[4][4] {
    return pose->world;
}

// Walks the bones in index order, so a parent with a lower index is finished before its children
// need it. When firstBone is above 0, parents below it are read from the pose as it stands, so an
// earlier call must have filled them. The offset reaches roots directly and their children through
// the parent matrix.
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

// Holds one transform per bone, relative to the parent. The array is either a separate block
// (KitNewLocalPose) or lies behind the header in the caller's memory (KitNewLocalPoseInPlace), and
// nothing in the struct records which.
struct KitLocalPose {
    uint32_t boneCount;
    float fillThreshold;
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

// Only for poses from KitNewLocalPose. An in-place pose points into the caller's block, so freeing
// it here would pass the allocator an address inside that block.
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

// Copies the skeleton's own local transforms, flags included, for the given range; bones outside
// it keep what they had.
void KitBuildRestLocalPose(const KitSkeleton& skeleton, uint32_t firstBone, uint32_t boneCount, KitLocalPose* pose) {
    const uint32_t end = firstBone + boneCount;
    ASSERTMSG(end <= skeleton.BoneCount && end <= pose->boneCount, "end <= skeleton.BoneCount");
    for (uint32_t i = firstBone; i < end; ++i)
        memcpy(&pose->transforms[i], &skeleton.Bones[i].LocalTransform, sizeof(KitTransform));
}

// The bone counts must match, as the size of the copy comes from the source. Only the transforms
// are copied; dest keeps its own fillThreshold.
void KitCopyLocalPose(KitLocalPose* dest, const KitLocalPose* source) {
    ASSERTMSG(dest->boneCount == source->boneCount, "dest->boneCount == source->boneCount");
    if (source->boneCount)
        memcpy(dest->transforms, source->transforms, sizeof(KitTransform) * source->boneCount);
}

// Gives the size of the block that KitNewLocalPoseInPlace needs. Both parts are rounded up to a
// multiple of 8, so 204 bytes of transforms take 208. The header rounding must stay the same in
// both functions, or the transforms would run past the end of the block.
uint32_t KitLocalPoseBytes(uint32_t boneCount) {
    const uint32_t header = (static_cast<uint32_t>(sizeof(KitLocalPose)) + 7u) & ~7u;
    const uint32_t transforms = boneCount * static_cast<uint32_t>(sizeof(KitTransform));
    return header + ((transforms + 7u) & ~7u);
}

// Builds header and transforms inside caller memory without allocating. The block must hold
// KitLocalPoseBytes(boneCount) bytes, and it stays the caller's to release once the pose is no
// longer used.
KitLocalPose* KitNewLocalPoseInPlace(uint32_t boneCount, void* memory) {
    ASSERTMSG((reinterpret_cast<uintptr_t>(memory) & 7u) == 0, "memory aligned to 8 bytes");
    auto* pose = ::new (memory) KitLocalPose();
    pose->boneCount = boneCount;
    const uint32_t header = (static_cast<uint32_t>(sizeof(KitLocalPose)) + 7u) & ~7u;
    pose->transforms = boneCount ? reinterpret_cast<KitTransform*>(static_cast<uint8_t*>(memory) + header) : nullptr;
    for (uint32_t i = 0; i < boneCount; ++i)
        KitMakeIdentity(&pose->transforms[i]);
    return pose;
}

void KitSetLocalPoseFillThreshold(KitLocalPose* pose, float threshold) {
    pose->fillThreshold = threshold;
}

namespace {

// The quaternion product a * b, which as a rotation applies b first and then a. Results wait in
// locals so that out may be a or b.
void QuatMultiply(float out[4], const float a[4], const float b[4]) {
    const float x = a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1];
    const float y = a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0];
    const float z = a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3];
    const float w = a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2];
    out[0] = x;
    out[1] = y;
    out[2] = z;
    out[3] = w;
}

void QuatToMatrix(const float q[4], float m[3][3]) {
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    m[0][0] = 1 - 2 * (y * y + z * z);
    m[0][1] = 2 * (x * y - z * w);
    m[0][2] = 2 * (x * z + y * w);
    m[1][0] = 2 * (x * y + z * w);
    m[1][1] = 1 - 2 * (x * x + z * z);
    m[1][2] = 2 * (y * z - x * w);
    m[2][0] = 2 * (x * z - y * w);
    m[2][1] = 2 * (y * z + x * w);
    m[2][2] = 1 - 2 * (x * x + y * y);
}

// Works through a local matrix because KitMultiplyTransform passes the same array as input and
// output.
void Mul3(float out[3][3], const float a[3][3], const float b[3][3]) {
    float r[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    memcpy(out, r, sizeof(r));
}

}  // namespace

namespace {

// The parts of a transform its flags give (identity parts otherwise).
struct TransformParts {
    float p[3] = {0, 0, 0};
    float q[4] = {0, 0, 0, 1};
    float s[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    explicit TransformParts(const KitTransform& t) {
        if (t.Flags & KIT_TRANSFORM_HAS_POSITION)
            memcpy(p, &t.Position, sizeof(p));
        if (t.Flags & KIT_TRANSFORM_HAS_ORIENTATION)
            memcpy(q, &t.Orientation, sizeof(q));
        if (t.Flags & KIT_TRANSFORM_HAS_SCALE_SHEAR)
            memcpy(s, &t.ScaleShear, sizeof(s));
    }
};

}  // namespace

// For example, if a scales by 2 and moves by (1, 0, 0) while b moves by (3, 0, 0), the resulting x
// position is 3 * 2 + 1 = 7.
void KitMultiplyTransform(KitTransform* result, const KitTransform& a, const KitTransform& b) {
    // Row vectors, as KitBuildComposite4x4: v' = v S R + P. Applying b and
    // then a gives v Sb Rb Sa Ra + Pb Sa Ra + Pa, so R = Rb Ra (quaternion
    // qa qb), S = Sb Rb Sa Rb^T and P = Pb Sa Ra + Pa.
    const TransformParts pa(a), pb(b);
    float ra[3][3], rb[3][3], rbT[3][3];
    QuatToMatrix(pa.q, ra);  // column form; its transpose is the row form
    QuatToMatrix(pb.q, rb);
    float raRow[3][3], rbRow[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            raRow[i][j] = ra[j][i];
            rbRow[i][j] = rb[j][i];
            rbT[i][j] = rb[i][j];  // the row form's transpose
        }
    float s[3][3], sr[3][3], p[3], q[4];
    // Builds Sb Rb Sa Rb^T from left to right. The closing transpose undoes Rb, leaving a's scale
    // expressed in b's unrotated axes so that the result can again be stored as scale followed by
    // rotation.
    Mul3(s, pb.s, rbRow);
    Mul3(s, s, pa.s);
    Mul3(s, s, rbT);
    Mul3(sr, pa.s, raRow);
    for (int j = 0; j < 3; ++j)
        p[j] = pb.p[0] * sr[0][j] + pb.p[1] * sr[1][j] + pb.p[2] * sr[2][j] + pa.p[j];
    QuatMultiply(q, pa.q, pb.q);
    // A part present in either input can affect the result, so its flag is kept. A part absent
    // from both comes out as identity and stays unflagged.
    result->Flags = a.Flags | b.Flags;
    memcpy(&result->Position, p, sizeof(p));
    memcpy(&result->Orientation, q, sizeof(q));
    memcpy(&result->ScaleShear, s, sizeof(s));
}

namespace {

// Compares each key exactly, without a tolerance, with the first one. The key count is capped by
// the values present: 7 floats of width 3 give 2 whole keys, however many keyCount claims. With no
// keys or a single key the answer is false.
bool KeysVary(uint32_t keyCount, const float* values, uint32_t valueCount, uint32_t width) {
    const uint32_t keys = valueCount / width < keyCount ? valueCount / width : keyCount;
    for (uint32_t k = 1; k < keys; ++k)
        for (uint32_t c = 0; c < width; ++c)
            if (KitLoadFloat(values + k * width + c) != KitLoadFloat(values + c))
                return true;
    return false;
}

}  // namespace

bool KitTransformTrackVaries(const KitTransformTrack& track) {
    return KeysVary(track.PositionKeyCount, track.Positions, track.PositionValueCount, 3) ||
           KeysVary(track.OrientationKeyCount, track.Orientations, track.OrientationValueCount, 4);
}

// A missing mask means full weight. A bone beyond the weight array, or a mask without an array,
// falls back to the mask's default weight.
float KitTrackMaskWeight(const KitTrackMask* mask, uint32_t bone) {
    if (!mask)
        return 1.0f;
    if (bone < mask->BoneWeightCount && mask->BoneWeights)
        return KitLoadFloat(&mask->BoneWeights[bone]);
    return mask->DefaultWeight;
}

void KitModulationCompositeLocalPose(KitLocalPose* base, float weight, const KitLocalPose* toward,
                                     const KitTrackMask* mask) {
    ASSERTMSG(base->boneCount == toward->boneCount, "base->boneCount == toward->boneCount");
    for (uint32_t bone = 0; bone < base->boneCount; ++bone) {
        const float w = weight * KitTrackMaskWeight(mask, bone);
        if (w == 0.0f)
            continue;
        KitTransform& b = base->transforms[bone];
        const KitTransform& t = toward->transforms[bone];
        for (int i = 0; i < 3; ++i)
            b.Position[i] += w * (t.Position[i] - b.Position[i]);
        float dot = 0.0f;
        for (int i = 0; i < 4; ++i)
            dot += b.Orientation[i] * t.Orientation[i];
        // A quaternion and its negation describe the same rotation. Flipping the target when the
        // dot product is negative makes the blend take the shorter arc.
        const float sign = dot < 0.0f ? -1.0f : 1.0f;
        float length = 0.0f;
        for (int i = 0; i < 4; ++i) {
            b.Orientation[i] += w * (sign * t.Orientation[i] - b.Orientation[i]);
            length += b.Orientation[i] * b.Orientation[i];
        }
        // Linear blending shortens a quaternion, so it is brought back to unit length. One of zero
        // length has no direction and is left alone to avoid dividing by zero.
        if (length > 0.0f) {
            const float inv = 1.0f / std::sqrt(length);
            for (int i = 0; i < 4; ++i)
                b.Orientation[i] *= inv;
        }
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                b.ScaleShear[i][j] += w * (t.ScaleShear[i][j] - b.ScaleShear[i][j]);
        b.Flags |= t.Flags;
    }
}

// Same walk as KitBuildRestWorldPose, but the transforms come from the local pose and the skeleton
// supplies only the parents. A range that starts above 0 likewise needs its lower-numbered parents
// built already.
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

// A ramp over the control's clock that holds its end values outside the range. The on flag is not
// consulted by At; KitGetControlEaseCurveMultiplier checks it before using the curve.
struct Curve {
    float start = 0.0f;
    float end = 0.0f;
    float from = 1.0f;
    float to = 1.0f;
    bool on = false;

    float At(float clock) const {
        // An empty or reversed range acts as a step at start, which also keeps the division below
        // away from zero.
        if (end <= start)
            return clock < start ? from : to;
        if (clock <= start)
            return from;
        if (clock >= end)
            return to;
        // With start 2, end 4, from 0 and to 1, a clock of 3 gives 0.5.
        return from + (to - from) * ((clock - start) / (end - start));
    }
};

}  // namespace

// A control has one binding, so the setters that take a track group index all write to this same
// one and a later call replaces the earlier values.
struct KitTrackGroupBinding {
    KitModelInstance* target = nullptr;
    const KitTrackMask* mask = nullptr;
    const KitModel* basisFrom = nullptr;
    const KitModel* basisTo = nullptr;
    KitMirrorMap mirror = {0, nullptr};
    uint32_t positionAccumulation = 0;
    uint32_t orientationAccumulation = 0;
};

// The clock is in the caller's time; KitGetControlLocalTime derives the animation time from it.
// Completion and the ease curves are measured on the clock, not on local time. A negative
// completion means no end is set, and a loopCount of zero or less means endless looping.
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
    float weight = 1.0f;
    bool active = true;
    uint32_t trackGroup = 0;
};

struct KitControlledAnimationBuilder {
    KitControl* control;
};

// A null animation yields a null builder. The setters below use the builder without checking it,
// so the caller must test the result; KitEndControlledAnimation alone accepts null.
KitControlledAnimationBuilder* KitBeginControlledAnimation(float startTime, const KitAnimation* animation) {
    if (!animation)
        return nullptr;
    KitControlledAnimationBuilder* builder = KitNew<KitControlledAnimationBuilder>();
    builder->control = KitNew<KitControl>();
    builder->control->animation = animation;
    builder->control->clock = startTime;
    // Starting the clock and effectiveStart at the same value makes the animation begin at local
    // time 0.
    builder->control->effectiveStart = startTime;
    return builder;
}

// The index kept here is the one KitAccumulateControl uses to pick the animation's track group.
void KitSetTrackGroupTarget(KitControlledAnimationBuilder* builder, uint32_t trackGroup, KitModelInstance* instance) {
    builder->control->binding.target = instance;
    builder->control->trackGroup = trackGroup;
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

// The map struct is copied but its Partner array is not, so that array must stay alive as long as
// the control uses it. Null switches mirroring off.
void KitSetTrackGroupMirrorMap(KitControlledAnimationBuilder* builder, uint32_t, const KitMirrorMap* mirrorMap) {
    builder->control->binding.mirror = mirrorMap ? *mirrorMap : KitMirrorMap{0, nullptr};
}

// A map without a partner array counts as none. The returned pointer leads into the control and
// becomes invalid when the control is freed.
const KitMirrorMap* KitGetControlMirrorMap(const KitControl* control) {
    return control->binding.mirror.Partner ? &control->binding.mirror : nullptr;
}

// Frees the builder and hands the control to the caller, who releases it with KitFreeControl. The
// builder must not be used afterwards.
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

// Speed multiplies the whole time since effectiveStart, so changing it during playback makes local
// time jump: 10 seconds in, going from 1 to 2 moves it from 10 to 20. To carry on smoothly,
// KitSetControlTimeBase can set effectiveStart to the current clock and the offset to the current
// local time.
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

// Shapes the curve only. It has no effect on the weight until KitSetControlEaseIn turns it on; the
// ease-out pair works the same way.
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

// Both curves can apply at once and then multiply: 0.5 from each gives 0.25. A curve that is off
// counts as 1.
float KitGetControlEaseCurveMultiplier(const KitControl* control) {
    float weight = 1.0f;
    if (control->easeIn.on)
        weight *= control->easeIn.At(control->clock);
    if (control->easeOut.on)
        weight *= control->easeOut.At(control->clock);
    return weight;
}

// The time is compared with the control's clock. A negative value removes the end again.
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

// Fades from the present ease value to 0 and sets completion to the end of the fade. At clock 10
// with ease value 0.5 and duration 2, the value is 0.25 at 11 and 0 at 12, where the control is
// complete. With duration 0 it drops to 0 at once.
float KitEaseControlOut(KitControl* control, float duration) {
    // Read before the curve is overwritten, so the fade starts from the current value without a
    // jump. That value already includes the ease-in, which is turned off below so that it isn't
    // applied twice.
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

// With clock 12, effectiveStart 10, speed 2 and offset 0.5, local time is 4.5. The result is
// neither looped nor clamped here.
float KitGetControlLocalTime(const KitControl* control) {
    return (control->clock - control->effectiveStart) * control->speed + control->timeOffset;
}

void KitSetControlWeight(KitControl* control, float weight) {
    control->weight = weight;
}

float KitGetControlWeight(const KitControl* control) {
    return control->weight;
}

void KitSetControlActive(KitControl* control, bool on) {
    control->active = on;
}

bool KitGetControlActive(const KitControl* control) {
    return control->active;
}

// An inactive control gives 0, which makes KitAccumulateControl skip it while its clock and curves
// stay as they are.
float KitGetControlEffectiveWeight(const KitControl* control) {
    return control->active ? control->weight * KitGetControlEaseCurveMultiplier(control) : 0.0f;
}

float KitGetControlLocalDuration(const KitControl* control) {
    return control->animation ? control->animation->Duration : 0.0f;
}

// Maps local time into 0 to duration. For a duration of 2 and local time 5, three loops give 5 - 2
// * 2 = 1, while two loops are already over and hold the last moment, 2.
float KitGetControlClampedLocalClock(const KitControl* control) {
    const float duration = KitGetControlLocalDuration(control);
    const float local = KitGetControlLocalTime(control);
    // Written as a negated comparison so that a NaN duration is caught too. Times before the start
    // hold the first moment, so a negative speed needs a positive offset to play backwards.
    if (!(duration > 0.0f) || local <= 0.0f)
        return 0.0f;
    if (control->loopCount > 0 && local >= duration * static_cast<float>(control->loopCount))
        return duration;
    const float within = local - duration * std::floor(local / duration);
    // Rounding in the division can push the remainder slightly outside the range, so it is clamped
    // once more.
    return within < 0.0f ? 0.0f : (within > duration ? duration : within);
}

float KitGetControlTotalDuration(const KitControl* control) {
    if (control->loopCount <= 0)
        return INFINITY;
    const float speed = control->speed != 0.0f ? std::fabs(control->speed) : 1.0f;
    return KitGetControlLocalDuration(control) * static_cast<float>(control->loopCount) / speed;
}

// Infinity means that no completion is set; a completion already passed gives 0, not a negative
// time.
float KitGetControlDurationLeft(const KitControl* control) {
    if (control->completion < 0.0f)
        return INFINITY;
    const float left = control->completion - control->clock;
    return left > 0.0f ? left : 0.0f;
}

bool KitGetControlIsComplete(const KitControl* control) {
    return control->completion >= 0.0f && control->clock >= control->completion;
}

void KitGetControlEaseCurve(const KitControl* control, bool out, float* start, float* end) {
    const Curve& curve = out ? control->easeOut : control->easeIn;
    *start = curve.start;
    *end = curve.end;
}

//============================================================================
// Pose accumulation
//============================================================================

struct KitPoseAccumulator {
    uint32_t boneCount;
    float* sums;  // per bone: weight, position 3, orientation 4
};

namespace {

// The stride of one bone in sums: 1 weight, 3 position and 4 orientation values.
constexpr uint32_t ACCUM_FLOATS = 8;

// The keys' value at t: clamped before the first and after the last key,
// linear between (orientations along the shorter arc, normalised).
void SampleKeys(uint32_t keyCount, const float* times, const float* values, uint32_t width, float t, float* out,
                bool orientation) {
    auto value = [&](uint32_t key, uint32_t c) { return KitLoadFloat(values + key * width + c); };
    uint32_t hi = 0;
    // Ends on the first key later than t. For times 0, 1 and 3 with t = 2, hi is 2 and lo is 1, so
    // f is 0.5.
    while (hi < keyCount && KitLoadFloat(times + hi) <= t)
        ++hi;
    if (hi == 0 || hi == keyCount) {
        const uint32_t key = hi == 0 ? 0 : keyCount - 1;
        for (uint32_t c = 0; c < width; ++c)
            out[c] = value(key, c);
        return;
    }
    const uint32_t lo = hi - 1;
    const float t0 = KitLoadFloat(times + lo), t1 = KitLoadFloat(times + hi);
    const float f = t1 > t0 ? (t - t0) / (t1 - t0) : 0.0f;
    float sign = 1.0f;
    if (orientation) {
        float dot = 0.0f;
        for (uint32_t c = 0; c < 4; ++c)
            dot += value(lo, c) * value(hi, c);
        sign = dot < 0.0f ? -1.0f : 1.0f;
    }
    float length = 0.0f;
    for (uint32_t c = 0; c < width; ++c) {
        out[c] = value(lo, c) + f * (sign * value(hi, c) - value(lo, c));
        length += out[c] * out[c];
    }
    if (orientation && length > 0.0f)
        for (uint32_t c = 0; c < 4; ++c)
            out[c] /= std::sqrt(length);
}

}  // namespace

// Components the track doesn't supply stay 0, and a track whose data is incomplete gives all
// zeros. The value count is divided by the width instead of multiplying the key count, which could
// overflow.
void KitEvaluateVectorTrack(const KitVectorTrack& track, float t, float out[4]) {
    for (int c = 0; c < 4; ++c)
        out[c] = 0.0f;
    const uint32_t width = track.Dimension;
    if (!width || width > 4 || !track.KeyCount || !track.Times || !track.Values ||
        track.ValueCount / width < track.KeyCount)
        return;
    SampleKeys(track.KeyCount, track.Times, track.Values, width, t, out, false);
}

// Sums start at zero so that a weight of 0 marks a bone nothing has touched. The accumulator must
// be handed to KitEndPoseAccumulation, which also frees it.
KitPoseAccumulator* KitBeginPoseAccumulation(uint32_t boneCount) {
    KitPoseAccumulator* acc = KitNew<KitPoseAccumulator>();
    acc->boneCount = boneCount;
    acc->sums = nullptr;
    if (boneCount) {
        const uint32_t bytes = boneCount * ACCUM_FLOATS * static_cast<uint32_t>(sizeof(float));
        acc->sums = static_cast<float*>(KitAlloc(__FILE__, __LINE__, 16, bytes));
        memset(acc->sums, 0, bytes);
    }
    return acc;
}

namespace {

void AddToSum(float* sum, const float position[3], const float orientation[4], float w) {
    // Orientations join the running sum's hemisphere.
    float dot = 0.0f;
    for (int c = 0; c < 4; ++c)
        dot += sum[4 + c] * orientation[c];
    // The same rotation can arrive as q or -q, and adding the two would cancel out. The first
    // contribution meets a zero sum, so its dot product is 0 and it keeps its sign.
    const float sign = dot < 0.0f ? -1.0f : 1.0f;
    sum[0] += w;
    for (int c = 0; c < 3; ++c)
        sum[1 + c] += w * position[c];
    for (int c = 0; c < 4; ++c)
        sum[4 + c] += w * sign * orientation[c];
}

}  // namespace

// Adds one ready-made transform for a single bone. Position and orientation are taken whatever the
// flags say, so they must hold valid values; scale and shear are not accumulated. A bone index out
// of range is ignored.
void KitAccumulateTransform(KitPoseAccumulator* acc, uint32_t bone, const KitTransform& transform, float weight) {
    if (bone >= acc->boneCount || weight == 0.0f)
        return;
    float position[3], orientation[4];
    memcpy(position, &transform.Position, sizeof(position));
    memcpy(orientation, &transform.Orientation, sizeof(orientation));
    AddToSum(acc->sums + bone * ACCUM_FLOATS, position, orientation, weight);
}

// Matches tracks to bones by name and adds the sampled values to the sums. It returns the number
// of tracks that contributed, which is 0 when the control has no weight, no animation or no such
// track group.
uint32_t KitAccumulateControl(KitPoseAccumulator* acc, const KitControl* control, const KitSkeleton& skeleton,
                              const KitTrackMask* mask, bool additive) {
    static const KitTransform IDENTITY = {0, {0, 0, 0}, {0, 0, 0, 1}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    const float weight = KitGetControlEffectiveWeight(control);
    const KitAnimation* animation = control->animation;
    if (!(weight > 0.0f) || !animation || control->trackGroup >= animation->TrackGroupCount || !animation->TrackGroups)
        return 0;
    const float t = KitGetControlClampedLocalClock(control);
    const KitTrackGroup& group = animation->TrackGroups[control->trackGroup];
    const KitMirrorMap* mirror = KitGetControlMirrorMap(control);
    uint32_t touched = 0;
    const uint32_t bones = skeleton.BoneCount < acc->boneCount ? skeleton.BoneCount : acc->boneCount;
    for (uint32_t tr = 0; tr < group.TransformTrackCount && group.TransformTracks; ++tr) {
        const KitTransformTrack& track = group.TransformTracks[tr];
        if (!track.Name)
            continue;
        for (uint32_t b = 0; b < bones; ++b) {
            if (!skeleton.Bones[b].Name || strcmp(skeleton.Bones[b].Name, track.Name))
                continue;
            // Mirrored, the bone's values go to its partner.
            uint32_t target = b;
            // A partner index outside the accumulated bones would write past the sums, so such a
            // bone keeps its own slot. Its values are still reflected below.
            if (mirror && b < mirror->BoneCount && mirror->Partner[b] < bones)
                target = mirror->Partner[b];
            // The mask is looked up for the bone that receives the values, not for the one the
            // track is named after.
            const float w = weight * KitTrackMaskWeight(mask, target);
            if (w == 0.0f)
                break;
            float* sum = acc->sums + target * ACCUM_FLOATS;
            // Parts without usable keys take the source bone's rest values, or identity when
            // additive, so that an additive track contributes no movement there.
            const KitTransform& unkeyed = additive ? IDENTITY : skeleton.Bones[b].LocalTransform;
            float position[3], orientation[4];
            memcpy(position, &unkeyed.Position, sizeof(position));
            memcpy(orientation, &unkeyed.Orientation, sizeof(orientation));
            if (track.PositionKeyCount && track.PositionValueCount >= 3 * track.PositionKeyCount)
                SampleKeys(track.PositionKeyCount, track.PositionTimes, track.Positions, 3, t, position, false);
            if (track.OrientationKeyCount && track.OrientationValueCount >= 4 * track.OrientationKeyCount)
                SampleKeys(track.OrientationKeyCount, track.OrientationTimes, track.Orientations, 4, t, orientation,
                           true);
            if (mirror) {
                // The reflection across x = 0.
                position[0] = -position[0];
                // Under a reflection across x = 0, a rotation about x keeps its sense while
                // rotations about y and z reverse, so y and z change sign.
                orientation[1] = -orientation[1];
                orientation[2] = -orientation[2];
            }
            AddToSum(sum, position, orientation, w);
            ++touched;
            // Only the first bone with the track's name is used.
            break;
        }
    }
    return touched;
}

// Writes the weighted averages into pose and then frees the accumulator, which must not be used
// afterwards. A null pose just discards the sums. Bones beyond the smallest of the three bone
// counts are left unchanged.
void KitEndPoseAccumulation(KitPoseAccumulator* acc, const KitSkeleton& skeleton, KitLocalPose* pose, bool additive) {
    static const KitTransform IDENTITY = {0, {0, 0, 0}, {0, 0, 0, 1}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    const uint32_t bones = !pose ? 0 : skeleton.BoneCount < acc->boneCount ? skeleton.BoneCount : acc->boneCount;
    for (uint32_t b = 0; b < bones && b < pose->boneCount; ++b) {
        KitTransform& out = pose->transforms[b];
        const KitTransform& fallback = additive ? IDENTITY : skeleton.Bones[b].LocalTransform;
        // Written first so that untouched bones get their rest transform, or identity when
        // additive, and so that scale and shear, which have no sums, are defined for the rest.
        memcpy(&out, &fallback, sizeof(KitTransform));
        const float* sum = acc->sums + b * ACCUM_FLOATS;
        if (!(sum[0] > 0.0f))
            continue;
        float position[3], orientation[4], length = 0.0f;
        // Dividing by the total weight gives an average: x = 2 with weight 1 and x = 6 with weight
        // 3 make 20 / 4 = 5. A lone contribution therefore counts in full however small its
        // weight; nothing is mixed in from the rest pose.
        for (int c = 0; c < 3; ++c)
            position[c] = sum[1 + c] / sum[0];
        for (int c = 0; c < 4; ++c) {
            orientation[c] = sum[4 + c];
            length += orientation[c] * orientation[c];
        }
        // Orientations need no division by the weight, as normalising removes any common factor.
        // If the contributions cancelled out completely, the fallback orientation is used.
        if (length > 0.0f)
            for (int c = 0; c < 4; ++c)
                orientation[c] /= std::sqrt(length);
        else
            memcpy(orientation, &fallback.Orientation, sizeof(orientation));
        memcpy(&out.Position, position, sizeof(position));
        memcpy(&out.Orientation, orientation, sizeof(orientation));
        // Without these flags KitBuildComposite4x4 would ignore the values just written.
        out.Flags |= KIT_TRANSFORM_HAS_POSITION | KIT_TRANSFORM_HAS_ORIENTATION;
    }
    KitFree(__FILE__, __LINE__, acc->sums);
    KitDelete(acc);
}

}  // namespace Kit
