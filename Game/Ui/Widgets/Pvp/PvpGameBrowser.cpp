/*
 * Builds a tabbed dialog whose page holds a grid with one row for each listed configuration. The
 * dialog frame sends a request through the PvP context on a timer, and the list frame observes
 * that context and adds a row on each OnUtConfigListed call. A row's background and its three
 * cells all receive the same Guid. The map and players cells observe the context too and update
 * themselves in place. A cell whose sort value has changed tells its row to sort again, and a
 * click on the background sends the row's Guid back through the context.
 */
#include "Game/Ui/Widgets/Pvp/PvpGameBrowser.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextDecode.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Pvp/PvpUtConfig.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"

#include <cstring>
#include <iterator>

namespace Ui {

namespace {

constexpr uint32_t CORNER_ICON = 16;
constexpr uint32_t BACKGROUND_BASE = 27;
constexpr uint32_t TITLE_STYLE = 117;
constexpr float MARGIN_LEFT = 15.0f, MARGIN_BOTTOM = 30.0f, MARGIN_RIGHT = 15.0f, MARGIN_TOP = 15.0f;
constexpr uint32_t PAGE_STYLES = 0x10;
constexpr uint32_t LIST_STYLES = 0xB0;
constexpr uint32_t GRID_STYLES = 0xB0;
constexpr uint32_t TEXT_STYLES = 0xA8;
constexpr int32_t CELL_TEXT_STYLE = 3;
constexpr uint32_t ROW_MOUSE = 17;
constexpr uint32_t FILL_LAYER = 0;

// The tabId of an entry must equal its index in TABS, because SelectTab uses the tab number as the
// index and asserts that the two match.
struct TabInfo {
    uint32_t tabId;
    FrameProc proc;
    uint32_t iconNormal;
    uint32_t iconHighlighted;
    uint32_t reserved;
    uint32_t textId;
};
const TabInfo TABS[GameBrowser::PVP_GAME_BROWSER_DIALOG_TABS] = {
    {0, &PvpServerList::CPvpServerListPageFrame::Proc, 156437, 156438, 0, GameBrowser::PVP_GAME_BROWSER_TEXT_TAB},
};

// Goes through the concrete class's FromFrameId and converts to the interface while C is still
// known. That gives the three cell classes one function type, which the column table can store.
template <typename C>
IServerCell* CellOf(FrameId frame) {
    return C::FromFrameId(frame);
}

// The three members of an entry must belong to the same cell class: proc creates the frame that
// compare and cell later turn back into an object. The entry's index is the column number given to
// the grid.
struct ColumnInfo {
    FrameProc proc;
    CtlGridSortHandler compare;
    IServerCell* (*cell)(FrameId frame);
};
const ColumnInfo COLUMNS[] = {
    {&CServerName::Proc, &CServerName::Compare, &CellOf<CServerName>},
    {&CServerMap::Proc, &CServerMap::Compare, &CellOf<CServerMap>},
    {&CServerPlayers::Proc, &CServerPlayers::Compare, &CellOf<CServerPlayers>},
};

bool SameGame(const Guid& a, const Guid& b) {
    return memcmp(&a, &b, sizeof(Guid)) == 0;
}

// A missing first cell sorts after a present second one.
template <typename C, typename F>
bool CompareCells(FrameId a, FrameId b, F after) {
    const C* first = a ? C::FromFrameId(a) : nullptr;
    const C* second = b ? C::FromFrameId(b) : nullptr;
    // With only the second cell missing, or both, the answer is false, so neither of two missing
    // cells sorts after the other.
    if (!first || !second)
        return !first && second;
    return after(*first, *second);
}

// Does nothing while the cell has no text child, for instance when creating it failed.
void SetCellText(FrameId cell, const wchar* coded) {
    if (const FrameId text = FrameGetChild(cell, 0))
        CtlTextSetText(text, coded);
}

// The pointer must have been stored as an ICtlGridCellNotify, because a cast from void* adjusts no
// address. OnUtConfigListed converts the row to that interface before storing it. Null means the
// cell is not attached to a row, and there is nothing to sort.
void TellRow(void* notify) {
    if (notify)
        static_cast<ICtlGridCellNotify*>(notify)->Resort();
}

// The configuration's rotation entry for the game's current rotation
// index; null when either is missing.
const PvpCommon::IPvpUtMapRotationData* CurrentRotation(const PvpClient::IContext* pvp, const Guid& game,
                                                          const PvpCommon::IPvpGame** live) {
    *live = nullptr;
    // Without a configuration the live game is not looked up at all, so the players cell then
    // shows 0 of 0.
    const PvpCommon::IPvpUtConfig* config = pvp ? pvp->FindUtConfig(game) : nullptr;
    if (!config)
        return nullptr;
    *live = pvp->FindGame(game);
    // A configuration without a live game falls back to rotation entry 0, so its row can still
    // show a map and a maximum.
    const uint32_t index = *live ? (*live)->GetRotationIndex() : 0;
    const PvpCommon::IPvpUtMapRotationData* rotation = config->GetRotation(index);
    if (!rotation)
        LogPrintf(LOG_ERROR, "Pvp: game configuration has no map rotation entry %u (currentMapRotationData != NULL)",
                  index);
    return rotation;
}

// Each call is matched by a StopObserving in the observer's destructor, with the same context and
// the same pointer.
void Observe(PvpClient::IContext* pvp, PvpClient::IPvpContextNotify* notify) {
    if (pvp)
        pvp->AddNotify(notify);
}

// Has to happen before the observer is gone, or the context could notify a destroyed object.
void StopObserving(PvpClient::IContext* pvp, PvpClient::IPvpContextNotify* notify) {
    if (pvp)
        pvp->RemoveNotify(notify);
}

}  // namespace

// The text control becomes child 0, which is where SetCellText and the size query look for it.
void PvpServerCellCreateText(FrameId cell, ICtlTextNotify* notify) {
    if (const FrameId text = FrameCreate(cell, TEXT_STYLES, 0, CtlTextProc, nullptr)) {
        FrameSetNotify(text, notify);
        CtlTextSetStyle(text, CELL_TEXT_STYLE);
    }
}

void PvpServerCellLayout(FrameId cell, FrameParam p1) {
    WidgetFitFirstChild(cell, p1.As<const FrameLayoutRec>());
}

// The cell is as large as its text measured within the offered width and height. Without an output
// vector or a text child nothing is written and the caller's value stands.
void PvpServerCellNativeSize(FrameId cell, FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        if (const FrameId text = FrameGetChild(cell, 0))
            *query->nativeSize = FrameMeasureNativeSize(text, {query->availableWidth, query->availableHeight});
}

// Walks both strings to the first folded difference and returns -1, 0 or 1. "Abc" against "abd"
// matches on a and b, then c is below d and gives -1. A prefix comes first because its terminator
// is the lowest value: "ab" against "abc" also gives -1. Letters outside A-Z compare by their
// character value.
int32_t PvpServerNameCompare(const wchar* a, const wchar* b) {
    a = a ? a : u"";
    b = b ? b : u"";
    auto fold = [](wchar c) { return static_cast<wchar>(c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c); };
    for (;; ++a, ++b) {
        const wchar x = fold(*a), y = fold(*b);
        if (x != y)
            return x < y ? -1 : 1;
        // Reached only when both characters are equal, so a zero here ends both strings at once
        // and neither is read past its end.
        if (!x)
            return 0;
    }
}

//============================================================================
// Dialog
//============================================================================

namespace GameBrowser {

void CPvpGameBrowserDialogFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    // Icon, background, margins, title and tabs belong to the parent dialog control; this frame
    // only holds the current page.
    const FrameId dialog = FrameGetParent(ThisFrame());
    CtlDialogSetCornerIcon(dialog, CORNER_ICON);
    CtlDialogSetBackgroundBase(dialog, BACKGROUND_BASE);
    CtlDialogSetBackgroundMask(dialog, 0);
    CtlDialogSetBackgroundMask2(dialog, 0);
    // The arguments run left, bottom, right, top. NativeSize reads the margins back to work out
    // the page's size.
    CtlDialogSetMargins(dialog, MARGIN_LEFT, MARGIN_BOTTOM, MARGIN_RIGHT, MARGIN_TOP);
    CtlDialogSetTitle(dialog, TextEncodeId(PVP_GAME_BROWSER_TEXT_TITLE), TITLE_STYLE);
    for (const TabInfo& tab : TABS)
        CtlDialogAddTab(dialog, {static_cast<int32_t>(tab.tabId), tab.iconNormal, tab.reserved, tab.iconHighlighted,
                                 tab.iconNormal, TextEncodeId(tab.textId)});
    // The tabs must exist before one is selected. No page is created here: SelectTab runs when the
    // tab-selected message reaches ControlMessage.
    CtlDialogSelectTab(dialog, 0);
    FrameTimerSet(ThisFrame(), PVP_GAME_BROWSER_TIMER, PVP_GAME_BROWSER_REFRESH_SECONDS);
}

// Replaces the page in child slot 0. An index outside TABS is logged and leaves the present page
// and m_activeTab as they were.
void CPvpGameBrowserDialogFrame::SelectTab(uint32_t tab) {
    if (tab >= PVP_GAME_BROWSER_DIALOG_TABS) {
        LogPrintf(LOG_ERROR, "Pvp: game browser tab %u out of range (tab < PVP_GAME_BROWSER_DIALOG_TABS)", tab);
        return;
    }
    const FrameId self = ThisFrame();
    // The old page goes first, so the slot is free for the new one and two pages do not exist side
    // by side.
    if (const FrameId old = FrameGetChild(self, 0))
        FrameDestroy(old);
    m_activeTab = tab;
    const TabInfo& info = TABS[tab];
    ASSERTMSG(info.tabId == m_activeTab, "tabInfo.tabId == m_activeTab");
    FrameCreate(self, PAGE_STYLES, 0, info.proc, nullptr);
}

void CPvpGameBrowserDialogFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_TIMER) {
        const FrameTimerMsg* timer = p1.As<const FrameTimerMsg>();
        if (!timer || timer->timerId != PVP_GAME_BROWSER_TIMER)
            return;
        // The context is asked for anew at each firing, so a firing without one just skips the
        // request.
        if (PvpClient::IContext* pvp = PvpClientContext())
            pvp->SendRequest58();
        // Set again after each firing, with or without a context; without this the requests would
        // end after the first one.
        FrameTimerSet(ThisFrame(), PVP_GAME_BROWSER_TIMER, PVP_GAME_BROWSER_REFRESH_SECONDS);
    } else if (msgId == FRAME_MSG_LAYOUT) {
        WidgetFitFirstChild(ThisFrame(), p1.As<const FrameLayoutRec>());
    }
}

void CPvpGameBrowserDialogFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    // A negative tab number turns into a very large unsigned one, -1 becoming 4294967295, and
    // SelectTab's range check rejects it.
    if (hdr.msgId == CTL_DIALOG_PAGE_MSG_TAB_SELECTED)
        if (const int32_t* tab = p1.As<const int32_t>())
            SelectTab(static_cast<uint32_t>(*tab));
}

// Subtracts the dialog's margins from the full window size. With the margins from Create that is
// 660 - 15 - 15 = 630 wide and 600 - 15 - 30 = 555 high.
int32_t CPvpGameBrowserDialogFrame::NativeSize(FrameParam p1) {
    const CtlDialogMargins m = CtlDialogGetMargins(FrameGetParent(ThisFrame()));
    if (Vec2* out = WidgetNativeSizeOut(p1))
        *out = {PVP_GAME_BROWSER_WIDTH - m.left - m.right, PVP_GAME_BROWSER_HEIGHT - m.top - m.bottom};
    return 0;
}

}  // namespace GameBrowser

//============================================================================
// Server list page and list
//============================================================================

namespace PvpServerList {

namespace {

// Claims the whole space on offer: a query with 630 by 555 available gets 630 by 555 back. The
// page and the list both answer this way, so the dialog's size passes down to the grid.
int32_t OfferedSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize = {query->availableWidth, query->availableHeight};
    return 0;
}

}  // namespace

void CPvpServerListPageFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    CreateChild<CPvpServerListListFrame>(ThisFrame(), LIST_STYLES, 0, nullptr, static_cast<ITFrameNotify*>(this));
}

void CPvpServerListPageFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT)
        WidgetFitFirstChild(ThisFrame(), p1.As<const FrameLayoutRec>());
}

int32_t CPvpServerListPageFrame::NativeSize(FrameParam p1) {
    return OfferedSize(p1);
}

// The context is fetched once and kept, so the destructor deregisters from the same one that
// Create registered with.
CPvpServerListListFrame::CPvpServerListListFrame() : m_pvp(PvpClientContext()) {}

CPvpServerListListFrame::~CPvpServerListListFrame() {
    StopObserving(m_pvp, this);
}

// Looked up on each call, so no stored pointer can outlive the grid. Callers check the result for
// null.
GridView::CCtlGridView* CPvpServerListListFrame::Grid() const {
    return GridView::CCtlGridView::FromFrameId(FrameGetChild(ThisFrame(), 0));
}

void CPvpServerListListFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameCreate(ThisFrame(), GRID_STYLES, 0, &GridView::CCtlGridView::Proc, static_cast<ICtlGridViewNotify*>(this));
    if (GridView::CCtlGridView* grid = Grid())
        for (uint32_t column = 0; column < std::size(COLUMNS); ++column)
            grid->AddColumnPlain(static_cast<int32_t>(column), COLUMNS[column].compare, 0);
    // The order matters. The grid and its columns exist before the first notification can add a
    // row, and observing starts before the request so that no answer to it is missed.
    Observe(m_pvp, this);
    if (m_pvp)
        m_pvp->SendRequest58();
}

void CPvpServerListListFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT)
        WidgetFitFirstChild(ThisFrame(), p1.As<const FrameLayoutRec>());
}

int32_t CPvpServerListListFrame::NativeSize(FrameParam p1) {
    return OfferedSize(p1);
}

// Rows and counter are reset together, so the next listing numbers its rows from 0 again.
void CPvpServerListListFrame::OnGamesCleared() {
    if (GridView::CCtlGridView* grid = Grid())
        grid->ClearRows();
    m_nextRowId = 0;
}

// Appends a row without searching for one that already shows this Guid. A relisting therefore
// relies on OnGamesCleared having emptied the grid first; a Guid listed twice in between gets two
// rows.
void CPvpServerListListFrame::OnUtConfigListed(const Guid& guid) {
    GridView::CCtlGridView* grid = Grid();
    if (!grid)
        return;
    const int32_t rowId = static_cast<int32_t>(m_nextRowId++);
    // The background needs the Guid as well, since it is the part of the row that handles the
    // click.
    const FrameId fillFrame = grid->SetRowBackground(rowId, &CServerFill::Proc);
    if (CServerFill* fill = fillFrame ? CServerFill::FromFrameId(fillFrame) : nullptr)
        fill->Init(guid);
    for (uint32_t column = 0; column < std::size(COLUMNS); ++column) {
        const FrameId cell = grid->SetCell(rowId, static_cast<int32_t>(column), COLUMNS[column].proc);
        // Must come before SetGame, which tells the row to sort through this very pointer.
        if (cell)
            FrameSetNotify(cell, static_cast<ICtlGridCellNotify*>(grid->GetRow(rowId)));
        if (IServerCell* object = cell ? COLUMNS[column].cell(cell) : nullptr)
            object->SetGame(guid);
    }
}

}  // namespace PvpServerList

//============================================================================
// Name cell
//============================================================================

void CServerName::SetGame(const Guid& game) {
    m_game = game;
    // Drops the previous name first, so a game without a name compares as empty and not under the
    // old one.
    m_name.SetCount(0);
    const PvpClient::IContext* pvp = PvpClientContext();
    const PvpCommon::IPvpUtConfig* config = pvp ? pvp->FindUtConfig(game) : nullptr;
    if (config && config->GetName()) {
        for (const wchar* c = config->GetName(); *c; ++c)
            m_name.Add(*c);
        // The terminator is stored as an element because the text parameter and GetSortKey read
        // the array as a plain string: "Abc" takes four elements.
        m_name.Add(0);
        SetCellText(ThisFrame(), TextEncodeIdArgs(PVP_SERVER_TEXT_NAME,
                                                  {TextParamString(TEXT_PARAM_LITERAL_FIRST, m_name.Ptr())}));
    } else {
        SetCellText(ThisFrame(), TextEncodeId(PVP_SERVER_TEXT_NAME));
    }
    TellRow(GetNotify());
}

// Returns 1 when the first name sorts after the second, otherwise 0, so equal names give 0 in both
// directions.
int32_t CServerName::Compare(FrameId a, FrameId b) {
    return CompareCells<CServerName>(a, b, [](const CServerName& x, const CServerName& y) {
        return PvpServerNameCompare(x.GetSortKey(), y.GetSortKey()) > 0;
    });
}

//============================================================================
// Map cell
//============================================================================

CServerMap::CServerMap() : m_pvp(PvpClientContext()) {
    Observe(m_pvp, this);
}

CServerMap::~CServerMap() {
    // A pending decode holds a raw pointer to this cell, and its callback would write into a
    // destroyed object if it were not cancelled.
    CancelDecode();
    StopObserving(m_pvp, this);
}

// Takes the map from the configuration's current rotation entry, or id 0 when there is none. Later
// changes arrive through OnGameUpdated.
void CServerMap::SetGame(const Guid& game) {
    m_game = game;
    const PvpCommon::IPvpGame* live = nullptr;
    const PvpCommon::IPvpUtMapRotationData* rotation = CurrentRotation(m_pvp, game, &live);
    Refresh(rotation ? rotation->GetMapId() : 0);
}

void CServerMap::OnGameUpdated(uint32_t typeByte, uint32_t mapId, uint32_t count, uint32_t maximum,
                               const Guid& guid) {
    (void)typeByte, (void)count, (void)maximum;
    // The cell observes the whole context, so updates for other games arrive here too and must be
    // filtered out.
    if (SameGame(guid, m_game))
        Refresh(mapId);
}

void CServerMap::CancelDecode() {
    if (m_decodePending)
        TextDecodeCancel(&CServerMap::OnDecoded, this);
    m_decodePending = false;
}

// Shows the map's coded name at once and requests its decoded form separately, because sorting
// needs readable characters.
void CServerMap::Refresh(uint32_t mapId) {
    // Without this, a late result for the previous map could overwrite the sort key of the new
    // one.
    CancelDecode();
    m_mapName.SetCount(0);
    Content::IContext* content = ContentContext();
    const auto* map = content ? Content::ContentDefCast<Content::CMapDef>(content->GetMapDef(mapId)) : nullptr;
    const wchar* coded = map ? ContentTextToString(map->m_TextName) : nullptr;
    // No content context, an unknown map and an empty name all end here. No decode follows, so the
    // row is told to sort now with an empty key.
    if (!coded || !*coded) {
        SetCellText(ThisFrame(), TextEncodeId(PVP_SERVER_TEXT_NO_MAP));
        TellRow(GetNotify());
        return;
    }
    SetCellText(ThisFrame(), coded);
    // Set before the call because OnDecoded clears it. If the callback ran at once, setting it
    // afterwards would leave it true with nothing pending.
    m_decodePending = true;
    TextDecodeCoded(coded, &CServerMap::OnDecoded, this);
}

// Decoder callback; self is the cell that Refresh passed. Null text is treated as empty and leaves
// just the terminator in the array, so the sort key is an empty string.
void CServerMap::OnDecoded(void* self, const wchar* text) {
    CServerMap* cell = static_cast<CServerMap*>(self);
    cell->m_mapName.SetCount(0);
    for (const wchar* c = text ? text : u""; *c; ++c)
        cell->m_mapName.Add(*c);
    cell->m_mapName.Add(0);
    cell->m_decodePending = false;
    // Refresh leaves the sort to this point, since the key is not known earlier.
    TellRow(cell->GetNotify());
}

int32_t CServerMap::Compare(FrameId a, FrameId b) {
    return CompareCells<CServerMap>(a, b, [](const CServerMap& x, const CServerMap& y) {
        return PvpServerNameCompare(x.GetSortKey(), y.GetSortKey()) > 0;
    });
}

//============================================================================
// Players cell
//============================================================================

CServerPlayers::CServerPlayers() : m_pvp(PvpClientContext()) {
    Observe(m_pvp, this);
}

CServerPlayers::~CServerPlayers() {
    StopObserving(m_pvp, this);
}

void CServerPlayers::SetGame(const Guid& game) {
    m_game = game;
    const PvpCommon::IPvpGame* live = nullptr;
    const PvpCommon::IPvpUtMapRotationData* rotation = CurrentRotation(m_pvp, game, &live);
    // The count comes from the live game and the maximum from the rotation entry. With no live
    // game and an entry for 16 players the cell shows 0 and 16.
    Show(live ? live->GetCount() : 0, rotation ? rotation->GetMaxPlayers() : 0);
}

void CServerPlayers::OnGameUpdated(uint32_t typeByte, uint32_t mapId, uint32_t count, uint32_t maximum,
                                   const Guid& guid) {
    (void)typeByte, (void)mapId;
    if (SameGame(guid, m_game))
        Show(count, maximum);
}

// Keeps just the count, which is the sort value; the maximum lives on only in the text.
void CServerPlayers::Show(uint32_t count, uint32_t maximum) {
    m_count = count;
    SetCellText(ThisFrame(), TextEncodeIdArgs(PVP_SERVER_TEXT_PLAYERS,
                                              {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, count),
                                               TextParamNumber(TEXT_PARAM_NUMERIC_FIRST + 1, maximum)}));
    TellRow(GetNotify());
}

int32_t CServerPlayers::Compare(FrameId a, FrameId b) {
    // Runs opposite to the name and map columns: the first cell sorts after the second when it has
    // fewer players. 3 against 8 gives 1, so the fuller game comes first.
    return CompareCells<CServerPlayers>(
        a, b, [](const CServerPlayers& x, const CServerPlayers& y) { return x.GetPlayerCount() < y.GetPlayerCount(); });
}

//============================================================================
// Row background
//============================================================================

void CServerFill::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameMouseEnable(ThisFrame(), ROW_MOUSE);
}

// Pressed takes priority when both flags are set, as they are after a press on a hovered row.
uint32_t CServerFill::FillColour() const {
    if (m_pressed)
        return PVP_SERVER_FILL_PRESSED;
    return m_hovered ? PVP_SERVER_FILL_HOVERED : 0;
}

void CServerFill::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    switch (msgId) {
        case FRAME_MSG_MOUSE_OVER:
            m_hovered = p1.Value() != 0;
            // Entering the row drops a held press, so a release after dragging out and back in
            // sends nothing. Leaving keeps the press.
            if (m_hovered)
                m_pressed = false;
            FrameInvalidateContent(self);
            break;
        case FRAME_MSG_MOUSE_DOWN:
            m_pressed = true;
            FrameInvalidateContent(self);
            break;
        case FRAME_MSG_MOUSE_UP: {
            const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
            // A release counts only if the press began on this row and is still held.
            if (!m_pressed)
                break;
            m_pressed = false;
            // A release without mouse data is treated as outside the row.
            m_hovered = mouse && mouse->inside;
            if (!m_hovered)
                break;
            FrameInvalidateContent(self);
            if (PvpClient::IContext* pvp = PvpClientContext())
                pvp->SendGameGuid(m_game);
            // Turning the mouse off stops further clicks on this row from sending the Guid again.
            // Only Create turns it on.
            FrameMouseEnable(self, 0);
            break;
        }
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                if (const uint32_t colour = FillColour())
                    WidgetDrawSolid(self, colour, rec->content, FILL_LAYER);
            break;
        default:
            break;
    }
}

}  // namespace Ui
