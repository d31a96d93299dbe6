#pragma once
// The bug report form: a type, a title and three texts, with an optional
// screenshot of the game taken while the form is hidden; submitting hands
// the report to the quality assurance module.

#include "Engine/Frame/Frame.h"

enum : int32_t {
    BUG_REPORT_CHILD_EXPECTED = 0,
    BUG_REPORT_CHILD_DESCRIPTION = 1,
    BUG_REPORT_CHILD_STEPS = 2,
    BUG_REPORT_CHILD_TYPE = 3,
    BUG_REPORT_CHILD_TITLE = 4,
    BUG_REPORT_CHILD_SUBMIT = 5,
    BUG_REPORT_CHILD_SCREENSHOT = 6,
    BUG_REPORT_CHILD_NOTE = 7,
};
constexpr uint32_t BUG_REPORT_FIELD_CHARS = 1000;

int32_t DlgBugReportProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
