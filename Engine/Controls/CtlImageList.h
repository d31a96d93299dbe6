#pragma once
// The image list control: one image of a frame image list, by index, over
// the whole frame; reports presses, hovering and drag ends to its parent.

#include "Engine/Frame/Frame.h"

namespace IFrame {
class CImgList;
}

enum : uint32_t {
    CTL_IMAGE_LIST_MSG_GET_IMAGE = 71,
    CTL_IMAGE_LIST_MSG_GET_INDEX = 72,
    CTL_IMAGE_LIST_MSG_SET_INDEX = 73,
    CTL_IMAGE_LIST_MSG_SET_IMAGE = 74,
};

struct CtlImageListImage {
    IFrame::CImgList* imageList;
    int32_t imageIndex;
};

int32_t CtlImageListProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
