#pragma once
// Dye swatches: a swatch of one dye (a left click makes it the brush, a
// right click adds it to the favourites or takes it out), the grid of
// swatches of a group (ten to a row, sorted by the grouping's key unless the
// group's style says otherwise) and the favourites panel.

#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Services/DyeManager/DmManager.h"

struct FrameLayoutRec;
struct FrameNativeSizeRec;

// Group style: keep the swatches in the order they were added.
constexpr uint32_t DYE_GROUP_STYLE_UNSORTED = 0x100;
constexpr uint32_t DYE_GRID_COLUMNS = 10;
constexpr float DYE_SWATCH_SIZE = 21.0f;
constexpr float DYE_SWATCH_STEP = 22.0f;

enum : int32_t {
    DYE_GROUP_CHILD_TITLE = 0,
    DYE_GROUP_CHILD_GRID = 1,
};
enum : int32_t {
    DYE_FAVORITES_CHILD_GROUP = 0,
    DYE_FAVORITES_CHILD_NOTE = 1,
};

namespace Ui::DyeUi {

class IEntryGroup {
public:
    virtual void SetTitle(const wchar* title) = 0;
    virtual void AddEntry(Ui::Dye dye) = 0;
    virtual void RemoveEntry(Ui::Dye dye) = 0;

protected:
    ~IEntryGroup() = default;
};

class IEntry {
public:
    virtual void SetDye(Ui::Dye dye) = 0;
    virtual Ui::Dye GetDye() const = 0;

protected:
    ~IEntry() = default;
};

int32_t EntryGroupProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t EntryProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t FavoritesProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
// The dye page's tray of groups.
int32_t EntryTrayProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
// The number of groups of the tray's grouping kind.
uint32_t EntryTrayGetGroupCount(FrameId tray);

IEntryGroup* EntryGroupFromFrame(FrameId frame);
IEntry* EntryFromFrame(FrameId frame);
// Whether the swatch shows the favourite mark.
bool EntryIsMarked(FrameId frame);

// The swatch grid's handlers of the frame list.
void SwatchGridLayout(const TFArray<FrameId>& items, const FrameLayoutRec* layout);
void SwatchGridNativeSize(const TFArray<FrameId>& items, const FrameNativeSizeRec* query);
Vec2 SwatchGridSize(uint32_t count);
// Non-zero when swatch a sorts after b.
int32_t SwatchOrder(FrameId a, FrameId b);
// The dye's sort key of the grouping kind (0 without a palette entry).
uint32_t DyeSortKey(Ui::Dye dye, uint32_t kind);

}  // namespace Ui::DyeUi
