/*
 * Presents an instance offer in one of two forms and sends the player's choice to the instance
 * context. Both forms derive from TJoinDialog, which keeps the offer's group index and the
 * character, and closes the dialog when the offer is withdrawn or the character is lost. The plain
 * form makes a row for each entry, and a row reports its clicks to the dialog with its content id.
 * The dungeon form sorts the entries into a story and a repeatable one, with a button for each.
 * Create takes the offer before the character and closes if either is missing.
 */
#include "Game/Ui/Widgets/Dialog/DlgInstanceJoin.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharNotify.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Instance/InsCliContext.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Dialog/DlgLayout.h"

#include <algorithm>

namespace {

using InstanceOffer = InstanceClient::InstanceJoinable;
using InstanceOfferEntry = InstanceClient::InstanceEntry;

constexpr uint32_t DIALOG_INSTANCE_JOIN = 21;
constexpr uint32_t CHILD_STYLES = FRAME_STYLE_PARENT_LAYOUT;
constexpr uint32_t BUTTON_MOUSE = 23;
constexpr float GAP = DLG_GAP;
constexpr float DUNGEON_GAP = 20.0f;
constexpr float DUNGEON_MIN_WIDTH = 500.0f;
constexpr int32_t ROW_CODES_END = 100;
constexpr uint32_t TEXT_ROW_JOIN = 48630;
constexpr uint32_t TEXT_ROW_LEAVE = 49263;
constexpr uint32_t TEXT_DUNGEON_TITLE = 59853;
constexpr uint32_t TEXT_STORY_BESIDE_REPEATABLE = 59852;
constexpr uint32_t TEXT_STORY_ALONE = 59851;
constexpr uint32_t TEXT_REPEATABLE = 59850;
constexpr uint32_t TEXT_LEAVE = 47251;
constexpr int32_t TITLE_STYLE = 11;
constexpr int32_t FLAVOR_STYLE = 4;

// The id comes from the offer and may have no definition, so both callers test the result for
// null.
const Content::CInstanceEntryDef* EntryDef(uint32_t contentId) {
    return Content::ContentDefCast<Content::CInstanceEntryDef>(ContentContext()->GetInstanceEntry(contentId));
}

// Accepts null, so it can follow straight on a lookup. The result needs its own check, as an entry
// may come without a usable map.
const Content::CMapDef* MapOf(const Content::CInstanceEntryDef* entry) {
    return entry ? Content::ContentDefCast<Content::CMapDef>(entry->GetMap()) : nullptr;
}

FrameId Button(FrameId parent, int32_t code, const wchar* text) {
    const FrameId button = FrameCreate(parent, CHILD_STYLES, code, CtlBtnStandardProc, text);
    FrameMouseEnable(button, BUTTON_MOUSE);
    return button;
}

// The observers both forms share: the offer withdrawn for the dialog's
// group, and the character dying, downed or going, close the dialog.
template <typename CX>
class TJoinDialog : public TCtlInstance<CX>,
                    public CharClient::ICharacterNotify,
                    public InstanceClient::IContextNotify {
public:
    // The instance is observed from construction on, the character only from TakeCharacter, once
    // the offer has been accepted.
    TJoinDialog() : m_dialog(DIALOG_INSTANCE_JOIN) {
        if (InstanceClient::IContext* instance = InstanceClientContext())
            instance->AddNotify(this);
    }
    // m_character is null unless TakeCharacter registered with it, and null again after OnDestroy,
    // so that registration is undone only once.
    ~TJoinDialog() {
        if (InstanceClient::IContext* instance = InstanceClientContext())
            instance->RemoveNotify(this);
        if (m_character)
            m_character->RemoveNotify(this);
    }
    // Observers are registered by address. A copy would not be registered, yet its destructor
    // would unregister.
    TJoinDialog(const TJoinDialog&) = delete;
    TJoinDialog& operator=(const TJoinDialog&) = delete;

    void OnJoinableRemoved(uint32_t groupIndex) override {
        // The withdrawal names a group, and one for another group leaves this dialog open.
        if (groupIndex == m_groupIndex)
            FrameClose(this->ThisFrame());
    }
    void OnDeath(CharClient::ICharacter* character, const CharClient::CharLifeRecord*) override {
        ASSERTMSG(m_character == character, "m_character == character");
        FrameClose(this->ThisFrame());
    }
    void OnDowned(CharClient::ICharacter* character, const CharClient::CharLifeRecord*) override {
        ASSERTMSG(m_character == character, "m_character == character");
        FrameClose(this->ThisFrame());
    }
    void OnDestroy(CharClient::ICharacter* character) override {
        ASSERTMSG(m_character == character, "m_character == character");
        // The character is dropped before the close, so the destructor does not unregister from it
        // again.
        if (m_character)
            m_character->RemoveNotify(this);
        m_character = nullptr;
        FrameClose(this->ThisFrame());
    }

protected:
    // The offer of the create parameter, or null (the dialog then closes).
    const InstanceOffer* TakeOffer(const FrameParam* createParam) {
        const InstanceOffer* offer = createParam ? createParam->As<const InstanceOffer>() : nullptr;
        ASSERTMSG(offer, "msg.createParam");
        // Only the group index is kept. The offer goes back to Create for use there, and neither
        // form stores the pointer.
        if (offer)
            m_groupIndex = offer->instanceEntryGroupIndex;
        return offer;
    }
    // On false nothing has been registered and the caller closes the dialog. On true m_character
    // is set, which HasProgress relies on.
    bool TakeCharacter() {
        const CharClient::CContext* chars = CharClientContext();
        m_character = chars ? chars->GetControlledCharacter() : nullptr;
        if (!m_character) {
            LogPrintf(LOG_ERROR, "Ui: an instance offer came without a controlled character (m_character)");
            return false;
        }
        m_character->AddNotify(this);
        return true;
    }
    // Sends the group index with the chosen entry's content id, then closes without waiting for an
    // answer. The id is taken by value, because the plain form reads it out of a row that goes
    // away with the dialog.
    void Join(uint32_t contentId) {
        if (InstanceClient::IContext* instance = InstanceClientContext())
            instance->RequestJoin(m_groupIndex, contentId);
        if (FrameIsValid(this->ThisFrame()))
            FrameClose(this->ThisFrame());
    }

    CharClient::ICharacter* m_character = nullptr;
    uint32_t m_groupIndex = 0;

private:
    Ui::CDialogBase m_dialog;
};

}  // namespace

// One story entry is enough, whatever the others are, but FLAG2 rules the dungeon form out before
// the entries are looked at. An entry without a definition is skipped here, while TakeEntries
// turns the whole offer down for it. A null or empty offer gives false.
bool DlgInstanceJoinIsDungeon(const InstanceOffer* offer) {
    if (!offer || (offer->joinableFlags & InstanceClient::INSTANCE_JOINABLE_FLAG2))
        return false;
    for (const InstanceOfferEntry& offered : offer->validInstanceEntries) {
        const Content::CInstanceEntryDef* entry = EntryDef(offered.instanceEntryDataId);
        if (entry && entry->GetType() == INSTANCE_ENTRY_TYPE_STORY)
            return true;
    }
    return false;
}

//============================================================================
// Plain form
//============================================================================

namespace Ui::DialogInstanceJoin {

class IInstanceEntryFrame {
public:
    virtual void Init(const InstanceOfferEntry& entry) = 0;

protected:
    // Protected and not virtual, so a row cannot be deleted through the interface, which takes no
    // part in ownership.
    ~IInstanceEntryFrame() = default;
};

// A row is created empty and filled by Init, since its create parameter is null. Its buttons
// decide nothing themselves: a click becomes a join or leave notification to the dialog, carrying
// the row's content id.
class CInstanceEntryFrame final : public TFrame<CInstanceEntryFrame, IInstanceEntryFrame> {
public:
    void Init(const InstanceOfferEntry& entry) override {
        const FrameId self = ThisFrame();
        Button(self, INSTANCE_ENTRY_CHILD_JOIN, TextEncodeId(TEXT_ROW_JOIN));
        Button(self, INSTANCE_ENTRY_CHILD_LEAVE, TextEncodeId(TEXT_ROW_LEAVE));
        FrameMouseEnable(FrameCreate(self, CHILD_STYLES, INSTANCE_ENTRY_CHILD_LABEL, CtlTextProc, entry.text.c_str()),
                         0);
        m_contentId = entry.instanceEntryDataId;
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        WidgetRouteChildAndLayout(this, msgId, p1);
    }

    void ChildNotify(const FrameNotifyRec& rec) {
        if (rec.notifyId != CTL_BTN_NOTIFY_CLICKED)
            return;
        // The notification carries the address of a member, so the receiver has to read the id
        // while the row still exists.
        if (rec.childCode == INSTANCE_ENTRY_CHILD_JOIN)
            FrameNotifyParent(ThisFrame(), INSTANCE_ENTRY_NOTIFY_JOIN, 0, &m_contentId);
        else if (rec.childCode == INSTANCE_ENTRY_CHILD_LEAVE)
            FrameNotifyParent(ThisFrame(), INSTANCE_ENTRY_NOTIFY_LEAVE, 0, &m_contentId);
    }

    void Layout(const FrameLayoutRec& rec) {
        DlgPlaceTextOverButtons(ThisFrame(), rec.content, INSTANCE_ENTRY_CHILD_LABEL, INSTANCE_ENTRY_CHILD_JOIN,
                                INSTANCE_ENTRY_CHILD_LEAVE, false);
    }

    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        // The label sits over the buttons, so the widths are compared and the heights added, with
        // one gap on each axis. A label of 200 by 30 over buttons of 160 by 24 gives 200 + GAP by
        // 54 + GAP.
        const DlgTextOverButtonsSizes sizes = DlgMeasureTextOverButtons(
            ThisFrame(), INSTANCE_ENTRY_CHILD_LABEL, INSTANCE_ENTRY_CHILD_JOIN, INSTANCE_ENTRY_CHILD_LEAVE);
        *query->nativeSize = {std::max(sizes.text.x, sizes.buttons.x) + GAP, sizes.text.y + sizes.buttons.y + GAP};
        return 0;
    }

private:
    uint32_t m_contentId = UINT32_MAX;
};

// Rows have the child codes 0, 1, 2 and so on in the order of the offer, so Layout and NativeSize
// find them by index alone.
class CInstanceJoinDialogFrame final : public TJoinDialog<CInstanceJoinDialogFrame> {
public:
    void Create(const FrameParam* createParam) {
        const FrameId self = ThisFrame();
        const InstanceOffer* offer = TakeOffer(createParam);
        if (!offer || !TakeCharacter()) {
            FrameClose(self);
            return;
        }
        // The offer comes from the server: rows past the last code are left out.
        const uint32_t count = offer->validInstanceEntries.Count();
        const uint32_t rows = std::min(count, INSTANCE_JOIN_ROWS_MAX);
        if (rows < count)
            LogPrintf(LOG_ERROR, "Ui: an instance offer of %u entries shows its first %u", count, rows);
        for (uint32_t i = 0; i < rows; ++i) {
            const FrameId row = FrameCreate(self, CHILD_STYLES, static_cast<int32_t>(i), CInstanceEntryFrame::Proc,
                                            nullptr);
            if (CInstanceEntryFrame* entry = CInstanceEntryFrame::FromFrameId(row))
                entry->Init(offer->validInstanceEntries[i]);
        }
        // Still zero while the rows are being created, so a layout or size query arriving in that
        // time counts none of them.
        m_rows = rows;
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        WidgetRouteChildAndLayout(this, msgId, p1);
    }

    void ChildNotify(const FrameNotifyRec& rec) {
        if (rec.childCode > ROW_CODES_END)
            return;
        // The data points into the row, and the id is copied into the call before Join closes the
        // dialog. A join without data is ignored; a leave needs none.
        if (rec.notifyId == INSTANCE_ENTRY_NOTIFY_JOIN && rec.data)
            Join(*static_cast<const uint32_t*>(rec.data));
        else if (rec.notifyId == INSTANCE_ENTRY_NOTIFY_LEAVE)
            FrameClose(ThisFrame());
    }

    void Layout(const FrameLayoutRec& rec) {
        RectF m = rec.content;
        // Each row fills the width and uses up its own height, so the rows stack from the top in
        // code order.
        for (uint32_t i = 0; i < m_rows; ++i)
            FramePlaceInMargins(FrameGetChild(ThisFrame(), static_cast<int32_t>(i)),
                                FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_FILL_WIDTH |
                                    FRAME_MARGINS_PLACE_CONSUME_HEIGHT,
                                &m, nullptr);
    }

    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        Vec2 size = {0.0f, 0.0f};
        // Rows of 200 by 50 and 260 by 40 give 260 by 90; an offer without entries gives zero by
        // zero.
        for (uint32_t i = 0; i < m_rows; ++i) {
            const Vec2 row = FrameGetNativeSize(FrameGetChild(ThisFrame(), static_cast<int32_t>(i)));
            size.x = std::max(size.x, row.x);
            size.y += row.y;
        }
        *query->nativeSize = size;
        return 0;
    }

private:
    uint32_t m_rows = 0;
};

}  // namespace Ui::DialogInstanceJoin

int32_t DlgInstanceJoinProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::DialogInstanceJoin::CInstanceJoinDialogFrame::Proc(hdr, p1, p2);
}

//============================================================================
// Dungeon form
//============================================================================

namespace Ui::DialogDungeonInstanceJoin {

// Has a story button and, if the offer includes one, a repeatable button beside it. A story entry
// is required, so once Create has got past its checks m_dungeonStory can be used without a test,
// while m_dungeonRepeatable may be null.
class CDungeonInstanceJoinDialogFrame final : public TJoinDialog<CDungeonInstanceJoinDialogFrame> {
public:
    void Create(const FrameParam* createParam) {
        const FrameId self = ThisFrame();
        const InstanceOffer* offer = TakeOffer(createParam);
        // The order counts. TakeEntries turns a bad offer down before the character is registered
        // with, and HasProgress reads the m_character that TakeCharacter sets.
        if (!offer || !TakeEntries(*offer) || !TakeCharacter() || !HasProgress()) {
            FrameClose(self);
            return;
        }
        // The repeatable entry, when offered, supplies the title and the flavour text. The result
        // is not null, because TakeEntries has found a story entry.
        const Content::CInstanceEntryDef* shown = m_dungeonRepeatable ? m_dungeonRepeatable : m_dungeonStory;
        const Content::CMapDef* shownMap = MapOf(shown);
        const wchar* title = TextEncodeIdArgs(
            TEXT_DUNGEON_TITLE,
            {TextParamString(TEXT_PARAM_SEGMENT_FIRST, shownMap ? ContentTextToString(shownMap->m_TextName) : u"")});
        const FrameId titleId = FrameCreate(self, CHILD_STYLES, DUNGEON_JOIN_CHILD_TITLE, CtlTextProc, title);
        CtlTextSetStyle(titleId, TITLE_STYLE);
        // The flavour frame exists only for an entry with dialogue text, so Layout and NativeSize
        // have to ask for it.
        if (shown->m_TextDialogue) {
            const FrameId flavor = FrameCreate(self, CHILD_STYLES, DUNGEON_JOIN_CHILD_FLAVOR, CtlTextProc,
                                               ContentTextToString(shown->m_TextDialogue));
            CtlTextSetStyle(flavor, FLAVOR_STYLE);
        }
        // The story button is worded differently when a repeatable one stands beside it. The
        // number is the first level of the story entry's own map, even if the title names the
        // repeatable entry's.
        Button(self, DUNGEON_JOIN_CHILD_STORY,
               TextEncodeIdArgs(m_dungeonRepeatable ? TEXT_STORY_BESIDE_REPEATABLE : TEXT_STORY_ALONE,
                                {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, FirstLevel(m_dungeonStory))}));
        if (m_dungeonRepeatable)
            Button(self, DUNGEON_JOIN_CHILD_REPEATABLE,
                   TextEncodeIdArgs(TEXT_REPEATABLE,
                                    {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, FirstLevel(m_dungeonRepeatable))}));
        Button(self, DUNGEON_JOIN_CHILD_LEAVE, TextEncodeId(TEXT_LEAVE));
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        WidgetRouteChildAndLayout(this, msgId, p1);
    }

    void ChildNotify(const FrameNotifyRec& rec) {
        if (rec.notifyId != CTL_BTN_NOTIFY_CLICKED)
            return;
        switch (rec.childCode) {
            case DUNGEON_JOIN_CHILD_STORY:
                // Needs no test: the button is created only after a story entry has been found.
                Join(m_dungeonStory->GetDataId());
                break;
            case DUNGEON_JOIN_CHILD_REPEATABLE:
                if (m_dungeonRepeatable)
                    Join(m_dungeonRepeatable->GetDataId());
                break;
            case DUNGEON_JOIN_CHILD_LEAVE:
                FrameClose(ThisFrame());
                break;
            default:
                break;
        }
    }

    // Works down from the top: title, flavour if there is one, a gap of 20, the join buttons, then
    // Leave. The y1 edge is the top one, so heights are subtracted from it.
    void Layout(const FrameLayoutRec& rec) {
        RectF m = rec.content;
        constexpr uint32_t ROW = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_FILL_WIDTH |
                                 FRAME_MARGINS_PLACE_CONSUME_HEIGHT;
        FramePlaceInMargins(Child(DUNGEON_JOIN_CHILD_TITLE), ROW, &m, nullptr);
        if (const FrameId flavor = Child(DUNGEON_JOIN_CHILD_FLAVOR))
            FramePlaceInMargins(flavor, ROW, &m, nullptr);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, DUNGEON_GAP);
        const FrameId story = Child(DUNGEON_JOIN_CHILD_STORY);
        const FrameId repeatable = Child(DUNGEON_JOIN_CHILD_REPEATABLE);
        const float rowHeight = JoinButtonsSize().y;
        if (repeatable) {
            // Both as wide as the wider, each centred in its half.
            const float width = JoinButtonsSize().x;
            // With content from 0 to 500 and a common width of 180, half is 250 and 70 of it is
            // spare, so the story button starts at 35 and the repeatable one at 285.
            const float half = (m.x1 - m.x0) / 2.0f;
            const float top = m.y1;
            for (const auto& [button, x0] : {std::pair{story, m.x0}, std::pair{repeatable, m.x0 + half}}) {
                const float h = FrameGetNativeSize(button).y;
                FrameSetPlacement(button, {x0 + (half - width) / 2.0f, top - h}, {width, h});
            }
        } else {
            // The strip is a copy cut from the top of what is left, so centring the lone button
            // does not change m. The join row's height is taken off m once, below, for both
            // branches.
            RectF row = {m.x0, m.y1 - rowHeight, m.x1, m.y1};
            FramePlaceInMargins(story, FRAME_MARGINS_PLACE_CENTER, &row, nullptr);
        }
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, rowHeight);
        const FrameId leave = Child(DUNGEON_JOIN_CHILD_LEAVE);
        const float leaveHeight = FrameGetNativeSize(leave).y;
        RectF row = {m.x0, m.y1 - leaveHeight, m.x1, m.y1};
        FramePlaceInMargins(leave, FRAME_MARGINS_PLACE_CENTER, &row, nullptr);
    }

    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        const Vec2 title = FrameGetNativeSize(Child(DUNGEON_JOIN_CHILD_TITLE));
        const Vec2 buttons = JoinButtonsSize();
        // Twice the wider button, because Layout gives both the same width in equal halves.
        // Buttons of 280 need 560, which exceeds the minimum of 500; buttons of 200 need 400, and
        // 500 stands unless the title is wider.
        const float row = Child(DUNGEON_JOIN_CHILD_REPEATABLE) ? 2.0f * buttons.x : buttons.x;
        const float width = std::max({DUNGEON_MIN_WIDTH, title.x, row});
        float flavor = 0.0f;
        // The height of the flavour text is measured at the width just settled, so the width has
        // to be worked out first.
        if (const FrameId text = Child(DUNGEON_JOIN_CHILD_FLAVOR))
            flavor = FrameMeasureNativeSize(text, {width, 0.0f}).y;
        *query->nativeSize = {width, title.y + flavor + buttons.y + DUNGEON_GAP +
                                         FrameGetNativeSize(Child(DUNGEON_JOIN_CHILD_LEAVE)).y};
        return 0;
    }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }

    // The wider and the taller of the join buttons.
    Vec2 JoinButtonsSize() const {
        // Width and height may come from different buttons: 180 by 24 and 150 by 30 give 180 by
        // 30. A missing repeatable button is skipped.
        Vec2 size = {0.0f, 0.0f};
        for (int32_t code : {DUNGEON_JOIN_CHILD_STORY, DUNGEON_JOIN_CHILD_REPEATABLE})
            if (const FrameId button = Child(code)) {
                const Vec2 s = FrameGetNativeSize(button);
                size = {std::max(size.x, s.x), std::max(size.y, s.y)};
            }
        return size;
    }

    static uint32_t FirstLevel(const Content::CInstanceEntryDef* entry) {
        const Content::CMapDef* map = MapOf(entry);
        // A negative level is raised to 0 before the cast, which would turn -1 into 4294967295. An
        // entry without a map gives 0 as well.
        return map ? static_cast<uint32_t>(std::max(map->m_LevelRange[0], 0)) : 0;
    }

    // The entries name content: one without a definition, or an offer
    // without a story entry, is logged and the dialog is left out.
    bool TakeEntries(const InstanceOffer& offer) {
        // If several entries share a type the last one is kept, and other types are passed over.
        // Stopping halfway may leave a member set, but Create then closes the dialog.
        for (const InstanceOfferEntry& offered : offer.validInstanceEntries) {
            const Content::CInstanceEntryDef* entry = EntryDef(offered.instanceEntryDataId);
            if (!entry) {
                LogPrintf(LOG_ERROR, "Ui: instance entry %u has no definition (instanceEntry)",
                          offered.instanceEntryDataId);
                return false;
            }
            if (entry->GetType() == INSTANCE_ENTRY_TYPE_REPEATABLE)
                m_dungeonRepeatable = entry;
            else if (entry->GetType() == INSTANCE_ENTRY_TYPE_STORY)
                m_dungeonStory = entry;
        }
        if (!m_dungeonStory)
            LogPrintf(LOG_ERROR, "Ui: a dungeon offer without a story entry (m_dungeonStory)");
        return m_dungeonStory != nullptr;
    }

    // Call it only after TakeCharacter has succeeded, as m_character is used without a test. It
    // checks that the character has a player and reads nothing from it.
    bool HasProgress() const {
        const CharClient::CPlayer* player = m_character->GetPlayer();
        if (!player)
            LogPrintf(LOG_ERROR, "Ui: the dungeon offer's character has no player (player)");
        return player != nullptr;
    }

    // Null when the offer has no repeatable entry, which decides on the second button, the story
    // button's wording and the source of the title.
    const Content::CInstanceEntryDef* m_dungeonRepeatable = nullptr;
    const Content::CInstanceEntryDef* m_dungeonStory = nullptr;
};

}  // namespace Ui::DialogDungeonInstanceJoin

int32_t DlgDungeonInstanceJoinProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::DialogDungeonInstanceJoin::CDungeonInstanceJoinDialogFrame::Proc(hdr, p1, p2);
}
