/*
 * Looks up the collision animation of a token by binary search, finds in it the animated object
 * that moves a given shape, and turns a time into that object's position and orientation. The
 * three public functions form a chain: each takes the pointer the one before returned and accepts
 * null, so a failed lookup ends as the identity placement. No state is kept between calls.
 */
#include "Engine/Model/ModelCollisionAnim.h"

#include "Engine/Model/ModelAnimBank.h"

#include <cstring>

namespace NModel {

namespace {

constexpr uint64_t TOKEN_NUMBER_MASK = 0xFull << 60;

// Halves the range [lo, hi) until it is empty, so the table must be sorted by the same order that
// ModelAnimTokenLess defines.
const ModelCollisionAnimationV10* Search(const ModelFileCollisionV10* chunk, uint64_t token) {
    uint32_t lo = 0, hi = chunk->animations.count;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        const uint64_t at = chunk->animations.data[mid].animation;
        if (at == token)
            return &chunk->animations.data[mid];
        if (ModelAnimTokenLess(at, token))
            lo = mid + 1;
        else
            hi = mid;
    }
    return nullptr;
}

// Copied bytewise, so the record needs no particular alignment in the file data.
ModelCollisionKeyFrameV10 Key(const ModelCollisionAnimatedObjectV10* object, uint32_t index) {
    ModelCollisionKeyFrameV10 key;
    memcpy(&key, &object->keyFrames.data[index], sizeof(key));
    return key;
}

void Place(const ModelCollisionKeyFrameV10& key, Vec3* position, Quat* orientation) {
    *position = {key.position[0], key.position[1], key.position[2]};
    *orientation = {key.orientation[0], key.orientation[1], key.orientation[2], key.orientation[3]};
}

}  // namespace

const ModelCollisionAnimationV10* ModelFindCollisionAnimation(const ModelFileCollisionV10* chunk, uint64_t token) {
    if (!chunk)
        return nullptr;
    if (const ModelCollisionAnimationV10* found = Search(chunk, token))
        return found;
    // The exact token wins. Only a token with bits set in 60 to 63 gets a second search:
    // 0x3000000000000012 is tried again as 0x12.
    if (token & TOKEN_NUMBER_MASK)
        return Search(chunk, token & ~TOKEN_NUMBER_MASK);
    return nullptr;
}

const ModelCollisionAnimatedObjectV10* ModelFindCollisionObject(const ModelCollisionAnimationV10* animation,
                                                                uint32_t shapeIndex) {
    if (!animation)
        return nullptr;
    for (uint32_t i = 0; i < animation->objects.count; ++i) {
        const ModelCollisionAnimatedObjectV10* object = &animation->objects.data[i];
        for (uint32_t s = 0; s < object->shapeIndices.count; ++s) {
            uint32_t index;
            memcpy(&index, &object->shapeIndices.data[s], sizeof(index));
            if (index == shapeIndex)
                return object;
        }
    }
    return nullptr;
}

void ModelSampleCollisionKeys(const ModelCollisionAnimatedObjectV10* object, float time, Vec3* position,
                              Quat* orientation) {
    const uint32_t count = object ? object->keyFrames.count : 0;
    if (!count) {
        *position = {0, 0, 0};
        *orientation = {0, 0, 0, 1};
        return;
    }
    // Key 0 is held unblended up to the time of key 1. With keys at 0, 1 and 2, time 0.5 gives key
    // 0 and time 1.5 the middle of keys 1 and 2.
    if (count == 1 || time < Key(object, 1).time) {
        Place(Key(object, 0), position, orientation);
        return;
    }
    const ModelCollisionKeyFrameV10 last = Key(object, count - 1);
    if (time >= last.time) {
        Place(last, position, orientation);
        return;
    }
    // At least three keys remain at this point and the time is before the last one, so the search
    // stops with key i + 1 still in range.
    uint32_t i = 1;
    while (i + 1 < count && Key(object, i + 1).time <= time)
        ++i;
    const ModelCollisionKeyFrameV10 a = Key(object, i), b = Key(object, i + 1);
    const float t = b.time == a.time ? 0.0f : (time - a.time) / (b.time - a.time);
    *position = {a.position[0] + (b.position[0] - a.position[0]) * t,
                 a.position[1] + (b.position[1] - a.position[1]) * t,
                 a.position[2] + (b.position[2] - a.position[2]) * t};
    const Quat qa = {a.orientation[0], a.orientation[1], a.orientation[2], a.orientation[3]};
    const Quat qb = {b.orientation[0], b.orientation[1], b.orientation[2], b.orientation[3]};
    MathQuatNlerp(orientation, qa, qb, t);
}

}  // namespace NModel
