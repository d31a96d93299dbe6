/*
 * Draws and runs the icon of one map marker on the compass. Creation takes the model and its
 * manager from the parameter and registers for the marker's notices; an edge message then switches
 * the icon between the map, where it draws nothing itself, and the rim, where it draws an icon or
 * an arrow again on each advance. Marker facts are read from the world at each use and not stored.
 * A null m_marker means that creation failed or the marker is gone, and the methods then work with
 * default facts or return early.
 */
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Content/ContentDefs.h"
#include "Game/DynEvent/EventClient.h"
#include "Game/Marker/MarkerClient.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"
#include "Game/Ui/Widgets/Compass/CpArt.h"
#include "Game/Ui/Widgets/Compass/CpIcons.h"
#include "Game/Ui/Widgets/ToolTip/TtEvent.h"
#include "Game/Ui/Widgets/ToolTip/TtMarker.h"
#include "Game/Ui/Widgets/ToolTip/TtWaypoint.h"

#include <cmath>
#include <numbers>

namespace Ui::Compass {

using namespace WorldMapModel;

namespace {

// Plain art of the direction arrow.
constexpr uint32_t DIRECTION_ART = 0xFFE8D9A0;
// The attention animation runs until the marker stops asking for it.
constexpr uint32_t ATTENTION_STYLES =
    AttentionAnimation::STYLE_FLAG_SIZE_128 | AttentionAnimation::STYLE_FLAG_DURATION_FOREVER;
constexpr uint32_t TOOLTIP_PAGE_STYLES = 768;
constexpr uint32_t WAYPOINT_PAGE_STYLES = 256;
constexpr uint32_t TEXT_STYLES = 48;

}  // namespace

// Decides what a marker shows on the rim without touching a frame. Each early return hands back
// art whose draw flag was never set, so a caller has to check draw before it uses the other
// fields.
MarkerRimArt CpMarkerRimArt(const MarkerFacts& marker, bool hasPlayer, Vec2 player, Vec2 iconCentre, Vec2 rimCentre) {
    MarkerRimArt art;
    if (marker.kind == CP_MARKER_TYPE_FAR && hasPlayer) {
        const float dx = marker.position.x - player.x, dy = marker.position.y - player.y;
        // Compares squares, which spares a root. The limit itself counts as too far, and without a
        // player the distance is not tested at all.
        if (dx * dx + dy * dy >= CP_MARKER_FAR_SQ)
            return art;
    }
    art.direction = marker.offersDirection;
    if (!art.direction) {
        // A missing icon is an error only here, since an arrow needs no file.
        if (!marker.iconFileId) {
            LogPrintf(LOG_ERROR, "Compass: a marker definition without its icon (markerDef->FileIcon); not drawn");
            return art;
        }
        art.fileId = marker.iconFileId;
    } else {
        // The arrow art points up when unturned, hence the quarter turn taken off. An icon
        // straight above gives PI / 2 - PI / 2 = 0; one to the right gives 0 - PI / 2.
        art.rotation = std::atan2(iconCentre.y - rimCentre.y, iconCentre.x - rimCentre.x) - std::numbers::pi_v<float> * 0.5f;
    }
    if (marker.defFlags & CP_MARKER_DEF_TINTED)
        art.color = marker.color;
    art.draw = true;
    return art;
}

// Gives default facts when there is no model, no marker or no world, so callers can test the
// fields without checking for null.
MarkerFacts CpMarkerFactsOf(IWorldMapModel* model) {
    IWorldMapMarker* marker = model ? model->GetMarker() : nullptr;
    IWorld* world = WmmWorld();
    return marker && world ? world->GetMarker(marker->GetMarkerId()) : MarkerFacts{};
}

// The upper bound is exclusive. With a range of 5 to 8, type 5 gives 0, type 8 gives 3 and type 9
// gives -1.
int32_t CpMarkerWaypointType(uint32_t clientType) {
    if (clientType >= CP_CLIENT_WAYPOINT_FIRST && clientType < CP_CLIENT_WAYPOINT_TERM)
        return static_cast<int32_t>(clientType - CP_CLIENT_WAYPOINT_FIRST);
    return -1;
}

// Writes the two outputs only on success. After a failure the caller's pointers keep their old
// values, and the icon stays an empty frame.
bool CpIconTake(const FrameParam* createParam, uint32_t type, IWorldMapModel** model,
                WorldMapManagers::IRendererManager** manager) {
    const auto* param = createParam ? createParam->As<const WorldMapManagers::RendererObjectParam>() : nullptr;
    if (!param || !param->model || !param->manager) {
        LogPrintf(LOG_ERROR, "Compass: an icon without its map object (msg.createParam); it draws nothing");
        return false;
    }
    if (param->model->GetType() != type) {
        LogPrintf(LOG_ERROR, "Compass: an icon for a model of type %u, not %u (model->GetType()); it draws nothing",
                  param->model->GetType(), type);
        return false;
    }
    *model = param->model;
    *manager = param->manager;
    return true;
}

void CMarkerFrame::Create(const FrameParam* createParam) {
    if (!CpIconTake(createParam, WORLD_MAP_MODEL_TYPE_MARKER, &m_model, &m_renderManager))
        return;
    m_marker = m_model->GetMarker();
    if (!m_marker) {
        LogPrintf(LOG_ERROR, "Compass: a marker model without its marker (marker); it draws nothing");
        return;
    }
    // From here on the marker can call back into this frame, so Teardown has to undo it before the
    // frame goes away.
    m_marker->AddNotify(this);
    MakeLabel();
    // A marker highlighted before its icon existed sends no new notice, so the state is read once
    // here.
    if (m_marker->IsHighlighted())
        ShowAttention(true);
}

// Does nothing further if the marker went first, because OnMarkerDestroyed has already cleared the
// pointer.
void CMarkerFrame::Teardown() {
    if (m_marker)
        m_marker->RemoveNotify(this);
    m_marker = nullptr;
}

MarkerFacts CMarkerFrame::Facts() const {
    return m_marker ? CpMarkerFactsOf(m_model) : MarkerFacts{};
}

// Leaves the output untouched when it returns false. The height is dropped, as the compass works
// in the plane.
bool CMarkerFrame::PlayerPosition(Vec2* position) const {
    uint32_t agent = 0;
    Vec3 p{};
    IWorld* world = WmmWorld();
    if (!world || !world->GetControlled(&agent, &p))
        return false;
    *position = {p.x, p.y};
    return true;
}

void CMarkerFrame::ClearWaypoint(uint32_t type) {
    CharClient::CContext* chars = CharClientContext();
    if (CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr)
        player->ClearWaypoint(type);
}

void CMarkerFrame::OnMarkerChanged(IWorldMapMarker* marker) {
    if (marker == m_marker)
        ShowAttention(marker->IsHighlighted());
}

void CMarkerFrame::OnMarkerDestroyed(IWorldMapMarker* marker) {
    if (marker != m_marker) {
        LogPrintf(LOG_ERROR, "Compass: a marker icon told of another marker (marker == m_marker)");
        return;
    }
    m_marker->RemoveNotify(this);
    // The marker is the model: neither is read again.
    m_marker = nullptr;
    m_model = nullptr;
}

// Can be called again in the same state: an existing ring is kept and not created twice, and
// turning off without a ring does nothing.
void CMarkerFrame::ShowAttention(bool on) {
    const FrameId self = ThisFrame();
    const FrameId current = FrameGetChild(self, CP_MARKER_CHILD_ATTENTION);
    if (!on) {
        if (current)
            FrameDestroy(current);
        return;
    }
    if (!current) {
        AttentionAnimationCreate(self, CP_MARKER_CHILD_ATTENTION, ATTENTION_STYLES, 0);
        const Vec2 size = FrameGetSize(self);
        // Centres the ring at once for the current size; Layout does it again when the icon is
        // laid out.
        AttentionAnimationSetCenter(self, CP_MARKER_CHILD_ATTENTION, {size.x * 0.5f, size.y * 0.5f});
    }
    BringToFront();
}

// Runs at creation and when the icon leaves the rim. It reads m_onEdge, so that flag has to be up
// to date before the call.
void CMarkerFrame::MakeLabel() {
    const FrameId self = ThisFrame();
    if (m_onEdge || FrameGetChild(self, CP_MARKER_CHILD_LABEL))
        return;
    const MarkerFacts marker = Facts();
    if (marker.kind != CP_MARKER_TYPE_GADGET_LABEL)
        return;
    GadgetClient::IContext* gadgets = GadgetClientContext();
    GadgetClient::IGadget* gadget = gadgets && marker.ownerId ? gadgets->GetGadget(marker.ownerId) : nullptr;
    // The buffer starts out zeroed, so a gadget that writes nothing counts as having no name and
    // gets no label.
    wchar name[GadgetClient::GADGET_NAME_CHARS] = {};
    if (!gadget || !gadget->GetName(name) || !name[0])
        return;
    const FrameId label = FrameCreate(self, TEXT_STYLES, CP_MARKER_CHILD_LABEL, CtlTextProc, nullptr);
    TextBuffer text;
    CtlTextSetText(label, TextEncodeIdArgsTo(&text, CP_TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, name)}));
    CtlTextSetStyle(label, CP_TEXT_STYLE_LABEL);
}

void CMarkerFrame::SetOnEdge(bool onEdge) {
    // Repeated messages with the same state stop here, so the advance message is not registered or
    // unregistered twice.
    if (onEdge == m_onEdge)
        return;
    // Set before the work below, because MakeLabel refuses to build a label while the flag says
    // the icon is on the rim.
    m_onEdge = onEdge;
    // Needed in both directions: going on, the rim art has to appear; coming off, BuildContent
    // runs again and draws nothing, which removes it.
    FrameInvalidateContent(ThisFrame());
    const MarkerFacts marker = Facts();
    const bool ownIcon = (marker.defFlags & CP_MARKER_DEF_OWN_ICON) != 0;
    if (onEdge) {
        if (ownIcon)
            FrameMouseEnable(ThisFrame(), CP_MOUSE_FLAGS_CLICK);
        if (marker.kind == CP_MARKER_TYPE_GADGET_LABEL)
            if (const FrameId label = FrameGetChild(ThisFrame(), CP_MARKER_CHILD_LABEL))
                FrameDestroy(label);
        // The rim art depends on where the player and the icon are, so it is rebuilt on each
        // advance, but only while it shows.
        FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    } else {
        if (ownIcon)
            FrameMouseEnable(ThisFrame(), 0);
        MakeLabel();
        FrameUnregisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    }
}

MarkerRimArt CMarkerFrame::RimArt() const {
    if (!m_marker || !m_renderManager)
        return {};
    Vec2 player{};
    const bool hasPlayer = PlayerPosition(&player);
    // Both centres in the compass's own frame, where the manager places the
    // icon.
    const Vec2 parent = m_renderManager->GetParentRectSize();
    // The position is the icon's lower corner, so half its size is added: (79, 154) with a size of
    // 32 gives the centre (95, 170).
    const Vec2 at = FrameGetPosition(ThisFrame()), size = FrameGetSize(ThisFrame());
    const Vec2 iconCentre{at.x + size.x * 0.5f, at.y + size.y * 0.5f};
    return CpMarkerRimArt(Facts(), hasPlayer, player, iconCentre, {parent.x * 0.5f, parent.y * 0.5f});
}

void CMarkerFrame::BuildContent(const FrameBuildContentRec& rec) {
    if (!m_onEdge || !m_marker || !m_renderManager)
        return;
    const MarkerRimArt art = RimArt();
    if (!art.draw)
        return;
    const Vec2 centre{(rec.content.x0 + rec.content.x1) * 0.5f, (rec.content.y0 + rec.content.y1) * 0.5f};
    if (art.direction) {
        const Vec2 size = m_renderManager->GetEdgeIconSize();
        // The arrow takes its size from the manager and its colour from the constant; an icon
        // fills the content rectangle and uses the colour chosen in CpMarkerRimArt.
        CpDrawSolid(ThisFrame(), DIRECTION_ART, CpCentredRect(centre, size.x, size.y), art.rotation);
    } else {
        CpDrawFile(ThisFrame(), art.fileId, art.color, rec.content);
    }
}

void CMarkerFrame::ShowTooltip() {
    const MarkerFacts marker = Facts();
    if (marker.defFlags & CP_MARKER_DEF_OWN_ICON)
        return;
    const FrameId self = ThisFrame();
    // Removed before the marker's kind is looked at, so a marker that no longer has a tooltip does
    // not keep its old one, and the child id is free for the new one.
    if (const FrameId old = FrameGetChild(self, CP_MARKER_CHILD_TOOLTIP))
        FrameDestroy(old);
    IWorld* world = WmmWorld();
    MarkerClient::IMarker* object = world && m_marker ? world->GetMarkerObject(m_marker->GetMarkerId()) : nullptr;
    // An escort location skips this branch and can still get a plain text tooltip below.
    if (marker.kind == CP_MARKER_TYPE_EVENT && !marker.escortLocation) {
        EventClient::IContext* events = EventClientContext();
        const uint32_t eventId = object ? object->GetEventId() : 0;
        const EventClient::IEvent* event = events && object ? events->GetEvent(eventId) : nullptr;
        if (!event) {
            LogPrintf(LOG_ERROR, "Compass: event marker for event %u, which the event module does not know", eventId);
            return;
        }
        ToolTip::TtEventCreate(self, CP_MARKER_CHILD_TOOLTIP, TOOLTIP_PAGE_STYLES, event);
        return;
    }
    if (marker.kind == CP_MARKER_TYPE_RES_SHRINE) {
        // Checked before the dialog is created, so a shrine without its point of interest leaves
        // no empty tooltip behind.
        if (!object || !Content::ContentDefCast<Content::CPointOfInterestDef>(object->GetResShrineDef()))
            return;
        const FrameId dialog = CtlDialogCreateDefault(self, CP_MARKER_CHILD_TOOLTIP, WAYPOINT_PAGE_STYLES,
                                                      &ToolTip::CWaypoint::Proc, nullptr);
        // The page is created without a parameter, so it gets its marker only here.
        if (ToolTip::CWaypoint* page = ToolTip::CWaypoint::FromFrameId(CtlTooltipGetContent(dialog)))
            page->SetMarker(object);
        return;
    }
    if (marker.hasText && object) {
        ToolTip::TtMarkerParam param{object->GetName(), object};
        CtlDialogCreateDefault(self, CP_MARKER_CHILD_TOOLTIP, TOOLTIP_PAGE_STYLES, ToolTip::TtMarkerProc, &param);
    }
}

void CMarkerFrame::BringToFront() {
    if (!m_renderManager || !m_model)
        return;
    FrameSetZOrder(ThisFrame(), static_cast<int32_t>(m_renderManager->GetModelLayer(m_model)));
    // The layer passed in is the one the model already has for this manager, so no new layer is
    // chosen here. Markers with their own icon skip the call.
    if (!(Facts().defFlags & CP_MARKER_DEF_OWN_ICON))
        m_model->SetLayer(m_renderManager, m_model->GetLayer(m_renderManager));
}

void CMarkerFrame::Layout(const FrameLayoutRec& rec) {
    AttentionAnimationSetCenter(ThisFrame(), CP_MARKER_CHILD_ATTENTION, {rec.width * 0.5f, rec.height * 0.5f});
    if (const FrameId label = FrameGetChild(ThisFrame(), CP_MARKER_CHILD_LABEL)) {
        const Vec2 size = FrameMeasureNativeSize(label, {0.0f, 0.0f});
        // Y grows upward, so minus the label's height puts it just below the icon. A label 50 wide
        // under an icon 32 wide starts at x = -9 and is centred.
        FrameSetPlacement(label, {(rec.width - size.x) * 0.5f, -size.y}, size);
    }
}

void CMarkerFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                BuildContent(*rec);
            break;
        case FRAME_MSG_MOUSE_DOWN:
            // Types outside the waypoint range give -1, so clicking such a marker does nothing.
            if (const int32_t type = CpMarkerWaypointType(Facts().clientType); type >= 0)
                ClearWaypoint(static_cast<uint32_t>(type));
            break;
        case FRAME_MSG_MOUSE_OVER:
            // A nonzero value means that the pointer enters. The redraw below runs on leaving as
            // well, but only on the rim, where the icon has content of its own.
            if (p1.Value() != 0) {
                ShowTooltip();
                BringToFront();
            }
            if (m_onEdge)
                FrameInvalidateContent(ThisFrame());
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        case FRAME_MSG_ADVANCE:
            // Arrives only between the register and unregister calls in SetOnEdge.
            FrameInvalidateContent(ThisFrame());
            break;
        default:
            break;
    }
}

void CMarkerFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (hdr.msgId == WorldMapManagers::RENDERER_OBJECT_MSG_ON_EDGE)
        SetOnEdge(p1.Value() != 0);
}

}  // namespace Ui::Compass
