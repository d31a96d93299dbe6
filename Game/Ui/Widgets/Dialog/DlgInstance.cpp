#include "Game/Ui/Widgets/Dialog/DlgInstance.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"

namespace {

constexpr uint32_t NOTICE_STYLES = uint32_t{FRAME_STYLE_PARENT_LAYOUT} | CTL_TEXT_STYLE_CENTER;
constexpr uint32_t MAP_TYPE_OUTPOST = 5;
constexpr uint32_t MAP_TYPE_LOBBY = 7;
constexpr uint32_t TEXT_BOUNDARY_INSTANCE = 48375;
constexpr uint32_t TEXT_BOUNDARY_OUTPOST = 49657;
constexpr uint32_t TEXT_BOUNDARY_LOBBY = 46691;
constexpr uint32_t TEXT_CLOSING = 49616;

// The boundary text of a map type. The notice opens on the server's word:
// another type is logged and worded as an instance's.
uint32_t BoundaryText(uint32_t mapType) {
    switch (mapType) {
        case MISSION_MAP_TYPE_INSTANCE:
            return TEXT_BOUNDARY_INSTANCE;
        case MAP_TYPE_OUTPOST:
            return TEXT_BOUNDARY_OUTPOST;
        case MAP_TYPE_LOBBY:
            return TEXT_BOUNDARY_LOBBY;
        default:
            LogPrintf(LOG_ERROR, "Ui: No valid case for switch variable 'mapDef->GetMapType()' (%u)", mapType);
            return TEXT_BOUNDARY_INSTANCE;
    }
}

void CreateNotice(FrameId self, const wchar* text) {
    const FrameId notice = FrameCreate(self, NOTICE_STYLES, INSTANCE_NOTICE_CHILD_TEXT, CtlTextProc, text);
    FrameMouseEnable(notice, 0);
}

template <uint32_t DIALOG>
class TNotice : public TCtlInstance<TNotice<DIALOG>> {
public:
    TNotice() : m_dialog(DIALOG) {}

    void Create(const FrameParam* createParam) {
        (void)createParam;
        CreateNotice(this->ThisFrame(), DIALOG == DIALOG_INSTANCE_BOUNDARY ? BoundaryNotice() : ClosingNotice());
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_LAYOUT)
            WidgetFitFirstChild(this->ThisFrame(), p1.As<const FrameLayoutRec>());
    }
    int32_t NativeSize(FrameParam p1) {
        if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
            WidgetMeasureFirstChildAt0(this->ThisFrame(), query);
        return 0;
    }

private:
    static const wchar* BoundaryNotice() {
        if (!MissionGetMapDef())
            LogPrintf(LOG_ERROR, "Ui: the boundary notice has no current map (mapDef)");
        return TextEncodeId(BoundaryText(MissionGetCurrentMapType()));
    }
    static const wchar* ClosingNotice() {
        uint32_t mapId = MissionGetLastMap();
        if (!mapId)
            mapId = INSTANCE_DEFAULT_PUBLIC_MAP;
        const auto* map = Content::ContentDefCast<Content::CMapDef>(ContentContext()->GetMapDef(mapId));
        if (!map)
            LogPrintf(LOG_ERROR, "Ui: the closing notice's map %u has no definition (mapDef)", mapId);
        return TextEncodeIdArgs(TEXT_CLOSING, {TextParamString(TEXT_PARAM_SEGMENT_FIRST,
                                                               map ? ContentTextToString(map->m_TextName) : u"")});
    }

    Ui::CDialogBase m_dialog;
};

}  // namespace

int32_t DlgInstanceBoundaryProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return TNotice<DIALOG_INSTANCE_BOUNDARY>::Proc(hdr, p1, p2);
}

int32_t DlgInstanceClosingProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return TNotice<DIALOG_INSTANCE_CLOSING>::Proc(hdr, p1, p2);
}
