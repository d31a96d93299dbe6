#pragma once
// The dye tray of an equipment slot in dye mode: one square per dye channel
// of the armour piece in the slot. A left click paints the channel with the
// brush (or the piece's own dye while the eraser is on); a right click adds
// the channel's dye to the favourites or takes it out.

#include "Engine/Frame/Frame.h"

#include <cstdint>

constexpr float DYE_TRAY_SIZE = 57.0f;
constexpr uint32_t DYE_TRAY_MSG_SET_EQUIP_SLOT = 71;

struct DyeSlotArt {
    uint32_t file;
    float width, height;
    uint32_t orientations;
};

namespace Ui::DyeUi {

int32_t DyeSlotTrayProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t DyeSlotProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// Shows the channels of the piece in the equip slot (message 71 in effect).
void DyeSlotTraySetEquipSlot(FrameId tray, uint32_t equipSlot);
// The colour slot of a square.
uint32_t DyeSlotGetColorSlot(FrameId square);

// The art of a square of the size: wide, small or large.
DyeSlotArt DyeSlotArtFor(float width, float height);
// The quarter turns of a square's art.
uint32_t DyeSlotTurns(const DyeSlotArt& art, uint32_t colorSlot, uint32_t equipSlot);

}  // namespace Ui::DyeUi
