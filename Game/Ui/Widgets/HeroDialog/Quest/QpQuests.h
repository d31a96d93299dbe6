#pragma once
// The story page, hero dialog tab 2: the list of story pages (one button
// each) and the carousel that slides the selected page into the middle.

#include "Engine/Frame/Frame.h"

enum : int32_t {
    QP_PAGE_CHILD_LIST = 0,
    QP_PAGE_CHILD_CONTENT = 1,
    QP_BUTTON_CHILD_HIGHLIGHT = 0,
    QP_BUTTON_CHILD_LABEL = 1,
};

namespace Ui::Quest {
class CQuestDataManager;
}

int32_t QpPageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
// The page's data manager, its list of buttons and its carousel.
Ui::Quest::CQuestDataManager* QpPageGetDataManager(FrameId page);
FrameId QpPageGetButtonList(FrameId page);
FrameId QpPageGetCarousel(FrameId page);
// Which child code of the other two slots' codes a page without a child
// takes (4: none); CHILD_INVALID (-1) for a pair that cannot occur.
int32_t QpUnusedChildCode(int32_t used1, int32_t used2);
// The opacity of a carousel page.
float QpPageOpacity(int32_t page, float opacity, float scroll, int32_t selected, int32_t previous);
