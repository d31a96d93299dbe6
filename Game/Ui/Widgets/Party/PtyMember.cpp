// The party member frame, its vote panel and the party tooltip page.

#include "Game/Ui/Widgets/Party/Party.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/AgentStatus/AsBuffs.h"
#include "Game/Ui/Widgets/AgentStatus/AsChatBubble.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/ContextMenu/ContextMenu.h"
#include "Core/Basics/Ref.h"
#include "Engine/Gr/GrMaterial.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace Ui::Party {

namespace {

// Passed to the buff row through BUFF_MSG_SET_SCALE after its agent is set, so a rebuilt row needs
// it sent again.
constexpr float BUFF_SCALE = 0.75f;
constexpr float BUBBLE_SECONDS = 10.0f;
constexpr uint32_t BUBBLE_KIND_DEFAULT = 2;
constexpr uint32_t VOTE_ART = 356823;
constexpr uint32_t TEXT_VOTE_TITLE_MINE = 46641, TEXT_VOTE_TITLE_CALLED = 49440, TEXT_VOTE_TITLE_OTHER = 47929;
constexpr uint32_t TEXT_VOTE_MINE = 48772, TEXT_VOTE_CALLED = 49516, TEXT_VOTE_OTHER = 47333;
// Child code for the menu opened under the member frame. It shares one number space with the
// frame's CHILD_ codes, so a new child must not reuse it.
constexpr int32_t CONTEXT_MENU_CHILD = 8;

// A missing child counts as zero size, which lets the layout and size sums below include optional
// children such as buffs or the vote panel without testing for them. With a positive component in
// available the child is measured against that room; otherwise its plain native size is used.
Vec2 NativeOf(FrameId parent, int32_t code, Vec2 available = {0.0f, 0.0f}) {
    const FrameId child = FrameGetChild(parent, code);
    if (!child)
        return {0.0f, 0.0f};
    return available.x > 0.0f || available.y > 0.0f ? FrameMeasureNativeSize(child, available)
                                                    : FrameGetNativeSize(child);
}

// Does nothing for a missing child. The rect is passed on by pointer and can shrink when the flags
// ask to consume, so callers that still need the full area hand in a copy.
void Place(FrameId parent, int32_t code, uint32_t flags, RectF* rect) {
    if (const FrameId child = FrameGetChild(parent, code))
        FramePlaceInMargins(child, flags, rect, nullptr);
}

// Puts the child at a fixed point at its native size, bypassing the margin rect. That allows
// positions outside the parent's content, as the vote panel uses.
void PlaceAt(FrameId parent, int32_t code, Vec2 at) {
    if (const FrameId child = FrameGetChild(parent, code))
        FrameSetPlacement(child, at, FrameGetNativeSize(child));
}

}  // namespace

// The braces fill PartyVote by position, so the order here must follow its declaration. The last
// value turns the cleared role into a plain flag, which the member frame tests before it shows a
// panel.
PartyVote PartyVoteOf(const PortalClient::ChannelVote& vote) {
    return {vote.vote, vote.member, vote.role == PortalClient::PORTAL_CHANNEL_ROLE_VOTE_CLEARED};
}

//============================================================================
// Vote panel
//============================================================================

void CVote::Setup(PortalClient::IChannel* channel, const PartyVote& vote) {
    m_vote = vote;
    m_channel.Set(channel);
    const FrameId self = ThisFrame();
    PortalClient::IContext* portal = PortalModelContext();
    const PortalClient::IUser* local = portal ? portal->GetClientUser() : nullptr;
    // Three views of the same vote: the local user is its subject, its caller, or a bystander.
    // Both flags stay false without a local user, which gives the bystander's view. The subject
    // test is taken first in the texts, so a user who is both reads the subject's wording.
    const bool mine = local && local == vote.subject;
    const bool called = local && local == vote.first;
    // The caller's name is a player's own words: shown as text, or not at all.
    TFArray<wchar> caller;
    if (!vote.first || !PartyQuoted(vote.first->GetDisplayName(), &caller))
        PartyQuoted(u"", &caller);
    // Both captions take the caller's name as a literal argument. The lambda holds caller by
    // reference, so it must not outlive this call.
    const auto text = [&caller](uint32_t id) {
        return TextEncodeIdArgs(id, {TextParamString(TEXT_PARAM_LITERAL_FIRST, caller.Ptr())});
    };
    // Clears the children of an earlier setup, so a second call can't leave a button behind that
    // belongs to another view of the vote.
    FrameDestroyChildren(self);
    const FrameId title = FrameCreate(self, 0x10, CHILD_TITLE, CtlTextProc, nullptr);
    CtlTextSetStyle(title, 3);
    CtlTextSetText(title, text(mine ? TEXT_VOTE_TITLE_MINE : called ? TEXT_VOTE_TITLE_CALLED : TEXT_VOTE_TITLE_OTHER));
    const FrameId body = FrameCreate(self, 0x10, CHILD_TEXT, CtlTextProc, nullptr);
    CtlTextSetStyle(body, 6);
    CtlTextSetText(body, text(mine ? TEXT_VOTE_MINE : called ? TEXT_VOTE_CALLED : TEXT_VOTE_OTHER));
    // At most one button is made. A bystander gets CHILD_REMOVE, the caller gets CHILD_KEEP, and
    // the subject gets none even when also the caller, because the second branch repeats neither
    // test for mine but is reached with mine or called set; the buttons' codes decide later what a
    // click sends.
    if (!mine && !called)
        PartyMakeIconButton(self, CHILD_REMOVE, PARTY_ART_ACCEPT);
    else if (called)
        PartyMakeIconButton(self, CHILD_KEEP, PARTY_ART_DECLINE);
    FrameInvalidateLayout(self);
}

// Stacks title and text at the left and puts the button in the bottom right corner of what
// remains. The gaps of 5 here are the same ones NativeSize adds up, so a change to one belongs in
// the other.
void CVote::Layout(const FrameLayoutRec& rec) {
    if (!m_channel)
        return;
    const FrameId self = ThisFrame();
    RectF rect = rec.content;
    FrameMarginsConsume(FRAME_MARGINS_EDGE_FLAGS, &rect, 5.0f);
    const uint32_t topLeft = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT;
    // The title consumes its height from rect, so the text placed next starts below it. Without
    // the consume flag both would start at the same corner.
    Place(self, CHILD_TITLE, topLeft | FRAME_MARGINS_PLACE_CONSUME_HEIGHT, &rect);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &rect, 5.0f);
    Place(self, CHILD_TEXT, topLeft, &rect);
    // Moves the left edge past the wider of the two captions. With a title 100 wide and a text 140
    // wide, 145 is taken, so the button is placed in the space to their right.
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &rect,
                        std::max(NativeOf(self, CHILD_TITLE).x, NativeOf(self, CHILD_TEXT).x) + 5.0f);
    // Setup creates no more than one of these, and Place skips the absent one, so they can share
    // the corner.
    for (int32_t code : {CHILD_REMOVE, CHILD_KEEP})
        Place(self, code, FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_RIGHT, &rect);
}

void CVote::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        case FRAME_MSG_CHILD_NOTIFY: {
            const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
            // A click needs both the channel and the subject, since the role change is sent to
            // that channel for that user.
            if (!rec || rec->notifyId != 3 || !m_channel || !m_vote.subject)
                break;
            // Removing asks for the role NONE for the subject. Keeping sends the role the subject
            // already holds in this channel, so that request leaves the rank unchanged while still
            // going through the same call.
            if (rec->childCode == CHILD_REMOVE)
                m_channel->SetMemberRole(m_vote.subject, PortalClient::PORTAL_CHANNEL_ROLE_NONE);
            else if (rec->childCode == CHILD_KEEP)
                m_channel->SetMemberRole(m_vote.subject, m_vote.subject->GetChannelRole(m_channel.Get()));
            break;
        }
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>()) {
                wchar path[FILE_ID_PATH_CHARS] = {};
                CIGrMaterial* material =
                    FileMakeIdPath(VOTE_ART, path) ? UiGetMaterialCache()->GetMaterial(path, UI_SHADER_TEXTURED) : nullptr;
                // Without the art the panel goes without its background; the captions are child
                // frames and don't depend on it.
                if (!material)
                    break;
                FrameContentParams item;
                item.Init();
                item.SetLayer(0);
                item.SetMaterial(material, {128.0f, 64.0f});
                item.SetModelRect(rec->content);
                UiCommonDrawNineSlice(ThisFrame(), item, 8.0f, 10.0f);
                // The cache hands out a reference that this code owns. It is given back after the
                // nine slice has been drawn, and the null case has already left above.
                RefCountPtrRelease(material);
            }
            break;
        default:
            break;
    }
}

int32_t CVote::NativeSize(FrameParam p1) {
    Vec2* out = WidgetNativeSizeOut(p1);
    if (!out)
        return 0;
    // Before Setup there are no captions to measure, so a small placeholder size is reported.
    if (!m_channel) {
        *out = {5.0f, 5.0f};
        return 0;
    }
    const FrameId self = ThisFrame();
    const Vec2 title = NativeOf(self, CHILD_TITLE), text = NativeOf(self, CHILD_TEXT);
    // Picks whichever button exists, or zero size when the subject's view has none. With a title
    // of 100 by 12, a text of 140 by 14 and a button of 24 by 24, the width is 5 + 140 + 5 + 24 +
    // 5 = 179 and the height is max(12 + 5 + 14, 24) + 10 = 41.
    const Vec2 button = FrameGetChild(self, CHILD_REMOVE) ? NativeOf(self, CHILD_REMOVE) : NativeOf(self, CHILD_KEEP);
    *out = {5.0f + std::max(title.x, text.x) + 5.0f + button.x + 5.0f,
            std::max(title.y + 5.0f + text.y, button.y) + 10.0f};
    return 0;
}

//============================================================================
// Member frame
//============================================================================

CMemberFrame::CMemberFrame() : m_portal(PortalModelContext()) {
    if (m_portal)
        m_portal->AddNotify(this);
}

CMemberFrame::~CMemberFrame() {
    if (m_portal)
        m_portal->RemoveNotify(this);
}

// Reads the style afresh on each call. The simple form has a name and a bar but no portrait, and
// Create, Layout and NativeSize must agree on which form applies.
bool CMemberFrame::Simple() const {
    return FrameTestStyles(ThisFrame(), PARTY_STYLE_SIMPLE);
}

// Builds the children for one user. The user is the creation parameter and isn't replaced later,
// so a frame shows the same member for its whole life.
void CMemberFrame::Create(const FrameParam* createParam) {
    const FrameId self = ThisFrame();
    m_user = createParam ? createParam->As<PortalClient::IUser>() : nullptr;
    // Without a user no children are made and m_user stays null. The other methods cope with that:
    // absent children measure as zero, and mouse presses are ignored.
    if (!m_user) {
        LogPrintf(LOG_ERROR, "Party: a member frame without a user (msg.createParam).");
        return;
    }
    if (!Simple()) {
        if (const FrameId portrait = FrameCreate(self, 0x130, CHILD_PORTRAIT, WidgetObjectProc<CPortraitFrame>, m_user))
            FrameSetZOrder(portrait, 0);
    }
    if (const FrameId health = FrameCreate(self, 0x30, CHILD_HEALTH, &CHealthFrame::Proc, m_user))
        FrameSetZOrder(health, 1);
    if (Simple()) {
        const FrameId name = FrameCreate(self, 0x30, CHILD_NAME, CtlTextProc, nullptr);
        CtlTextSetStyle(name, 6);
        FrameSendMsg(name, CTL_TEXT_MSG_SET_TEXT_FORMAT, 0x10, nullptr);
    }
    const FrameId level = FrameCreate(self, 0x10, CHILD_PROFESSION, &CProfessionLevelFrame::Proc, nullptr);
    FrameSetZOrder(level, 3);
    // The level frame gets no user as its creation parameter, so it must be told here; its Refresh
    // returns early until then.
    if (CProfessionLevelFrame* object = CProfessionLevelFrame::FromFrameId(level))
        object->SetUser(m_user);
    // Votes called before this frame existed send no new event, so they are read from the channel.
    // The search stops at the first open vote about this member because the panel has a single
    // child slot.
    if (PortalClient::IChannel* party = m_user->GetPartyChannel()) {
        for (uint32_t i = 0; i < party->GetVoteCount(); ++i) {
            const PortalClient::ChannelVote* vote = party->GetVote(i);
            if (!vote)
                continue;
            const PartyVote record = PartyVoteOf(*vote);
            if (record.subject == m_user && !record.resolved) {
                ShowVote(party, record);
                break;
            }
        }
    }
    // Buffs are wanted only when the user has a player at this moment. MEMBER_MSG_SET_BUFFS can
    // switch them later.
    SetBuffs(m_user->GetPlayer() != nullptr);
    FrameSetOpacity(self, 0.0f);
    FrameFadeOpacity(self, 0, 0.0f, 1.0f, 1.0f);
    // In the full form the portrait child takes the clicks. The simple form has no portrait, so
    // the frame itself has to receive the mouse for its context menu.
    if (Simple())
        FrameMouseEnable(self, 4);
    RefreshNameAndPortrait();
}

// Setup needs a living CVote, so the frame is created first and the object looked up from its id.
// The caller must make sure that CHILD_VOTE is free.
void CMemberFrame::ShowVote(PortalClient::IChannel* channel, const PartyVote& vote) {
    const FrameId panel = CVote::CreateChild<CVote>(ThisFrame(), 0x10, CHILD_VOTE, nullptr, nullptr);
    if (CVote* object = CVote::FromFrameId(panel))
        object->Setup(channel, vote);
    FrameInvalidateLayout(ThisFrame());
}

// Rebuilds the buff row instead of updating it: the old one is destroyed whether or not a new one
// follows. The new row needs a character with an agent, so asking for buffs can still leave none.
void CMemberFrame::SetBuffs(bool show) {
    const FrameId self = ThisFrame();
    if (const FrameId old = FrameGetChild(self, CHILD_BUFFS))
        FrameDestroy(old);
    CharClient::ICharacter* character = show ? PartyUserCharacter(m_user) : nullptr;
    if (character && character->GetAgent()) {
        const FrameId buffs = FrameCreate(self, 0x130, CHILD_BUFFS, &AgentStatus::CBuffFrame::Proc, nullptr);
        FrameSetZOrder(buffs, 2);
        FrameSendMsg(buffs, AgentStatus::BUFF_MSG_SET_AGENT, character->GetAgent(), nullptr);
        // The scale is sent by address, so it needs a named variable that lives through the call.
        const float scale = BUFF_SCALE;
        FrameSendMsg(buffs, AgentStatus::BUFF_MSG_SET_SCALE, &scale, nullptr);
    }
    // Whether the member has a character also decides the portrait's picture, so name and portrait
    // are refreshed along with the buffs. The layout is invalidated because the row's width is
    // part of the native size.
    RefreshNameAndPortrait();
    FrameInvalidateContent(self);
    FrameInvalidateLayout(self);
}

// Works for both forms by testing for each child. The portrait message is also what first gives
// the portrait its user, as its creation parameter serves just the tooltip.
void CMemberFrame::RefreshNameAndPortrait() {
    const FrameId self = ThisFrame();
    if (const FrameId name = FrameGetChild(self, CHILD_NAME))
        CtlTextSetText(name, PartyUserName(m_user));
    if (const FrameId portrait = FrameGetChild(self, CHILD_PORTRAIT))
        FrameSendMsg(portrait, PORTRAIT_MSG_SET_USER, m_user, nullptr);
}

// Each member frame hears the talk of each channel, so this lets through just the party channel
// the client belongs to, and just the words of this frame's own user.
void CMemberFrame::OnChannelTalk(PortalClient::IChannel* channel, PortalClient::IUser* user, const wchar* text) {
    if (!channel || channel->GetType() != PARTY_CHANNEL_TYPE_PARTY || !channel->IsClientMember() || user != m_user)
        return;
    // Tested before the old bubble is destroyed: a line that can't be quoted leaves the previous
    // bubble standing.
    const wchar* said = PartyQuotedCoded(text);
    if (!said)
        return;
    const FrameId self = ThisFrame();
    // The bubble has one child code, so a newer line replaces the older one at once and starts its
    // own ten seconds.
    if (const FrameId old = FrameGetChild(self, CHILD_BUBBLE))
        FrameDestroy(old);
    const FrameId bubble = FrameCreate(self, 0x110, CHILD_BUBBLE, &AgentStatus::CChatBubbleFrame::Proc, nullptr);
    FrameSetZOrder(bubble, 4);
    const AgentStatus::ChatBubbleShow show = {BUBBLE_SECONDS, said, BUBBLE_KIND_DEFAULT, nullptr};
    FrameSendMsg(bubble, AgentStatus::CHAT_BUBBLE_MSG_SHOW, &show, nullptr);
    FrameInvalidateLayout(self);
}

// Keeps the panel in step with votes as they change. A caller who moves a vote from this member to
// another makes this frame drop its panel, while the other member's frame handles the same event
// and shows one.
void CMemberFrame::OnChannelMemberVote(PortalClient::IChannel* channel, const PortalClient::ChannelVote& vote) {
    if (!channel || channel->GetType() != PARTY_CHANNEL_TYPE_PARTY || !channel->IsClientMember())
        return;
    const PartyVote record = PartyVoteOf(vote);
    const FrameId self = ThisFrame();
    CVote* panel = CVote::FromFrameId(FrameGetChild(self, CHILD_VOTE));
    // Same caller but a different subject means the shown vote has moved. A vote by someone else
    // leaves the panel alone, so the first caller's panel keeps the slot.
    if (panel && panel->GetVote().first == record.first && panel->GetVote().subject != record.subject) {
        FrameDestroy(FrameGetChild(self, CHILD_VOTE));
        panel = nullptr;
    }
    // The child slot is looked up again as well as the pointer, so a second panel is never created
    // under a code still in use.
    if (!panel && !FrameGetChild(self, CHILD_VOTE) && record.subject == m_user && !record.resolved)
        ShowVote(channel, record);
}

void CMemberFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (hdr.msgId) {
        case MEMBER_MSG_GET_USER:
            // The caller passes the address of its own pointer, which receives m_user; that is
            // null if creation got no user.
            if (PortalClient::IUser** out = p1.As<PortalClient::IUser*>())
                *out = m_user;
            break;
        case MEMBER_MSG_SET_BUFFS:
            // This parameter is read as a plain number, unlike the entry code below, which travels
            // as an address.
            SetBuffs(p1.U32() != 0);
            break;
        case MEMBER_MSG_SET_ENTRY_CODE:
            // Passed on untouched, so the sender must supply what the portrait reads: the address
            // of an int32_t. The simple form has no portrait and ignores the message.
            if (const FrameId portrait = FrameGetChild(ThisFrame(), CHILD_PORTRAIT))
                FrameSendMsg(portrait, PORTRAIT_MSG_SET_ENTRY_CODE, p1, nullptr);
            break;
        default:
            LogPrintf(LOG_ERROR, "Party: member frame control message %u (No valid case for switch variable 'hdr.msgId').",
                      hdr.msgId);
            break;
    }
}

void CMemberFrame::Layout(const FrameLayoutRec& rec) {
    const FrameId self = ThisFrame();
    RectF rect = rec.content;
    FrameMarginsConsume(FRAME_MARGINS_EDGE_FLAGS, &rect, 2.0f);
    const uint32_t topLeft = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT;
    if (!Simple()) {
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &rect, 20.0f);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &rect, 5.0f);
        const Vec2 portrait = NativeOf(self, CHILD_PORTRAIT);
        // A copy is placed so that rect keeps the whole area for the two columns worked out from
        // it below.
        RectF portraitRect = rect;
        Place(self, CHILD_PORTRAIT, topLeft, &portraitRect);
        // In less room than the portrait needs the bars keep to what is left.
        RectF below = {rect.x0, rect.y0, rect.x0 + portrait.x, rect.y1};
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &below, portrait.y);
        // The bar fills the column under the portrait, so its width there is the portrait's 64 and
        // not the 120 it reports as native.
        Place(self, CHILD_HEALTH, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_FILL_WIDTH, &below);
        RectF beside = rect;
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &beside, portrait.x + 5.0f);
        Place(self, CHILD_BUFFS, topLeft, &beside);
        PlaceAt(self, CHILD_BUBBLE, {10.0f, 40.0f});
        PlaceAt(self, CHILD_PROFESSION, {5.0f, 40.0f});
        const Vec2 vote = NativeOf(self, CHILD_VOTE);
        // Starting at rec.width puts the panel just outside the frame's right edge, centred
        // vertically. In a frame 81 high, a panel 41 high lands at y = 20. A missing panel
        // measures zero and PlaceAt skips it.
        PlaceAt(self, CHILD_VOTE, {rec.width, (rec.height - vote.y) / 2.0f});
        return;
    }
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &rect, 26.0f);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &rect, 5.0f);
    RectF nameRect = rect;
    Place(self, CHILD_NAME, topLeft, &nameRect);
    if (const FrameId health = FrameGetChild(self, CHILD_HEALTH)) {
        const Vec2 native = FrameGetNativeSize(health);
        // The bar gets a fixed width of 100 here, at the top left corner of the remaining area.
        // The same 100 is the least column width below and in NativeSize, so the three must change
        // together.
        FrameSetPlacement(health, {rect.x0, rect.y0}, {100.0f, native.y});
    }
    // Buffs start to the right of the longer of bar and name. A name 130 wide moves them 135
    // along, while one of 60 still leaves 105.
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &rect, std::max(100.0f, NativeOf(self, CHILD_NAME).x) + 5.0f);
    Place(self, CHILD_BUFFS, topLeft, &rect);
    PlaceAt(self, CHILD_PROFESSION, {5.0f, 0.0f});
    const Vec2 vote = NativeOf(self, CHILD_VOTE);
    // As in the full form the panel hangs outside the right edge, here with 16 more of a gap.
    PlaceAt(self, CHILD_VOTE, {rec.width + 16.0f, (rec.height - vote.y) / 2.0f});
}

void CMemberFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
    } else if (msgId == FRAME_MSG_MOUSE_DOWN) {
        const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
        // Other buttons do nothing on the frame itself; selecting the member with button 0 is the
        // portrait's job.
        if (!mouse || mouse->button != 2 || !m_user)
            return;
        CharClient::CContext* chars = CharClientContext();
        CharClient::ICharacter* character = PartyUserCharacter(m_user);
        // The character menu needs the CCharacter, which is found by way of the agent. When the
        // user has no character, or the lookup finds none, the menu falls back to one for the
        // portal user.
        CharClient::CCharacter* found = character && chars ? chars->CharacterFindByAgent(character->GetAgent()) : nullptr;
        if (found)
            ContextMenuOpenForCharacter(ThisFrame(), CONTEXT_MENU_CHILD, {mouse->x, mouse->y}, found);
        else
            ContextMenuOpenForUser(ThisFrame(), CONTEXT_MENU_CHILD, {mouse->x, mouse->y}, m_user);
    }
}

// Repeats the offsets used in Layout, so the two must be kept in agreement.
int32_t CMemberFrame::NativeSize(FrameParam p1) {
    Vec2* out = WidgetNativeSizeOut(p1);
    if (!out)
        return 0;
    const FrameId self = ThisFrame();
    const Vec2 health = NativeOf(self, CHILD_HEALTH);
    if (!Simple()) {
        const Vec2 portrait = NativeOf(self, CHILD_PORTRAIT);
        // The buffs are measured against a height of 64, the portrait's own, so that they can
        // choose a width for it. With a 64 by 64 portrait, a bar 10 high and no buffs the result
        // is 20 + 64 + 5 + 0 + 4 = 93 by max(74, 64) + 7 = 81.
        const Vec2 buffs = NativeOf(self, CHILD_BUFFS, {0.0f, 64.0f});
        *out = {20.0f + portrait.x + 5.0f + buffs.x + 4.0f, std::max(health.y + portrait.y, 64.0f) + 7.0f};
    } else {
        const Vec2 name = NativeOf(self, CHILD_NAME);
        // Here the row is measured for a height of 16. A name of 60 by 12, a bar 10 high and buffs
        // 48 wide give 26 + 100 + 5 + 48 + 4 = 183 by max(22, 16) + 7 = 29.
        const Vec2 buffs = NativeOf(self, CHILD_BUFFS, {0.0f, 16.0f});
        *out = {26.0f + std::max(100.0f, name.x) + 5.0f + buffs.x + 4.0f, std::max(name.y + health.y, 16.0f) + 7.0f};
    }
    return 0;
}

//============================================================================
// Tooltip page
//============================================================================

namespace {

// A page with a single text child under code 0, holding the user's name. Its size comes from that
// child, so the tooltip fits the name. The text is set once at creation and doesn't follow later
// changes of name.
class CTooltipPage final : public TCtlInstance<CTooltipPage> {
public:
    void Create(const FrameParam* createParam) {
        const PortalClient::IUser* user = createParam ? createParam->As<const PortalClient::IUser>() : nullptr;
        if (!user) {
            LogPrintf(LOG_ERROR, "Party: a tooltip without a user (user).");
            return;
        }
        const FrameId text = FrameCreate(ThisFrame(), 0x30, 0, CtlTextProc, nullptr);
        CtlTextSetText(text, PartyUserName(user));
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_LAYOUT)
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                RectF rect = rec->content;
                Place(ThisFrame(), 0, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT, &rect);
            }
    }
    int32_t NativeSize(FrameParam p1) {
        // Measures the child made in Create, which is why the text has to be the first child and
        // carry code 0.
        WidgetMeasureFirstChildAt0(ThisFrame(), p1.As<const FrameNativeSizeRec>());
        return 0;
    }
};

}  // namespace

// Gives the portrait a plain function to pass to the tooltip dialog while the class stays private
// here. The creation parameter must be the user.
int32_t PartyTooltipProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CTooltipPage::Proc(hdr, p1, p2);
}

}  // namespace Ui::Party
