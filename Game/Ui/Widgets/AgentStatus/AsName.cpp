/*
 * Keeps one agent's plate up to date from two sources: notifications and a check on each advance
 * message. SetAgent resolves the agent to a character (with its player) or a gadget, registers for
 * their notifications and calls Refresh, which recomputes the texts, colours and icons and stores
 * the values it used. PerFrameCheck compares those stored values with current ones and calls
 * Refresh again when one differs. Registrations are tracked by the m_character, m_player and
 * m_gadget pointers, which Detach must release before SetAgent stores others. NativeSize and
 * Layout measure and place the children, and DepthUpdate passes the agent's depth to the texts in
 * world mode.
 */
#include "Game/Ui/Widgets/AgentStatus/AsName.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTextMarkup.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AvAgent.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharNameAttitude.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Guild/GuildClientContext.h"
#include "Engine/PostProc/PostProcManager.h"
#include "Game/Ui/Services/Confidence/Confidence.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/AgentStatus/AsColors.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterDraw.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <cstring>

namespace Ui::AgentStatus {

namespace {

// Refresh uses this text wherever a child has nothing to show, so the name, second line and title
// children stay in place with a blank text instead of a null one.
constexpr uint32_t TEXT_EMPTY = 49789;
constexpr uint32_t TEXT_SEX_0 = 49798;
constexpr uint32_t TEXT_SEX_1 = 49790;
constexpr uint32_t TEXT_LEVEL = 49780;
constexpr uint32_t TEXT_GUILD = 49234;
constexpr uint32_t ART_PLAYER_FLAG = 355049;
constexpr uint32_t ART_SIDEKICK_UP = 193770;
constexpr uint32_t ART_SIDEKICK_DOWN = 193771;
constexpr uint32_t TITLE_COLOR = 0xFFC8C8C8u;
constexpr uint32_t TEXT_FORMAT = 8;
constexpr uint32_t WORLD_SHADER = 4;
// Equals the initial value of m_sidekickMode, so a plate without a sidekick compares equal in
// PerFrameCheck from the start.
constexpr uint32_t SIDEKICK_NONE = 3;
// Layout and NativeSize must both use this gap. If they differed, the size asked for would no
// longer match the space the children take, and the two could choose different line arrangements.
constexpr float GAP = 2.0f;

// Null for a null agent, for a missing client context and for an agent of another type, so callers
// can pass what m_agent.Get() returns without checking it first.
CharClient::CCharacter* CharacterOf(Agent::IAgent* agent) {
    CharClient::CContext* context = CharClientContext();
    if (!agent || !context || agent->GetAgentType() != AGENT_TYPE_CHAR)
        return nullptr;
    return context->CharacterFind(agent->GetAgentId());
}

// Leaves the image as it was when the frame is not a simple image or no path can be made for the
// file. Both icons are set to 16 by 16.
void SetImage(FrameId image, uint32_t file, uint32_t shader) {
    Ui::SimpleImage::CSimpleImageFrame* object = Ui::SimpleImage::CSimpleImageFrame::FromFrameId(image);
    wchar path[FILE_ID_PATH_CHARS];
    if (!object || !FileMakeIdPath(file, path))
        return;
    object->SetImage(path, {16.0f, 16.0f});
    object->SetShader(shader);
}

// The code is the child's NAME_CHILD_ number, by which Refresh, Layout and NativeSize find the
// frame again through FrameGetChild.
FrameId MakeText(FrameId parent, int32_t code) {
    const FrameId text = FrameCreate(parent, 0x30, code, CtlTextProc, nullptr);
    FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_FORMAT, TEXT_FORMAT, nullptr);
    return text;
}

FrameId MakeImage(FrameId parent, int32_t code) {
    return FrameCreate(parent, 0x30, code, &Ui::SimpleImage::CSimpleImageFrame::Proc, nullptr);
}

GadgetClient::IGadget* GadgetOf(Agent::IAgent* agent) {
    GadgetClient::IContext* gadgets = GadgetClientContext();
    return agent && gadgets && agent->GetAgentType() == AGENT_TYPE_GADGET ? gadgets->GetGadget(agent->GetAgentId())
                                                                          : nullptr;
}

// Null when the id equals a default Guid, when the guild is not found or when it has no tag.
// SecondLineText relies on that null to fall back to the marker's text.
const wchar* GuildLine(const Guid& guildId) {
    GuildClient::IContext* guilds = GuildClientContext();
    if (!guilds || !GuidNotEqual(guildId, Guid{}))
        return nullptr;
    const GuildClient::IGuild* guild = static_cast<const GuildClient::IContext*>(guilds)->FindGuild(guildId);
    // The guild's display text is its short text, the tag.
    const wchar* tag = guild ? guild->GetTag() : nullptr;
    return tag ? TextEncodeIdArgs(TEXT_GUILD, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, tag)}) : nullptr;
}

// One FNV-1a pass: each byte is xored in before the multiply. The result can be passed back in as
// the start value, which is how NameScreenEffectHash joins two buffers into one hash.
uint32_t HashBytes32(uint32_t hash, const void* data, size_t bytes) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < bytes; ++i)
        hash = (hash ^ p[i]) * 16777619u;
    return hash;
}

// The coded text of an agent's shown name, or null for none; a name from
// the server that is no coded text is not shown.
const wchar* CodedName(Agent::IAgent* agent, const CharClient::CCharacter* character, const wchar* shown) {
    // A null shown name yields no log entry, since having no name is ordinary. The error branch
    // reads the agent's id, so a non-null name must come with a non-null agent.
    const wchar* coded = CharClient::CharShownNameCoded(character, shown);
    if (shown && !coded)
        LogPrintf(LOG_ERROR, u"AgentStatus: the name of agent %u is no coded text; its plate shows none",
                  agent->GetAgentId());
    return coded;
}

// Sets the colour along with the text, so a Refresh that changes the colour alone still reaches
// the control.
void SetText(FrameId text, const wchar* coded, uint32_t color) {
    CtlTextSetText(text, coded);
    FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &color, nullptr);
}

}  // namespace

uint32_t NameAttitudeOf(Agent::IAgent* agent) {
    const CharClient::CCharacter* character = CharacterOf(agent);
    return character ? CharClient::GetNameAttitude(character) : CharClient::NAME_ATTITUDE_INDIFFERENT;
}

// Measured from the controlled character toward the agent, so the value can change when either of
// them does. No notification here covers that, hence the comparison in PerFrameCheck.
uint32_t NameConfidence(Agent::IAgent* agent) {
    CharClient::CContext* context = CharClientContext();
    const CharClient::CCharacter* controlled = context ? context->GetControlledCharacter() : nullptr;
    return agent && controlled ? controlled->GetLevelDifference(agent) : 6;
}

uint32_t NameAgentLevel(Agent::IAgent* agent) {
    // An attack target has no level of its own here: it is read from the owning gadget, and a
    // missing context, target or owner gives 0, which Refresh takes as no level to show.
    if (agent && agent->GetAgentType() == AGENT_TYPE_GADGET_ATTACK_TARGET) {
        GadgetClient::IContext* gadgets = GadgetClientContext();
        GadgetClient::IGadgetAttackTarget* target = gadgets ? gadgets->GetAttackTarget(agent->GetAgentId()) : nullptr;
        GadgetClient::IGadget* gadget = target ? target->GetOwner() : nullptr;
        return gadget ? gadget->GetLevel() : 0;
    }
    const CharClient::CCharacter* character = CharacterOf(agent);
    // A character whose level is hidden (by its species or the map) has none to show.
    if (!character || character->IsFlag13Effective())
        return 0;
    const CharClient::CCoreStats* stats = character->GetCoreStats();
    return stats ? stats->GetLevel() : 0;
}

// Hashes the saturation and then the eight colour bytes. Equal settings give equal hashes, so
// PerFrameCheck can notice a change by keeping one number instead of the settings.
uint32_t NameScreenEffectHash() {
    float saturation = 0.0f;
    uint8_t colors[8] = {};
    if (!PostProcGetSaturation(&saturation) || !PostProcGetColourGrade(colors, colors + 4))
        return 0;
    uint32_t hash = HashBytes32(2166136261u, &saturation, sizeof saturation);
    hash = HashBytes32(hash, colors, sizeof colors);
    // 0 is reserved for the effect being off, so a hash that happens to come out as 0 is returned
    // as 1.
    return hash ? hash : 1;
}

float NameDepthFade(uint32_t attitude, float depth) {
    if (attitude != CharClient::NAME_ATTITUDE_GROUP)
        return 0.0f;
    // Falls in a straight line from 0.6 at depth 1000 or nearer to 0 at 6500 or farther. At 3750
    // the clamped term is 2750 / 5500 = 0.5, which gives 0.3.
    return 0.6f * (1.0f - std::clamp((depth - 1000.0f) / 5500.0f, 0.0f, 1.0f));
}

// The children must exist before Refresh runs, because it looks each one up by its code. The
// marker registration comes last, so a marker callback finds a complete plate.
void CNameFrame::Create(const FrameParam*) {
    const FrameId self = ThisFrame();
    FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
    m_depthTexts[0] = MakeText(self, NAME_CHILD_NAME);
    m_depthTexts[1] = MakeText(self, NAME_CHILD_SECOND_LINE);
    m_depthTexts[2] = MakeText(self, NAME_CHILD_LEVEL);
    SetImage(MakeImage(self, NAME_CHILD_SIDEKICK), ART_SIDEKICK_DOWN, WORLD_SHADER);
    // Created without MakeText, so the title does not receive TEXT_FORMAT; Refresh gives it a
    // style of its own instead.
    m_depthTexts[3] = FrameCreate(self, 0x30, NAME_CHILD_TITLE, CtlTextProc, nullptr);
    SetImage(MakeImage(self, NAME_CHILD_PLAYER_FLAG), ART_PLAYER_FLAG, 1);
    Refresh();
    // The context is kept so that Teardown unregisters from the same one that was registered with
    // here.
    if ((m_markerContext = MarkerClientContext()) != nullptr)
        m_markerContext->AddNotify(this);
}

// m_markerContext is null here if there was none at creation or if OnMarkerContextDestroyed has
// run, and then there is nothing to unregister from.
void CNameFrame::Teardown() {
    Detach();
    m_agent.Set(nullptr);
    if (m_markerContext)
        m_markerContext->RemoveNotify(this);
    m_markerContext = nullptr;
}

// A non-null pointer means a registration is outstanding, so clearing all three makes a second
// call harmless. m_agent and the drawn texts are left alone; callers update those themselves.
void CNameFrame::Detach() {
    if (m_character)
        m_character->RemoveNotify(this);
    if (m_player)
        m_player->UnregisterNotify(this);
    if (m_gadget)
        m_gadget->RemoveNotify(this);
    m_character = nullptr;
    m_player = nullptr;
    m_gadget = nullptr;
}

// An override of 0 means none. Without an agent the value is just stored, and the next Refresh
// picks it up.
void CNameFrame::SetNameColorOverride(uint32_t argb) {
    if (m_nameColorOverride == argb)
        return;
    m_nameColorOverride = argb;
    if (m_agent.Get())
        Refresh();
}

void CNameFrame::SetAgent(Agent::IAgent* agent) {
    // A null agent is not enough to return early: m_agent can be empty while a character or gadget
    // is still registered, and those must be released. The comparison is with the stored agent,
    // which for an attack target is its gadget's agent and not the one passed in.
    if (agent == m_agent.Get() && (agent || (!m_character && !m_gadget)))
        return;
    Detach();
    m_agent.Set(agent);
    if (agent && agent->GetAgentType() == AGENT_TYPE_GADGET_ATTACK_TARGET) {
        // An attack target names its gadget, or nothing without one.
        GadgetClient::IContext* gadgets = GadgetClientContext();
        GadgetClient::IGadgetAttackTarget* target = gadgets ? gadgets->GetAttackTarget(agent->GetAgentId()) : nullptr;
        GadgetClient::IGadget* owner = target ? target->GetOwner() : nullptr;
        // From here on the code reads m_agent and not the parameter, so an attack target is
        // handled as its owning gadget. Without an owner the plate goes on with no agent.
        m_agent.Set(owner ? owner->GetAgent() : nullptr);
    }
    // The character and gadget cases exclude each other, as each lookup tests the agent's type.
    // m_player is set only in the character case and stays null for a character that has no
    // player.
    if (CharClient::CCharacter* character = CharacterOf(m_agent.Get())) {
        m_character = character;
        character->AddNotify(this);
        if ((m_player = character->GetPlayer()) != nullptr)
            m_player->RegisterNotify(this);
    } else if (GadgetClient::IGadget* gadget = GadgetOf(m_agent.Get())) {
        m_gadget = gadget;
        gadget->AddNotify(this);
    }
    Refresh();
    // Sends the depth at once, so the texts do not wait for the next advance message with the
    // previous agent's depth.
    if (FrameTestStyles(ThisFrame(), NAME_STYLE_WORLD))
        DepthUpdate();
}

// Goes through m_player, so gadgets and characters without a player give SIDEKICK_NONE, as does a
// player whose manager has no sidekick.
uint32_t CNameFrame::SidekickMode() const {
    const CharClient::CSidekickMgr* sidekick = m_player ? m_player->GetSidekickMgr() : nullptr;
    return sidekick && sidekick->GetSidekick() ? sidekick->GetSidekickState() : SIDEKICK_NONE;
}

// A guild line takes precedence over the marker's tag, for characters and gadgets alike. Null
// means neither was found, and Refresh then puts the empty text in its place.
const wchar* CNameFrame::SecondLineText() const {
    Agent::IAgent* agent = m_agent.Get();
    if (!agent)
        return nullptr;
    if (const CharClient::CCharacter* character = CharacterOf(agent)) {
        // A pet or minion shows its owner's guild.
        const CharClient::ICharacter* owner = character->GetOwner();
        // When there is an owner, only the owner's player counts: if the owner has none, no guild
        // line results, even if the character has a player itself.
        const CharClient::CPlayer* player = owner ? owner->GetPlayer() : character->GetPlayer();
        if (const wchar* line = player ? GuildLine(*player->GetGuildGuid()) : nullptr)
            return line;
    } else if (GadgetClient::IGadget* gadget = GadgetOf(agent)) {
        Guid guid{};
        static_assert(sizeof guid == 16);
        // The id is copied as raw bytes into a Guid; the assertion above ties the copy to 16
        // bytes.
        memcpy(&guid, gadget->GetGuildGuid(), sizeof guid);
        if (const wchar* line = GuildLine(guid))
            return line;
    }
    MarkerClient::IContext* markers = MarkerClientContext();
    const MarkerClient::IMarker* marker = markers ? markers->GetAgentMarker(agent->GetAgentId()) : nullptr;
    const Content::CMarkerDef* def = marker ? marker->GetMarkerDef() : nullptr;
    // Stays 0 without a marker definition, and 0 leads to a null line.
    uint32_t textId = 0;
    if (def)
        def->GetTextTag(&textId);
    return textId ? ContentTextToString(textId) : nullptr;
}

bool CNameFrame::Shown(int32_t code) const {
    return FrameIsShown(FrameGetChild(ThisFrame(), code));
}

// Create calls this before an agent is set, and the destroy callbacks call it after clearing the
// agent, so each step has to cope with a null one. The values used are stored at the same time;
// skipping one would make PerFrameCheck see a difference on each advance and refresh without end.
void CNameFrame::Refresh() {
    const FrameId self = ThisFrame();
    Agent::IAgent* agent = m_agent.Get();
    const CharClient::CCharacter* character = CharacterOf(agent);
    const uint32_t nameAttitude = NameAttitudeOf(agent);
    const uint32_t confidence = NameConfidence(agent);
    const uint32_t level = NameAgentLevel(agent);
    const bool levelOnly = FrameTestStyles(self, NAME_STYLE_LEVEL_ONLY) != 0;
    const bool showTitle = FrameTestStyles(self, NAME_STYLE_SHOW_TITLE) != 0;
    // Level 0 hides the level even on a level-only plate. Otherwise either of the two styles is
    // enough to show it.
    const bool showLevel = level > 0 && (levelOnly || FrameTestStyles(self, NAME_STYLE_SHOW_LEVEL));
    const bool world = FrameTestStyles(self, NAME_STYLE_WORLD) != 0;

    const wchar* name = TextEncodeId(TEXT_EMPTY);
    if (!levelOnly) {
        AgentView::IAvBase* view = AvGetFromAgent(agent);
        const wchar* shown = view ? CodedName(agent, character, view->GetName()) : nullptr;
        if (shown) {
            name = shown;
            // 2 is used when there are no core stats, and it matches neither case below, so the
            // name gets no suffix.
            const uint32_t sex = character && character->GetCoreStats() ? character->GetCoreStats()->GetSex() : 2;
            if (sex == 0)
                name = TextAppendId(name, TEXT_SEX_0);
            else if (sex == 1)
                name = TextAppendId(name, TEXT_SEX_1);
        }
    }
    const wchar* secondLine = levelOnly ? nullptr : SecondLineText();
    if (!secondLine)
        secondLine = TextEncodeId(TEXT_EMPTY);
    const wchar* levelText =
        showLevel ? TextEncodeIdArgs(TEXT_LEVEL, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, level)})
                  : TextEncodeId(TEXT_EMPTY);
    uint32_t nameColor = 0xFFF1E630u;
    // The default is assigned again on failure, so it holds whatever the call may have left in the
    // variable. The level colour is treated the same way.
    if (!NameAttitudeColor(nameAttitude, &nameColor))
        nameColor = 0xFFF1E630u;
    uint32_t levelColor = 0xFFF0F0F0u;
    if (!ConfidenceColor(confidence, &levelColor))
        levelColor = 0xFFF0F0F0u;
    // Both colours change together or not at all. The override is applied after this step, so it
    // is drawn exactly as given, without the screen effect.
    if (world) {
        uint32_t colors[2] = {nameColor, levelColor};
        if (ApplyScreenEffect(colors, 2)) {
            nameColor = colors[0];
            levelColor = colors[1];
        }
    }
    if (m_nameColorOverride)
        nameColor = m_nameColorOverride;
    m_drawnNameColor = nameColor;
    m_drawnLevelColor = levelColor;

    m_nameAttitude = nameAttitude;
    // Outside world mode 0 is stored, and PerFrameCheck skips the hash there.
    m_screenEffectHash = world ? NameScreenEffectHash() : 0;
    m_confidence = confidence;
    m_level = level;
    // Must be set before the sidekick icon is decided further down, which reads the member.
    m_sidekickMode = SidekickMode();

    SetText(FrameGetChild(self, NAME_CHILD_NAME), name, nameColor);
    SetText(FrameGetChild(self, NAME_CHILD_SECOND_LINE), secondLine, nameColor);
    SetText(FrameGetChild(self, NAME_CHILD_LEVEL), levelText, levelColor);
    const FrameId title = FrameGetChild(self, NAME_CHILD_TITLE);
    const wchar* titleText = TextEncodeId(TEXT_EMPTY);
    Content::IContext* content = ContentContext();
    // A title id of 0 means no title. An id without a matching definition also leaves the empty
    // text.
    if (m_player && m_player->GetTitle() && content) {
        const auto* def = ContentDefCast<Content::CTitleDef>(
            content->FindByDataId(Content::CTitleDef::TYPE, m_player->GetTitle()));
        if (def)
            titleText = TextEncodeId(def->m_TextTitle);
    }
    SetText(title, titleText, TITLE_COLOR);
    CtlTextSetStyle(title, 6);

    const FrameId sidekick = FrameGetChild(self, NAME_CHILD_SIDEKICK);
    // The icon goes with the level, so a hidden level hides it too. Modes 1 and 3 show nothing,
    // mode 2 shows the up image, and another value such as 0 shows the down image.
    const bool sidekickShown = showLevel && m_sidekickMode != SIDEKICK_NONE && m_sidekickMode != 1;
    FrameShow(sidekick, sidekickShown);
    if (sidekickShown)
        SetImage(sidekick, m_sidekickMode == 2 ? ART_SIDEKICK_UP : ART_SIDEKICK_DOWN, WORLD_SHADER);
    FrameShow(FrameGetChild(self, NAME_CHILD_PLAYER_FLAG), !levelOnly && m_player && m_player->IsServerFlag5Set());
    FrameShow(title, !levelOnly && showTitle);
    FrameShow(FrameGetChild(self, NAME_CHILD_LEVEL), showLevel);
    // Both the texts' sizes and the set of shown children may have changed, and Layout depends on
    // both.
    FrameInvalidateLayout(self);
}

// Refresh runs before DepthUpdate, so the fade is computed from the attitude just stored.
void CNameFrame::PerFrameCheck() {
    Agent::IAgent* agent = m_agent.Get();
    const bool world = FrameTestStyles(ThisFrame(), NAME_STYLE_WORLD) != 0;
    // The hash is compared in world mode only. Elsewhere the stored value is 0, so an active
    // effect would differ from it on each advance and force a refresh every time.
    if ((world && NameScreenEffectHash() != m_screenEffectHash) || NameAttitudeOf(agent) != m_nameAttitude || NameConfidence(agent) != m_confidence ||
        NameAgentLevel(agent) != m_level || SidekickMode() != m_sidekickMode)
        Refresh();
    if (FrameTestStyles(ThisFrame(), NAME_STYLE_WORLD))
        DepthUpdate();
}

// Sends depth, shader and parameters to the four texts, but only when one of them differs from
// what was last sent. Needs both an agent and the material cache; without them the texts keep
// their last values.
void CNameFrame::DepthUpdate() {
    Agent::IAgent* agent = m_agent.Get();
    Ui::IMaterialCache* cache = UiGetMaterialCache();
    if (!agent || !cache)
        return;
    const void* shader = nullptr;
    uint32_t bytes = 0, textures = 0;
    cache->GetShaderData(WORLD_SHADER, &shader, &bytes, &textures);
    Point3f p = {};
    agent->GetPosition(&p);
    Vec2 screen;
    float depth = 0.0f;
    FloaterProjectToScreen({p.x, p.y, p.z}, &screen, &depth);
    float params[4];
    cache->GetOffsetParams(params, depth, FloaterNearDistance(), FloaterFarDistance(),
                           NameDepthFade(m_nameAttitude, depth));
    DepthSent& sent = m_depthSent;
    // valid is false until the first send, so the first update goes through even if its values
    // equal the zeros that DepthSent starts with.
    if (sent.valid && sent.depth == depth && sent.shader == shader && sent.bytes == bytes &&
        !memcmp(sent.params, params, sizeof(params)))
        return;
    sent.valid = true;
    sent.depth = depth;
    sent.shader = shader;
    sent.bytes = bytes;
    memcpy(sent.params, params, sizeof(params));
    for (const FrameId text : m_depthTexts) {
        CtlTextSetStereoDepth(text, depth);
        CtlTextSetMaterial(text, shader, bytes, params);
    }
}

// margins is the space still free: the title takes a strip off the top, the icons and level are
// cut from the right, and the name and second line get the rest. With a width of 200, a 16 wide
// flag sits at x 184 and leaves 182; a 30 wide level then sits at 152 and leaves 150.
void CNameFrame::Layout(const FrameLayoutRec& rec) {
    const FrameId self = ThisFrame();
    RectF margins = {0.0f, 0.0f, rec.width, rec.height};
    const FrameId title = FrameGetChild(self, NAME_CHILD_TITLE);
    if (Shown(NAME_CHILD_TITLE)) {
        const Vec2 size = FrameMeasureNativeSize(title, {margins.x1 - margins.x0, 0.0f});
        FrameSetPlacement(title, {margins.x0, margins.y0}, size);
        margins.y0 += size.y;
    }
    for (int32_t code : {NAME_CHILD_PLAYER_FLAG, NAME_CHILD_SIDEKICK, NAME_CHILD_LEVEL}) {
        if (!Shown(code))
            continue;
        const FrameId child = FrameGetChild(self, code);
        const Vec2 size = FrameMeasureNativeSize(child, {margins.x1 - margins.x0, 0.0f});
        // Centred in the height left below the title, whereas the name and second line start at
        // the top of that space.
        const float y = margins.y0 + ((margins.y1 - margins.y0) - size.y) * 0.5f;
        FrameSetPlacement(child, {margins.x1 - size.x, y}, size);
        margins.x1 -= size.x + GAP;
    }
    const FrameId name = FrameGetChild(self, NAME_CHILD_NAME);
    const FrameId second = FrameGetChild(self, NAME_CHILD_SECOND_LINE);
    const float w = margins.x1 - margins.x0;
    const Vec2 nameSize = FrameMeasureNativeSize(name, {w, 0.0f});
    const Vec2 secondSize = FrameMeasureNativeSize(second, {w, 0.0f});
    // With 150 left, a name of 80 and a second line of 60 need 142 and share a row. A second line
    // of 70 needs 152, so the two are stacked, with the second line above the name.
    if (w >= nameSize.x + GAP + secondSize.x) {
        FrameSetPlacement(name, {margins.x0, margins.y0}, nameSize);
        FrameSetPlacement(second, {margins.x0 + nameSize.x + GAP, margins.y0}, secondSize);
    } else {
        FrameSetPlacement(second, {margins.x0, margins.y0}, secondSize);
        FrameSetPlacement(name, {margins.x0, margins.y0 + secondSize.y}, nameSize);
    }
}

// Makes the same side-by-side or stacked choice as Layout, so the two tests must be kept alike.
// With 200 available, a 30 wide level leaves 168; a name of 80 and a second line of 60 fit side by
// side, for a width of 32 + 142 = 174. Returns 0 without a size to fill in.
int32_t CNameFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const FrameId self = ThisFrame();
    float available = query->availableWidth;
    float width = 0.0f, height = 0.0f;
    for (int32_t code : {NAME_CHILD_LEVEL, NAME_CHILD_SIDEKICK, NAME_CHILD_PLAYER_FLAG}) {
        if (!Shown(code))
            continue;
        const Vec2 size = FrameMeasureNativeSize(FrameGetChild(self, code), {available, query->availableHeight});
        width += size.x + GAP;
        available -= size.x + GAP;
        height = std::max(height, size.y);
    }
    const Vec2 name = FrameMeasureNativeSize(FrameGetChild(self, NAME_CHILD_NAME), {available, 0.0f});
    const Vec2 second = FrameMeasureNativeSize(FrameGetChild(self, NAME_CHILD_SECOND_LINE), {available, 0.0f});
    if (available >= name.x + GAP + second.x) {
        width += name.x + GAP + second.x;
        height = std::max({height, name.y, second.y});
    } else {
        width += std::max(name.x, second.x);
        height = std::max(height, name.y + second.y);
    }
    const Vec2 title =
        FrameMeasureNativeSize(FrameGetChild(self, NAME_CHILD_TITLE), {query->availableWidth, query->availableHeight});
    *query->nativeSize = {std::max(width, title.x), height + title.y};
    return 1;
}

void CNameFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    switch (msgId) {
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        case FRAME_MSG_ADVANCE:
            PerFrameCheck();
            break;
        default:
            break;
    }
}

// A null agent is a valid argument and clears the plate. Any other message id is treated as a
// fatal error.
void CNameFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
    if (hdr.msgId == NAME_MSG_SET_AGENT)
        SetAgent(p1.As<Agent::IAgent>());
    else
        DEFAULT_FATAL(hdr.msgId);
}

void CNameFrame::OnDestroy(CharClient::ICharacter* character) {
    // The agent's link may already be gone when its character goes.
    ASSERTMSG(character && character == m_character, "m_agent && character && (m_agent->GetAgentId() == character->GetAgentId())");
    Detach();
    // Cleared before Refresh, which would otherwise look the character up again through the agent
    // while it is being destroyed.
    m_agent.Set(nullptr);
    Refresh();
}

void CNameFrame::OnNameChanged(CharClient::ICharacter*) {
    Refresh();
}

void CNameFrame::OnCoreStatsRefresh(CharClient::ICharacter*) {
    Refresh();
}

void CNameFrame::OnGuildChanged(CharClient::CPlayer*, const Guid*) {
    Refresh();
}

void CNameFrame::OnTitleChanged(CharClient::CPlayer* player, uint32_t) {
    ASSERTMSG(player == m_player, "player == m_player");
    Refresh();
}

void CNameFrame::OnServerFlag5Changed(CharClient::CPlayer* player, bool) {
    ASSERTMSG(player == m_player, "player == m_player");
    Refresh();
}

// The character stays registered, so the plate keeps its name and level while the title, player
// flag and sidekick icon, which depend on m_player, go away.
void CNameFrame::OnPlayerDestroyed(CharClient::CPlayer* player) {
    if (player == m_player) {
        m_player->UnregisterNotify(this);
        m_player = nullptr;
        Refresh();
    }
}

// Dropping the pointer keeps Teardown from unregistering from a context that no longer exists.
void CNameFrame::OnMarkerContextDestroyed() {
    m_markerContext = nullptr;
}

// Markers of other agents are ignored by id. Refresh reads the marker's text anew, which is why
// removal can share this code.
void CNameFrame::OnMarkerTagAdded(MarkerClient::IMarker* marker) {
    if (marker && m_agent.Get() && marker->GetAgentId() == m_agent.Get()->GetAgentId())
        Refresh();
}

void CNameFrame::OnMarkerTagRemoved(MarkerClient::IMarker* marker) {
    OnMarkerTagAdded(marker);
}

void CNameFrame::OnGadgetDestroyed(GadgetClient::IGadget* gadget) {
    // After this test the steps match OnDestroy: release the registrations, clear the agent, then
    // draw the empty plate.
    if (gadget != m_gadget)
        return;
    Detach();
    m_agent.Set(nullptr);
    Refresh();
}

}  // namespace Ui::AgentStatus

int32_t NameFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::AgentStatus::CNameFrame::Proc(hdr, p1, p2);
}
