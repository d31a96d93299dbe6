/*
 * Declares a narrow interface for callers that steer the doll and the frame class that implements
 * it. The class is also the listener for the character, inventory, transformation manager, guild,
 * composite and weapon models, so changes arrive as callbacks on the same object that holds the
 * drawing state. It keeps plain pointers to those sources beside the camera, scene, light and
 * render target. Private helpers are split by concern: following a character, copying its model,
 * dressing it, handling weapons and effects, rendering, and drops.
 */
#pragma once
// The hero paper doll: a lit, turnable copy of a character's model drawn
// into a texture every frame and shown as the frame's content. The copy
// follows the character's armour, weapons, outfit, hidden slots,
// transformation and guild emblem; a drag turns it, and an inventory item
// dropped on it is equipped.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Model/Model.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharInventory.h"
#include "Game/Char/CharNotify.h"
#include "Game/Char/CharTransformation.h"
#include "Game/Composite/CompositeAppearance.h"
#include "Game/Composite/CpsComposite.h"
#include "Game/Effect/EffectClientHost.h"
#include "Game/Guild/GuildClientContext.h"

#include <memory>
#include <vector>

// The header uses these types only through pointers, so forward declarations are enough; code that
// calls into them needs their full definitions.
class CIGrCamera;
class CIGrScene;
class CIGrTexture;
class IGrLightSh;

namespace AgentView {
class IAvModel;
}

// The doll's scale property, idle animation and default garments.
constexpr uint64_t PAPER_DOLL_SCALE_PROPERTY = 0x0015811CE45A4C2Dull;
constexpr uint64_t PAPER_DOLL_IDLE_ANIMATION = 0x5844B4F5ull;
// Both garments alias the composite's own constants instead of repeating their values, so a change
// to those defaults reaches the doll as well.
constexpr uint64_t PAPER_DOLL_GARMENT_SEX1 = Composite::COMPOSITE_DEFAULT_GARMENT_SEX1;
constexpr uint64_t PAPER_DOLL_GARMENT = Composite::COMPOSITE_DEFAULT_GARMENT;
constexpr uint32_t PAPER_DOLL_WEAPON_LOAD_FLAGS = 153;
constexpr uint32_t PAPER_DOLL_LINK_FLAGS = 0x80;
constexpr uint32_t PAPER_DOLL_SOUND_DROP = 73;
// A u"" literal is made of char16_t, so this line compiles only while wchar is that type.
constexpr const wchar* PAPER_DOLL_LISTENER = u"Equipment Paper Doll";

namespace Ui::HeroDialog {

class IPaperDoll {
public:
    virtual void SetCharacter(CharClient::ICharacter* character) = 0;
    // Shows the item as the main-hand weapon (no off hand) from now on.
    virtual void ShowWeapon(ItemClient::IItem* item) = 0;
    // Null before a character is set.
    virtual Composite::IComposite* GetComposite() = 0;

protected:
    // Protected and non-virtual: deleting the doll through an IPaperDoll pointer does not compile,
    // so holders of the interface can use it but cannot end its life.
    ~IPaperDoll() = default;
};

// Each notify base is a separate subobject, so a pointer to the doll may change its address when
// converted to one of them. Registering and unregistering should go through the same interface
// type, without casts that skip the conversion.
class CPaperDoll final : public TFrame<CPaperDoll, IPaperDoll>,
                         public CharClient::ICharacterNotify,
                         public CharClient::IInventoryNotify,
                         public CharClient::ITransformationMgrNotify,
                         public GuildClient::IGuildNotify,
                         public EffectClient::IEffectHost,
                         public Composite::ICompositeNotify,
                         public NModel::IModelNotify {
public:
    // The flags are single bits of m_flags and combine freely: both set gives 3. Test them with a
    // mask, not by equality.
    static constexpr uint32_t FLAG_WEAPON_OVERRIDE = 1u << 0;
    static constexpr uint32_t FLAG_APPLY_EMBLEM = 1u << 1;

    CPaperDoll() = default;
    // A copy would hold the same raw pointers, including the owned weapon models, and two dolls
    // would then each believe they had to release them.
    CPaperDoll(const CPaperDoll&) = delete;
    CPaperDoll& operator=(const CPaperDoll&) = delete;

    // The constructor only applies the member defaults, and no destructor is declared. Destroying
    // the object therefore releases nothing held by a raw pointer; that has to be done explicitly
    // beforehand.
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    // IPaperDoll
    void SetCharacter(CharClient::ICharacter* character) override;
    void ShowWeapon(ItemClient::IItem* item) override;
    // Hands out the member pointer itself and adds no reference here.
    Composite::IComposite* GetComposite() override { return m_composite; }

    // ICharacterNotify
    void OnDestroy(CharClient::ICharacter* character) override;
    // IInventoryNotify
    void OnItemEquipped(CharClient::ICharacter* character, uint32_t equipSlot) override;
    void OnItemUnequipped(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t equipSlot) override;
    void OnEquipmentHiddenChanged(CharClient::ICharacter* character, uint32_t equipSlot, bool hidden) override;
    // Only the old slots are passed; the newly active ones have to be looked up.
    void OnActiveWeaponSetChanged(CharClient::ICharacter* character, uint32_t oldMainHandSlot,
                                  uint32_t oldOffHandSlot) override;
    void OnInventoryDestroyed(CharClient::ICharacter* character) override;
    void OnItemFlagChanged(CharClient::ICharacter* character, ItemClient::IItem* item) override;
    void OnOutfitChanged(CharClient::ICharacter* character, uint32_t oldOutfit) override;
    // ITransformationMgrNotify
    void OnTransformationChanged(CharClient::CTransformationMgr* transformationMgr,
                                 const Content::CTransformationDef* previous) override;
    void OnTransformationMgrDestroyed(CharClient::CTransformationMgr* transformationMgr) override;
    // IGuildNotify
    void OnGuildEmblemChanged(GuildClient::IGuild* guild) override;
    void OnGuildDestroyed(GuildClient::IGuild* guild) override;
    // IEffectHost: the armour effects only report to the doll.
    bool IsTopMaterial(EffectClient::IEffect*) override { return false; }
    bool IsActiveMaterial(EffectClient::IEffect*) override { return false; }
    // The null test comes first, so asking before a model exists answers false instead of
    // dereferencing null.
    bool IsReady() override { return m_model && m_model->IsReady(); }
    // The parts the last frame gave a stereo depth (none while stereo is off).
    uint32_t GetStereoPartCount() const { return m_drawModels.Count(); }
    // These requests are accepted and dropped: an effect hosted here cannot place itself, play a
    // sound or attach a model through the doll.
    void PlaceEffect(EffectClient::IEffect*, uint32_t, const Vec3&, const Vec3&) override {}
    void PlaySound(uint32_t, uint32_t) override {}
    void RemoveMaterial(EffectClient::IEffect*) override {}
    void AddMaterial(EffectClient::IEffect*) override {}
    void AttachModel(EffectClient::IEffect*, uint32_t, uint32_t) override {}
    void DetachModel(EffectClient::IEffect*, uint32_t, uint32_t) override {}
    // ICompositeNotify
    void OnCompositeModelChanged(Composite::IComposite* composite, NModel::CModel* model) override;
    // IModelNotify (the weapon models)
    void OnModelLoaded(NModel::IModel* model) override;
    void OnModelDestroyed(NModel::IModel* model) override;

    // For tests.
    CharClient::ICharacter* GetCharacter() const { return m_character; }
    float GetRotation() const { return m_rotation; }
    uint32_t GetFlags() const { return m_flags; }
    // A hand of 2 or more yields null instead of reading past the array. The index is unsigned, so
    // -1 arrives as 4294967295 and is rejected too.
    ItemClient::IItem* GetShownWeapon(uint32_t hand) const { return hand < 2 ? m_weapons[hand].item : nullptr; }
    NModel::CModel* GetWeaponModel(uint32_t hand) const { return hand < 2 ? m_weapons[hand].model : nullptr; }
    const CIGrTexture* GetRenderTarget() const { return m_renderTarget; }
    const CIGrCamera* GetCamera() const { return m_camera; }
    uint32_t GetEffectCount() const { return static_cast<uint32_t>(m_effects.size()); }

private:
    // One hand's weapon. A fresh entry is empty, with null pointers and linked false; of the two
    // pointers only the model is owned.
    struct Weapon {
        ItemClient::IItem* item = nullptr;
        NModel::CModel* model = nullptr;  // owned
        uint64_t link = 0;
        uint64_t attach = 0;
        bool linked = false;
    };

    // An armour effect the doll shows, and the item it came from.
    struct EffectEntry {
        // Ties the entry to its source, as AddEffects and RemoveEffects both work from an item.
        ItemClient::IItem* item = nullptr;
        TRef<EffectClient::IEffect> effect;
    };

    void AddEffects(ItemClient::IItem* item);
    void RemoveEffects(ItemClient::IItem* item);
    void EndAllEffects();
    void Follow(CharClient::ICharacter* character);
    void Unfollow();
    void BuildModelCopy();
    void ShowSpeciesCopy(NModel::CModel* model);
    void ReleaseModelCopy();
    bool IsTransformed() const;
    void ApplyDefaultGarments();
    void ApplyArmor(ItemClient::IItem* item);
    void RemoveArmor(ItemClient::IItem* item);
    // Const, so deciding whether a slot shows cannot alter the doll's own members.
    bool ShowsSlot(uint32_t equipSlot, ItemClient::IItem* item, uint32_t flags) const;
    void EquipInDoll(uint32_t equipSlot, uint32_t flags);
    void RemoveFromDoll(ItemClient::IItem* item, uint32_t equipSlot, uint32_t flags);
    void UpdateWeapons();
    void DropWeapon(Weapon* weapon);
    void LoadWeapon(Weapon* weapon, ItemClient::IItem* item, bool mainHand);
    void LinkWeapons();
    void ScaleWeapons();
    void SetModel(NModel::CModel* model);
    void ApplyEmblem();
    void Render();
    void MakeRenderTarget(float width, float height);
    void BuildContent(const RectF& rect);
    // Const, unlike Drop: working out the effect of a drag leaves the doll's own members
    // unchanged.
    int32_t DropEffect(uint32_t type, const void* data) const;
    void Drop(const FrameDragMsg& msg);

    // Entries are allocated one by one, so their addresses survive growth of the vector, and
    // erasing one destroys it along with its effect reference.
    std::vector<std::unique_ptr<EffectEntry>> m_effects;
    // This pointer and the inventory, transformation manager and guild pointers refer to objects
    // that can go away first. Each has a destroyed callback above, after which the pointer must
    // not be used.
    CharClient::ICharacter* m_character = nullptr;
    CharClient::CInventory* m_inventory = nullptr;
    CharClient::CTransformationMgr* m_transformationMgr = nullptr;
    uint32_t m_flags = 0;
    CIGrTexture* m_renderTarget = nullptr;
    float m_targetWidth = 0.0f;
    float m_targetHeight = 0.0f;
    float m_modelScale = 1.0f;
    Composite::IComposite* m_composite = nullptr;
    AgentView::IAvModel* m_viewModel = nullptr;
    // Replacing the model means giving back this one reference, or the old model leaks.
    NModel::CModel* m_model = nullptr;  // the composite's model, one reference
    GuildClient::IGuild* m_guild = nullptr;
    CIGrCamera* m_camera = nullptr;
    IGrLightSh* m_lightSh = nullptr;
    CIGrScene* m_scene = nullptr;
    float m_cameraDistance = 70.0f;
    float m_frustumTopFraction = 0.75f;
    float m_modelHeight = 0.0f;
    float m_rotation = 0.0f;
    // Indexed by hand. The accessors above hard-code the bound 2, so it must change together with
    // this size.
    Weapon m_weapons[2];
    ItemClient::IItem* m_weaponOverride = nullptr;
    // The parts drawn with a stereo depth while stereo rendering is on.
    TFArray<CIGrModel*> m_drawModels;
};

}  // namespace Ui::HeroDialog
