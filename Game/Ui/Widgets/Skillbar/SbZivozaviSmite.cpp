/*
 * Draws a glow whose level follows two buffs of the character, and sends off a separate pulse
 * whenever the target level falls. On each advance message TargetLevel works out the target and
 * Step moves the level, the pulses and the texture offsets, then invalidates the content. The
 * build message draws that state through DrawGlow without changing it. The buff definitions are
 * shared by all instances and looked up at the first Create.
 */
#include "Game/Ui/Widgets/Skillbar/SbZivozaviSmite.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharProfession.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Services/UiServices.h"
#include "Services/File3/FileArchive.h"

#include <cmath>

namespace Ui {
namespace Skillbar {
namespace {

constexpr uint32_t SMITE_FILES[3] = {111776, 111777, 111778};
constexpr uint32_t SMITE_SHADER = 30;
constexpr const wchar* SMITING_BUFF = u"Vlm.Common.Skill.Zivozavi.Buff Zivozavi Common F1 Smiting";
constexpr const wchar* SELF_SMITING_BUFF = u"Vlm.Common.Skill.Zivozavi.Buff Zivozavi Common F1 Self Smiting";

// The two buffs, looked up once per process.
struct SmiteBuffs {
    const Content::CSkillDef* smiting = nullptr;
    const Content::CSkillDef* selfSmiting = nullptr;
    bool looked = false;
};
SmiteBuffs s_buffs;

// A missing content context and an unknown name take the same path: an error is logged and a null
// definition goes into the cast. TargetLevel therefore tests both definitions before using them.
const Content::CSkillDef* FindBuff(const wchar* name) {
    Content::IContext* content = ContentContext();
    const Content::IContentDef* def =
        content ? content->FindByName(Content::CSkillDef::TYPE, {name, ContentHashName(name)}) : nullptr;
    if (!def)
        LogPrintf(LOG_ERROR, u"Ui: Someone renamed/moved %s", name);
    return Content::ContentDefCast<Content::CSkillDef>(def);
}

// Using floor keeps negative input in the same range: -0.25 gives 0.75, where a truncating
// remainder would give -0.25.
float Fraction(float x) {
    return x - std::floor(x);
}

}  // namespace

// The order of the tests is the priority: smiting wins over self smiting and needs no particular
// profession. Self smiting climbs from rest, so progress 0.5 gives 0.115 above SMITE_LEVEL_REST,
// and at 1.0 the target jumps to 0.
float SkillbarSmiteTargetLevel(bool hasCharacter, bool smiting, bool zivozavi, bool selfSmiting,
                               float selfSmitingProgress) {
    if (!hasCharacter)
        return SMITE_LEVEL_REST;
    if (smiting)
        return 0.0f;
    if (zivozavi && selfSmiting)
        return selfSmitingProgress >= 1.0f ? 0.0f : 0.23f * selfSmitingProgress + SMITE_LEVEL_REST;
    return SMITE_LEVEL_REST;
}

void CSkillbarZivozaviSmite::Create(const FrameParam* createParam) {
    (void)createParam;
    m_pulses.SetGrowStep(16);
    if (!s_buffs.looked) {
        // Set before the searches, so a failed one is not repeated, or logged again, by later
        // instances.
        s_buffs.looked = true;
        s_buffs.smiting = FindBuff(SMITING_BUFF);
        s_buffs.selfSmiting = FindBuff(SELF_SMITING_BUFF);
    }
    // FrameMessage calls Step only on this message, so without the registration nothing would
    // move.
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

float CSkillbarZivozaviSmite::TargetLevel() const {
    CharClient::CContext* chars = CharClientContext();
    // The character is found anew through its agent on each call. A null context, a null
    // m_character or a failed search all lead to the rest level.
    CharClient::CCharacter* character =
        chars && m_character ? chars->CharacterFindByAgent(m_character->GetAgent()) : nullptr;
    if (!character)
        return SkillbarSmiteTargetLevel(false, false, false, false, 0.0f);
    const CombatClient::CBuffMgr& buffs = character->GetBuffs();
    const bool smiting = s_buffs.smiting && buffs.HasBuff(s_buffs.smiting);
    CharClient::CProfession* profession = character->GetProfession();
    const bool zivozavi = profession && profession->AsZivozavi();
    float progress = 0.0f;
    bool selfSmiting = false;
    if (s_buffs.selfSmiting) {
        // HasBuff only answers yes or no, but the progress needs the start time and duration, so
        // the list is walked. The iterator must start at 0, and the first match decides.
        uint32_t iterator = 0;
        while (const CombatClient::BuffData* buff = buffs.GetNextBuff(&iterator)) {
            if (buff->skillDef != s_buffs.selfSmiting)
                continue;
            // A buff of 4000 ms that began 1000 ms ago gives 0.25. A duration of zero counts as
            // complete, which avoids dividing by zero.
            selfSmiting = true;
            // The buff's value is its duration in milliseconds.
            progress = buff->value ? static_cast<float>(TimeGetMs() - buff->startTime) / buff->value : 1.0f;
            break;
        }
    }
    return SkillbarSmiteTargetLevel(true, smiting, zivozavi, selfSmiting, progress);
}

void CSkillbarZivozaviSmite::Step(float dt, float target) {
    // Dropping whole units keeps the offsets small, so they lose no precision however long the
    // frame runs.
    m_u = Fraction(m_u + 0.0048f * dt);
    m_v = Fraction(m_v + 0.15f * dt);
    // This must compare against the previous target, before the new one is stored below. If self
    // smiting ends at progress 0.5, the target falls by 0.115: a copy of the spring carries on
    // from the current value as a slower pulse, while the level itself restarts from rest.
    if (m_level.m_target > target) {
        CSpringDamper pulse = m_level;
        pulse.m_smoothTime = 1.5f;
        pulse.m_target = SMITE_PULSE_TARGET;
        m_pulses.Add(pulse);
        m_level.m_value = m_level.m_target = SMITE_LEVEL_REST;
    }
    m_level.m_target = target;
    m_level.m_smoothTime = 0.2f;
    m_level.Update(dt);
    for (uint32_t i = 0; i < m_pulses.Count();) {
        m_pulses[i].Update(dt);
        // The last pulse fills the gap and the index stays put, so the moved pulse still gets its
        // update in this pass. SMITE_PULSE_TARGET has to lie above SMITE_PULSE_END, or pulses
        // could pile up.
        if (m_pulses[i].m_value >= SMITE_PULSE_END) {
            m_pulses[i] = m_pulses[m_pulses.Count() - 1];
            m_pulses.SetCount(m_pulses.Count() - 1);
        } else {
            ++i;
        }
    }
    // Needed even when the level rests, because the texture offsets move with each step.
    FrameInvalidateContent(ThisFrame());
}

void CSkillbarZivozaviSmite::DrawGlow(const FrameBuildContentRec& content, float x) const {
    wchar paths[3][FILE_ID_PATH_CHARS] = {};
    for (uint32_t i = 0; i < 3; ++i)
        if (!FileMakeIdPath(SMITE_FILES[i], paths[i]))
            return;
    IMaterialCache* cache = UiGetMaterialCache();
    // The reference obtained here is released at the end of the method, so a return added in
    // between must release it as well.
    CIGrMaterial* material = cache->GetMaterial(paths[0], paths[1], paths[2], SMITE_SHADER);
    if (!material)
        return;
    float params[4];
    cache->GetScalarParamsB(params, 0.15f);
    const RectF& r = content.content;
    const float w = r.x1 - r.x0, h = r.y1 - r.y0;
    // Both sides use the width, so the glow stays square whatever the height. Content of 100 by
    // 100 at the origin gives a rectangle from (-15.5, 12.5) to (109.5, 137.5).
    const float x0 = r.x0 - 0.155f * w, y0 = r.y0 + 0.125f * h;
    FrameContentParams item;
    item.Init();
    item.SetLayer(0);
    item.SetMaterial(material, {512.0f, 512.0f});
    item.SetModelRect({x0, y0, x0 + 1.25f * w, y0 + 1.25f * w});
    item.SetParamVector(params);
    // The level slides this texture window without resizing it: x = -0.5 covers 0.5 to 1.5
    // vertically, and x = 0 covers 0 to 1.
    item.SetTextureRectAt(1, {0.0f, -x, 1.0f, 1.0f - x}, {128.0f, 128.0f});
    item.SetTextureRectAt(2, {-m_u, -m_v, 1.0f - m_u, 1.0f - m_v}, {256.0f, 256.0f});
    FrameAddContent(ThisFrame(), item);
    RefCountPtrRelease(material);
}

void CSkillbarZivozaviSmite::BuildContent(const FrameBuildContentRec& content) const {
    // The threshold skips the main glow at low levels; pulses are drawn regardless of it.
    if (m_level.m_value > -0.649f)
        DrawGlow(content, m_level.m_value);
    for (uint32_t i = 0; i < m_pulses.Count(); ++i)
        DrawGlow(content, m_pulses[i].m_value);
}

void CSkillbarZivozaviSmite::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_ADVANCE) {
        if (const float* times = p1.As<const float>())
            Step(times[0], TargetLevel());
    } else if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>())
            BuildContent(*content);
    }
}

int32_t CSkillbarZivozaviSmite::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize = {512.0f, 512.0f};
    return 0;
}

}  // namespace Skillbar
}  // namespace Ui
