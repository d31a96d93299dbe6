/*
 * Holds the one character being made, from a random start to the request that creates it, and
 * builds the dressed model that previews it. Begin allocates m_data and End frees it; in between,
 * the setters change it, and a new race, sex or profession picks a fresh preset that overwrites
 * the appearance bytes and the dyes. MakePreview turns that state into a composite, and
 * DressPreview fills the tables indexed by armour type that the dye and colour queries read later.
 * Biography answers are kept as ids plus a bit set of answered questions, and they also choose
 * items and a companion. Create checks the state and hands it to a sender installed from outside.
 */
#include "Game/Char/CharCreateContext.h"

#include "Core/Basics/Ref.h"
#include "Core/Basics/Str.h"
#include "Core/Common/ContextSlot.h"
#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Frame/FrameSystem.h"
#include "Engine/Text/TextDecode.h"
#include "Engine/Model/Model.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Composite/CompositeAppearance.h"
#include "Game/Composite/CompositeChannels.h"
#include "Game/Composite/CompositeContext.h"
#include "Game/Composite/CpsComposite.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefLogic.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Item/ItemConst.h"
#include "Kits/Window/Clipboard.h"
#include "Services/Token/Token.h"

#include <cstring>

namespace CharCreate {

using CharClient::CHAR_APPEARANCE_RACE;
using CharClient::CHAR_APPEARANCE_SEX;
using CharClient::CHAR_MAX_LEVEL_PLAYER;

namespace {

constexpr uint32_t MEM_ARENA = 2;
constexpr uint32_t MEM_CATEGORY = 128;
// Create refuses a character while one of REQUIRED_VALUES still holds this byte.
constexpr uint8_t APPEARANCE_INVALID = 0xFF;
// Stands in the appearance text for a value that is left out, and is also what ApplyAppearanceText
// stores when the list of values ends early.
constexpr uint8_t APPEARANCE_NOT_GIVEN = 128;
// Placeholder that Begin stores until the race is drawn, since the starting level is worked out
// from the race.
constexpr uint32_t LEVEL_UNSET = 0xFFFFFFFF;
constexpr uint32_t TOKEN_CHARS = 16;
// The appearance text has the form appearanceV0='1,0,...' armorColorV0='0,0,...' with decimal
// numbers. GetAppearanceText writes it and ApplyAppearanceText reads it, so both keys must stay
// the same for the two.
constexpr wchar APPEARANCE_KEY[] = u"appearanceV0='";
constexpr wchar DYES_KEY[] = u"armorColorV0='";
// Professions Begin picks from; 7 is never picked.
constexpr uint32_t BEGIN_PROFESSIONS[] = {6, 4, 8, 2, 1, 3, 5};
// Appearance values that must be given.
constexpr uint32_t REQUIRED_VALUES[] = {2, 4, 12, 14, 16, 28, 30, 31, 32};
// An option of this kind names, as its adjustment type, the index of the appearance value it
// controls.
constexpr uint32_t OPTION_KIND_SLIDER = 2;
constexpr uint32_t PROFESSION_DEDERA = 4;
// The equipment slot whose dyes colour each armour type's preview entry;
// type 4 is shown in none.
constexpr uint32_t ARMOR_TYPE_SLOTS[PREVIEW_ENTRIES] = {2, 6, 4, 5, CHAR_EQUIP_SLOT_NONE, 3, 7, 5};
// Preview options: show the armour types hidden by default (3, 6 and 7);
// dress the preview; dress it at level 0 without the profession's item.
constexpr uint32_t PREVIEW_SHOW_ALL = 1;
constexpr uint32_t PREVIEW_DRESS = 2;
constexpr uint32_t PREVIEW_BASE_LEVEL = 4;
// The options that choose the dress.
constexpr uint32_t PREVIEW_DRESS_FLAGS = 0xF;

// The body's base outfit: the first part for sex 1 only, the second for
// both.
constexpr uint64_t BASE_OUTFIT_SEX1 = Composite::COMPOSITE_DEFAULT_GARMENT_SEX1;
constexpr uint64_t BASE_OUTFIT = Composite::COMPOSITE_DEFAULT_GARMENT;
constexpr uint32_t SEX_BASE_OUTFIT_FIRST = 1;
constexpr wchar IDENTITY_COLOR[] = u"Vlm.Common.Color.Dye Identity";
constexpr wchar DYE_PALETTE[] = u"Vlm.Common.Color.Dye";
// Preview option: the loadout's weapons in the hands.
constexpr uint32_t PREVIEW_WEAPONS_SHOWN = 8;
// The effect kind that is a model of its own.
constexpr uint32_t EFFECT_KIND_MODEL = 6;
// The preview model's attach points: the back item's, and the hands' (a
// shield in the off hand, any other weapon in the main hand).
constexpr uint64_t ATTACH_BACK = TokenFromStringA("back");
constexpr uint64_t ATTACH_MAIN_HAND = TokenFromStringA("handmain");
constexpr uint64_t ATTACH_OFF_HAND = TokenFromStringA("handoff");

bool HiddenByDefault(uint32_t armorType) {
    return armorType == 3 || armorType == 6 || armorType == 7;
}
// The biography questions of professions 1 to 8 and of races 0 to 4.
constexpr const wchar* PROFESSION_QUESTIONS[] = {
    u"Profession Zivozavi", u"Profession Warrior",      u"Profession Zedovedo", u"Profession Dedera",
    u"Profession Thief",    u"Profession Raravaderudu", u"Profession Diruzo",   u"Profession Necromancer",
};
// Indexed by the race itself, while the profession table above is indexed by profession - 1
// because professions start at 1.
constexpr const wchar* RACE_QUESTIONS[CHAR_RACES] = {u"Academy", u"Cohort", u"Social Class", u"Beast Spirit",
                                                      u"Vision Quest"};

// These three hooks stay null until the setters at the end of the file install them, so each use
// checks for null first.
CharCreateSendFunc s_send = nullptr;
CharCreatePartColorsFunc s_partColors = nullptr;
IPreviewModels* s_previewModels = nullptr;

TContextSlot<IContext, CContext> s_slot;

// Tells which values GetAppearanceText writes even when no slider controls them: 0 to 2, 4, 5, 12
// to 17 and 27 to 32. Each index in REQUIRED_VALUES is among these.
bool AlwaysWritten(uint32_t index) {
    return index <= 2 || index == 4 || index == 5 || (index >= 12 && index <= 17) || (index >= 27 && index <= 32);
}

// Marks the appearance values that sliders in this group control, then walks down into the groups
// of its submenu. It sets marks without clearing any, so the caller passes an array that starts
// out false.
void MarkSliders(const Content::CCharCreateConfigOptionGroup* group, bool marked[CHAR_CREATE_APPEARANCE_VALUES],
                 uint32_t depth) {
    // Depth counts from 0, so at most nine nested levels are visited; this ends the walk even if
    // the menus lead back to themselves.
    if (!group || depth > 8)
        return;
    for (uint32_t i = 0; i < group->GetOptionCount(); ++i) {
        const Content::CCharCreateConfigOption* option = group->GetOption(i);
        // The adjustment type comes from content, so it is checked against the array size before
        // it is used as an index.
        if (option && option->GetType() == OPTION_KIND_SLIDER && option->GetAdjustmentType() < CHAR_CREATE_APPEARANCE_VALUES)
            marked[option->GetAdjustmentType()] = true;
    }
    if (const Content::CCharCreateConfigSubMenu* menu = group->GetSubMenu())
        for (uint32_t i = 0; i < menu->GetOptionGroupCount(); ++i)
            MarkSliders(menu->GetOptionGroup(i), marked, depth + 1);
}

// Reads one token ending at ',' or '\'' (at most TOKEN_CHARS characters) as a
// decimal number; false when there is none.
bool ReadToken(const wchar*& cursor, uint32_t* value) {
    // With the cursor at "12,7'" the first call gives 12 and leaves the cursor on the 7; the next
    // gives 7 and leaves it past the quote. On failure the value is left as it was, but the cursor
    // may have moved.
    uint32_t chars = 0;
    uint32_t result = 0;
    while (*cursor && *cursor != u',' && *cursor != u'\'') {
        if (*cursor < u'0' || *cursor > u'9' || ++chars > TOKEN_CHARS)
            return false;
        result = result * 10 + static_cast<uint32_t>(*cursor - u'0');
        ++cursor;
    }
    // Two separators in a row, or the end of the text, count as a missing number and not as 0.
    if (!chars)
        return false;
    // Steps over the separator but not over the terminating zero, so a further call at the end of
    // the text fails in place and does not read beyond it.
    if (*cursor)
        ++cursor;
    *value = result;
    return true;
}

// Returns the first place where the key begins, not where it ends; ApplyAppearanceText adds the
// key's length itself to reach the numbers.
const wchar* Find(const wchar* text, const wchar* key) {
    const uint32_t length = StrLen(key);
    for (const wchar* at = text; *at; ++at)
        if (!StrCmp(at, key, length))
            return at;
    return nullptr;
}

// Id 0 means no colour, so it gives null without asking the content.
const Content::CColorDef* ColorById(uint32_t id) {
    Content::IContext* content = id ? ContentContext() : nullptr;
    return content ? Content::ContentDefCast<Content::CColorDef>(content->GetColor(id)) : nullptr;
}

// Looks a definition up by its type, its name and the hash of that name, and gives null when there
// is no content context.
template <class Def>
const Def* FindNamed(const wchar* name) {
    Content::IContext* content = ContentContext();
    return content ? Content::ContentDefCast<Def>(content->FindByName(Def::TYPE, {name, ContentHashName(name)}))
                   : nullptr;
}

// The colour an armour part wears where neither a dye nor its own colour
// says; 0 (its part's own look) when the content lacks it.
uint32_t IdentityColorId() {
    const auto* color = FindNamed<Content::CColorDef>(IDENTITY_COLOR);
    if (!color) {
        LogPrintf(LOG_ERROR, "CharCreate: the colour \"Vlm.Common.Color.Dye Identity\" is missing (colorDef)");
        return 0;
    }
    return color->GetDataId();
}

// Adds the digits without a terminator, so that more text can follow. A 32-bit number has at most
// ten digits, which fit the buffer.
void AppendNumber(TFArray<wchar>* text, uint32_t value) {
    wchar number[16];
    StrPrintf(number, 16, u"%u", value);
    text->AddArray(number, StrLen(number));
}

// The scene's hold on the preview: a reference on its composite.
class CPreviewRef final : public IRefCount {
public:
    // Takes its own reference on the composite and starts its own count with the one the caller of
    // MakePreview receives.
    explicit CPreviewRef(Composite::IComposite* composite) : m_composite(composite) {
        m_composite->AddRef();
        RefCountIncrement(&m_refCount);
    }
    void Release() override {
        if (RefCountDecrement(&m_refCount) == 0)
            delete this;
    }
    void AddRef() override { RefCountIncrement(&m_refCount); }
    uint32_t GetRefCount() const override { return m_refCount.count; }

private:
    // Private, so that the object can go away only through Release. The composite therefore
    // outlives ReleasePreview for as long as a scene still holds one of these.
    ~CPreviewRef() override { m_composite->Release(); }

    Composite::IComposite* m_composite;
    RefCount m_refCount;
};

}  // namespace

CContext::~CContext() {
    End();
}

// Detaches each model from the current composite and empties the list, so m_composite must still
// be the one the models were attached to.
void CContext::ReleaseEffects(TFArray<NModel::IModel*>* effects) {
    for (NModel::IModel* model : *effects)
        if (s_previewModels)
            s_previewModels->Detach(m_composite, model);
    effects->SetCount(0);
}

// Takes the back item, the weapons and the effects off the preview. Each pointer is cleared as
// well, so a second call finds nothing to detach.
void CContext::ReleaseExtraModels() {
    if (m_backModel && s_previewModels)
        s_previewModels->Detach(m_composite, m_backModel);
    m_backModel = nullptr;
    for (NModel::IModel*& weapon : m_weaponModels) {
        if (weapon && s_previewModels)
            s_previewModels->Detach(m_composite, weapon);
        weapon = nullptr;
    }
    for (TFArray<NModel::IModel*>& effects : m_effectModels)
        ReleaseEffects(&effects);
}

void CContext::ReleasePreview() {
    // Must come before the composite is released, because Detach is given m_composite.
    ReleaseExtraModels();
    if (m_composite)
        m_composite->Release();
    m_composite = nullptr;
    // A zero token means that the armour type is not shown; with the table cleared, ShownType
    // finds no part until the next dressing.
    memset(m_previewTokens, 0, sizeof(m_previewTokens));
    memset(m_previewArmor, 0, sizeof(m_previewArmor));
    memset(m_baseOutfit, 0, sizeof(m_baseOutfit));
}

// On success the caller gets two things to release: a reference on the model through the out
// parameter, and the returned hold on the composite. On failure both are null. A nonzero rebuild
// drops the old composite, while a nonzero force keeps it but dresses it again.
IRefCount* CContext::MakePreview(NModel::CModel** model, uint32_t options, uint32_t rebuild, uint32_t force) {
    *model = nullptr;
    if (!Active("MakePreview"))
        return nullptr;
    Composite::CompositeAppearanceData appearance;
    ConstCharExpandAppearance(m_data->appearance, &appearance);
    if (!appearance.raceToken)
        return nullptr;
    // A composite is made for one race-sex token, so a change of race or sex needs a new one even
    // when no rebuild was asked for.
    if (m_composite && (rebuild || m_composite->GetRaceToken() != appearance.raceToken))
        ReleasePreview();
    // A kept composite (so dressed before) in the same dress is only given
    // the new looks.
    const bool dressed =
        m_composite && !force && (m_lastPreviewFlags & PREVIEW_DRESS_FLAGS) == (options & PREVIEW_DRESS_FLAGS);
    if (m_composite)
        m_composite->SetAppearance(appearance);
    else if (Composite::IContext* composites = CompositeContext())
        m_composite = composites->CreateComposite(appearance, Composite::COMPOSITE_KIND_PREVIEW);
    // The low four option bits decide. If the last options were 2 and the new ones are 18, both
    // give 2 under the mask and the clothes stay; going from 2 to 10 adds the weapons bit and
    // dresses again. A new composite is dressed whatever the last options were.
    if (m_composite && !dressed)
        DressPreview(options);
    // Remembered for the comparison in the next call, and only when there is a composite that
    // wears this dress.
    if (m_composite)
        m_lastPreviewFlags = options;
    NModel::CModel* built = m_composite ? m_composite->GetModel() : nullptr;
    if (!built) {
        LogPrintf(LOG_ERROR, "CharCreate: the preview of race-sex %016llx has no model",
                  static_cast<unsigned long long>(appearance.raceToken));
        return nullptr;
    }
    // This reference belongs to the caller and is separate from the one that CPreviewRef takes on
    // the composite.
    built->AddRef();
    *model = built;
    return new CPreviewRef(m_composite);
}

// Strips what the last dressing put on, collects at most one armour piece per type, then wears the
// pieces. Needs m_composite and m_data, both of which MakePreview has checked.
void CContext::DressPreview(uint32_t options) {
    // Each old part is cleared by its token before the token is forgotten, since the tokens are
    // the record of what to take off.
    for (uint64_t& token : m_previewTokens) {
        if (token)
            m_composite->ClearComponent(token);
        token = 0;
    }
    memset(m_previewArmor, 0, sizeof(m_previewArmor));
    for (uint64_t& token : m_baseOutfit) {
        if (token)
            m_composite->ClearComponent(token);
        token = 0;
    }
    ReleaseExtraModels();
    // Without the dress bit the body gets the base outfit and nothing else: option 8 on its own
    // shows no weapons.
    if (!(options & PREVIEW_DRESS))
        return WearBaseOutfit();
    // One place per armour type. A later item of the same type replaces an earlier one, so the
    // order of the calls below decides who wins: the loadout first, then the profession's item,
    // then the race's items.
    const Content::CItemArmor* armors[PREVIEW_ENTRIES] = {};
    const Content::CItemBack* back = nullptr;
    // Loadout items are worn when they are armour; biography items also
    // when they are a back item.
    auto place = [&armors, &back](const Content::IContentDef* def, bool backToo) {
        const auto* item = Content::ContentDefCast<Content::CItemDef>(def);
        if (backToo && item && item->GetType() == CHAR_ITEM_TYPE_BACK && item->GetItemBack())
            back = item->GetItemBack();
        // Types outside the preview and type 4, which has no equipment slot, are dropped here, so
        // the later steps meet only types with a valid slot.
        const Content::CItemArmor* armor = item && item->GetType() == CHAR_ITEM_TYPE_ARMOR ? item->GetItemArmor() : nullptr;
        if (armor && armor->GetType() < PREVIEW_ENTRIES && ARMOR_TYPE_SLOTS[armor->GetType()] != CHAR_EQUIP_SLOT_NONE)
            armors[armor->GetType()] = armor;
    };
    // The base-level option changes the loadout that is looked up, while m_data->level itself
    // stays as it is.
    const uint32_t level = options & PREVIEW_BASE_LEVEL ? 0 : m_data->level;
    const Content::IContentDef* loadoutDef = ConstCharGetLoadout(GetRace(), m_data->profession, GetSex(), level);
    const auto* loadout = Content::ContentDefCast<Content::CCharLoadoutDef>(loadoutDef);
    for (uint32_t i = 0; loadout && i < loadout->GetEquipmentCount(); ++i)
        if (const Content::CCharLoadoutEquipmentItem* entry = loadout->GetEquipment(i))
            place(entry->GetItem(), false);
    // The profession's question gives a single item, asked for without a slot; the race's question
    // is asked once for each equipment slot below.
    if (!(options & PREVIEW_BASE_LEVEL))
        place(GetBiographyItem(CHAR_BIOGRAPHY_PROFESSION, CHAR_EQUIP_SLOT_NONE), true);
    for (uint32_t slot = 0; slot < CHAR_EQUIP_SLOTS; ++slot)
        place(GetBiographyItem(CHAR_BIOGRAPHY_RACE, slot), true);
    if (back && back->GetFileModel().str && s_previewModels)
        m_backModel = s_previewModels->AttachFile(m_composite, back->GetFileModel().str, ATTACH_BACK);
    for (uint32_t type = 0; type < PREVIEW_ENTRIES; ++type) {
        const Content::CItemArmor* armor = armors[type];
        // With options 2 the types 3, 6 and 7 are skipped even if an item was placed there; with
        // 3, which adds the show-all bit, they are worn too. A skipped type keeps its zero token
        // and so reads as not shown.
        if (!armor || !armor->GetCompositeToken() || (HiddenByDefault(type) && !(options & PREVIEW_SHOW_ALL)))
            continue;
        // Token and armour are stored before the two calls below, because AttachEffects and
        // WearPart read them back from these tables.
        m_previewTokens[type] = armor->GetCompositeToken();
        m_previewArmor[type] = armor;
        AttachEffects(type);
        WearPart(type);
    }
    if (options & PREVIEW_WEAPONS_SHOWN)
        AttachWeapons(loadoutDef);
}

// Attaches those effects of the armour that are models of their own; effects of other kinds are
// passed over. The models are listed under the armour type so that ReleaseEffects can detach them
// before the next dressing.
void CContext::AttachEffects(uint32_t armorType) {
    const Content::CItemArmor* armor = m_previewArmor[armorType];
    for (uint32_t i = 0; armor && s_previewModels && i < armor->GetEffectCount(); ++i) {
        const Content::CItemEffect* effect = armor->GetEffect(i);
        const auto* def = effect ? Content::ContentDefCast<Content::CEffectDef>(effect->GetName()) : nullptr;
        if (!def || def->GetType() != EFFECT_KIND_MODEL)
            continue;
        if (NModel::IModel* model = s_previewModels->AttachEffect(m_composite, effect))
            m_effectModels[armorType].Add(model);
        else
            LogPrintf(LOG_ERROR, "CharCreate: an effect of the preview's armour type %u has no model (effectModel)",
                      armorType);
    }
}

// Puts the loadout's weapons in the hands, in loadout order, up to PREVIEW_WEAPONS. The biography
// items play no part here.
void CContext::AttachWeapons(const Content::IContentDef* loadoutDef) {
    const auto* loadout = Content::ContentDefCast<Content::CCharLoadoutDef>(loadoutDef);
    uint32_t count = 0;
    for (uint32_t i = 0; loadout && i < loadout->GetEquipmentCount() && count < PREVIEW_WEAPONS; ++i) {
        const Content::CCharLoadoutEquipmentItem* entry = loadout->GetEquipment(i);
        const auto* item = entry ? Content::ContentDefCast<Content::CItemDef>(entry->GetItem()) : nullptr;
        if (!item || item->GetType() != CHAR_ITEM_TYPE_WEAPON)
            continue;
        // The place is used up before the weapon's data is checked, so a weapon without data or
        // without a model file still counts towards the limit and leaves its place null.
        NModel::IModel*& slot = m_weaponModels[count++];
        const Content::CItemWeapon* weapon = item->GetItemWeapon();
        if (!weapon) {
            LogPrintf(LOG_ERROR, "CharCreate: a weapon of the preview's loadout has no weapon data (itemWeapon)");
            continue;
        }
        const uint64_t point = weapon->GetType() == ConstItem::WEAPON_TYPE_SHIELD ? ATTACH_OFF_HAND : ATTACH_MAIN_HAND;
        if (weapon->GetFileModel().str && s_previewModels)
            slot = s_previewModels->AttachFile(m_composite, weapon->GetFileModel().str, point);
    }
}

// Wears the undressed body's garments in the default colours of the race and sex.
void CContext::WearBaseOutfit() {
    const uint32_t race = GetRace();
    const uint32_t sex = GetSex();
    ConstItem::ColorMaterial defaults[ConstItem::DEFAULT_COLORS];
    // Filled with the neutral material first, so that the colours are defined even when the race
    // or sex is out of range and no defaults are looked up.
    for (ConstItem::ColorMaterial& color : defaults)
        color = ConstItem::COLOR_MATERIAL_NONE;
    if (race < CHAR_RACES && sex < CHAR_SEX_NONE)
        ConstItem::GetDefaultColors(race, sex, defaults);
    Composite::DyeColor colors[Composite::COMPOSITE_PART_DYES];
    for (uint32_t i = 0; i < Composite::COMPOSITE_PART_DYES; ++i)
        colors[i] = {defaults[i].brightness, defaults[i].contrast, defaults[i].hue, defaults[i].saturation,
                     defaults[i].lightness};
    // For the other sex this entry keeps the zero that DressPreview put there, and the loop below
    // skips it, so only the second garment is worn.
    if (sex == SEX_BASE_OUTFIT_FIRST)
        m_baseOutfit[0] = BASE_OUTFIT_SEX1;
    m_baseOutfit[1] = BASE_OUTFIT;
    for (uint64_t token : m_baseOutfit)
        if (token)
            m_composite->AddPart(token, colors);
}

// Settles a colour id for each channel and gives the part to the composite. It serves both the
// first dressing and a change of dye, where SetItemDye calls it again for a part that is already
// worn.
void CContext::WearPart(uint32_t armorType) {
    const uint64_t token = m_previewTokens[armorType];
    Composite::DyeColor colors[Composite::COMPOSITE_PART_DYES];
    // Brightness 0, contrast 1, hue 0, saturation 1 and lightness 1; these stay in force when no
    // part-colour function is installed.
    for (Composite::DyeColor& color : colors)
        color = {0.0f, 1.0f, 0.0f, 1.0f, 1.0f};
    uint32_t ids[COLOR_SLOTS];
    bool uncoloured = false;
    for (uint32_t c = 0; c < COLOR_SLOTS; ++c) {
        ids[c] = WornColorId(armorType, c);
        uncoloured = uncoloured || !ids[c];
    }
    // Looked up only when some channel has no colour, which spares the search by name and its
    // error message for fully coloured parts.
    const uint32_t identity = uncoloured ? IdentityColorId() : 0;
    // With an identity id of 40, the ids {0, 12, 0, 5} become {40, 12, 40, 5}. If the identity
    // colour is missing too, the zeros remain.
    for (uint32_t& id : ids)
        id = id ? id : identity;
    if (s_partColors)
        s_partColors(m_composite->GetRaceToken(), token, ids, colors);
    m_composite->AddPart(token, colors);
}

// Finds the armour type that is shown in an equipment slot, or PREVIEW_ENTRIES for none. Slot 6
// leads to type 1. Types 3 and 7 share slot 5, and type 3 is found first when both are shown.
uint32_t CContext::ShownType(uint32_t equipSlot) const {
    for (uint32_t type = 0; type < PREVIEW_ENTRIES; ++type)
        if (m_previewTokens[type] && ARMOR_TYPE_SLOTS[type] == equipSlot)
            return type;
    return PREVIEW_ENTRIES;
}

// The player's dye comes first, then the armour's own channel colour, and 0 says that neither is
// set. The type must have an equipment slot, as it picks the row of m_dyes; callers pass shown
// types, and type 4 is not among those.
uint32_t CContext::WornColorId(uint32_t armorType, uint32_t colorSlot) const {
    if (const uint32_t dye = m_dyes[ARMOR_TYPE_SLOTS[armorType]][colorSlot])
        return dye;
    const Content::CItemArmor* armor = m_previewArmor[armorType];
    if (!armor)
        return 0;
    const Content::IContentDef* own[COLOR_SLOTS] = {armor->GetColorChannel1(), armor->GetColorChannel2(),
                                                    armor->GetColorChannel3(), armor->GetColorChannel4()};
    const auto* color = Content::ContentDefCast<Content::CColorDef>(own[colorSlot]);
    return color ? color->GetDataId() : 0;
}

// Appends one entry per armour type, with 0 for a type that is not shown, so the position within
// the added run tells the type. What the array already held is kept.
void CContext::GetEquipTokens(TFArray<uint64_t>* tokens) {
    for (uint64_t token : m_previewTokens)
        tokens->Add(token);
}

// Requires exactly one mad-lib definition in the content; with none or several it gives null, and
// the question lookups by name or index then find nothing.
const Content::CMadLibDef* CContext::MadLibDef() {
    Content::IContext* content = ContentContext();
    if (!content || content->Count(Content::CMadLibDef::TYPE) != 1) {
        // The screen asks many times a frame: told once while it is open.
        if (!m_madLibCountTold)
            LogPrintf(LOG_ERROR, "CharCreate: ContentContext()->Count(Content::CONTENT_TYPE_MAD_LIB) == 1");
        // Begin resets this, so the message can appear once more for the next character.
        m_madLibCountTold = true;
        return nullptr;
    }
    uint32_t iterator = 0;
    return Content::ContentDefCast<Content::CMadLibDef>(content->Iterate(Content::CMadLibDef::TYPE, &iterator));
}

// Guards the methods that need m_data. It logs the name of the operation, and the caller then
// returns its own empty answer, such as 0 or null.
bool CContext::Active(const char* operation) {
    if (m_data)
        return true;
    LogPrintf(LOG_ERROR, "CharCreate: %s while no character is being made", operation);
    return false;
}

// Starts a random character. The order matters: the preset is picked by race, sex and profession,
// so these three are drawn first. A second call before End is refused and leaves the current
// character alone.
void CContext::Begin() {
    if (m_data) {
        LogPrintf(LOG_ERROR, "CharCreate: !m_data");
        return;
    }
    m_data = MEM_NEW(MEM_ARENA, MEM_CATEGORY, CharCreateData)();
    m_madLibCountTold = false;
    memset(m_data->appearance, APPEARANCE_INVALID, sizeof(m_data->appearance));
    m_data->level = LEVEL_UNSET;
    m_data->madLibAnswerIds.SetGrowStep(256);
    m_data->answeredQuestions.SetGrowStep(64);
    m_data->name[0] = 0;
    m_data->profession = PROFESSION_UNSET;
    memset(m_data->appearance, 0, sizeof(m_data->appearance));

    // The low bit gives sex 0 or 1, which SetGender reads on the next line.
    m_data->appearance[CHAR_APPEARANCE_SEX] = static_cast<uint8_t>(RandomNext() & 1);
    SetGender();
    m_data->appearance[CHAR_APPEARANCE_RACE] = static_cast<uint8_t>(RandomNext() % CHAR_RACES);
    m_data->profession = BEGIN_PROFESSIONS[RandomNext() % (sizeof(BEGIN_PROFESSIONS) / sizeof(BEGIN_PROFESSIONS[0]))];
    PickPreset();
    // Set once the race is known, since the level is looked up from it; this replaces the
    // LEVEL_UNSET placeholder.
    m_data->level = ConstCharGetStartingLevel(GetRace(), false);
    ApplyPreset();
}

// Drops the character, its dyes and the preview. m_sentName is left alone, so GetCharacterName
// still answers afterwards. The destructor comes through here as well.
void CContext::End() {
    ReleasePreview();
    memset(m_dyes, 0, sizeof(m_dyes));
    m_appearancePreset = nullptr;
    MemDelete(m_data);
    m_data = nullptr;
}

// Tells the text system which grammatical gender to use, 1 for sex 1 and 0 otherwise, then has the
// frames load their text again so that strings already on screen follow.
void CContext::SetGender() {
    TextSetGender(m_data->appearance[CHAR_APPEARANCE_SEX] == 1 ? 1 : 0);
    FrameReloadText();
}

// Chooses a preset without applying it; ApplyPreset does that. The pointer is cleared first, so a
// combination with no match leaves no preset behind from an earlier race, sex or profession.
void CContext::PickPreset() {
    m_appearancePreset = nullptr;
    const uint32_t sex = GetSex();
    if (sex >= CHAR_SEXES || sex == CHAR_SEX_NONE)
        return;
    const auto* config = Content::ContentDefCast<Content::CCharCreateConfigDef>(ConstCharGetCreateConfig(GetRace(), sex));
    if (!config)
        return;
    // Holds at most 64 matching presets; the loop stops there, and further presets have no chance
    // of being drawn.
    const wchar* matching[64];
    uint32_t count = 0;
    for (uint32_t i = 0; i < config->GetPresetCount() && count < 64; ++i) {
        const Content::CCharCreateConfigPreset* preset = config->GetPreset(i);
        // A preset with no text is left out, so the pick is never null once something has matched.
        if (preset && preset->GetProfession() == m_data->profession && preset->GetData().str)
            matching[count++] = preset->GetData().str;
    }
    if (count)
        m_appearancePreset = matching[RandomNext() % count];
}

void CContext::ApplyPreset() {
    // Race and sex are carried over the clearing because ApplyAppearanceText compares the text
    // with them. With no preset, or a text that is refused, the character keeps these two bytes
    // and zeros for the rest.
    const uint8_t race = m_data->appearance[CHAR_APPEARANCE_RACE];
    const uint8_t sex = m_data->appearance[CHAR_APPEARANCE_SEX];
    memset(m_data->appearance, 0, sizeof(m_data->appearance));
    m_data->appearance[CHAR_APPEARANCE_RACE] = race;
    m_data->appearance[CHAR_APPEARANCE_SEX] = sex;
    // The last preset's dyes do not outlive it.
    memset(m_dyes, 0, sizeof(m_dyes));
    if (m_appearancePreset)
        ApplyAppearanceText(m_appearancePreset);
}

// Reads both lists into local arrays and copies them over only when everything was valid, so a bad
// text changes neither the appearance nor the dyes. The preview is not touched here.
bool CContext::ApplyAppearanceText(const wchar* text) {
    if (!Active("ApplyAppearanceText") || !text)
        return false;
    const wchar* values = Find(text, APPEARANCE_KEY);
    const wchar* dyes = Find(text, DYES_KEY);
    if (!values || !dyes) {
        LogPrintf(LOG_ERROR, "CharCreate: appearanceStr");
        return false;
    }
    values += StrLen(APPEARANCE_KEY);
    uint8_t appearance[CHAR_CREATE_APPEARANCE_VALUES];
    for (uint32_t i = 0; i < CHAR_CREATE_APPEARANCE_VALUES; ++i) {
        uint32_t value = APPEARANCE_NOT_GIVEN;
        // Keeps the values from running into the dyes list. After the last number ReadToken stands
        // past the quote with one space left before the dyes key, a distance of 1, so the
        // remaining values become 128 and a shorter list is accepted.
        if (values < dyes && dyes - values >= 2) {
            // Each value must fit in one byte, so 256 or more refuses the whole text instead of
            // being cut short.
            if (!ReadToken(values, &value) || value > 0xFF) {
                LogPrintf(LOG_ERROR, "CharCreate: appearanceStr");
                return false;
            }
        }
        appearance[i] = static_cast<uint8_t>(value);
    }
    // A text made for another race or sex is refused, as it must not switch the character behind
    // the back of SetRace and SetSex.
    if (appearance[CHAR_APPEARANCE_RACE] != m_data->appearance[CHAR_APPEARANCE_RACE] ||
        appearance[CHAR_APPEARANCE_SEX] != m_data->appearance[CHAR_APPEARANCE_SEX]) {
        LogPrintf(LOG_ERROR, "CharCreate: appearanceData[CHAR_APPEARANCE_RACE] == (byte)race && "
                             "appearanceData[CHAR_APPEARANCE_SEX] == (byte)sex");
        return false;
    }
    const wchar* cursor = dyes + StrLen(DYES_KEY);
    uint32_t readDyes[CHAR_EQUIP_SLOTS][COLOR_SLOTS];
    // Dyes are listed slot by slot, with the colours of one slot side by side. Unlike the values
    // above, every number has to be there, and a list that ends early is refused.
    for (uint32_t slot = 0; slot < CHAR_EQUIP_SLOTS; ++slot)
        for (uint32_t color = 0; color < COLOR_SLOTS; ++color)
            if (!ReadToken(cursor, &readDyes[slot][color])) {
                LogPrintf(LOG_ERROR, "CharCreate: appearanceStr");
                return false;
            }
    memcpy(m_data->appearance, appearance, sizeof(appearance));
    memcpy(m_dyes, readDyes, sizeof(m_dyes));
    return true;
}

// Writes the character in the form that ApplyAppearanceText reads, ending with a zero. With no
// character the array holds just that zero, which makes an empty string.
void CContext::GetAppearanceText(TFArray<wchar>* text) {
    text->SetCount(0);
    if (!Active("GetAppearanceText")) {
        text->Add(0);
        return;
    }
    bool sliders[CHAR_CREATE_APPEARANCE_VALUES] = {};
    const uint32_t sex = GetSex();
    // The sliders depend on the race and sex, so they are gathered from that configuration's main
    // groups; without a configuration just the fixed values are written as they are.
    if (sex < CHAR_SEXES && sex != CHAR_SEX_NONE)
        if (const auto* config =
                Content::ContentDefCast<Content::CCharCreateConfigDef>(ConstCharGetCreateConfig(GetRace(), sex)))
            for (uint32_t i = 0; i < config->GetMainGroupCount(); ++i)
                MarkSliders(config->GetMainGroup(i), sliders, 0);
    text->AddArray(APPEARANCE_KEY, StrLen(APPEARANCE_KEY));
    for (uint32_t i = 0; i < CHAR_CREATE_APPEARANCE_VALUES; ++i) {
        if (i)
            text->Add(u',');
        // Index 3, for example, is not a fixed value: if it holds 9 and no slider controls it, 128
        // is written, and reading the text back stores 128 there.
        AppendNumber(text, AlwaysWritten(i) || sliders[i] ? m_data->appearance[i] : APPEARANCE_NOT_GIVEN);
    }
    // The quote and the single space must stay as they are, because ApplyAppearanceText tells the
    // end of the values by the distance to the dyes key.
    text->AddArray(u"' ", 2);
    text->AddArray(DYES_KEY, StrLen(DYES_KEY));
    for (uint32_t slot = 0; slot < CHAR_EQUIP_SLOTS; ++slot)
        for (uint32_t color = 0; color < COLOR_SLOTS; ++color) {
            // Puts a comma before each number except the very first, across slot boundaries too,
            // so the dyes form one flat list.
            if (slot || color)
                text->Add(u',');
            AppendNumber(text, m_dyes[slot][color]);
        }
    text->Add(u'\'');
    text->Add(0);
}

void CContext::CopyAppearanceToClipboard() {
    TFArray<wchar> text;
    GetAppearanceText(&text);
    ClipboardSetText(text.Ptr());
}

uint8_t CContext::GetAppearanceValue(uint32_t index) {
    if (!Active("GetAppearanceValue") || index >= CHAR_CREATE_APPEARANCE_VALUES)
        return 0;
    return m_data->appearance[index];
}

void CContext::GetAppearanceData(uint8_t out[CHAR_CREATE_APPEARANCE_VALUES]) {
    if (!Active("GetAppearanceData")) {
        memset(out, 0, CHAR_CREATE_APPEARANCE_VALUES);
        return;
    }
    memcpy(out, m_data->appearance, CHAR_CREATE_APPEARANCE_VALUES);
}

// Stores the byte as given. Unlike SetRace and SetSex it picks no preset, sets no level and
// reloads no text, even when the index is that of the race or sex.
void CContext::SetAppearanceValue(uint32_t index, uint8_t value) {
    if (!Active("SetAppearanceValue"))
        return;
    if (index >= CHAR_CREATE_APPEARANCE_VALUES) {
        LogPrintf(LOG_ERROR, "CharCreate: appearance < CHAR_APPEARANCES");
        return;
    }
    m_data->appearance[index] = value;
}

// Gives the colour actually worn, which may be the armour's own and not a dye the player chose; 0
// when nothing is shown in the slot.
uint32_t CContext::GetItemDye(uint32_t equipSlot, uint32_t colorSlot) {
    if (equipSlot >= CHAR_EQUIP_SLOTS || colorSlot >= COLOR_SLOTS) {
        LogPrintf(LOG_ERROR, "CharCreate: equipSlot < CHAR_EQUIP_SLOTS && itemColorSlot < ConstItem::COLOR_SLOTS");
        return 0;
    }
    const uint32_t type = ShownType(equipSlot);
    return type < PREVIEW_ENTRIES ? WornColorId(type, colorSlot) : 0;
}

void CContext::GetItemColor(uint8_t out[4], uint32_t equipSlot, uint32_t colorSlot) {
    // All four bytes stay zero on each early return, so an alpha of 0 tells the caller that there
    // is no colour to show.
    out[0] = out[1] = out[2] = out[3] = 0;
    if (equipSlot >= CHAR_EQUIP_SLOTS || colorSlot >= COLOR_SLOTS) {
        LogPrintf(LOG_ERROR, "CharCreate: equipSlot < CHAR_EQUIP_SLOTS && itemColorSlot < ConstItem::COLOR_SLOTS");
        return;
    }
    const uint32_t type = ShownType(equipSlot);
    if (type == PREVIEW_ENTRIES || !m_data)
        return;
    const uint32_t id = WornColorId(type, colorSlot);
    // Falls back to the identity colour just as WearPart does, so the swatch and the model agree
    // on which colour is meant.
    const Content::CColorDef* color = ColorById(id ? id : IdentityColorId());
    // The part decides which material a channel is made of, and one dye can look different on
    // each. Materials run from 0 to 2 here, while the colour's records are asked for one higher,
    // so material 0 reads record 1.
    const uint32_t material = CompositeGetChannelMaterial(colorSlot, GetRace(), GetSex(), m_previewTokens[type]);
    if (material > 2) {
        LogPrintf(LOG_ERROR, "CharCreate: No valid case for switch variable '\"Invalid material type\"' (%u)",
                  material);
        return;
    }
    const auto* palette = FindNamed<Content::CColorPaletteDef>(DYE_PALETTE);
    if (!palette) {
        LogPrintf(LOG_ERROR, "CharCreate: the dye palette \"Vlm.Common.Color.Dye\" is missing");
        return;
    }
    // Kept when the colour has no record for this material; the palette's base colour then goes
    // through the neutral transform.
    CompositeColor transform = COMPOSITE_COLOR_NEUTRAL;
    if (const Content::MaterialRecord* record = ContentColorMaterial(color, material + 1)) {
        const ContentMaterialAdjustment adjust = ContentMaterialAdjust(record);
        transform = {adjust.brightness, adjust.contrast, adjust.hue, adjust.saturation, adjust.lightness};
    }
    CompositeTransformColor(out, palette->GetBaseRGB(), transform);
    out[3] = 0xFF;
}

// Counts the channels that the shown part really uses with this race and sex. It is a count and
// not a list: channels 0 and 2 in use give 2.
uint32_t CContext::GetItemColorSlotCount(uint32_t equipSlot) {
    const uint32_t type = equipSlot < CHAR_EQUIP_SLOTS ? ShownType(equipSlot) : PREVIEW_ENTRIES;
    if (type == PREVIEW_ENTRIES || !m_data)
        return 0;
    const uint32_t race = GetRace();
    const uint32_t sex = GetSex();
    uint32_t count = 0;
    for (uint32_t c = 0; c < COLOR_SLOTS; ++c)
        if (CompositeUsesChannel(c, race, sex, m_previewTokens[type]))
            ++count;
    return count;
}

// Stores the dye even when nothing is worn in the slot, so it shows once a part appears there. A
// colour id of 0 takes the dye off again and brings back the armour's own colour.
void CContext::SetItemDye(uint32_t colorId, uint32_t equipSlot, uint32_t colorSlot) {
    if (equipSlot >= CHAR_EQUIP_SLOTS || colorSlot >= COLOR_SLOTS) {
        LogPrintf(LOG_ERROR, "CharCreate: equipSlot < CHAR_EQUIP_SLOTS && itemColorSlot < ConstItem::COLOR_SLOTS");
        return;
    }
    m_dyes[equipSlot][colorSlot] = colorId;
    // Goes through all the types instead of stopping at the first, because types 3 and 7 share
    // slot 5 and both must be coloured again.
    for (uint32_t type = 0; m_composite && type < PREVIEW_ENTRIES; ++type)
        if (m_previewTokens[type] && ARMOR_TYPE_SLOTS[type] == equipSlot)
            WearPart(type);
}

// The pointer leads into m_data, so it is good only until End.
const wchar* CContext::GetName() {
    return Active("GetName") ? m_data->name : u"";
}

uint32_t CContext::GetLevel() {
    return Active("GetLevel") ? m_data->level : 0;
}

void CContext::SetLevel(uint32_t level) {
    if (!Active("SetLevel"))
        return;
    // A level outside the range is refused and the old one kept. The preview is not dressed again
    // here, so a loadout for the new level appears with the next dressing.
    if (level == 0 || level > CHAR_MAX_LEVEL_PLAYER) {
        LogPrintf(LOG_ERROR, "CharCreate: level %u is not 1 to %u", level, CHAR_MAX_LEVEL_PLAYER);
        return;
    }
    m_data->level = level;
}

uint32_t CContext::GetProfession() {
    return Active("GetProfession") ? m_data->profession : PROFESSION_UNSET;
}

uint32_t CContext::GetRace() {
    // CHAR_RACES is one past the last race, so with no character the range checks of the callers
    // reject it.
    return Active("GetRace") ? m_data->appearance[CHAR_APPEARANCE_RACE] : CHAR_RACES;
}

uint32_t CContext::GetSex() {
    return Active("GetSex") ? m_data->appearance[CHAR_APPEARANCE_SEX] : CHAR_SEX_NONE;
}

void CContext::SetProfession(uint32_t profession) {
    // Setting the same profession again stops here, before a new preset could wipe the appearance
    // the player has made.
    if (!Active("SetProfession") || profession == m_data->profession)
        return;
    if (profession >= CHAR_PROFESSIONS) {
        LogPrintf(LOG_ERROR, "CharCreate: profession < CHAR_PROFESSIONS");
        return;
    }
    m_data->profession = profession;
    // Picks before applying, since ApplyPreset uses whatever PickPreset left. The level is not
    // changed, whereas SetRace sets it anew.
    PickPreset();
    ApplyPreset();
}

void CContext::SetRace(uint32_t race) {
    if (!Active("SetRace") || race == GetRace())
        return;
    if (race >= CHAR_RACES) {
        LogPrintf(LOG_ERROR, "CharCreate: race < CHAR_RACES");
        return;
    }
    // The race byte is written before the preset is picked, because PickPreset looks up its
    // configuration through GetRace and ApplyPreset keeps the byte that it finds.
    m_data->appearance[CHAR_APPEARANCE_RACE] = static_cast<uint8_t>(race);
    m_data->level = ConstCharGetStartingLevel(race, false);
    PickPreset();
    ApplyPreset();
}

void CContext::SetSex(uint32_t sex) {
    if (!Active("SetSex") || sex == GetSex())
        return;
    if (sex >= CHAR_SEXES || sex == CHAR_SEX_NONE) {
        LogPrintf(LOG_ERROR, "CharCreate: sex < CHAR_SEXES && sex != CHAR_SEX_NONE");
        return;
    }
    m_data->appearance[CHAR_APPEARANCE_SEX] = static_cast<uint8_t>(sex);
    // Needs the new sex byte in place, since it reads the gender from there.
    SetGender();
    PickPreset();
    ApplyPreset();
}

void CContext::SetName(const wchar* name) {
    if (!Active("SetName"))
        return;
    const uint32_t length = name ? StrLen(name) : 0;
    // NAME_LENGTH counts the terminating zero as well, so the longest name is one character
    // shorter. A longer name is refused, not cut.
    if (length == 0 || length >= NAME_LENGTH) {
        LogPrintf(LOG_ERROR, "CharCreate: a name of %u characters is not 1 to %u", length, NAME_LENGTH - 1);
        return;
    }
    StrCopy(m_data->name, name, NAME_LENGTH);
}

// Gives the name from the last Create that passed its checks, and needs no character in progress.
const wchar* CContext::GetCharacterName() {
    return m_sentName;
}

const TFArray<uint8_t>* CContext::GetMadLibAnswerIds() {
    return Active("GetMadLibAnswerIds") ? &m_data->madLibAnswerIds : nullptr;
}

const TFArray<uint32_t>* CContext::GetAnsweredQuestions() {
    return Active("GetAnsweredQuestions") ? &m_data->answeredQuestions : nullptr;
}

// Replaces the whole list. The ids must be in ascending order without duplicates, because
// SelectMadLibAnswer finds its place in the list by halving.
void CContext::SetMadLibAnswerIds(const TFArray<uint8_t>& ids) {
    if (Active("SetMadLibAnswerIds"))
        m_data->madLibAnswerIds = ids;
}

// Replaces the whole bit set, in which question n is bit n % 32 of word n / 32.
void CContext::SetAnsweredQuestions(const TFArray<uint32_t>& words) {
    if (Active("SetAnsweredQuestions"))
        m_data->answeredQuestions = words;
}

// Tells whether a question or answer with these flags is open to the current race and profession.
// It reads m_data directly, so callers check Active first.
bool CContext::Applies(uint32_t flags) {
    const uint32_t race = GetRace();
    const uint32_t profession = m_data->profession;
    return race < CHAR_RACES && ConstCharProfessionIsValid(profession) &&
           !ConstCharMadlibMaskExcludes(flags, race, profession);
}

// Finds the stored answer that belongs to this question and still applies. An answer that no
// longer fits after a change of profession is passed over here, but its id stays in the list.
const Content::CMadLibAnswer* CContext::GetMadLibAnswer(const Content::CMadLibQuestion* question) {
    if (!question || !Active("GetMadLibAnswer") || !Applies(question->m_Flags))
        return nullptr;
    for (uint8_t id : m_data->madLibAnswerIds)
        for (uint32_t a = 0; a < question->GetAnswerCount(); ++a) {
            const Content::CMadLibAnswer* answer = question->GetAnswer(a);
            if (answer && Applies(answer->m_Flags) && answer->m_Id == id)
                return answer;
        }
    return nullptr;
}

// Draws one of the answers that apply now and records it at once through SelectMadLibAnswer. With
// none to draw from it returns null and changes nothing.
const Content::CMadLibAnswer* CContext::PickRandomMadLibAnswer(const Content::CMadLibQuestion* question) {
    if (!question || !Active("PickRandomMadLibAnswer") || !Applies(question->m_Flags))
        return nullptr;
    TFArray<const Content::CMadLibAnswer*> applicable;
    for (uint32_t a = 0; a < question->GetAnswerCount(); ++a)
        if (const Content::CMadLibAnswer* answer = question->GetAnswer(a); answer && Applies(answer->m_Flags))
            applicable.Add(answer);
    if (!applicable.Count())
        return nullptr;
    const Content::CMadLibAnswer* picked = applicable[RandomNext() % applicable.Count()];
    SelectMadLibAnswer(question, picked);
    return picked;
}

// Records an answer so that a question has one at a time: the old answer's id is taken out before
// the new one goes in. The list stays sorted and free of duplicates.
void CContext::SelectMadLibAnswer(const Content::CMadLibQuestion* question, const Content::CMadLibAnswer* answer) {
    if (!question || !answer || !Active("SelectMadLibAnswer"))
        return;
    // Answer ids are stored as single bytes and question ids become bit positions, so negative ids
    // and answers above 255 cannot be recorded.
    if (question->m_Id < 0 || answer->m_Id < 0 || answer->m_Id > 0xFF) {
        LogPrintf(LOG_ERROR, "CharCreate: mad-lib question %d or answer %d is out of range", question->m_Id,
                  answer->m_Id);
        return;
    }
    TFArray<uint8_t>& ids = m_data->madLibAnswerIds;
    TFArray<uint32_t>& words = m_data->answeredQuestions;
    const uint32_t questionId = static_cast<uint32_t>(question->m_Id);
    // Question 37 is bit 5 of word 1, since 37 / 32 is 1 and 37 % 32 is 5.
    const uint32_t word = questionId / 32;
    const uint32_t bit = 1u << (questionId % 32);
    // Gives the first position whose id is not below the one sought, or the count when all are
    // below. In {3, 9, 20} both 9 and 5 give position 1, so callers must compare the entry found
    // there.
    auto lowerBound = [&ids](uint8_t id) {
        uint32_t low = 0, high = ids.Count();
        while (low < high) {
            const uint32_t mid = (low + high) / 2;
            if (ids[mid] < id)
                low = mid + 1;
            else
                high = mid;
        }
        return low;
    };
    // The bit says that the question was answered before; only then is there an old id to look for
    // among its answers.
    if (word < words.Count() && (words[word] & bit)) {
        for (uint32_t a = 0; a < question->GetAnswerCount(); ++a) {
            const Content::CMadLibAnswer* old = question->GetAnswer(a);
            if (!old || old->m_Id < 0 || old->m_Id > 0xFF)
                continue;
            const uint32_t at = lowerBound(static_cast<uint8_t>(old->m_Id));
            if (at < ids.Count() && ids[at] == old->m_Id) {
                ids.RemoveAt(at);
                break;
            }
        }
    }
    // Grows the set with zero words until the question's word exists; question 37 in an empty set
    // adds two words.
    while (words.Count() <= word)
        words.Add(0);
    words[word] |= bit;
    const uint8_t id = static_cast<uint8_t>(answer->m_Id);
    const uint32_t at = lowerBound(id);
    // Inserting at the found position keeps the order: 9 goes into {3, 20} at position 1. An id
    // already present is not added twice.
    if (at >= ids.Count() || ids[at] != id)
        ids.InsertAt(id, at);
}

// Finds a question by its short name. The question is handed back even when it has no answer yet,
// so a null result with a question set means unanswered or not applicable.
const Content::CMadLibAnswer* CContext::FindMadLibAnswer(const wchar* questionName,
                                                         const Content::CMadLibQuestion** question) {
    *question = nullptr;
    if (!Active("FindMadLibAnswer") || !questionName)
        return nullptr;
    const Content::CMadLibDef* madLib = MadLibDef();
    if (!madLib)
        return nullptr;
    // A question's full name carries the definition's local name; with the local name X, "Cohort"
    // becomes "Vlm.Common.MadLib.X:Cohort".
    const wchar* local = madLib->m_header.m_name.local ? madLib->m_header.m_name.local : u"";
    wchar key[256];
    StrPrintf(key, 256, u"Vlm.Common.MadLib.%s:%s", local, questionName);
    const uint32_t hash = ContentHashName(key);
    for (uint32_t q = 0; q < madLib->GetQuestionCount(); ++q) {
        const Content::CMadLibQuestion* candidate = madLib->GetQuestion(q);
        // Compares the hashes first, which is cheap, and then the text itself, because two names
        // can share a hash.
        if (candidate && candidate->m_Name.str && candidate->m_Name.hash == hash && !StrCmp(candidate->m_Name.str, key)) {
            *question = candidate;
            return GetMadLibAnswer(candidate);
        }
    }
    return nullptr;
}

// Finds the answer to the biography question of the current profession or race. The index it gives
// is the answer's position within the question, not its id, and it is written only on success.
const Content::CMadLibAnswer* CContext::FindBiographyAnswer(uint32_t kind, uint32_t* index) {
    if (!m_data)
        return nullptr;
    const uint32_t profession = m_data->profession;
    const uint32_t race = GetRace();
    const wchar* name = nullptr;
    // Profession 4 takes entry 3 of the table; the validity check has to come before the
    // subtraction.
    if (kind == CHAR_BIOGRAPHY_PROFESSION && ConstCharProfessionIsValid(profession))
        name = PROFESSION_QUESTIONS[profession - 1];
    else if (kind == CHAR_BIOGRAPHY_RACE && race < CHAR_RACES)
        name = RACE_QUESTIONS[race];
    const Content::CMadLibQuestion* question = nullptr;
    const Content::CMadLibAnswer* answer = name ? FindMadLibAnswer(name, &question) : nullptr;
    for (uint32_t a = 0; answer && a < question->GetAnswerCount(); ++a)
        if (question->GetAnswer(a) == answer) {
            *index = a;
            return answer;
        }
    return nullptr;
}

// Only profession 4 starts with a companion, and only once its biography question is answered; the
// answer's position then chooses which one.
const Content::IContentDef* CContext::GetStartingCompanion() {
    uint32_t index = 0;
    if (!m_data || m_data->profession != PROFESSION_DEDERA || !FindBiographyAnswer(CHAR_BIOGRAPHY_PROFESSION, &index))
        return nullptr;
    return ConstCharGetCompanionConfig(m_data->level, GetRace(), index);
}

// Turns a biography answer into an item for the current race, profession and level, or null while
// the question is unanswered.
const Content::IContentDef* CContext::GetBiographyItem(uint32_t kind, uint32_t equipSlot) {
    uint32_t index = 0;
    if (!FindBiographyAnswer(kind, &index))
        return nullptr;
    return ConstCharGetMadlibItem(kind, equipSlot, GetRace(), m_data->profession, m_data->level, index);
}

// Fills m_pet anew on each call that finds a companion and returns its address, so an earlier
// result changes with the next one. Without a species the model file is null and the scale 1.
const PetInfo* CContext::GetPet() {
    const auto* companion = Content::ContentDefCast<Content::CCompanionDef>(GetStartingCompanion());
    if (!companion)
        return nullptr;
    const auto* species = Content::ContentDefCast<Content::CSpeciesDef>(companion->GetSpecies());
    m_pet = {&companion->m_header, species ? species->GetFileModel().str : nullptr, companion->GetType(),
             species ? species->GetScale() : 1.0f};
    return &m_pet;
}

// Goes on past a question with the right index if it has no applicable answer, so several
// questions may share one index and the first with an answer counts.
const Content::CMadLibAnswer* CContext::GetMadlibAnswer(uint32_t questionIndex) {
    if (!m_data)
        return nullptr;
    const Content::CMadLibDef* madLib = MadLibDef();
    for (uint32_t q = 0; madLib && q < madLib->GetQuestionCount(); ++q) {
        const Content::CMadLibQuestion* question = madLib->GetQuestion(q);
        if (question && question->m_QuestionIndex == static_cast<int32_t>(questionIndex))
            if (const Content::CMadLibAnswer* answer = GetMadLibAnswer(question))
                return answer;
    }
    return nullptr;
}

void CContext::SetMadlibAnswer(uint32_t questionIndex, const Content::CMadLibAnswer* answer) {
    if (!Active("SetMadlibAnswer") || !answer)
        return;
    const Content::CMadLibDef* madLib = MadLibDef();
    for (uint32_t q = 0; madLib && q < madLib->GetQuestionCount(); ++q) {
        const Content::CMadLibQuestion* question = madLib->GetQuestion(q);
        if (!question || question->m_QuestionIndex != static_cast<int32_t>(questionIndex))
            continue;
        // The answer is recognised by its address, so it must be the object that the content
        // itself holds; a copy with the same id is refused.
        for (uint32_t a = 0; a < question->GetAnswerCount(); ++a)
            if (question->GetAnswer(a) == answer) {
                SelectMadLibAnswer(question, answer);
                return;
            }
    }
    LogPrintf(LOG_ERROR, "CharCreate: the answer is not one of question %u's", questionIndex);
}

// Checks the whole character and sends it. The first check that fails ends the call, and since
// nothing has been changed by then, the player can correct the character and try again.
void CContext::Create() {
    static const uint32_t NOT_SENT[4] = {};
    // Logs the failed check and tells the frames that the request failed, so the screen gets an
    // answer even though nothing went out.
    auto refuse = [](const char* check) {
        LogPrintf(LOG_ERROR, "CharCreate: nothing is sent: %s", check);
        FrameBroadcastMsg(CHAR_CREATE_MSG_REQUEST_FAILED, NOT_SENT, nullptr);
    };
    if (!m_data)
        return refuse("m_data");
    for (uint32_t index : REQUIRED_VALUES)
        if (m_data->appearance[index] == APPEARANCE_INVALID)
            return refuse("appearanceValue != INVALID_APPEARANCE");
    if (m_data->appearance[CHAR_APPEARANCE_RACE] >= CHAR_RACES)
        return refuse("appearanceValue < CHAR_RACES");
    if (m_data->appearance[CHAR_APPEARANCE_SEX] == CHAR_SEX_NONE)
        return refuse("appearanceValue != CHAR_SEX_NONE");
    if (m_data->appearance[CHAR_APPEARANCE_SEX] >= CHAR_SEXES)
        return refuse("appearanceValue < CHAR_SEXES");
    if (m_data->level == 0)
        return refuse("m_data->level != 0");
    if (m_data->level > CHAR_MAX_LEVEL_PLAYER)
        return refuse("m_data->level <= CHAR_MAX_LEVEL_PLAYER");
    const uint32_t nameLength = StrLen(m_data->name);
    if (nameLength == 0)
        return refuse("nameLength != 0");
    if (nameLength >= NAME_LENGTH)
        return refuse("nameLength < GAME_CHAR_NAME_LENGTH");
    if (m_data->profession >= CHAR_PROFESSIONS)
        return refuse("m_data->profession < CHAR_PROFESSIONS");
    // The answer ids must fit the fixed space that the request has for them.
    if (m_data->madLibAnswerIds.Count() > REQUEST_ANSWER_BYTES)
        return refuse("message.madLibAnswerIdsBytes <= arrsize(message.madLibAnswerIdsData)");
    if (!s_send)
        return refuse("no game connection to send on");

    uint8_t dyes[REQUEST_DYE_BYTES];
    // Copies REQUEST_DYE_BYTES raw bytes, starting at the row of the first slot that the request
    // carries.
    memcpy(dyes, m_dyes[REQUEST_DYE_SLOT_FIRST], sizeof(dyes));
    // The request points into m_data and at the local dyes, so it is valid only during the call; a
    // sender that needs the values later has to copy them.
    const Request request = {m_data->name,
                             m_data->appearance,
                             m_data->profession,
                             m_data->level,
                             0,
                             m_data->madLibAnswerIds.Count(),
                             m_data->madLibAnswerIds.Ptr(),
                             dyes};
    // Kept before sending, so that GetCharacterName already gives the new name while the sender
    // runs. m_data stays in place until End.
    StrCopy(m_sentName, m_data->name, NAME_LENGTH);
    s_send(request);
}

}  // namespace CharCreate

// Takes effect the next time a part is worn; parts already on the preview keep their colours.
void CharCreateSetPartColors(CharCreatePartColorsFunc colors) {
    CharCreate::s_partColors = colors;
}

// Extra models are detached through whichever object is installed at that moment, so change it
// only while no preview has any attached.
void CharCreateSetPreviewModels(CharCreate::IPreviewModels* models) {
    CharCreate::s_previewModels = models;
}

// While this is null, Create refuses each request after its other checks have passed.
void CharCreateSetSender(CharCreateSendFunc send) {
    CharCreate::s_send = send;
}

CharCreate::IContext* CharCreateContext() {
    return CharCreate::s_slot.Get();
}

void CharCreateContextSet(CharCreate::IContext* context) {
    CharCreate::s_slot.Set(context);
}
