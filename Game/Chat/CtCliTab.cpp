/*
 * Links chat tabs with the channels they show and keeps the filter mask, name, send target and
 * alert count of a tab. The links live in one edge table that stores the pairs twice, sorted by
 * tab and sorted by channel, so either side can be listed with a binary search. A mask change runs
 * through SyncEdges, which adds or removes edges, and those in turn adjust the tab's alert count.
 * Listeners of the shared context are told of tab changes, and the context schedules the saving. A
 * tab or channel has to be registered in the table for its removal to take its edges along.
 */
#include "Game/Chat/CtCliInt.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Text/Text.h"

namespace ChatClient {

namespace {

constexpr const wchar* TAB_NAME_PLACEHOLDER = u"<<tab>>";

// Orders pointers by their integer value, because C++ does not specify the result of < between
// unrelated objects. The order has no meaning beyond keeping equal keys together.
bool Before(const void* a, const void* b) {
    return reinterpret_cast<uintptr_t>(a) < reinterpret_cast<uintptr_t>(b);
}

// The first position of the group of key (by tab or by channel).
template <typename K>
uint32_t LowerBound(const TFArray<CtCliEdgeTable::Edge>& edges, K CtCliEdgeTable::Edge::*member, const void* key) {
    // Binary search for the first edge whose key is not before the wanted one. With keys A, A, B
    // and a search for B, mid 1 moves lo to 2, then mid 2 moves hi to 2, and 2 is returned. A key
    // without edges gives the place where its group belongs, which can be Count().
    uint32_t lo = 0;
    uint32_t hi = edges.Count();
    while (lo < hi) {
        const uint32_t mid = (lo + hi) / 2;
        if (Before(edges[mid].*member, key))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// Finds the position of one exact pair, or Count() when it is absent. The member passed picks the
// key at compile time and must be the one the array is sorted by, or the search misses edges.
template <typename K>
uint32_t FindEdge(const TFArray<CtCliEdgeTable::Edge>& edges, K CtCliEdgeTable::Edge::*member, const CTab* tab,
                  const CChannel* channel) {
    const void* key = static_cast<const void*>(tab);
    if constexpr (std::is_same_v<K, CChannel*>)
        key = channel;
    // Inside a group the edges are not sorted by the other member, so the group is walked until
    // the key changes.
    for (uint32_t i = LowerBound(edges, member, key); i < edges.Count() && edges[i].*member == key; ++i) {
        if (edges[i].tab == tab && edges[i].channel == channel)
            return i;
    }
    return edges.Count();
}

}  // namespace

//============================================================================
// CTab
//============================================================================

CTab::CTab(CContext* context, uint32_t mask)
    : m_context(context), m_id(context->NextId()), m_mask(mask | CHAT_CHANNEL_MASK_ALWAYS) {
    m_nameRaw.AssignSubstring(TAB_NAME_PLACEHOLDER, CHAT_TAB_NAME_LENGTH, 0);
}

const wchar* CTab::GetName() const {
    return TextEncodeIdArgs(CHAT_TEXT_TAB_NAME, {TextParamString(TEXT_PARAM_LITERAL_FIRST, m_nameRaw.Str())});
}

bool CTab::IsSelected() const {
    return m_context->SelectedTab() == this;
}

IChannel* CTab::GetChannel(uint32_t n) const {
    return m_context->Edges().GetTabChannel(this, n);
}

// Switches to a type with a static channel; dynamic types go through SetTarget, which gets the
// channel itself. Listeners are called even if the type stays the same.
void CTab::SetTargetType(uint32_t channel) {
    ASSERTMSG(ConstChatChannelCanClientSend(channel), "ConstChatChannelCanClientSend(channel)");
    ASSERTMSG(!ConstChatChannelIsDynamic(channel), "!ConstChatChannelIsDynamic(channel)");
    const uint32_t old = m_target;
    m_target = channel;
    // Forgets the former dynamic channel, so that it is not kept as a target beside a static type.
    m_targetDynamic.Set(nullptr);
    m_context->Listeners().ForEach(&ChatClient::IContextNotify::TabTargetTypeChanged, static_cast<ITab*>(this), old, channel);
    m_context->SaveAfter(60);
}

// A static channel is reduced to its type, while a dynamic one is remembered itself, since its
// type alone does not tell which channel is meant.
void CTab::SetTarget(IChannel* channel) {
    ASSERTMSG(channel, "channel");
    if (!channel)
        return;
    ASSERTMSG(channel->CanSend(), "channel->CanSend()");
    const uint32_t type = channel->GetType();
    if (!ConstChatChannelIsDynamic(type)) {
        SetTargetType(type);
        return;
    }
    m_targetDynamic.Set(static_cast<CChannel*>(channel));
    m_target = type;
    m_context->Listeners().ForEach(&ChatClient::IContextNotify::TabTargetChannelChanged, static_cast<ITab*>(this), channel);
    m_context->SaveAfter(60);
}

IChannel* CTab::GetTarget() const {
    // A dynamic target that went away (its portal channel or peer was
    // dropped) reads as none.
    if (ConstChatChannelIsDynamic(m_target))
        return m_targetDynamic.Get();
    return m_context->GetStaticChannel(m_target);
}

// Sets the type's bit, for example 1 << 3 = 0x8 for type 3, so type must be below 32. The edges
// are brought in line before listeners are told, so they find the new channel list.
void CTab::AddChannelType(uint32_t type) {
    m_context->SaveAfter(10);
    const uint32_t old = m_mask;
    m_mask |= 1u << type;
    SyncEdges();
    m_context->Listeners().ForEach(&ChatClient::IContextNotify::TabChannelMaskChanged, static_cast<ITab*>(this), old, m_mask);
    if (!ConstChatChannelIsFilter(type) || !ConstChatChannelCanClientSend(type) || ConstChatChannelIsDynamic(type))
        return;
    // The new type becomes the send target only if it is the sole filter type the tab shows;
    // another shown filter leaves the target alone.
    for (uint32_t other = 0; other < CHAT_CHANNELS; ++other) {
        if (other != type && ConstChatChannelIsFilter(other) && ShowsChannelType(other))
            return;
    }
    SetTargetType(type);
}

void CTab::RemoveChannelType(uint32_t type) {
    m_context->SaveAfter(10);
    const uint32_t old = m_mask;
    // Clears this type's bit alone; the send target is left as it is.
    m_mask &= ~(1u << type);
    SyncEdges();
    m_context->Listeners().ForEach(&ChatClient::IContextNotify::TabChannelMaskChanged, static_cast<ITab*>(this), old, m_mask);
}

// Keeps the last tab open. CtCliEdgeTable::Clear deletes tabs through the context and is not bound
// by this.
void CTab::Close() {
    if (m_context->GetTabCount() > 1)
        m_context->DeleteTab(this);
}

void CTab::Select() {
    m_context->SelectTab(this);
}

void CTab::SetName(const wchar* name) {
    ASSERTMSG(name, "name");
    if (!name)
        return;
    m_nameRaw.AssignSubstring(name, StrLen(name), 0);
    ASSERTMSG(m_nameRaw.Count() <= CHAT_TAB_NAME_LENGTH, "m_nameRaw.Count() <= CHAT_TAB_NAME_LENGTH");
    ASSERTMSG(m_nameRaw.Count() >= 1, "m_nameRaw.Count() >= 1");
    m_context->SaveAfter(5);
    m_context->Listeners().ForEach(&ChatClient::IContextNotify::TabRenamed, static_cast<ITab*>(this));
}

// Counts the alerted channels among the tab's edges. Listeners hear of the step from 0 to 1, not
// of further channels.
void CTab::AddAlert() {
    if (++m_channelAlerts == 1)
        m_context->Listeners().ForEach(&ChatClient::IContextNotify::TabAlertChanged, static_cast<ITab*>(this), false, true);
}

void CTab::RemoveAlert() {
    ASSERTMSG(m_channelAlerts, "m_channelAlerts");
    if (!m_channelAlerts)
        return;
    if (--m_channelAlerts == 0)
        m_context->Listeners().ForEach(&ChatClient::IContextNotify::TabAlertChanged, static_cast<ITab*>(this), true, false);
}

// Walks by index until GetTabChannel returns null, which relies on the tab's edges staying in
// place while alerts are cleared.
void CTab::ClearChannelAlerts() {
    CtCliEdgeTable& edges = m_context->Edges();
    for (uint32_t n = 0; CChannel* channel = edges.GetTabChannel(this, n); ++n)
        channel->ClearAlert();
}

void CTab::AddChannelIfShown(CChannel* channel) {
    if (ShowsChannelType(channel->GetType()))
        m_context->Edges().AddEdge(this, channel);
}

// Compares the mask with the table for each registered channel and changes only what differs.
// HasEdge is asked first because AddEdge asserts on a pair that exists and RemoveEdge on one that
// does not.
void CTab::SyncEdges() {
    CtCliEdgeTable& edges = m_context->Edges();
    const TFArray<CChannel*>& channels = edges.Channels();
    for (uint32_t i = 0; i < channels.Count(); ++i) {
        CChannel* channel = channels[i];
        const bool shown = ShowsChannelType(channel->GetType());
        const bool has = edges.HasEdge(this, channel);
        if (shown && !has)
            edges.AddEdge(this, channel);
        else if (!shown && has)
            edges.RemoveEdge(this, channel);
    }
}

//============================================================================
// CtCliEdgeTable
//============================================================================

CtCliEdgeTable::CtCliEdgeTable(CContext* context) : m_context(context) {
    m_channels.SetGrowStep(64);
    m_tabs.SetGrowStep(64);
    m_edgesByTab.SetGrowStep(32);
    m_edgesByChannel.SetGrowStep(32);
}

CtCliEdgeTable::~CtCliEdgeTable() {
    Clear();
}

void CtCliEdgeTable::AddChannel(CChannel* channel) {
    for (CChannel* c : m_channels)
        ASSERTMSG(c != channel, "m_channels.IndexOf(channel) >= m_channels.Count()");
    m_channels.Add(channel);
}

void CtCliEdgeTable::AddTab(CTab* tab) {
    for (CTab* t : m_tabs)
        ASSERTMSG(t != tab, "m_tabs.IndexOf(tab) >= m_tabs.Count()");
    m_tabs.Add(tab);
}

// The edges go through RemoveEdge, so tabs that counted this channel's alert count down; the
// channel must still be alive here.
void CtCliEdgeTable::RemoveChannel(CChannel* channel) {
    uint32_t index = 0;
    while (index < m_channels.Count() && m_channels[index] != channel)
        ++index;
    ASSERTMSG(index < m_channels.Count(), "index < m_channels.Count()");
    if (index >= m_channels.Count())
        return;
    // Asks for position 0 each time, because a removal shifts the rest of the group down.
    while (CTab* tab = GetChannelTab(channel, 0))
        RemoveEdge(tab, channel);
    m_channels.DeleteUnordered(index);
}

void CtCliEdgeTable::RemoveTab(CTab* tab) {
    uint32_t index = 0;
    while (index < m_tabs.Count() && m_tabs[index] != tab)
        ++index;
    ASSERTMSG(index < m_tabs.Count(), "index < m_tabs.Count()");
    if (index >= m_tabs.Count())
        return;
    // The tab goes: its counts go with it, so its edges leave without alerts.
    while (CChannel* channel = GetTabChannel(tab, 0)) {
        // Both arrays hold the same pairs, so an edge found by tab is also found by channel.
        const uint32_t indexT = FindEdge(m_edgesByTab, &Edge::tab, tab, channel);
        const uint32_t indexC = FindEdge(m_edgesByChannel, &Edge::channel, tab, channel);
        RemoveEdgeAt(indexT, indexC);
    }
    m_tabs.DeleteUnordered(index);
}

void CtCliEdgeTable::AddEdge(CTab* tab, CChannel* channel) {
    if (!tab || !channel)
        return;
    const bool inT = FindEdge(m_edgesByTab, &Edge::tab, tab, channel) < m_edgesByTab.Count();
    const bool inC = FindEdge(m_edgesByChannel, &Edge::channel, tab, channel) < m_edgesByChannel.Count();
    ASSERTMSG(!inT, "m_edgesByTab.IndexOf(edge) >= m_edgesByTab.Count()");
    ASSERTMSG(!inC, "m_edgesByChannel.IndexOf(edge) >= m_edgesByChannel.Count()");
    if (inT || inC)
        return;
    const Edge edge = {tab, channel};
    // Inserting at the front of the group keeps the array sorted and makes the newest edge number
    // 0 of its tab.
    m_edgesByTab.InsertAt(edge, LowerBound(m_edgesByTab, &Edge::tab, tab));
    m_edgesByChannel.InsertAt(edge, LowerBound(m_edgesByChannel, &Edge::channel, channel));
    // The alert is counted before a selected tab clears it, so a clear that leads to RemoveAlert
    // finds a count to take back.
    if (channel->HasAlert())
        tab->AddAlert();
    if (tab->IsSelected())
        channel->ClearAlert();
}

void CtCliEdgeTable::RemoveEdge(CTab* tab, CChannel* channel) {
    if (!tab || !channel)
        return;
    const uint32_t indexT = FindEdge(m_edgesByTab, &Edge::tab, tab, channel);
    const uint32_t indexC = FindEdge(m_edgesByChannel, &Edge::channel, tab, channel);
    ASSERTMSG(indexT < m_edgesByTab.Count(), "indexT < m_edgesByTab.Count()");
    ASSERTMSG(indexC < m_edgesByChannel.Count(), "indexC < m_edgesByChannel.Count()");
    if (indexT >= m_edgesByTab.Count() || indexC >= m_edgesByChannel.Count())
        return;
    RemoveEdgeAt(indexT, indexC);
    // The tab counted the alerted channel through this edge; the count goes
    // with it, so that the tab's alert can clear.
    if (channel->HasAlert())
        tab->RemoveAlert();
}

// Both indices must belong to the same pair, taken with no change in between, or the two arrays
// would disagree.
void CtCliEdgeTable::RemoveEdgeAt(uint32_t indexT, uint32_t indexC) {
    m_edgesByTab.RemoveAt(indexT);
    m_edgesByChannel.RemoveAt(indexC);
}

bool CtCliEdgeTable::HasEdge(const CTab* tab, const CChannel* channel) const {
    return FindEdge(m_edgesByTab, &Edge::tab, tab, channel) < m_edgesByTab.Count();
}

// Gives the n-th channel of the tab, or null past its group. With tabs A, B, B the group of B
// starts at 1, so n = 1 reads index 2 and n = 2 gives null.
CChannel* CtCliEdgeTable::GetTabChannel(const CTab* tab, uint32_t n) const {
    const uint32_t at = LowerBound(m_edgesByTab, &Edge::tab, tab) + n;
    return at < m_edgesByTab.Count() && m_edgesByTab[at].tab == tab ? m_edgesByTab[at].channel : nullptr;
}

CTab* CtCliEdgeTable::GetChannelTab(const CChannel* channel, uint32_t n) const {
    const uint32_t at = LowerBound(m_edgesByChannel, &Edge::channel, channel) + n;
    return at < m_edgesByChannel.Count() && m_edgesByChannel[at].channel == channel ? m_edgesByChannel[at].tab
                                                                                     : nullptr;
}

// Deletes through the context and relies on it to take the entry out of m_tabs or m_channels,
// since nothing in these loops shrinks the arrays.
void CtCliEdgeTable::Clear() {
    while (m_tabs.Count())
        m_context->DeleteTab(m_tabs[m_tabs.Count() - 1]);
    while (m_channels.Count())
        m_context->DestroyChannel(m_channels[m_channels.Count() - 1]);
    m_edgesByTab.SetCount(0);
    m_edgesByChannel.SetCount(0);
}

}  // namespace ChatClient
