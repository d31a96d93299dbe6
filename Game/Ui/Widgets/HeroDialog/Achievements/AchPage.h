#pragma once
// The achievements page, hero dialog tab 4: the summary (points, the title
// shown and the search box) over the category list, beside the
// achievement list of the selected category.

#include "Engine/Frame/Frame.h"

enum : int32_t {
    ACH_PAGE_CHILD_LIST = 0,
    ACH_PAGE_CHILD_CATEGORIES = 1,
    ACH_PAGE_CHILD_SUMMARY = 2,
    ACH_SUMMARY_CHILD_POINTS = 0,
    ACH_SUMMARY_CHILD_TITLES = 1,
    ACH_SUMMARY_CHILD_HEADING = 2,
    ACH_SUMMARY_CHILD_SEARCH = 3,
};
// The search reads this many characters with the terminator.
constexpr uint32_t ACH_SEARCH_CHARS = 16;

int32_t AchPageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
// The frame list of the category rows; 0 when missing.
FrameId AchPageGetCategoryList(FrameId page);
