#pragma once
// Image compositing: up to five dye layers of one DXT5 source region painted
// into a DXT5 destination region, each through its own DXTA mask, working on
// the blocks directly. Blocks where every layer is transparent are left
// alone; a single opaque layer is a block copy or an end-point recolour;
// only mixed blocks are decoded, blended and encoded again.

#include "Engine/Gr/Img/ImgBlt.h"

struct JmGroup;
struct JmJob;

constexpr uint32_t IMG_COMPOSITE_DEST_AND_SOURCE_FORMAT = GR_FORMAT_DXT5;
constexpr uint32_t IMG_COMPOSITE_MASK_FORMAT = GR_FORMAT_DXTA;
constexpr uint32_t IMG_COMPOSITE_MAX_PASS_COUNT = 5;

// Layer modes.
constexpr uint32_t IMG_COMPOSITE_DYED = 0x80;
constexpr uint32_t IMG_COMPOSITE_MODE_BASE = 200;
constexpr uint32_t IMG_COMPOSITE_MODE_MULTIPLY = 80;
constexpr uint32_t IMG_COMPOSITE_MODE_ALPHA = 130;

// Brightness, contrast, hue (radians), saturation, value.
struct ImgDyeParams {
    float brightness = 0.0f, contrast = 1.0f, hue = 0.0f, saturation = 1.0f, value = 1.0f;
};

struct ImgCompositeRequest {
    uint8_t* destBits;
    const uint8_t* sourceBits;
    uint16_t destX, destY, destWidth, destHeight;
    Rect2u sourceRect;
    uint16_t sourceWidth, sourceHeight;
    uint32_t layerCount;
    // Level 0 of a DXTA image of the source's size; layer 0's may be null in
    // modes 200 and 80.
    const uint8_t* masks[IMG_COMPOSITE_MAX_PASS_COUNT];
    ImgDyeParams dyes[IMG_COMPOSITE_MAX_PASS_COUNT];
    uint32_t modes[IMG_COMPOSITE_MAX_PASS_COUNT];
};

// Composites level 0 in place. False, with an Error line and the
// destination untouched, when the request is refused.
bool ImgComposite(const ImgCompositeRequest& request);

// Fills the caller's job record with the request and adds it to the group;
// the job composites and then sets its done word.
void ImgCompositeJobCreate(JmGroup* group, JmJob* job, const ImgCompositeRequest& request);
// Whether a job's composite has finished.
bool ImgCompositeJobDone(const JmJob* job);

// A rectangle blit (ImgBltRect's arguments) as one job of a new group;
// the caller waits for the group, then frees the job and destroys the group.
struct ImgBltRectArgs {
    uint8_t* const* destBits;
    uint32_t destFormat;
    Coord2u destPos, destDims;
    const uint32_t* destPitches;
    const uint8_t* const* sourceBits;
    uint32_t sourceFormat;
    Rect2u sourceRect;
    Coord2u sourceDims;
    const uint32_t* sourcePitches;
    uint32_t levels, bltFlags;
};
JmGroup* ImgBltJobCreate(const ImgBltRectArgs& args, JmJob** job);
bool ImgBltJobDone(const JmJob* job);

// Whether a rectangle is worth a job: not forced synchronous and 4,097
// pixels or more.
bool ImgJobWanted(bool forceSync, const Rect2u& rect);
