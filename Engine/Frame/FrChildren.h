#pragma once
// Walks over a frame's children that give each child's code and user data
// at once.

#include "Engine/Frame/Frame.h"

// A child as a walk over its parent's children meets it.
struct FrameChildInfo {
    FrameId id;
    int32_t childCode;
    void* userData;
    int32_t zOrder;  // the order value (FrameGetZOrder)
    bool shown;      // not hidden itself (FrameIsShown)
};
// The children of a frame in creation order (FRAME_REL_FIRST_CREATED) or
// depth order (FRAME_REL_FIRST_DEPTH), as many as fit into out; returns how
// many there are. One walk in place of a relation, code, user data, order
// value and shown state look-up for each child.
uint32_t FrameGetChildInfos(FrameId frameId, int32_t order, FrameChildInfo* out, uint32_t capacity);
// A count that moves on whenever what such a walk gives changes: a child
// comes or goes, the creation or depth order changes, or a child's order
// value, shown state or user data changes. A walk kept with its serial
// holds while the serial stays.
uint32_t FrameGetChildSerial(FrameId frameId);
