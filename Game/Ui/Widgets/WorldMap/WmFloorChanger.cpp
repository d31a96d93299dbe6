#include "Game/Ui/Widgets/WorldMap/WmFloorChanger.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"

#include <algorithm>
#include <cmath>

namespace Ui {

namespace {

constexpr float DIAMOND_HALF_WIDTH = 26.0f;
constexpr float DIAMOND_HALF_HEIGHT = 16.0f;
constexpr uint32_t PLAYER_ICON_MOUSE_FLAGS = 16;

int32_t SizeAnswer(FrameParam p1, float w, float h) {
    if (const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>(); rec && rec->nativeSize)
        *rec->nativeSize = {w, h};
    return 0;
}

}  // namespace

float FloorButtonY(uint32_t index, uint32_t count) {
    return 40.0f + (static_cast<float>(index) + 0.5f - static_cast<float>(count) / 2.0f) * FLOOR_BUTTON_STEP;
}

bool FloorButtonHit(float x, float y) {
    const float dx = std::fabs(x - FLOOR_BUTTON_SIZE / 2.0f), dy = std::fabs(y - FLOOR_BUTTON_SIZE / 2.0f);
    return dx < DIAMOND_HALF_WIDTH && dy < DIAMOND_HALF_HEIGHT &&
           dy < DIAMOND_HALF_HEIGHT - dx * DIAMOND_HALF_HEIGHT / DIAMOND_HALF_WIDTH;
}

// The changer.

int32_t CFloorChanger::PlayerIconCode() const {
    return m_floors.size() < static_cast<size_t>(FLOOR_CHANGER_CHILD_PLAYER) ? FLOOR_CHANGER_CHILD_PLAYER
                                                                            : FLOOR_CHANGER_CHILD_PLAYER_MANY;
}

void CFloorChanger::SetFloors(uint32_t count, const int32_t* floors, int32_t selected, int32_t player) {
    if (!floors) {
        LogPrintf(LOG_ERROR, "WorldMap: a floor changer without floors");
        return;
    }
    m_floors.assign(floors, floors + count);
    for (uint32_t i = 0; i < count; ++i) {
        const FrameId button =
            FrameCreate(ThisFrame(), 144, static_cast<int32_t>(i + 1), &CFloorChangerFloorButton::Proc, nullptr);
        if (!button)
            continue;
        FrameSetZOrder(button, static_cast<int32_t>(i + 1));
        if (CFloorChangerFloorButton* object = CFloorChangerFloorButton::FromFrameId(button))
            object->Init(m_floors[i]);
    }
    if (const FrameId icon = FrameCreate(ThisFrame(), 0, PlayerIconCode(), FrameDefProc, nullptr)) {
        FrameSetZOrder(icon, FLOOR_CHANGER_CHILD_PLAYER);
        FrameMouseEnable(icon, PLAYER_ICON_MOUSE_FLAGS);
    }
    SelectFloor(selected);
    SetPlayerFloor(player);
    Layout();
}

int32_t CFloorChanger::IndexOf(int32_t floor) const {
    auto found = std::find(m_floors.begin(), m_floors.end(), floor);
    return found == m_floors.end() ? -1 : static_cast<int32_t>(found - m_floors.begin());
}

void CFloorChanger::SelectFloor(int32_t floor) {
    if (floor != m_selected) {
        if (IndexOf(floor) < 0) {
            LogPrintf(LOG_ERROR, "WorldMap: Tried to set floor index that does not exist for this control! (%d)", floor);
            return;
        }
        m_selected = floor;
    }
    for (uint32_t i = 0; i < m_floors.size(); ++i) {
        if (CFloorChangerFloorButton* button =
                CFloorChangerFloorButton::FromFrameId(FrameGetChild(ThisFrame(), static_cast<int32_t>(i + 1))))
            button->SetSelected(button->GetFloor() == m_selected);
    }
}

void CFloorChanger::StepFloor(int32_t delta) {
    const int32_t index = IndexOf(m_selected);
    if (index < 0)
        return;
    const int32_t next = std::clamp(index + delta, 0, static_cast<int32_t>(m_floors.size()) - 1);
    SelectFloor(m_floors[static_cast<size_t>(next)]);
}

void CFloorChanger::SetPlayerFloor(int32_t floor) {
    if (floor == m_player)
        return;
    const int32_t index = IndexOf(floor);
    // A floor no button holds keeps the icon where it is.
    if (index < 0)
        return;
    m_player = floor;
    PlacePlayerIcon(static_cast<uint32_t>(index));
}

void CFloorChanger::PlacePlayerIcon(uint32_t index) {
    if (const FrameId icon = FrameGetChild(ThisFrame(), PlayerIconCode()))
        FrameSetPlacement(icon,
                          {FLOOR_PLAYER_ICON_X, FloorButtonY(index, static_cast<uint32_t>(m_floors.size())) + 16.0f},
                          {FLOOR_PLAYER_ICON_SIZE, FLOOR_PLAYER_ICON_SIZE});
}

void CFloorChanger::Layout() {
    const uint32_t count = static_cast<uint32_t>(m_floors.size());
    for (uint32_t i = 0; i < count; ++i) {
        if (const FrameId button = FrameGetChild(ThisFrame(), static_cast<int32_t>(i + 1)))
            FrameSetPlacement(button, {FLOOR_BUTTON_X, FloorButtonY(i, count)}, {FLOOR_BUTTON_SIZE, FLOOR_BUTTON_SIZE});
    }
    const int32_t player = IndexOf(m_player);
    if (player >= 0)
        PlacePlayerIcon(static_cast<uint32_t>(player));
}

void CFloorChanger::FloorButtonClicked(FrameId button) {
    CFloorChangerFloorButton* object = CFloorChangerFloorButton::FromFrameId(button);
    if (!object)
        return;
    const int32_t floor = object->GetFloor();
    SelectFloor(floor);
    if (m_owner)
        m_owner->FloorChosen(floor);
}

void CFloorChanger::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_LAYOUT:
            Layout();
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
                rec && rec->notifyId == FLOOR_BUTTON_NOTIFY_CLICKED && rec->childCode >= 1 &&
                rec->childCode <= static_cast<int32_t>(m_floors.size()))
                FloorButtonClicked(rec->childId);
            break;
        default:
            break;
    }
}

int32_t CFloorChanger::NativeSize(FrameParam p1) {
    return SizeAnswer(p1, FLOOR_CHANGER_SIZE, FLOOR_CHANGER_SIZE);
}

// A floor button.

void CFloorChangerFloorButton::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameMouseEnable(ThisFrame(), FLOOR_BUTTON_MOUSE_FLAGS);
    FrameSetOpacity(ThisFrame(), 0.5f);
}

void CFloorChangerFloorButton::SetSelected(bool selected) {
    if (selected == m_selected)
        return;
    m_selected = selected;
    FrameSetOpacity(ThisFrame(), selected ? 1.0f : 0.5f);
}

void CFloorChangerFloorButton::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_HIT_TEST:
            if (FrameHitTestRec* rec = p1.As<FrameHitTestRec>(); rec && rec->result)
                *rec->result = FloorButtonHit(rec->x, rec->y) ? 1 : 0;
            break;
        case FRAME_MSG_MOUSE_DOWN:
            if (const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>(); mouse && mouse->button == 0)
                FrameNotifyParent(ThisFrame(), FLOOR_BUTTON_NOTIFY_CLICKED, 0, nullptr);
            break;
        default:
            break;
    }
}

int32_t CFloorChangerFloorButton::NativeSize(FrameParam p1) {
    return SizeAnswer(p1, FLOOR_BUTTON_SIZE, FLOOR_BUTTON_SIZE);
}

}  // namespace Ui
