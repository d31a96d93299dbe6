/*
 * Shows dyes as clickable swatches, gathered into titled groups, for a strip of favourites and for
 * a tray of the unlocked dyes. The tray asks the dye manager for the dyes, picks a group from each
 * dye's sort key and hands the dye to that group, whose grid makes the swatch frame. The manager
 * and its favourites are the shared state: clicks on swatches change them, and their notifications
 * update the strip, the marked swatches and the tray. Listeners register themselves by address and
 * keep a flag for it, so they must unregister before they are destroyed.
 */
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeEntryGroup.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Controls/CtlCollapsible.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeArt.h"
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeInput.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t CHILD_STYLES = 0x30;
constexpr uint32_t SWATCH_MOUSE = 0x17;
constexpr int32_t TITLE_TEXT_STYLE = 4;
constexpr int32_t NOTE_TEXT_STYLE = 6;
constexpr uint32_t TEXT_NO_FAVORITES = 48631;
constexpr float SWATCH_NATIVE = 24.0f;
// Floor for the strip's native height, so it keeps some room when it holds no swatches.
constexpr float FAVORITES_MIN_HEIGHT = 25.0f;
constexpr uint32_t FAVORITES_SHOWN = 4;
constexpr uint32_t ART_SWATCH_LIGHT = 111530;
constexpr uint32_t ART_SWATCH_DARK = 111531;
constexpr uint32_t ART_FAVORITE = 111532;
constexpr uint32_t ART_HOVER = 111533;
constexpr uint32_t CURSOR_SWATCH = 110960;
constexpr int32_t CURSOR_HOT_Y = 32;
constexpr int32_t CHILD_TOOLTIP = 0;
constexpr uint32_t WHITE = 0xFFFFFFFFu;
constexpr uint32_t GROUP_BACKDROP = 0x80101B23u;
constexpr uint32_t DYE_MATERIAL_SWATCH = 1;
constexpr uint32_t TRAY_MAX_DYES = 254;
constexpr uint32_t GROUP_STYLES = 0x230;

// The titles of one grouping: text ids, with the group number as the index.
struct GroupTitles {
    uint32_t count;
    const uint32_t* texts;
};
constexpr uint32_t TITLES_HUE[] = {46559, 46859, 46868, 48870, 47457, 47138, 46203, 47429};
constexpr uint32_t TITLES_MATERIAL[] = {49421, 47981, 47636};
constexpr uint32_t TITLES_SET[] = {47167, 48176, 48380, 48004, 46465, 47768, 47945, 46313,
                                   46486, 48423, 48195, 48030, 49173, 47487, 47722, 49072};
// Indexed by the sort type, so each row has to sit at the value of its DYE_SORT_ constant. The
// row's count also limits the groups: 8 hue titles cover sort keys 0 to 7999.
constexpr GroupTitles GROUP_TITLES[] = {
    {static_cast<uint32_t>(std::size(TITLES_HUE)), TITLES_HUE},
    {static_cast<uint32_t>(std::size(TITLES_MATERIAL)), TITLES_MATERIAL},
    {static_cast<uint32_t>(std::size(TITLES_SET)), TITLES_SET},
};

Ui::CManager* Manager() {
    return UiGetDyeManager();
}

// Null while there is no dye manager. It is looked up on every use rather than stored, so no
// widget here keeps a pointer to the favourites.
Ui::IDyeFavorites* Favorites() {
    Ui::CManager* manager = Manager();
    return manager ? manager->GetFavorites() : nullptr;
}

}  // namespace

namespace Ui::DyeUi {

// One swatch. It listens to the favourites only while its dye is marked as one, and without a dye
// it draws nothing, shows no tooltip and ignores clicks.
class CEntry final : public TFrame<CEntry, IEntry>, public IDyeFavoritesNotify {
public:
    static constexpr uint32_t BIT_HOVER = 1u << 0;
    // Means both that this swatch is registered with the favourites and that the favourite mark is
    // drawn. Change it only through Join and Leave, or the two meanings come apart.
    static constexpr uint32_t BIT_FAVORITE_REGD = 1u << 1;

    CEntry() = default;
    // Unregisters first, since the favourites would otherwise keep a pointer to a destroyed
    // swatch.
    ~CEntry() { Leave(); }
    // A copy would carry the registered bit without its own address being registered.
    CEntry(const CEntry&) = delete;
    CEntry& operator=(const CEntry&) = delete;

    void Create(const FrameParam* createParam) {
        // The creation parameter is a pointer to a dye, as AddEntry passes it; without one the
        // swatch stays empty until SetDye.
        if (createParam)
            if (const Ui::Dye* dye = createParam->As<const Ui::Dye>())
                SetDye(*dye);
        FrameMouseEnable(ThisFrame(), SWATCH_MOUSE);
        wchar cursor[FILE_ID_PATH_CHARS] = {};
        if (FileMakeIdPath(CURSOR_SWATCH, cursor))
            FrameSetCursorFile(ThisFrame(), cursor, 0, CURSOR_HOT_Y);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_BUILD_CONTENT) {
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                Draw(rec->content);
            return;
        }
        // The router gets m_flags and the bit in which to keep the hover state that Draw reads.
        DyeRouteMouse(this, msgId, p1, &m_flags, BIT_HOVER);
    }

    // The dye's name as the tooltip while the mouse is over the swatch.
    void Hover(bool inside) const {
        // The old tooltip goes first in both cases: on leaving that is all there is to do, and on
        // entering it frees the child code for the new one.
        if (const FrameId tip = FrameGetChild(ThisFrame(), CHILD_TOOLTIP))
            FrameDestroy(tip);
        if (inside && m_dye)
            CtlDialogCreateDefault(ThisFrame(), CHILD_TOOLTIP, 0, CtlTextProc, DyeGetName(m_dye));
    }

    // The swatch in the dye's colour, turned by the dye's id, the favourite
    // mark and the hover frame.
    void Draw(const RectF& rect) const {
        if (!m_dye)
            return;
        const uint32_t id = m_dye->GetDataId();
        // Bits 1 and 2 of the id give the turn, and bit 2 also picks the art, so light art is
        // turned 2 or 3 quarters and dark art 0 or 1. Id 13 (binary 1101) gives light art with 2
        // turns. The look depends on the id alone and stays the same between draws.
        const uint32_t turns = (id >> 1) & 3;
        DyeDrawArt(ThisFrame(), (id & 4) ? ART_SWATCH_LIGHT : ART_SWATCH_DARK, DyeArgb(m_dye, DYE_MATERIAL_SWATCH),
                   rect, turns);
        // The mark takes the same turn as the swatch to stay aligned with it; the hover frame
        // below is never turned.
        if (m_flags & BIT_FAVORITE_REGD)
            DyeDrawArt(ThisFrame(), ART_FAVORITE, WHITE, rect, turns);
        if (m_flags & BIT_HOVER)
            DyeDrawArt(ThisFrame(), ART_HOVER, WHITE, rect, 0);
    }

    int32_t NativeSize(FrameParam p1) const { return DyeAnswerSquareSize(p1, SWATCH_NATIVE); }

    // IEntry
    void SetDye(Ui::Dye dye) override {
        m_dye = dye;
        IDyeFavorites* favorites = Favorites();
        if (favorites && dye && favorites->IsFavorite(dye))
            Join();
        FrameInvalidateContent(ThisFrame());
    }
    Ui::Dye GetDye() const override { return m_dye; }

    bool IsMarked() const { return (m_flags & BIT_FAVORITE_REGD) != 0; }

    // IDyeFavoritesNotify
    void OnFavoriteRemoved(Ui::Dye dye) override {
        // The favourites report any removed dye, so a swatch must pass over those that are not its
        // own.
        if (dye != m_dye)
            return;
        // This unregisters from inside the notification, so the favourites' listener list changes
        // while they are notifying.
        Leave();
        FrameInvalidateContent(ThisFrame());
    }
    void OnFavoritesShutdown() override {
        Leave();
        FrameInvalidateContent(ThisFrame());
    }

public:
    // Button 0 selects the dye and button 2 toggles it as a favourite; other buttons do nothing.
    void Click(int32_t button) {
        CManager* manager = Manager();
        if (!manager || !m_dye)
            return;
        if (button == 0) {
            manager->SelectDye(m_dye);
        } else if (button == 2) {
            // True means the dye is now a favourite, and Join sets the mark. On false nothing is
            // unmarked here: that is left to OnFavoriteRemoved.
            if (manager->GetFavorites()->Toggle(m_dye))
                Join();
            FrameInvalidateContent(ThisFrame());
        }
    }
private:
    void Join() {
        // AddEntry hands over the dye at creation and again through SetDye, so Join can run twice
        // for one swatch and must register only once.
        if (m_flags & BIT_FAVORITE_REGD)
            return;
        if (IDyeFavorites* favorites = Favorites()) {
            favorites->AddNotify(this);
            // Set only after a real registration; without favourites the swatch stays unmarked.
            m_flags |= BIT_FAVORITE_REGD;
        }
    }
    void Leave() {
        if (!(m_flags & BIT_FAVORITE_REGD))
            return;
        // Cleared even when the favourites can no longer be reached, so the mark goes in that case
        // too.
        m_flags &= ~BIT_FAVORITE_REGD;
        if (IDyeFavorites* favorites = Favorites())
            favorites->RemoveNotify(this);
    }

    Ui::Dye m_dye = nullptr;
    uint32_t m_flags = 0;
};

// A title above a grid of swatches. The favourites strip holds one directly, and the tray puts one
// inside each collapsible section.
class CEntryGroup final : public TFrame<CEntryGroup, IEntryGroup> {
public:
    void DrawBackdrop(const RectF& rect) const { WidgetDrawSolid(ThisFrame(), GROUP_BACKDROP, rect, 0, {4.0f, 4.0f}); }

public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        const FrameId self = ThisFrame();
        const FrameId title = FrameCreate(self, CHILD_STYLES, DYE_GROUP_CHILD_TITLE, CtlTextProc, nullptr);
        CtlTextSetStyle(title, TITLE_TEXT_STYLE);
        const uint32_t white = WHITE;
        FrameSendMsg(title, CTL_TEXT_MSG_SET_TEXT_COLOR, &white, nullptr);
        const FrameId grid = FrameCreate(self, CHILD_STYLES, DYE_GROUP_CHILD_GRID, CtlFrameListProc, nullptr);
        // This handler and the size handler below share the same columns, step and one-unit
        // border; change them together, or the grid's size no longer fits its swatches.
        FrameSendMsg(grid, CTL_FRAME_LIST_MSG_SET_LAYOUT_HANDLER, reinterpret_cast<uintptr_t>(&SwatchGridLayout), 0);
        CtlFrameListSetSizeHandler(grid, &SwatchGridNativeSize);
        // With the unsorted style no sort handler is set, and the dye sort keys play no part in
        // the order.
        if (!FrameTestStyles(self, DYE_GROUP_STYLE_UNSORTED))
            CtlFrameListSetSortHandler(grid, &SwatchOrder);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_BUILD_CONTENT) {
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                DrawBackdrop(rec->content);
            return;
        }
        WidgetRouteChildAndLayout(this, msgId, p1);
    }
    void ChildNotify(const FrameNotifyRec& rec) const { (void)rec; }

    void Layout(const FrameLayoutRec& rec) const {
        // A working copy that each placed child shrinks by its height. The title has to come first
        // in the loop, so that the grid gets the space left below it.
        RectF m = rec.content;
        for (int32_t code : {DYE_GROUP_CHILD_TITLE, DYE_GROUP_CHILD_GRID})
            FramePlaceInMargins(FrameGetChild(ThisFrame(), code),
                                FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CONSUME_HEIGHT,
                                &m, nullptr);
    }

    int32_t NativeSize(FrameParam p1) const {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        const Vec2 a = FrameMeasureNativeSize(FrameGetChild(ThisFrame(), DYE_GROUP_CHILD_TITLE),
                                              {query->availableWidth, query->availableHeight});
        // The two are stacked, so the wider one sets the width and the heights add up: a title of
        // 80 x 20 over a grid of 50 x 30 needs 80 x 50.
        const Vec2 b = FrameMeasureNativeSize(FrameGetChild(ThisFrame(), DYE_GROUP_CHILD_GRID),
                                              {query->availableWidth, query->availableHeight});
        *query->nativeSize = {std::max(a.x, b.x), a.y + b.y};
        return 0;
    }

    // IEntryGroup
    void SetTitle(const wchar* title) override {
        ASSERTMSG(title, "title");
        // A null title leaves the present text as it is.
        if (title)
            CtlTextSetText(FrameGetChild(ThisFrame(), DYE_GROUP_CHILD_TITLE), title);
    }
    void AddEntry(Ui::Dye dye) override {
        // Codes are never reused: after three entries (0, 1, 2) and the removal of code 1, the
        // next entry gets 3. A new swatch therefore cannot clash with one still in the grid.
        const int32_t code = static_cast<int32_t>(m_nextCode++);
        m_codes.push_back(code);
        const FrameId grid = FrameGetChild(ThisFrame(), DYE_GROUP_CHILD_GRID);
        const FrameId entry = CtlFrameListAddItem(grid, CHILD_STYLES, code, &EntryProc, &dye);
        if (IEntry* swatch = EntryFromFrame(entry))
            swatch->SetDye(dye);
    }
    // Finds the swatch by asking each listed frame for its dye. Only the first match is removed,
    // and a dye that is not in the group changes nothing.
    void RemoveEntry(Ui::Dye dye) override {
        const FrameId grid = FrameGetChild(ThisFrame(), DYE_GROUP_CHILD_GRID);
        for (auto at = m_codes.begin(); at != m_codes.end(); ++at) {
            const FrameId frame = CtlFrameListGetItemFrameId(grid, *at);
            // Every code in m_codes must have a frame in the grid, so a swatch may only be removed
            // through this method.
            ASSERTMSG(frame, "frameId");
            const IEntry* swatch = EntryFromFrame(frame);
            if (swatch && swatch->GetDye() == dye) {
                // The message needs the code, so it is sent before the erase; the erase
                // invalidates the iterator, so the loop must end right after it.
                FrameSendMsg(grid, CTL_FRAME_LIST_MSG_REMOVE_ITEM, *at, nullptr);
                m_codes.erase(at);
                return;
            }
        }
    }

private:
    uint32_t m_nextCode = 0;
    // Codes of the swatches now in the grid, in the order they were added.
    std::vector<int32_t> m_codes;
};

// Declares no calls; the protected destructor keeps anyone from deleting the widget through this
// type.
class IFavorites {
protected:
    ~IFavorites() = default;
};

// The strip of favourite dyes: one entry group, with a note over it while there are no favourites.
class CFavorites final : public TFrame<CFavorites, IFavorites>, public IDyeFavoritesNotify {
public:
    CFavorites() {
        if (IDyeFavorites* favorites = Favorites()) {
            // Listening starts here, but the group frame is only made in Create, so the handlers
            // below have to check Group() for null.
            favorites->AddNotify(this);
            m_registered = true;
        }
    }
    ~CFavorites() {
        if (m_registered)
            if (IDyeFavorites* favorites = Favorites())
                favorites->RemoveNotify(this);
    }
    CFavorites(const CFavorites&) = delete;
    CFavorites& operator=(const CFavorites&) = delete;

    void Create(const FrameParam* createParam) {
        (void)createParam;
        const FrameId group =
            FrameCreate(ThisFrame(), 0x1B0, DYE_FAVORITES_CHILD_GROUP, &EntryGroupProc, static_cast<IFavorites*>(this));
        // The group gets order 0 and the note order 1, because both occupy the same area.
        FrameSetZOrder(group, 0);
        if (IDyeFavorites* favorites = Favorites()) {
            Ui::Dye dyes[FAVORITES_SHOWN] = {};
            // Fetches at most FAVORITES_SHOWN dyes, the size of the array.
            const uint32_t n = favorites->GetDyes(dyes, FAVORITES_SHOWN);
            if (IEntryGroup* entries = Group())
                for (uint32_t i = 0; i < n; ++i)
                    entries->AddEntry(dyes[i]);
        }
        // Runs without a favourites service too, and then shows the note.
        RefreshNote();
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        WidgetRouteChildAndLayout(this, msgId, p1);
    }
    void ChildNotify(const FrameNotifyRec& rec) const { (void)rec; }

    void Layout(const FrameLayoutRec& rec) const {
        FrameSetRect(FrameGetChild(ThisFrame(), DYE_FAVORITES_CHILD_GROUP), rec.content);
        if (const FrameId note = FrameGetChild(ThisFrame(), DYE_FAVORITES_CHILD_NOTE)) {
            const Vec2 size = FrameMeasureNativeSize(note, {rec.width, 0.0f});
            // Centres the note: a note 60 wide in a strip 100 wide starts at x = 20.
            FrameSetPlacement(note, {(rec.width - size.x) / 2.0f, (rec.height - size.y) / 2.0f}, size);
        }
    }

    int32_t NativeSize(FrameParam p1) const {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        const Vec2 group = FrameMeasureNativeSize(FrameGetChild(ThisFrame(), DYE_FAVORITES_CHILD_GROUP),
                                                  {query->availableWidth, query->availableHeight});
        const FrameId note = FrameGetChild(ThisFrame(), DYE_FAVORITES_CHILD_NOTE);
        const Vec2 text = note ? FrameMeasureNativeSize(note, {query->availableWidth, 0.0f}) : Vec2{0.0f, 0.0f};
        *query->nativeSize = {std::max(group.x, text.x), std::max({group.y, text.y, FAVORITES_MIN_HEIGHT})};
        return 0;
    }

    // IDyeFavoritesNotify
    void OnFavoriteAdded(Ui::Dye dye) override {
        if (IEntryGroup* entries = Group())
            entries->AddEntry(dye);
        RefreshNote();
    }
    void OnFavoriteRemoved(Ui::Dye dye) override {
        if (IEntryGroup* entries = Group())
            entries->RemoveEntry(dye);
        RefreshNote();
    }
    void OnFavoritesShutdown() override {
        if (!m_registered)
            return;
        // Cleared so that the destructor does not unregister a second time.
        m_registered = false;
        if (IDyeFavorites* favorites = Favorites())
            favorites->RemoveNotify(this);
    }

private:
    IEntryGroup* Group() const { return EntryGroupFromFrame(FrameGetChild(ThisFrame(), DYE_FAVORITES_CHILD_GROUP)); }

    // Brings the note in line with the favourites by asking them, not by counting swatches. The
    // favourites must therefore have changed their own list before they send a notification.
    void RefreshNote() const {
        const IDyeFavorites* favorites = Favorites();
        const FrameId note = FrameGetChild(ThisFrame(), DYE_FAVORITES_CHILD_NOTE);
        // Missing favourites count as empty. The note is created only when absent, so repeated
        // calls never make a second one.
        if (!favorites || favorites->IsEmpty()) {
            if (!note) {
                const FrameId text = FrameCreate(ThisFrame(), CHILD_STYLES, DYE_FAVORITES_CHILD_NOTE, CtlTextProc, nullptr);
                CtlTextSetStyle(text, NOTE_TEXT_STYLE);
                CtlTextSetText(text, TextEncodeId(TEXT_NO_FAVORITES));
                FrameSetZOrder(text, 1);
            }
        } else if (note) {
            FrameDestroy(note);
        }
        // Needed on every path, since a swatch may have come or gone even when the note did not
        // change.
        FrameInvalidateLayout(ThisFrame());
    }

    bool m_registered = false;
};

class IEntryTray {
protected:
    ~IEntryTray() = default;
};

// The tray of the dye page: the unlocked dyes in one collapsible group per
// group of the grouping kind, stacked in group order.
class CEntryTray final : public TFrame<CEntryTray, IEntryTray>, public IDyeManagerNotify {
public:
    CEntryTray() {
        if (CManager* manager = Manager()) {
            manager->AddNotify(this);
            m_registered = true;
        }
    }
    ~CEntryTray() {
        if (m_registered)
            if (CManager* manager = Manager())
                manager->RemoveNotify(this);
    }
    CEntryTray(const CEntryTray&) = delete;
    CEntryTray& operator=(const CEntryTray&) = delete;

    void Create(const FrameParam* createParam) {
        (void)createParam;
        const CManager* manager = Manager();
        // Without a manager the set grouping is only a fallback: Rebuild then creates no sections.
        Rebuild(manager ? manager->GetSortType() : DYE_SORT_BY_SET);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId != FRAME_MSG_LAYOUT)
            return;
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec)
            return;
        RectF m = rec->content;
        // Child codes are group numbers, so counting up stacks the sections in group order. Groups
        // without a dye have no frame and take no space.
        for (uint32_t group = 0; group < m_groupCount; ++group)
            if (const FrameId frame = FrameGetChild(ThisFrame(), static_cast<int32_t>(group)))
                FramePlaceInMargins(frame,
                                    FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_FILL_WIDTH |
                                        FRAME_MARGINS_PLACE_CONSUME_HEIGHT,
                                    &m, nullptr);
    }

    int32_t NativeSize(FrameParam p1) const {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        Vec2 size = {0.0f, 0.0f};
        for (uint32_t group = 0; group < m_groupCount; ++group)
            if (const FrameId frame = FrameGetChild(ThisFrame(), static_cast<int32_t>(group))) {
                const Vec2 g = FrameMeasureNativeSize(frame, {query->availableWidth, 0.0f});
                // Sections are stacked: the widest sets the width and the heights add up.
                size.x = std::max(size.x, g.x);
                size.y += g.y;
            }
        *query->nativeSize = size;
        return 0;
    }

    // SwatchOrder reads the sort type from the manager and not from this argument, so the manager
    // has to hold the new type before it notifies.
    void OnSortTypeChanged(uint32_t type) override { Rebuild(type); }
    void OnDyeManagerShutdown() override {
        if (!m_registered)
            return;
        // Keeps the destructor from unregistering again.
        m_registered = false;
        if (CManager* manager = Manager())
            manager->RemoveNotify(this);
    }

    // Counts the titles of the current grouping, including groups that have no dye and so no
    // section; 0 after an unknown grouping.
    uint32_t GroupCount() const { return m_groupCount; }

private:
    // Builds the tray from nothing for a sort type; no section or swatch survives a change of
    // grouping.
    void Rebuild(uint32_t kind) {
        const FrameId self = ThisFrame();
        // Must come first: the new sections use the same child codes, and FrameGetChild below
        // would otherwise find the old ones.
        FrameDestroyChildren(self);
        if (kind >= std::size(GROUP_TITLES)) {
            LogPrintf(LOG_ERROR, "Ui: the dye tray has no grouping %u", kind);
            // With a count of 0, layout and size pass over the empty tray.
            m_groupCount = 0;
            return;
        }
        const GroupTitles& titles = GROUP_TITLES[kind];
        m_groupCount = titles.count;
        const CManager* manager = Manager();
        if (!manager)
            return;
        Ui::Dye dyes[TRAY_MAX_DYES] = {};
        // The reported count is cut to the array's size, so the loop cannot read past dyes.
        const uint32_t n = std::min(manager->GetUnlockedDyes(dyes, TRAY_MAX_DYES), TRAY_MAX_DYES);
        for (uint32_t i = 0; i < n; ++i) {
            // The thousands of the key are the group: 3250 goes to group 3, the fourth title. By
            // material there are only 3 titles, so the same key would end up in group 2. A dye
            // without a palette entry has key 0 and goes to group 0.
            uint32_t group = DyeSortKey(dyes[i], kind) / 1000;
            // A key beyond the titles goes in the last group.
            if (group >= titles.count) {
                LogPrintf(LOG_ERROR, "Ui: dye %u sorts into group %u of %u; it is shown in the last group",
                          dyes[i] ? dyes[i]->GetDataId() : 0, group, titles.count);
                group = titles.count - 1;
            }
            FrameId section = FrameGetChild(self, static_cast<int32_t>(group));
            // A section is made when its first dye arrives, so a group without dyes never shows an
            // empty heading.
            if (!section)
                section = CtlCollapsibleCreate(self, GROUP_STYLES, static_cast<int32_t>(group), 0, &EntryGroupProc,
                                               nullptr, TextEncodeId(titles.texts[group]));
            // The collapsible only wraps the group; the entry group itself is its content frame.
            if (IEntryGroup* entries = EntryGroupFromFrame(CtlCollapsibleGetContentFrame(section)))
                entries->AddEntry(dyes[i]);
        }
        FrameInvalidateLayout(self);
    }

    bool m_registered = false;
    uint32_t m_groupCount = 0;
};

int32_t EntryTrayProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CEntryTray::Proc(hdr, p1, p2);
}

// Returns 0 for a frame that holds no tray.
uint32_t EntryTrayGetGroupCount(FrameId tray) {
    const CEntryTray* object = CEntryTray::FromFrameId(tray);
    return object ? object->GroupCount() : 0;
}

int32_t EntryGroupProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CEntryGroup::Proc(hdr, p1, p2);
}

int32_t EntryProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CEntry::Proc(hdr, p1, p2);
}

int32_t FavoritesProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CFavorites::Proc(hdr, p1, p2);
}

IEntryGroup* EntryGroupFromFrame(FrameId frame) {
    return CEntryGroup::FromFrameId(frame);
}

IEntry* EntryFromFrame(FrameId frame) {
    return CEntry::FromFrameId(frame);
}

// False as well for a frame that holds no swatch.
bool EntryIsMarked(FrameId frame) {
    const CEntry* entry = CEntry::FromFrameId(frame);
    return entry && entry->IsMarked();
}

// Size of a grid of count swatches, including the one-unit border that SwatchGridLayout leaves at
// the left and top.
Vec2 SwatchGridSize(uint32_t count) {
    // Rounds up, so one dye more than a full row already needs a second row.
    const uint32_t rows = (count + DYE_GRID_COLUMNS - 1) / DYE_GRID_COLUMNS;
    // A single row is only as wide as its swatches: one dye gives one step. With no dyes there are
    // 0 rows, which leaves the full width and a height of 1.
    const uint32_t columns = rows == 1 ? count : DYE_GRID_COLUMNS;
    return {1.0f + DYE_SWATCH_STEP * static_cast<float>(columns), 1.0f + DYE_SWATCH_STEP * static_cast<float>(rows)};
}

// Fills rows from the left and from the top down. The y axis points up here, so top starts at y1
// and falls by a step per row.
void SwatchGridLayout(const TFArray<FrameId>& items, const FrameLayoutRec* layout) {
    if (!layout)
        return;
    const float left = layout->content.x0 + 1.0f;
    float x = left;
    float top = layout->content.y1 - 1.0f;
    for (uint32_t i = 0; i < items.Count(); ++i) {
        // Placement takes the lower corner, hence the swatch size subtracted from the top.
        FrameSetPlacement(items[i], {x, top - DYE_SWATCH_SIZE}, {DYE_SWATCH_SIZE, DYE_SWATCH_SIZE});
        x += DYE_SWATCH_STEP;
        // True for the last column, so the item with index DYE_GRID_COLUMNS opens the second row.
        if (i % DYE_GRID_COLUMNS == DYE_GRID_COLUMNS - 1) {
            x = left;
            top -= DYE_SWATCH_STEP;
        }
    }
}

void SwatchGridNativeSize(const TFArray<FrameId>& items, const FrameNativeSizeRec* query) {
    if (query && query->nativeSize)
        *query->nativeSize = SwatchGridSize(items.Count());
}

// The key carries the group in its thousands and the place within the group in the rest. A null
// dye or one missing from the palette gives 0, and a kind other than hue or material uses the set
// key.
uint32_t DyeSortKey(Ui::Dye dye, uint32_t kind) {
    const Content::CColorPaletteEntry* entry = dye ? DyeFindPaletteEntry(dye, DyeGetPalette()) : nullptr;
    if (!entry)
        return 0;
    switch (kind) {
        case DYE_SORT_BY_HUE:
            return static_cast<uint32_t>(entry->GetSortHue());
        case DYE_SORT_BY_MATERIAL:
            return static_cast<uint32_t>(entry->GetSortMaterial());
        default:
            return static_cast<uint32_t>(entry->GetSortSet());
    }
}

// Sort handler of the grid: 1 when a's key is greater than b's, else 0. Keys 3250 and 3100 give 1;
// equal keys give 0 both ways, as does a frame without a swatch or a missing manager.
int32_t SwatchOrder(FrameId a, FrameId b) {
    const IEntry* ea = EntryFromFrame(a);
    const IEntry* eb = EntryFromFrame(b);
    const CManager* manager = Manager();
    if (!ea || !eb || !manager)
        return 0;
    const uint32_t kind = manager->GetSortType();
    // Compares whole keys, not just the part below 1000, so dyes moved into the last group from
    // beyond the titles come after that group's own dyes.
    return DyeSortKey(eb->GetDye(), kind) < DyeSortKey(ea->GetDye(), kind) ? 1 : 0;
}

}  // namespace Ui::DyeUi
