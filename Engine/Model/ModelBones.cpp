// Bone-by-bone access to a model's poses, and the per-bone artistic scaling
// (rotation offsets, scale, position scale) applied over the sampled pose.

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelGranny.h"
#include "Services/Token/Token.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace NModel {

namespace {

constexpr float BONE_EPSILON = 1e-6f;
constexpr float DEGREES_TO_RADIANS = 0.0174532924f;
// Floor for the products BlendBoneScales builds. It keeps each blended scale positive, so the 1 /
// s that ApplyBoneScales takes for child compensation stays finite and no axis flips.
// SetBoneScales does not apply it to settings that come straight from a caller.
constexpr float MIN_BONE_SCALE = 0.1f;

// Both flags are shared by all models in the process and nothing here clears them. Once set, bad
// matrices are still replaced, but no further line is logged for them.
bool s_boneScalingReported;
bool s_setWorldMatrixReported;

bool Near(const float v[3], float to) {
    for (int i = 0; i < 3; ++i)
        if (std::fabs(v[i] - to) > BONE_EPSILON)
            return false;
    return true;
}

// Goes through a byte offset so that array and matrix fields alike come back as one flat run of
// floats inside the transform itself, not as a copy.
float* FieldAt(Kit::KitTransform* transform, size_t offset) {
    return reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(transform) + offset);
}

// The quaternion is stored x, y, z, w, so the 1 goes last. Scale/shear and Flags keep their
// values.
void ResetRotationPosition(Kit::KitTransform* transform) {
    const float identity[4] = {0, 0, 0, 1};
    const float zero[3] = {0, 0, 0};
    memcpy(&transform->Orientation, identity, sizeof(identity));
    memcpy(&transform->Position, zero, sizeof(zero));
}

// Notes the bone and resets its rotation and position when its matrix is
// not valid.
void Validate(Kit::KitTransform* transform, uint32_t bone, std::string* notes) {
    // Only rotation and position enter the test matrix, so a bad scale/shear does not trigger the
    // reset.
    Quat q;
    Vec3 p;
    memcpy(&q, &transform->Orientation, sizeof(q));
    memcpy(&p, &transform->Position, sizeof(p));
    Mat34 m;
    MathMat34FromQuatTranslation(&m, q, p);
    if (MathMat34IsValid(m))
        return;
    // The flag is raised by ApplyBoneScales after it has logged a whole entry, so a bone and its
    // bad children still share one message.
    if (!s_boneScalingReported)
        *notes += "bone(" + std::to_string(bone) + "), \n";
    ResetRotationPosition(transform);
}

}  // namespace

// Hands out the live matrix array, not a copy, and refuses a second lock until UnlockWorldPose. On
// failure neither output is written.
bool CModel::LockWorldPose(float (**dest)[4][4], uint32_t* numBones) {
    ASSERTMSG(numBones && dest, "numBones && dest");
    if (!m_skeleton || !m_worldPose || (m_flags & MODEL_FLAG_WORLD_POSE_LOCKED))
        return false;
    m_flags |= MODEL_FLAG_WORLD_POSE_LOCKED;
    *dest = Kit::KitGetWorldPose4x4Array(m_worldPose);
    *numBones = Kit::KitGetWorldPoseBoneCount(m_worldPose);
    return true;
}

void CModel::UnlockWorldPose(bool commit) {
    if (!m_skeleton || !(m_flags & MODEL_FLAG_WORLD_POSE_LOCKED))
        return;
    // PushTransforms runs while the lock flag is still set; the flag drops only afterwards.
    if (commit)
        PushTransforms();
    m_flags &= ~MODEL_FLAG_WORLD_POSE_LOCKED;
}

void CModel::ClearBoneScales() {
    m_boneScales.SetCount(0);
}

// Replaces the whole set of scales. Values are absolute here: 0 degrees and a factor of 1 are
// neutral, unlike the deltas that BlendBoneScales takes.
void CModel::SetBoneScales(uint32_t count, const ModelBoneScaleSetting* settings) {
    if (!m_skeleton) {
        // Bone names cannot be resolved without a skeleton, so the raw settings are kept. A later
        // call replaces them, so only the last set is pending.
        m_pendingBoneScales.SetCount(0);
        for (uint32_t i = 0; i < count; ++i)
            m_pendingBoneScales.Add(settings[i]);
        return;
    }
    ClearBoneScales();
    m_boneScales.Reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const ModelBoneScaleSetting& setting = settings[i];
        // A bone the skeleton lacks comes back negative and is skipped further down. Its mirror is
        // looked up all the same, so one side may exist without the other.
        const int32_t bone = GetBoneIndex(setting.token);
        int32_t mirrored = -1;
        if (setting.flags & BONE_SCALE_MIRROR) {
            char text[20];
            TokenToString(setting.token, text, sizeof(text));
            const size_t length = strlen(text);
            char* last = length ? &text[length - 1] : nullptr;
            // Only the last character counts, and only in lower case: "arml" gives "armr", while a
            // name with another ending has no mirror.
            if (last && (*last == 'l' || *last == 'r')) {
                *last = *last == 'l' ? 'r' : 'l';
                mirrored = GetBoneIndex(TokenFromStringA(text));
            }
        }
        // A channel with neutral values loses its flag, so ApplyBoneScales spends no work on it.
        // If no channel is left, the setting makes no entry, whatever its other flags say.
        uint32_t flags = setting.flags;
        if (Near(setting.rotation, 0.0f))
            flags &= ~BONE_SCALE_ROTATION;
        if (Near(setting.scale, 1.0f))
            flags &= ~BONE_SCALE_SCALE;
        if (Near(setting.positionScale, 1.0f))
            flags &= ~BONE_SCALE_POSITION;
        if (!(flags & (BONE_SCALE_ROTATION | BONE_SCALE_SCALE | BONE_SCALE_POSITION)))
            continue;
        Quat rotation;
        MathQuatFromEuler(&rotation, {setting.rotation[0] * DEGREES_TO_RADIANS, setting.rotation[1] * DEGREES_TO_RADIANS,
                                      setting.rotation[2] * DEGREES_TO_RADIANS});
        // The mirrored bone gets the same rotation and scales, with no sign turned, but its own
        // list of children.
        for (int32_t target : {bone, mirrored}) {
            if (target < 0)
                continue;
            m_boneScales.SetCount(m_boneScales.Count() + 1);
            ModelBoneScale& entry = m_boneScales[m_boneScales.Count() - 1];
            entry.bone = target;
            entry.flags = flags;
            entry.rotation = rotation;
            entry.scale = {setting.scale[0], setting.scale[1], setting.scale[2]};
            entry.positionScale = {setting.positionScale[0], setting.positionScale[1], setting.positionScale[2]};
            entry.children.SetCount(0);
            // Gathered once here so that ApplyBoneScales need not search the skeleton on each
            // pass. Direct children are enough, since deeper bones inherit the compensation
            // through them.
            if ((flags & BONE_SCALE_SCALE) && (flags & BONE_SCALE_COMPENSATE_CHILDREN))
                for (uint32_t b = 0; b < m_skeleton->BoneCount; ++b)
                    if (m_skeleton->Bones[b].ParentIndex == target)
                        entry.children.Add(b);
        }
    }
}

// Adds up weighted deltas from several sets into one setting per bone token, then passes the
// result to SetBoneScales. Neutral is 0 for every input value; a scale delta of 0.5 at weight 1
// means a factor of 1.5.
void CModel::BlendBoneScales(uint32_t count, const ModelBoneScaleSet* sets) {
    uint32_t total = 0;
    for (uint32_t s = 0; s < count; ++s)
        total += sets[s].count;
    if (!total) {
        ClearBoneScales();
        return;
    }
    std::vector<ModelBoneScaleSetting> out;
    out.reserve(total);
    for (uint32_t s = 0; s < count; ++s) {
        const ModelBoneScaleSet& set = sets[s];
        if (std::fabs(set.weight) < BONE_EPSILON)
            continue;
        for (uint32_t i = 0; i < set.count; ++i) {
            const ModelBoneScaleSetting& in = set.settings[i];
            float g = set.weight;
            // A negative weight uses the first of the pair, a positive one the second. With the
            // pair {0.4, 0.9}, weight -0.5 gives -0.2 and weight 0.5 gives 0.45. The fabs keeps a
            // negative weight negative.
            if (set.sideWeights)
                g = g < 0.0f ? g * std::fabs(set.sideWeights[i][0]) : g * set.sideWeights[i][1];
            if (std::fabs(g) < BONE_EPSILON)
                continue;
            ModelBoneScaleSetting* o = nullptr;
            for (ModelBoneScaleSetting& candidate : out)
                if (candidate.token == in.token) {
                    o = &candidate;
                    break;
                }
            if (!o) {
                // Only the two low flags are taken over, and only from the first setting seen for
                // this token. The channel flags are raised below by deltas that are not zero,
                // whatever the input flags say.
                out.push_back({in.token, in.flags & 3u, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}});
                o = &out.back();
            }
            if (!Near(in.rotation, 0.0f)) {
                for (int k = 0; k < 3; ++k) {
                    // Clamping happens at each step, so the order of sets can matter: 150 + 100 is
                    // cut to 180, and a following -100 gives 80, not 150.
                    const float a = o->rotation[k] + g * in.rotation[k];
                    o->rotation[k] = a < -180.0f ? -180.0f : (a > 180.0f ? 180.0f : a);
                }
                o->flags |= BONE_SCALE_ROTATION;
            }
            if (!Near(in.scale, 0.0f)) {
                // Factors multiply rather than add: two deltas of 0.5 at weight 1 give 1.5 * 1.5 =
                // 2.25. The floor also acts at each step, so later growth starts from at least
                // 0.1.
                for (int k = 0; k < 3; ++k)
                    o->scale[k] = std::fmax(o->scale[k] * (g * in.scale[k] + 1.0f), MIN_BONE_SCALE);
                o->flags |= BONE_SCALE_SCALE;
            }
            if (!Near(in.positionScale, 0.0f)) {
                for (int k = 0; k < 3; ++k)
                    o->positionScale[k] = std::fmax(o->positionScale[k] * (g * in.positionScale[k] + 1.0f),
                                                    MIN_BONE_SCALE);
                o->flags |= BONE_SCALE_POSITION;
            }
        }
    }
    // If every setting was skipped for its weight, the list is empty and this call clears the
    // model's scales.
    SetBoneScales(static_cast<uint32_t>(out.size()), out.data());
}

// Reads the skeleton's own transform, so neither animation nor bone scaling shows in the result.
bool CModel::GetZeroPoseLocalMatrix(int32_t bone, Mat34* out) const {
    if (!m_skeleton || bone < 0 || static_cast<uint32_t>(bone) >= m_skeleton->BoneCount)
        return false;
    float m[4][4];
    Kit::KitBuildComposite4x4(m_skeleton->Bones[bone].LocalTransform, m);
    ModelGrannyMat44To34(m, out);
    ASSERTMSG(MathMat34IsValid(*out), "out->IsValid() && \"Invalid bone local matrix in zeropose\"");
    return true;
}

// Reads the current local pose, including whatever ApplyBoneScales has already multiplied into it.
bool CModel::GetLocalBoneMatrix(int32_t bone, Mat34* out) const {
    if (!m_skeleton || !m_localPose || bone < 0 || static_cast<uint32_t>(bone) >= m_skeleton->BoneCount)
        return false;
    float m[4][4];
    Kit::KitBuildComposite4x4(*Kit::KitGetLocalPoseTransform(m_localPose, static_cast<uint32_t>(bone)), m);
    ModelGrannyMat44To34(m, out);
    ASSERTMSG(MathMat34IsValid(*out), "out->IsValid() && \"Invalid bone local matrix\"");
    return true;
}

// A root bone's parent index and a bad argument can both give -1, so the result alone does not
// tell them apart.
int32_t CModel::GetBoneParent(int32_t bone) const {
    if (!m_skeleton || bone < 0 || static_cast<uint32_t>(bone) >= m_skeleton->BoneCount)
        return -1;
    return m_skeleton->Bones[bone].ParentIndex;
}

bool CModel::GetLocalBoneTransform(int32_t bone, float** position, float** orientation) {
    if (!m_skeleton || !m_localPose || bone < 0 || static_cast<uint32_t>(bone) >= m_skeleton->BoneCount)
        return false;
    Kit::KitTransform* transform = Kit::KitGetLocalPoseTransform(m_localPose, static_cast<uint32_t>(bone));
    // The caller gets pointers into the pose and may write through them, so both parts are marked
    // present even if they were absent before.
    transform->Flags |= Kit::KIT_TRANSFORM_HAS_POSITION | Kit::KIT_TRANSFORM_HAS_ORIENTATION;
    *position = FieldAt(transform, offsetof(Kit::KitTransform, Position));
    *orientation = FieldAt(transform, offsetof(Kit::KitTransform, Orientation));
    return true;
}

// Raises no flag, unlike GetLocalBoneTransform. The transform is handed out too, so a caller that
// writes the scale can set KIT_TRANSFORM_HAS_SCALE_SHEAR itself.
bool CModel::GetLocalBoneScaleShear(int32_t bone, float** scaleShear, Kit::KitTransform** transform) {
    if (!m_skeleton || !m_localPose || bone < 0 || static_cast<uint32_t>(bone) >= m_skeleton->BoneCount)
        return false;
    Kit::KitTransform* t = Kit::KitGetLocalPoseTransform(m_localPose, static_cast<uint32_t>(bone));
    *scaleShear = FieldAt(t, offsetof(Kit::KitTransform, ScaleShear));
    *transform = t;
    return true;
}

bool CModel::GetWorldBoneMatrix(int32_t bone, Mat34* out) const {
    if (!m_skeleton || !m_worldPose || !(m_flags & MODEL_FLAG_POSES_READY) || bone < 0 ||
        static_cast<uint32_t>(bone) >= m_skeleton->BoneCount)
        return false;
    // Converted into a local first, so the caller's matrix stays untouched when the bone is bad.
    // GetFixedOffsetWorld relies on this.
    Mat34 m;
    ModelGrannyMat44To34(Kit::KitGetWorldPose4x4Array(m_worldPose)[bone], &m);
    if (!MathMat34IsValid(m)) {
        const char* name = m_skeleton->Bones[bone].Name;
        ModelLog(this, LOG_ERROR, "Bad Matrix in GetWorldBoneMatrix - Bone %s\n", name ? name : "");
        return false;
    }
    *out = m;
    return true;
}

// Returns the origin on failure, which looks the same as a bone that stands there.
Vec3 CModel::GetWorldBonePosition(int32_t bone) const {
    if (!m_skeleton || !m_worldPose || !(m_flags & MODEL_FLAG_POSES_READY) || bone < 0 ||
        static_cast<uint32_t>(bone) >= m_skeleton->BoneCount)
        return {0, 0, 0};
    const float (*m)[4] = Kit::KitGetWorldPose4x4Array(m_worldPose)[bone];
    // The 4x4 matrices keep their translation in the fourth row.
    return {m[3][0], m[3][1], m[3][2]};
}

// The matrix is also an output: an invalid one is overwritten with identity, even if the bone
// index then turns out to be out of range.
bool CModel::SetWorldBoneMatrix(int32_t bone, Mat34* matrix) {
    if (!MathMat34IsValid(*matrix)) {
        const bool note = !s_setWorldMatrixReported;
        MathMat34Identity(matrix);
        if (note) {
            ModelLog(this, LOG_ERROR, "'0x%x' %s: \n%s", static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this)),
                     "Input", "SetWorldBoneMatrix, \n");
            s_setWorldMatrixReported = true;
        }
    }
    if (!m_skeleton || !m_worldPose || bone < 0 || static_cast<uint32_t>(bone) >= m_skeleton->BoneCount)
        return false;
    // Only this bone's matrix changes; the world matrices of its children are not recomputed.
    ModelGrannyMat34To44(*matrix, Kit::KitGetWorldPose4x4Array(m_worldPose)[bone]);
    return true;
}

Vec3 CModel::GetBoneWorldPositionByToken(uint64_t token) const {
    const int32_t bone = m_skeleton ? GetBoneIndex(token) : -1;
    return bone >= 0 ? GetWorldBonePosition(bone) : Vec3{0, 0, 0};
}

// Lower bound in a list that must be sorted by token. For tokens 2, 5, 9 a search for 5 gives 1,
// for 6 gives 2 and for 10 gives 3, the count. Callers must therefore check both range and
// equality.
uint32_t CModel::FindFixedOffset(uint64_t token) const {
    uint32_t low = 0, high = m_fixedOffsets.Count();
    while (low < high) {
        const uint32_t mid = low + (high - low) / 2;
        // High halves, then low halves, both unsigned: the 64-bit order.
        if (m_fixedOffsets[mid].token < token)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

// The sum is in the parent bone's space, and a world position set by SetFixedOffsetWorld does not
// affect it.
bool CModel::GetFixedOffset(uint64_t token, Vec3* result) const {
    const uint32_t at = FindFixedOffset(token);
    if (at >= m_fixedOffsets.Count() || m_fixedOffsets[at].token != token)
        return false;
    const ModelFixedOffset& entry = m_fixedOffsets[at];
    *result = {entry.translation.x + entry.adjustment.x, entry.translation.y + entry.adjustment.y,
               entry.translation.z + entry.adjustment.z};
    return true;
}

bool CModel::GetFixedOffsetWorld(uint64_t token, Vec3* result) const {
    Vec3 local;
    if (!GetFixedOffset(token, &local))
        return false;
    const ModelFixedOffset& entry = m_fixedOffsets[FindFixedOffset(token)];
    if (entry.placed) {
        *result = entry.world;
        return true;
    }
    Mat34 world;
    MathMat34Identity(&world);
    // The result may be ignored: on failure the matrix stays identity, and the offset is returned
    // untransformed.
    GetWorldBoneMatrix(entry.bone, &world);
    *result = MathTransformPoint(world, local);
    return true;
}

bool CModel::SetFixedOffsetWorld(uint64_t token, const Vec3& position) {
    const uint32_t at = FindFixedOffset(token);
    if (at >= m_fixedOffsets.Count() || m_fixedOffsets[at].token != token)
        return false;
    // From now on the stored position wins over the bone's, so the point no longer follows the
    // skeleton.
    m_fixedOffsets[at].placed = true;
    m_fixedOffsets[at].world = position;
    return true;
}

// Multiplies the entries into the local pose in place, for the channels in the mask. A second call
// with the same mask on the same pose would apply them twice, so split passes need separate masks.
// Returns true when a scale was held back by the mask and still has to be applied.
bool CModel::ApplyBoneScales(uint32_t mask) {
    if (!m_boneScales.Count() || !m_localPose)
        return false;
    bool scaleLeft = false;
    for (ModelBoneScale& entry : m_boneScales) {
        if (entry.bone < 0 || static_cast<uint32_t>(entry.bone) >= Kit::KitGetLocalPoseBoneCount(m_localPose))
            continue;
        Kit::KitTransform* transform = Kit::KitGetLocalPoseTransform(m_localPose, static_cast<uint32_t>(entry.bone));
        bool touched = false;
        std::string notes;
        if (entry.flags & mask & BONE_SCALE_ROTATION) {
            Kit::KitTransform rotation;
            Kit::KitMakeIdentity(&rotation);
            rotation.Flags = Kit::KIT_TRANSFORM_HAS_ORIENTATION;
            memcpy(&rotation.Orientation, &entry.rotation, sizeof(entry.rotation));
            // With the offset as second factor, the bone turns about its own origin and its
            // sampled position stays.
            Kit::KitMultiplyTransform(transform, *transform, rotation);
            touched = true;
        }
        if (entry.flags & BONE_SCALE_SCALE) {
            if (mask & BONE_SCALE_SCALE) {
                const float s[3] = {entry.scale.x, entry.scale.y, entry.scale.z};
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 3; ++c)
                        transform->ScaleShear[r][c] *= s[r];
                transform->Flags |= Kit::KIT_TRANSFORM_HAS_SCALE_SHEAR;
                touched = true;
                if (entry.flags & BONE_SCALE_COMPENSATE_CHILDREN) {
                    Kit::KitTransform inverse;
                    Kit::KitMakeIdentity(&inverse);
                    inverse.Flags = Kit::KIT_TRANSFORM_HAS_SCALE_SHEAR;
                    // A scale of 2 gives the child 0.5 as first factor: its offset of 2 becomes 1,
                    // which the scaled parent stretches back to 2. No component of the scale may
                    // be zero.
                    for (int r = 0; r < 3; ++r)
                        inverse.ScaleShear[r][r] = 1.0f / s[r];
                    for (uint32_t child : entry.children) {
                        Kit::KitTransform* c = Kit::KitGetLocalPoseTransform(m_localPose, child);
                        Kit::KitMultiplyTransform(c, inverse, *c);
                        Validate(c, child, &notes);
                    }
                }
            } else {
                scaleLeft = true;
            }
        }
        if (entry.flags & mask & BONE_SCALE_POSITION) {
            transform->Position[0] *= entry.positionScale.x;
            transform->Position[1] *= entry.positionScale.y;
            transform->Position[2] *= entry.positionScale.z;
            transform->Flags |= Kit::KIT_TRANSFORM_HAS_POSITION;
            touched = true;
        }
        // Bones that no channel touched are not checked, so a bad sampled transform passes through
        // unchanged.
        if (touched)
            Validate(transform, static_cast<uint32_t>(entry.bone), &notes);
        if (!notes.empty()) {
            ModelLog(this, LOG_ERROR, "'0x%x' %s: \n%s", static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this)),
                     "Bone Scaling", notes.c_str());
            s_boneScalingReported = true;
        }
    }
    return scaleLeft;
}

}  // namespace NModel
