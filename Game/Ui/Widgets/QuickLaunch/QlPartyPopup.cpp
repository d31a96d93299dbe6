/*
 * Turns the locked target or a typed name into a party invitation or join request, and holds a
 * panel for the local user's squad. Create makes the children, fills the name field and brings the
 * squad panel up to date; later a new locked selection refills the name, and squad joins and
 * leaves update the panel. Invite and Join get their target from ReadTarget, where m_edited
 * decides between the locked player's user id and the text in the field. Invite, Join and Leave
 * destroy the popup's frame as their last step, so nothing may use the popup after them.
 */
#include "Game/Ui/Widgets/QuickLaunch/QlPartyPopup.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTextMarkup.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Services/AnimController/AcController.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace Ui::QuickLaunch {

namespace {

// The literal-string text and the text of a name that has none.
constexpr uint32_t TEXT_LITERAL = 49787;
constexpr uint32_t TEXT_NO_TARGET = 48069;
constexpr uint32_t TEXT_INVITE = 48818;
constexpr uint32_t TEXT_JOIN = 48457;
constexpr uint32_t TEXT_LEAVE = 47803;
constexpr uint32_t TEXT_SQUAD_NONE = 29562;
constexpr uint32_t TEXT_SQUAD_MEMBER = 191811;
constexpr uint32_t TEXT_SQUAD_ADMIN = 191812;
constexpr uint32_t TEXT_SQUAD_NO_LEADER = 179817;
// The role button carries one of these two labels, the second for an admin. The click does the
// same thing for both: it calls LeaveSquad.
constexpr uint32_t TEXT_SQUAD_LEAVE = 191814;
constexpr uint32_t TEXT_SQUAD_STEP_DOWN = 191815;

constexpr uint32_t ART_SQUAD = 457718;
constexpr RectF ART_SQUAD_RECT = {29.0f, 27.0f, 99.0f, 101.0f};
constexpr float SQUAD_PICTURE = 30.0f;
constexpr float SQUAD_BUTTON_W = 75.0f;
constexpr float SQUAD_BUTTON_H = 28.0f;
// 75 for the first button plus a gap of 10. The second button then ends at 85 + 75 = 160, which is
// the panel's minimum width, so both buttons fit however short the text is.
constexpr float SQUAD_SECOND_BUTTON_X = 85.0f;
constexpr float SQUAD_MIN_WIDTH = 160.0f;
// Two pictures of 30 plus 10 to spare, which leaves 5 on each side of the centred text.
constexpr float SQUAD_PICTURES_WIDTH = 70.0f;

constexpr float POPUP_MARGIN = 10.0f;
// Escape closes the popup as it closes the dialogs (unless the player turned
// that off), the one drawn on top first.
constexpr uint32_t KEY_CLOSE = 9;
constexpr uint32_t PREF_FLAG_CLOSE_KEY_OFF = 43;
constexpr uint32_t PLACE_TOP_LEFT_HEIGHT =
    FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT;
constexpr uint32_t PLACE_BOTTOM_LEFT_HEIGHT =
    FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT;
constexpr uint32_t PLACE_TOP_LEFT_WIDTH =
    FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_WIDTH;

// Wraps plain text as the argument of the literal text, for a label that has no text id of its own
// here. The result is encoded text like that of TextEncodeId, so both kinds of label can be handed
// to a button the same way.
const wchar* LiteralLabel(const wchar* text) {
    return TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(7, text)});
}

// A name from the social service as a literal argument; one the text layer
// would refuse is shown empty.
const wchar* SafeName(const wchar* name) {
    // Null becomes the empty string, so callers can pass on a user's name without a test. A name
    // that passes the check is returned as the same pointer, not a copy, and is valid just as long
    // as the caller's.
    if (!name)
        return u"";
    if (!TextValidateLiteral(name)) {
        LogPrintf(LOG_ERROR, "QuickLaunch: a squad leader's name holds control characters; it is not shown");
        return u"";
    }
    return name;
}

// A child that does not exist measures as zero, so it adds nothing to the sums and maxima in the
// size queries.
Vec2 Measure(FrameId frame, Vec2 available) {
    return frame ? FrameMeasureNativeSize(frame, available) : Vec2{0.0f, 0.0f};
}

}  // namespace

bool QuickLaunchPartyRoleMayInvite(uint32_t role) {
    // The range test comes first because shifting a 32-bit value by 32 or more is undefined. Role
    // 3 gives bit 8 and role 4 gives bit 16, both in the mask; role 40 is refused before the
    // shift.
    return role < 32 && ((1u << role) & PortalClient::PORTAL_CHANNEL_ROLE_MASK_MEMBER) != 0;
}

//============================================================================
// Squad panel
//============================================================================

void CPartySquadPanel::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    wchar art[FILE_ID_PATH_CHARS] = {};
    // When no path can be made for the art, the picture frames are still created and just get no
    // image, so Layout can look them up either way.
    const bool haveArt = FileMakeIdPath(ART_SQUAD, art);
    for (const int32_t code : {CHILD_PICTURE_LEFT, CHILD_PICTURE_RIGHT}) {
        const FrameId picture = FrameCreate(self, 0x10, code, &SimpleImage::CSimpleImageFrame::Proc, nullptr);
        if (SimpleImage::CSimpleImageFrame* image = SimpleImage::CSimpleImageFrame::FromFrameId(picture); image && haveArt)
            image->SetImage(art, {128.0f, 128.0f}, ART_SQUAD_RECT);
    }
    const FrameId text = FrameCreate(self, 0x30, CHILD_TEXT, CtlTextProc, nullptr);
    CtlTextSetStyle(text, 5);
    FrameCreate(self, 0x30, CHILD_CREATE, CtlBtnStandardProc, LiteralLabel(u"Create"));
    FrameCreate(self, 0x30, CHILD_ROLE, CtlBtnStandardProc, TextEncodeId(TEXT_SQUAD_LEAVE));
}

// Works out the state from the portal and applies it when it differs from the last one. The popup
// calls this after creating the panel and on each squad join or leave, and it relies on the
// children made in Create.
void CPartySquadPanel::Update() {
    PortalClient::IContext* portal = PortalModelContext();
    PortalClient::IUser* user = portal ? portal->GetClientUser() : nullptr;
    PortalClient::IChannel* squad = user ? user->GetSquadChannel() : nullptr;
    // The order of the tests matters: a squad is found only through a user, so user is known to be
    // non-null by the time IsSquadAdmin is asked.
    const uint32_t state = !squad ? STATE_NONE : user->IsSquadAdmin() ? STATE_ADMIN : STATE_MEMBER;
    // Text, enabled buttons and sizes are written on a change of state alone. m_state starts at 3,
    // which matches none of the three states, so the first call gets past this test.
    if (state == m_state)
        return;
    m_state = state;
    const FrameId self = ThisFrame();
    const FrameId text = FrameGetChild(self, CHILD_TEXT);
    const FrameId create = FrameGetChild(self, CHILD_CREATE);
    const FrameId role = FrameGetChild(self, CHILD_ROLE);
    if (state == STATE_NONE) {
        CtlTextSetText(text, TextEncodeId(TEXT_SQUAD_NONE));
        CharClient::CContext* chars = CharClientContext();
        const CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr;
        // Without a context or a controlled player the button is disabled, the same as for a
        // player who lacks the flag.
        FrameEnable(create, player && player->IsServerFlag2Set());
    } else if (state == STATE_MEMBER) {
        const PortalClient::IUser* leader = squad->GetFirstAdmin();
        // The quoted copy is kept in a local because the text parameter below takes a raw pointer
        // into it. Quoting keeps markup characters in another user's name from being read as
        // markup.
        const std::u16string name = MarkupQuoted(leader ? SafeName(leader->GetName()) : u"", MARKUP_QUOTE_ONE_LINE);
        CtlTextSetText(text, leader ? TextEncodeIdArgs(TEXT_SQUAD_MEMBER, {TextParamString(7, name.c_str())})
                                    : TextEncodeId(TEXT_SQUAD_NO_LEADER));
        FrameEnable(create, false);
    } else {
        CtlTextSetText(text, TextEncodeId(TEXT_SQUAD_ADMIN));
        FrameEnable(create, false);
    }
    FrameSendMsg(role, CTL_BTN_MSG_SET_LABEL, TextEncodeId(state == STATE_ADMIN ? TEXT_SQUAD_STEP_DOWN : TEXT_SQUAD_LEAVE),
                 nullptr);
    FrameEnable(role, state != STATE_NONE);
    // The new text and the admin's pictures change both where the children go and how large the
    // panel wants to be, so placement and native size are both marked stale.
    FrameInvalidateLayout(self);
    FrameInvalidateNativeSize(self);
}

void CPartySquadPanel::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    WidgetRouteChildAndLayout(this, msgId, p1);
}

void CPartySquadPanel::ChildNotify(const FrameNotifyRec& rec) {
    if (rec.notifyId != CTL_BTN_NOTIFY_CLICKED)
        return;
    PortalClient::IContext* portal = PortalModelContext();
    if (!portal)
        return;
    if (rec.childCode == CHILD_CREATE) {
        // The portal is asked again at the time of the click, whatever the button looked like, so
        // a squad is requested only when there is none.
        if (!portal->GetSquadChannel())
            portal->CreateSquad();
    } else if (rec.childCode == CHILD_ROLE) {
        portal->LeaveSquad();
    }
}

Vec2 CPartySquadPanel::TextSize() const {
    return Measure(FrameGetChild(ThisFrame(), CHILD_TEXT), {0.0f, 0.0f});
}

// Height of the row that holds the text. An admin's row is at least as tall as the pictures: text
// of 14 gives 30, text of 40 stays 40. Layout and NativeSize both use it, which keeps their
// arithmetic in step.
float CPartySquadPanel::RowHeight(float textHeight) const {
    return m_state == STATE_ADMIN ? std::max(textHeight, SQUAD_PICTURE) : textHeight;
}

void CPartySquadPanel::Layout(const FrameLayoutRec& rec) {
    const FrameId self = ThisFrame();
    FrameSetPlacement(FrameGetChild(self, CHILD_CREATE), {0.0f, 0.0f}, {SQUAD_BUTTON_W, SQUAD_BUTTON_H});
    FrameSetPlacement(FrameGetChild(self, CHILD_ROLE), {SQUAD_SECOND_BUTTON_X, 0.0f}, {SQUAD_BUTTON_W, SQUAD_BUTTON_H});
    const FrameId text = FrameGetChild(self, CHILD_TEXT);
    const Vec2 textSize = TextSize();
    const float w = rec.width, h = rec.height;
    const bool pictures = m_state == STATE_ADMIN;
    for (const int32_t code : {CHILD_PICTURE_LEFT, CHILD_PICTURE_RIGHT})
        FrameShow(FrameGetChild(self, code), pictures);
    if (pictures) {
        const float r = RowHeight(textSize.y);
        // Centres the pictures in the row at the far end of the height. With text 14 high the
        // panel is 28 + 30 = 58 high, so the pictures start at 28 and the text at 58 - 14 - 8 =
        // 36. With text 40 high the panel is 68 high and the pictures start at 68 - 30 - 5 = 33.
        const float pictureY = h - SQUAD_PICTURE - (r - SQUAD_PICTURE) / 2.0f;
        FrameSetPlacement(FrameGetChild(self, CHILD_PICTURE_LEFT), {0.0f, pictureY}, {SQUAD_PICTURE, SQUAD_PICTURE});
        FrameSetPlacement(FrameGetChild(self, CHILD_PICTURE_RIGHT), {w - SQUAD_PICTURE, pictureY},
                          {SQUAD_PICTURE, SQUAD_PICTURE});
        FrameSetPlacement(text, {(w - textSize.x) / 2.0f, h - textSize.y - (r - textSize.y) / 2.0f}, textSize);
    } else {
        FrameSetPlacement(text, {0.0f, h - textSize.y}, textSize);
    }
}

int32_t CPartySquadPanel::NativeSize(FrameParam p1) {
    Vec2* out = WidgetNativeSizeOut(p1);
    if (!out)
        return 0;
    const Vec2 text = TextSize();
    // Text 100 wide asks for 170 as an admin; as a member it asks for 100, which the minimum
    // raises to 160.
    const float width = text.x + (m_state == STATE_ADMIN ? SQUAD_PICTURES_WIDTH : 0.0f);
    *out = {std::max(width, SQUAD_MIN_WIDTH), SQUAD_BUTTON_H + RowHeight(text.y)};
    return 0;
}

//============================================================================
// Party popup
//============================================================================

CPartyPopupFrame::CPartyPopupFrame() : m_portal(PortalModelContext()), m_selection(AgentSelectionContext()) {
    if (m_portal) {
        m_portal->AddNotify(this);
        m_portal->AddSquadNotify(this);
    }
    if (m_selection)
        m_selection->RegisterNotify(this);
    UiGetAnimController()->SetAlertShown(true);
}

CPartyPopupFrame::~CPartyPopupFrame() {
    UiGetAnimController()->SetAlertShown(false);
    // A kept pointer is used only while it is still the current context. If the context was
    // replaced or cleared while the popup was open, the pointer may be stale and is left alone.
    if (m_selection && m_selection == AgentSelectionContext())
        m_selection->UnregisterNotify(this);
    if (m_portal && m_portal == PortalModelContext()) {
        m_portal->RemoveSquadNotify(this);
        m_portal->RemoveNotify(this);
    }
}

void CPartyPopupFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    PortalClient::IChannel* party = m_portal ? m_portal->GetPartyChannel() : nullptr;
    PortalClient::IUser* user = m_portal ? m_portal->GetClientUser() : nullptr;
    // Anyone outside a party may invite. Inside one, the local user must be known and hold a role
    // that allows it.
    const bool mayInvite = !party || (user && QuickLaunchPartyRoleMayInvite(user->GetChannelRole(party)));
    FrameEnable(FrameCreate(self, 0x30, CHILD_INVITE, CtlBtnStandardProc, TextEncodeId(TEXT_INVITE)), mayInvite);
    FrameEnable(FrameCreate(self, 0x30, CHILD_JOIN, CtlBtnStandardProc, TextEncodeId(TEXT_JOIN)), !party);
    FrameEnable(FrameCreate(self, 0x30, CHILD_LEAVE, CtlBtnStandardProc, TextEncodeId(TEXT_LEAVE)), party != nullptr);
    // The cast picks the INameEditNotify base. The class has several bases, so that base can lie
    // at another address than the object itself, and the edit needs the address of the interface.
    FrameCreate(self, 0xB0, CHILD_NAME, &CNameEdit::Proc, static_cast<INameEditNotify*>(this));
    // Must follow the creation of the name edit, which it looks up by child code. UpdateSquad
    // depends on the squad panel in the same way.
    RefreshName();
    FrameCreate(self, 0x30, CHILD_SQUAD, &CPartySquadPanel::Proc, nullptr);
    UpdateSquad();
    if (!PrefGetFlag(PREF_FLAG_CLOSE_KEY_OFF))
        FrameKeyRegister(self, KEY_CLOSE, FRAME_KEY_PRIORITY);
}

INameEdit* CPartyPopupFrame::NameEdit() const {
    return CNameEdit::FromFrameId(FrameGetChild(ThisFrame(), CHILD_NAME));
}

void CPartyPopupFrame::UpdateSquad() {
    if (CPartySquadPanel* squad = CPartySquadPanel::FromFrameId(FrameGetChild(ThisFrame(), CHILD_SQUAD)))
        squad->Update();
}

// Shows the locked character's name, or an empty field with the hint when nothing is locked, the
// agent is being destroyed, or it has no named character.
void CPartyPopupFrame::RefreshName() {
    INameEdit* edit = NameEdit();
    if (!edit)
        return;
    Agent::IAgent* locked = m_selection ? m_selection->GetLockedSelection() : nullptr;
    CharClient::CContext* chars = CharClientContext();
    const CharClient::CCharacter* character =
        locked && !locked->IsDestroying() && chars ? chars->CharacterFindByAgent(locked) : nullptr;
    // Raised around SetText so that a change notification caused by the popup's own write does not
    // count as typing in OnNameChanged.
    m_settingName = true;
    const wchar* name = character ? character->GetName() : nullptr;
    if (name && *name) {
        edit->SetText(name);
    } else {
        edit->SetText(u"");
        edit->SetHint(TextEncodeId(TEXT_NO_TARGET));
    }
    m_settingName = false;
}

// Picks whom Invite or Join acts on. A locked player with a user id wins while the field is
// unedited; otherwise the text in the field is used, whether typed or filled in by RefreshName. On
// false the popup may already be destroyed, so callers must return without using any member.
bool CPartyPopupFrame::ReadTarget(Target* target) {
    Agent::IAgent* locked = m_selection ? m_selection->GetLockedSelection() : nullptr;
    CharClient::CContext* chars = CharClientContext();
    const CharClient::CCharacter* character =
        locked && !locked->IsDestroying() && chars ? chars->CharacterFindByAgent(locked) : nullptr;
    const CharClient::CPlayer* player = character && character->IsPlayer() ? character->GetPlayer() : nullptr;
    // A player whose user id is still the default value cannot be addressed by id and falls
    // through to the name.
    if (player && !m_edited && GuidNotEqual(*player->GetUserGuid(), Guid{})) {
        target->byId = true;
        target->userId = *player->GetUserGuid();
        return true;
    }
    wchar typed[PortalClient::PORTAL_USER_NAME_CHARS] = {};
    if (INameEdit* edit = NameEdit())
        edit->GetText(PortalClient::PORTAL_USER_NAME_CHARS, typed);
    if (typed[0]) {
        PortalMakeLocalUserName(typed, target->name, PortalClient::PORTAL_USER_NAME_CHARS);
        return true;
    }
    // The frame id is copied first because the parent may destroy the popup while handling the
    // notification. The validity test then avoids destroying it twice and uses no member.
    const FrameId self = ThisFrame();
    FrameNotifyParent(self, QL_PARTY_POPUP_NOTIFY_NO_TARGET, 0, nullptr);
    if (FrameIsValid(self))
        FrameDestroy(self);
    return false;
}

void CPartyPopupFrame::Invite() {
    Target target;
    if (!ReadTarget(&target))
        return;
    if (m_portal && target.byId)
        m_portal->InviteToPartyById(target.userId);
    else if (m_portal)
        m_portal->InviteToPartyByName(target.name);
    FrameDestroy(ThisFrame());
}

void CPartyPopupFrame::Join() {
    Target target;
    if (!ReadTarget(&target))
        return;
    if (m_portal && target.byId)
        m_portal->JoinPartyOfUser(target.userId);
    else if (m_portal)
        m_portal->JoinPartyOfName(target.name);
    FrameDestroy(ThisFrame());
}

void CPartyPopupFrame::Leave() {
    if (PortalClient::IChannel* party = m_portal ? m_portal->GetPartyChannel() : nullptr)
        party->Leave();
    FrameDestroy(ThisFrame());
}

void CPartyPopupFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_KEY_DOWN) {
        if (const FrameKeyMsg* key = p1.As<const FrameKeyMsg>(); key && key->key == KEY_CLOSE)
            FrameDestroy(ThisFrame());
        // A key message ends here whichever key it was. After the close key the popup is gone, so
        // it must not go on to the routing below.
        return;
    }
    WidgetRouteChildAndLayout(this, msgId, p1);
}

void CPartyPopupFrame::ChildNotify(const FrameNotifyRec& rec) {
    if (rec.notifyId != CTL_BTN_NOTIFY_CLICKED)
        return;
    switch (rec.childCode) {
        case CHILD_INVITE:
            Invite();
            break;
        case CHILD_JOIN:
            Join();
            break;
        case CHILD_LEAVE:
            Leave();
            break;
        default:
            break;
    }
}

void CPartyPopupFrame::Layout(const FrameLayoutRec& rec) {
    const FrameId self = ThisFrame();
    // All the placements share this one rectangle, so their order counts: the name and the squad
    // panel claim their strips first, and the buttons then line up in what is left between them.
    RectF margins = {POPUP_MARGIN, POPUP_MARGIN, rec.width - POPUP_MARGIN, rec.height - POPUP_MARGIN};
    if (const FrameId name = FrameGetChild(self, CHILD_NAME))
        FramePlaceInMargins(name, PLACE_TOP_LEFT_HEIGHT, &margins, nullptr);
    if (const FrameId squad = FrameGetChild(self, CHILD_SQUAD))
        FramePlaceInMargins(squad, PLACE_BOTTOM_LEFT_HEIGHT, &margins, nullptr);
    for (const int32_t code : {CHILD_INVITE, CHILD_JOIN, CHILD_LEAVE})
        if (const FrameId button = FrameGetChild(self, code))
            FramePlaceInMargins(button, PLACE_TOP_LEFT_WIDTH, &margins, nullptr);
}

int32_t CPartyPopupFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const FrameId self = ThisFrame();
    const Vec2 available = {query->availableWidth, query->availableHeight};
    Vec2 buttons{};
    for (const int32_t code : {CHILD_INVITE, CHILD_JOIN, CHILD_LEAVE}) {
        const Vec2 size = Measure(FrameGetChild(self, code), available);
        buttons = {buttons.x + size.x, std::max(buttons.y, size.y)};
    }
    const Vec2 name = Measure(FrameGetChild(self, CHILD_NAME), available);
    const Vec2 squad = Measure(FrameGetChild(self, CHILD_SQUAD), available);
    *query->nativeSize = {std::max({buttons.x, name.x, squad.x}) + 2.0f * POPUP_MARGIN,
                          buttons.y + name.y + squad.y + POPUP_MARGIN + 2.0f * POPUP_MARGIN};
    return 0;
}

uint32_t CPartyPopupFrame::GetCreatorType(int32_t childCode, INameEdit* edit) {
    (void)childCode, (void)edit;
    return NAME_CREATOR_OTHER;
}

void CPartyPopupFrame::OnNameChanged(int32_t childCode, INameEdit* edit) {
    (void)childCode, (void)edit;
    if (!m_settingName)
        m_edited = true;
}

void CPartyPopupFrame::OnNameSubmitted(int32_t childCode, INameEdit* edit) {
    (void)childCode;
    wchar typed[PortalClient::PORTAL_USER_NAME_CHARS] = {};
    if (edit)
        edit->GetText(PortalClient::PORTAL_USER_NAME_CHARS, typed);
    // Submitting an empty field just closes the popup, without the no-target notification that a
    // button would send.
    if (!typed[0]) {
        FrameDestroy(ThisFrame());
        return;
    }
    // Submitting stands for the Invite button and respects its enabled state; when it is disabled
    // the popup stays open. Invite still goes through ReadTarget, so an unedited name of a locked
    // player is sent by user id.
    if (FrameIsEnabled(FrameGetChild(ThisFrame(), CHILD_INVITE)))
        Invite();
}

void CPartyPopupFrame::OnNameTab(int32_t childCode, INameEdit* edit) {
    (void)childCode, (void)edit;
}

void CPartyPopupFrame::OnNameModeChanged(int32_t childCode, INameEdit* edit, uint32_t nameMode) {
    (void)childCode, (void)edit, (void)nameMode;
}

void CPartyPopupFrame::OnClientSquadJoin(PortalClient::IChannel*, PortalClient::IUser*, uint32_t) {
    UpdateSquad();
}

void CPartyPopupFrame::OnClientSquadLeave(PortalClient::IChannel*, PortalClient::IUser*, uint32_t) {
    UpdateSquad();
}

void CPartyPopupFrame::OnLockedSelectionChanged(Agent::IAgent* previous) {
    (void)previous;
    RefreshName();
}

}  // namespace Ui::QuickLaunch
