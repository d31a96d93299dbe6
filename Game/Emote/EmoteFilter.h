#pragma once
// The chunk filters of the emote packfile: its "anim" chunk, versions 0 to
// 2, brought up to version 2 before the emote table is read.

#include "Core/Basics/Types.h"
#include "Services/Packfile/PackFilter.h"

namespace NPackFile {
class CPackFile;
}  // namespace NPackFile

constexpr uint32_t EMOTE_CHUNK_ANIM = PackChunkId("anim");
constexpr uint32_t EMOTE_ANIM_VERSIONS = 3;

// "anim" version 1, as a locked chunk holds it.
struct __attribute__((packed)) PackEmoteTimingV1 {
    uint32_t modelFileId;
    uint32_t blendInTime;
    uint32_t blendOutTime;
    uint32_t duration;
    uint32_t loopDuration;
};
struct __attribute__((packed)) PackEmoteAnimationV1 {
    uint64_t token;
    PackArray<PackEmoteTimingV1> timings;
};
struct __attribute__((packed)) PackEmoteAnimationsV1 {
    PackArray<PackEmoteAnimationV1> animations;
};

// "anim" version 2: a record is 24 bytes in the file, its model file a
// reference to an archive id path and the two timing values floats.
struct __attribute__((packed)) PackEmoteTimingV2 {
    const wchar* ModelFile;
    float BlendIn;
    float BlendOut;
    uint32_t IntroDuration;
    uint32_t LoopDuration;
    uint32_t OutroDuration;
};
struct __attribute__((packed)) PackEmoteAnimationV2 {
    uint64_t Token;
    PackArray<PackEmoteTimingV2> Timing;
};
struct __attribute__((packed)) PackEmoteAnimationsV2 {
    PackArray<PackEmoteAnimationV2> Animation;
};

// The declaration of version 2's root.
extern const PackTypeDef EMOTE_ANIM_V2[];

// The filter row of "anim".
extern const PackFilterRow EMOTE_FILTER_ROW;

// Brings the packfile's "anim" chunk to its newest version; the packfile's
// result.
uint32_t EmoteFilterChunks(NPackFile::CPackFile* packfile);

// Runs after a version-1 chunk was converted into the version-2 layout: the
// old duration becomes the intro, the old loop duration the loop, and the
// outro is 0.
void EmoteFilterTimingsV2(void* context, const void* oldRoot, void* newRoot, TempHeap* heap);
