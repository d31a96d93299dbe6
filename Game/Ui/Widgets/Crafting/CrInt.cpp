/*
 * Supplies the recipe, rating and station helpers of the crafting widgets, plus two small frames.
 * Recipe lookups identify items by the header pointer from ItemDefKey: CRecipeTable maps it to the
 * recipes using that item, and RecipeMatchesItems compares it with ingredient entries.
 * CExperienceText receives its glyphs through SetValue, draws them while fading in and out, and
 * destroys itself. CCraftingProgress follows one crafting manager through its notifications and
 * stops its advance messages when nothing is being crafted.
 */
#include "Game/Ui/Widgets/Crafting/Crafting.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/ToolTip/ItemToolTip.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/AgentStatus/AsCombatEvent.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace Ui::Crafting {

// Any frame under the same child code is destroyed first, so the owner has one tooltip per code. A
// null definition returns before that and leaves an open tooltip alone.
void OpenItemDefTooltip(FrameId owner, int32_t childCode, const Content::CItemDef* def, int32_t count) {
    if (!def)
        return;
    if (const FrameId open = FrameGetChild(owner, childCode))
        FrameDestroy(open);
    ItemToolTipCreateParams params;
    params.itemDef = def;
    // Raised to 1 while still signed; a count of -1 would otherwise turn into 4294967295.
    params.count = static_cast<uint32_t>(std::max(count, 1));
    CtlDialogCreateDefault(owner, childCode, 0, &Ui::ToolTip::CItemToolTipFrame::Proc, &params);
}

// Ingredients refer to items by content header, so lookups and comparisons must use this pointer
// and not the item definition's own.
const Content::IContentDef* ItemDefKey(const Content::CItemDef* def) {
    return def ? &def->m_header : nullptr;
}

CharClient::CCraftingMgr* ControlledCraftingMgr() {
    const CharClient::CContext* chars = CharClientContext();
    CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr;
    return player ? player->GetCraftingMgr() : nullptr;
}

bool RecipeHasIngredient(const Content::CCraftingRecipeDef* recipe, const Content::IContentDef* itemDef) {
    for (uint32_t i = 0; recipe && i < recipe->GetIngredientCount(); ++i) {
        const Content::CCraftingRecipeIngredient* ingredient = recipe->GetIngredient(i);
        if (ingredient && ingredient->GetItem() == itemDef)
            return true;
    }
    return false;
}

// Checks that the items form a subset of the recipe's ingredient entries, each item using up one
// entry. For a recipe of X, X, Y the items X, Y match but are not exact, while X, X, X fails on
// the third. Taking the first free entry is enough because entries for the same item are
// interchangeable. Quantities are not compared, and a null item fails the match.
bool RecipeMatchesItems(const Content::CCraftingRecipeDef* recipe, const TFArray<ItemClient::IItem*>& items,
                        bool* exact) {
    ASSERTMSG(recipe, "recipeDef");
    if (!recipe)
        return false;
    const uint32_t n = recipe->GetIngredientCount();
    if (items.Count() > n)
        return false;
    std::vector<bool> used(n, false);
    for (uint32_t i = 0; i < items.Count(); ++i) {
        const Content::IContentDef* def = items[i] ? ItemDefKey(items[i]->GetDef()) : nullptr;
        // The value n stands for not found, as valid indices end at n - 1.
        uint32_t found = n;
        for (uint32_t k = 0; k < n && found == n; ++k) {
            const Content::CCraftingRecipeIngredient* ingredient = recipe->GetIngredient(k);
            if (!used[k] && ingredient && def && ingredient->GetItem() == def)
                found = k;
        }
        if (found == n)
            return false;
        used[found] = true;
    }
    // Written only on success, so callers must not read it after a false result.
    if (exact)
        *exact = n == items.Count();
    return true;
}

// Disciplines share art in three groups, and an unknown one gives 0. StationSound uses the same
// grouping, so a new discipline has to be added to both.
uint32_t StationBackground(uint32_t discipline) {
    switch (discipline) {
        case 1:
            return 193719;
        case 2:
        case 5:
        case 6:
            return 193722;
        case 0:
        case 3:
        case 4:
        case 7:
            return 193720;
        default:
            return 0;
    }
}

uint32_t StationSound(uint32_t discipline, bool start) {
    switch (discipline) {
        case 1:
            return start ? 30 : 31;
        case 2:
        case 5:
        case 6:
            return start ? 40 : 41;
        case 0:
        case 3:
        case 4:
        case 7:
            return start ? 32 : 33;
        default:
            return 0;
    }
}

// Next multiple of 100 above the rating, up to 400: 0 gives 100, 100 gives 200 and 399 gives 400.
// The branch keeps a rating of 400 from yielding 500.
uint32_t RatingCap(uint32_t rating) {
    return rating < 400 ? (rating / 100 + 1) * 100 : 400;
}

uint32_t RatingTitleText(uint32_t rating) {
    static constexpr uint32_t TEXTS[] = {48291, 48410, 49067, 49157, 48790};
    // The tier is limited to 4, the last index of the table, so higher tiers share the final
    // title.
    return TEXTS[std::min<uint32_t>(ConstCharCraftingLevelTier(rating), 4)];
}

// Reads leading digits and stops at the first other character, so "12a" gives 12. Null, empty or
// non-numeric text gives 0.
uint32_t ReadQuantity(const wchar* text) {
    // Base 10 only: a leading 0 or 0x is not a base prefix here.
    uint64_t value = 0;
    bool digits = false;
    for (const wchar* c = text; c && *c; ++c) {
        if (*c < u'0' || *c > u'9')
            break;
        digits = true;
        // Limited after each digit, so long input settles at the uint32_t maximum and the 64-bit
        // product cannot overflow.
        value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(*c - u'0'), 0xFFFFFFFFull);
    }
    return digits ? static_cast<uint32_t>(value) : 0;
}

// CRecipeTable

void CRecipeTable::Add(const Content::CCraftingRecipeDef* recipe) {
    ASSERTMSG(recipe, "recipeDef");
    if (!recipe)
        return;
    for (uint32_t i = 0; i < recipe->GetIngredientCount(); ++i) {
        const Content::CCraftingRecipeIngredient* ingredient = recipe->GetIngredient(i);
        if (!ingredient || !ingredient->GetItem())
            continue;
        TFArray<const Content::CCraftingRecipeDef*>& list = m_entries[ingredient->GetItem()];
        list.SetGrowStep(64);
        // A recipe may name the same item in several entries; it is still listed once under that
        // item.
        bool present = false;
        for (uint32_t k = 0; k < list.Count() && !present; ++k)
            present = list[k] == recipe;
        if (!present)
            list.Add(recipe);
    }
}

// Starts from an empty table, so it can be called again. Without a content context the table stays
// empty.
void CRecipeTable::Build() {
    m_entries.clear();
    Content::IContext* content = ContentContext();
    if (!content)
        return;
    uint32_t iterator = 0;
    while (const Content::IContentDef* def = content->Iterate(Content::CCraftingRecipeDef::TYPE, &iterator))
        if (const auto* recipe = Content::ContentDefCast<Content::CCraftingRecipeDef>(def))
            Add(recipe);
}

// The returned list belongs to the table and must not be kept across a Build, which clears the
// entries. An item no recipe uses gives null, not an empty list.
const TFArray<const Content::CCraftingRecipeDef*>* CRecipeTable::Find(const Content::IContentDef* itemDef) const {
    const auto found = m_entries.find(itemDef);
    return found == m_entries.end() ? nullptr : &found->second;
}

// CExperienceText

namespace {

// The floaters of experience gains draw from this atlas.
constexpr uint32_t EXPERIENCE_EVENT_TYPE = 11;
constexpr float GLYPH_SCALE = 0.5f;

// Appends the lowest digit first, so 120 becomes 0, 2, 1. Draw works from right to left, which
// restores the reading order.
void AppendDigits(TFArray<uint32_t>* glyphs, uint32_t value) {
    // A zero still shows its digit.
    do {
        glyphs->Add(value % 10);
        value /= 10;
    } while (value);
}

}  // namespace

void CExperienceText::Create(const FrameParam*) {
    m_glyphs.SetGrowStep(16);
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    FrameSetOpacity(ThisFrame(), 0.0f);
}

// Call it once per floater, since glyphs are appended. A total of 150 with a bonus of 30 stores
// the end mark, 0, 3, plus, 0, 2, 1 and reads on screen as 120+30 and the end mark. A bonus larger
// than the total shows a base of 0.
void CExperienceText::SetValue(uint32_t total, uint32_t bonus) {
    m_glyphs.Add(EXPERIENCE_GLYPH_END);
    if (bonus) {
        AppendDigits(&m_glyphs, bonus);
        m_glyphs.Add(EXPERIENCE_GLYPH_PLUS);
    }
    AppendDigits(&m_glyphs, total >= bonus ? total - bonus : 0);
    FrameInvalidateNativeSize(ThisFrame());
}

void CExperienceText::Draw(const RectF& content) {
    Ui::IMaterialCache* cache = UiGetMaterialCache();
    wchar path[FILE_ID_PATH_CHARS];
    const uint32_t file = AgentStatus::CombatNumberAtlasFile(AgentStatus::CombatEventTypeGet(EXPERIENCE_EVENT_TYPE).atlas);
    if (!cache || !m_glyphs.Count() || !FileMakeIdPath(file, path))
        return;
    CIGrMaterial* material = cache->GetMaterial(path, UI_SHADER_TEXTURED);
    if (!material)
        return;
    float width = 0.0f;
    for (uint32_t i = 0; i < m_glyphs.Count(); ++i)
        width += AgentStatus::CombatNumberGlyphSize(m_glyphs[i]).x * GLYPH_SCALE;
    // Glyphs are centred on this height individually, so different sizes still line up.
    const float cy = (content.y0 + content.y1) * 0.5f;
    // Right to left in list order: the end mark stands rightmost.
    float x = (content.x0 + content.x1 + width) * 0.5f;
    for (uint32_t i = 0; i < m_glyphs.Count(); ++i) {
        const Vec2 glyph = AgentStatus::CombatNumberGlyphSize(m_glyphs[i]);
        const Vec2 size = {glyph.x * GLYPH_SCALE, glyph.y * GLYPH_SCALE};
        FrameContentParams item;
        item.Init();
        item.SetLayer(0);
        item.SetMaterial(material, {AgentStatus::COMBAT_NUMBER_ATLAS_SIZE, AgentStatus::COMBAT_NUMBER_ATLAS_SIZE});
        item.SetModelRect({x - size.x, cy - size.y * 0.5f, x, cy + size.y * 0.5f});
        item.SetTextureRect(AgentStatus::CombatNumberGlyphRect(m_glyphs[i]));
        FrameAddContent(ThisFrame(), item);
        x -= size.x;
    }
    // Gives back the reference obtained from the cache; the early returns above happen before
    // there is one to release.
    RefCountPtrRelease(material);
}

void CExperienceText::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
            Draw(rec->content);
        return;
    }
    if (msgId != FRAME_MSG_ADVANCE)
        return;
    // Opacity rises over the first 0.25 of elapsed time, holds at 1, and falls from 0.75 on: 0.1
    // gives 0.4, and so does 0.9. At 1.0 it reaches 0 and the frame removes itself, returning at
    // once because it must not be used afterwards.
    const float* dt = p1.As<const float>();
    m_elapsed += dt ? *dt : 0.0f;
    float opacity = 1.0f;
    if (m_elapsed < 0.25f)
        opacity = 4.0f * m_elapsed;
    else if (m_elapsed >= 0.75f)
        opacity = 1.0f - 4.0f * (m_elapsed - 0.75f);
    if (opacity <= 0.0f) {
        FrameDestroy(ThisFrame());
        return;
    }
    FrameSetOpacity(ThisFrame(), opacity);
}

// Sums glyph widths and takes the tallest height at the scale Draw uses, so the measured box fits
// the drawn text.
int32_t CExperienceText::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    Vec2 size = {0.0f, 0.0f};
    for (uint32_t i = 0; i < m_glyphs.Count(); ++i) {
        const Vec2 glyph = AgentStatus::CombatNumberGlyphSize(m_glyphs[i]);
        size.x += glyph.x;
        size.y = std::max(size.y, glyph.y);
    }
    *query->nativeSize = {size.x * GLYPH_SCALE, size.y * GLYPH_SCALE};
    return 0;
}

// CCraftingProgress

CCraftingProgress::~CCraftingProgress() {
    if (m_craftingMgr)
        m_craftingMgr->RemoveNotify(this);
}

void CCraftingProgress::Create(const FrameParam*) {
    Tick(true);
    const FrameId bar = FrameCreate(ThisFrame(), 0x30, 0, CtlProgressProc, nullptr);
    FrameShow(bar, false);
    CtlProgressColors colors;
    colors.Init();
    colors.background = 0xFF231B07;
    colors.bar = 0xFFEADF86;
    CtlProgressSetColors(bar, colors);
}

// m_ticking mirrors whether the advance message is registered, so repeated calls with the same
// state neither register nor unregister twice.
void CCraftingProgress::Tick(bool on) {
    if (on == m_ticking)
        return;
    m_ticking = on;
    if (on)
        FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    else
        FrameUnregisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

// Binds one manager for the frame's lifetime or until that manager is destroyed; a second one is
// refused.
void CCraftingProgress::SetCraftingMgr(CharClient::CCraftingMgr* mgr) {
    ASSERTMSG(!m_craftingMgr, "!m_craftingMgr");
    ASSERTMSG(mgr, "craftingMgr");
    if (m_craftingMgr || !mgr)
        return;
    m_craftingMgr = mgr;
    mgr->AddNotify(this);
    if (mgr->IsCurrentlyCrafting())
        Tick(true);
}

void CCraftingProgress::OnCraftingStateChanged(CharClient::CCraftingMgr* mgr) {
    ASSERTMSG(mgr == m_craftingMgr, "m_craftingMgr == craftingMgr");
    const bool crafting = mgr->IsCurrentlyCrafting();
    FrameShow(FrameGetChild(ThisFrame(), 0), crafting);
    Tick(crafting);
}

// Clearing the pointer keeps the destructor from calling into a destroyed manager, and the next
// advance message then switches ticking off.
void CCraftingProgress::OnCraftingMgrDestroyed(CharClient::CCraftingMgr* mgr) {
    ASSERTMSG(mgr == m_craftingMgr, "m_craftingMgr == craftingMgr");
    if (m_craftingMgr)
        m_craftingMgr->RemoveNotify(this);
    m_craftingMgr = nullptr;
}

void CCraftingProgress::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            WidgetFitFirstChild(ThisFrame(), rec);
    } else if (msgId == FRAME_MSG_ADVANCE) {
        // Ticking ends itself here, which also covers the registration made in Create before any
        // manager was set.
        if (!m_craftingMgr || !m_craftingMgr->IsCurrentlyCrafting()) {
            Tick(false);
            return;
        }
        ASSERTMSG(m_craftingMgr->GetCurrentRecipe(), "recipeDef");
        CtlProgressSetRatio(FrameGetChild(ThisFrame(), 0), m_craftingMgr->GetCraftProgress());
    }
}

int32_t CCraftingProgress::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        WidgetMeasureFirstChild(ThisFrame(), query);
    return 0;
}

}  // namespace Ui::Crafting
