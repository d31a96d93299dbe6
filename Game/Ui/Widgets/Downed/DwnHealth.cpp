/*
 * Draws a downed character's health and supplies the base that the life-force bar shares with it.
 * Begin ties the bar to the character passed at creation, takes down the revive marker and starts
 * the wipe; advance ticks then drive Step, and tween callbacks set the frame's opacity. Health
 * callbacks don't draw: they invalidate the content, and the next build reads the current value.
 * Bits in m_registered record which listeners stand, so teardown and the character's own
 * destruction can both unregister without doing it twice.
 */
#include "Game/Ui/Widgets/Downed/DwnHealth.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharProfession.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Marker/MarkerClient.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace Ui::Downed {

namespace {

constexpr uint32_t REG_CHARACTER = 1;
constexpr uint32_t REG_HEALTH = 2;
constexpr uint32_t TEXT_DEAD = 46483;
constexpr uint32_t TEXT_SWIM = 49787;
constexpr uint32_t TEXT_DOWNED = 49269;
constexpr uint32_t STYLE_NO_TEXT = 0x200;
constexpr uint32_t SHADER_FILL = 39;
constexpr uint32_t WIPE_DONE = 3;
constexpr Vec2 ART_SIZE = {512.0f, 128.0f};
// The part of the art that covers the bar's content. It measures 427 - 68 = 359 by 97 - 36 = 61,
// the size BarNativeSize reports, so the two have to change together.
constexpr RectF ART_INNER = {68.0f, 36.0f, 427.0f, 97.0f};
// DrawBar picks these by position: two plain layers, the fill's image, the fill's mask, then the
// small piece at the left end.
constexpr uint32_t HEALTH_FILES[5] = {111036, 111037, 111038, 111039, 111035};

CIGrMaterial* Material(uint32_t file, uint32_t shader) {
    Ui::IMaterialCache* cache = UiGetMaterialCache();
    wchar path[FILE_ID_PATH_CHARS];
    return cache && FileMakeIdPath(file, path) ? cache->GetMaterial(path, shader) : nullptr;
}

// Takes over the caller's reference to the material: it is released here once the content is
// added, so the caller must not release or reuse it. A null material leaves the layer out; params
// and textureRect may be null too.
void AddLayer(FrameId frame, uint32_t layer, CIGrMaterial* material, Vec2 dims, const RectF& rect,
              const float* params, const RectF* textureRect) {
    if (!material)
        return;
    FrameContentParams content;
    content.Init();
    content.SetLayer(layer);
    content.SetMaterial(material, dims);
    content.SetModelRect(rect);
    if (params)
        content.SetParamVector(params);
    if (textureRect)
        content.SetTextureRect(*textureRect);
    FrameAddContent(frame, content);
    RefCountPtrRelease(material);
}

}  // namespace

bool DownedInLifeForceState(const CharClient::ICharacter* character) {
    const CharClient::CProfession* profession = character ? character->GetProfession() : nullptr;
    return profession && ConstCharProfessionIsNecromancer(profession->GetState());
}

// Returns false without a character; the frame then stands with no listener, and the callers stop
// building. m_frame is set first because the wipe's tween callback uses it.
bool CDownedBar::Begin(FrameId frame, const FrameParam* createParam) {
    m_frame = frame;
    CharClient::ICharacter* character = createParam ? createParam->As<CharClient::ICharacter>() : nullptr;
    ASSERTMSG(character, "msg.createParam");
    FrameRegisterMsg(frame, FRAME_MSG_ADVANCE);
    m_wipe.Setup(1.0f, 0.25f, this);
    m_wipe.SetState(0);
    if (!character)
        return false;
    m_character = character;
    character->AddNotify(this);
    m_registered |= REG_CHARACTER;
    // The revive marker makes way for the bar while it stands.
    MarkerClient::IContext* markers = MarkerClientContext();
    Agent::IAgent* agent = character->GetAgent();
    if (markers && agent && markers->HasAgentClientMarker(agent->GetAgentId(), MarkerClient::MARKER_CLIENT_PLAYER_REVIVE)) {
        markers->RemoveAgentClientMarker(agent->GetAgentId(), MarkerClient::MARKER_CLIENT_PLAYER_REVIVE);
        // Remembered so that RestoreReviveMarker puts back a marker this bar removed and does not
        // add one that was absent.
        m_reviveMarkerRemoved = true;
    }
    return true;
}

// Has to run while REG_CHARACTER is set, since that bit vouches for m_character. After OnDestroy
// has unregistered, it returns without touching the character.
void CDownedBar::RestoreReviveMarker() {
    // The bar took the marker away for the controlled player; it goes back
    // when the character is still down and someone else's.
    if (!m_reviveMarkerRemoved || !(m_registered & REG_CHARACTER) || m_character->IsAlive())
        return;
    m_reviveMarkerRemoved = false;
    CharClient::CContext* chars = CharClientContext();
    CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr;
    Agent::IAgent* agent = m_character->GetAgent();
    MarkerClient::IContext* markers = MarkerClientContext();
    if (!player || player->GetControlledCharacter() == m_character || !agent || !markers)
        return;
    if (!markers->HasAgentClientMarker(agent->GetAgentId(), MarkerClient::MARKER_CLIENT_PLAYER_REVIVE))
        markers->AddAgentClientMarker(agent->GetAgentId(), MarkerClient::MARKER_CLIENT_PLAYER_REVIVE, 0);
}

// Virtual, so that End and OnDestroy also drop the health listener of a CDownedHealthBarFrame. The
// bit makes a second call do nothing.
void CDownedBar::Unregister() {
    if (m_registered & REG_CHARACTER) {
        m_character->RemoveNotify(this);
        m_registered &= ~REG_CHARACTER;
    }
}

// The marker goes first, because Unregister clears the bit that RestoreReviveMarker tests.
void CDownedBar::End() {
    RestoreReviveMarker();
    Unregister();
    m_wipe.ClearNotify();
}

void CDownedBar::OnDestroy(CharClient::ICharacter* character) {
    ASSERTMSG(character == m_character, "character == m_character");
    Unregister();
    FrameDestroy(m_frame);
}

void CDownedBar::OnWipeTweenChanged(float, float) {
    FrameSetOpacity(m_frame, DownedVisibility(m_wipe));
}

// The state is tested after the update, so the tick that finishes the wipe-out also destroys the
// frame. Callers do their own frame work before this call.
void CDownedBar::Step(float seconds) {
    m_wipe.Update(seconds);
    if (m_wipe.GetState() == WIPE_DONE)
        FrameDestroy(m_frame);
}

void CDownedBar::Control(const FrameMsgHdr& hdr, FrameParam, FrameParam p2) {
    switch (hdr.msgId) {
        case DOWNED_MSG_WIPE_IN:
            m_wipe.SetState(0);
            break;
        case DOWNED_MSG_GET_CHARACTER: {
            CharClient::ICharacter** out = p2.As<CharClient::ICharacter*>();
            ASSERTMSG(out, "character");
            if (out)
                *out = m_character;
            break;
        }
        default:
            DEFAULT_FATAL(hdr.msgId);
            break;
    }
}

int32_t CDownedBar::BarNativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = {359.0f, 61.0f};
    return 1;
}

// f is the filled share, from 0 to 1. It reaches the shader of layer 2 alone, through the clamped
// parameters; the other layers look the same at any value. A material that can't be had drops its
// own layer and leaves the rest.
void CDownedBar::DrawBar(const FrameBuildContentRec& rec, const uint32_t files[5], float f) {
    RectF art;
    MathRectMapExtent(&art, rec.content, ART_SIZE, ART_INNER);
    AddLayer(m_frame, 0, Material(files[0], 1), ART_SIZE, art, nullptr, nullptr);
    AddLayer(m_frame, 1, Material(files[1], 1), ART_SIZE, art, nullptr, nullptr);
    if (Ui::IMaterialCache* cache = UiGetMaterialCache()) {
        wchar image[FILE_ID_PATH_CHARS], mask[FILE_ID_PATH_CHARS];
        if (FileMakeIdPath(files[2], image) && FileMakeIdPath(files[3], mask)) {
            float params[4];
            cache->GetClampedParams(params, f);
            AddLayer(m_frame, 2, cache->GetMaterial(image, mask, SHADER_FILL), ART_SIZE, art, params, nullptr);
        }
    }
    RectF texture;
    MathRectDivide(&texture, {64.0f, 64.0f}, {5.0f, 3.0f, 57.0f, 63.0f});
    // Centres the 60-high piece: a bar 61 high gives y = 0.5, one 80 high gives 10. The cut-out
    // measures 57 - 5 = 52 by 63 - 3 = 60, as does the target from -20 to 32, so it is drawn
    // unscaled and hangs 20 over the left edge.
    const float y = (rec.height - 60.0f) * 0.5f;
    AddLayer(m_frame, 3, Material(files[4], 1), {64.0f, 64.0f}, {-20.0f, y, 32.0f, y + 60.0f}, nullptr, &texture);
}

//============================================================================
// Health bar
//============================================================================

void CDownedHealthBarFrame::Create(const FrameParam* createParam) {
    if (!Begin(ThisFrame(), createParam))
        return;
    if (CharClient::IHealth* health = m_character->GetHealth()) {
        health->RegisterNotify(this);
        m_registered |= REG_HEALTH;
    }
    if (FrameTestStyles(ThisFrame(), STYLE_NO_TEXT))
        return;
    const FrameId text = FrameCreate(ThisFrame(), 0x10, 0, CtlTextProc, nullptr);
    // Death outranks the swim text, which outranks the plain downed text. The choice is made once,
    // at creation; after that OnDeath alone changes the text.
    const wchar* coded = m_character->IsDead() ? TextEncodeId(TEXT_DEAD)
                         : m_character->GetAgentStateGroup() == 1
                             ? TextEncodeIdArgs(TEXT_SWIM, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"Swim to the Surface!")})
                             : TextEncodeId(TEXT_DOWNED);
    CtlTextSetText(text, coded);
    CtlTextSetStyle(text, 11);
    const uint32_t white = 0xFFFFFFFFu;
    FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &white, nullptr);
}

// m_character stays set after the base call clears its bit, so the health component can still be
// looked up through it.
void CDownedHealthBarFrame::Unregister() {
    CDownedBar::Unregister();
    if (m_registered & REG_HEALTH) {
        if (CharClient::IHealth* health = m_character->GetHealth())
            health->UnregisterNotify(this);
        m_registered &= ~REG_HEALTH;
    }
}

void CDownedHealthBarFrame::Teardown() {
    End();
}

// The amount passed in is ignored: the redraw asks the health component for its current value.
void CDownedHealthBarFrame::OnHealthDelta(CharClient::ICharacter* character, float, uint32_t,
                                          const Content::CSkillDef*, Agent::IAgent*, uint32_t) {
    ASSERTMSG(character == m_character, "character == m_character");
    FrameInvalidateContent(ThisFrame());
}

void CDownedHealthBarFrame::OnHealthValueSet(CharClient::ICharacter* character, float) {
    ASSERTMSG(character == m_character, "character == m_character");
    FrameInvalidateContent(ThisFrame());
}

void CDownedHealthBarFrame::OnHealthDestroyed(CharClient::ICharacter* character) {
    ASSERTMSG(m_character == character, "m_character == character");
    Unregister();
    FrameDestroy(ThisFrame());
}

void CDownedHealthBarFrame::OnDeath(CharClient::ICharacter* character, const CharClient::CharLifeRecord*) {
    ASSERTMSG(m_character == character, "m_character == character");
    // There is no child 0 when the frame was created with STYLE_NO_TEXT.
    if (const FrameId text = FrameGetChild(ThisFrame(), 0))
        CtlTextSetText(text, TextEncodeId(TEXT_DEAD));
}

int32_t CDownedHealthBarFrame::NativeSize(FrameParam p1) {
    return BarNativeSize(p1);
}

void CDownedHealthBarFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    switch (msgId) {
        case FRAME_MSG_ADVANCE:
            if (const float* seconds = p1.As<const float>())
                Step(*seconds);
            break;
        case FRAME_MSG_BUILD_CONTENT: {
            ASSERTMSG(m_character, "m_character");
            const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>();
            const CharClient::IHealth* health = m_character ? m_character->GetHealth() : nullptr;
            ASSERTMSG(health, "health");
            if (rec && health) {
                const float max = health->GetMaxValue();
                // A maximum of 0 draws an empty bar instead of dividing by zero; 250 of 1000 gives
                // 0.25.
                DrawBar(*rec, HEALTH_FILES, max > 0.0f ? health->GetCurrentValue() / max : 0.0f);
            }
            break;
        }
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                if (const FrameId text = FrameGetChild(ThisFrame(), 0)) {
                    RectF margins = {0.0f, 0.0f, rec->width, rec->height};
                    FramePlaceInMargins(text, 2, &margins, nullptr);
                }
            break;
        default:
            break;
    }
}

}  // namespace Ui::Downed

int32_t DownedHealthBarProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Downed::CDownedHealthBarFrame::Proc(hdr, p1, p2);
}
