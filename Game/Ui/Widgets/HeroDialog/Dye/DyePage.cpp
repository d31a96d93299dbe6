/*
 * Builds the dye page: a header over a scrolling view whose page is the dye tray. The header's
 * grouping button opens a menu, the menu's choice comes back to the header as a child
 * notification, and the header passes the kind on to the dye manager. The brush preview follows
 * the manager from the other side, taking the selected dye once when created and then through
 * OnDyeSelected. Header and preview are both listeners of the manager, so each must leave it when
 * destroyed or when the manager shuts down, whichever comes first.
 */
#include "Game/Ui/Widgets/HeroDialog/Dye/DyePage.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlBtnIcon.h"
#include "Game/Ui/Controls/CtlCollapsible.h"
#include "Game/Ui/Services/DyeManager/DmManager.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/ContextMenu/ContextMenu.h"
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeEntryGroup.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace {

// The button and the menu both report a choice with this id, so the receiver has to look at the
// child code as well.
constexpr uint32_t NOTIFY_CHOSEN = 3;
constexpr uint32_t TEXT_GROUPING_TOOLTIP = 47329;
constexpr uint32_t TEXT_FAVORITES = 47257;
constexpr uint32_t ART_BRUSH = 111529;
constexpr uint32_t ART_FAVORITES_BUTTON = 111091;
constexpr float ICON = 32.0f;
constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr int32_t VIEW_LINE_STEP = 0x4B;

struct GroupingRow {
    uint32_t text, icon;
};
// The row index is the grouping kind: it is the menu entry's code and the value given to
// SetSortType, so reordering rows changes what a choice means.
constexpr GroupingRow GROUPINGS[DYE_GROUPING_KINDS] = {{48679, 111553}, {47273, 111557}, {49190, 111555}};

// May return null, and is asked afresh at each use instead of being kept, so callers check the
// result every time.
Ui::CManager* Dyes() {
    return UiGetDyeManager();
}

// The four icon paths of a button record, all the same file.
struct IconPaths {
    wchar path[FILE_ID_PATH_CHARS] = {};
    // The four pointers lead into this object, so the parameters are valid only while the
    // IconPaths they came from is alive. Callers keep it in a named local until the create or send
    // call has returned.
    CtlBtnIconParams Params() const { return {ICON, ICON, {0.0f, 0.0f, ICON, ICON}, {path, path, path, path}}; }
};

// Safe to return by value because the path is stored inline and pointers to it are taken later,
// from the caller's own object.
IconPaths PathsOf(uint32_t file) {
    IconPaths paths;
    // A file id that cannot be turned into a path leaves an empty string, not a half-written one.
    if (!FileMakeIdPath(file, paths.path))
        paths.path[0] = 0;
    return paths;
}

}  // namespace

namespace Ui::DyeUi {

// On failure text and icon are left untouched, so a caller must test the result before using them.
// The kind can come straight from a notification, hence the range check ahead of the table access.
bool GroupingKindArt(uint32_t kind, uint32_t* text, uint32_t* icon) {
    if (kind >= DYE_GROUPING_KINDS) {
        LogPrintf(LOG_ERROR, "Ui: there is no dye grouping %u", kind);
        return false;
    }
    *text = GROUPINGS[kind].text;
    *icon = GROUPINGS[kind].icon;
    return true;
}

// The brush: its swatch and its name.
class CBrushPreview final : public TCtlInstance<CBrushPreview>, public IDyeManagerNotify {
public:
    // Leaves the manager only if still registered; after a shutdown the flag is down and nothing
    // is done here.
    ~CBrushPreview() {
        if (m_registered)
            if (CManager* dyes = Dyes())
                dyes->RemoveNotify(this);
    }
    void Create(const FrameParam* createParam) {
        (void)createParam;
        // The name's frame is child 0 and has to exist before ShowName below, which finds it by
        // that code.
        const FrameId text = FrameCreate(ThisFrame(), 0x30, 0, CtlTextProc, nullptr);
        const uint32_t white = WHITE;
        FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &white, nullptr);
        CtlTextSetStyle(text, 14);
        if (CManager* dyes = Dyes()) {
            dyes->AddNotify(this);
            m_registered = true;
            // Notifications report later changes only, so the dye already selected is shown by
            // hand.
            ShowName(dyes->GetSelectedDye());
        }
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_LAYOUT) {
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                RectF m = {0.0f, 0.0f, rec->width, rec->height};
                // Takes the icon's 32 off the left first, so that the name is placed in what
                // remains and does not cover the picture.
                FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &m, ICON);
                FramePlaceInMargins(FrameGetChild(ThisFrame(), 0),
                                    FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER, &m, nullptr);
            }
        } else if (msgId == FRAME_MSG_BUILD_CONTENT) {
            // Without a manager or a selected dye nothing is drawn, and the icon's place stays
            // empty.
            if (CManager* dyes = Dyes(); dyes && dyes->GetSelectedDye()) {
                // The swatch art in the brush's colour.
                uint8_t rgba[4] = {255, 255, 255, 255};
                DyeColorToRgbMaterial(rgba, dyes->GetSelectedDye(), 1);
                // Packs the colour as alpha, red, green, blue with alpha forced to full: 0x20,
                // 0x40, 0x60 gives 0xFF204060. The fourth byte of rgba is not used.
                const uint32_t argb = 0xFF000000u | (uint32_t{rgba[0]} << 16) | (uint32_t{rgba[1]} << 8) | rgba[2];
                wchar path[FILE_ID_PATH_CHARS] = {};
                if (FileMakeIdPath(ART_BRUSH, path)) {
                    // The picture refers to the local path buffer, so it has to be drawn before
                    // this block ends.
                    WidgetPicture swatch = {0, path, nullptr, UI_SHADER_TEXTURED, {0.0f, 0.0f, ICON, ICON}, argb};
                    swatch.materialSize = {ICON, ICON};
                    WidgetDrawPictureOf(ThisFrame(), swatch);
                }
            }
        }
    }
    // Room for the icon, 3 more and the name, at least as high as the icon: a name of 80 by 14
    // asks for 115 by 32. With nowhere to write the size it does nothing.
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        const Vec2 text = FrameMeasureNativeSize(FrameGetChild(ThisFrame(), 0),
                                                 {query->availableWidth, query->availableHeight});
        *query->nativeSize = {ICON + 3.0f + text.x, std::max(ICON, text.y)};
        return 0;
    }
    // The name is a child frame and updates itself, but the picture belongs to this frame's own
    // content, which must be invalidated to be built in the new colour.
    void OnDyeSelected(Dye dye) override {
        ShowName(dye);
        FrameInvalidateContent(ThisFrame());
    }
    // Clears the flag whether or not a manager was found, so the destructor will not try to leave
    // a second time.
    void OnDyeManagerShutdown() override {
        if (m_registered)
            if (CManager* dyes = Dyes())
                dyes->RemoveNotify(this);
        m_registered = false;
    }

private:
    // No brush: no name.
    void ShowName(Dye dye) { CtlTextSetText(FrameGetChild(ThisFrame(), 0), dye ? DyeGetName(dye) : u""); }
    // True from AddNotify until the preview leaves the manager; it stays false when no manager
    // existed at creation.
    bool m_registered = false;
};

// Owns the choice of grouping. It keeps no pointers to its children but finds them by child code,
// and the shutdown call is the one manager notification it handles.
class CHeader final : public TCtlInstance<CHeader>, public IDyeManagerNotify {
public:
    ~CHeader() {
        if (m_registered)
            if (CManager* dyes = Dyes())
                dyes->RemoveNotify(this);
    }
    void Create(const FrameParam* createParam) {
        (void)createParam;
        const FrameId self = ThisFrame();
        // The button starts with the icon of kind 2. No kind is sent to the manager here; that
        // happens when the user picks one.
        const IconPaths paths = PathsOf(GROUPINGS[2].icon);
        const CtlBtnIconParams params = paths.Params();
        const FrameId grouping = FrameCreate(self, 0x30, DYE_HEADER_CHILD_GROUPING, CtlBtnIconProc, &params);
        FrameSendMsg(grouping, CTL_BTN_ICON_MSG_SET_TOOLTIP, TextEncodeId(TEXT_GROUPING_TOOLTIP), nullptr);
        m_groupingIcon = GROUPINGS[2].icon;
        FrameCreate(self, 0x10, DYE_HEADER_CHILD_BRUSH, BrushPreviewProc, nullptr);
        const IconPaths button = PathsOf(ART_FAVORITES_BUTTON);
        // The panel's content is built by FavoritesProc inside a collapsible, which is opened
        // right away so the favourites show without a click.
        const FrameId favorites =
            CtlCollapsibleCreateWithIcon(self, 0x230, DYE_HEADER_CHILD_FAVORITES, 0x30, FavoritesProc, nullptr,
                                         TextEncodeId(TEXT_FAVORITES), button.path, {ICON, ICON});
        CtlCollapsibleSetOpen(favorites, true, false);
        if (CManager* dyes = Dyes()) {
            dyes->AddNotify(this);
            m_registered = true;
        }
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_CHILD_NOTIFY) {
            const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
            // For the button the notification alone matters; for the menu the value carries the
            // chosen entry's code, which is the kind.
            if (rec && rec->notifyId == NOTIFY_CHOSEN && rec->childCode == DYE_HEADER_CHILD_GROUPING)
                OpenMenu();
            else if (rec && rec->notifyId == NOTIFY_CHOSEN && rec->childCode == DYE_HEADER_CHILD_MENU)
                SetGrouping(rec->value);
        } else if (msgId == FRAME_MSG_LAYOUT) {
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
        }
    }
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        // Children are measured against the width on offer and a height of 0, so their answers do
        // not depend on the header's available height.
        const Vec2 offered = {query->availableWidth, 0.0f};
        const Vec2 a = FrameMeasureNativeSize(Child(DYE_HEADER_CHILD_GROUPING), offered);
        const Vec2 b = FrameMeasureNativeSize(Child(DYE_HEADER_CHILD_BRUSH), offered);
        // Favourites lie above a row with button and brush side by side. With a button of 32 by
        // 32, a brush of 115 by 32 and favourites of 200 by 60, the width is max(147, 200) = 200
        // and the height max(22, 32) + 5 + 60 = 97.
        const Vec2 c = FrameMeasureNativeSize(Child(DYE_HEADER_CHILD_FAVORITES), offered);
        *query->nativeSize = {std::max(a.x + b.x, c.x), std::max(a.y - 10.0f, b.y) + 5.0f + c.y};
        return 0;
    }
    void OnDyeManagerShutdown() override {
        if (m_registered)
            if (CManager* dyes = Dyes())
                dyes->RemoveNotify(this);
        m_registered = false;
    }
    uint32_t GroupingIcon() const { return m_groupingIcon; }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }

    // Runs on every choice of the button. If the menu cannot be created, the header is left as it
    // was.
    void OpenMenu() {
        const FrameId menu = ContextMenuCreate(ThisFrame(), DYE_HEADER_CHILD_MENU);
        if (!menu)
            return;
        // The kind doubles as the entry code, which lets SetGrouping take the notified value
        // without a lookup.
        for (uint32_t kind = 0; kind < DYE_GROUPING_KINDS; ++kind)
            ContextMenuAddEntryWithIcons(menu, static_cast<int32_t>(kind), TextEncodeId(GROUPINGS[kind].text), 0,
                                         GROUPINGS[kind].icon, GROUPINGS[kind].icon);
        FrameSetZOrder(menu, 1);
        const RectF button = FrameGetRect(Child(DYE_HEADER_CHILD_GROUPING));
        // Read after the entries are in, since they decide how tall the menu is.
        const Vec2 size = FrameGetNativeSize(menu);
        // y grows upward, so the menu's height is subtracted to bring its top to the button's
        // lower edge: a y0 of 300 and a height of 90 give 210.
        FrameSetPlacement(menu, {button.x0, button.y0 - size.y}, size);
    }

    // The kind is checked before anything changes, so an unknown one alters neither manager nor
    // button. Choosing the current kind again is not filtered out and reaches the manager once
    // more.
    void SetGrouping(uint32_t kind) {
        uint32_t text = 0, icon = 0;
        if (!GroupingKindArt(kind, &text, &icon))
            return;
        if (CManager* dyes = Dyes())
            dyes->SetSortType(kind);
        const IconPaths paths = PathsOf(icon);
        const CtlBtnIconParams params = paths.Params();
        FrameSendMsg(Child(DYE_HEADER_CHILD_GROUPING), CTL_BTN_ICON_MSG_SET_ART, &params, nullptr);
        // Keeps the id for GroupingIcon, because the button itself was given only paths.
        m_groupingIcon = icon;
    }

    void Layout(const FrameLayoutRec& rec) const {
        RectF m = {0.0f, 0.0f, rec.width, rec.height};
        // Taken off before anything is placed, so both the favourites and the grouping button end
        // 10 short of the right edge.
        FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &m, 10.0f);
        FramePlaceInMargins(Child(DYE_HEADER_CHILD_FAVORITES),
                            FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_CONSUME_HEIGHT,
                            &m, nullptr);
        // Button and brush are placed in the space the favourites left, each with its own copy of
        // it, so neither placement can shift the other.
        RectF row = m;
        FramePlaceInMargins(Child(DYE_HEADER_CHILD_GROUPING), FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_TOP,
                            &row, nullptr);
        row = m;
        FramePlaceInMargins(Child(DYE_HEADER_CHILD_BRUSH), FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP, &row,
                            nullptr);
    }

    bool m_registered = false;
    uint32_t m_groupingIcon = 0;
};

class CPageFrame final : public TCtlInstance<CPageFrame> {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        FrameCreate(ThisFrame(), 0x30, DYE_PAGE_CHILD_HEADER, HeaderProc, nullptr);
        // The view is checked because its page and line step are set right after creation; without
        // it the page still has its header.
        if (const FrameId view = FrameCreate(ThisFrame(), 0x15010, DYE_PAGE_CHILD_VIEW, CtlViewBaseProc, nullptr)) {
            CtlViewSetPage(view, 0, &EntryTrayProc, nullptr);
            CtlViewSetLineStep(view, VIEW_LINE_STEP);
        }
        FrameMouseEnable(ThisFrame(), 0x10);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        // One test covers both other messages and a layout message without a record.
        const FrameLayoutRec* rec = msgId == FRAME_MSG_LAYOUT ? p1.As<const FrameLayoutRec>() : nullptr;
        if (!rec)
            return;
        RectF m = {0.0f, 0.0f, rec->width, rec->height};
        // The order makes the stack: a border of 1 all round, the header from the top, a gap of 5,
        // then the view in the rest. On a 400 by 600 page with a header 97 high the view gets 398
        // by 496.
        FrameMarginsConsume(FRAME_MARGINS_EDGE_FLAGS, &m, 1.0f);
        FramePlaceInMargins(FrameGetChild(ThisFrame(), DYE_PAGE_CHILD_HEADER),
                            FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_CONSUME_HEIGHT,
                            &m, nullptr);
        // Must follow the header's placement; taken earlier, the gap would end up above the
        // header.
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, 5.0f);
        FramePlaceInMargins(FrameGetChild(ThisFrame(), DYE_PAGE_CHILD_VIEW),
                            FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_FILL_HEIGHT, &m, nullptr);
    }
    // Asks for a fixed 200 by 600 whatever the dyes need, as the view scrolls a taller tray.
    int32_t NativeSize(FrameParam p1) {
        if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
            *query->nativeSize = {200.0f, 600.0f};
        return 0;
    }
};

int32_t PageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CPageFrame::Proc(hdr, p1, p2);
}

int32_t HeaderProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<CHeader>(hdr, p1, p2);
}

int32_t BrushPreviewProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CBrushPreview::Proc(hdr, p1, p2);
}

// The frame must be one made with HeaderProc, because its object is cast to CHeader unchecked. A
// null or invalid frame, or one without an object, gives 0.
uint32_t HeaderGetGroupingIcon(FrameId header) {
    void* object = header && FrameIsValid(header) ? FrameGetObject(header) : nullptr;
    return object ? static_cast<const CHeader*>(object)->GroupingIcon() : 0;
}

}  // namespace Ui::DyeUi
