#pragma once
// The character-creation context: the choices of the character being made,
// from Begin to End, and the creation request to the server.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Game/Char/CharConst.h"

class IRefCount;
namespace Content {
class IContentDef;
struct CMadLibAnswer;
struct CMadLibQuestion;
struct CMadLibDef;
struct CItemArmor;
struct CItemEffect;
}
namespace NModel {
class CModel;
class IModel;
}
namespace Composite {
class IComposite;
struct DyeColor;
}

// Broadcasts of the module: the creation request was sent; it failed (p1
// the failure record, a client error record).
constexpr uint32_t CHAR_CREATE_MSG_REQUEST_SENT = 0x10000028;
constexpr uint32_t CHAR_CREATE_MSG_REQUEST_FAILED = 0x10000029;
constexpr uint32_t CHAR_CREATE_APPEARANCE_VALUES = 44;
constexpr uint32_t CHAR_CREATE_APPEARANCE_HEIGHT = 28;

namespace CharCreate {

// The pet of the character being made: its definition, model file, kind
// and scale.
struct PetInfo {
    const Content::IContentDef* def;
    const wchar* modelFile;
    uint32_t kind;
    float scale;
};

class IContext {
public:
    virtual ~IContext() = default;
    // Creation runs from Begin (random defaults) to End or Cancel.
    virtual bool IsActive() { return false; }
    virtual void Begin() {}
    virtual void End() {}
    virtual void Cancel() { End(); }
    virtual void Start() {}
    virtual void Stop() {}
    // The game connection came up or went away.
    virtual void OnConnect() {}
    virtual void OnDisconnect() {}
    // Per-frame advance: (game or real seconds, unscaled seconds).
    virtual void Advance(float seconds, float unscaledSeconds) {
        (void)seconds;
        (void)unscaledSeconds;
    }
    // Per-frame advance in milliseconds.
    virtual void AdvanceMs(uint32_t ms) { (void)ms; }
    virtual void OnEnterWorld() {}
    virtual void OnLeaveGame() {}
    // The name of the character last sent for creation (20 units); empty
    // when none.
    virtual const wchar* GetCharacterName() { return u""; }

    // What the character-creation screen asks.
    // An appearance value by index (below CHAR_CREATE_APPEARANCE_VALUES).
    virtual uint8_t GetAppearanceValue(uint32_t index) {
        (void)index;
        return 0;
    }
    // The appearance values, CHAR_CREATE_APPEARANCE_VALUES bytes (27 the
    // race, 29 the sex).
    virtual void GetAppearanceData(uint8_t out[CHAR_CREATE_APPEARANCE_VALUES]) {
        for (uint32_t i = 0; i < CHAR_CREATE_APPEARANCE_VALUES; ++i)
            out[i] = GetAppearanceValue(i);
    }
    // Stores one appearance value (index below CHAR_CREATE_APPEARANCE_VALUES).
    virtual void SetAppearanceValue(uint32_t index, uint8_t value) { (void)index, (void)value; }
    // The 64-bit tokens of the starting equipment.
    virtual void GetEquipTokens(TFArray<uint64_t>* tokens) { tokens->SetCount(0); }
    // The colour id of an equipment slot's colour slot (0 to 3) while the
    // preview shows armour in that slot: the chosen dye, else the armour's
    // own colour (0 without armour there), and its change.
    virtual uint32_t GetItemDye(uint32_t equipSlot, uint32_t colorSlot) {
        (void)equipSlot, (void)colorSlot;
        return 0;
    }
    // The RGBA of that colour on the armour shown in the slot; all 0
    // without armour there.
    virtual void GetItemColor(uint8_t out[4], uint32_t equipSlot, uint32_t colorSlot) {
        (void)equipSlot, (void)colorSlot;
        out[0] = out[1] = out[2] = out[3] = 0;
    }
    // The colour channels (0 to 4) the armour shown in the slot has for the
    // current race and sex; 0 without armour there.
    virtual uint32_t GetItemColorSlotCount(uint32_t equipSlot) {
        (void)equipSlot;
        return 0;
    }
    virtual void SetItemDye(uint32_t colorId, uint32_t equipSlot, uint32_t colorSlot) {
        (void)colorId, (void)equipSlot, (void)colorSlot;
    }
    // The pet of profession 4; null otherwise.
    virtual const PetInfo* GetPet() { return nullptr; }
    virtual uint32_t GetProfession() { return 0; }
    virtual uint32_t GetRace() { return 0; }
    virtual uint32_t GetSex() { return 0; }
    // The choices of the race and sex steps; whether a race can be chosen.
    virtual void SetRace(uint32_t race) { (void)race; }
    virtual void SetSex(uint32_t sex) { (void)sex; }
    virtual bool IsRaceAvailable(uint32_t race) { return race < CHAR_RACES; }
    virtual void SetProfession(uint32_t profession) { (void)profession; }
    virtual bool IsProfessionAvailable(uint32_t profession) { return profession >= 1 && profession <= 8; }
    // The biography answers by question index (0 to 4); null when none.
    virtual const Content::CMadLibAnswer* GetMadlibAnswer(uint32_t question) {
        (void)question;
        return nullptr;
    }
    virtual void SetMadlibAnswer(uint32_t question, const Content::CMadLibAnswer* answer) {
        (void)question, (void)answer;
    }
    // An answer that stands in for an unanswered question; null when the
    // question does not apply.
    virtual const Content::CMadLibAnswer* GetFallbackAnswer(uint32_t question) {
        (void)question;
        return nullptr;
    }
    // The name of the character being made: 1 to 19 characters.
    virtual void SetName(const wchar* name) { (void)name; }
    // Sends the creation request (broadcasts CHAR_CREATE_MSG_REQUEST_SENT,
    // and CHAR_CREATE_MSG_REQUEST_FAILED when it fails).
    virtual void Create() {}
    // Makes the preview: the model (a reference for the caller) through
    // model, the composite (a reference) as the result; null without one.
    virtual IRefCount* MakePreview(NModel::CModel** model, uint32_t options, uint32_t professionStep,
                                   uint32_t refresh) {
        (void)options, (void)professionStep, (void)refresh;
        *model = nullptr;
        return nullptr;
    }
};

// The creation request as the server takes it.
struct Request {
    const wchar* name;
    const uint8_t* appearance;  // CHAR_CREATE_APPEARANCE_VALUES bytes
    uint32_t profession;
    uint32_t level;
    uint32_t flags;
    uint32_t answerBytes;  // at most REQUEST_ANSWER_BYTES
    const uint8_t* answers;
    const uint8_t* dyes;  // REQUEST_DYE_BYTES: slots 2 to 7, four u32 each
};
constexpr uint32_t REQUEST_ANSWER_BYTES = 32;
constexpr uint32_t REQUEST_DYE_SLOT_FIRST = 2;
constexpr uint32_t REQUEST_DYE_SLOTS = 6;
constexpr uint32_t REQUEST_DYE_BYTES = REQUEST_DYE_SLOTS * 4 * sizeof(uint32_t);
constexpr uint32_t NAME_LENGTH = 20;
constexpr uint32_t COLOR_SLOTS = 4;
constexpr uint32_t PROFESSION_UNSET = 10;
// One preview entry per armour type.
constexpr uint32_t PREVIEW_ENTRIES = 8;
constexpr uint32_t PREVIEW_WEAPONS = 2;

// What the preview's extra models need of the model and effect modules;
// the interface installs it. Without it the preview shows no back item,
// armour effects or weapons.
class IPreviewModels {
public:
    // A model of the file attached to the preview composite's model at the
    // attach token; null when it cannot be made.
    virtual NModel::IModel* AttachFile(Composite::IComposite* preview, const wchar* file, uint64_t attachToken) = 0;
    // The model of an armour's effect, playing, attached at its bone; null
    // when it cannot be made.
    virtual NModel::IModel* AttachEffect(Composite::IComposite* preview, const Content::CItemEffect* effect) = 0;
    // Takes the model off the preview and lets it go.
    virtual void Detach(Composite::IComposite* preview, NModel::IModel* model) = 0;

protected:
    ~IPreviewModels() = default;
};

// The creation record.
struct CharCreateData {
    uint8_t appearance[CHAR_CREATE_APPEARANCE_VALUES];
    uint32_t level;
    TFArray<uint8_t> madLibAnswerIds;      // sorted, each id once
    TFArray<uint32_t> answeredQuestions;  // bit set of question ids
    wchar name[NAME_LENGTH];
    uint32_t profession;
};

class CContext : public IContext {
public:
    ~CContext() override;

    bool IsActive() override { return m_data != nullptr; }
    void Begin() override;
    void End() override;

    uint8_t GetAppearanceValue(uint32_t index) override;
    void GetAppearanceData(uint8_t out[CHAR_CREATE_APPEARANCE_VALUES]) override;
    void SetAppearanceValue(uint32_t index, uint8_t value) override;
    uint32_t GetItemDye(uint32_t equipSlot, uint32_t colorSlot) override;
    void GetItemColor(uint8_t out[4], uint32_t equipSlot, uint32_t colorSlot) override;
    uint32_t GetItemColorSlotCount(uint32_t equipSlot) override;
    void SetItemDye(uint32_t colorId, uint32_t equipSlot, uint32_t colorSlot) override;
    uint32_t GetProfession() override;
    uint32_t GetRace() override;
    uint32_t GetSex() override;
    void SetRace(uint32_t race) override;
    void SetSex(uint32_t sex) override;
    void SetProfession(uint32_t profession) override;
    const Content::CMadLibAnswer* GetMadlibAnswer(uint32_t question) override;
    void SetMadlibAnswer(uint32_t question, const Content::CMadLibAnswer* answer) override;
    // The dedera's companion from its biography answer.
    const PetInfo* GetPet() override;
    // The composite tokens of the preview's eight armour entries (0 for an
    // empty or hidden one).
    void GetEquipTokens(TFArray<uint64_t>* tokens) override;
    void SetName(const wchar* name) override;
    const wchar* GetCharacterName() override;
    void Create() override;
    // The preview builds on the composite of the current looks (its race
    // and sex's own body); it is made anew when rebuild is set or the race
    // or sex changed, else given the new looks. With option 2 it wears the
    // armour of the starting loadout (at level 0 with option 4) and of the
    // biography answers (the profession's only without option 4), each in
    // the dyes of its slot, with the armour's model effects and the
    // biography's back item; armour types 3, 6 and 7 only with option 1;
    // option 8 adds the loadout's weapons. Without option 2 it wears the
    // base outfit.
    // rebuild: a new composite; force: dressed again though the options
    // that choose the dress (the low four) are the last ones.
    IRefCount* MakePreview(NModel::CModel** model, uint32_t options, uint32_t rebuild, uint32_t force) override;

    // The name of the character being made (empty until set).
    const wchar* GetName();
    uint32_t GetLevel();
    void SetLevel(uint32_t level);
    const TFArray<uint8_t>* GetMadLibAnswerIds();
    const TFArray<uint32_t>* GetAnsweredQuestions();
    void SetMadLibAnswerIds(const TFArray<uint8_t>& ids);
    void SetAnsweredQuestions(const TFArray<uint32_t>& words);
    // The chosen answer of a question that applies to the profession and
    // race; null otherwise.
    const Content::CMadLibAnswer* GetMadLibAnswer(const Content::CMadLibQuestion* question);
    // Records the answer, dropping the question's earlier one.
    void SelectMadLibAnswer(const Content::CMadLibQuestion* question, const Content::CMadLibAnswer* answer);
    // Records one of the question's applicable answers, picked at random;
    // null when the question or none of its answers applies.
    const Content::CMadLibAnswer* PickRandomMadLibAnswer(const Content::CMadLibQuestion* question);
    // The question of that name in the mad-lib definition (through question,
    // null when none) and its chosen answer.
    const Content::CMadLibAnswer* FindMadLibAnswer(const wchar* questionName,
                                                   const Content::CMadLibQuestion** question);
    // The companion the dedera's profession answer gives; null for another
    // profession or without an answer.
    const Content::IContentDef* GetStartingCompanion();
    // The item the profession's (CHAR_BIOGRAPHY_PROFESSION) or the race's
    // (CHAR_BIOGRAPHY_RACE, for the equipment slot) answer gives at the
    // current level; null without one.
    const Content::IContentDef* GetBiographyItem(uint32_t kind, uint32_t equipSlot = CHAR_EQUIP_SLOT_NONE);
    // "appearanceV0='...' armorColorV0='...'" of the current choices.
    void GetAppearanceText(TFArray<wchar>* text);
    void CopyAppearanceToClipboard();
    // Applies an appearance text (a preset's) to the record and the dyes;
    // race and sex stay. False, with an Error line, when it is malformed.
    bool ApplyAppearanceText(const wchar* text);

private:
    bool Active(const char* operation);
    // The one mad-lib definition; null, told once per screen, when there
    // is not exactly one.
    const Content::CMadLibDef* MadLibDef();
    bool Applies(uint32_t flags);
    void PickPreset();
    void ApplyPreset();
    void SetGender();
    // The chosen answer of the profession's or the race's question and its
    // place among the question's answers.
    const Content::CMadLibAnswer* FindBiographyAnswer(uint32_t kind, uint32_t* index);

    void ReleasePreview();
    void DressPreview(uint32_t options);
    // Hands the armour type's shown part and its slot's colours to the
    // composite.
    void WearPart(uint32_t armorType);
    // The armour type shown in the equipment slot; PREVIEW_ENTRIES when none.
    uint32_t ShownType(uint32_t equipSlot) const;
    // The colour id a colour slot of the armour type's entry wears: the
    // slot's dye, else the armour's own colour, else 0.
    uint32_t WornColorId(uint32_t armorType, uint32_t colorSlot) const;
    // Without dressing: the body's base outfit in the race and sex's
    // default colours.
    void WearBaseOutfit();
    // The effects of the armour type's shown item, one model each.
    void AttachEffects(uint32_t armorType);
    // The back item's, the weapons' and the entries' effect models go.
    void ReleaseExtraModels();
    void ReleaseEffects(TFArray<NModel::IModel*>* effects);
    // With option 8: the loadout's first two weapons in the hands.
    void AttachWeapons(const Content::IContentDef* loadoutDef);

    CharCreateData* m_data = nullptr;
    Composite::IComposite* m_composite = nullptr;
    uint64_t m_previewTokens[PREVIEW_ENTRIES] = {};
    const Content::CItemArmor* m_previewArmor[PREVIEW_ENTRIES] = {};
    // The base outfit's parts on the composite (0: not worn).
    uint64_t m_baseOutfit[2] = {};
    TFArray<NModel::IModel*> m_effectModels[PREVIEW_ENTRIES];
    NModel::IModel* m_backModel = nullptr;
    NModel::IModel* m_weaponModels[PREVIEW_WEAPONS] = {};
    // The options of the last dress (of the composite there is).
    uint32_t m_lastPreviewFlags = 0;
    uint32_t m_dyes[CHAR_EQUIP_SLOTS][COLOR_SLOTS] = {};
    const wchar* m_appearancePreset = nullptr;
    bool m_madLibCountTold = false;
    PetInfo m_pet = {};
    // The name of the last request sent; it outlives the record.
    wchar m_sentName[NAME_LENGTH] = {};
};

}  // namespace CharCreate

// The four dye colours of an armour part of the preview from its slot's dye
// ids (0: the part's own colour); the interface installs it. Without it the
// parts keep their own colours.
using CharCreatePartColorsFunc = void (*)(uint64_t raceToken, uint64_t part, const uint32_t dyeIds[CharCreate::COLOR_SLOTS],
                                          Composite::DyeColor out[CharCreate::COLOR_SLOTS]);
void CharCreateSetPartColors(CharCreatePartColorsFunc colors);

void CharCreateSetPreviewModels(CharCreate::IPreviewModels* models);

// Sends a creation request to the server; the mission module installs it.
using CharCreateSendFunc = void (*)(const CharCreate::Request& request);
void CharCreateSetSender(CharCreateSendFunc send);

CharCreate::IContext* CharCreateContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void CharCreateContextSet(CharCreate::IContext* context);
