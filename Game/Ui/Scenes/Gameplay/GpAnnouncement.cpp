/*
 * Keeps one queue of announcement frames per anchor point and starts only the head of each, while
 * the others wait hidden. Show creates a frame, appends it to its anchor's queue and starts it if
 * it is alone there; OnMessage turns the two request messages into such calls. When a frame
 * reports that it has finished, OnChildNotify destroys it and starts the next one, and Layout
 * places the heads. Entries hold child codes, so frames are looked up under the scene each time.
 * Destroying a frame calls back into OnChildNotify, which changes the queues during the call.
 */
#include "Game/Ui/Scenes/Gameplay/GpAnnouncement.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Widgets/Alert/AlAnnouncement.h"

#include <algorithm>

namespace Ui::Gameplay {

namespace {

constexpr uint32_t MSG_START = FRAME_MSG_EX;

// The value after |value| in [first, term), wrapping to first.
uint32_t NextInRange(uint32_t value, uint32_t first, uint32_t term) {
    // With first 10 and term 13, 11 gives 12 and 12 gives 10.
    return value + 1 >= term ? first : value + 1;
}

}  // namespace

void CAnnouncement::Init(FrameId sceneFrameId, uint32_t childCodeFirst, uint32_t childCodeTerm, uint32_t layerFirst,
                         uint32_t layerTerm) {
    ASSERTMSG(!m_sceneFrameId, "!m_sceneFrameId");
    ASSERTMSG(sceneFrameId, "sceneFrameId");
    ASSERTMSG(childCodeFirst < childCodeTerm, "allocatedChildCodesFirst < allocatedChildCodesTerm");
    ASSERTMSG(layerFirst < layerTerm, "allocatedLayersFirst < allocatedLayersTerm");
    m_sceneFrameId = sceneFrameId;
    m_childCodeFirst = childCodeFirst;
    m_childCodeTerm = childCodeTerm;
    m_layerFirst = layerFirst;
    m_layerTerm = layerTerm;
    m_nextChildCode = childCodeFirst;
    m_nextLayer = layerFirst;
    m_infos.SetGrowStep(10);
    // Requests are broadcast, so the scene has to be registered for both messages to receive them.
    FrameRegisterMsg(sceneFrameId, ANNOUNCEMENT_MSG_TEXT);
    FrameRegisterMsg(sceneFrameId, ANNOUNCEMENT_MSG_WIDGET);
}

FrameId CAnnouncement::Frame(uint32_t code) const {
    return FrameGetChild(m_sceneFrameId, static_cast<int32_t>(code));
}

// m_infos stays sorted by anchor, so one binary search finds either the entry or the index at
// which to insert it. An insertion can move the entries, so don't keep the returned pointer across
// one.
CAnnouncement::AnchorInfo* CAnnouncement::FindInfo(uint32_t anchor, bool create) {
    const AnchorInfo* begin = m_infos.begin();
    const AnchorInfo* end = m_infos.end();
    const AnchorInfo* at =
        std::lower_bound(begin, end, anchor, [](const AnchorInfo& info, uint32_t a) { return info.anchor < a; });
    const uint32_t index = static_cast<uint32_t>(at - begin);
    if (at != end && at->anchor == anchor)
        return &m_infos[index];
    if (!create)
        return nullptr;
    AnchorInfo info{anchor, {}};
    info.queue.SetGrowStep(32);
    return &m_infos.InsertAt(info, index);
}

// With headOnly just the first entry of each queue is compared; the minimum with the count keeps
// an empty queue from being read.
CAnnouncement::AnchorInfo* CAnnouncement::FindByCode(uint32_t code, bool headOnly) {
    for (AnchorInfo& info : m_infos) {
        const uint32_t count = headOnly ? std::min(1u, info.queue.Count()) : info.queue.Count();
        for (uint32_t i = 0; i < count; ++i) {
            if (info.queue[i].code == code)
                return &info;
        }
    }
    return nullptr;
}

// A code whose frame no longer exists is skipped without an error.
void CAnnouncement::Start(uint32_t code) {
    if (const FrameId frame = Frame(code)) {
        FrameSendMsg(frame, MSG_START, nullptr, nullptr);
        FrameShow(frame, true);
    }
}

FrameId CAnnouncement::Show(FrameProc proc, FrameParam createParam, uint32_t anchor, uint32_t flags) {
    if (anchor >= ANCHOR_POINT_TERM) {
        LogPrintf(LOG_ERROR, "Ui: announcement for anchor %u (getInfo->anchor < ANCHOR_POINT_TERM)", anchor);
        return 0;
    }
    // Both counters step before use, so the first announcement gets first + 1, and first itself
    // comes up only after a wrap.
    m_nextChildCode = NextInRange(m_nextChildCode, m_childCodeFirst, m_childCodeTerm);
    m_nextLayer = NextInRange(m_nextLayer, m_layerFirst, m_layerTerm);
    const uint32_t code = m_nextChildCode;
    const FrameId frame = FrameCreate(m_sceneFrameId, 0x34, static_cast<int32_t>(code), proc, createParam);
    if (!frame)
        return 0;
    FrameSetZOrder(frame, static_cast<int32_t>(m_nextLayer));
    // Hidden until Start or Layout shows it, so a waiting announcement does not appear early.
    FrameShow(frame, false);
    AnchorInfo* info = FindInfo(anchor, true);
    ASSERTMSG(info, "getInfo");
    if ((flags & ANNOUNCEMENT_FLAG_REPLACE) && info->queue.Count()) {
        // Only the newest entry is asked to finish. With a showing and b waiting, b goes and the
        // new frame queues behind a.
        if (const FrameId newest = Frame(info->queue.Top().code))
            CtlSendMsg72(newest);
        // Finishing may have removed entries.
        info = FindInfo(anchor, true);
    }
    info->queue.Add({code, flags});
    // A count of 1 means nothing is ahead, so no finish notification would come to start this one.
    if (info->queue.Count() == 1)
        Start(code);
    return frame;
}

// Returns 1 for both request messages even when the request is bad, and 0 for messages that are
// not its own.
int32_t CAnnouncement::OnMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    switch (msgId) {
        case ANNOUNCEMENT_MSG_TEXT: {
            const AnnouncementRequestRec* request = p1.As<const AnnouncementRequestRec>();
            if (!request) {
                LogPrintf(LOG_ERROR, "Ui: text announcement without a request");
                return 1;
            }
            // This record lives only until the end of the case, so the frame must take what it
            // needs while it is created. bannerAnchor goes to the banner, while queueAnchor picks
            // the queue.
            const AnnouncementBannerParam banner{request->bannerAnchor, request->codedText, request->bannerFlags,
                                                 request->color};
            Show(&CAnnouncementBannerFrame::Proc, &banner, request->queueAnchor, request->queueFlags);
            return 1;
        }
        case ANNOUNCEMENT_MSG_WIDGET: {
            const AnnouncementWidgetRequest* request = p1.As<const AnnouncementWidgetRequest>();
            if (!request || !request->proc) {
                LogPrintf(LOG_ERROR, "Ui: widget announcement without a frame proc");
                return 1;
            }
            // The caller's FrameId becomes 0 if Show refuses; it is left untouched if the request
            // itself was rejected above.
            const FrameId frame = Show(request->proc, request->createParam, request->anchor, request->flags);
            if (FrameId* out = p2.As<FrameId>())
                *out = frame;
            return 1;
        }
        default:
            return 0;
    }
}

// Returns 0 for children outside the code range, so the caller can handle them itself.
int32_t CAnnouncement::OnChildNotify(const FrameNotifyRec& rec) {
    const uint32_t code = static_cast<uint32_t>(rec.childCode);
    if (code < m_childCodeFirst || code >= m_childCodeTerm)
        return 0;
    if (rec.notifyId == FRAME_NOTIFY_DESTROYED) {
        // Waiting frames can be destroyed too, so whole queues are searched and not just the
        // heads.
        AnchorInfo* info = FindByCode(code, false);
        ASSERTMSG(info, "getInfo");
        if (!info)
            return 1;
        for (uint32_t i = 0; i < info->queue.Count(); ++i) {
            if (info->queue[i].code == code) {
                info->queue.RemoveAt(i);
                break;
            }
        }
    } else if (rec.notifyId == FRAME_NOTIFY_EX) {
        // A finish from the head is the normal case and moves its queue on.
        AnchorInfo* info = FindByCode(code, true);
        if (!info) {
            // A waiting one asked to finish early (a replace) leaves its queue.
            if (FindByCode(code, false))
                FrameDestroy(rec.childId);
            else
                LogPrintf(LOG_ERROR, "Ui: finished announcement %u is in no queue (getInfo)", code);
            return 1;
        }
        // Copied because FrameDestroy re-enters this method and edits the queue; afterwards the
        // entry is looked up afresh by anchor.
        const uint32_t anchor = info->anchor;
        FrameDestroy(rec.childId);
        info = FindInfo(anchor, false);
        // The destroy notification has removed the head.
        if (info && info->queue.Count() && info->queue[0].code == code)
            info->queue.RemoveAt(0);
        // The next in line starts at once, without waiting for a Layout.
        if (info && info->queue.Count())
            Start(info->queue[0].code);
    }
    return 1;
}

void CAnnouncement::Layout(const RectF& rect) {
    for (AnchorInfo& info : m_infos) {
        if (!info.queue.Count())
            continue;
        const Entry& head = info.queue[0];
        const FrameId frame = Frame(head.code);
        if (!frame)
            continue;
        const Vec2 size = FrameGetNativeSize(frame);
        Vec2 anchor = {0.0f, 0.0f};
        AnchorPointGet(&anchor, info.anchor);
        // The factor shifts the frame by a share of its own size. At anchor x 500 a frame 200 wide
        // starts at 500 with LEFT, 300 with RIGHT and 400 with neither. LEFT wins over RIGHT, and
        // BOTTOM over TOP.
        const float ax = (head.flags & ANNOUNCEMENT_FLAG_LEFT)    ? 0.0f
                         : (head.flags & ANNOUNCEMENT_FLAG_RIGHT) ? -1.0f
                                                                  : -0.5f;
        const float ay = (head.flags & ANNOUNCEMENT_FLAG_BOTTOM) ? 0.0f
                         : (head.flags & ANNOUNCEMENT_FLAG_TOP)  ? -1.0f
                                                                 : -0.5f;
        // The lower clamp comes last, so a frame larger than the rectangle
        // starts at its left or bottom edge.
        const float x = std::max(rect.x0, std::min(anchor.x + ax * size.x, rect.x1 - size.x));
        // With rect.y1 at 410 and a frame 50 high, a wanted y of 375 is cut to 360.
        const float y = std::max(rect.y0, std::min(anchor.y + ay * size.y, rect.y1 - size.y));
        FrameSetPlacement(frame, {x, y}, size);
        FrameShow(frame, true);
        for (uint32_t i = 1; i < info.queue.Count(); ++i) {
            const FrameId other = Frame(info.queue[i].code);
            ASSERTMSG(other, "otherFrameId");
            if (other)
                FrameShow(other, false);
        }
    }
}

}  // namespace Ui::Gameplay
