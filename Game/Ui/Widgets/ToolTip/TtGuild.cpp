/*
 * Builds a guild's tooltip from a crest, a name line and framed facts, and exposes it through one
 * frame procedure. Create reads the guild once and fills the child frames, which the later
 * messages find again by child code. NativeSize adds up the children's sizes and FrameMessage
 * places them in the same arrangement, so the gaps in both have to agree. Without a guild no child
 * is made, and both do nothing.
 */
#include "Game/Ui/Widgets/ToolTip/TtGuild.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTextMarkup.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Guild/GuildClientContext.h"
#include "Game/Portal/PortalModel.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/Guild/GuildDialog.h"

#include <algorithm>
#include <string>

namespace Ui::ToolTip {

namespace {

constexpr uint32_t TEXT_NAME = 49027;
constexpr uint32_t TEXT_LEADER = 49023;
constexpr uint32_t TEXT_MEMBERS = 48937;
constexpr uint32_t TEXT_INFLUENCE = 48855;
constexpr uint32_t TEXT_MOTD = 46814;
constexpr uint32_t TEXT_LITERAL = 49787;
constexpr float GAP = 5.0f;
constexpr float MOTD_WIDTH = 350.0f;

class CGuildTip final : public TCtlInstance<CGuildTip> {
public:
    void Create(const FrameParam* createParam) {
        // The parameter points to a guild pointer, not to the guild itself.
        GuildClient::IGuild* const* guild = createParam ? createParam->As<GuildClient::IGuild* const>() : nullptr;
        m_guild = guild ? *guild : nullptr;
        if (!m_guild) {
            LogPrintf(LOG_ERROR, "Ui: the guild tooltip has no guild (m_guild)");
            return;
        }
        const FrameId self = ThisFrame();
        const FrameId crest = FrameCreate(self, 0x30, GUILD_TIP_CHILD_CREST, Ui::GuildDialog::GuildCrestProc, nullptr);
        if (Ui::IGuildCrest* shown = Ui::GuildDialog::GuildCrestFromFrame(crest))
            shown->SetGuild(m_guild->GetGroupId());
        const FrameId name = FrameCreate(self, 0x30, GUILD_TIP_CHILD_NAME, CtlTextProc, nullptr);
        CtlTextSetStyle(name, 11);
        // The guild module's name, tag and message are coded texts; the
        // leader's display name is the player's own words, shown as text.
        CtlTextSetText(name, TextEncodeIdArgs(TEXT_NAME, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, Coded(m_guild->GetName())),
                                                          TextParamString(TEXT_PARAM_SEGMENT_FIRST + 1,
                                                                          Coded(m_guild->GetTag()))}));
        const PortalClient::IUser* leader = m_guild->GetLeader();
        const wchar* leaderName = leader ? leader->GetDisplayName() : nullptr;
        // Held in a local because c_str() below needs the string to live until the text is
        // encoded.
        const std::u16string quotedLeader = MarkupQuoted(Plain(leaderName), MARKUP_QUOTE_ONE_LINE);
        Fact(GUILD_TIP_CHILD_LEADER,
             TextEncodeIdArgs(TEXT_LEADER, {TextParamString(TEXT_PARAM_LITERAL_FIRST, quotedLeader.c_str())}));
        Fact(GUILD_TIP_CHILD_MEMBERS,
             TextEncodeIdArgs(TEXT_MEMBERS, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, m_guild->GetMemberCount())}));
        // A guild without influence data shows 0.
        const GuildClient::IInfluence* influence = m_guild->GetInfluence();
        Fact(GUILD_TIP_CHILD_INFLUENCE, GuildTipInfluenceText(influence ? influence->GetInfluenceAvailable() : 0));
        Fact(GUILD_TIP_CHILD_MOTD,
             TextEncodeIdArgs(TEXT_MOTD, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, Coded(m_guild->GetMotd()))}));
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        const FrameLayoutRec* rec = msgId == FRAME_MSG_LAYOUT ? p1.As<const FrameLayoutRec>() : nullptr;
        if (!rec || !m_guild)
            return;
        // r is the room still free, passed on and reduced from step to step, so the order of the
        // placements is part of the layout.
        RectF r = rec->content;
        FramePlaceInMargins(Child(GUILD_TIP_CHILD_NAME), 0x112, &r, nullptr);
        FrameMarginsParams crest = {};
        crest.inputMask = FrameMarginsParams::INPUT_WIDTH | FrameMarginsParams::INPUT_HEIGHT;
        crest.width = crest.height = GUILD_TIP_CREST_SIZE;
        FramePlaceInMargins(Child(GUILD_TIP_CHILD_CREST), 0x94, &r, &crest);
        r.x0 += GAP;
        FramePlaceInMargins(Child(GUILD_TIP_CHILD_LEADER), 0x130, &r, nullptr);
        r.y1 -= GAP;
        // The members and influence pair works on a copy, so r keeps its left edge and full width
        // for the message below.
        RectF c = r;
        // Gaps and earlier children can use up a small tip; the pair and the message are then not
        // placed in this pass.
        if (!MathRectIsValid(c)) {
            LogPrintf(LOG_ERROR, "Ui: the guild tooltip has no room (MathRectIsValid(rect))");
            return;
        }
        FrameMarginsParams half = {};
        half.inputMask = FrameMarginsParams::INPUT_WIDTH;
        // A width of 205 leaves (205 - 5) / 2 = 100 for each, the reverse of 2 * pairWidth + GAP
        // in NativeSize.
        half.width = (c.x1 - c.x0 - GAP) / 2.0f;
        FramePlaceInMargins(Child(GUILD_TIP_CHILD_MEMBERS), 0x94, &c, &half);
        c.x0 += GAP;
        FramePlaceInMargins(Child(GUILD_TIP_CHILD_INFLUENCE), 0x30, &c, nullptr);
        // The taller of the two sets where the message starts, so it clears both.
        r.y1 -= std::max(FrameGetNativeSize(Child(GUILD_TIP_CHILD_MEMBERS)).y,
                         FrameGetNativeSize(Child(GUILD_TIP_CHILD_INFLUENCE)).y) +
                GAP;
        FramePlaceInMargins(Child(GUILD_TIP_CHILD_MOTD), 0x30, &r, nullptr);
    }
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize || !m_guild)
            return 0;
        const Vec2 name = FrameGetNativeSize(Child(GUILD_TIP_CHILD_NAME));
        const Vec2 leader = FrameGetNativeSize(Child(GUILD_TIP_CHILD_LEADER));
        const Vec2 members = FrameGetNativeSize(Child(GUILD_TIP_CHILD_MEMBERS));
        const Vec2 influence = FrameGetNativeSize(Child(GUILD_TIP_CHILD_INFLUENCE));
        // The message is measured against a fixed width, since the height of wrapped text depends
        // on the room it gets.
        const Vec2 motd = FrameMeasureNativeSize(Child(GUILD_TIP_CHILD_MOTD), {MOTD_WIDTH, query->availableHeight});
        const float pairWidth = std::max(members.x, influence.x);
        const float pairHeight = std::max(members.y, influence.y);
        // Members 80 wide and influence 100 wide need 2 * 100 + 5 = 205, as both halves get the
        // same width.
        const float inner = std::max({leader.x, motd.x, 2 * pairWidth + GAP});
        *query->nativeSize = {std::max(name.x, GUILD_TIP_CREST_SIZE + GAP + inner),
                              name.y + std::max(GUILD_TIP_CREST_SIZE, leader.y + GAP + pairHeight + GAP + motd.y)};
        return 0;
    }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    // Server texts the text layer would refuse are shown empty.
    static const wchar* Plain(const wchar* text) { return text && TextValidateLiteral(text) ? text : u""; }
    // Null stays silent, while a refused text is logged. Both end as an encoded empty literal, so
    // the caller still gets a coded text to nest.
    static const wchar* Coded(const wchar* text) {
        if (text && TextValidateCoded(text))
            return text;
        if (text)
            LogPrintf(LOG_ERROR, "Ui: a guild text that is no valid coded text is shown empty");
        return TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"")});
    }
    // The dialog is the child that layout finds by its code, while style and text belong to the
    // page inside it.
    void Fact(int32_t code, const wchar* text) {
        const FrameId dialog = CtlDialogCreate(ThisFrame(), 0x230, code, 0, CtlTextProc, nullptr);
        CtlDialogSetMargins(dialog, 5.0f, 2.0f, 5.0f, 2.0f);
        if (const FrameId page = CtlDialogGetPageFrame(dialog)) {
            CtlTextSetStyle(page, 5);
            CtlTextSetText(page, text);
        }
    }

    // Kept without taking a reference; after Create it is only tested for null, so the texts do
    // not follow later changes of the guild.
    GuildClient::IGuild* m_guild = nullptr;
};

}  // namespace

// The number parameter is given 32 bits: 4294967295 is still shown as a number, and 4294967296
// turns into GUILD_TIP_MANY as literal text.
const wchar* GuildTipInfluenceText(int64_t amount) {
    if (amount < 0 || amount < (int64_t{1} << 32))
        return TextEncodeIdArgs(TEXT_INFLUENCE,
                                {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, static_cast<uint32_t>(amount & 0xFFFFFFFF))});
    return TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, GUILD_TIP_MANY)});
}

// The way in from outside, as CGuildTip is local to the unnamed namespace.
int32_t TtGuildProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CGuildTip::Proc(hdr, p1, p2);
}

}  // namespace Ui::ToolTip
