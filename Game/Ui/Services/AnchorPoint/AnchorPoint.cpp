/*
 * Keeps a fixed table of screen positions with flags and tells registered listeners about the
 * entries that were stored. A store only writes the slot and marks it changed; AnchorPointUpdate
 * later clears the mark and calls the listeners, so several stores between two updates give one
 * call with the last values. The two screen points have no slot: their position is worked out from
 * the root size at each read.
 */
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Frame/FrRect.h"
#include "Services/TagList/TagList.h"

namespace {

// The table's own mark of a point stored since the last update; never
// handed to callers.
constexpr uint32_t ANCHOR_POINT_FLAG_CHANGED = 2;

// Indexed by hint anchor: index 0 gives point 17 and index 9 gives point 1. The last entry, 54, is
// the computed screen centre, so a result can be read but not always stored to.
constexpr uint8_t HINT_ANCHOR_POINTS[ANCHOR_POINT_HINT_ANCHORS] = {
    17, 19, 24, 4,  5,  6,  7,  8,  23, 1,  2,  3,  44, 45, 46, 47, 9,  10, 26,
    27, 28, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 50, 51, 52, 53, 54,
};

AnchorPoint s_points[ANCHOR_POINTS];

TTagList<Ui::IAnchorPointNotify>& Listeners() {
    static TTagList<Ui::IAnchorPointNotify> s_listeners;
    return s_listeners;
}

AnchorPoint& Stored(uint32_t id) {
    ASSERTMSG(id < ANCHOR_POINTS, "id < ANCHOR_POINTS");
    return s_points[id < ANCHOR_POINTS ? id : 0];
}

// Masks the caller's flags down to the shown bit, so the table's changed mark cannot be set from
// outside.
uint32_t CheckedFlags(uint32_t flags) {
    ASSERTMSG(flags < ANCHOR_POINT_FLAG_USABLE_END, "flags < ANCHOR_POINT_FLAG_USABLE_END");
    return flags & ANCHOR_POINT_FLAG_SHOWN;
}

}  // namespace

Vec2* AnchorPointGet(Vec2* out, uint32_t id) {
    ASSERTMSG(id < ANCHOR_POINT_TERM, "id < ANCHOR_POINT_TERM");
    if (id == ANCHOR_POINT_SCREEN_CENTER || id == ANCHOR_POINT_SCREEN_UPPER) {
        // A root of 1024 x 768 gives (512, 384) for the centre and (512, 537.6) for the upper
        // point.
        const Vec2 root = FrameGetRootSize();
        *out = {root.x * 0.5f, root.y * (id == ANCHOR_POINT_SCREEN_CENTER ? 0.5f : 0.7f)};
    } else {
        *out = Stored(id).position;
    }
    return out;
}

uint32_t AnchorPointGetFlags(uint32_t id) {
    ASSERTMSG(id < ANCHOR_POINT_TERM, "id < ANCHOR_POINT_TERM");
    if (id >= ANCHOR_POINTS)
        return ANCHOR_POINT_FLAG_SHOWN;
    return Stored(id).flags & ~ANCHOR_POINT_FLAG_CHANGED;
}

void AnchorPointSet(uint32_t id, const Vec2& position) {
    AnchorPoint& point = Stored(id);
    point.position = position;
    // Or-ing the mark in keeps the shown flag as it was, whereas the two flag setters replace it.
    point.flags |= ANCHOR_POINT_FLAG_CHANGED;
}

void AnchorPointSetFlags(uint32_t id, uint32_t flags) {
    AnchorPoint& point = Stored(id);
    point.flags = CheckedFlags(flags) | ANCHOR_POINT_FLAG_CHANGED;
}

void AnchorPointSetWithFlags(uint32_t id, const Vec2& position, uint32_t flags) {
    AnchorPoint& point = Stored(id);
    point.position = position;
    point.flags = CheckedFlags(flags) | ANCHOR_POINT_FLAG_CHANGED;
}

void AnchorPointSetFromFrame(uint32_t frameId, uint32_t id, const Vec2& point) {
    AnchorPointSet(id, FrameClientToScreen(frameId, point));
}

void AnchorPointAddNotify(Ui::IAnchorPointNotify* listener) {
    if (!Listeners().Find(listener).IsValid())
        Listeners().InsertAfter(listener, nullptr);
}

void AnchorPointRemoveNotify(Ui::IAnchorPointNotify* listener) {
    Listeners().Remove(listener);
    // The list is a static that outlives the program's memory: once no
    // listener is left it gives its nodes back.
    if (Listeners().IsEmpty())
        Listeners().Destroy();
}

void AnchorPointUpdate() {
    for (uint32_t id = 0; id < ANCHOR_POINTS; ++id) {
        AnchorPoint& point = s_points[id];
        if (!(point.flags & ANCHOR_POINT_FLAG_CHANGED))
            continue;
        // Cleared before the listeners run, so a store to this same point from a callback marks it
        // again and is told at the next update.
        point.flags &= ~ANCHOR_POINT_FLAG_CHANGED;
        const AnchorPoint& changed = point;
        Listeners().Notify2(&Ui::IAnchorPointNotify::OnAnchorPointsChanged, changed, id);
    }
}

uint32_t AnchorPointFromHintAnchor(uint32_t index) {
    ASSERTMSG(index < ANCHOR_POINT_HINT_ANCHORS, "index < ANCHOR_POINT_HINT_ANCHORS");
    return index < ANCHOR_POINT_HINT_ANCHORS ? HINT_ANCHOR_POINTS[index] : ANCHOR_POINT_SCREEN_CENTER;
}

void AnchorPointClearAll() {
    // This also drops pending changed marks, so listeners are not told of the reset.
    for (AnchorPoint& point : s_points)
        point = {{0.0f, 0.0f}, 0};
}
