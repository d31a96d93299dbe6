/*
 * Describes version 2 of the emote "anim" chunk to the packfile code and fills in what changed
 * since version 1. EmoteFilterChunks hands the packfile a single filter row. The row's version
 * table is indexed by version, and its entry for version 2 names EmoteFilterTimingsV2, which
 * receives the old and the new root and writes the durations into the new one.
 */
#include "Game/Emote/EmoteFilter.h"

#include "Core/Platform/Common/Error.h"
#include "Services/Packfile/PackFile.h"

namespace {

// The end row gives the size in the file: 24 bytes are six fields of 4, so the model file takes 4
// bytes there although the struct in memory holds a pointer.
const PackTypeDef TIMING_V2[] = {
    {PACK_DEF_FILENAME, "ModelFile", nullptr, 0, nullptr},   {PACK_DEF_FLOAT, "BlendIn", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "BlendOut", nullptr, 0, nullptr},       {PACK_DEF_DWORD, "IntroDuration", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "LoopDuration", nullptr, 0, nullptr},   {PACK_DEF_DWORD, "OutroDuration", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackEmoteTimingV2", nullptr, 24, nullptr},
};
const PackTypeDef ANIMATION_V2[] = {
    {PACK_DEF_QWORD, "Token", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "Timing", TIMING_V2, 0, nullptr},
    {PACK_DEF_END, "PackEmoteAnimationV2", nullptr, 16, nullptr},
};

}  // namespace

// The extern declaration in the header gives this table external linkage, so code that writes an
// emote file can use the same description.
const PackTypeDef EMOTE_ANIM_V2[] = {
    {PACK_DEF_ARRAY, "Animation", ANIMATION_V2, 0, nullptr},
    {PACK_DEF_END, "PackEmoteAnimationsV2", nullptr, 8, nullptr},
};

namespace {

// The table fixes which version has a filter; the newest version's root
// declaration checks a chunk before it is read.
const PackFilterVersion EMOTE_ANIM_FILTER_VERSIONS[EMOTE_ANIM_VERSIONS] = {
    {nullptr, nullptr, 0},
    {nullptr, nullptr, 0},
    {EMOTE_ANIM_V2, EmoteFilterTimingsV2, 0},
};

}  // namespace

const PackFilterRow EMOTE_FILTER_ROW = {EMOTE_CHUNK_ANIM, EMOTE_ANIM_VERSIONS, EMOTE_ANIM_FILTER_VERSIONS};

uint32_t EmoteFilterChunks(NPackFile::CPackFile* packfile) {
    ASSERT(packfile);
    return packfile->ApplyFilters(1, &EMOTE_FILTER_ROW, nullptr);
}

void EmoteFilterTimingsV2(void*, const void* oldRoot, void* newRoot, TempHeap*) {
    const PackEmoteAnimationsV1* from = static_cast<const PackEmoteAnimationsV1*>(oldRoot);
    PackEmoteAnimationsV2* to = static_cast<PackEmoteAnimationsV2*>(newRoot);
    // Elements are matched by index; one the new layout lacks is passed over.
    const uint32_t animations = from->animations.count < to->Animation.count ? from->animations.count
                                                                             : to->Animation.count;
    for (uint32_t i = 0; i < animations; ++i) {
        const PackEmoteAnimationV1& oldAnimation = from->animations.data[i];
        PackEmoteAnimationV2& newAnimation = to->Animation.data[i];
        const uint32_t timings = oldAnimation.timings.count < newAnimation.Timing.count ? oldAnimation.timings.count
                                                                                       : newAnimation.Timing.count;
        for (uint32_t j = 0; j < timings; ++j) {
            const PackEmoteTimingV1& oldTiming = oldAnimation.timings.data[j];
            PackEmoteTimingV2& newTiming = newAnimation.Timing.data[j];
            // An old timing with duration 500 and loopDuration 2000 becomes intro 500, loop 2000,
            // outro 0. The model file and the blend values are not touched here and keep what the
            // conversion left in them.
            newTiming.IntroDuration = oldTiming.duration;
            newTiming.LoopDuration = oldTiming.loopDuration;
            newTiming.OutroDuration = 0;
        }
    }
}
