/*
 * Draws one skill's icon and its overlays from state that the owner sets beforehand. The setters
 * mostly store a value or a bit in m_flags, and drawing reads them later. The advance message
 * drives Update, which moves the blend, the activation time and the flip and then invalidates the
 * content. The build message leads to BuildContent, which picks one of three layouts from the lock
 * bits. The layouts share the drawing helpers and place their pictures on layers 0 to 9, so a new
 * overlay needs a layer that fits between its neighbours.
 */
#include "Game/Ui/Widgets/Skill/SkillImage.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Char/CharSkillAnimation.h"
#include "Game/Char/CharSkillbarClient.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/UiServices.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Services/File3/FileArchive.h"

#include <cmath>

namespace Ui {
namespace SkillImage {
namespace {

constexpr Vec2 ART_SIZE = {128.0f, 128.0f};
// The inner part is 96 by 96 units, the size NativeSize reports. Its edges divided by 128 are
// 0.125 and 0.875, which BuildUnlocking repeats in its texture rectangles, so the two must change
// together.
constexpr RectF ART_INNER = {16.0f, 16.0f, 112.0f, 112.0f};
constexpr RectF WARRIOR_INNER = {39.0f, 14.0f, 91.0f, 66.0f};
// Two atlases share this size: the input icons with cells of 32 (8 by 4) and the activation frames
// with cells of 64 (4 by 2).
constexpr Vec2 ATLAS_SIZE = {256.0f, 128.0f};
constexpr float PRESS_INSET = 4.0f;
constexpr float SMALL_SHRINK = 0.12f;
constexpr uint32_t WHITE = 0xFFFFFFFF;

// Shaders of the pictures.
constexpr uint32_t SHADER_PLAIN = 0;
constexpr uint32_t SHADER_TEXTURED = 1;
constexpr uint32_t SHADER_WIPE = 9;
constexpr uint32_t SHADER_BADGE = 13;
constexpr uint32_t SHADER_GLOW = 25;
constexpr uint32_t SHADER_ICON = 29;
constexpr uint32_t SHADER_SHINE = 35;

// Owns the path text of a file id. A Picture holds a bare pointer to that text, so an IdPath must
// be a named local that lives until Add has run. If no path can be made, the text is empty.
struct IdPath {
    explicit IdPath(uint32_t fileId) {
        if (!FileMakeIdPath(fileId, path))
            path[0] = 0;
    }
    wchar path[FILE_ID_PATH_CHARS] = {};
};

using Picture = WidgetPicture;

void Add(FrameId frameId, const Picture& picture) {
    WidgetDrawPictureOf(frameId, picture);
}

void AddArt(FrameId frameId, uint32_t layer, uint32_t fileId, uint32_t shader, const RectF& rect,
            uint32_t color = WHITE) {
    const IdPath path(fileId);
    Picture picture{layer, path.path, nullptr, shader, rect};
    picture.color = color;
    Add(frameId, picture);
}

// Takes the fraction off every side, not off the total: 0.12 of a width of 100 leaves 12 to 88,
// which is 76.
RectF Shrunk(const RectF& rect, float fraction) {
    const float dx = (rect.x1 - rect.x0) * fraction, dy = (rect.y1 - rect.y0) * fraction;
    return {rect.x0 + dx, rect.y0 + dy, rect.x1 - dx, rect.y1 - dy};
}

RectF ArtRect(const FrameBuildContentRec& content) {
    RectF out;
    MathRectMapExtent(&out, content.content, ART_SIZE, ART_INNER);
    return out;
}

bool IsGroundTargeted(const Content::CSkillDef* skill) {
    return skill && (skill->GetFlags() & CharClient::CHAR_SKILL_FLAG_GROUND_TARGETED);
}

// Whether some step of the skill's animation for the variant starts the loop.
bool HasLoopStart(const Content::CSkillDef* skill, uint32_t variant) {
    if (!skill || !skill->GetSkillAbility())
        return false;
    const CharCommon::AbilityAnimationRecord* record = CharCommon::GetSkillAbilityAnimationData(skill, variant);
    if (!record || !record->steps)
        return false;
    // The steps are raw bytes with a fixed stride, so step i begins at i * SKILL_ANIM_STEP_BYTES.
    // One flagged step is enough.
    for (uint32_t i = 0; i < record->stepCount; ++i)
        if (CharCommon::AbilityStepFlags(record->steps + i * CharCommon::SKILL_ANIM_STEP_BYTES) &
            CharCommon::SKILL_ANIM_STEP_LOOP_START)
            return true;
    return false;
}

}  // namespace

// The comparison is exact: 0.99 is already slow, and 1.0 alone is the normal rate.
uint32_t SkillImageSweepColor(float rate) {
    if (rate < 1.0f)
        return SKILL_IMAGE_SWEEP_SLOW;
    if (rate > 1.0f)
        return SKILL_IMAGE_SWEEP_FAST;
    return SKILL_IMAGE_SWEEP_NORMAL;
}

// The icon number indexes the table directly, so 7 gives cell 24, and entry 0 holds the -1 of
// "none". Callers that cast the result to unsigned must rule out -1 first.
int32_t SkillImageInputIconCell(uint32_t icon) {
    static constexpr int32_t CELLS[SKILL_IMAGE_INPUT_ICON_LAST + 1] = {
        -1, 22, 23, 8, 19, 20, 21, 24, 25, 26, 27, 28, 29, 30, 31, 16, 17, 0, 1, 2, 3, 18, 9, 10, 13, 11, 12};
    return icon <= SKILL_IMAGE_INPUT_ICON_LAST ? CELLS[icon] : -1;
}

// The sine is shifted into 0 to 1 and scaled to 0 to 255. The divisor makes one period 2 * pi *
// 157.08, about 987 ms; at 0 ms the result is 127.5, rounded to 128.
uint32_t SkillImageWarriorGlowAlpha(uint32_t ms) {
    const double pulse = 0.5 * std::sin(static_cast<double>(ms) / 157.0796356) + 0.5;
    return static_cast<uint32_t>(std::lround(pulse * 255.0));
}

void CSkillImage::Create(const FrameParam* createParam) {
    (void)createParam;
    // Update runs from this message, so without the registration the colour blend, the activation
    // frames and the flip would stand still.
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

// A flip runs from -1 through 0 to the target. Passing false jumps to the target instead; if a
// flip was running, its bit stays set until the next Update finds the value there and clears it.
void CSkillImage::StartFlip(bool flag) {
    if (flag) {
        m_flags |= FLAG_FLIP_IS_ACTIVE;
        m_flip.m_value = -1.0f;
    } else {
        m_flip.m_value = m_flip.m_target;
    }
    m_flip.m_velocity = 0.0f;
}

void CSkillImage::SetInputIcon(uint32_t icon) {
    ASSERTMSG(icon <= SKILL_IMAGE_INPUT_ICON_LAST, "icon <= SKILL_IMAGE_INPUT_ICON_LAST");
    // An icon number out of range leaves the previous icon in place.
    if (icon <= SKILL_IMAGE_INPUT_ICON_LAST)
        m_inputIcon = icon;
}

void CSkillImage::SetRecharge(bool active, float ratio, float rate) {
    SetFlag(FLAG_RECHARGE_IS_ACTIVE, active);
    m_rechargeRatio = ratio;
    m_rechargeRate = rate;
    const uint32_t color = SkillImageSweepColor(rate);
    // Owners may call this repeatedly with a new ratio. As long as the rate maps to the same
    // colour, the running blend must not restart.
    if (color == m_rechargeColorTo)
        return;
    // Read the colour shown now before the target and the blend change, because GetRechargeColor
    // computes it from both. A change half way through a blend then continues from the mixed
    // colour without a jump.
    m_rechargeColorFrom = GetRechargeColor();
    m_rechargeColorTo = color;
    m_rechargeBlend = 0.0f;
}

uint32_t CSkillImage::GetRechargeColor() const {
    uint32_t color;
    UiColorLerp(&color, m_rechargeColorFrom, m_rechargeColorTo, m_rechargeBlend);
    return color;
}

void CSkillImage::SetSkill(const Content::CSkillDef* skillDef, uint32_t variant) {
    // Any variant other than 0 counts as the same second variant, since one bit stores it.
    const uint32_t variantFlag = variant ? uint32_t(FLAG_SKILL_VARIANT) : 0u;
    if (skillDef == m_skillDef && variantFlag == (m_flags & FLAG_SKILL_VARIANT))
        return;
    // Just the pointer is kept, and later draws read the icon and flags through it, so the
    // definition must outlive its use here or be replaced with null.
    m_skillDef = skillDef;
    m_flags = (m_flags & ~FLAG_SKILL_VARIANT) | variantFlag;
    // The animation lookup is done here and cached, so that drawing does not repeat it for every
    // frame.
    m_hasLoopBadge = HasLoopStart(skillDef, variant ? 1 : 0);
    // Child 1 is an attention animation that belongs to the previous skill or variant, so it goes
    // when the picture changes.
    if (const FrameId attention = FrameGetChild(ThisFrame(), 1))
        FrameDestroy(attention);
}

bool CSkillImage::SetUnlockRatio(float ratio) {
    ASSERTMSG(0.0f <= ratio, "0.0f <= unlockRatio");
    ASSERTMSG(ratio <= 1.0f, "unlockRatio <= 1.0f");
    // The stored ratio is clamped because BuildUnlocking uses it for positions and texture
    // coordinates. At exactly 0 or 1 the bit is cleared, and BuildContent falls back to the locked
    // or normal layout.
    m_unlockRatio = ratio < 0.0f ? 0.0f : (ratio > 1.0f ? 1.0f : ratio);
    const bool unlocking = ratio > 0.0f && ratio < 1.0f;
    SetFlag(FLAG_SKILL_IS_UNLOCKING, unlocking);
    return unlocking;
}

void CSkillImage::SetSlotIsLocked(bool flag) {
    // Tests the old bit, so it must come before SetFlag. The animation starts on the change from
    // locked to unlocked; repeating the same state starts nothing.
    if (!flag && (m_flags & FLAG_SLOT_IS_LOCKED))
        AttentionAnimationCreate(ThisFrame(), 0, 0x10000, 0);
    SetFlag(FLAG_SLOT_IS_LOCKED, flag);
}

void CSkillImage::SetWarriorStage(uint32_t stage) {
    ASSERTMSG(stage <= 3, "stage <= 3");
    // Stage 0 means the ordinary border, and it also replaces a stage out of range, which keeps
    // the index in DrawBorder within 0 to 2.
    m_warriorStage = stage <= 3 ? stage : 0;
}

void CSkillImage::Update(float dt) {
    // A blend takes a quarter of a second: after 0.125 s it stands at 0.5.
    m_rechargeBlend += 4.0f * dt;
    if (m_rechargeBlend > 1.0f)
        m_rechargeBlend = 1.0f;
    if (m_flags & FLAG_SKILL_IS_ACTIVATING)
        m_activationTime += dt;
    if (m_flags & FLAG_FLIP_IS_ACTIVE) {
        m_flip.Update(dt);
        // From 0 upwards the picture is unfolding, and the listener hears of every such update.
        // This comes before the end test, so the last update of a flip is reported as well, with
        // the bit still set.
        if (m_flip.m_value >= 0.0f) {
            if (ISkillImageNotify* notify = Notify())
                notify->OnSkillImageFlip();
        }
        // A spring approaches its target gradually, so a small distance counts as arrived and the
        // value is snapped to it.
        if (std::fabs(m_flip.m_value - m_flip.m_target) < 0.001f) {
            m_flip.m_value = m_flip.m_target;
            m_flip.m_velocity = 0.0f;
            m_flags &= ~FLAG_FLIP_IS_ACTIVE;
        }
    }
    // Invalidating on every advance lets the setters change state without asking for a redraw
    // themselves.
    FrameInvalidateContent(ThisFrame());
}

void CSkillImage::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>())
                BuildContent(*content);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* layout = p1.As<const FrameLayoutRec>()) {
                // Children 0 and 1 are the attention animations, for the unlocked slot and for the
                // skill. Both are kept in the middle when the frame changes size.
                const Vec2 centre = {layout->width * 0.5f, layout->height * 0.5f};
                AttentionAnimationSetCenter(ThisFrame(), 0, centre);
                AttentionAnimationSetCenter(ThisFrame(), 1, centre);
            }
            break;
        case FRAME_MSG_ADVANCE:
            if (const float* times = p1.As<const float>())
                Update(times[0]);
            break;
        default:
            break;
    }
}

int32_t CSkillImage::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize = {ART_INNER.x1 - ART_INNER.x0, ART_INNER.y1 - ART_INNER.y0};
    return 0;
}

RectF CSkillImage::Folded(const RectF& rect) const {
    if (!(m_flags & FLAG_FLIP_IS_ACTIVE))
        return rect;
    return MathRectScale(rect, {1.0f, std::fabs(m_flip.m_value)});
}

// The order of the tests matters: a skill that is still locked while its unlock sweep runs must
// show the sweep.
void CSkillImage::BuildContent(const FrameBuildContentRec& content) const {
    if (m_flags & FLAG_SKILL_IS_UNLOCKING)
        BuildUnlocking(content);
    else if (m_flags & FLAG_SKILL_IS_LOCKED)
        BuildLocked(content);
    else
        BuildNormal(content);
}

void CSkillImage::DrawIcon(uint32_t layer, const RectF& rect) const {
    IMaterialCache* cache = UiGetMaterialCache();
    const IdPath noIcon(SKILL_IMAGE_ART_NO_ICON), mask(SKILL_IMAGE_ART_ICON_MASK);
    const wchar* icon = noIcon.path;
    if (m_skillDef && m_skillDef->GetFileIcon().str && m_skillDef->GetFileIcon().str[0])
        icon = m_skillDef->GetFileIcon().str;
    float params[4];
    // Lack of energy greys more than a recharge and wins when both are set. The params array, like
    // the paths, must live until Add.
    cache->GetScalarParams(params, (m_flags & FLAG_ENERGY_IS_NEEDED)       ? 0.75f
                                   : (m_flags & FLAG_RECHARGE_IS_ACTIVE) ? 0.5f
                                                                         : 0.0f);
    Picture picture{layer, icon, mask.path, SHADER_ICON, Folded(rect)};
    picture.params = params;
    Add(ThisFrame(), picture);
}

void CSkillImage::DrawBorder(const FrameBuildContentRec& content, const RectF& rect) const {
    // A warrior stage replaces the border style entirely.
    if (!m_warriorStage) {
        ASSERTMSG(m_borderStyle < 3, "No valid case for switch variable 'm_borderStyle'");
        if (m_borderStyle < 3)
            AddArt(ThisFrame(), 2, SKILL_IMAGE_ART_BORDER[m_borderStyle], SHADER_TEXTURED, rect);
        return;
    }
    const uint32_t stage = m_warriorStage - 1;
    RectF warrior;
    // This rectangle comes from the content and not from rect, so the warrior art neither insets
    // on a press nor shrinks in the locked layouts.
    MathRectMapExtent(&warrior, content.content, ART_SIZE, WARRIOR_INNER);
    AddArt(ThisFrame(), 2, SKILL_IMAGE_ART_WARRIOR_FILL[stage], SHADER_TEXTURED, warrior);
    // The pulse goes into the top byte of the colour, which is the alpha, while the white below
    // leaves the art's own colours unchanged.
    const uint32_t alpha = SkillImageWarriorGlowAlpha(TimeGetMs());
    AddArt(ThisFrame(), 3, SKILL_IMAGE_ART_WARRIOR_GLOW[stage], SHADER_TEXTURED, warrior, (alpha << 24) | 0xFFFFFF);
}

void CSkillImage::DrawInputIcon(const RectF& artRect) const {
    const int32_t cell = SkillImageInputIconCell(m_inputIcon);
    ASSERTMSG(cell >= 0, "m_inputIcon != SKILL_IMAGE_INPUT_ICON_NONE");
    if (cell < 0)
        return;
    // The key keeps a size of 32 by 32 whatever the size of the art. For art from 0 to 100 it
    // covers 34 to 66 across and 15 to 47 down.
    const float cx = (artRect.x0 + artRect.x1) * 0.5f;
    const float y = artRect.y0 + 0.15f * (artRect.y1 - artRect.y0);
    const RectF rect = {cx - 16.0f, y, cx + 16.0f, y + 32.0f};
    const IdPath atlas(SKILL_IMAGE_ART_INPUT_ICONS);
    RectF uv;
    UiAtlasCellUvRect(&uv, static_cast<uint32_t>(cell), ATLAS_SIZE, {32.0f, 32.0f});
    // A locked slot makes the key half transparent, and this takes precedence over the out of
    // range colour.
    uint32_t color = WHITE;
    if (m_flags & FLAG_SLOT_IS_LOCKED)
        color = 0x80FFFFFF;
    else if (m_flags & FLAG_INPUT_IS_OUT_OF_RANGE)
        color = 0xFFC03030;
    Picture icon{7, atlas.path, nullptr, SHADER_TEXTURED, rect};
    icon.color = color;
    icon.textureRect = &uv;
    icon.materialSize = ATLAS_SIZE;
    Add(ThisFrame(), icon);

    const bool ground = IsGroundTargeted(m_skillDef);
    if (!m_skillDef || !(ground || m_hasLoopBadge))
        return;
    // Badges reuse input icon numbers: 1 to 3 for ground targeting and 4 to 6 for a loop, each in
    // the order normal, no energy, recharging. A looping skill on recharge gives 4 + 2 = 6, which
    // is cell 21. These six numbers have valid cells, so the cast below needs no check for -1.
    uint32_t badge = ground ? 1 : 4;
    if (m_flags & FLAG_ENERGY_IS_NEEDED)
        badge += 1;
    else if (m_flags & FLAG_RECHARGE_IS_ACTIVE)
        badge += 2;
    RectF badgeUv;
    UiAtlasCellUvRect(&badgeUv, static_cast<uint32_t>(SkillImageInputIconCell(badge)), ATLAS_SIZE, {32.0f, 32.0f});
    float params[4];
    UiGetMaterialCache()->GetScalarParams(params, (m_flags & FLAG_SLOT_IS_LOCKED) ? 1.0f : 0.0f);
    Picture over{8, atlas.path, nullptr, SHADER_BADGE, rect};
    over.params = params;
    over.textureRect = &badgeUv;
    over.materialSize = ATLAS_SIZE;
    Add(ThisFrame(), over);
}

void CSkillImage::BuildNormal(const FrameBuildContentRec& content) const {
    const FrameId id = ThisFrame();
    const RectF art = ArtRect(content);
    const bool pressed = (m_flags & FLAG_INPUT_IS_PRESSED) != 0;
    // While pressed, most layers use the inset rectangle. The equipped frame and the key take art
    // instead and stay where they are.
    const RectF picture = pressed && (m_flags & FLAG_PRESS_INSETS)
                              ? RectF{art.x0 + PRESS_INSET, art.y0 + PRESS_INSET, art.x1 - PRESS_INSET,
                                      art.y1 - PRESS_INSET}
                              : art;
    DrawIcon(0, picture);
    // The sweep and the slot lock share layer 1, and a recharge hides the lock.
    if (m_flags & FLAG_RECHARGE_IS_ACTIVE) {
        const IdPath sweep(SKILL_IMAGE_ART_SWEEP), mask(SKILL_IMAGE_ART_SWEEP_MASK);
        float params[4];
        UiGetMaterialCache()->GetWipeParams(params, 1.0f, m_rechargeRatio);
        Picture item{1, sweep.path, mask.path, SHADER_WIPE, picture};
        item.color = GetRechargeColor();
        item.params = params;
        Add(id, item);
    } else if (m_flags & FLAG_SLOT_IS_LOCKED) {
        AddArt(id, 1, SKILL_IMAGE_ART_SLOT_LOCKED, SHADER_TEXTURED, picture);
    }
    DrawBorder(content, picture);
    // Layer 4 tells whether the skill can be paid for: the energy overlay wins, and the ready
    // shine needs a skill and no recharge.
    if (m_flags & FLAG_ENERGY_IS_NEEDED)
        AddArt(id, 4, SKILL_IMAGE_ART_ENERGY_NEEDED, SHADER_TEXTURED, picture);
    else if (m_skillDef && !(m_flags & FLAG_RECHARGE_IS_ACTIVE))
        AddArt(id, 4, SKILL_IMAGE_ART_READY, SHADER_SHINE, picture);
    // One picture at most goes on layer 5, in the order unavailable, pressed, hovering.
    if ((m_flags & FLAG_SKILL_IS_UNAVAILABLE) && m_skillDef)
        AddArt(id, 5, SKILL_IMAGE_ART_UNAVAILABLE, SHADER_TEXTURED, picture);
    else if (pressed)
        AddArt(id, 5, SKILL_IMAGE_ART_PRESSED, SHADER_SHINE, picture);
    else if (m_flags & FLAG_INPUT_IS_HOVERING)
        AddArt(id, 5, SKILL_IMAGE_ART_HOVER, SHADER_PLAIN, picture);
    if (m_flags & FLAG_SKILL_IS_ACTIVATING) {
        const IdPath atlas(SKILL_IMAGE_ART_ACTIVATION);
        // Ten cells a second over eight cells, so the loop lasts 0.8 s: at 0.95 s floor(9.5) is 9,
        // and 9 % 8 gives cell 1.
        const uint32_t cell = static_cast<uint32_t>(std::floor(m_activationTime * 10.0f)) % 8;
        RectF uv;
        UiAtlasCellUvRect(&uv, cell, ATLAS_SIZE, {64.0f, 64.0f});
        Picture item{6, atlas.path, nullptr, SHADER_SHINE, picture};
        item.textureRect = &uv;
        item.materialSize = ATLAS_SIZE;
        Add(id, item);
    } else if (m_flags & FLAG_SKILL_IS_EQUIPPED) {
        AddArt(id, 6, SKILL_IMAGE_ART_EQUIPPED, SHADER_TEXTURED, art);
    }
    if (m_inputIcon != SKILL_IMAGE_INPUT_ICON_NONE)
        DrawInputIcon(art);
    // Layer 9 lies above the key and its badge on layers 7 and 8.
    if (pressed && IsGroundTargeted(m_skillDef))
        AddArt(id, 9, SKILL_IMAGE_ART_GROUND_TARGET, SHADER_TEXTURED, picture);
}

void CSkillImage::BuildLocked(const FrameBuildContentRec& content) const {
    const FrameId id = ThisFrame();
    const RectF art = ArtRect(content);
    // The icon and border are drawn smaller, which leaves room around them for the full-size frame
    // on layer 6.
    const RectF small = Shrunk(art, SMALL_SHRINK);
    DrawIcon(0, small);
    if (m_flags & FLAG_SLOT_IS_LOCKED)
        AddArt(id, 1, SKILL_IMAGE_ART_SLOT_LOCKED, SHADER_TEXTURED, small);
    DrawBorder(content, small);
    if (m_flags & FLAG_INPUT_IS_HOVERING)
        AddArt(id, 5, SKILL_IMAGE_ART_HOVER, SHADER_PLAIN, small);
    if (m_flags & FLAG_SKILL_IS_EQUIPPED)
        AddArt(id, 6, SKILL_IMAGE_ART_EQUIPPED, SHADER_TEXTURED, art);
    else
        AddArt(id, 6, SKILL_IMAGE_ART_SKILL_LOCKED, SHADER_TEXTURED, Folded(art));
    if (m_inputIcon != SKILL_IMAGE_INPUT_ICON_NONE)
        DrawInputIcon(art);
}

void CSkillImage::BuildUnlocking(const FrameBuildContentRec& content) const {
    const FrameId id = ThisFrame();
    const RectF art = ArtRect(content);
    const RectF small = Shrunk(art, SMALL_SHRINK);
    const float r = m_unlockRatio;
    // The dividing line moves across the content from left to right; the glow lies to its left and
    // the cover to its right.
    const float sweep = content.content.x0 + (content.content.x1 - content.content.x0) * r;
    // Here the lock art lies on layer 0 behind the icon, whereas BuildLocked puts it in front on
    // layer 6.
    if (m_flags & FLAG_SKILL_IS_LOCKED)
        AddArt(id, 0, SKILL_IMAGE_ART_SKILL_LOCKED, SHADER_TEXTURED, Folded(art));
    DrawIcon(1, small);
    DrawBorder(content, small);

    const IdPath cover(SKILL_IMAGE_ART_UNLOCK_COVER);
    // The cover's texture is cut at the same place as its rectangle, so the picture stays still
    // while the line eats into it. At r = 0.5 it starts at 0.125 + 0.375 = 0.5.
    const RectF coverUv = {0.125f + 0.75f * r, 0.0f, 1.0f, 1.0f};
    Picture coverItem{4, cover.path, nullptr, SHADER_TEXTURED, Folded({sweep, art.y0, art.x1, art.y1})};
    coverItem.textureRect = &coverUv;
    Add(id, coverItem);

    const IdPath glow(SKILL_IMAGE_ART_UNLOCK_GLOW), mask(SKILL_IMAGE_ART_ICON_MASK);
    // The glow slides with the line, its right edge always at texture coordinate 1, while the mask
    // stays fixed to the left edge. Both windows are 0.125 + 0.75 * r wide: at r = 0.25 the glow
    // spans 0.6875 to 1 and the mask 0 to 0.3125.
    const RectF glowUv = {0.875f - 0.75f * r, 0.0f, 1.0f, 1.0f};
    const RectF maskUv = {0.0f, 0.0f, 0.125f + 0.75f * r, 1.0f};
    Picture glowItem{5, glow.path, mask.path, SHADER_GLOW, Folded({art.x0, art.y0, sweep, art.y1})};
    glowItem.textureRect = &glowUv;
    glowItem.textureRect1 = &maskUv;
    Add(id, glowItem);

    if (m_flags & FLAG_INPUT_IS_HOVERING)
        AddArt(id, 6, SKILL_IMAGE_ART_HOVER, SHADER_PLAIN, small);
    if (m_inputIcon != SKILL_IMAGE_INPUT_ICON_NONE)
        DrawInputIcon(art);
}

}  // namespace SkillImage
}  // namespace Ui
