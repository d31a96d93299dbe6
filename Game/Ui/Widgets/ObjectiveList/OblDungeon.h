#pragma once
// The dungeon panel of the objective tracker: the dungeon's title and a row
// per event of the dungeon, each with the rows of its objectives.

#include "Engine/Frame/Frame.h"

#include <cstdint>

namespace Ui::ObjectiveList {

constexpr int32_t OBL_DUNGEON_ROW_FIRST = 0x1000000;
constexpr int32_t OBL_DUNGEON_OBJECTIVE_FIRST = 0x10000;

int32_t OblDungeonProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t OblDungeonEventProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// The event key of a dungeon event row; 0 for none.
uint32_t OblDungeonEventKey(FrameId row);
// Whether the panel publishes the hint anchors of the tracker's dungeon.
bool OblDungeonHoldsAnchors(FrameId panel);

}  // namespace Ui::ObjectiveList
