#pragma once
// The party column of the play screen: one frame per other member of the
// local player's party (or, during a PvP match, its PvP team), with the
// pending invitations and join requests below it. Each member frame shows
// a portrait, health, profession and level, the character's buffs, a
// bubble for party chat and a panel while a vote about the member runs.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharNotify.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Portal/PortalModel.h"
#include "Game/Portal/PortalNotify.h"
#include "Game/Pvp/PvpClientContext.h"

#include <cstring>
#include <map>
#include <memory>

struct FrameBuildContentRec;
struct FrameLayoutRec;
struct FrameNotifyRec;
struct FrameMouseMsg;

namespace Ui::Party {

constexpr int32_t PARTY_SCENE_CHILD = 19;
constexpr int32_t PARTY_ROOT_ORDER = 300005;
constexpr uint32_t PARTY_PREF_SIMPLE_UI = 31;
constexpr uint32_t PARTY_CHANNEL_TYPE_PARTY = 2;
constexpr uint32_t PARTY_CHANNEL_TYPE_PVP_TEAM = 5;
constexpr uint32_t PARTY_MAP_MODE_KEEPS_PARTY = 7;
constexpr uint32_t PARTY_SOUND_REQUEST = 139;
constexpr uint32_t PARTY_TEXT_LITERAL = 49787;
constexpr uint32_t PARTY_TEXT_NUMBER = 49780;
constexpr uint32_t PARTY_TEXT_CALL_OUT = 48951;
constexpr uint32_t PARTY_TEXT_CALL_OUT_NO_KEY = 93885;
constexpr uint32_t PARTY_INPUT_CALL_OUT = 179;
constexpr uint32_t PARTY_CHAT_KIND_CALL_OUT = 17;
// Member frame styles: the simple layout.
constexpr uint32_t PARTY_STYLE_SIMPLE = 0x100;
// Portrait styles: follow the life state; the single frame art.
constexpr uint32_t PORTRAIT_STYLE_LIFE = 0x100;
constexpr uint32_t PORTRAIT_STYLE_SINGLE = 0x200;

enum EMemberMsg : uint32_t {
    MEMBER_MSG_GET_USER = 71,
    MEMBER_MSG_SET_BUFFS = 72,
    MEMBER_MSG_SET_ENTRY_CODE = 73,
};
enum EPortraitMsg : uint32_t {
    PORTRAIT_MSG_SET_USER = 71,
    PORTRAIT_MSG_SET_ENTRY_CODE = 72,
};
constexpr uint32_t PARTY_ICON_MSG_SET = 71;

// The accept and decline buttons' art (normal, hovered, pushed, disabled).
extern const uint32_t PARTY_ART_ACCEPT[4];
extern const uint32_t PARTY_ART_DECLINE[4];
// A 32 x 32 icon button with the art.
FrameId PartyMakeIconButton(FrameId parent, int32_t code, const uint32_t art[4]);
// True while the column shows the PvP team instead of the party.
bool PartyShowsPvpTeam();
// The first PvP team channel of the portal context, or null.
PortalClient::IChannel* PartyPvpTeamChannel();
// The icon (1..12, 0 none) of a profession, and the art of an icon.
uint32_t PartyProfessionIcon(uint32_t profession);
uint32_t PartyIconArt(uint32_t icon);
// The grey level of the downed overlay at pulse phase p in [0, 2).
float PartyDownedGrey(float phase);
// The 128 x 128 quadrant of the portrait frame art (256 x 256) that a frame
// variant 0..3 draws.
RectF PartyFrameQuadrant(uint32_t variant);
// The texture rectangle (0 to 1, v growing upwards) of a region of the art
// given in texels from its top left.
RectF PartyArtUv(Vec2 art, const RectF& texels);
// Where a party icon's 32 x 32 art is drawn so that its 24 x 24 centre fills
// the content rect.
RectF PartyIconRect(const RectF& content);
// The pulse phase after dt seconds at two phase units a second, in [0, 2).
float PartyAdvancePhase(float phase, float dt);
// Other players' words shown as their own characters, one line: the quoted
// text for a literal parameter, and the coded text of a template that shows
// it unchanged. Text holding the coded text's control words is logged as an
// Error and gives false and null.
bool PartyQuoted(const wchar* text, TFArray<wchar>* quoted);
const wchar* PartyQuotedCoded(const wchar* text);
// The name shown for a user: its character's name, else its account name,
// as text; null for none.
const wchar* PartyUserName(const PortalClient::IUser* user);
// The user's in-game character, or null.
CharClient::ICharacter* PartyUserCharacter(const PortalClient::IUser* user);

struct PartyGuidLess {
    bool operator()(const Guid& a, const Guid& b) const { return std::memcmp(&a, &b, sizeof(Guid)) < 0; }
};

//============================================================================
// Root and party frame
//============================================================================

class CPartyRoot final : public TCtlInstance<CPartyRoot>,
                         public PortalClient::IPartyNotify,
                         public PortalClient::IContextNotify,
                         public PvpClient::IPvpContextNotify {
public:
    enum EChild : int32_t { CHILD_PARTY = 0, CHILD_REQUESTS = 1 };
    CPartyRoot();
    ~CPartyRoot();
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    // PortalClient::IPartyNotify
    void OnClientPartyJoin(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t role) override;
    void OnClientPartyLeave(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t role) override;
    // PortalClient::IContextNotify
    void OnChannelMemberPending(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t role) override;
    void OnClientChannelJoin(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t role) override;
    // PvpClient::IPvpContextNotify
    void OnMatchPhaseStarted() override;

private:
    void CreateParty(PortalClient::IChannel* channel);
    void CreateRequests();
    PortalClient::IContext* m_portal;
    PvpClient::IContext* m_pvp;
};

class CPartyFrame final : public TCtlInstance<CPartyFrame>,
                          public PortalClient::IContextNotify,
                          public CharClient::IPlayerNotify {
public:
    static constexpr int32_t CHILD_LIST = 0;
    static constexpr uint32_t FLAG_PORTAL = 1u << 1;
    static constexpr uint32_t FLAG_PLAYER = 1u << 2;
    CPartyFrame();
    ~CPartyFrame();
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    PortalClient::IChannel* GetChannel() const { return m_channel; }
    // The entry code of a user's member frame, or 0.
    int32_t GetEntryCode(const PortalClient::IUser* user) const;

    // PortalClient::IContextNotify
    void OnChannelMemberAdd(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t role) override;
    void OnChannelMemberRemove(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t oldRole) override;
    void OnUserCharacterAdd(PortalClient::IUser* user) override { SetBuffs(user, true); }
    void OnUserCharacterRemove(PortalClient::IUser* user) override { SetBuffs(user, false); }
    // CharClient::IPlayerNotify
    void OnCalledTargetChanged(CharClient::CPlayer* player, uint32_t playerId, AgentId target) override;
    void OnPlayerDestroyed(CharClient::CPlayer* player) override;
    // A preference flag changed.
    void PrefFlagChanged(uint32_t pref, uint32_t value);

private:
    bool Admits(const PortalClient::IUser* user) const;
    void AddMember(PortalClient::IUser* user);
    void RemoveMember(const PortalClient::IUser* user);
    void AddAll();
    void Rebuild();
    void SetBuffs(PortalClient::IUser* user, bool show);
    FrameId List() const { return FrameGetChild(ThisFrame(), CHILD_LIST); }

    PortalClient::IContext* m_portal = nullptr;
    PortalClient::IChannel* m_channel = nullptr;
    std::map<Guid, int32_t, PartyGuidLess> m_memberMap;
    uint32_t m_flags = 0;
    int32_t m_nextEntryCode = 1;
    CharClient::CPlayer* m_player = nullptr;
    class CPrefListener;
    std::unique_ptr<CPrefListener> m_prefs;
};

//============================================================================
// Requests
//============================================================================

class CRequestsFrame final : public TCtlInstance<CRequestsFrame>, public PortalClient::IContextNotify {
public:
    enum EChild : int32_t {
        CHILD_ACCEPT = 0,
        CHILD_CANCEL = 1,
        CHILD_DECLINE = 2,
        CHILD_NEXT = 3,
        CHILD_PREVIOUS = 4,
        CHILD_MESSAGE = 5,
        CHILD_COUNTER = 6,
        CHILD_NAME = 7,
        CHILD_PORTRAIT = 8,
    };
    struct Entry {
        PortalClient::IUser* user;
        PortalClient::IChannel* channel;
    };
    CRequestsFrame();
    ~CRequestsFrame();
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    uint32_t GetEntryCount() const { return m_entries.Count(); }
    const Entry& GetEntry(uint32_t index) const { return m_entries[index]; }
    int32_t GetIndex() const { return m_index; }

    // PortalClient::IContextNotify
    void OnChannelMemberPending(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t role) override;
    void OnChannelMemberAdd(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t role) override;
    void OnChannelMemberRemove(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t oldRole) override;
    void OnUserCharacterAdd(PortalClient::IUser* user) override { ShowIfListed(user); }
    void OnUserCharacterRemove(PortalClient::IUser* user) override { ShowIfListed(user); }

private:
    // False when the frame destroyed itself.
    bool Refresh();
    void Show();
    void ShowIfListed(const PortalClient::IUser* user);
    void ChildNotify(const FrameNotifyRec& rec);
    void Layout(const FrameLayoutRec& rec);
    bool Listed(const PortalClient::IUser* user, const PortalClient::IChannel* channel) const;

    PortalClient::IContext* m_portal;
    TFArray<Entry> m_entries;
    int32_t m_index = -1;
};

//============================================================================
// Member frame and vote
//============================================================================

// The vote about a member: who called it, about whom, and whether it has
// been resolved.
struct PartyVote {
    PortalClient::IUser* first = nullptr;
    PortalClient::IUser* subject = nullptr;
    bool resolved = false;
};
PartyVote PartyVoteOf(const PortalClient::ChannelVote& vote);

class IVote {
public:
    virtual const PartyVote& GetVote() const = 0;
    virtual void Setup(PortalClient::IChannel* channel, const PartyVote& vote) = 0;

protected:
    ~IVote() = default;
};

class CVote final : public TFrame<CVote, IVote> {
public:
    enum EChild : int32_t { CHILD_TITLE = 0, CHILD_TEXT = 1, CHILD_REMOVE = 2, CHILD_KEEP = 3 };
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    const PartyVote& GetVote() const override { return m_vote; }
    void Setup(PortalClient::IChannel* channel, const PartyVote& vote) override;

private:
    void Layout(const FrameLayoutRec& rec);
    PartyVote m_vote;
    // Empties itself when the channel goes.
    TRef<PortalClient::IChannel> m_channel;
};

class CMemberFrame final : public TCtlInstance<CMemberFrame>, public PortalClient::IContextNotify {
public:
    enum EChild : int32_t {
        CHILD_BUBBLE = 0,
        CHILD_PORTRAIT = 2,
        CHILD_PROFESSION = 3,
        CHILD_HEALTH = 4,
        CHILD_BUFFS = 5,
        CHILD_NAME = 6,
        CHILD_VOTE = 7,
    };
    CMemberFrame();
    ~CMemberFrame();
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    PortalClient::IUser* GetUser() const { return m_user; }

    // PortalClient::IContextNotify
    void OnChannelTalk(PortalClient::IChannel* channel, PortalClient::IUser* user, const wchar* text) override;
    void OnChannelMemberVote(PortalClient::IChannel* channel, const PortalClient::ChannelVote& vote) override;

private:
    bool Simple() const;
    void SetBuffs(bool show);
    void RefreshNameAndPortrait();
    void ShowVote(PortalClient::IChannel* channel, const PartyVote& vote);
    void Layout(const FrameLayoutRec& rec);

    PortalClient::IContext* m_portal;
    PortalClient::IUser* m_user = nullptr;
};

// The party tooltip page: the user's name (the page parameter).
int32_t PartyTooltipProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

//============================================================================
// Portrait, health, profession and level
//============================================================================

class CPortraitFrame final : public TCtlInstance<CPortraitFrame>, public CharClient::ICharacterNotify {
public:
    static constexpr int32_t CHILD_IMAGE = 1;
    static constexpr int32_t CHILD_TOOLTIP = 2;
    ~CPortraitFrame();
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    PortalClient::IUser* GetUser() const { return m_user; }
    uint32_t GetVariant() const { return m_variant; }
    float GetPhase() const { return m_phase; }

    // CharClient::ICharacterNotify
    void OnDowned(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) override;
    void OnDeath(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) override;
    void OnRevive(CharClient::ICharacter* character, uint32_t previousLifeState, uint32_t value) override;
    void OnDestroy(CharClient::ICharacter* character) override;

private:
    void SetUser(PortalClient::IUser* user);
    void Observe(CharClient::ICharacter* character);
    void BuildContent(const FrameBuildContentRec& rec);
    void Click(const FrameMouseMsg& mouse);

    PortalClient::IUser* m_user = nullptr;
    PortalClient::IUser* m_tooltipUser = nullptr;
    CharClient::ICharacter* m_character = nullptr;
    uint32_t m_variant = 0;
    float m_phase = 0.0f;
};

class CHealthFrame final : public TCtlInstance<CHealthFrame>, public PortalClient::IContextNotify {
public:
    CHealthFrame();
    ~CHealthFrame();
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    float GetFraction() const { return m_fraction; }
    bool IsDowned() const { return m_downed; }

private:
    void Update();
    PortalClient::IContext* m_portal;
    TRef<PortalClient::IUser> m_user;
    float m_fraction = 1.0f;
    bool m_downed = false;
};

class IProfessionLevelFrame {
public:
    virtual void SetUser(PortalClient::IUser* user) = 0;

protected:
    ~IProfessionLevelFrame() = default;
};

class CProfessionLevelFrame final : public TFrame<CProfessionLevelFrame, IProfessionLevelFrame>,
                                    public PortalClient::IContextNotify {
public:
    enum EChild : int32_t { CHILD_ICON = 0, CHILD_LEVEL = 1 };
    CProfessionLevelFrame();
    ~CProfessionLevelFrame();
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void SetUser(PortalClient::IUser* user) override;

    // PortalClient::IContextNotify
    void OnUserLevelChange(PortalClient::IUser* user) override;
    void OnUserProfessionChange(PortalClient::IUser* user) override;

private:
    void Refresh();
    PortalClient::IContext* m_portal;
    PortalClient::IUser* m_user = nullptr;
};

class CPartyIcon final : public TCtlInstance<CPartyIcon> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    uint32_t GetIcon() const { return m_icon; }

private:
    uint32_t m_icon = 0;
};

}  // namespace Ui::Party
