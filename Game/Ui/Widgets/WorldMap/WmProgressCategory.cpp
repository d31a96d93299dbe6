/*
 * Shows one completion category as an icon followed by a done and total count, with the category's
 * name as a tooltip. SetCategory creates the icon and text children that Layout places and
 * NativeSize measures, so it comes before either has anything to work on. The name is only stored
 * there and is turned into text when the mouse arrives.
 */
#include "Game/Ui/Widgets/WorldMap/WmProgressCategory.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Engine/Frame/FrInput.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace Ui {
namespace {

constexpr uint32_t TOOLTIP_PAGE_STYLES = 0x30;
constexpr uint32_t TEXT_STYLES = 0x30;
constexpr uint32_t ICON_STYLES = 0xb0;
constexpr uint32_t MOUSE_BUTTONS = 16;
constexpr uint32_t PLACE_ICON =
    FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_CONSUME_WIDTH;
// Unlike the icon, the text consumes no width, since nothing is placed after it.
constexpr uint32_t PLACE_TEXT = FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER;

}  // namespace

void CMapProgressCategoryFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameMouseEnable(ThisFrame(), MOUSE_BUTTONS);
}

void CMapProgressCategoryFrame::SetCategory(uint32_t iconFileId, uint32_t nameTextId, uint32_t done, uint32_t total) {
    const FrameId self = ThisFrame();
    // Children from an earlier call are reused, so calling again updates the row in place without
    // creating duplicates.
    FrameId icon = FrameGetChild(self, MAP_PROGRESS_CATEGORY_CHILD_ICON);
    if (!icon)
        icon = FrameCreate(self, ICON_STYLES, MAP_PROGRESS_CATEGORY_CHILD_ICON, &SimpleImage::CSimpleImageFrame::Proc,
                           nullptr);
    FrameId text = FrameGetChild(self, MAP_PROGRESS_CATEGORY_CHILD_TEXT);
    if (!text)
        text = FrameCreate(self, TEXT_STYLES, MAP_PROGRESS_CATEGORY_CHILD_TEXT, CtlTextProc, nullptr);
    wchar path[FILE_ID_PATH_CHARS];
    // If no path can be made for the file id, the image is left as it was and the count is still
    // set.
    if (auto* image = SimpleImage::CSimpleImageFrame::FromFrameId(icon); image && FileMakeIdPath(iconFileId, path))
        image->SetImage(path, {MAP_PROGRESS_CATEGORY_ICON_SIZE, MAP_PROGRESS_CATEGORY_ICON_SIZE});
    CtlTextSetText(text, TextEncodeIdArgs(MAP_PROGRESS_CATEGORY_TEXT_COUNT,
                                          {TextParamNumber(1, done), TextParamNumber(2, total)}));
    // Read at the next hover; a tooltip already open is not changed from here.
    m_tooltipTextId = nameTextId;
}

void CMapProgressCategoryFrame::MouseOverChanged(bool over) {
    if (over)
        CtlDialogCreateDefault(ThisFrame(), MAP_PROGRESS_CATEGORY_CHILD_TOOLTIP, TOOLTIP_PAGE_STYLES, CtlTextProc,
                               TextEncodeId(m_tooltipTextId));
}

void CMapProgressCategoryFrame::Layout(const FrameLayoutRec& rec) {
    RectF margins = rec.content;
    // The icon goes first because it takes its width off the left of margins; after the gap is
    // taken too, the text starts where the remaining space begins.
    FramePlaceInMargins(FrameGetChild(ThisFrame(), MAP_PROGRESS_CATEGORY_CHILD_ICON), PLACE_ICON, &margins, nullptr);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, MAP_PROGRESS_CATEGORY_GAP);
    FramePlaceInMargins(FrameGetChild(ThisFrame(), MAP_PROGRESS_CATEGORY_CHILD_TEXT), PLACE_TEXT, &margins, nullptr);
}

void CMapProgressCategoryFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_MOUSE_OVER) {
        MouseOverChanged(p1.U32() != 0);
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
    }
}

int32_t CMapProgressCategoryFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    // The text is measured in the width left beside the icon and gap, matching Layout. If those
    // were 20 and 4, a text of 60 by 16 would give a row of 84 by 20: the widths add up, while the
    // height is the larger of icon and text.
    const float indent = MAP_PROGRESS_CATEGORY_ICON_SIZE + MAP_PROGRESS_CATEGORY_GAP;
    const Vec2 text = FrameMeasureNativeSize(FrameGetChild(ThisFrame(), MAP_PROGRESS_CATEGORY_CHILD_TEXT),
                                             {query->availableWidth - indent, query->availableHeight});
    *query->nativeSize = {indent + text.x, std::max(MAP_PROGRESS_CATEGORY_ICON_SIZE, text.y)};
    return 0;
}

}  // namespace Ui
