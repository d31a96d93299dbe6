#pragma once
// The world map's floor changer: one diamond button per floor of the
// current map, stacked with the first floor lowest, the selected floor lit
// and an icon beside the player's floor. Picking a button tells the owner.

#include "Engine/Controls/CtlInstance.h"

#include <vector>

namespace Ui {

class IFloorChangerNotify {
public:
    virtual void FloorChosen(int32_t floor) = 0;

protected:
    ~IFloorChangerNotify() = default;
};

constexpr float FLOOR_CHANGER_SIZE = 128.0f;
constexpr float FLOOR_BUTTON_SIZE = 64.0f;
constexpr float FLOOR_BUTTON_X = 59.0f;
constexpr float FLOOR_BUTTON_STEP = 17.0f;
constexpr float FLOOR_PLAYER_ICON_X = 41.0f;
constexpr float FLOOR_PLAYER_ICON_SIZE = 32.0f;
constexpr int32_t FLOOR_CHANGER_CHILD_PLAYER = 7;
// The player icon's code when more floors than 6 take codes 1 up to 7.
constexpr int32_t FLOOR_CHANGER_CHILD_PLAYER_MANY = 0x100;
constexpr uint32_t FLOOR_BUTTON_NOTIFY_CLICKED = 3;
constexpr uint32_t FLOOR_BUTTON_MOUSE_FLAGS = 17;
constexpr uint32_t FLOOR_PLAYER_ICON_MOUSE_FLAGS = 16;
// The image child of the changer, a button and the player icon; a button's
// tooltip.
constexpr int32_t FLOOR_CHANGER_CHILD_IMAGE = 0;
constexpr int32_t FLOOR_BUTTON_CHILD_TOOLTIP = 1;
constexpr int32_t FLOOR_PLAYER_ICON_CHILD_TOOLTIP = 1;
constexpr uint32_t FLOOR_PLAYER_ICON_TEXT = 178585;
// The tooltip of a floor that the map layout does not name.
constexpr const wchar* FLOOR_UNKNOWN_NAME = u"Unknown Floor";

// The y of floor button i of count (frame rects have y pointing up).
float FloorButtonY(uint32_t index, uint32_t count);
// Whether a point relative to a button's origin lies in its diamond.
bool FloorButtonHit(float x, float y);
// Whether a point relative to the player icon's origin lies on its mark.
bool FloorPlayerIconHit(float x, float y);
// The tooltip text of a floor: its name in the map layout, or the literal
// "Unknown Floor".
const wchar* FloorTooltipText(int32_t floor);

class IFloorChanger {
protected:
    ~IFloorChanger() = default;
};

class CFloorChanger final : public TFrame<CFloorChanger, IFloorChanger> {
public:
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void SetFloors(uint32_t count, const int32_t* floors, int32_t selected, int32_t player);
    void SelectFloor(int32_t floor);
    void StepFloor(int32_t delta);
    void SetPlayerFloor(int32_t floor);
    void SetOwner(IFloorChangerNotify* owner) { m_owner = owner; }

    int32_t GetSelectedFloor() const { return m_selected; }
    int32_t PlayerIconCode() const;

private:
    void FloorButtonClicked(FrameId button);
    void Layout();
    int32_t IndexOf(int32_t floor) const;
    void PlacePlayerIcon(uint32_t index);

    IFloorChangerNotify* m_owner = nullptr;
    std::vector<int32_t> m_floors;
    int32_t m_selected = -1;
    int32_t m_player = -1;
};

class IFloorChangerFloorButton {
protected:
    ~IFloorChangerFloorButton() = default;
};

class CFloorChangerFloorButton final : public TFrame<CFloorChangerFloorButton, IFloorChangerFloorButton> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void Init(int32_t floor) { m_floor = floor; }
    void SetSelected(bool selected);
    bool IsSelected() const { return m_selected; }
    bool IsHovered() const { return m_hovered; }
    int32_t GetFloor() const { return m_floor; }

private:
    // The image shows the selection by its opacity and the hover by its art.
    void Refresh();
    void OnMouseOver(bool entering);

    bool m_selected = false;
    bool m_hovered = false;
    int32_t m_floor = 0;
};

class IFloorChangerImage {
protected:
    ~IFloorChangerImage() = default;
};

// The image of the changer, a button or the player icon: no art is
// shipped, so it is a plain colour over the frame.
class CFloorChangerImage final : public TFrame<CFloorChangerImage, IFloorChangerImage> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void SetArt(uint32_t argb);
    uint32_t GetArt() const { return m_argb; }

private:
    uint32_t m_argb = 0;
};

class IFloorChangerPlayerIcon {
protected:
    ~IFloorChangerPlayerIcon() = default;
};

// The mark beside the floor the player stands on.
class CFloorChangerPlayerIcon final : public TFrame<CFloorChangerPlayerIcon, IFloorChangerPlayerIcon> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
};

}  // namespace Ui
