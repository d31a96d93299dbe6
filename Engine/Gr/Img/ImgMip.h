#pragma once
// Mip-map generation: the missing levels of a chain, each the previous one
// halved (never below 1) by the downsampler registered for the format.
// Large DXT1, DXT5, DXTL and DXTN chains are cut into job-manager jobs, one
// stage per level.

#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgRegistry.h"

struct JmGroup;
struct JmJob;

// From this many pixels at the last provided level, DXT chains run as jobs.
constexpr uint32_t IMG_MIP_DXT_JOB_PIXELS = 4096;

// A downsampler. nextDims is the destination level's size; a pitch of 0
// is the tight pitch (block formats: bytes per row of blocks).
class CShrinkInterface : public CShrinkHashKey {
public:
    explicit CShrinkInterface(uint32_t format) : CShrinkHashKey(format) {}
    virtual ~CShrinkInterface() = default;
    // Half in width and height.
    virtual void ShrinkBoth(uint8_t* dest, uint32_t destPitch, const Coord2u* nextDims, const uint8_t* source,
                            uint32_t sourcePitch) const = 0;
    // Half in width, same height.
    virtual void ShrinkHorz(uint8_t* dest, uint32_t destPitch, const Coord2u* nextDims, const uint8_t* source,
                            uint32_t sourcePitch) const = 0;
    // Half in height, same width.
    virtual void ShrinkVert(uint8_t* dest, uint32_t destPitch, const Coord2u* nextDims, const uint8_t* source,
                            uint32_t sourcePitch) const = 0;

    THashNode<CShrinkInterface> m_hashNode;
};

// The downsampler of a format; null when it has none (ids 0, 1, 9-12, 19,
// 30, 31) or before start-up registered them.
const CShrinkInterface* ImgShrinkFind(uint32_t format);
// Registers the downsamplers (start-up; later calls do nothing).
void ImgShrinkRegisterAll();

// Whether every level from levelsProvided to levelsRequested - 1 halves
// an even size (or 1) in each direction, and at least one of them.
bool ImgMipCanShrink(Coord2u dims, uint32_t levelsProvided, uint32_t levelsRequested);

// Writes levels levelsProvided .. levelsRequested - 1 and returns when they
// are written. pitches may be null (tight rows).
void ImgMipGenerateLevels(ImgBits bits, uint32_t format, Coord2u dims, const uint32_t* pitches,
                          uint32_t levelsProvided, uint32_t levelsRequested);
// Queues the same work on the caller's group. jobsOut receives the job
// records (ImgMipJobCount of them at most) and jobCountOut their number;
// each adds 1 to finishedCounter (set to 0 first) when done. The caller
// waits for the group, then frees every record with JmJobFree.
void ImgMipGenerateJobs(ImgBits bits, uint32_t format, Coord2u dims, const uint32_t* pitches,
                        uint32_t levelsProvided, uint32_t levelsRequested, JmGroup* group, JmJob** jobsOut,
                        uint32_t* jobCountOut, volatile int32_t* finishedCounter);
uint32_t ImgMipJobCount(uint32_t format, uint32_t levelsProvided, uint32_t width, uint32_t height,
                        uint32_t levelsRequested);
// The level loop on the calling thread.
void ImgMipShrinkLevels(uint32_t format, uint32_t levelsRequested, uint32_t width, uint32_t height, ImgBits bits,
                        const uint32_t* pitches, uint32_t levelsProvided);
// The jobs of each new level of a DXT split (perLevel may be null, else
// indexed by level) and their total.
uint32_t ImgDxtMipJobCounts(uint32_t levelsProvided, uint32_t levelsRequested, uint32_t width, uint32_t height,
                            uint32_t* perLevel);
