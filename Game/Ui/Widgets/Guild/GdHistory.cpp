/*
 * Shows a guild's history as a list of entries, newest first, filtered by a UI type. CList follows
 * the represented guild, reads its events when the type is set, and adds later ones as they are
 * reported. Each event that passes GuildHistoryEventIsShown gets a CEntryWrapper, which creates
 * the entry class matching the event type plus an age display, and hands the event on through
 * IEntryCommon. The entries keep plain pointers to the events, which must therefore outlive them.
 * SetType has to be called before anything is listed.
 */
#include "Game/Ui/Widgets/Guild/GdHistory.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTextMarkup.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefLogic.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Portal/PortalModel.h"
#include "Game/Ui/Controls/CtlGridView.h"
#include "Game/Ui/Controls/CtlTextDataLink.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/Common/SimpleTime.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Guild/GdShared.h"
#include "Game/Ui/Widgets/Guild/GuildDialog.h"

#include <algorithm>
#include <string>

namespace Ui::GuildHistory {

using GuildDialog::GuildCreateImage;
using GuildDialog::GuildCreateText;
using GuildDialog::GuildObject;
using GuildDialog::GuildMeasure;
using GuildDialog::GuildPlace;

namespace {

// Indexed by event type, giving the UI type it is listed under. The first two event types share UI
// type 1. No event maps to 0, because CList takes 0 to mean that events are not filtered by type.
constexpr uint32_t s_historyListTypeMap[GUILD_HISTORY_LIST_TYPES] = {1, 1, 2, 3};
// Indexed by UI type. The text ids do not rise with the index, so they cannot be worked out from a
// base id.
constexpr uint32_t s_uiTypeNames[HISTORY_LIST_UI_TYPES] = {189991, 189993, 189992, 189994};
constexpr uint32_t TEXT_COMBINED = 94414;
constexpr uint32_t TEXT_PARTICIPANTS = 47549;
constexpr uint32_t TEXT_DATE = 46200;
constexpr uint32_t TEXT_MOTD = 46732;
// Map whose name is shown when the content has no definition for the requested map id.
constexpr uint32_t MAP_FALLBACK = 15;
// Size the influence icon is placed at. It is created with 32, so layout and NativeSize have to
// use this value instead.
constexpr float ICON_SHOWN = 16.0f;

using GuildDialog::GUILD_ART_INFLUENCE_NEGATIVE;
using GuildDialog::GUILD_ART_INFLUENCE_POSITIVE;
using GuildDialog::GUILD_TEXT_LITERAL;
using GuildDialog::GUILD_TEXT_UNKNOWN_NAME;

// Wraps plain characters in a coded text, the form the text controls and text parameters here are
// given. Null is treated as an empty string.
const wchar* Literal(const wchar* text) {
    return TextEncodeIdArgs(GUILD_TEXT_LITERAL, {TextParamString(7, text ? text : u"")});
}
// Puts digits in front from the lowest up, so 305 grows as 5, 05, 305. The loop body runs before
// the test, which makes 0 come out as one digit and not as an empty string.
std::u16string Number(uint64_t value, bool negative = false) {
    std::u16string out;
    do {
        out.insert(out.begin(), static_cast<char16_t>(u'0' + value % 10));
        value /= 10;
    } while (value);
    return negative ? u"-" + out : out;
}
std::u16string Signed(int32_t value) {
    // The value is widened to 64 bits before it is negated, so the lowest int32_t works too:
    // -2147483648 has the magnitude 2147483648, which does not fit in int32_t.
    return Number(value < 0 ? 0 - static_cast<uint64_t>(static_cast<int64_t>(value)) : static_cast<uint64_t>(value),
                  value < 0);
}

const PortalClient::IUser* FindUser(const Guid* id) {
    // A null id gives no portal context and so no user, which lets callers pass on ids that may be
    // absent.
    PortalClient::IContext* portal = id ? PortalModelContext() : nullptr;
    return portal ? portal->FindUser(*id) : nullptr;
}
const wchar* DisplayName(const PortalClient::IUser* user) {
    const wchar* name = user ? user->GetDisplayName() : nullptr;
    // An empty name counts as no name, so callers have just null to test for.
    return name && name[0] ? name : nullptr;
}
// Puts the name in quoted markup on one line, so that characters in a player's name are not read
// as markup. A user without a name gets the unknown-name text, so the result can go straight into
// a text parameter.
const wchar* ParticipantName(const Guid* id) {
    const wchar* name = DisplayName(FindUser(id));
    return name ? MarkupQuoteCoded(GuildDialog::GUILD_TEXT_LITERAL, name, MARKUP_QUOTE_ONE_LINE)
                : TextEncodeId(GUILD_TEXT_UNKNOWN_NAME);
}

// Tries the requested map, then the fallback map, then the unknown-name text. A definition with a
// text id uses that text, otherwise its raw map name is wrapped by Literal.
const wchar* MapName(uint32_t mapId) {
    Content::IContext* content = ContentContext();
    const auto* def = content ? reinterpret_cast<const Content::CMapDef*>(content->GetMapDef(mapId)) : nullptr;
    if (!def && content)
        def = reinterpret_cast<const Content::CMapDef*>(content->GetMapDef(MAP_FALLBACK));
    // The content lacks the fallback map too: the name is unknown.
    if (!def)
        return TextEncodeId(GUILD_TEXT_UNKNOWN_NAME);
    if (def->m_TextName)
        return ContentTextToString(def->m_TextName);
    return Literal(def->m_MapName.str);
}

// The name text of the content definition of a uid, whatever its type.
const wchar* ContentName(uint32_t uid) {
    Content::IContext* content = ContentContext();
    // Without a content context the lookup is made with a null definition. A text id of 0 means
    // there is no name.
    const uint32_t text = ContentDefTextName(content ? content->FindByUidAnyType(uid) : nullptr);
    return text ? ContentTextToString(text) : TextEncodeId(GUILD_TEXT_UNKNOWN_NAME);
}

// Converts the event time from seconds to local calendar fields. Day, month and year go in as
// separate parameters, so the text itself decides their order.
const wchar* DateText(uint32_t seconds) {
    TimeDesc desc = {};
    TimeFileTimeToDesc(&desc, TimeFileTimeToLocal(TimeSecondsToFileTime(seconds)));
    return TextEncodeIdArgs(TEXT_DATE, {TextParamNumber(2, static_cast<uint32_t>(desc.day)),
                                        TextParamNumber(3, static_cast<uint32_t>(desc.month)),
                                        TextParamNumber(4, static_cast<uint32_t>(desc.year))});
}

// Starts a fresh enumeration and takes its first id. GuildHistorySingleText checks the id count
// before it calls this.
const Guid* FirstParticipant(const GuildClient::IGuildHistoryListEventInfluenceSingle* single) {
    uint32_t index = 0;
    return single->EnumIds(&index);
}

}  // namespace

uint32_t GuildHistoryUiTypeName(uint32_t uiType) {
    ASSERTMSG(uiType < HISTORY_LIST_UI_TYPES, "type < HISTORY_LIST_UI_TYPES");
    // An out-of-range type falls back to the name of type 0, so the table is not read past its
    // end.
    return uiType < HISTORY_LIST_UI_TYPES ? s_uiTypeNames[uiType] : s_uiTypeNames[0];
}

// An unknown event type yields HISTORY_LIST_UI_TYPES, a value CList::SetType refuses, so it cannot
// match a list's chosen type.
uint32_t GuildHistoryUiTypeOf(uint32_t eventType) {
    return eventType < GUILD_HISTORY_LIST_TYPES ? s_historyListTypeMap[eventType] : HISTORY_LIST_UI_TYPES;
}

// CList::Add asks this before it creates an item. It checks that the event carries the data its
// type calls for, since an entry without that data would come out empty.
bool GuildHistoryEventIsShown(const GuildClient::IGuildHistoryListEvent* event) {
    if (!event)
        return false;
    switch (event->GetType()) {
        case GUILD_HISTORY_LIST_TYPE_INFLUENCE_COMBINED:
            return event->GetInfluenceCombined() != nullptr;
        case GUILD_HISTORY_LIST_TYPE_INFLUENCE_SINGLE: {
            const GuildClient::IGuildHistoryListEventInfluenceSingle* single = event->GetInfluenceSingle();
            if (!single)
                return false;
            const uint32_t activity = single->GetActivityType();
            // These are the activities GuildHistorySingleText has a text for. A new activity needs
            // a case there as well as a wider range here.
            if (activity < 1 || activity > 9)
                return false;
            // The texts of activities 6 and 7 name a participant, so they need at least one id.
            // The other activities may have none.
            return (activity != 6 && activity != 7) || single->GetIdCount() > 0;
        }
        case GUILD_HISTORY_LIST_TYPE_MOTD:
            return event->GetMotdEvent() != nullptr;
        case GUILD_HISTORY_LIST_TYPE_UPGRADES:
            // The upgrade's name comes from its definition, so an upgrade event without one has
            // nothing to show.
            return event->GetUpgrade() && event->GetUpgrade()->GetUpgradeDef();
        default:
            return false;
    }
}

// Builds the line for one influence event and picks its icon: negative art for activities 2 and 7,
// positive for the rest. The icon pointer must be valid once the event has single-influence data,
// and it is written even when the result is null for an unknown activity. Without that data it is
// left untouched, so callers should set a default first.
const wchar* GuildHistorySingleText(const GuildClient::IGuildHistoryListEvent* event, uint32_t* icon) {
    const GuildClient::IGuildHistoryListEventInfluenceSingle* single = event ? event->GetInfluenceSingle() : nullptr;
    if (!single)
        return nullptr;
    // What this value means depends on the activity: a map id for 4, 5 and 8, a content uid for 6,
    // and a plain number for 3 and 9.
    const uint32_t param = single->GetValue1();
    const uint32_t amount = single->GetValue2();
    const uint32_t count = single->GetIdCount();
    const uint32_t activity = single->GetActivityType();
    *icon = activity == 2 || activity == 7 ? GUILD_ART_INFLUENCE_NEGATIVE : GUILD_ART_INFLUENCE_POSITIVE;
    switch (activity) {
        case 1:
            return Literal((u"Some guy cheated and gifted " + Number(amount) + u" influence (mkstr)").c_str());
        case 2:
            return Literal((u"Some guy cheated and spent " + Number(amount) + u" influence (mkstr)").c_str());
        case 3:
            return TextEncodeIdArgs(47821, {TextParamNumber(1, param), TextParamString(13, DateText(event->GetEventTime())),
                                            TextParamNumber(2, amount)});
        case 4:
            return TextEncodeIdArgs(46591, {TextParamNumber(1, count), TextParamString(13, MapName(param)),
                                            TextParamNumber(2, amount)});
        case 5:
            return TextEncodeIdArgs(46359, {TextParamNumber(1, count), TextParamString(13, MapName(param)),
                                            TextParamNumber(2, amount)});
        case 6:
            // Guards FirstParticipant on its own, so the function also holds for events that did
            // not pass through GuildHistoryEventIsShown.
            if (!count)
                return nullptr;
            return TextEncodeIdArgs(47702, {TextParamString(13, ParticipantName(FirstParticipant(single))),
                                            TextParamString(14, ContentName(param)),
                                            TextParamNumber(1, amount)});
        case 7:
            if (!count)
                return nullptr;
            return TextEncodeIdArgs(46596, {TextParamString(13, ParticipantName(FirstParticipant(single))),
                                            TextParamNumber(1, amount)});
        case 8:
            return TextEncodeIdArgs(49130, {TextParamNumber(1, count), TextParamString(13, MapName(param)),
                                            TextParamNumber(2, amount)});
        case 9:
            return TextEncodeIdArgs(187233, {TextParamNumber(1, param), TextParamNumber(2, amount)});
        default:
            return nullptr;
    }
}

// Gives the tooltip line for one activity's total within a combined event. Parameter 1 is the
// number of entries counted and parameter 2 the amount.
const wchar* GuildHistoryCombinedLine(const GuildClient::InfluenceCombinedEntry& entry) {
    const TextParams params = {TextParamNumber(1, entry.count),
                               TextParamNumber(2, static_cast<uint32_t>(entry.amount))};
    switch (entry.activityType) {
        case 1:
        case 2:
            // Signed keeps the minus sign here, as one text serves both activities: a count of 3
            // and an amount of -50 reads "3 people cheated for -50 influence."
            return Literal((Number(entry.count) + u" people cheated for " + Signed(entry.amount) + u" influence.").c_str());
        case 3:
            return TextEncodeIdArgs(115559, params);
        case 4:
            return TextEncodeIdArgs(115560, params);
        case 5:
            return TextEncodeIdArgs(140720, params);
        case 6:
            return TextEncodeIdArgs(167447, params);
        case 8:
            return TextEncodeIdArgs(167448, params);
        case 9:
            return TextEncodeIdArgs(167449, params);
        // Activity 7 has a text as a single event but no combined line, so it ends here with the
        // unknown ones. The tooltip leaves out activities that return null.
        default:
            return nullptr;
    }
}

// ----------------------------------------------------------------------------

class IEntryCommon {
public:
    // Hands an entry its event, once, right after the wrapper has created it. The wrapper needs no
    // knowledge of which entry class it is talking to.
    virtual void SetEvent(const GuildClient::IGuildHistoryListEvent* event) = 0;

protected:
    // Protected and not virtual: an entry cannot be deleted through this interface, since its
    // frame owns it.
    ~IEntryCommon() = default;
};

// Tooltip listing a combined influence event, one text line per activity. The event arrives as the
// create parameter from CInfluence::ShowTooltip, and the lines are built once, during creation.
class CCombinedInfluenceTooltip final : public TFrame<CCombinedInfluenceTooltip, IEntryCommon> {
public:
    void Create(const FrameParam* createParam) {
        if (createParam)
            SetEvent(createParam->As<const GuildClient::IGuildHistoryListEvent>());
    }
    void SetEvent(const GuildClient::IGuildHistoryListEvent* event) override {
        ASSERTMSG(event && !m_event, "!m_event");
        // One event per tooltip: a second one would add its lines to those of the first, as
        // nothing here clears the children.
        if (!event || m_event)
            return;
        m_event = event;
        const GuildClient::IGuildHistoryListEventInfluenceCombined* combined = event->GetInfluenceCombined();
        if (!combined)
            return;
        uint32_t index = 0;
        // EnumEntries moves index on with each call and returns null at the end.
        while (const GuildClient::InfluenceCombinedEntry* entry = combined->EnumEntries(&index)) {
            // The activity serves as the child code, which is how a repeated activity is found
            // below.
            const int32_t code = static_cast<int32_t>(entry->activityType);
            const wchar* line = GuildHistoryCombinedLine(*entry);
            // One line per activity; a repeated activity is left out.
            if (line && !FrameGetChild(ThisFrame(), code))
                GuildCreateText(ThisFrame(), 0x30, code, line, -1);
        }
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId != FRAME_MSG_LAYOUT)
            return;
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        RectF margins = rec ? rec->content : RectF{};
        // Goes through the lines in creation order, handing the same margins rect from one to the
        // next, so the lines follow the order of the entries. NativeSize walks them the same way.
        for (FrameId c = FrameGetRelative(ThisFrame(), FRAME_REL_FIRST_CREATED, 0); c;
             c = FrameGetRelative(ThisFrame(), FRAME_REL_NEXT_CREATED, c))
            GuildPlace(c, 0x114, &margins);
    }
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        Vec2 size = {0.0f, 0.0f};
        for (FrameId c = FrameGetRelative(ThisFrame(), FRAME_REL_FIRST_CREATED, 0); c;
             c = FrameGetRelative(ThisFrame(), FRAME_REL_NEXT_CREATED, c)) {
            const Vec2 s = GuildMeasure(c, query->availableWidth, query->availableHeight);
            // Lines are stacked, so the width is the widest line and the height the sum: 120 by 14
            // and 90 by 14 give 120 by 28.
            size = {std::max(size.x, s.x), size.y + s.y};
        }
        *query->nativeSize = size;
        return 0;
    }

private:
    const GuildClient::IGuildHistoryListEvent* m_event = nullptr;
};

// Entry for both kinds of influence event: an icon, a line of text and a tooltip with the details.
// It takes its event once and keeps it, because the tooltip is built later, when the pointer moves
// over it.
class CInfluence final : public TFrame<CInfluence, IEntryCommon> {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        // The tooltip depends on the mouse-over message handled in FrameMessage.
        FrameMouseEnable(ThisFrame(), 16);
    }
    void SetEvent(const GuildClient::IGuildHistoryListEvent* event) override {
        ASSERTMSG(!m_influence, "!m_influence");
        if (m_influence || !event)
            return;
        // Stored before the event's data is looked at, so further calls are refused even when no
        // children could be created.
        m_influence = event;
        const FrameId self = ThisFrame();
        if (event->GetType() == GUILD_HISTORY_LIST_TYPE_INFLUENCE_COMBINED) {
            const GuildClient::IGuildHistoryListEventInfluenceCombined* combined = event->GetInfluenceCombined();
            if (!combined)
                return;
            const int32_t total = combined->GetAmountSum();
            const uint32_t magnitude = static_cast<uint32_t>(GuildDialog::GuildMagnitude(total));
            // A total of 0 is treated as negative here, and the icon below follows the same rule.
            // Change both together, or sign and icon will disagree.
            const wchar* amount = GuildDialog::GuildAmountText(total <= 0, magnitude);
            GuildCreateText(self, 0x30, GUILD_HISTORY_ENTRY_CHILD_TEXT,
                            TextEncodeIdArgs(TEXT_COMBINED, {TextParamNumber(1, combined->GetCountSum()),
                                                             TextParamString(13, amount)}),
                            3);
            GuildCreateImage(self, 0x30, GUILD_HISTORY_ENTRY_CHILD_ICON,
                             total > 0 ? GUILD_ART_INFLUENCE_POSITIVE : GUILD_ART_INFLUENCE_NEGATIVE, 32.0f);
            return;
        }
        // Default for the icon, replaced by GuildHistorySingleText according to the activity.
        uint32_t icon = GUILD_ART_INFLUENCE_POSITIVE;
        const wchar* text = GuildHistorySingleText(event, &icon);
        if (!text)
            return;
        GuildCreateText(self, 0x30, GUILD_HISTORY_ENTRY_CHILD_TEXT, text, 3);
        GuildCreateImage(self, 0x30, GUILD_HISTORY_ENTRY_CHILD_ICON, icon, 32.0f);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_LAYOUT) {
            const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
            RectF margins = rec ? rec->content : RectF{};
            // Insets of 10 on each side, then the icon, then a gap of 5, then the text. NativeSize
            // adds up the same amounts, so change them together.
            FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, 10.0f);
            FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &margins, 10.0f);
            // The icon is placed before the text, which gets what is left of the margins.
            GuildPlace(Child(GUILD_HISTORY_ENTRY_CHILD_ICON), 0x86, &margins, ICON_SHOWN, ICON_SHOWN);
            FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, 5.0f);
            GuildPlace(Child(GUILD_HISTORY_ENTRY_CHILD_TEXT), 0x86, &margins);
        } else if (msgId == FRAME_MSG_MOUSE_OVER) {
            // The message alone does not open the tooltip; the pointer also has to be inside, as
            // judged from the message's own data.
            if (GuildDialog::GuildPointerInside(p1))
                ShowTooltip();
        }
    }
    // Adds the insets, icon and gap to the measured text, and makes the height at least that of
    // the icon. Text of 200 by 14 gives 200 + 20 + 16 + 5 = 241 wide and 16 + 5 = 21 high.
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        const Vec2 text = GuildMeasure(Child(GUILD_HISTORY_ENTRY_CHILD_TEXT), query->availableWidth - 25.0f,
                                  query->availableHeight);
        *query->nativeSize = {text.x + 20.0f + ICON_SHOWN + 5.0f, std::max(text.y, ICON_SHOWN) + 5.0f};
        return 0;
    }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }

    void ShowTooltip() const;

    const GuildClient::IGuildHistoryListEvent* m_influence = nullptr;
};

// A combined event opens CCombinedInfluenceTooltip with the event as its create parameter. A
// single event opens a text tooltip with the participants' names.
void CInfluence::ShowTooltip() const {
    if (!m_influence)
        return;
    if (m_influence->GetType() == GUILD_HISTORY_LIST_TYPE_INFLUENCE_COMBINED) {
        CtlDialogCreateDefault(ThisFrame(), GUILD_HISTORY_CHILD_TOOLTIP, 0, &CCombinedInfluenceTooltip::Proc,
                               m_influence);
        return;
    }
    const GuildClient::IGuildHistoryListEventInfluenceSingle* single = m_influence->GetInfluenceSingle();
    // The list of names is offered from two participants up.
    if (!single || single->GetIdCount() <= 1)
        return;
    std::u16string names;
    uint32_t index = 0;
    while (const Guid* id = single->EnumIds(&index)) {
        // Ids without a known display name are skipped. The comma is added just when a name is
        // already there, so a skipped first id leaves no leading separator.
        if (const wchar* name = DisplayName(FindUser(id)))
            names += (names.empty() ? u"" : u", ") + MarkupQuoted(name, MARKUP_QUOTE_ONE_LINE);
    }
    CtlTooltipCreateText(ThisFrame(), GUILD_HISTORY_CHILD_TOOLTIP, nullptr,
                         TextEncodeIdArgs(TEXT_PARTICIPANTS, {TextParamString(7, names.c_str())}), 0);
}

// Entry for a message-of-the-day event: the message with its author, or the message alone when the
// author's name is unknown.
class CMotd final : public TFrame<CMotd, IEntryCommon> {
public:
    void SetEvent(const GuildClient::IGuildHistoryListEvent* event) override {
        ASSERTMSG(!m_motd, "!m_motd");
        const GuildClient::IGuildHistoryListEventMotd* motd = event ? event->GetMotdEvent() : nullptr;
        // An event without message data is turned away before it is stored, so a later call with a
        // proper one still works.
        if (m_motd || !motd)
            return;
        m_motd = event;
        FrameDestroyChildren(ThisFrame());
        const wchar* text = motd->GetText() ? motd->GetText() : Literal(u"");
        const wchar* author = DisplayName(FindUser(motd->GetAuthorId()));
        // Kept in a local because the text parameter below gets a pointer to its characters, which
        // must stay valid until the line is encoded. It is built before the author is tested, but
        // used just when there is one.
        const std::u16string quoted = MarkupQuoted(author, MARKUP_QUOTE_ONE_LINE);
        const wchar* line = author ? TextEncodeIdArgs(TEXT_MOTD, {TextParamString(13, text), TextParamString(8, quoted.c_str())})
                                   : TextEncodeIdArgs(GUILD_TEXT_LITERAL, {TextParamString(13, text)});
        const FrameId child = FrameCreate(ThisFrame(), 0x30, GUILD_HISTORY_ENTRY_CHILD_TEXT, CtlTextDataLinkProc, nullptr);
        CtlTextSetStyle(child, 4);
        CtlTextSetText(child, line);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId != FRAME_MSG_LAYOUT)
            return;
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        RectF margins = rec ? rec->content : RectF{};
        // Insets of 8 and 10, the 18 that NativeSize takes off before measuring and adds back
        // after.
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, 8.0f);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &margins, 10.0f);
        GuildPlace(FrameGetChild(ThisFrame(), GUILD_HISTORY_ENTRY_CHILD_TEXT), 6, &margins);
    }
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        // The text is measured at the width it will really get, so that wrapped lines count
        // towards the height: an available width of 300 leaves 282.
        const Vec2 text = GuildMeasure(FrameGetChild(ThisFrame(), GUILD_HISTORY_ENTRY_CHILD_TEXT),
                                  query->availableWidth - 18.0f, query->availableHeight - 8.0f);
        *query->nativeSize = {text.x + 18.0f, text.y + 8.0f};
        return 0;
    }

private:
    const GuildClient::IGuildHistoryListEvent* m_motd = nullptr;
};

// Entry for a guild upgrade event: a line of text and, for most kinds, the influence amount beside
// it. Unlike the other entries it can be given another event, which replaces its children; null
// leaves it empty.
class CUpgrade final : public TFrame<CUpgrade, IEntryCommon> {
public:
    void SetEvent(const GuildClient::IGuildHistoryListEvent* event) override {
        // The same event again keeps the existing children.
        if (event == m_upgrade)
            return;
        FrameDestroyChildren(ThisFrame());
        m_upgrade = event;
        const GuildClient::IGuildHistoryListEventUpgrade* upgrade = event ? event->GetUpgrade() : nullptr;
        const Content::CGuildUpgradeDef* def = upgrade ? upgrade->GetUpgradeDef() : nullptr;
        if (!def)
            return;
        // params holds a pointer into this string, so it has to live until the text is encoded in
        // the switch.
        const std::u16string user = MarkupQuoted(DisplayName(FindUser(upgrade->GetId())), MARKUP_QUOTE_ONE_LINE);
        uint32_t nameId = 0;
        def->GetTextName(&nameId);
        const wchar* name = nameId ? ContentTextToString(nameId) : Literal(u"");
        const TextParams params = {TextParamString(7, user.c_str()), TextParamString(14, name)};
        const wchar* text = nullptr;
        // This value selects the kind of line. Kinds 0, 2 and 3 name the user and the upgrade,
        // kind 1 just the upgrade. For other values the entry stays without children.
        switch (upgrade->GetUnsignedValue()) {
            case 0:
                text = TextEncodeIdArgs(97169, params);
                break;
            case 1:
                text = TextEncodeIdArgs(70398, {TextParamString(13, name)});
                break;
            case 2:
                text = TextEncodeIdArgs(97170, params);
                break;
            case 3:
                text = TextEncodeIdArgs(97171, params);
                break;
            default:
                return;
        }
        GuildCreateText(ThisFrame(), 0x30, GUILD_HISTORY_ENTRY_CHILD_TEXT, text, 4);
        // Kind 1 has no influence amount, so layout and NativeSize must cope with a missing
        // display.
        if (upgrade->GetUnsignedValue() == 1)
            return;
        // The amount display takes the child code that CInfluence uses for its icon. FrameMessage
        // and NativeSize look it up by that code.
        const FrameId display = FrameCreate(ThisFrame(), 0xB0, GUILD_HISTORY_ENTRY_CHILD_ICON,
                                            GuildDialog::GuildInfluenceDisplayProc, nullptr);
        GuildDialog::GuildSetInfluence(display, upgrade->GetSignedValue());
        if (IGuildInfluenceDisplay* influence = GuildDialog::GuildInfluenceFromFrame(display))
            influence->SetTextStyle(4);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId != FRAME_MSG_LAYOUT)
            return;
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        RectF margins = rec ? rec->content : RectF{};
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, 8.0f);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &margins, 10.0f);
        GuildPlace(FrameGetChild(ThisFrame(), GUILD_HISTORY_ENTRY_CHILD_TEXT), 0x86, &margins);
        // The amount goes after the text with a gap of 15, and the gap is dropped when there is no
        // display.
        if (const FrameId display = FrameGetChild(ThisFrame(), GUILD_HISTORY_ENTRY_CHILD_ICON)) {
            FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, 15.0f);
            GuildPlace(display, 6, &margins);
        }
    }
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        const float w = query->availableWidth - 18.0f;
        // The text is measured first because the display gets just the width it leaves over.
        const Vec2 text = GuildMeasure(FrameGetChild(ThisFrame(), GUILD_HISTORY_ENTRY_CHILD_TEXT), w, query->availableHeight);
        const FrameId display = FrameGetChild(ThisFrame(), GUILD_HISTORY_ENTRY_CHILD_ICON);
        // An available width of 318 makes w 300. Text of 200 by 14 leaves 85 for the display; if
        // that takes 60 by 16, the entry is 200 + 15 + 60 + 18 = 293 wide and 16 + 8 = 24 high.
        const Vec2 amount = GuildMeasure(display, w - text.x - 15.0f, query->availableHeight);
        *query->nativeSize = {text.x + (display ? 15.0f + amount.x : 0.0f) + 18.0f, std::max(text.y, amount.y) + 8.0f};
        return 0;
    }

private:
    const GuildClient::IGuildHistoryListEvent* m_upgrade = nullptr;
};

// ----------------------------------------------------------------------------

class IEntryWrapper {
public:
    // Null until an event has been set. The list's sort reads the event time through this.
    virtual const GuildClient::IGuildHistoryListEvent* GetEvent() const = 0;
    virtual void SetEvent(const GuildClient::IGuildHistoryListEvent* event) = 0;

protected:
    ~IEntryWrapper() = default;
};

// One item of the list: the entry for its event plus the age of that event. It is the same class
// for all event types, so the sort can treat the items alike.
class CEntryWrapper final : public TFrame<CEntryWrapper, IEntryWrapper> {
public:
    const GuildClient::IGuildHistoryListEvent* GetEvent() const override { return m_event; }
    void SetEvent(const GuildClient::IGuildHistoryListEvent* event) override {
        if (event == m_event)
            return;
        m_event = event;
        // Removes the former entry and age before new ones are created under the same child codes.
        FrameDestroyChildren(ThisFrame());
        if (!event)
            return;
        FrameProc proc = nullptr;
        switch (event->GetType()) {
            case GUILD_HISTORY_LIST_TYPE_MOTD:
                proc = &CMotd::Proc;
                break;
            case GUILD_HISTORY_LIST_TYPE_UPGRADES:
                proc = &CUpgrade::Proc;
                break;
            case GUILD_HISTORY_LIST_TYPE_INFLUENCE_COMBINED:
            case GUILD_HISTORY_LIST_TYPE_INFLUENCE_SINGLE:
                proc = &CInfluence::Proc;
                break;
            default:
                // The event stays stored, so the item can still be sorted by time, but it has no
                // children.
                LogPrintf(LOG_ERROR, "Ui: a guild history event of type %u has no entry", event->GetType());
                return;
        }
        const FrameId entry = FrameCreate(ThisFrame(), 0xB0, GUILD_HISTORY_CHILD_ENTRY, proc,
                                          static_cast<ITFrameNotify*>(this));
        // Works for whichever class was chosen above, as each of them implements IEntryCommon.
        if (auto* common = static_cast<IEntryCommon*>(FrameGetObject(entry)))
            common->SetEvent(event);
        const FrameId age = FrameCreate(ThisFrame(), 0xB0, GUILD_HISTORY_CHILD_AGE, &CSimpleTime::Proc,
                                        static_cast<ITFrameNotify*>(this));
        if (auto* time = GuildObject<CSimpleTime>(age)) {
            time->SetTextStyle(14);
            time->SetDisplayType(SIMPLE_TIME_DISPLAY_LARGEST_UNIT);
            // Starts from the time already passed since the event and counts on from there, so the
            // age keeps growing while the list is open.
            time->StartCountUp(SimpleTimeElapsedMs(event->GetEventTime(), TimeFileTimeToSeconds(TimeGetFileTime())));
        }
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId != FRAME_MSG_LAYOUT)
            return;
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec)
            return;
        RectF margins = {rec->content.x0 + 2.0f, rec->content.y0 + 2.0f, rec->content.x1 - 2.0f, rec->content.y1 - 2.0f};
        // The age is placed before the entry and both share the margins, in keeping with
        // NativeSize, which gives the entry the width the age leaves.
        GuildPlace(FrameGetChild(ThisFrame(), GUILD_HISTORY_CHILD_AGE), 0x98, &margins);
        GuildPlace(FrameGetChild(ThisFrame(), GUILD_HISTORY_CHILD_ENTRY), 0x130, &margins);
    }
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        // The 8 stands for the 4 added on each side below. With 400 available w is 392; an age of
        // 60 by 14 leaves 332 for the entry, and an entry of 300 by 21 makes the item 368 wide and
        // 25 high.
        const float w = query->availableWidth - 8.0f;
        const Vec2 age = GuildMeasure(FrameGetChild(ThisFrame(), GUILD_HISTORY_CHILD_AGE), w, query->availableHeight);
        const Vec2 entry = GuildMeasure(FrameGetChild(ThisFrame(), GUILD_HISTORY_CHILD_ENTRY), w - age.x,
                                   query->availableHeight);
        *query->nativeSize = {4.0f + age.x + entry.x + 4.0f, std::max({4.0f, age.y, entry.y}) + 4.0f};
        return 0;
    }

private:
    const GuildClient::IGuildHistoryListEvent* m_event = nullptr;
};

// ----------------------------------------------------------------------------

class CList final : public TFrame<CList, IList>, public GuildDialog::CGuildFollower {
public:
    // Follows the guild from construction on, so Create can already test m_guild.
    CList() { Follow(GuildDialog::GuildRepresented()); }

    void Create(const FrameParam* createParam) {
        (void)createParam;
        // The inner list control has child code 0, which is how Items finds it.
        FrameCreate(ThisFrame(), 0x228, 0, CtlStripedListProc, nullptr);
        if (!m_guild)
            LogPrintf(LOG_ERROR, "Ui: the guild history has no guild (m_guild)");
    }
    void SetType(uint32_t uiType) override {
        ASSERTMSG(uiType < HISTORY_LIST_UI_TYPES, "type < HISTORY_LIST_UI_TYPES");
        // m_type starts out as HISTORY_LIST_UI_TYPES, which no accepted type equals, so the first
        // valid call goes on to build the list.
        if (uiType == m_type || uiType >= HISTORY_LIST_UI_TYPES)
            return;
        m_type = uiType;
        Rebuild();
    }
    int32_t NativeSize(FrameParam p1) {
        WidgetMeasureFirstChild(ThisFrame(), p1.As<const FrameNativeSizeRec>());
        return 0;
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_LAYOUT)
            WidgetFitFirstChild(ThisFrame(), p1.As<const FrameLayoutRec>());
    }

    void OnHistoryEventAdded(GuildClient::IGuild* guild, GuildClient::IGuildHistoryListEvent* event) override {
        // Reports about other guilds are ignored.
        if (Ours(guild))
            Add(event);
    }
    void OnHistoryChanged(GuildClient::IGuild* guild) override { (void)Ours(guild); }

    FrameId Items() const { return FrameGetChild(ThisFrame(), 0); }

private:
    // Newest first; equal times keep their order.
    static int32_t NewestFirst(FrameId left, FrameId right) {
        const CEntryWrapper* a = GuildObject<CEntryWrapper>(left);
        const CEntryWrapper* b = GuildObject<CEntryWrapper>(right);
        ASSERTMSG(a && b, "leftEntry");
        // A nonzero result puts left behind right. A right item without an event therefore stays
        // behind, and a left item without one moves back.
        if (!a || !b || !b->GetEvent())
            return 0;
        if (!a->GetEvent())
            return 1;
        // Times of 100 and 200 give 1, so the older left item goes behind the newer right one.
        // Equal times give 0 and are not swapped.
        return a->GetEvent()->GetEventTime() < b->GetEvent()->GetEventTime();
    }

    // Clears the list and adds the guild's events again under the current type. The sort handler
    // is off while the events are added, so the resort message at the end of each Add has no
    // comparison to run, and it is set again after the loop.
    void Rebuild() {
        const FrameId list = Items();
        FrameSendMsg(list, CTL_FRAME_LIST_MSG_CLEAR, 0, 0);
        // Codes may restart at 0 because the list has just been emptied.
        m_counter = 0;
        CtlFrameListSetSortHandler(list, nullptr);
        if (!m_guild)
            return;
        uint32_t index = 0;
        // GetHistoryEvent moves index on and returns null after the last event.
        while (GuildClient::IGuildHistoryListEvent* event = m_guild->GetHistoryEvent(&index))
            Add(event);
        CtlFrameListSetSortHandler(list, NewestFirst);
    }

    void Add(const GuildClient::IGuildHistoryListEvent* event) {
        // Until SetType has chosen a type, new events are dropped here; Rebuild reads them from
        // the guild later.
        if (!event || m_type >= HISTORY_LIST_UI_TYPES)
            return;
        // Server data the entries cannot show is left out.
        if (!GuildHistoryEventIsShown(event)) {
            LogPrintf(LOG_ERROR, "Ui: a guild history event of type %u is left out", event->GetType());
            return;
        }
        // Type 0 lets events of all shown types through; other types take just their own.
        if (m_type != 0 && m_type != GuildHistoryUiTypeOf(event->GetType()))
            return;
        const int32_t code = m_counter++;
        const FrameId item = CtlFrameListAddItem(Items(), 0x30, code, &CEntryWrapper::Proc, nullptr);
        // The event must be set before the resort below, because NewestFirst reads the time from
        // the wrapper.
        if (CEntryWrapper* wrapper = GuildObject<CEntryWrapper>(item))
            wrapper->SetEvent(event);
        // Moves the new item to its place by time; code tells the list which item is meant.
        FrameSendMsg(Items(), CTL_FRAME_LIST_MSG_RESORT_ITEM, code, 0);
    }

    // The starting value is out of range and means that no type has been chosen yet.
    uint32_t m_type = HISTORY_LIST_UI_TYPES;
    // Code for the next item. It goes up by one per item added and restarts in Rebuild, so codes
    // within the list do not repeat.
    int32_t m_counter = 0;
};

// CList is defined in this source, so code elsewhere creates the list through this procedure and
// reaches it through the functions below.
int32_t GuildHistoryListProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CList::Proc(hdr, p1, p2);
}
IList* GuildHistoryListFromFrame(FrameId frame) {
    return GuildObject<CList>(frame);
}
// Gives the inner list control, whose items are the wrappers, or 0 when the frame has no CList.
FrameId GuildHistoryListGetItems(FrameId list) {
    const CList* l = GuildObject<CList>(list);
    return l ? l->Items() : 0;
}
// Takes an item of the inner list. The result is null both for a frame that is no wrapper and for
// a wrapper without an event.
const GuildClient::IGuildHistoryListEvent* GuildHistoryWrapperGetEvent(FrameId wrapper) {
    const CEntryWrapper* w = GuildObject<CEntryWrapper>(wrapper);
    return w ? w->GetEvent() : nullptr;
}

}  // namespace Ui::GuildHistory
