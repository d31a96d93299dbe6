/*
 * Shows the floors of a map as a stack of diamond buttons with a mark beside the player's floor.
 * SetFloors fills the floor list and creates the children; a button's child code is its list index
 * plus one, and this link is used to find, place and check buttons. A press on a button goes to
 * the changer as a child notification, which selects the floor and then tells the owner, while
 * selections made through SelectFloor or StepFloor do not reach the owner. The selected floor and
 * the player's floor are kept apart, and each changes only to a floor in the list.
 */
#include "Game/Ui/Widgets/WorldMap/WmFloorChanger.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentDefs.h"
#include "Game/MapLayout/MlConst.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTextDataLink.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"

#include <algorithm>
#include <cmath>

namespace Ui {

namespace {

// Measured from the button's centre at 32, 32, so the diamond spans x 6 to 58 and y 16 to 48 of
// the 64 square.
constexpr float DIAMOND_HALF_WIDTH = 26.0f;
constexpr float DIAMOND_HALF_HEIGHT = 16.0f;
// The mark of the player icon: 7 either side of its centre, 8 above and below.
constexpr float PLAYER_MARK_HALF_WIDTH = 7.0f;
constexpr float PLAYER_MARK_HALF_HEIGHT = 8.0f;
// No art is shipped: the images are plain colours.
constexpr uint32_t ART_BACKGROUND = 0x60202020;
constexpr uint32_t ART_BUTTON = 0xFFB0A080;
constexpr uint32_t ART_BUTTON_OVER = 0xFFF0E0B0;
constexpr uint32_t ART_PLAYER = 0xFFFFD040;

// An image child of a square size at the parent's origin, under its siblings.
void CreateImage(FrameId parent, float size, uint32_t argb) {
    const FrameId image = FrameCreate(parent, 0, FLOOR_CHANGER_CHILD_IMAGE, &CFloorChangerImage::Proc, nullptr);
    if (!image)
        return;
    // Order 0 keeps the image below the buttons, which start at 1.
    FrameSetZOrder(image, 0);
    FrameSetPlacement(image, {0.0f, 0.0f}, {size, size});
    if (CFloorChangerImage* object = CFloorChangerImage::FromFrameId(image))
        object->SetArt(argb);
}

// A text tooltip as the frame's child, replacing one that stands.
void ShowTooltip(FrameId frame, int32_t child, const wchar* text) {
    // The new tooltip takes the same child code, so the old one has to go first.
    if (const FrameId old = FrameGetChild(frame, child))
        FrameDestroy(old);
    CtlDialogCreateDefault(frame, child, 0, CtlTextProc, text);
}

int32_t SizeAnswer(FrameParam p1, float w, float h) {
    if (const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>(); rec && rec->nativeSize)
        *rec->nativeSize = {w, h};
    return 0;
}

}  // namespace

float FloorButtonY(uint32_t index, uint32_t count) {
    // Half a step is added and half the stack taken off, which centres the stack on 40. For three
    // floors the first stands at 40 + (0.5 - 1.5) * 17 = 23 and the others at 40 and 57.
    return 40.0f + (static_cast<float>(index) + 0.5f - static_cast<float>(count) / 2.0f) * FLOOR_BUTTON_STEP;
}

bool FloorButtonHit(float x, float y) {
    // The allowed height shrinks evenly from 16 at the centre to 0 at 26 to the side. At x 45, dx
    // is 13 and the limit 16 - 8 = 8, so y 39.5 hits and y 40 does not: the edge itself is
    // outside.
    const float dx = std::fabs(x - FLOOR_BUTTON_SIZE / 2.0f), dy = std::fabs(y - FLOOR_BUTTON_SIZE / 2.0f);
    return dx < DIAMOND_HALF_WIDTH && dy < DIAMOND_HALF_HEIGHT &&
           dy < DIAMOND_HALF_HEIGHT - dx * DIAMOND_HALF_HEIGHT / DIAMOND_HALF_WIDTH;
}

bool FloorPlayerIconHit(float x, float y) {
    // Strict on all sides: x between 9 and 23 and y between 8 and 24 hit, the bounds themselves do
    // not.
    return std::fabs(x - FLOOR_PLAYER_ICON_SIZE / 2.0f) < PLAYER_MARK_HALF_WIDTH &&
           std::fabs(y - FLOOR_PLAYER_ICON_SIZE / 2.0f) < PLAYER_MARK_HALF_HEIGHT;
}

const wchar* FloorTooltipText(int32_t floor) {
    const Content::CMapLayoutContinentFloor* def = MapLayoutFindContinentFloor(floor);
    // A floor without a definition and one whose label id is 0 both get the literal name.
    if (def && def->m_TextLabel)
        return TextEncodeId(def->m_TextLabel);
    return TextEncodeIdArgs(TEXT_DATA_LINK_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, FLOOR_UNKNOWN_NAME)});
}

// The changer.

int32_t CFloorChanger::PlayerIconCode() const {
    // Buttons take codes 1 to the floor count. Six floors leave 7 free for the icon; with seven
    // the last button holds 7 and the icon moves to 0x100. The answer follows m_floors, so the
    // list must be set before the icon is created or looked up.
    return m_floors.size() < static_cast<size_t>(FLOOR_CHANGER_CHILD_PLAYER) ? FLOOR_CHANGER_CHILD_PLAYER
                                                                            : FLOOR_CHANGER_CHILD_PLAYER_MANY;
}

void CFloorChanger::SetFloors(uint32_t count, const int32_t* floors, int32_t selected, int32_t player) {
    // Without a list nothing changes: the floors, buttons and selection stay as they were.
    if (!floors) {
        LogPrintf(LOG_ERROR, "WorldMap: a floor changer without floors");
        return;
    }
    // The list comes first, since the icon's code, the selection and the layout are all worked out
    // from it.
    m_floors.assign(floors, floors + count);
    if (!FrameGetChild(ThisFrame(), FLOOR_CHANGER_CHILD_IMAGE))
        CreateImage(ThisFrame(), FLOOR_CHANGER_SIZE, ART_BACKGROUND);
    for (uint32_t i = 0; i < count; ++i) {
        // Code 0 belongs to the background image, so the buttons start at 1.
        const FrameId button =
            FrameCreate(ThisFrame(), 144, static_cast<int32_t>(i + 1), &CFloorChangerFloorButton::Proc, nullptr);
        if (!button)
            continue;
        FrameSetZOrder(button, static_cast<int32_t>(i + 1));
        if (CFloorChangerFloorButton* object = CFloorChangerFloorButton::FromFrameId(button))
            object->Init(m_floors[i]);
    }
    if (const FrameId icon = FrameCreate(ThisFrame(), 0, PlayerIconCode(), &CFloorChangerPlayerIcon::Proc, nullptr))
        FrameSetZOrder(icon, FLOOR_CHANGER_CHILD_PLAYER);
    // The buttons must already know their floors here, as SelectFloor compares them with the
    // selection.
    SelectFloor(selected);
    SetPlayerFloor(player);
    // SetPlayerFloor returns early when the floor is already the player's, so a new icon may still
    // have no place; Layout places it along with the buttons.
    Layout();
}

int32_t CFloorChanger::IndexOf(int32_t floor) const {
    // With duplicate floors the first one counts; -1 means the floor is not in the list.
    auto found = std::find(m_floors.begin(), m_floors.end(), floor);
    return found == m_floors.end() ? -1 : static_cast<int32_t>(found - m_floors.begin());
}

void CFloorChanger::SelectFloor(int32_t floor) {
    // An unchanged floor skips the check but still reaches the loop below, so that newly created
    // buttons show the selection. An unknown floor is refused before anything changes.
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
    // This also covers an empty list, for which the clamp below would have an upper bound of -1,
    // under its lower one.
    if (index < 0)
        return;
    // Steps stop at the ends instead of wrapping: in a list of three, index 1 plus 5 gives 2.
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
    // Stored only for a listed floor, so a later Layout puts the icon back beside the last floor
    // that was accepted.
    m_player = floor;
    PlacePlayerIcon(static_cast<uint32_t>(index));
}

void CFloorChanger::PlacePlayerIcon(uint32_t index) {
    // The icon is half as high as a button, 32 against 64, so 16 more in y lines up their centres:
    // the button at 40 has its icon at 56.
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
    // The selection is made before the owner is told, so GetSelectedFloor already gives the new
    // floor inside FloorChosen. The owner is told even if the floor was selected before; without
    // an owner only the selection changes.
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
            // The code range keeps out the image at 0 and the player icon, so only a button's
            // notification counts as a click.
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
    // Refresh works on the image child, so the image is created first; Refresh then gives it the
    // dim look of an unselected button.
    CreateImage(ThisFrame(), FLOOR_BUTTON_SIZE, ART_BUTTON);
    Refresh();
}

void CFloorChangerFloorButton::SetSelected(bool selected) {
    if (selected == m_selected)
        return;
    m_selected = selected;
    Refresh();
}

void CFloorChangerFloorButton::Refresh() {
    const FrameId image = FrameGetChild(ThisFrame(), FLOOR_CHANGER_CHILD_IMAGE);
    if (!image)
        return;
    // The opacity goes on the image and not on the button's own frame, and the colour carries the
    // hover, so a button can show both states at once.
    FrameSetOpacity(image, m_selected ? 1.0f : 0.5f);
    if (CFloorChangerImage* object = CFloorChangerImage::FromFrameId(image))
        object->SetArt(m_hovered ? ART_BUTTON_OVER : ART_BUTTON);
}

void CFloorChangerFloorButton::OnMouseOver(bool entering) {
    if (entering != m_hovered) {
        m_hovered = entering;
        Refresh();
    }
    // The tooltip is checked apart from the hover flag, so a repeated enter message builds no
    // second one.
    if (m_hovered) {
        if (!FrameGetChild(ThisFrame(), FLOOR_BUTTON_CHILD_TOOLTIP))
            ShowTooltip(ThisFrame(), FLOOR_BUTTON_CHILD_TOOLTIP, FloorTooltipText(m_floor));
    } else if (const FrameId tooltip = FrameGetChild(ThisFrame(), FLOOR_BUTTON_CHILD_TOOLTIP)) {
        FrameDestroy(tooltip);
    }
}

void CFloorChangerFloorButton::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_HIT_TEST:
            // The buttons are 64 high but only 17 apart, so their squares overlap widely; refusing
            // points outside the diamond keeps a button's empty corners from counting as part of
            // it.
            if (FrameHitTestRec* rec = p1.As<FrameHitTestRec>(); rec && rec->result)
                *rec->result = FloorButtonHit(rec->x, rec->y) ? 1 : 0;
            break;
        case FRAME_MSG_MOUSE_DOWN:
            // The click counts on the press, for mouse button 0 alone; no release is awaited.
            if (const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>(); mouse && mouse->button == 0)
                FrameNotifyParent(ThisFrame(), FLOOR_BUTTON_NOTIFY_CLICKED, 0, nullptr);
            break;
        case FRAME_MSG_MOUSE_OVER:
            OnMouseOver(p1.Value() != 0);
            break;
        default:
            break;
    }
}

int32_t CFloorChangerFloorButton::NativeSize(FrameParam p1) {
    return SizeAnswer(p1, FLOOR_BUTTON_SIZE, FLOOR_BUTTON_SIZE);
}

// An image.

void CFloorChangerImage::Create(const FrameParam* createParam) {
    (void)createParam;
    // The image covers its whole parent and handles no mouse message, so it takes no mouse flags
    // and leaves the hit test to the parent.
    FrameMouseEnable(ThisFrame(), 0);
}

void CFloorChangerImage::SetArt(uint32_t argb) {
    // Refresh sets the art on every change of state, so an equal colour is dropped here to spare a
    // content rebuild.
    if (argb == m_argb)
        return;
    m_argb = argb;
    FrameInvalidateContent(ThisFrame());
}

void CFloorChangerImage::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_BUILD_CONTENT)
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
            WidgetDrawSolid(ThisFrame(), m_argb, rec->content);
}

// The player icon.

void CFloorChangerPlayerIcon::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameMouseEnable(ThisFrame(), FLOOR_PLAYER_ICON_MOUSE_FLAGS);
    CreateImage(ThisFrame(), FLOOR_PLAYER_ICON_SIZE, ART_PLAYER);
}

void CFloorChangerPlayerIcon::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_HIT_TEST:
            if (FrameHitTestRec* rec = p1.As<FrameHitTestRec>(); rec && rec->result)
                *rec->result = FloorPlayerIconHit(rec->x, rec->y) ? 1 : 0;
            break;
        case FRAME_MSG_MOUSE_OVER:
            if (p1.Value() != 0)
                ShowTooltip(ThisFrame(), FLOOR_PLAYER_ICON_CHILD_TOOLTIP, TextEncodeId(FLOOR_PLAYER_ICON_TEXT));
            break;
        default:
            break;
    }
}

int32_t CFloorChangerPlayerIcon::NativeSize(FrameParam p1) {
    return SizeAnswer(p1, FLOOR_PLAYER_ICON_SIZE, FLOOR_PLAYER_ICON_SIZE);
}

}  // namespace Ui
