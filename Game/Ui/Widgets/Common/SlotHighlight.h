#pragma once
// The slot highlight: a coloured frame of a given thickness around the edge
// of a slot, just inside or just outside its rectangle.

#include "Core/Basics/Vector.h"
#include "Engine/Controls/CtlInstance.h"

namespace Ui {

enum : uint32_t {
    SLOT_HIGHLIGHT_PLACEMENT_INSIDE = 2,
    SLOT_HIGHLIGHT_PLACEMENT_OUTSIDE = 1,
};

constexpr uint32_t SLOT_HIGHLIGHT_ART_CORNER_INSIDE = 193773;
constexpr uint32_t SLOT_HIGHLIGHT_ART_CORNER_OUTSIDE = 193775;
constexpr uint32_t SLOT_HIGHLIGHT_ART_EDGE = 193774;

class ISlotHighlight {
public:
    // colour: four bytes blue, green, red, alpha.
    virtual void SetHighlight(uint32_t placement, const uint8_t colour[4], float highlightThickness) = 0;

protected:
    ~ISlotHighlight() = default;
};

namespace SlotHighlight {

// One piece of the frame: its art, rectangle (before rotation) and turn.
struct SlotHighlightPiece {
    uint32_t art;
    RectF rect;
    float rotation;
};

// The four corners, then the four edges, of a frame of thickness t around
// (or inside) a w x h rectangle.
void SlotHighlightPieces(uint32_t placement, float w, float h, float t, SlotHighlightPiece out[8]);

class CSlotHighlight final : public TFrame<CSlotHighlight, ISlotHighlight> {
public:
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void SetHighlight(uint32_t placement, const uint8_t colour[4], float highlightThickness) override;

private:
    uint8_t m_colour[4] = {255, 255, 255, 255};
    uint32_t m_placement = SLOT_HIGHLIGHT_PLACEMENT_INSIDE;
    float m_thickness = 0.0f;
};

}  // namespace SlotHighlight

}  // namespace Ui
