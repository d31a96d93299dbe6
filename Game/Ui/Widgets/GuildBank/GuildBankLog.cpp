#include "Game/Ui/Widgets/GuildBank/GuildBankLog.h"

#include "Core/Basics/StrBuf.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Content/CfgTable.h"
#include "Game/Content/CfgTableRows.h"
#include "Game/Content/ContentDefs.h"
#include "Game/DataLink/DlApi.h"
#include "Game/Portal/PortalModel.h"
#include "Game/Ui/Controls/CtlGridView.h"
#include "Game/Ui/Controls/CtlTextDataLink.h"
#include "Game/Ui/Widgets/Common/SimpleTime.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"

#include <algorithm>
#include <cstring>

namespace Ui::GuildBank {
namespace {

constexpr uint32_t TEXT_LITERAL = 49787;
constexpr uint32_t PARAM_LITERAL = 7;
constexpr uint32_t PARAM_QUANTITY = 2;
constexpr uint32_t PARAM_ACTOR = 13;
constexpr uint32_t PARAM_ITEM = 14;
constexpr uint32_t PARAM_BAG = 15;
constexpr uint32_t PARAM_SECOND_BAG = 16;
constexpr uint32_t PARAM_COINS = 17;
constexpr uint32_t CFG_DELETED_ITEM = Content::CfgKey(u"Configuration.Deleted Item Replacement");
constexpr int32_t TEXT_STYLE = 3;
constexpr float ENTRY_INSET = 2.0f;

const wchar* Literal(const wchar* text) {
    return TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(PARAM_LITERAL, text)});
}

// "[" + link + "]" appended to a coded text, each piece a literal.
const wchar* AppendLink(const wchar* existing, const wchar* link) {
    const wchar* open = existing ? TextAppendIdArgs(existing, TEXT_LITERAL, {TextParamString(PARAM_LITERAL, u"[")})
                                 : Literal(u"[");
    const wchar* body = TextAppendIdArgs(open, TEXT_LITERAL, {TextParamString(PARAM_LITERAL, link)});
    return TextAppendIdArgs(body, TEXT_LITERAL, {TextParamString(PARAM_LITERAL, u"]")});
}

bool IsZero(const Guid& id) {
    static constexpr Guid ZERO = {};
    return std::memcmp(&id, &ZERO, sizeof(Guid)) == 0;
}

const wchar* ActorText(const GuildClient::IBankEvent& event) {
    TStrBuf<wchar> link;
    const Guid* userId = event.GetUserId();
    PortalClient::IContext* portal = PortalModelContext();
    const PortalClient::IUser* user = userId && portal ? portal->FindUser(*userId) : nullptr;
    const wchar* name = user ? user->GetName() : nullptr;
    if (user && name && *name && TextValidateLiteral(name) && !IsZero(user->GetUserId())) {
        DataLinkEncodeUser(&link, name, user->GetUserId());
        return DataLinkWrapLiteral(link.Str());
    }
    if (user)
        LogPrintf(LOG_ERROR, "GuildBank: a member's name cannot be linked (encoded)");
    DataLinkEncodeNpc(&link, Literal(BANK_LOG_UNKNOWN_USER));
    return DataLinkWrapLiteral(link.Str());
}

const Content::CItemDef* DeletedItemReplacement() {
    uint32_t isConfiguration = 0;
    return Content::ContentDefCast<Content::CItemDef>(
        CfgTableGetDef(CFG_DELETED_ITEM, Content::CItemDef::TYPE, &isConfiguration));
}

const wchar* BagName(const GuildClient::IBankSession* session, uint32_t bagSlot) {
    const Content::CGuildUpgradeBankBag* bag = session ? session->GetBagUpgrade(bagSlot) : nullptr;
    return TextEncodeId(bag ? bag->m_TextName : BANK_LOG_TEXT_NO_BAG);
}

int32_t NewestFirst(FrameId left, FrameId right) {
    const CLogEntry* a = CLogEntry::FromFrameId(left);
    const CLogEntry* b = CLogEntry::FromFrameId(right);
    if (!a || !b || !a->GetEvent() || !b->GetEvent())
        return 0;
    return a->GetEvent()->GetTime() < b->GetEvent()->GetTime() ? 1 : 0;
}

}  // namespace

const wchar* BankLogLine(const GuildClient::IBankEvent& event, const GuildClient::IBankSession* session) {
    const uint32_t type = event.GetType();
    if (type >= BANK_EVENT_TYPES) {
        LogPrintf(LOG_ERROR, "GuildBank: No valid case for switch variable 'bankEventType' (%u); entry left out",
                  type);
        return nullptr;
    }
    const wchar* actor = ActorText(event);
    const Content::CItemDef* itemDef = nullptr;
    uint32_t quantity = 0;
    event.GetEventItem(&itemDef, &quantity);
    if (!itemDef)
        itemDef = DeletedItemReplacement();
    const wchar* item = Literal(u"");
    if (itemDef) {
        TStrBuf<wchar> link;
        DataLinkEncodeItem(&link, itemDef->m_DataId);
        item = AppendLink(nullptr, link.Str());
    } else {
        LogPrintf(LOG_ERROR, "GuildBank: no item for a log entry and no replacement item (itemDef)");
    }
    const wchar* coins = TextEncodeId(BANK_LOG_TEXT_NO_COINS);
    if (const uint32_t amount = event.GetCoins()) {
        TStrBuf<wchar> link;
        DataLinkEncodeCoins(&link, amount);
        coins = AppendLink(coins, link.Str());
    }
    return TextEncodeIdArgs(BANK_LOG_TEXT_FIRST + type,
                            {TextParamNumber(PARAM_QUANTITY, quantity), TextParamString(PARAM_ACTOR, actor),
                             TextParamString(PARAM_ITEM, item),
                             TextParamString(PARAM_BAG, BagName(session, event.GetBagSlotIndex())),
                             TextParamString(PARAM_SECOND_BAG, BagName(session, event.GetSecondBagSlotIndex())),
                             TextParamString(PARAM_COINS, coins)});
}

// List

void CLogList::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameCreate(ThisFrame(), 0x228, LOG_LIST_CHILD_LIST, CtlStripedListProc, nullptr);
    const GuildClient::IContext* guilds = GuildClientContext();
    m_bankSession = guilds ? guilds->GetBankSession() : nullptr;
    if (!m_bankSession) {
        LogPrintf(LOG_ERROR, "GuildBank: log shown without a bank session (m_bankSession)");
        return;
    }
    m_bankSession->AddNotify(this);
    Rebuild();
}

void CLogList::Teardown() {
    if (m_bankSession)
        m_bankSession->RemoveNotify(this);
    m_bankSession = nullptr;
}

void CLogList::Rebuild() {
    const FrameId list = FrameGetChild(ThisFrame(), LOG_LIST_CHILD_LIST);
    FrameSendMsg(list, CTL_FRAME_LIST_MSG_CLEAR, 0, 0);
    m_entryCount = 0;
    CtlFrameListSetSortHandler(list, nullptr);
    uint32_t index = 0;
    while (const GuildClient::IBankEvent* event = m_bankSession->EnumEvents(&index))
        AddEntry(event);
    CtlFrameListSetSortHandler(list, NewestFirst);
}

void CLogList::AddEntry(const GuildClient::IBankEvent* event) {
    const FrameId list = FrameGetChild(ThisFrame(), LOG_LIST_CHILD_LIST);
    const int32_t code = static_cast<int32_t>(m_entryCount++);
    const FrameId item = CtlFrameListAddItem(list, 0x30, code, &CLogEntry::Proc, nullptr);
    if (CLogEntry* entry = CLogEntry::FromFrameId(item))
        entry->SetEvent(event);
    FrameSendMsg(list, CTL_FRAME_LIST_MSG_RESORT_ITEM, code, 0);
}

void CLogList::OnEventAdded(GuildClient::IBankSession* session, GuildClient::IBankEvent* event) {
    if (!m_bankSession || session != m_bankSession || !event) {
        LogPrintf(LOG_ERROR, "GuildBank: log told by another session (m_bankSession == bankSession)");
        return;
    }
    AddEntry(event);
}

void CLogList::OnSessionEnding(GuildClient::IBankSession* session) {
    if (session != m_bankSession) {
        LogPrintf(LOG_ERROR, "GuildBank: log told by another session (m_bankSession == bankSession)");
        return;
    }
    Teardown();
}

int32_t CLogList::NativeSize(FrameParam p1) {
    WidgetMeasureFirstChildAt0(ThisFrame(), p1.As<const FrameNativeSizeRec>());
    return 0;
}

// Entry

void CLogEntry::SetEvent(const GuildClient::IBankEvent* event) {
    if (event == m_event)
        return;
    m_event = event;
    const FrameId self = ThisFrame();
    while (const FrameId child = FrameGetRelative(self, FRAME_REL_FIRST_CREATED, 0))
        FrameDestroy(child);
    if (!m_event)
        return;
    const GuildClient::IContext* guilds = GuildClientContext();
    const wchar* line = BankLogLine(*m_event, guilds ? guilds->GetBankSession() : nullptr);
    if (!line)
        return;
    void* notify = static_cast<ILogEntry*>(this);
    const FrameId text = FrameCreate(self, 0xB0 | FRAME_STYLE_NOTIFY_PARAM, LOG_ENTRY_CHILD_TEXT,
                                     &CCtlTextDataLink::Proc, notify);
    if (CCtlTextDataLink* links = CCtlTextDataLink::FromFrameId(text)) {
        links->SetTextStyle(TEXT_STYLE);
        links->SetText(line);
    }
    FrameSendMsg(text, 79, 0x10, 0);
    const FrameId time = FrameCreate(self, 0xB0 | FRAME_STYLE_NOTIFY_PARAM, LOG_ENTRY_CHILD_TIME, &CSimpleTime::Proc,
                                     notify);
    if (CSimpleTime* clock = CSimpleTime::FromFrameId(time)) {
        clock->SetTextStyle(TEXT_STYLE);
        clock->SetDisplayType(SIMPLE_TIME_DISPLAY_LARGEST_UNIT);
        const uint32_t now = TimeFileTimeToSeconds(TimeGetFileTime());
        clock->StartCountUp(SimpleTimeElapsedMs(m_event->GetTime(), now));
    }
    FrameInvalidateNativeSize(self);
}

void CLogEntry::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT)
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
}

void CLogEntry::Layout(const FrameLayoutRec& rec) {
    const RectF& r = rec.content;
    RectF m = {r.x0 + ENTRY_INSET, r.y0 + ENTRY_INSET, r.x1 - ENTRY_INSET, r.y1 - ENTRY_INSET};
    FramePlaceInMargins(FrameGetChild(ThisFrame(), LOG_ENTRY_CHILD_TIME), 0x98, &m, nullptr);
    FramePlaceInMargins(FrameGetChild(ThisFrame(), LOG_ENTRY_CHILD_TEXT), 0x130, &m, nullptr);
}

int32_t CLogEntry::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const float width = std::max(0.0f, query->availableWidth - 2.0f * ENTRY_INSET);
    const Vec2 time = FrameMeasureNativeSize(FrameGetChild(ThisFrame(), LOG_ENTRY_CHILD_TIME), {width, 0.0f});
    const Vec2 text =
        FrameMeasureNativeSize(FrameGetChild(ThisFrame(), LOG_ENTRY_CHILD_TEXT), {std::max(0.0f, width - time.x), 0.0f});
    *query->nativeSize = {time.x + text.x + 2.0f * ENTRY_INSET, std::max(time.y, text.y) + 2.0f * ENTRY_INSET};
    return 0;
}

}  // namespace Ui::GuildBank
