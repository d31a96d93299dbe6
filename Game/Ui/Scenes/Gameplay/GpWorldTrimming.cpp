/*
 * Surrounds the scene with four border strips and a damage overlay. Init creates the five frames
 * under consecutive child codes, and Layout, which finds them again by code, places them and can
 * report the area the strips leave free. A frame that could not be created is skipped in both.
 */
#include "Game/Ui/Scenes/Gameplay/GpWorldTrimming.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Ui/Widgets/GamePanel/GpnDamageTrimming.h"
#include "Game/Ui/Widgets/GamePanel/GpnWorldTrimming.h"

#include <algorithm>

namespace Ui::Gameplay {

namespace {

// How far each strip reaches into the layout rectangle; the rest of its thickness hangs outside.
constexpr float BOTTOM_REACH = 25.0f;
constexpr float SIDE_REACH = 10.0f;
constexpr float TOP_REACH = 10.0f;

constexpr FrameProc STRIP_PROC = Ui::GamePanel::CWorldTrimming::Proc;
constexpr FrameProc DAMAGE_PROC = Ui::GamePanel::CDamageTrimming::Proc;
// Layer offsets of the bottom, left, right and top strips.
constexpr uint32_t STRIP_LAYERS[4] = {1, 3, 4, 2};

}  // namespace

void CWorldTrimming::Init(FrameId sceneFrameId, uint32_t childFirst, uint32_t childTerm, uint32_t layerFirst,
                          uint32_t layerTerm) {
    ASSERTMSG(!m_sceneFrameId, "!m_sceneFrameId");
    ASSERTMSG(sceneFrameId, "sceneFrameId");
    ASSERTMSG(childFirst < childTerm, "allocatedChildCodesFirst < allocatedChildCodesTerm");
    ASSERTMSG(CHILDREN <= childTerm - childFirst, "CHILDREN <= (allocatedChildCodesTerm - allocatedChildCodesFirst)");
    ASSERTMSG(layerFirst < layerTerm, "allocatedLayersFirst < allocatedLayersTerm");
    ASSERTMSG(LAYERS <= layerTerm - layerFirst, "LAYERS <= (allocatedLayersTerm - allocatedLayersFirst)");
    m_sceneFrameId = sceneFrameId;
    m_childFirst = childFirst;
    m_layerFirst = layerFirst;
    // The side number is at once the child code offset, the index of the layer and the value sent
    // to the strip, so these orders have to agree.
    for (uint32_t side = 0; side < 4; ++side) {
        const FrameId strip = FrameCreate(sceneFrameId, 0x10, static_cast<int32_t>(childFirst + side), STRIP_PROC, nullptr);
        if (!strip)
            continue;
        FrameSetZOrder(strip, static_cast<int32_t>(layerFirst + STRIP_LAYERS[side]));
        FrameSendMsg(strip, FRAME_MSG_EX, side, nullptr);
    }
    // The overlay gets the first layer itself, below the strips, whose offsets start at 1.
    if (const FrameId damage = FrameCreate(sceneFrameId, 0, static_cast<int32_t>(childFirst + DAMAGE), DAMAGE_PROC, nullptr))
        FrameSetZOrder(damage, static_cast<int32_t>(layerFirst));
}

FrameId CWorldTrimming::Child(EChild child) const {
    return m_sceneFrameId ? FrameGetChild(m_sceneFrameId, static_cast<int32_t>(m_childFirst + child)) : 0;
}

void CWorldTrimming::Layout(const RectF& rect, RectF* inner) {
    // Written as a negated test so that NaN coordinates are refused too. An empty rectangle
    // passes. On refusal nothing moves and inner keeps its old contents.
    if (!(rect.x1 >= rect.x0 && rect.y1 >= rect.y0)) {
        LogPrintf(LOG_ERROR, "Ui: world trimming laid out in an invalid rectangle (MathRectIsValid(rect))");
        return;
    }
    const float w = rect.x1 - rect.x0;
    const float h = rect.y1 - rect.y0;
    if (const FrameId damage = Child(DAMAGE))
        FrameSetPlacement(damage, {0.0f, 0.0f}, {w, h});
    // The thickness stays native and the length is stretched. With y0 = 0 and a height of 40 the
    // strip starts at -15 and ends at 25.
    if (const FrameId strip = Child(STRIP_BOTTOM)) {
        const float height = FrameGetNativeSize(strip).y;
        FrameSetPlacement(strip, {rect.x0, rect.y0 + BOTTOM_REACH - height}, {w, height});
    }
    if (const FrameId strip = Child(STRIP_LEFT)) {
        const float width = FrameGetNativeSize(strip).x;
        FrameSetPlacement(strip, {rect.x0 + SIDE_REACH - width, rect.y0}, {width, h});
    }
    // Starts 10 inside the right edge and runs outwards, so its width does not change how much of
    // it lies inside.
    if (const FrameId strip = Child(STRIP_RIGHT)) {
        const float width = FrameGetNativeSize(strip).x;
        FrameSetPlacement(strip, {rect.x1 - SIDE_REACH, rect.y0}, {width, h});
    }
    if (const FrameId strip = Child(STRIP_TOP)) {
        const float height = FrameGetNativeSize(strip).y;
        FrameSetPlacement(strip, {rect.x0, rect.y1 - TOP_REACH}, {w, height});
    }
    // The centre limits each edge, so a small rectangle does not turn inside out: for x from 0 to
    // 12 both edges become 6, where the plain reaches would give 10 and 2.
    if (inner) {
        const float cx = (rect.x0 + rect.x1) / 2.0f;
        const float cy = (rect.y0 + rect.y1) / 2.0f;
        *inner = {std::min(cx, rect.x0 + SIDE_REACH), std::min(cy, rect.y0 + BOTTOM_REACH),
                  std::max(cx, rect.x1 - SIDE_REACH), std::max(cy, rect.y1 - TOP_REACH)};
    }
}

}  // namespace Ui::Gameplay
