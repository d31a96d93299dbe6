/*
 * Builds a row of icons for the capture points of a conquest map from two sources: the map's
 * configuration gives the order and the teams, the marker context gives the live markers. The
 * strip registers for marker notices in Create, and rebuilds the whole row when a capture-point
 * marker is added or removed. Child codes from 0 up to m_count tie rebuilding, layout and
 * measuring together. Each icon keeps its marker and tooltip text, and makes the tooltip child
 * only when the mouse enters.
 */
#include "Game/Ui/Widgets/Pvp/PvpConquest.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Pvp/PvpClientContext.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"

#include <algorithm>

namespace Ui::Pvp {

namespace {

constexpr uint32_t ICON_STYLES = 0xB0;
constexpr uint32_t IMAGE_STYLES = 0x30;
constexpr uint32_t MOUSE_HOVER = 16;
constexpr float ICON_GAP = 2.0f;
constexpr uint32_t PLACE_ICON = FRAME_MARGINS_PLACE_CONSUME_WIDTH | FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT;

bool IsCapturePoint(const MarkerClient::IMarker* marker) {
    return marker && marker->GetMarkerType() == PVP_MARKER_TYPE_CAPTURE_POINT;
}

// A capture-point marker stands for the capture point its definition names.
bool ShowsCapturePoint(const MarkerClient::IMarker* marker, const Content::IContentDef* capturePoint) {
    // The definitions are matched by the address of the header, so both sides must refer to the
    // same loaded object. SameTeam compares uids instead.
    const Content::CMarkerDef* def = IsCapturePoint(marker) ? marker->GetMarkerDef() : nullptr;
    return def && capturePoint && &def->m_header == capturePoint;
}

// A null on either side is no match, so without an own team every entry that has a team gets the
// foe text.
bool SameTeam(const Content::IContentDef* a, const Content::IContentDef* b) {
    return a && b && a->GetUid() == b->GetUid();
}

}  // namespace

const Content::CMapDef* PvpConquestMap() {
    const Content::CMapDef* map = Content::ContentDefCast<Content::CMapDef>(MissionGetMapDef());
    return map && map->GetPvpGameType() == PVP_PVP_GAME_TYPE_CONQUEST ? map : nullptr;
}

//============================================================================
// Capture-point icon
//============================================================================

void CCapturePointIconFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameMouseEnable(ThisFrame(), MOUSE_HOVER);
    CreateChild<SimpleImage::CSimpleImageFrame>(ThisFrame(), IMAGE_STYLES, PVP_CAPTURE_POINT_CHILD_ICON, FrameParam(),
                                                this);
}

// Setting the same marker again does nothing, which saves a redraw. The icon keeps a bare pointer
// and gets no notice of its own when the marker goes; the strip's Rebuild on removal is what
// discards the icon.
void CCapturePointIconFrame::SetMarker(MarkerClient::IMarker* marker) {
    if (marker == m_marker)
        return;
    m_marker = marker;
    FrameInvalidateContent(ThisFrame());
    if (!marker)
        return;
    const Content::CMarkerDef* def = marker->GetMarkerDef();
    if (SimpleImage::CSimpleImageFrame* icon =
            SimpleImage::CSimpleImageFrame::FromFrameId(FrameGetChild(ThisFrame(), PVP_CAPTURE_POINT_CHILD_ICON)))
        icon->SetImage(def ? def->GetFileIcon().str : nullptr, {PVP_CAPTURE_POINT_ICON_SIZE, PVP_CAPTURE_POINT_ICON_SIZE});
}

void CCapturePointIconFrame::SetTooltip(const wchar* codedText) {
    ASSERTMSG(codedText, "text");
    // The string holds its own copy of the text. An empty one means no tooltip, as OnMouseOver
    // tests.
    m_tooltip = codedText ? codedText : u"";
}

void CCapturePointIconFrame::OnMouseOver(bool entering) {
    if (!entering)
        return;
    ASSERTMSG(m_marker, "m_marker");
    // The child test keeps a second enter from making another tooltip under the same code while
    // one still exists.
    if (!m_marker || m_tooltip.empty() || FrameGetChild(ThisFrame(), PVP_CAPTURE_POINT_CHILD_TOOLTIP))
        return;
    CtlTooltipCreateText(ThisFrame(), PVP_CAPTURE_POINT_CHILD_TOOLTIP, nullptr, m_tooltip.c_str(), 0);
}

void CCapturePointIconFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_MOUSE_OVER)
        OnMouseOver(p1.U32() != 0);
    else if (msgId == FRAME_MSG_LAYOUT)
        WidgetFitFirstChild(ThisFrame(), p1.As<const FrameLayoutRec>());
}

// The size is fixed and does not depend on the image, so the strip can be measured whatever art
// the marker has.
int32_t CCapturePointIconFrame::NativeSize(FrameParam p1) {
    if (Vec2* out = WidgetNativeSizeOut(p1))
        *out = {PVP_CAPTURE_POINT_ICON_SIZE, PVP_CAPTURE_POINT_ICON_SIZE};
    return 0;
}

//============================================================================
// Conquest strip
//============================================================================

void CConquestStatusFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    // The context is kept so that Teardown unregisters from the same object. It must be set before
    // Rebuild, which creates no icons without it.
    m_markerContext = MarkerClientContext();
    if (m_markerContext)
        m_markerContext->AddNotify(this);
    Rebuild();
}

// This can run twice, once from OnMarkerContextDestroyed and again when the frame itself goes.
// Clearing the pointer makes the second run do nothing.
void CConquestStatusFrame::Teardown() {
    if (m_markerContext)
        m_markerContext->RemoveNotify(this);
    m_markerContext = nullptr;
}

void CConquestStatusFrame::OnMarkerContextDestroyed() {
    ASSERTMSG(m_markerContext, "m_markerContext");
    Teardown();
}

void CConquestStatusFrame::OnMarkerAdded(MarkerClient::IMarker* marker) {
    if (IsCapturePoint(marker))
        Rebuild();
}

void CConquestStatusFrame::OnMarkerRemoved(MarkerClient::IMarker* marker) {
    if (IsCapturePoint(marker))
        Rebuild();
}

void CConquestStatusFrame::Rebuild() {
    const FrameId self = ThisFrame();
    // The old icons are found through the old m_count, so this has to come before the reset.
    // Otherwise they would stay alive under codes that the new icons are about to use.
    for (uint32_t code = 0; code < m_count; ++code)
        if (const FrameId icon = FrameGetChild(self, static_cast<int32_t>(code)))
            FrameDestroy(icon);
    m_count = 0;
    FrameInvalidateNativeSize(self);

    // The status bar makes the strip on conquest maps only; the map can
    // still lack its parts, which are content.
    const Content::CMapDef* map = PvpConquestMap();
    const Content::CMapPvp* mapPvp = map ? map->GetPvp() : nullptr;
    const Content::CMapPvpUiConquestConfig* config = mapPvp ? mapPvp->GetUiConquestConfig() : nullptr;
    // The strip is empty at this point and stays so. The log names the first missing link in the
    // chain of map, PvP part and configuration.
    if (!config) {
        LogPrintf(LOG_ERROR, "Pvp: conquest map without its %s", !map ? "map (mapDef)" : !mapPvp ? "PvP part (mapPvp)"
                                                                                            : "conquest configuration (config)");
        return;
    }
    if (!m_markerContext)
        return;
    const PvpClient::IContext* pvp = PvpClientContext();
    const Content::IContentDef* ownTeam = pvp ? pvp->GetTeam() : nullptr;
    uint32_t friendText = 0, foeText = 0;
    config->GetTextMarkerToolTipFriend(&friendText);
    config->GetTextMarkerToolTipFoe(&foeText);

    // All lists are flattened into a single row, in the order of the configuration.
    for (uint32_t list = 0; list < config->GetCapPointMarkerListCount(); ++list) {
        const Content::CMapPvpUiConquestCapPointMarkerList* entries = config->GetCapPointMarkerList(list);
        for (uint32_t index = 0; entries && index < entries->GetCapPointMarkerCount(); ++index) {
            const Content::CMapPvpUiConquestCapPointMarker* entry = entries->GetCapPointMarker(index);
            const Content::IContentDef* capturePoint = entry ? entry->GetMarker() : nullptr;
            MarkerClient::IMarker* marker = nullptr;
            uint32_t iterator = 0;
            // The search starts afresh for each entry and takes the first marker that fits. An
            // entry without a capture point matches none.
            while (MarkerClient::IMarker* next = m_markerContext->NextMarker(iterator))
                if (ShowsCapturePoint(next, capturePoint)) {
                    marker = next;
                    break;
                }
            // Skipping before m_count grows keeps the codes consecutive: if the second of three
            // entries has no marker, the icons get codes 0 and 1.
            if (!marker)
                continue;
            const FrameId frame = CreateChild<CCapturePointIconFrame>(self, ICON_STYLES, static_cast<int32_t>(m_count++),
                                                                      FrameParam(this), this);
            CCapturePointIconFrame* icon = CCapturePointIconFrame::FromFrameId(frame);
            if (!icon)
                continue;
            icon->SetMarker(marker);
            // An entry with a team is labelled as friend or foe, judged against the own team at
            // the time of this rebuild. One without a team shows the capture point's own
            // description, or no tooltip when that text id is 0.
            if (entry->GetTeam()) {
                icon->SetTooltip(TextEncodeId(SameTeam(entry->GetTeam(), ownTeam) ? friendText : foeText));
                continue;
            }
            uint32_t name = 0;
            if (const Content::CMarkerDef* def = Content::ContentDefCast<Content::CMarkerDef>(capturePoint))
                def->GetTextDescription(&name);
            icon->SetTooltip(name ? TextEncodeId(name) : u"");
        }
    }
    FrameInvalidateNativeSize(self);
}

// Placing an icon consumes its width from the left, so the next starts behind it: with icons 32
// wide and the gap of 2, they start at 0, 34 and 68.
void CConquestStatusFrame::Layout(const FrameLayoutRec& rec) {
    RectF margins = rec.content;
    for (uint32_t code = 0; code < m_count; ++code) {
        if (const FrameId icon = FrameGetChild(ThisFrame(), static_cast<int32_t>(code)))
            FramePlaceInMargins(icon, PLACE_ICON, &margins, nullptr);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, ICON_GAP);
    }
}

void CConquestStatusFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT)
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
}

int32_t CConquestStatusFrame::NativeSize(FrameParam p1) {
    Vec2 size = {0.0f, 0.0f};
    for (uint32_t code = 0; code < m_count; ++code) {
        const FrameId icon = FrameGetChild(ThisFrame(), static_cast<int32_t>(code));
        const Vec2 iconSize = icon ? FrameGetNativeSize(icon) : Vec2{0.0f, 0.0f};
        // The gap counts only between icons, so three of them need 32 + 2 + 32 + 2 + 32 = 100.
        // Layout also consumes a gap after the last icon, but nothing is placed after it.
        size.x += iconSize.x + (code ? ICON_GAP : 0.0f);
        size.y = std::max(size.y, iconSize.y);
    }
    if (Vec2* out = WidgetNativeSizeOut(p1))
        *out = size;
    return 0;
}

}  // namespace Ui::Pvp
