#pragma once
// The image control: one material over the frame with a texture rect,
// optionally filled or fitted keeping the image's aspect; converts between
// points and normalised image coordinates and reports presses, hovering and
// drag ends to its parent.

#include "Core/Basics/Vector.h"
#include "Engine/Frame/Frame.h"

class CIGrMaterial;

enum : uint32_t {
    CTL_IMG_MSG_POINT_FROM_NORMALIZED = 71,
    CTL_IMG_MSG_NORMALIZED_FROM_POINT = 72,
    CTL_IMG_MSG_SET_IMAGE = 73,
};
enum : uint32_t {
    CTL_IMG_NOTIFY_HOVER = 3,
    CTL_IMG_NOTIFY_PRESSED = 4,
    CTL_IMG_NOTIFY_DRAG_END = 5,
};
enum : uint32_t {
    CTL_IMG_STYLE_FILL_CENTER = 0x100,
    CTL_IMG_STYLE_FILL_KEEP_POSITION = 0x200,
    CTL_IMG_STYLE_FIT = 0x400,
};

struct CtlImgImage {
    CIGrMaterial* material;
    Vec2 textureSize;
    Vec2 texturePos;
    Vec2 nativeSize;
};
struct CtlImgConvert {
    float a, b;
    Vec2* out;
};

int32_t CtlImgProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
