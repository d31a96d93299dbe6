#include "Game/Ui/Controls/UiArt.h"

#include "Engine/Frame/FrContent.h"
#include "Services/File3/FileArchive.h"

namespace {

constexpr uint32_t ART_HIGHLIGHT_HOVER = 53507;
constexpr uint32_t ART_HIGHLIGHT_SELECTED = 53508;
constexpr uint32_t ART_HIGHLIGHT_SELECTED_HOVER = 53509;
constexpr uint32_t ART_HIGHLIGHT_SIZE = 16;
constexpr float HIGHLIGHT_OUTSET = 2.0f;

}  // namespace

void UiArtDrawHighlight(FrameId frameId, const RectF& rect, uint32_t layer, bool selected, bool mouseOver) {
    if (!selected && !mouseOver)
        return;
    const uint32_t art =
        selected ? (mouseOver ? ART_HIGHLIGHT_SELECTED_HOVER : ART_HIGHLIGHT_SELECTED) : ART_HIGHLIGHT_HOVER;
    wchar path[FILE_ID_PATH_CHARS];
    if (!FileMakeIdPath(art, path))
        return;
    const RectF grown = {rect.x0 - HIGHLIGHT_OUTSET, rect.y0 - HIGHLIGHT_OUTSET, rect.x1 + HIGHLIGHT_OUTSET,
                         rect.y1 + HIGHLIGHT_OUTSET};
    FrameAddArt(frameId, grown, path, ART_HIGHLIGHT_SIZE, ART_HIGHLIGHT_SIZE, layer);
}
