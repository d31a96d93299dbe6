// Queued operations on main-memory textures: blits from another texture,
// layered composites through masks and mip-level generation. An operation
// waits for its sources to be ready, keeps its destination unready while it
// is queued, and runs large work as jobs.

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrImage.h"
#include "Engine/Gr/GrTexFile.h"
#include "Engine/Gr/GrTexInternal.h"
#include "Engine/Gr/Img/ImgComposite.h"
#include "Engine/Gr/Img/ImgMip.h"
#include "Services/JobManager/JobManager.h"
#include "Services/TempHeap/TempHeap.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

// Textures with queued operations, and those whose operation runs as a job.
std::vector<CIGrTexture2dData*> s_queued;
// Both lists hold bare pointers without references. Operation destructors and GrTex2dOpsForget
// take entries out, so a list does not keep its textures alive.
std::vector<CIGrTexture2dData*> s_running;

// Joining twice leaves one entry, so the callers need not know whether the texture is already
// listed.
void JoinList(std::vector<CIGrTexture2dData*>* list, CIGrTexture2dData* data) {
    if (std::find(list->begin(), list->end(), data) == list->end())
        list->push_back(data);
}

void LeaveList(std::vector<CIGrTexture2dData*>* list, CIGrTexture2dData* data) {
    list->erase(std::remove(list->begin(), list->end(), data), list->end());
}

// Registers dest as waiting on source (once), holding a reference.
void AddDependent(CIGrTexture2dData* source, CIGrTexture2dData* dest) {
    if (std::find(source->m_dependents.begin(), source->m_dependents.end(), dest) != source->m_dependents.end())
        return;
    // This reference keeps the waiting destination alive until GrTex2dWakeDependents or
    // DropDependents releases it.
    dest->AddRef();
    source->m_dependents.push_back(dest);
}

void DropDependents(CIGrTexture2dData* source) {
    std::vector<CIGrTexture2dData*> dependents;
    // The list is emptied before the first Release, so a release that leads back to this source
    // finds nothing to release a second time.
    dependents.swap(source->m_dependents);
    for (CIGrTexture2dData* dest : dependents)
        dest->Release();
}

bool RunOperations(CIGrTexture2dData* dest);

std::string DisplayName(const CIGrTexture2dData* data) {
    wchar name[260] = {};
    data->GetFileName(name, 260);
    return GrTexDisplayName(name);
}

// The destination's pixels, made when it has none; zero-filled unless the
// copy covers it exactly.
bool PrepareDestination(CIGrTexture2dData* dest, Coord2u sourceSize, uint32_t category) {
    // The field is tested, not IsReady(), because IsReady() is false while an operation is queued
    // on the destination, as it is when that operation runs.
    ASSERTMSG(dest->m_ready, "m_ready");
    ASSERTMSG(dest->m_flags & GR_TEXTURE_CPU_ONLY, "m_flags & GR_TEXTURE_CPU_ONLY");
    ASSERTMSG(!(dest->m_flags & (DDI_TEXTURE_RENDER_TARGET | DDI_TEXTURE_DEPTH)),
              "!(m_flags & (DDI_TEXTURE_RENDER_TARGET | DDI_TEXTURE_DEPTH))");
    // Existing pixels are kept, so successive operations build on each other's results.
    if (dest->m_bits)
        return true;
    if (dest->m_format >= GR_FORMATS || !dest->m_dims.x || !dest->m_dims.y) {
        LogPrintf(LOG_ERROR, "Texture: an operation's destination has no format or size");
        return false;
    }
    const uint32_t levels = std::max(dest->m_levels, 1u);
    dest->m_bits = ImgMemAlloc(dest->m_format, dest->m_dims, levels, category);
    if (!dest->m_bits)
        return false;
    dest->m_levels = levels;
    // A 64x64 copy into a fresh 256x256 destination would leave the rest of the new memory
    // unwritten, so all levels are cleared first.
    if (!(sourceSize.x == dest->m_dims.x && sourceSize.y == dest->m_dims.y)) {
        for (uint32_t level = 0; level < levels; ++level)
            memset(dest->m_bits[level], 0,
                   static_cast<size_t>(ImgCalcFmtLevelSize(dest->m_format, dest->m_dims, level)));
    }
    return true;
}

// The size of the part of the source a rectangle covers (x1 and y1 may
// reach past the edges).
Coord2u CoveredSize(const CIGrTexture2dData* source, const Rect2u& rect) {
    // With a source 256 wide, x0 = 0 and x1 = UINT32_MAX give a width of 256. With x0 = 300 the
    // comparison below yields 0 instead of letting the subtraction wrap.
    const uint32_t x1 = std::min(rect.x1, source->m_dims.x);
    const uint32_t y1 = std::min(rect.y1, source->m_dims.y);
    return {x1 > rect.x0 ? x1 - rect.x0 : 0, y1 > rect.y0 ? y1 - rect.y0 : 0};
}

// Clamps the position to the destination, the rectangle to the source and
// to what fits at the position; false when nothing is left.
bool ClampRect(const CIGrTexture2dData* dest, const CIGrTexture2dData* source, Coord2u* destPos, Rect2u* rect) {
    const Coord2u dd{std::max(dest->m_dims.x, 1u), std::max(dest->m_dims.y, 1u)};
    const Coord2u sd{std::max(source->m_dims.x, 1u), std::max(source->m_dims.y, 1u)};
    // A position at or past the edge becomes the edge itself, which leaves no room, so the
    // rectangle shrinks to nothing and the result is false.
    destPos->x = std::min(destPos->x, dd.x);
    destPos->y = std::min(destPos->y, dd.y);
    rect->x1 = std::min(rect->x1, sd.x);
    rect->y1 = std::min(rect->y1, sd.y);
    // With a destination 256 wide and a position of 200, 56 columns fit, so a rectangle from 0 to
    // 128 ends at 56. The first test keeps the unsigned subtraction from wrapping on an empty or
    // reversed rectangle.
    if (rect->x1 > rect->x0 && rect->x1 - rect->x0 > dd.x - destPos->x)
        rect->x1 = rect->x0 + (dd.x - destPos->x);
    if (rect->y1 > rect->y0 && rect->y1 - rect->y0 > dd.y - destPos->y)
        rect->y1 = rect->y0 + (dd.y - destPos->y);
    return rect->x1 > rect->x0 && rect->y1 > rect->y0;
}

// The blit of a ready source into a ready destination: a job for a large
// rectangle not waited for (group and job returned), else at once.
void ProcessBlt(CIGrTexture2dData* dest, const CIGrTexture2dData* source, Coord2u destPos, Rect2u rect,
                uint32_t flags, bool wait, uint32_t category, JmGroup** groupOut, JmJob** jobOut) {
    *groupOut = nullptr;
    *jobOut = nullptr;
    ASSERTMSG(!dest->m_deviceTexture && dest->m_ready, "!IsDeviceTexture() && m_ready");
    ASSERTMSG(!source->m_deviceTexture && source->m_bits && source->IsReady(),
              "!source.IsDeviceTexture() && source.m_bits && source.IsReady()");
    // Returning with both outputs null tells the callers that no job is pending, whether the blit
    // ran or was refused.
    if (!source->m_bits || !PrepareDestination(dest, CoveredSize(source, rect), category))
        return;
    // The destination already has pixels here. If they were just made and the rectangle misses the
    // source, the covered size was zero in a direction and the new image was cleared.
    if (!ClampRect(dest, source, &destPos, &rect)) {
        LogPrintf(LOG_ERROR, "ProcessBlt(): Source rect entirely outside bounds of file %s",
                  DisplayName(source).c_str());
        return;
    }
    // Only levels that both chains have can be copied: 9 source levels into a 1-level destination
    // copy 1. A count of zero is treated as one.
    const uint32_t levels = std::max(1u, std::min(source->m_levels, dest->m_levels));
    if (!wait && ImgJobWanted(false, rect)) {
        // The job works on the pixels of both textures after this returns, so the caller must keep
        // both alive until it ends. COpBlt does that with its references, and it also frees the
        // group and the job.
        const ImgBltRectArgs args = {dest->m_bits, dest->m_format, destPos, dest->m_dims, nullptr,
                                     source->m_bits, source->m_format, rect, source->m_dims, nullptr,
                                     levels, flags};
        *groupOut = ImgBltJobCreate(args, jobOut);
        return;
    }
    // Only a copy of the full source to the origin of an equally sized destination may go level by
    // level with a single size; anything else needs the rectangle form.
    const bool whole = dest->m_dims.x == source->m_dims.x && dest->m_dims.y == source->m_dims.y && rect.x0 == 0 &&
                       rect.y0 == 0 && rect.x1 == source->m_dims.x && rect.y1 == source->m_dims.y &&
                       destPos.x == 0 && destPos.y == 0;
    uint32_t passes = 0;
    if (whole)
        ImgBltLevels(dest->m_bits, dest->m_format, nullptr, source->m_bits, source->m_format, nullptr, dest->m_dims,
                     levels, flags, &passes);
    else
        ImgBltRect(dest->m_bits, dest->m_format, destPos, dest->m_dims, nullptr, source->m_bits, source->m_format,
                   rect, source->m_dims, nullptr, levels, flags, &passes);
    // Only the direct path fills in passes; a blit handed to a job has returned before this check.
    GR_WARN_IF_INDIRECT_BLIT(passes, u"ProcessBlt()", dest->m_format, source->m_format, flags);
}

// The wait must come before the frees, since the job may still be running. Both pointers end null,
// so a second call does nothing, as does a call for an operation that started no job.
void WaitAndFree(JmGroup** group, JmJob** job) {
    if (*group) {
        JmGroupWait(*group);
        if (*job)
            JmJobFree(*job);
        JmGroupDestroy(*group);
    }
    *group = nullptr;
    *job = nullptr;
}

}  // namespace

//============================================================================
// Operations
//============================================================================

namespace {

// Texture operations; built at start-up, destroyed at exit.
CRollingTempHeapGlobal s_opHeap{MEM_ARENA_DEFAULT, GR_TEXTURE_CATEGORY};

STARTUP_INIT(STARTUP_ENGINE_GR, "Engine.GrTexOpHeap", RollingTempHeapStartup<s_opHeap>);

}  // namespace

// One unit of work in a destination's queue. RunOperations calls Process until it returns true and
// then deletes the operation. The operation holds a reference to its destination, so deleting it
// may destroy that texture.
class CGrTextureOp {
public:
    // Operations live in the operation heap.
    static void* operator new(size_t bytes) {
        ASSERTMSG(bytes <= MAX_ALLOC / 2, "bytes <= MAX_ALLOC");
        // Because operations are allocated here, the live count of this heap is what
        // GrTex2dOpsLive reports.
        return RollingTempHeapAllocAligned(s_opHeap.Get(), static_cast<uint32_t>(bytes), alignof(std::max_align_t));
    }
    static void operator delete(void* op) { s_opHeap.Free(op); }

    explicit CGrTextureOp(CIGrTexture2dData* dest) : m_dest(dest) { dest->AddRef(); }
    // Derived destructors run before this one, so they can still use m_dest to leave the running
    // list. It must be virtual because the queue deletes operations through the base type.
    virtual ~CGrTextureOp() { m_dest->Release(); }
    // A copy would release the destination reference a second time.
    CGrTextureOp(const CGrTextureOp&) = delete;
    CGrTextureOp& operator=(const CGrTextureOp&) = delete;

    // True when finished, false while it must wait.
    virtual bool Process() = 0;
    // Called before deletion when queues are discarded, to drop the waiting registrations made on
    // the inputs. An operation without inputs has nothing to drop.
    virtual void Cancel() {}

    // Links the destination's queue, which runs from m_opHead to m_opTail.
    CGrTextureOp* m_next = nullptr;
    CIGrTexture2dData* m_dest;
};

namespace {

// A blit that first waits for its source, then either copies at once or starts a job that later
// Process calls poll.
class COpBlt final : public CGrTextureOp {
public:
    COpBlt(CIGrTexture2dData* dest, CIGrTexture2dData* source, Coord2u destPos, Rect2u rect, uint32_t flags,
           uint32_t category)
        : CGrTextureOp(dest), m_source(source), m_pos(destPos), m_rect(rect), m_flags(flags), m_category(category) {
        // The operation's reference keeps the source pixels alive through the job, while the
        // registration has the source run this destination's queue once it is ready.
        source->AddRef();
        AddDependent(source, dest);
    }
    ~COpBlt() override {
        // The wait comes before the source is released, because the job still reads its pixels.
        WaitAndFree(&m_group, &m_job);
        // If the next operation in the queue starts a job, it joins the list again, since
        // RunOperations processes it only after this one is deleted.
        LeaveList(&s_running, m_dest);
        m_source->Release();
    }
    bool Process() override {
        // A job means the blit has already been started, so only its completion is polled and the
        // copy is not issued again.
        if (m_job)
            return ImgBltJobDone(m_job);
        if (!m_source->IsReady())
            return false;
        // A failed source counts as finished: nothing is copied and the queue moves on, so the
        // destination does not stay unready because of it.
        if (m_source->m_failed || !m_dest->m_ready)
            return true;
        ProcessBlt(m_dest, m_source, m_pos, m_rect, m_flags, false, m_category, &m_group, &m_job);
        if (m_job) {
            // Being in this list is what makes GrTex2dOpsUpdate poll the job each frame.
            JoinList(&s_running, m_dest);
            return false;
        }
        return true;
    }
    // This clears the source's whole waiting list, including other destinations, so it suits
    // discarding all queues together rather than cancelling a single blit.
    void Cancel() override { DropDependents(m_source); }
    // Takes ownership of a job that GrTex2dBlt has already started. It must be called before the
    // first Process, which would otherwise start the same blit again.
    void AdoptJob(JmGroup* group, JmJob* job) {
        m_group = group;
        m_job = job;
    }

private:
    CIGrTexture2dData* m_source;
    Coord2u m_pos;
    Rect2u m_rect;
    uint32_t m_flags;
    uint32_t m_category;
    JmGroup* m_group = nullptr;
    JmJob* m_job = nullptr;
};

// The struct itself holds no reference; COpComposite adds and releases one per masked pass. A null
// mask is allowed only in the first pass.
struct CompositePass {
    CIGrTexture2dData* mask;
    uint32_t shift[5];
    uint32_t flags;
};

class COpComposite final : public CGrTextureOp {
public:
    COpComposite(CIGrTexture2dData* dest, CIGrTexture2dData* source, Coord2u destPos, Rect2u rect,
                 std::vector<CompositePass> passes, uint32_t category)
        : CGrTextureOp(dest), m_source(source), m_pos(destPos), m_rect(rect), m_passes(std::move(passes)),
          m_category(category) {
        source->AddRef();
        AddDependent(source, dest);
        // This walks the member, since the parameter has been moved from. A mask used by two
        // passes gets two references, matched by the destructor, but only one registration.
        for (CompositePass& pass : m_passes) {
            if (pass.mask) {
                pass.mask->AddRef();
                AddDependent(pass.mask, dest);
            }
        }
    }
    ~COpComposite() override {
        WaitAndFree(&m_group, &m_job);
        LeaveList(&s_running, m_dest);
        for (CompositePass& pass : m_passes)
            if (pass.mask)
                pass.mask->Release();
        m_source->Release();
    }
    // An input with operations of its own queued is not ready, so a composite waits for blits into
    // its source or masks to finish.
    bool InputsReady() const {
        if (!m_source->IsReady())
            return false;
        for (const CompositePass& pass : m_passes)
            if (pass.mask && !pass.mask->IsReady())
                return false;
        return true;
    }
    bool Process() override {
        if (m_job)
            return ImgCompositeJobDone(m_job);
        if (!InputsReady())
            return false;
        bool failed = m_source->m_failed != 0 || !m_dest->m_ready;
        for (const CompositePass& pass : m_passes)
            failed |= pass.mask && pass.mask->m_failed;
        // A failed input or a refused request ends the operation without compositing, which lets
        // the queue continue.
        if (failed || !Start())
            return true;
        // Even a quick job is only seen as finished by a later Process call.
        return false;
    }
    void Cancel() override {
        DropDependents(m_source);
        for (CompositePass& pass : m_passes)
            if (pass.mask)
                DropDependents(pass.mask);
    }
    // Starts the job; false when there is nothing to composite.
    bool Start() {
        CIGrTexture2dData* dest = m_dest;
        const CIGrTexture2dData* source = m_source;
        // Both sides must share the one format the composite works in, as no conversion is done
        // here.
        if (dest->m_format != IMG_COMPOSITE_DEST_AND_SOURCE_FORMAT ||
            source->m_format != IMG_COMPOSITE_DEST_AND_SOURCE_FORMAT || !source->m_bits) {
            LogPrintf(LOG_ERROR, "Texture: composite of %s needs DXT5 source and destination",
                      DisplayName(source).c_str());
            return false;
        }
        if (!PrepareDestination(dest, CoveredSize(source, m_rect), m_category))
            return false;
        ImgCompositeRequest request{};
        for (uint32_t i = 0; i < m_passes.size(); ++i) {
            const CompositePass& pass = m_passes[i];
            if (const CIGrTexture2dData* mask = pass.mask) {
                if (!mask->m_bits || mask->m_format != IMG_COMPOSITE_MASK_FORMAT || !mask->m_levels) {
                    LogPrintf(LOG_ERROR, "Texture: composite mask %s is not a DXTA image",
                              DisplayName(mask).c_str());
                    return false;
                }
                // The request carries no mask size, so a mask smaller than the source is refused:
                // a 128x128 mask for a 256x256 source ends the composite.
                if (mask->m_dims.x < source->m_dims.x || mask->m_dims.y < source->m_dims.y) {
                    LogPrintf(LOG_ERROR, "Texture LOD: %u", GrTextureGetLod());
                    LogPrintf(LOG_ERROR, "Source: %s %ux%u flags:0x%x", DisplayName(source).c_str(),
                              source->m_dims.x, source->m_dims.y, source->m_flags);
                    LogPrintf(LOG_ERROR, "Mask: %s %ux%u flags:0x%x", DisplayName(mask).c_str(), mask->m_dims.x,
                              mask->m_dims.y, mask->m_flags);
                    return false;
                }
                request.masks[i] = mask->m_bits[0];
            } else {
                // The mask entry stays null from the request's zero initialisation; only the first
                // pass may lack one.
                ASSERTMSG(i == 0, "i == 0u");
            }
            memcpy(&request.dyes[i], pass.shift, sizeof(pass.shift));
            request.modes[i] = pass.flags;
        }
        // Copies are clamped, so the members keep the position and rectangle the caller asked for.
        Coord2u pos = m_pos;
        Rect2u rect = m_rect;
        if (!ClampRect(dest, source, &pos, &rect)) {
            LogPrintf(LOG_ERROR, "ProcessComposite(): Source rect entirely outside bounds of file %s",
                      DisplayName(source).c_str());
            return false;
        }
        // Only the top levels are composited. Lower destination levels are left as they are until
        // another operation, such as mip generation, fills them.
        request.destBits = dest->m_bits[0];
        request.sourceBits = source->m_bits[0];
        request.destX = static_cast<uint16_t>(pos.x);
        request.destY = static_cast<uint16_t>(pos.y);
        request.destWidth = static_cast<uint16_t>(std::max(dest->m_dims.x, 1u));
        request.destHeight = static_cast<uint16_t>(std::max(dest->m_dims.y, 1u));
        request.sourceRect = rect;
        request.sourceWidth = static_cast<uint16_t>(std::max(source->m_dims.x, 1u));
        request.sourceHeight = static_cast<uint16_t>(std::max(source->m_dims.y, 1u));
        request.layerCount = static_cast<uint32_t>(m_passes.size());
        // Group and job are made only after all the checks, so a refused request leaves both null
        // and the destructor has nothing to wait for.
        m_group = JmGroupCreate();
        m_job = JmJobAlloc();
        JoinList(&s_running, dest);
        ImgCompositeJobCreate(m_group, m_job, request);
        return true;
    }

private:
    CIGrTexture2dData* m_source;
    Coord2u m_pos;
    Rect2u m_rect;
    std::vector<CompositePass> m_passes;
    uint32_t m_category;
    JmGroup* m_group = nullptr;
    JmJob* m_job = nullptr;
};

// Builds the lower levels from the destination's own pixels. It has no other inputs, so it
// registers nowhere and needs no Cancel.
class COpGenerateMips final : public CGrTextureOp {
public:
    explicit COpGenerateMips(CIGrTexture2dData* dest) : CGrTextureOp(dest) {}
    ~COpGenerateMips() override {
        if (m_group) {
            // The generator was given the address of m_finished, so this object must not go away
            // before its jobs have ended.
            JmGroupWait(m_group);
            for (JmJob* job : m_jobs)
                JmJobFree(job);
            JmGroupDestroy(m_group);
        }
        LeaveList(&s_running, m_dest);
    }
    bool Process() override {
        if (!m_started) {
            Start();
            // No jobs means there was nothing to generate, and the operation is finished at once.
            // Otherwise later calls compare the finished count with the number of jobs.
            return m_jobs.empty();
        }
        return static_cast<size_t>(m_finished) == m_jobs.size();
    }
    void Start() {
        m_started = true;
        CIGrTexture2dData* dest = m_dest;
        // With no pixels, a single level or an unready destination, no jobs are made and m_group
        // stays null.
        if (!dest->m_bits || dest->m_levels < 2 || !dest->m_ready)
            return;
        ImgShrinkRegisterAll();
        JoinList(&s_running, dest);
        m_group = JmGroupCreate();
        const uint32_t expected =
            ImgMipJobCount(dest->m_format, 1, dest->m_dims.x, dest->m_dims.y, dest->m_levels);
        // The array needs its full size before the call below, which gets a bare pointer and
        // cannot grow it.
        m_jobs.assign(expected, nullptr);
        uint32_t added = 0;
        ImgMipGenerateJobs(dest->m_bits, dest->m_format, dest->m_dims, nullptr, 1, dest->m_levels, m_group,
                           m_jobs.data(), &added, &m_finished);
        ASSERTMSG(added == expected, "jobCount == jobCountOut");
        // Process compares against this size, so it must match the jobs really added or the
        // operation would not be seen to finish.
        m_jobs.resize(std::min(added, expected));
    }

private:
    JmGroup* m_group = nullptr;
    std::vector<JmJob*> m_jobs;
    volatile int32_t m_finished = 0;
    bool m_started = false;
};

}  // namespace

uint32_t GrTex2dOpsLive() {
    return RollingTempHeapLive(s_opHeap.Get());
}

namespace {

// From here on the destination's IsReady() is false. Nothing is run: the caller, a source becoming
// ready or the per-frame update must do that. A texture appears once in s_queued, moved to the
// back by each new operation.
void QueueOperation(CIGrTexture2dData* dest, CGrTextureOp* op) {
    if (dest->m_opTail)
        dest->m_opTail->m_next = op;
    else
        dest->m_opHead = op;
    dest->m_opTail = op;
    LeaveList(&s_queued, dest);
    s_queued.push_back(dest);
}

// Runs the queue in order and stops at the first operation that must wait, so later ones see the
// results of earlier ones. True means the queue is empty and the destination still exists; false
// means it is waiting or was destroyed.
bool RunOperations(CIGrTexture2dData* dest) {
    while (CGrTextureOp* head = dest->m_opHead) {
        if (!head->Process())
            return false;
        // The operation is unlinked before it is deleted, because deletion may destroy the
        // destination, which must then have an empty queue.
        dest->m_opHead = head->m_next;
        if (!dest->m_opHead) {
            dest->m_opTail = nullptr;
            LeaveList(&s_queued, dest);
        }
        // The operation may hold the destination's last reference.
        const bool last = dest->GetRefCount() < 2;
        // The count had to be read before this line, since dest may be gone after it. Any further
        // queued operation would hold its own reference, so a last reference also means that the
        // queue is empty.
        delete head;
        if (last)
            return false;
    }
    // Ready now: whatever waits on it may go on.
    GrTex2dWakeDependents(dest);
    return true;
}

CIGrTexture2dData* Data2dOf(CIGrTexture* texture, const char* what) {
    ASSERTMSG(texture, what);
    CIGrTexture2dData* data = GrTex2dGetData(texture);
    return data;
}

}  // namespace

//============================================================================
// Entry points
//============================================================================

void GrTex2dWakeDependents(CIGrTexture2dData* source) {
    if (source->m_dependents.empty())
        return;
    // The operations run below release their references to this source, so one is held until the
    // walk is over.
    source->AddRef();
    std::vector<CIGrTexture2dData*> dependents;
    // Swapping the list out lets operations add or drop waiters during the walk without disturbing
    // it.
    dependents.swap(source->m_dependents);
    for (CIGrTexture2dData* dest : dependents) {
        // This can cascade: if A is blitted into B and B into C, A becoming ready runs B, and once
        // B's queue is empty, C runs. A destination that still lacks another input simply stays
        // queued.
        RunOperations(dest);
        dest->Release();
    }
    source->Release();
}

void GrTex2dOpsForget(CIGrTexture2dData* data) {
    // Each queued operation holds a reference to its destination, so data being destroyed should
    // have none left.
    ASSERTMSG(!data->m_opHead, "!m_opHead");
    LeaveList(&s_queued, data);
    LeaveList(&s_running, data);
    DropDependents(data);
}

void GrTex2dOpsUpdate() {
    // A copy is walked because running operations changes s_running.
    const std::vector<CIGrTexture2dData*> running = s_running;
    for (CIGrTexture2dData* dest : running) {
        // An earlier destination's run may have finished or destroyed this one, so the pointer is
        // only compared until it is found in the live list.
        if (std::find(s_running.begin(), s_running.end(), dest) == s_running.end())
            continue;
        // With this reference, finishing the last operation cannot destroy the destination, so
        // RunOperations goes on to wake whatever waits on it.
        dest->AddRef();
        RunOperations(dest);
        dest->Release();
    }
}

// Copies at once when the source is ready and the destination has no queue, otherwise queues the
// blit. A large copy that is not waited for becomes a job, held by a queued operation.
void GrTex2dBlt(CIGrTexture* dst, Coord2u destPos, const GrTex2dBltArgs& args) {
    CIGrTexture2dData* dest = Data2dOf(dst, "dst");
    CIGrTexture2dData* source = Data2dOf(args.source, "src");
    ASSERTMSG(!dest->m_deviceTexture, "!dstData.IsDeviceTexture()");
    ASSERTMSG(dest->GetFlags() & GR_TEXTURE_CPU_ONLY, "dstData.GetFlags() & GR_TEXTURE_CPU_ONLY");
    ASSERTMSG((source->GetFlags() & GR_TEXTURE_CURSOR) || (source->GetFlags() & GR_TEXTURE_CPU_ONLY) != 0,
              "srcData.GetFlags() & GR_TEXTURE_CURSOR || (srcData.GetFlags() & GR_TEXTURE_CPU_ONLY) != 0");
    ASSERTMSG(source->GetFlags() & GR_TEXTURE_BLIT_SOURCE, "srcData.GetFlags() & GR_TEXTURE_BLIT_SOURCE");
    const Rect2u rect{args.x0, args.y0, args.x1, args.y1};
    // Waiting finishes the source's load and keeps the copy out of a job, but it does not skip
    // operations already queued on the destination.
    if (args.wait && !source->IsReady()) {
        GrTex2dForceLoad(args.source);
        if (source->m_failed)
            return;
        ASSERTMSG(source->IsReady(), "srcData.IsReady()");
    }
    // A blit behind queued operations must queue too, even with a ready source, or it would
    // overtake them and be overwritten.
    if (!source->IsReady() || dest->m_opHead) {
        QueueOperation(dest, new COpBlt(dest, source, destPos, rect, args.flags, args.category));
        return;
    }
    if (source->m_failed)
        return;
    JmGroup* group = nullptr;
    JmJob* job = nullptr;
    ProcessBlt(dest, source, destPos, rect, args.flags, args.wait, args.category, &group, &job);
    if (job) {
        // The job is already running; the operation takes it over, keeps both textures alive and
        // keeps the destination unready until it is done.
        auto* op = new COpBlt(dest, source, destPos, rect, args.flags, args.category);
        op->AdoptJob(group, job);
        QueueOperation(dest, op);
        // QueueOperation only enters the texture in s_queued, so it must also join the list that
        // is polled each frame.
        JoinList(&s_running, dest);
    }
}

void GrTex2dBltAll(CIGrTexture* dst, CIGrTexture* src, bool wait, uint32_t category) {
    GrTex2dBltArgs args;
    args.source = src;
    // The far corner is clamped to the source size later, so a 256x128 source is copied with x1 =
    // 256 and y1 = 128.
    args.x1 = args.y1 = UINT32_MAX;
    args.wait = wait;
    args.category = category;
    GrTex2dBlt(dst, Coord2u(0, 0), args);
}

void GrTex2dComposite(CIGrTexture* dst, Coord2u destPos, CIGrTexture* src, uint32_t x0, uint32_t y0, uint32_t x1,
                      uint32_t y1, uint32_t passCount, const GrTex2dCompositePass* passes, uint32_t reserved,
                      uint32_t category) {
    (void)reserved;
    ASSERTMSG(passCount && passCount <= IMG_COMPOSITE_MAX_PASS_COUNT,
              "compositePassCount && (compositePassCount <= IMG_COMPOSITE_MAX_PASS_COUNT)");
    ASSERTMSG(dst, "destPtr");
    ASSERTMSG(src, "sourcePtr");
    CIGrTexture2dData* dest = Data2dOf(dst, "destPtr");
    CIGrTexture2dData* source = Data2dOf(src, "sourcePtr");
    ASSERTMSG(dest->GetFlags() & GR_TEXTURE_CPU_ONLY, "destData.GetFlags() & GR_TEXTURE_CPU_ONLY");
    std::vector<CompositePass> kept;
    for (uint32_t pass = 0; pass < passCount && pass < IMG_COMPOSITE_MAX_PASS_COUNT; ++pass) {
        const GrTex2dCompositePass& in = passes[pass];
        const bool masklessActive = (in.flags & 0x40) != 0;
        ASSERTMSG(!masklessActive || pass == 0, "!passIsActiveButMaskless || (pass == 0u)");
        CIGrTexture2dData* mask = nullptr;
        if (in.mask) {
            ASSERTMSG(!masklessActive, "!passIsActiveButMaskless");
            mask = GrTex2dGetData(in.mask);
        } else if (!masklessActive) {
            // Skipped passes leave no gap: if pass 0 has neither mask nor the 0x40 flag and passes
            // 1 and 2 have masks, they become layers 0 and 1.
            continue;
        }
        CompositePass out{mask, {0, 0, 0, 0, 0}, in.flags};
        if (in.flags & 0x80) {
            ASSERTMSG(in.colorShift, "colorShift");
            // The values are copied because the operation may run long after the caller's array is
            // gone.
            if (in.colorShift)
                memcpy(out.shift, in.colorShift, sizeof(out.shift));
        } else {
            ASSERTMSG(!in.colorShift, "!colorShift");
        }
        kept.push_back(out);
    }
    // With no pass left, the destination is not touched, and not even its pixels are allocated.
    if (kept.empty())
        return;
    // This is read before queueing, which sets m_opHead.
    const bool idle = !dest->m_opHead;
    auto* op = new COpComposite(dest, source, destPos, Rect2u{x0, y0, x1, y1}, std::move(kept), category);
    QueueOperation(dest, op);
    // The queue is run now only if this operation heads it and can start. Otherwise the operations
    // ahead of it or its inputs will get to it. After RunOperations, op may have been deleted.
    if (idle && op->InputsReady())
        RunOperations(dest);
}

// Queued behind earlier operations, so the levels are built from the finished blits and
// composites. On an idle texture the jobs start right away.
void GrTex2dGenerateMips(CIGrTexture* texture) {
    CIGrTexture2dData* data = Data2dOf(texture, "textureData");
    ASSERTMSG(data->GetFlags() & GR_TEXTURE_CPU_ONLY, "textureData->GetFlags() & GR_TEXTURE_CPU_ONLY");
    const bool idle = !data->m_opHead;
    QueueOperation(data, new COpGenerateMips(data));
    if (idle)
        RunOperations(data);
}

void GrTextureDiscardOperations() {
    std::vector<CIGrTexture2dData*> queued;
    // The swap leaves s_queued empty, so the walk is not disturbed by changes to that list.
    queued.swap(s_queued);
    for (CIGrTexture2dData* dest : queued) {
        // The operations' references may be the last ones, so the destination is held until its
        // queue is cleared.
        dest->AddRef();
        while (CGrTextureOp* op = dest->m_opHead) {
            dest->m_opHead = op->m_next;
            // Cancel uses the inputs, which the destructor releases, so it must come first.
            // Deleting an operation whose job is running waits for that job.
            op->Cancel();
            delete op;
        }
        dest->m_opTail = nullptr;
        dest->Release();
    }
}

// Counts textures, not operations: three blits queued on one destination count as one.
uint32_t GrTex2dGetQueuedCount() {
    return static_cast<uint32_t>(s_queued.size());
}
