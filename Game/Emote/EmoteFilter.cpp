#include "Game/Emote/EmoteFilter.h"

#include "Core/Platform/Common/Error.h"
#include "Services/Packfile/PackFile.h"

namespace {

// The root declarations of the versions are the emote chunk schemas'; the
// table fixes which version has a filter.
const PackFilterVersion EMOTE_ANIM_FILTER_VERSIONS[EMOTE_ANIM_VERSIONS] = {
    {nullptr, nullptr, 0},
    {nullptr, nullptr, 0},
    {nullptr, EmoteFilterTimingsV2, 0},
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
            newTiming.IntroDuration = oldTiming.duration;
            newTiming.LoopDuration = oldTiming.loopDuration;
            newTiming.OutroDuration = 0;
        }
    }
}
