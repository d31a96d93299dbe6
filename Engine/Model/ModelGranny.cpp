/*
 * Turns model file data into the forms the renderer and the kit's animation controls use. Vertex
 * layouts and format bits are converted both ways through one attribute table, whose order decides
 * which entry wins. Bones, track masks and animations are looked up by name token, by linear scan
 * for bones and animations and by binary search for sorted track masks and compound animations.
 * Animation lookups share one process-wide counter that picks among variants, so results depend on
 * earlier calls. Controls are built in a fixed order: builder settings, speed, ease-in, loop count
 * and completion, ease-out, time base. The matrix, key sampling and bounds helpers keep no state.
 */
#include "Engine/Model/ModelGranny.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrFvf.h"
#include "Services/Token/Token.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

using namespace Kit;
using namespace NModel;

namespace NModel {

// Order matters in both directions. From names to bits, the first entry with a matching name wins,
// so "Position" gives 0x1 and "Normal" gives 0x8. From bits to names, the first entry holding a
// bit wins, so 0x10 becomes "DiffuseColor" and not "DiffuseColor0". A new entry also needs
// GRANNY_VERTEX_ATTRIBUTE_COUNT raised.
const GrannyVertexAttribute s_grannyVertexAttributes[GRANNY_VERTEX_ATTRIBUTE_COUNT] = {
    {"Position", 0x1, KIT_MEMBER_REAL32, 3},
    {"Position", 0x10000000, KIT_MEMBER_REAL16, 3},
    {"BoneWeights", 0x2, KIT_MEMBER_NORMAL_UINT8, 4},
    {"BoneIndices", 0x4, KIT_MEMBER_UINT8, 4},
    {"Normal", 0x8, KIT_MEMBER_REAL32, 3},
    {"Normal", 0x4000000, KIT_MEMBER_INT32, 1},
    {"DiffuseColor", 0x10, KIT_MEMBER_INT8, 4},
    {"DiffuseColor0", 0x10, KIT_MEMBER_INT8, 4},
    {"Tangent", 0x20, KIT_MEMBER_REAL32, 3},
    {"Binormal", 0x40, KIT_MEMBER_REAL32, 3},
    {"TangentFrame", 0x80, KIT_MEMBER_INT32, 3},
    {"TangentFrame", 0x20000000, KIT_MEMBER_INT32, 3},
    {"TextureCoordinates0", 0x100, KIT_MEMBER_REAL32, 2},
    {"TextureCoordinates1", 0x200, KIT_MEMBER_REAL32, 2},
    {"TextureCoordinates2", 0x400, KIT_MEMBER_REAL32, 2},
    {"TextureCoordinates3", 0x800, KIT_MEMBER_REAL32, 2},
    {"TextureCoordinates4", 0x1000, KIT_MEMBER_REAL32, 2},
    {"TextureCoordinates5", 0x2000, KIT_MEMBER_REAL32, 2},
    {"TextureCoordinates6", 0x4000, KIT_MEMBER_REAL32, 2},
    {"TextureCoordinates7", 0x8000, KIT_MEMBER_REAL32, 2},
    {"TextureCoordinatesF16_0", 0x10000, KIT_MEMBER_REAL16, 2},
    {"TextureCoordinatesF16_1", 0x20000, KIT_MEMBER_REAL16, 2},
    {"TextureCoordinatesF16_2", 0x40000, KIT_MEMBER_REAL16, 2},
    {"TextureCoordinatesF16_3", 0x80000, KIT_MEMBER_REAL16, 2},
    {"TextureCoordinatesF16_4", 0x100000, KIT_MEMBER_REAL16, 2},
    {"TextureCoordinatesF16_5", 0x200000, KIT_MEMBER_REAL16, 2},
    {"TextureCoordinatesF16_6", 0x400000, KIT_MEMBER_REAL16, 2},
    {"TextureCoordinatesF16_7", 0x800000, KIT_MEMBER_REAL16, 2},
};

// Indexed by a material's sortOrder. Several orders share a group and the mapping does not rise
// steadily: order 9 gives 9, order 10 gives 5 and order 11 gives 12.
const uint32_t MODEL_TO_GR_SORT[17] = {0, 2, 2, 3, 6, 8, 8, 9, 9, 9, 5, 12, 12, 12, 12, 13, 14};

}  // namespace NModel

namespace {

// Shared by every animation lookup in the process and stepped before use, so a value of 0 means
// the next hit chooses with 1.
uint32_t s_variantCounter;

}  // namespace

//============================================================================
// Vertex layouts
//============================================================================

uint32_t ModelGrannyLayoutFvf(const KitVertexMember* layout) {
    // A null layout gives the same 0 as a refused one, but without a log line.
    if (!layout)
        return 0;
    uint32_t fvf = 0;
    uint32_t elemIndex = 0;
    for (const KitVertexMember* m = layout; m->Type != KIT_MEMBER_END; ++m) {
        const GrannyVertexAttribute* hit = nullptr;
        // Only the name is compared, and case is ignored. The member's type and width play no part
        // in the choice, and a member without a name matches nothing.
        for (const GrannyVertexAttribute& a : s_grannyVertexAttributes)
            if (m->Name && !StrCmpI(a.name, m->Name)) {
                hit = &a;
                break;
            }
        // One unknown member refuses the whole layout; the bits gathered so far are dropped.
        if (!hit) {
            char line[256];
            StrPrintf(line, sizeof(line), "Unknown granny vertex attribute - %s", m->Name ? m->Name : "");
            LogPrintf(LOG_ERROR, "%s", line);
            return 0;
        }
        // Bits are joined, so a repeated attribute adds nothing: fifteen "Position" members still
        // give 0x1.
        fvf |= hit->fvf;
        // The count is tested after each member, so fifteen members pass and the sixteenth makes
        // elemIndex 16 and fails. This also bounds the walk over a layout that has no end member.
        if (++elemIndex >= MAX_GRANNY_VERTEX_ELEMENTS) {
            LogPrintf(LOG_ERROR, "Granny vertex layout with more than %u members", MAX_GRANNY_VERTEX_ELEMENTS - 1);
            return 0;
        }
    }
    return fvf;
}

uint32_t ModelGrannyMeshFvf(const KitMesh* mesh, bool morph) {
    ASSERTMSG(mesh, "grannyMesh");
    if (morph) {
        // Only the first morph target is looked at. The count is tested first so that MorphTargets
        // is not read when there are none.
        if (!mesh->MorphTargetCount || !mesh->MorphTargets[0].VertexData)
            return 0;
        return ModelGrannyLayoutFvf(mesh->MorphTargets[0].VertexData->VertexType);
    }
    return mesh->PrimaryVertexData ? ModelGrannyLayoutFvf(mesh->PrimaryVertexData->VertexType) : 0;
}

// The reverse of ModelGrannyLayoutFvf: walks the table and emits a member for each entry whose
// bits are still wanted. For 0x109 it writes Position, Normal, TextureCoordinates0 and the end
// member. After a false return, out and names may hold part of a layout and must not be used as
// one.
bool ModelGrannyVertexTypeFromFvf(uint32_t fvf, uint32_t capacity, KitVertexMember* out, const char** names) {
    // Clears the fields not set below, and leaves the end member without a name or width.
    memset(out, 0, sizeof(KitVertexMember) * capacity);
    uint32_t def = 0;
    for (uint32_t i = 0; i < GRANNY_VERTEX_ATTRIBUTE_COUNT && fvf; ++i) {
        const GrannyVertexAttribute& a = s_grannyVertexAttributes[i];
        if (!(fvf & a.fvf))
            continue;
        // Keeps one slot back for the end member. With capacity 3, bits 0x109 fail at the third
        // attribute, where def is 2 and 2 + 1 >= 3.
        if (def + 1 >= capacity)
            return false;
        out[def].Type = a.kitType;
        out[def].Name = a.name;
        out[def].ArrayWidth = a.components;
        if (names)
            names[def] = a.name;
        ++def;
        // Taking the bits out keeps a later entry with the same bits from being emitted again, and
        // lets the loop stop as soon as nothing is left.
        fvf &= ~a.fvf;
    }
    // Bits still set belong to no table entry; 0x1000000 ends up here.
    if (fvf)
        return false;
    out[def].Type = KIT_MEMBER_END;
    return true;
}

// A "TangentFrame" member counts as both halves. A null layout gives 0. Names must match in case
// here, unlike in ModelGrannyLayoutFvf.
uint32_t ModelGrannyHasTangentFrame(const KitVertexMember* layout) {
    bool tangent = false, binormal = false;
    for (const KitVertexMember* m = layout; m && m->Type != KIT_MEMBER_END; ++m) {
        if (!m->Name)
            continue;
        if (!strcmp(m->Name, "Tangent"))
            tangent = true;
        else if (!strcmp(m->Name, "Binormal"))
            binormal = true;
        else if (!strcmp(m->Name, "TangentFrame"))
            tangent = binormal = true;
    }
    return tangent && binormal ? 1 : 0;
}

//============================================================================
// Materials
//============================================================================

uint32_t ModelGrannyMaterialFlags(const ModelMaterialData* material) {
    // Each known bit is moved to its new place on its own and the others are dropped. Input 0x97
    // gives 0x10C008: 0x10, 0x1, 0x2 and 0x80 are carried over, and 0x4 has no counterpart.
    uint32_t flags = 0;
    const uint32_t in = material->materialFlags;
    if (in & 0x10)
        flags |= 0x8;
    if (in & 0x1)
        flags |= 0x8000;
    if (in & 0x2)
        flags |= 0x4000;
    if (in & 0x80)
        flags |= 0x100000;
    return flags;
}

bool ModelGrannySortOrder(const ModelMaterialData* material, uint32_t* sortOrder) {
    // On failure the caller's sortOrder is left as it was.
    if (material->sortOrder >= std::size(MODEL_TO_GR_SORT))
        return false;
    *sortOrder = MODEL_TO_GR_SORT[material->sortOrder];
    return true;
}

//============================================================================
// Bones
//============================================================================

uint64_t ModelGrannyNameToken(const char* name) {
    // Only the part up to the first colon is cut, so "a:b:foot" gives the token of "b:foot". The
    // name must not be null; ModelGrannyBoneToken checks that before calling.
    const char* colon = strchr(name, ':');
    return TokenFromStringA(colon ? colon + 1 : name);
}

// Returns 0 for a null skeleton, an index past the last bone or a bone without a name.
uint64_t ModelGrannyBoneToken(const KitSkeleton* skeleton, uint32_t index) {
    if (!skeleton || index >= skeleton->BoneCount || !skeleton->Bones[index].Name)
        return 0;
    return ModelGrannyNameToken(skeleton->Bones[index].Name);
}

// Matches a bone by its full name or its short name. Bones are tried in index order and both forms
// are tested on each, so an earlier short match beats a later full one: with "L:hand" at 1 and
// "hand" at 3, the token of "hand" gives 1.
int32_t ModelGrannyFindBone(const KitSkeleton* skeleton, uint64_t token) {
    if (!skeleton)
        return -1;
    for (uint32_t i = 0; i < skeleton->BoneCount; ++i) {
        const char* name = skeleton->Bones[i].Name;
        if (!name)
            continue;
        if (TokenFromStringA(name) == token)
            return static_cast<int32_t>(i);
        // Without a colon the short name is the full name, already compared above, so the second
        // token is not computed.
        if (strchr(name, ':') && ModelGrannyNameToken(name) == token)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// The result points into the skeleton's own bone array and lives only as long as that array.
const KitBone* ModelGrannyGetBone(const KitSkeleton* skeleton, uint64_t token) {
    const int32_t index = ModelGrannyFindBone(skeleton, token);
    return index < 0 ? nullptr : &skeleton->Bones[index];
}

// Collects direct children only, in rising index order. The list is emptied first, so a null
// skeleton yields an empty list instead of old contents. A parent of -1 gives the bones whose
// ParentIndex is -1.
void ModelGrannyChildBones(const KitSkeleton* skeleton, int32_t parent, TFArray<uint32_t>* out) {
    out->SetCount(0);
    for (uint32_t i = 0; skeleton && i < skeleton->BoneCount; ++i)
        if (skeleton->Bones[i].ParentIndex == parent)
            out->Add(i);
}

//============================================================================
// Track masks
//============================================================================

namespace {

// Compares the high halves, then the low ones, which is the same order as an unsigned 64-bit
// compare. The binary searches over track masks and compound animations rely on their lists being
// sorted this way.
bool TokenLess(uint64_t a, uint64_t b) {
    const uint32_t ah = static_cast<uint32_t>(a >> 32), bh = static_cast<uint32_t>(b >> 32);
    if (ah != bh)
        return ah < bh;
    return static_cast<uint32_t>(a) < static_cast<uint32_t>(b);
}

// The mask's weight of a bone: its own weight, or the default past its list.
float MaskWeight(const KitTrackMask* mask, uint32_t bone) {
    if (bone < mask->BoneWeightCount)
        return KitLoadFloat(mask->BoneWeights + bone);
    return mask->DefaultWeight;
}

// Writes past the weight list are dropped, so callers may pass a bone count larger than the mask
// holds.
void SetWeight(KitTrackMask* mask, uint32_t bone, float weight) {
    if (bone < mask->BoneWeightCount)
        mask->BoneWeights[bone] = weight;
}

}  // namespace

// Finds the first mask whose token is not less than the wanted one, then checks it for equality.
// Needs trackMasks sorted by TokenLess; among equal tokens the first is returned.
const ModelTrackMask* ModelGrannyFindTrackMask(const ModelSkeletonData* skeletonData, uint64_t token) {
    if (!skeletonData)
        return nullptr;
    const PackArray<ModelTrackMask>& masks = skeletonData->trackMasks;
    uint32_t lo = 0, hi = masks.count;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (TokenLess(masks.data[mid].token, token))
            lo = mid + 1;
        else
            hi = mid;
    }
    // When every token is smaller, lo equals count, so the range test has to come before the read.
    return lo < masks.count && masks.data[lo].token == token ? &masks.data[lo] : nullptr;
}

void ModelGrannyTrackMaskFull(uint32_t boneCount, KitTrackMask* mask) {
    for (uint32_t i = 0; i < boneCount; ++i)
        SetWeight(mask, i, 1.0f);
}

// Builds the union of the named masks, giving each bone the largest weight that any of them
// assigns. The order and repetition of tokens therefore do not matter. Bones beyond the
// destination's weight list are not considered.
void ModelGrannyTrackMaskFromTokens(const ModelSkeletonData* skeletonData, uint32_t count, const uint64_t* tokens,
                                    KitTrackMask* mask) {
    const uint32_t bones = mask->BoneWeightCount;
    // No tokens means no restriction, so every bone gets full weight. Tokens that are given but
    // not found differ from this: they leave the weights at 0.
    if (!count) {
        ModelGrannyTrackMaskFull(bones, mask);
        return;
    }
    // The loop below only raises weights, so old contents must be cleared first.
    for (uint32_t b = 0; b < bones; ++b)
        SetWeight(mask, b, 0.0f);
    for (uint32_t i = 0; i < count; ++i) {
        const ModelTrackMask* found = ModelGrannyFindTrackMask(skeletonData, tokens[i]);
        if (!found || !found->data.data)
            continue;
        // The record's bytes are read in place as a kit mask, with no conversion, so they must
        // already have that layout.
        const KitTrackMask* source = reinterpret_cast<const KitTrackMask*>(found->data.data);
        for (uint32_t b = 0; b < bones; ++b) {
            // A source with a shorter list answers with its default for the remaining bones.
            // Weights {0, 1, 0.5} joined with a one-bone mask {0.25} of default 0.75 give {0.25,
            // 1, 0.75}.
            const float w = MaskWeight(source, b);
            if (w > mask->BoneWeights[b])
                SetWeight(mask, b, w);
        }
    }
}

//============================================================================
// Animations
//============================================================================

namespace {

// The variant i of the animation at index; the animation itself when the
// choice is its own or a file names a variant it does not have.
const ModelAnimationData* ChooseVariant(const ModelFileAnimationBank* anim, const ModelAnimationData* found,
                                        uint32_t counter) {
    // At most three variant indices are read, whatever count the file gives.
    const uint32_t n = found->variantCount < 3 ? found->variantCount : 3;
    if (!n)
        return found;
    // There are n + 1 choices, the last being the animation itself. With n = 2, counters 1, 2 and
    // 3 give variant slot 1, the animation itself and variant slot 0.
    const uint32_t i = counter % (n + 1);
    if (i == n)
        return found;
    const uint32_t index = found->variantIndices[i];
    if (index >= anim->animations.count || !ModelPtrAt(anim->animations, index))
        return found;
    return ModelPtrAt(anim->animations, index);
}

// Scans from the front, so the list needs no order and the first of equal tokens wins. Empty
// entries are skipped.
const ModelAnimationData* FindByToken(const ModelFileAnimationBank* anim, uint64_t token) {
    for (uint32_t i = 0; i < anim->animations.count; ++i) {
        const ModelAnimationData* a = ModelPtrAt(anim->animations, i);
        if (a && a->token == token)
            return a;
    }
    return nullptr;
}

}  // namespace

const ModelAnimationData* ModelGrannyFindAnimation(const ModelFileAnimationBank* anim, uint64_t token) {
    if (!anim)
        return nullptr;
    const ModelAnimationData* found = FindByToken(anim, token);
    if (!found)
        return nullptr;
    // Stepped only after a hit, so a miss leaves the sequence of variants unchanged. A hit on an
    // animation without variants still moves it.
    return ChooseVariant(anim, found, ++s_variantCounter);
}

// Looks up a set of animations with one shared counter value, so those with equal variant counts
// take the same slot and stay matched. Each of the count entries of out is written, with null for
// a miss or a null bank.
void ModelGrannyFindAnimations(const ModelFileAnimationBank* anim, uint32_t count, const uint64_t* tokens,
                               const ModelAnimationData** out) {
    bool counted = false;
    uint32_t counter = s_variantCounter;
    for (uint32_t i = 0; i < count; ++i) {
        const ModelAnimationData* found = anim ? FindByToken(anim, tokens[i]) : nullptr;
        // The counter moves once, on the first hit; a call in which nothing is found leaves it
        // alone.
        if (found && !counted) {
            counter = ++s_variantCounter;
            counted = true;
        }
        out[i] = found ? ChooseVariant(anim, found, counter) : nullptr;
    }
}

// Binary search like ModelGrannyFindTrackMask, so compoundAnimations must be sorted by TokenLess.
// It chooses no variant and leaves the variant counter alone.
const ModelCompoundAnimationData* ModelGrannyFindCompound(const ModelFileAnimationBank* anim, uint64_t token) {
    if (!anim)
        return nullptr;
    const PackArray<ModelCompoundAnimationData>& list = anim->compoundAnimations;
    uint32_t lo = 0, hi = list.count;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (TokenLess(list.data[mid].token, token))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < list.count && list.data[lo].token == token ? &list.data[lo] : nullptr;
}

uint32_t ModelGrannyGetVariantCounter() {
    return s_variantCounter;
}

// Restoring a value read earlier repeats the same variant choices for the same lookups. The next
// hit uses value + 1.
void ModelGrannySetVariantCounter(uint32_t value) {
    s_variantCounter = value;
}

//============================================================================
// Controls
//============================================================================

namespace {

// Seconds-scale threshold below which an ease counts as none, and a completion time counts as
// already reached.
constexpr float EASE_EPSILON = 0.000001f;

}  // namespace

// Starts an animation on a model instance and returns its control. Ease-in, length and ease-out
// are measured from startTime + delay. A negative length sets no completion and ignores easeOut,
// zero plays from offset to the end of the clip, and a positive one is the playing time. With a
// length of zero or more the control is marked to be freed on completion, so the pointer must not
// be kept beyond that.
KitControl* ModelGrannyCreateControl(const KitModel* animModel, const KitAnimation* animation,
                                     KitModelInstance* instance, const KitTrackMask* trackMask,
                                     const KitMirrorMap* mirrorMap, uint32_t trackGroup, float startTime,
                                     float delay, bool noRetarget, float speed, float easeIn, float easeOut,
                                     float length, float offset) {
    // noRetarget switches off both the mirror map and the basis transform below.
    if (noRetarget)
        mirrorMap = nullptr;
    KitControlledAnimationBuilder* builder = KitBeginControlledAnimation(startTime, animation);
    ASSERTMSG(builder, "builder && \"Could not create animation builder\"");
    KitSetTrackGroupTarget(builder, trackGroup, instance);
    KitSetTrackGroupAccumulation(builder, trackGroup, 1, 1);
    if (trackMask)
        KitSetTrackGroupTrackMask(builder, trackGroup, trackMask);
    const KitModel* source = KitGetSourceModel(instance);
    // The basis transform is set only when the models differ and their skeletons have different
    // names; equal names are taken as the same skeleton. A missing name compares as empty.
    if (animModel && source && animModel != source && !noRetarget && animModel->Skeleton && source->Skeleton) {
        const char* a = animModel->Skeleton->Name ? animModel->Skeleton->Name : "";
        const char* b = source->Skeleton->Name ? source->Skeleton->Name : "";
        if (strcmp(a, b))
            KitSetTrackGroupBasisTransform(builder, trackGroup, animModel, source);
    }
    if (mirrorMap)
        KitSetTrackGroupMirrorMap(builder, trackGroup, mirrorMap);
    KitControl* control = KitEndControlledAnimation(builder);
    ASSERTMSG(control, "control");
    // Must precede ModelGrannyEndControlAt, which sets the speed to 0 when the end is already
    // reached; setting it later would undo that.
    KitSetControlSpeed(control, speed);
    const float s = startTime + delay;
    // A negative easeIn means none. Zero still sets a curve, one that starts and ends at s.
    if (easeIn >= 0.0f) {
        KitSetControlEaseInCurve(control, s, s + easeIn, 0.0f, 1.0f);
        KitSetControlEaseIn(control, true);
    }
    if (length < 0.0f) {
        KitSetControlLoopCount(control, 0);
    } else {
        const float duration = animation->Duration;
        // A 2 second clip with offset 0.5 plays for 1.5. An offset past the end gives 0 rather
        // than a negative length, which would mean no end.
        if (length == 0.0f) {
            length = duration - offset;
            if (length <= 0.0f)
                length = 0.0f;
        }
        // Counts the passes needed to cover the offset and the length, rounded up. For a 2 second
        // clip, offset 0.5 and length 1.5 give 1 loop, while offset 0 and length 3 give 2. A clip
        // of no duration gets 1, which avoids the division.
        const float loops = duration > 0.0f ? std::ceil((offset + length) / duration) : 1.0f;
        KitSetControlLoopCount(control, static_cast<int32_t>(loops));
        ModelGrannyEndControlAt(control, s + length);
        // The ease-out finishes exactly at completion. With s = 1.5, length 3 and easeOut 0.5 it
        // runs from 4.0 to 4.5.
        if (easeOut >= EASE_EPSILON) {
            KitSetControlEaseOutCurve(control, s + length - easeOut, s + length, 1.0f, 0.0f);
            KitSetControlEaseOut(control, true);
        } else {
            KitSetControlEaseOut(control, false);
        }
    }
    KitSetControlTimeBase(control, 0.0f, startTime, s, offset);
    return control;
}

// Fades a control out and returns the time at which the fade ends. With curve set, it runs from
// time to time + duration and no completion is set here. Without it, the kit fades from the
// control's own clock and time is ignored.
float ModelGrannyEaseOutControl(KitControl* control, bool curve, float time, float duration, bool minimum) {
    if (minimum && duration <= EASE_EPSILON)
        duration = EASE_EPSILON;
    if (!curve)
        return KitEaseControlOut(control, duration);
    if (duration >= EASE_EPSILON) {
        const float clock = KitGetControlClock(control);
        // The present weight is the smaller of both eases, and an ease that is off counts as 1. It
        // is read before the flags change below, since those decide which eases count.
        const float in = KitGetControlEaseIn(control) ? KitGetControlEaseInAt(control, clock) : 1.0f;
        const float out = KitGetControlEaseOut(control) ? KitGetControlEaseOutAt(control, clock) : 1.0f;
        const float w = in < out ? in : out;
        // Starting from w instead of 1 avoids a jump: a control a quarter of the way through its
        // ease-in fades from 0.25.
        KitSetControlEaseOutCurve(control, time, time + duration, w, 0.0f);
        KitSetControlEaseIn(control, false);
        KitSetControlEaseOut(control, true);
    } else {
        // Too short to fade, so both eases are turned off.
        KitSetControlEaseIn(control, false);
        KitSetControlEaseOut(control, false);
    }
    return time + duration;
}

void ModelGrannyEndControlAt(KitControl* control, float time) {
    // When the end is not clearly ahead of the control's clock, the control is halted so that it
    // does not play on.
    if (time - KitGetControlClock(control) < EASE_EPSILON)
        KitSetControlSpeed(control, 0.0f);
    KitCompleteControlAt(control, time);
    KitSetControlFreeOnCompletion(control, true);
    KitSetControlUserDataFlags(control, true, true);
}

//============================================================================
// Mirroring
//============================================================================

uint32_t ModelGrannyMirrorName(const char* name, char* buffer, uint32_t size, const void* dictionary) {
    // Nothing can be written, not even a terminator.
    if (!size)
        return 1;
    const ModelGrannySymmetryTable* table = static_cast<const ModelGrannySymmetryTable*>(dictionary);
    // The table is keyed by short names, so any prefix before the colon is ignored in the search.
    const uint64_t token = ModelGrannyNameToken(name);
    uint64_t partner = 0;
    // Entries are matched from bone to partner only; mirroring the other way needs an entry of its
    // own. Without a table, an entry or a partner token, the name is copied unchanged.
    for (uint32_t i = 0; table && i < table->count; ++i)
        if (table->entries[i].bone == token) {
            partner = table->entries[i].partner;
            break;
        }
    // Copying the whole name first keeps its prefix; only the part after the colon is then
    // replaced, so "B:lhand" becomes "B:rhand".
    StrCopy(buffer, name, size);
    if (partner) {
        // The colon is sought in the copy, which may have been cut short, so the write position
        // stays inside the buffer.
        char* colon = strchr(buffer, ':');
        char* at = colon ? colon + 1 : buffer;
        const uint32_t room = size - static_cast<uint32_t>(at - buffer);
        if (room)
            TokenToString(partner, at, room);
    }
    return 1;
}

//============================================================================
// Matrices and numbers
//============================================================================

void ModelGrannyMat34To44(const Mat34& in, float out[4][4]) {
    // The 3x4 form keeps translation in its fourth column and the 4x4 form in its last row, so the
    // rotation part is transposed on the way: m[4] goes to out[0][1] and m[11] to out[3][2].
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            out[j][i] = in.m[4 * i + j];
        out[i][3] = 0.0f;
        out[3][i] = in.m[4 * i + 3];
    }
    out[3][3] = 1.0f;
}

// Undoes ModelGrannyMat34To44. The fourth column of the input is not read, so the trip loses
// nothing only when it is 0, 0, 0, 1.
void ModelGrannyMat44To34(const float in[4][4], Mat34* out) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            out->m[4 * i + j] = in[j][i];
        out->m[4 * i + 3] = in[3][i];
    }
}

void ModelGrannyTranspose3x3(Mat34* m) {
    // j starts past the diagonal so each pair is swapped once; a full loop would swap everything
    // back. Translation elements 3, 7 and 11 stay in place.
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j) {
            const float t = m->m[4 * i + j];
            m->m[4 * i + j] = m->m[4 * j + i];
            m->m[4 * j + i] = t;
        }
}

void ModelGrannyTransformPoint(Vec3* out, const float m[4][4], const Vec3& v) {
    // Treats v as a row vector, to suit translation in row 3, with no divide by a fourth
    // component. The result is built before it is stored, so out may be the same object as v.
    const Vec3 r = {v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0] + m[3][0],
                    v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1] + m[3][1],
                    v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2] + m[3][2]};
    *out = r;
}

namespace {

// The key of t: k with times[k-1] < t <= times[k], and the blend factor.
template <typename T, typename Blend>
void SampleKeys(T* out, uint32_t n, const float* times, const T* values, float t, Blend blend) {
    // With no keys, out keeps its previous value.
    if (!n)
        return;
    // The two clamps also protect the search: past them t lies strictly between the first and last
    // times, so k is at least 1 and k - 1 is a real key. Times must be in rising order, repeats
    // allowed.
    if (t <= times[0]) {
        *out = values[0];
        return;
    }
    if (t >= times[n - 1]) {
        *out = values[n - 1];
        return;
    }
    uint32_t lo = 0, hi = n;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        // The strict compare finds the first key not before t. For times 0, 1, 1, 2 a t of 1 gives
        // k = 1 and the value before the jump, while 1.5 gives k = 3 and blends the last two.
        if (times[mid] < t)
            lo = mid + 1;
        else
            hi = mid;
    }
    const uint32_t k = lo;
    const float span = times[k] - times[k - 1];
    const float f = span != 0.0f ? (t - times[k - 1]) / span : 0.0f;
    blend(out, values[k - 1], values[k], f);
}

}  // namespace

void ModelGrannySampleVec3Keys(Vec3* out, uint32_t count, const float* times, const Vec3* values, float t) {
    SampleKeys(out, count, times, values, t, [](Vec3* o, const Vec3& a, const Vec3& b, float f) {
        *o = {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f};
    });
}

// Blends with MathQuatNlerp instead of per component as for vectors. Halfway between {0, 0, 0, 1}
// and {0, 0, 1, 0}, z and w are both the square root of 0.5.
void ModelGrannySampleQuatKeys(Quat* out, uint32_t count, const float* times, const Quat* values, float t) {
    SampleKeys(out, count, times, values, t,
               [](Quat* o, const Quat& a, const Quat& b, float f) { MathQuatNlerp(o, a, b, f); });
}

// Needs at least one vertex, with its position as three 32-bit floats at the very start; fvf
// serves only to find the stride.
void ModelGrannyBoundsFromPositions(const void* vertices, uint32_t fvf, uint32_t vertexCount, Vec3* outMin,
                                    Vec3* outMax) {
    ASSERTMSG(vertexCount > 0, "vertexCount > 0");
    ASSERTMSG(vertices, "vertexData");
    const uint32_t stride = GrFvfCalcStride(fvf);
    const float inf = std::numeric_limits<float>::infinity();
    // Starting from inverted infinities makes the first vertex set both bounds.
    Vec3 lo = {inf, inf, inf}, hi = {-inf, -inf, -inf};
    const uint8_t* v = static_cast<const uint8_t*>(vertices);
    for (uint32_t i = 0; i < vertexCount; ++i, v += stride) {
        float p[3];
        // Copied out because the vertex bytes need not be aligned for floats.
        memcpy(p, v, sizeof(p));
        lo = {std::fmin(lo.x, p[0]), std::fmin(lo.y, p[1]), std::fmin(lo.z, p[2])};
        hi = {std::fmax(hi.x, p[0]), std::fmax(hi.y, p[1]), std::fmax(hi.z, p[2])};
    }
    *outMin = lo;
    *outMax = hi;
}

// The same bounds as two rows of four floats, minimum first, with the fourth float 0. The output
// comes before the vertex count here, unlike in the function it calls.
void ModelGrannyBoundsFromPositions4(const void* vertices, uint32_t fvf, float outMinMax[2][4], uint32_t vertexCount) {
    Vec3 lo, hi;
    ModelGrannyBoundsFromPositions(vertices, fvf, vertexCount, &lo, &hi);
    const float out[2][4] = {{lo.x, lo.y, lo.z, 0.0f}, {hi.x, hi.y, hi.z, 0.0f}};
    memcpy(outMinMax, out, sizeof(out));
}

// Works element by element, so out may be the same array as in.
void ModelGrannyScaleFloats(uint32_t count, float* out, const float* in, float factor) {
    for (uint32_t i = 0; i < count; ++i)
        out[i] = factor * in[i];
}

// Adds to what inOut already holds, so several weighted inputs can be summed by repeated calls
// once it has been given a start value.
void ModelGrannyAddScaledFloats(uint32_t count, float* inOut, const float* in, float factor) {
    for (uint32_t i = 0; i < count; ++i)
        inOut[i] += factor * in[i];
}

void ModelGrannyNegateFloats(uint32_t count, float* out, const float* in) {
    for (uint32_t i = 0; i < count; ++i)
        out[i] = -in[i];
}

void ModelGrannyCopyFloats(uint32_t count, float* out, const float* in) {
    for (uint32_t i = 0; i < count; ++i)
        out[i] = in[i];
}

void Vec3Copy(Vec3* out, const Vec3& in) {
    *out = in;
}
