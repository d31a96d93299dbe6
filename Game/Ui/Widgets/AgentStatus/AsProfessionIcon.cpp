/*
 * Shows the profession art of one agent and redraws it when the character's core stats report a
 * change. SetAgent looks the agent up as a character, keeps both and registers on its core stats;
 * that call and the notices only invalidate the content, and the next build message makes Draw
 * read the profession afresh. m_agent and m_character are set and cleared together, and the
 * registration must end before m_character is cleared, because the stats are reached through it.
 */
#include "Game/Ui/Widgets/AgentStatus/AsProfessionIcon.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterDraw.h"
#include "Services/File3/FileArchive.h"

namespace Ui::AgentStatus {

namespace {

// Indexed by profession value, so 2 gives 111348. The bound of 9 in ProfessionIconArt must match
// this size.
constexpr uint32_t ART[9] = {0, 111339, 111348, 111337, 111345, 111346, 111335, 111341, 111343};

}  // namespace

uint32_t ProfessionIconArt(uint32_t profession) {
    return profession < 9 ? ART[profession] : 0;
}

void CProfessionIcon::Teardown() {
    SetAgent(nullptr);
}

void CProfessionIcon::SetAgent(Agent::IAgent* agent) {
    // An agent that was turned down is not stored, so sending it again repeats the lookup and
    // succeeds once its character has core stats.
    if (agent == m_agent.Get() && (agent || !m_character))
        return;
    if (m_character) {
        if (CharClient::CCoreStats* stats = m_character->GetCoreStats())
            stats->UnregisterNotify(this);
        m_character = nullptr;
    }
    m_agent.Set(nullptr);
    CharClient::CContext* context = CharClientContext();
    CharClient::CCharacter* character =
        agent && context && agent->GetAgentType() == AGENT_TYPE_CHAR ? context->CharacterFind(agent->GetAgentId())
                                                                      : nullptr;
    if (character && character->GetCoreStats()) {
        m_agent.Set(agent);
        m_character = character;
        character->GetCoreStats()->RegisterNotify(this);
    }
    FrameInvalidateContent(ThisFrame());
}

void CProfessionIcon::OnProfessionValueChanged(CharClient::ICharacter*, uint32_t) {
    FrameInvalidateContent(ThisFrame());
}

void CProfessionIcon::OnCoreStatsDestroyed(CharClient::ICharacter* character) {
    if (character != m_character)
        return;
    if (CharClient::CCoreStats* stats = m_character->GetCoreStats())
        stats->UnregisterNotify(this);
    m_character = nullptr;
    m_agent.Set(nullptr);
    FrameInvalidateContent(ThisFrame());
}

void CProfessionIcon::Draw(const FrameBuildContentRec& rec) {
    // Cleared first, so each early return leaves GetDrawnArt at 0.
    m_drawnArt = 0;
    if (!m_character || !m_agent.Get())
        return;
    const CharClient::CCoreStats* stats = m_character->GetCoreStats();
    ASSERTMSG(stats, "coreStats");
    const uint32_t art = stats ? ProfessionIconArt(stats->GetProfessionValue()) : 0;
    if (!art)
        return;
    // Fractions of the 32-unit art: 0.125 to 0.875 spans 24 units, the same as the native size.
    const RectF inner = {4.0f / 32.0f, 4.0f / 32.0f, 28.0f / 32.0f, 28.0f / 32.0f};
    m_drawnArt = art;
    FloaterAddArt(ThisFrame(), 0, art, {32.0f, 32.0f}, rec.content, &inner);
}

int32_t CProfessionIcon::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = {24.0f, 24.0f};
    return 1;
}

void CProfessionIcon::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    if (msgId == FRAME_MSG_BUILD_CONTENT)
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
            Draw(*rec);
}

void CProfessionIcon::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
    if (hdr.msgId == PROFESSION_ICON_MSG_SET_AGENT)
        SetAgent(p1.As<Agent::IAgent>());
    else
        DEFAULT_FATAL(hdr.msgId);
}

}  // namespace Ui::AgentStatus

int32_t ProfessionIconProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::AgentStatus::CProfessionIcon::Proc(hdr, p1, p2);
}
