/*
 * Runs the button with which a defeated character returns to a resurrection point. The wipe drives
 * its look: tween changes fade the label and redraw the backdrop and button. Outside a PvP match
 * the wipe-in starts at creation; in a match it waits for the respawn timer or the show message.
 * One geometry function serves drawing, layout and hit testing, so a change there moves all three.
 * A click is a press of button 0 that sets the held flag and a mouse-up that finds it still set.
 */
#include "Game/Ui/Widgets/Downed/DwnRally.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Poi/PoiCliContext.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Downed/DwnBanner.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace Ui {
namespace Downed {
namespace {

constexpr float TWO_THIRDS = 2.0f / 3.0f;
// About 170.7 by 42.7: the 256 by 64 backdrop at two thirds.
constexpr Vec2 NATIVE = {256.0f * TWO_THIRDS, 64.0f * TWO_THIRDS};
constexpr int32_t CHILD_TEXT = 0;
constexpr int32_t CHILD_ATTENTION = 1;
constexpr uint32_t SHADER_WIPE = 9;
constexpr uint32_t ART_BACK = 111048;
constexpr uint32_t ART_BACK_MASK = 111049;

bool InPvpMatch(const PvpClient::IContext* pvp) {
    return pvp && pvp->IsInMatch();
}

// The right and bottom edges lie outside, so an empty rect holds no point.
bool Holds(const RectF& r, float x, float y) {
    return r.x0 <= x && x < r.x1 && r.y0 <= y && y < r.y1;
}

}  // namespace

// Results are relative to the frame's corner and can be negative, as the button overhangs it. The
// smaller scale is used for both axes to keep the button square. At native size s = 2/3: the
// button runs from (-16, -21.3) to (69.3, 64), the inner rect from (-4, -6) to (53.3, 52). A
// native size of zero gives empty rects, which no point hits.
RallyGeometry RallyGeometryOf(float w, float h, Vec2 nativeSize) {
    const float sx = nativeSize.x > 0.0f ? w / nativeSize.x : 0.0f;
    const float sy = nativeSize.y > 0.0f ? h / nativeSize.y : 0.0f;
    const float s = std::min(sx, sy) * TWO_THIRDS;
    RallyGeometry g;
    g.button = {-24.0f * s, -32.0f * s, 104.0f * s, 96.0f * s};
    g.inner = {g.button.x0 + 18.0f * s, g.button.y0 + 23.0f * s, g.button.x1 - 24.0f * s, g.button.y1 - 18.0f * s};
    return g;
}

CDownedRallyFrame::CDownedRallyFrame() {
    m_wipe.Init();
    m_pvp = PvpClientContext();
    if (m_pvp)
        m_pvp->AddNotify(this);
}

// Both notifiers were given this object's address and must let go of it before it dies.
CDownedRallyFrame::~CDownedRallyFrame() {
    if (m_pvp)
        m_pvp->RemoveNotify(this);
    m_wipe.ClearNotify();
}

int32_t CDownedRallyFrame::Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<TCtlInstance<CDownedRallyFrame>>(hdr, p1, p2);
}

void CDownedRallyFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
    FrameSetOwnOpacity(self, true);
    FrameMouseEnable(self, 0x11);
    const FrameId label = FrameCreate(self, FRAME_STYLE_PARENT_LAYOUT, CHILD_TEXT, CtlTextProc, nullptr);
    if (label) {
        CtlTextSetText(label, TextEncodeId(DOWNED_TEXT_RALLY));
        CtlTextSetStyle(label, 3);
        const uint32_t color = 0xFFFFFFFFu;
        FrameSendMsg(label, CTL_TEXT_MSG_SET_TEXT_COLOR, &color, nullptr);
    }
    m_wipe.Setup(0.75f, 0.25f, this);
    if (!InPvpMatch(m_pvp))
        m_wipe.SetState(WIPE_STATE_IN);
    // Sets the label to the wipe's present visibility without waiting for the first tween change.
    // In a match the wipe-in hasn't been started at this point.
    if (label)
        FrameSetOpacity(label, DownedEasedVisibility(m_wipe));
}

// Held wins over hover. The mouse is asked at draw time, so a new look appears when the content is
// next rebuilt.
uint32_t CDownedRallyFrame::GetButtonArt() const {
    if (m_flags & DOWNED_RALLY_HELD)
        return DOWNED_RALLY_ART_HELD;
    return FrameIsMouseOver(ThisFrame()) ? DOWNED_RALLY_ART_HOVER : DOWNED_RALLY_ART;
}

void CDownedRallyFrame::OnWipeTweenChanged(float previousIn, float previousOut) {
    (void)previousIn, (void)previousOut;
    FrameInvalidateContent(ThisFrame());
    if (const FrameId label = FrameGetChild(ThisFrame(), CHILD_TEXT))
        FrameSetOpacity(label, DownedEasedVisibility(m_wipe));
}

void CDownedRallyFrame::OnRespawnTimerExpired() {
    AttentionAnimationCreate(ThisFrame(), CHILD_ATTENTION, 0x8100, -1);
    m_wipe.SetState(WIPE_STATE_IN);
}

// Redraws even if the flag doesn't change, which lets the mouse-over message refresh the hover
// art.
void CDownedRallyFrame::SetHeld(bool held) {
    m_flags = held ? (m_flags | DOWNED_RALLY_HELD) : (m_flags & ~DOWNED_RALLY_HELD);
    FrameInvalidateContent(ThisFrame());
}

// Once the wipe-out has begun, a click does nothing beyond dropping the flag. Outside a match, a
// usable team shrine opens the world map for a choice; without one, or without a point-of-interest
// context, the controlled character sends the defeated request.
void CDownedRallyFrame::Release() {
    if (m_wipe.GetState() != WIPE_STATE_OUT) {
        if (!InPvpMatch(m_pvp)) {
            PointOfInterestClient::IContext* poi = PointOfInterestClientContext();
            if (poi && poi->HasTeamUsableShrine()) {
                const uint32_t open = DOWNED_RALLY_OPEN_MAP;
                FrameBroadcastMsg(UI_MSG_WORLD_MAP, &open, nullptr);
            } else if (CharClient::CContext* chars = CharClientContext()) {
                if (CharClient::CCharacter* character = chars->GetControlledCharacter())
                    character->SendDefeatedRequest();
            }
        } else if (PointOfInterestClient::IContext* poi = PointOfInterestClientContext()) {
            uint32_t cursor = 0;
            // In a match the player gets no choice: the first usable shrine in the context's order
            // becomes the pending respawn and the search stops. If none is usable, nothing is
            // requested. m_pvp can't be null here, since InPvpMatch tested it.
            while (PointOfInterestClient::IPointOfInterest* point = poi->GetNext(&cursor)) {
                const PointOfInterestClient::IPointOfInterestResurrectionShrine* shrine =
                    point->GetResurrectionShrine();
                if (shrine && shrine->IsUsable()) {
                    m_pvp->SetPendingRespawn(point->GetDef()->GetDataId());
                    break;
                }
            }
        }
    }
    SetHeld(false);
}

void CDownedRallyFrame::Layout(const FrameLayoutRec& rec) {
    const RallyGeometry g = RallyGeometryOf(rec.width, rec.height, FrameGetNativeSize(ThisFrame()));
    RectF margins = rec.content;
    // Takes away the strip up to the button's inner right edge, about 53.3 at native size, so the
    // label starts beside the button.
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, g.inner.x1);
    if (const FrameId label = FrameGetChild(ThisFrame(), CHILD_TEXT))
        FramePlaceInMargins(label, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER, &margins, nullptr);
    // Near the middle of the inner rect at native size: (25.3, 26.3) against (24.7, 23). The
    // offsets don't scale with the frame.
    AttentionAnimationSetCenter(ThisFrame(), CHILD_ATTENTION, {rec.width * 0.5f - 60.0f, rec.height * 0.5f + 5.0f});
}

void CDownedRallyFrame::BuildContent(const FrameBuildContentRec& content) const {
    IMaterialCache* cache = UiGetMaterialCache();
    wchar art[FILE_ID_PATH_CHARS] = {}, mask[FILE_ID_PATH_CHARS] = {};
    // The backdrop is optional: if its path or material can't be had, the button is still drawn.
    if (FileMakeIdPath(ART_BACK, art) && FileMakeIdPath(ART_BACK_MASK, mask))
        if (CIGrMaterial* material = cache->GetMaterial(art, mask, SHADER_WIPE)) {
            float params[4];
            cache->GetWipeParams(params, m_wipe.GetWipeInTween(), m_wipe.GetWipeOutTween());
            FrameContentParams item;
            item.Init();
            item.SetLayer(0);
            item.SetMaterialInt(material, 256, 64);
            item.SetModelRect(content.content);
            item.SetParamVector(params);
            FrameAddContent(ThisFrame(), item);
            RefCountPtrRelease(material);
        }
    wchar button[FILE_ID_PATH_CHARS] = {};
    if (!FileMakeIdPath(GetButtonArt(), button))
        return;
    CIGrMaterial* material = cache->GetMaterial(button, 1);
    if (!material)
        return;
    const Vec2 size = {content.content.x1 - content.content.x0, content.content.y1 - content.content.y0};
    const RallyGeometry g = RallyGeometryOf(size.x, size.y, FrameGetNativeSize(ThisFrame()));
    // The geometry is relative to a corner at 0, so it is moved to the content's corner.
    const RectF rect = {g.button.x0 + content.content.x0, g.button.y0 + content.content.y0,
                        g.button.x1 + content.content.x0, g.button.y1 + content.content.y0};
    // The backdrop wipes through its shader, while the button fades by alpha. With the plain
    // visibility at 0.5 the eased one is 0.0625 and the alpha 15.
    const uint32_t alpha = static_cast<uint32_t>(255.0f * DownedEasedVisibility(m_wipe)) & 0xFF;
    FrameContentParams item;
    item.Init();
    item.SetLayer(1);
    item.SetMaterialInt(material, 128, 128);
    item.SetModelRect(rect);
    item.SetColor(alpha << 24 | 0xFFFFFFu);
    FrameAddContent(ThisFrame(), item);
    RefCountPtrRelease(material);
}

void CDownedRallyFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    switch (msgId) {
        // Answers with 1 and starts the wipe-out; while that state lasts, Release ignores clicks.
        case FRAME_MSG_CLOSE_QUERY: {
            uint32_t* breakClose = p2.As<uint32_t>();
            ASSERTMSG(breakClose, "breakClose");
            if (breakClose)
                *breakClose = 1;
            m_wipe.SetState(WIPE_STATE_OUT);
            break;
        }
        case FRAME_MSG_ADVANCE:
            if (const float* seconds = p1.As<const float>())
                m_wipe.Update(seconds[0]);
            break;
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>())
                BuildContent(*content);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        case FRAME_MSG_HIT_TEST:
            if (FrameHitTestRec* rec = p1.As<FrameHitTestRec>(); rec && rec->result) {
                // Answers 1 inside the inner rect alone, so the outer rim of the art doesn't count
                // as the button.
                const RallyGeometry g = RallyGeometryOf(rec->width, rec->height, FrameGetNativeSize(ThisFrame()));
                *rec->result = Holds(g.inner, rec->x, rec->y) ? 1 : 0;
            }
            break;
        case FRAME_MSG_MOUSE_DOWN:
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>(); msg && msg->button == 0)
                SetHeld(true);
            break;
        // Drops a pending press, so a later mouse-up does not call Release.
        case FRAME_MSG_MOUSE_OVER:
            SetHeld(false);
            break;
        case FRAME_MSG_MOUSE_UP:
            if (const FrameMouseMsg* msg = FrameMouseOverRecord(p1);
                msg && (m_flags & DOWNED_RALLY_HELD) && !msg->buttonState)
                Release();
            break;
        default:
            break;
    }
}

int32_t CDownedRallyFrame::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = NATIVE;
    return 0;
}

void CDownedRallyFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p1, (void)p2;
    switch (hdr.msgId) {
        case DOWNED_RALLY_MSG_SHOW:
            m_wipe.SetState(WIPE_STATE_IN);
            break;
        default:
            ASSERTMSG(false, "No valid case for switch variable 'hdr.msgId'");
            break;
    }
}

}  // namespace Downed
}  // namespace Ui
