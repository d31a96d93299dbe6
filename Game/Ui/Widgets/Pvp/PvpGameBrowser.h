/*
 * Declares a chain of nested frames: dialog, page, list with its grid, and in each row three text
 * cells over a background fill. The cells share a template for their text child, layout and size,
 * and a one-method interface through which the list hands over the game. The list, the map cell
 * and the players cell also observe the PvP context, and their destructors end that. Until SetGame
 * has run, a cell's sort value is empty or 0, and the static Compare functions work from those
 * values alone.
 */
#pragma once
// The PvP game browser: a dialog with one tab, the server list, a grid of
// the running games (name, current map, players) filled from the PvP
// module's game list; a click on a row joins that game.

#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Game/Pvp/PvpClientContext.h"
#include "Game/Ui/Controls/CtlGridView.h"

namespace Ui {

class IPvpGameBrowserDialogFrame {
protected:
    ~IPvpGameBrowserDialogFrame() = default;
};
class IPvpServerListPageFrame {
protected:
    ~IPvpServerListPageFrame() = default;
};
class IPvpServerListListFrame {
protected:
    ~IPvpServerListListFrame() = default;
};
class IPvpServerListButtonBarFrameNotify {
protected:
    ~IPvpServerListButtonBarFrameNotify() = default;
};

// A cell of a server-list row: the game it shows.
class IServerCell {
public:
    virtual void SetGame(const Guid& game) = 0;

protected:
    // Protected, so the list can assign a game through this interface but cannot delete the cell
    // with it.
    ~IServerCell() = default;
};

namespace GameBrowser {

// Both the length of the TABS table and the bound SelectTab checks. Raising it needs a matching
// table entry, or the new tab would have a null frame procedure.
constexpr uint32_t PVP_GAME_BROWSER_DIALOG_TABS = 1;
constexpr uint32_t PVP_GAME_BROWSER_TIMER = 0;
constexpr float PVP_GAME_BROWSER_REFRESH_SECONDS = 5.0f;
// Width and height include the dialog's margins, which NativeSize takes off for the page.
constexpr float PVP_GAME_BROWSER_WIDTH = 660.0f;
constexpr float PVP_GAME_BROWSER_HEIGHT = 600.0f;
constexpr uint32_t PVP_GAME_BROWSER_TEXT_TITLE = 49314;
constexpr uint32_t PVP_GAME_BROWSER_TEXT_TAB = 46920;

class CPvpGameBrowserDialogFrame final : public TFrame<CPvpGameBrowserDialogFrame, IPvpGameBrowserDialogFrame> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    uint32_t GetActiveTab() const { return m_activeTab; }

private:
    void SelectTab(uint32_t tab);

    // Starts at 1, one past the only valid index, so GetActiveTab names no real tab until
    // SelectTab has succeeded.
    uint32_t m_activeTab = 1;
};

}  // namespace GameBrowser

namespace PvpServerList {

class CPvpServerListPageFrame final : public TFrame<CPvpServerListPageFrame, IPvpServerListPageFrame>,
                                      public IPvpServerListButtonBarFrameNotify {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
};

class CPvpServerListListFrame final : public TFrame<CPvpServerListListFrame, IPvpServerListListFrame>,
                                      public PvpClient::IPvpContextNotify,
                                      public ICtlGridViewNotify {
public:
    CPvpServerListListFrame();
    ~CPvpServerListListFrame();
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void OnGamesCleared() override;
    void OnUtConfigListed(const Guid& guid) override;

    GridView::CCtlGridView* Grid() const;
    uint32_t GetNextRowId() const { return m_nextRowId; }

private:
    // Null when there was no context at construction; the list then registers nowhere and sends no
    // request.
    PvpClient::IContext* m_pvp;
    // Id for the next row, and also the number of rows numbered since the list was last cleared.
    uint32_t m_nextRowId = 0;
};

}  // namespace PvpServerList

// Whether a sorts after b: A-Z folded to a-z, 16-bit characters; null is
// empty.
int32_t PvpServerNameCompare(const wchar* a, const wchar* b);

// Cell frame helpers: the text child, its layout and its size.
void PvpServerCellCreateText(FrameId cell, ICtlTextNotify* notify);
void PvpServerCellLayout(FrameId cell, FrameParam p1);
void PvpServerCellNativeSize(FrameId cell, FrameParam p1);

// A cell whose content is one text control, child 0.
template <typename C>
class TServerTextCell : public TFrame<C, IServerCell>, public ICtlTextNotify {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        // The explicit this-> is required: ThisFrame comes from a base class that depends on C,
        // which an unqualified name would not be looked up in.
        PvpServerCellCreateText(this->ThisFrame(), this);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_LAYOUT)
            PvpServerCellLayout(this->ThisFrame(), p1);
    }
    int32_t NativeSize(FrameParam p1) {
        PvpServerCellNativeSize(this->ThisFrame(), p1);
        return 0;
    }

    void OnLinkActivated(int32_t, const CtlTextLinkActivated*) override {}
    void OnLinkHover(int32_t, const CtlTextLinkHover*) override {}
    void OnFilterDecodedText(int32_t, TFArray<wchar>*) override {}
    // Left empty because the map cell obtains its readable name from its own decode request, not
    // from the text control.
    void OnTextDecoded(int32_t, uint32_t) override {}

protected:
    TServerTextCell() = default;
    ~TServerTextCell() = default;
};

class CServerName final : public TServerTextCell<CServerName> {
public:
    void SetGame(const Guid& game) override;
    // Points into m_name, so it holds only until the next SetGame refills the array. An empty
    // array gives an empty string, so Compare needs no null check.
    const wchar* GetSortKey() const { return m_name.Count() ? m_name.Ptr() : u""; }

    static int32_t Compare(FrameId a, FrameId b);

private:
    Guid m_game{};
    TFArray<wchar> m_name;
};

class CServerMap final : public TServerTextCell<CServerMap>, public PvpClient::IPvpContextNotify {
public:
    CServerMap();
    ~CServerMap();
    void SetGame(const Guid& game) override;
    // Empty from Refresh until the decode ends, so during that time the row sorts as if its map
    // had no name.
    const wchar* GetSortKey() const { return m_mapName.Count() ? m_mapName.Ptr() : u""; }
    bool IsDecodePending() const { return m_decodePending; }

    void OnGameUpdated(uint32_t typeByte, uint32_t mapId, uint32_t count, uint32_t maximum,
                       const Guid& guid) override;

    static int32_t Compare(FrameId a, FrameId b);

private:
    void Refresh(uint32_t mapId);
    void CancelDecode();
    // Static because the decoder takes a plain function and a void pointer, which carries the
    // cell.
    static void OnDecoded(void* self, const wchar* text);

    PvpClient::IContext* m_pvp;
    Guid m_game{};
    TFArray<wchar> m_mapName;
    // True while the decoder may still call back into this cell. Refresh and the destructor cancel
    // on the strength of it.
    bool m_decodePending = false;
};

class CServerPlayers final : public TServerTextCell<CServerPlayers>, public PvpClient::IPvpContextNotify {
public:
    CServerPlayers();
    ~CServerPlayers();
    void SetGame(const Guid& game) override;
    uint32_t GetPlayerCount() const { return m_count; }

    void OnGameUpdated(uint32_t typeByte, uint32_t mapId, uint32_t count, uint32_t maximum,
                       const Guid& guid) override;

    static int32_t Compare(FrameId a, FrameId b);

private:
    void Show(uint32_t count, uint32_t maximum);

    PvpClient::IContext* m_pvp;
    Guid m_game{};
    // Copy of the last count shown, so sorting needs no lookup in the context.
    uint32_t m_count = 0;
};

// The row's background: hovered and pressed fills; a release inside a
// pressed row joins its game.
class IServerFill {
protected:
    ~IServerFill() = default;
};

class CServerFill final : public TFrame<CServerFill, IServerFill> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    // Must be called before the row can be clicked, because a release sends m_game as it stands.
    void Init(const Guid& game) { m_game = game; }
    bool IsHovered() const { return m_hovered; }
    bool IsPressed() const { return m_pressed; }
    // 0xAARRGGBB of the fill; 0 for none.
    uint32_t FillColour() const;

private:
    Guid m_game{};
    bool m_hovered = false;
    // Set by a press and cleared by a release or by the pointer entering again, independently of
    // m_hovered.
    bool m_pressed = false;
};

constexpr uint32_t PVP_SERVER_TEXT_NAME = 49787;
constexpr uint32_t PVP_SERVER_TEXT_NO_MAP = 49789;
constexpr uint32_t PVP_SERVER_TEXT_PLAYERS = 47192;
// This and the hover colour have an alpha byte of 0xFF, so they cover fully. A fill colour must
// not be 0, which stands for no fill.
constexpr uint32_t PVP_SERVER_FILL_PRESSED = 0xFF6CD0BEu;
constexpr uint32_t PVP_SERVER_FILL_HOVERED = 0xFF91DF91u;

}  // namespace Ui
