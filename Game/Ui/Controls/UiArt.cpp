/*
 * Adds shared art to a frame's content and makes image lists from archive files. The two drawing
 * functions resolve fixed art on every call and keep nothing between calls; when a path or
 * material cannot be had they draw nothing. The image list function is the one that reports a
 * failure.
 */
#include "Game/Ui/Controls/UiArt.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrImgList.h"
#include "Game/Ui/Controls/CtlDialogInt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Services/File3/FileArchive.h"

namespace {

constexpr uint32_t ART_HIGHLIGHT_HOVER = 53507;
constexpr uint32_t ART_HIGHLIGHT_SELECTED = 53508;
constexpr uint32_t ART_HIGHLIGHT_SELECTED_HOVER = 53509;
constexpr uint32_t ART_HIGHLIGHT_SIZE = 16;
constexpr float HIGHLIGHT_OUTSET = 2.0f;
constexpr uint32_t ART_EDGE = 110742;
constexpr uint32_t EDGE_SHADER = 5;
constexpr Vec2 EDGE_DIMS = {512.0f, 16.0f};

}  // namespace

void UiArtDrawHighlight(FrameId frameId, const RectF& rect, uint32_t layer, bool selected, bool mouseOver) {
    if (!selected && !mouseOver)
        return;
    // The two flags choose one of three arts, so an entry that is both selected and under the
    // mouse still gets a single quad frame.
    const uint32_t art =
        selected ? (mouseOver ? ART_HIGHLIGHT_SELECTED_HOVER : ART_HIGHLIGHT_SELECTED) : ART_HIGHLIGHT_HOVER;
    wchar path[FILE_ID_PATH_CHARS];
    if (!FileMakeIdPath(art, path))
        return;
    const RectF grown = {rect.x0 - HIGHLIGHT_OUTSET, rect.y0 - HIGHLIGHT_OUTSET, rect.x1 + HIGHLIGHT_OUTSET,
                         rect.y1 + HIGHLIGHT_OUTSET};
    // The art is 16 units each way and is cut in thirds for the border, so corners are 16 / 3
    // units wide whatever the size of the entry.
    FrameAddArt(frameId, grown, path, ART_HIGHLIGHT_SIZE, ART_HIGHLIGHT_SIZE, layer);
}

void UiArtDrawEdgeBands(FrameId frameId, const RectF& rect, uint32_t layer, uint32_t argb) {
    CIGrMaterial* edge = CtlDialogArtMaterial({ART_EDGE}, EDGE_SHADER);
    if (!edge)
        return;
    FrameContentParams item;
    item.Init();
    item.SetLayer(layer);
    item.SetMaterial(edge, EDGE_DIMS);
    item.SetColor(argb);
    item.SetModelRect(rect);
    UiCommonDrawEdgeBands(frameId, item);
    // The material was obtained for this call, so its reference is given up once the bands have
    // been added.
    CtlDialogArtRelease(edge);
}

IFrame::CImgList* UiArtImgListCreate(uint32_t callerValue, const uint32_t* imgDims, const uint32_t* artDims,
                                     uint32_t fileId, uint32_t imageCount, const char* what) {
    wchar path[FILE_ID_PATH_CHARS];
    IFrame::CImgList* list = nullptr;
    if (FileMakeIdPath(fileId, path))
        list = FrameImgListCreate(callerValue, imgDims, artDims, path, imageCount);
    // A file id without a path also leaves list null, so this one check logs both kinds of
    // failure.
    if (!list)
        LogPrintf(LOG_ERROR, "Ui: %s could not be made", what);
    return list;
}
