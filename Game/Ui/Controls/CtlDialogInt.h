#pragma once
// What the dialog's own parts share: the chrome's art and the tab group.

#include "Core/Basics/Vector.h"
#include "Game/Ui/Controls/CtlDialog.h"

#include <initializer_list>

// A material of one, two or four art files from the chrome's art source;
// null when an art file is not known. Released with CtlDialogArtRelease.
CIGrMaterial* CtlDialogArtMaterial(std::initializer_list<uint32_t> files, uint32_t shader);
CIGrMaterial* CtlDialogArtMaterialOf(const uint32_t* files, uint32_t count, uint32_t shader);
void CtlDialogArtRelease(CIGrMaterial* material);

// One quad from one to four art files; nothing when an art file is not
// known. texture: the quad's texture rectangle (0..1, y up) in each file,
// unless a texture matrix is given.
struct CtlArtPiece {
    uint32_t layer;
    uint32_t files[4];
    uint32_t fileCount;
    uint32_t shader;
    Vec2 dims;
    RectF model;
    uint32_t color;
    RectF texture[4];
    const float* params;
    const float* matrix;
};
// With `textureMatrices`, texture set i takes matrix i (the frame's
// 12-float texture transform) in place of the piece's texture rects.
void CtlDialogAddArt(FrameId id, const CtlArtPiece& piece, const float (*textureMatrices)[12] = nullptr);

// The quad of a dialog's background over the body b: from the base
// texture's left edge (b.x0 - inset) or the column's right edge (when
// columnRight is given) to the larger of b.x1 + 74 and the texture's right
// edge, from b.y1 + 24 down to the smaller of b.y1 - 1000 and b.y0. With
// both masks it reaches 64 beyond the body's right and bottom edges, under
// the masks. A stand-in base (type 0's art for a type without art of its
// own, made to be cut by the masks) without the masks is cut at the body's
// right and bottom edges (the base art is clear above and left of the
// body), not spread over the texture's 1024 units.
RectF CtlDialogBackgroundQuad(const RectF& b, float inset, const float* columnRight, bool masks, bool standIn);

// The texture transforms of a background drawn with both edge masks over
// `quad`: the base placed at `base`, mask 1 along the bottom edge at
// `mask1`, mask 2 at `mask2` along the right edge, turned a quarter turn
// so that both masks' bottom rows lie outside the dialog and their top
// rows inside it, and the wipe over the whole quad.
void CtlDialogMaskedBackgroundTextures(const RectF& quad, const RectF& base, const RectF& mask1, const RectF& mask2,
                                       float out[4][12]);

// Tab group messages.
enum : uint32_t {
    CTL_TABS_MSG_GET_SELECTED = 71,
    CTL_TABS_MSG_GET_SELECTED_RECT = 72,
    CTL_TABS_MSG_SELECT = 73,
    CTL_TABS_MSG_ADD = 74,
    CTL_TABS_MSG_SET_DISABLED = 75,
    CTL_TABS_MSG_GET_CENTER = 76,
    CTL_TABS_MSG_SET_BADGE = 77,
    CTL_TABS_MSG_REMOVE = 78,
};
// Tab group notifications to the dialog.
enum : uint32_t {
    CTL_TABS_NOTIFY_SELECTED = 3,
    CTL_TABS_NOTIFY_LABEL = 4,
};

int32_t CtlDialogTabGroupProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
