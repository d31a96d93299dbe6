/*
 * Implements the two HUD side panels and the holder of the world-map button. The left panel has a
 * fixed size and only tracks hover, an announcement flag and the controlled character. The right
 * panel creates four children in Create, sizes itself from the compass and places the children
 * again on each layout message. Sector changes reach it through a notify and replace the sector
 * text, while SetFadeAmounts sets the opacity of three of its children. A click on the map button
 * leaves the holder as a broadcast message, so the panel itself takes no part in opening the map.
 */
#include "Game/Ui/Widgets/Hud/HudLeft.h"

#include "Game/Content/ContentValue.h"

#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Param/Param.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Compass/Compass.h"
#include "Game/Ui/Widgets/QuickLaunch/QlTray.h"
#include "Game/Ui/Controls/CtlBtnIcon.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace {

constexpr uint32_t MOUSE_POINTER = 0x10;
constexpr uint32_t FLAG_HOVER = 1u << 4;
constexpr uint32_t FLAG_ANNOUNCEMENT = 1u << 8;
constexpr uint32_t MSG_ANNOUNCEMENT_EMPTY = 0x10000048;
constexpr uint32_t TEXT_NO_SECTOR = 49789;
constexpr uint32_t ART_CORNER = 465037;
constexpr float CORNER_SIZE = 256.0f;
constexpr float RIGHT_INSET = 15.0f;
constexpr float BOTTOM_INSET = 27.0f;
constexpr float SECTOR_BOTTOM = 15.0f;
constexpr float CORNER_Y = 9.0f;
constexpr float BUTTON_RIGHT_INSET = 12.0f;
constexpr float BUTTON_BOTTOM_INSET = 24.0f;
constexpr float DEMO_SCALE = 1.25f;
constexpr Ui::QuickLaunch::QuickLaunchIcons MAP_BUTTON_ICONS = {{465271, 465272, 465273, 465271}};
constexpr uint32_t MAP_BUTTON_LABEL = 49510;
constexpr uint32_t MAP_BUTTON_KEY = 164;
constexpr uint32_t MSG_WORLD_MAP = 0x1000005C;
constexpr uint32_t MAP_BUTTON_ANCHOR = 31;

// Returns flags with the hover bit set when the first id in the payload is this frame or one of
// its descendants, so moving onto a child still counts as hovering. A missing payload or a zero id
// clears the bit; the other bits pass through.
uint32_t HoverFlags(FrameId self, FrameParam p1, uint32_t flags) {
    const FrameId* ids = p1.As<const FrameId>();
    const bool over = ids && ids[0] && (ids[0] == self || FrameIsAncestorOf(self, ids[0]));
    return over ? flags | FLAG_HOVER : flags & ~FLAG_HOVER;
}

// The world-map button's holder: its icon button opens the world map, and
// it keeps anchor point 31 on its centre.
class CMapButtonHolder final : public TCtlInstance<CMapButtonHolder> {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        // The icon is child 0; the layout, enable and click handling below all rely on that code.
        Ui::QuickLaunch::QuickLaunchCreateIcon(ThisFrame(), 0, CTL_BTN_ICON_STYLE_OWNER_KEY, MAP_BUTTON_ICONS,
                                               MAP_BUTTON_LABEL, MAP_BUTTON_KEY);
        Publish();
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        switch (msgId) {
            case FRAME_MSG_RECT_CHANGED:
                // The anchor point is derived from the holder's rectangle, so it has to be
                // published again whenever that changes.
                Publish();
                break;
            case FRAME_MSG_VISIBLE:
                AnchorPointSetFlags(MAP_BUTTON_ANCHOR, p1.Value() ? 1 : 0);
                break;
            case FRAME_MSG_ENABLED:
                // The holder passes its own enabled state on to the icon, and the anchor's flag
                // follows it.
                FrameEnable(FrameGetChild(ThisFrame(), 0), p1.Value() != 0);
                AnchorPointSetFlags(MAP_BUTTON_ANCHOR, p1.Value() ? 1 : 0);
                break;
            case FRAME_MSG_LAYOUT:
                // The icon fills the whole holder, which matches NativeSize reporting the icon's
                // own size.
                if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                    FrameSetRect(FrameGetChild(ThisFrame(), 0), {0.0f, 0.0f, rec->width, rec->height});
                break;
            case FRAME_MSG_CHILD_NOTIFY:
                if (Ui::QuickLaunch::QuickLaunchIsIconClick(p1, 0)) {
                    // The payload is a local variable, so receivers may read it only while the
                    // broadcast runs and must not keep its address.
                    uint32_t open = 1;
                    FrameBroadcastMsg(MSG_WORLD_MAP, &open, nullptr);
                }
                break;
            default:
                break;
        }
    }
    int32_t NativeSize(FrameParam p1) { return Ui::QuickLaunch::QuickLaunchIconNativeSize(p1); }

private:
    void Publish() { Ui::QuickLaunch::QuickLaunchAnchorAtCentre(ThisFrame(), MAP_BUTTON_ANCHOR); }
};

}  // namespace

namespace Ui::Hud {

// Opacity is 1 with both inputs at 0, falls to 0 as notAlive alone reaches 1, and comes back to 1
// once dead reaches 1 as well. With notAlive at 1 and dead at 0.25, the inner minimum is min(1,
// 0.75) = 0.75, so the result is 0.25.
float HudRightFade(float notAlive, float dead) {
    return 1.0f - std::min(std::max(notAlive, dead), 1.0f - std::min(notAlive, dead));
}

// The right and top edges are exclusive, and y grows upwards from the panel's bottom. In a large
// enough panel (5, 49) misses, while (5, 50) and (10, 0) hit.
bool HudRightHits(Vec2 point, Vec2 size) {
    const bool inside = point.x >= 0.0f && point.y >= 0.0f && point.x < size.x && point.y < size.y;
    return inside && !(point.x < HUD_RIGHT_DEAD_CORNER_WIDTH && point.y < HUD_RIGHT_DEAD_CORNER_HEIGHT);
}

//============================================================================
// Left panel
//============================================================================

CLeft::CLeft() {
    // The character context may be absent, but the dialog manager is used unchecked, so it must
    // exist before this panel is constructed and until it is destroyed.
    if (CharClient::CContext* context = CharClientContext()) {
        context->AddNotify(this);
        m_controlledCharacter = context->GetControlledCharacter();
    }
    UiGetDialogMgr()->AddNotify(this);
}

CLeft::~CLeft() {
    // The context is asked for again instead of being stored, so one that no longer exists is
    // skipped.
    if (CharClient::CContext* context = CharClientContext())
        context->RemoveNotify(this);
    UiGetDialogMgr()->RemoveNotify(this);
}

void CLeft::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameMouseEnable(ThisFrame(), MOUSE_POINTER);
    FrameRegisterMsg(ThisFrame(), MSG_ANNOUNCEMENT_EMPTY);
}

// The size is constant: the panel has no children to measure.
int32_t CLeft::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = {HUD_LEFT_WIDTH, HUD_LEFT_HEIGHT};
    return 0;
}

void CLeft::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_HOVER_CHANGED)
        m_flags = HoverFlags(ThisFrame(), p1, m_flags);
    else if (msgId == MSG_ANNOUNCEMENT_EMPTY)
        m_flags = p1.Value() ? m_flags | FLAG_ANNOUNCEMENT : m_flags & ~FLAG_ANNOUNCEMENT;
}

// The left panel creates no children and adds no content, so there is nothing to fade; the method
// is there to satisfy ILeft.
void CLeft::SetFadeAmounts(float notAlive, float dead) {
    (void)notAlive, (void)dead;
}

void CLeft::OnControlledCharacterChanged(CharClient::CCharacter* previous) {
    (void)previous;
    CharClient::CContext* context = CharClientContext();
    // The new character is read back from the context, since the callback only passes the previous
    // one. The pointer is not owned.
    m_controlledCharacter = context ? context->GetControlledCharacter() : nullptr;
}

//============================================================================
// Right panel
//============================================================================

const wchar* HudSectorNameText(const Content::CSectorDef* sectorDef) {
    // Zero stands for no name, so a null sector and a definition that leaves the id at 0 both end
    // in the fallback text.
    uint32_t textId = 0;
    if (sectorDef)
        sectorDef->GetTextName(&textId);
    return textId ? ContentTextToString(textId) : TextEncodeId(TEXT_NO_SECTOR);
}

// The context pointer is kept for the panel's lifetime. OnSectorContextDestroyed sets it to null,
// which stops the destructor from unregistering with a context that has gone.
CRight::CRight() : m_sectors(SectorClientContext()) {
    if (m_sectors)
        m_sectors->AddNotify(this);
}

CRight::~CRight() {
    if (m_sectors)
        m_sectors->RemoveNotify(this);
}

void CRight::OnCurrentSectorChanged(const Content::CSectorDef* sectorDef) {
    CtlTextSetText(FrameGetChild(ThisFrame(), HUD_RIGHT_CHILD_SECTOR), HudSectorNameText(sectorDef));
}

void CRight::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    const FrameId sector = FrameCreate(self, 0x10, HUD_RIGHT_CHILD_SECTOR, CtlTextProc, nullptr);
    // The notify reports only later changes, so the current sector has to be fetched once here.
    CtlTextSetText(sector, HudSectorNameText(m_sectors ? m_sectors->GetCurrentSector() : nullptr));
    CtlTextSetStyle(sector, 3);
    CtlSetMsg83(sector, 0x40);
    FrameSetZOrder(sector, 3);
    const FrameId corner = TFrame<CRight, IRight>::CreateChild<Ui::SimpleImage::CSimpleImageFrame>(
        self, 0xB0, HUD_RIGHT_CHILD_CORNER, FrameParam(), this);
    // Z order runs from the corner art at 0 through the compass and the map button to the sector
    // name at 3, independent of the order of creation.
    FrameSetZOrder(corner, 0);
    if (auto* image = Ui::SimpleImage::CSimpleImageFrame::FromFrameId(corner)) {
        wchar path[FILE_ID_PATH_CHARS];
        if (FileMakeIdPath(ART_CORNER, path))
            image->SetImage(path, {CORNER_SIZE, CORNER_SIZE});
    }
    const FrameId compass = FrameCreate(self, 0x30, HUD_RIGHT_CHILD_COMPASS, &Ui::Compass::CCompassFrame::Proc, nullptr);
    FrameSetZOrder(compass, 1);
    const FrameId holder = FrameCreate(self, 0x30, HUD_RIGHT_CHILD_MAP_BUTTON, &CMapButtonHolder::Proc, nullptr);
    FrameSetZOrder(holder, 2);
    // Enabling the mouse works together with the hit-test message below, which decides the points
    // that count.
    FrameMouseEnable(self, MOUSE_POINTER);
}

// NativeSize and Layout both use this result, so the space asked for and the space filled agree.
// The demo flag enlarges the compass by 1.25: a native 200 x 200 becomes 250 x 250. Without a
// compass child the size is zero.
Vec2 CRight::CompassSize() const {
    const float scale = ParamGetFlag(PARAM_FLAG_DEMO) ? DEMO_SCALE : 1.0f;
    const FrameId compass = FrameGetChild(ThisFrame(), HUD_RIGHT_CHILD_COMPASS);
    const Vec2 size = compass ? FrameGetNativeSize(compass) : Vec2{};
    return {size.x * scale, size.y * scale};
}

// Insets are added on the right and at the bottom only. A 250 x 250 compass asks for 265 x 277,
// and Layout then puts its left edge at 265 - 15 - 250 = 0.
int32_t CRight::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize) {
        const Vec2 compass = CompassSize();
        *query->nativeSize = {RIGHT_INSET + compass.x, BOTTOM_INSET + compass.y};
    }
    return 0;
}

void CRight::Layout(const FrameLayoutRec& rec) {
    const FrameId self = ThisFrame();
    RectF margins = {0.0f, 0.0f, rec.width, rec.height};
    FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &margins, RIGHT_INSET);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &margins, BOTTOM_INSET);
    // A negative amount gives back 15 of the 27 just consumed, so the sector name sits 12 above
    // the panel's bottom, in the band below the compass. It is centred in the width left of the
    // right inset.
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &margins, -SECTOR_BOTTOM);
    FramePlaceInMargins(FrameGetChild(self, HUD_RIGHT_CHILD_SECTOR),
                        FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_CENTER, &margins, nullptr);
    const float scale = ParamGetFlag(PARAM_FLAG_DEMO) ? DEMO_SCALE : 1.0f;
    FrameSetPlacement(FrameGetChild(self, HUD_RIGHT_CHILD_CORNER), {rec.width - CORNER_SIZE, CORNER_Y},
                      {CORNER_SIZE * scale, CORNER_SIZE * scale});
    if (const FrameId compass = FrameGetChild(self, HUD_RIGHT_CHILD_COMPASS)) {
        const Vec2 size = CompassSize();
        FrameSetPlacement(compass, {rec.width - RIGHT_INSET - size.x, BOTTOM_INSET}, size);
    }
    // The button has its own box, not the margins above: its bottom right corner is 12 in from the
    // right and 24 up.
    RectF button = {0.0f, BUTTON_BOTTOM_INSET, rec.width - BUTTON_RIGHT_INSET, rec.height};
    FramePlaceInMargins(FrameGetChild(self, HUD_RIGHT_CHILD_MAP_BUTTON),
                        FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_RIGHT, &button, nullptr);
}

void CRight::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_HIT_TEST:
            // The answer goes through rec->result; without a record or a result pointer nothing is
            // written.
            if (FrameHitTestRec* rec = p1.As<FrameHitTestRec>(); rec && rec->result)
                *rec->result = HudRightHits({rec->x, rec->y}, {rec->width, rec->height}) ? 1 : 0;
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        case FRAME_MSG_HOVER_CHANGED:
            m_flags = HoverFlags(ThisFrame(), p1, m_flags);
            break;
        default:
            break;
    }
}

void CRight::SetFadeAmounts(float notAlive, float dead) {
    const float opacity = HudRightFade(notAlive, dead);
    // The corner art is left out on purpose of this list, so it keeps its opacity while the rest
    // of the panel fades.
    for (int32_t code : {HUD_RIGHT_CHILD_COMPASS, HUD_RIGHT_CHILD_MAP_BUTTON, HUD_RIGHT_CHILD_SECTOR})
        if (const FrameId child = FrameGetChild(ThisFrame(), code))
            FrameSetOpacity(child, opacity);
}

}  // namespace Ui::Hud
