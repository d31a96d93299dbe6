#pragma once
// The marker module's client-made markers, as their makers (the floor
// changers) use them: a marker at a position of the world, a quest marker,
// and their removal. The module's context lives in prop slot 34; until it
// is built no context fills the slot, so MarkerClientContext answers null
// and callers make no markers.

#include "Core/Basics/Types.h"
#include "Core/Common/PropContext.h"

namespace Content {
class IContentDef;
struct CMarkerDef;
}  // namespace Content

namespace MarkerClient {

// Coordinate type of a marker at a position of the current map.
constexpr uint32_t MARKER_COORD_WORLD = 1;
// Marker type of every plain client-made marker.
constexpr uint32_t MARKER_TYPE_CLIENT = 17;

// Four bytes, kept in the order the server sends them.
struct MarkerColor {
    uint8_t bytes[4];
    bool operator==(const MarkerColor&) const = default;
};

class IMarker {
public:
    // ORs the bits into the marker's display flags.
    virtual void SetFlags(uint32_t bits) = 0;
    virtual void SetColor(const MarkerColor& color) = 0;

protected:
    ~IMarker() = default;
};

class IContext {
public:
    virtual ~IContext() = default;
    // position: three floats. The context owns the marker it returns.
    virtual IMarker* AddClientMarker(const float* position, const Content::CMarkerDef* markerDef, uint32_t coordType,
                                     uint32_t markerType) = 0;
    virtual IMarker* AddQuestMarker(const float* position, const Content::CMarkerDef* markerDef,
                                    const Content::IContentDef* questDef) = 0;
    // Frees a client marker the context holds; any other does nothing.
    virtual void RemoveClientMarker(IMarker* marker) = 0;
};

}  // namespace MarkerClient

// The marker context of the thread's module table (slot 34), or null.
inline MarkerClient::IContext* MarkerClientContext() {
    PropContext* prop = PropContextGet();
    return prop ? static_cast<MarkerClient::IContext*>(prop->slot[PROP_SLOT_MARKER_CLIENT]) : nullptr;
}
