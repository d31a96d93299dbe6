#include "Game/Ui/Widgets/HeroDialog/HdPaperDoll.h"

#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/Gr/Model/GrSubmodelRenderData.h"
#include "Engine/Model/ModelEffectTestSupport.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Game/AgentView/AvCharModelBuilder.h"
#include "Game/AgentView/AvContext.h"
#include "Game/Char/CharMsgSend.h"
#include "Game/Composite/CompositeContext.h"
#include "Game/Composite/CpsStubCompositeTestSupport.h"
#include "Game/Effect/EffectClient.h"
#include "Game/Ui/Widgets/Dialog/DlgInventoryTestSupport.h"
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeToggleBtn.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpPageParts.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpPaperDoll.h"
#include "Game/Ui/Widgets/Inventory/InvDrag.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using Ui::HeroDialog::CPaperDoll;
using namespace Ui::Inventory;

// A composite that records the pieces put on and taken off.
class CDollComposite final : public Composite::CStubComposite {
public:
    // Counts references without ever deleting: the context's unique_ptr owns the object, so a test
    // can read refs == 0 after the doll's last Release.
    void AddRef() override { ++refs; }
    void Release() override { --refs; }
    void SetComponent(uint64_t token, const CompositeColor*) override {
        // Tokens are logged in decimal with a sign, in call order: putting on 0x1002 gives
        // "+4098", taking it off "-4098".
        log.push_back("+" + std::to_string(token));
        worn.push_back(token);
    }
    void ClearComponent(uint64_t token) override {
        log.push_back("-" + std::to_string(token));
        // Removes every entry of the token, so one clear undoes repeated sets of the same piece.
        std::erase(worn, token);
    }
    void AddNotify(Composite::ICompositeNotify* notify) override { listener = notify; }
    void RemoveNotify(Composite::ICompositeNotify*) override { listener = nullptr; }
    void AttachToScene(CIGrScene* scene) override { attached = scene != nullptr; }
    void PlayAnimation(uint64_t token, uint32_t, float) override { animation = token; }

    bool Wears(uint64_t token) const { return std::find(worn.begin(), worn.end(), token) != worn.end(); }

    // Starts at 1 for the reference that CreateComposite hands to its caller; a single unmatched
    // Release brings it to 0.
    int refs = 1;
    bool attached = false;
    uint64_t animation = 0;
    std::vector<std::string> log;
    std::vector<uint64_t> worn;
    Composite::ICompositeNotify* listener = nullptr;
};

// Keeps every composite made, in order, so that the size of `made` tells how often the doll has
// rebuilt its copy.
class CDollComposites final : public Composite::IContext {
public:
    Composite::IComposite* CreateComposite(const Composite::CompositeAppearanceData&, uint32_t) override {
        made.push_back(std::make_unique<CDollComposite>());
        return made.back().get();
    }
    // The newest composite. After a rebuild this is a different object, so tests reach the old one
    // through made[0].
    CDollComposite* Last() const { return made.empty() ? nullptr : made.back().get(); }
    std::vector<std::unique_ptr<CDollComposite>> made;
};

// An effect that only records its host and whether it was ended.
class CDollEffect final : public EffectClient::IEffect {
public:
    // References still chained to the effect are handed to ClearChain while the effect exists,
    // since the fake is freed by its context and not by whoever holds a reference.
    ~CDollEffect() { TRef<EffectClient::IEffect>::ClearChain(m_first); }
    TRef<EffectClient::IEffect>* GetRefFirst() override { return m_first; }
    void SetRefFirst(TRef<EffectClient::IEffect>* first) override { m_first = first; }
    void SetHost(EffectClient::IEffectHost* h, NModel::IModel*, NModel::IModel*, uint64_t, bool, bool) override {
        host = h;
    }
    void Stop() override {}
    bool IsStopped() override { return false; }
    void Reapply() override {}
    void SetTransform(const Mat34&) override {}
    const Content::CEffectDef* GetDef() override { return def; }
    uint32_t GetType() override { return 0; }
    bool GetMaterial(uint32_t*, int32_t*) override { return false; }
    uint64_t GetAttachBone() override { return 0; }

    const Content::CEffectDef* def = nullptr;
    EffectClient::IEffectHost* host = nullptr;
    // Number of DestroyEffect calls for this effect; 0 means it still counts as live.
    int ended = 0;

private:
    TRef<EffectClient::IEffect>* m_first = nullptr;
};

class CDollEffects final : public EffectClient::IContext {
public:
    // Installs itself as the global effect context and removes itself on destruction. A test
    // therefore declares it before opening the doll and destroys the doll before it leaves scope.
    CDollEffects() { EffectClientContextSet(this); }
    ~CDollEffects() override { EffectClientContextSet(nullptr); }
    void Update(float) override {}
    EffectClient::IEffect* CreateEffect(const Content::CEffectDef* def, int32_t, bool, bool, Agent::IAgent*) override {
        made.push_back(std::make_unique<CDollEffect>());
        made.back()->def = def;
        return made.back().get();
    }
    // Only counts the call. The object stays in `made`, so hosts and counters remain readable
    // after the effect has ended.
    void DestroyEffect(EffectClient::IEffect* effect, bool) override { ++static_cast<CDollEffect*>(effect)->ended; }
    void DestroyAll() override {}
    void DestroyEffectsOfHost(EffectClient::IEffectHost*) override {}
    void RetargetEffectsOfHost(EffectClient::IEffectHost*, NModel::IModel*) override {}
    void Preload(const Content::CEffectDef*) override {}
    void Rumble(float, float) override {}
    void Unpreload(const Content::CEffectDef*) override {}
    void AddNotify(EffectClient::IEffectContextNotify*) override {}
    void RemoveNotify(EffectClient::IEffectContextNotify*) override {}
    int Live() const {
        int n = 0;
        for (const auto& e : made)
            n += e->ended == 0;
        return n;
    }
    std::vector<std::unique_ptr<CDollEffect>> made;
};

// The decimal forms are 4097, 4098 and 4099. None contains another, so a substring search of the
// log tells these three pieces apart.
constexpr uint64_t HELM = 0x1001;
constexpr uint64_t COAT = 0x1002;
constexpr uint64_t COAT_OUTFIT_3 = 0x1003;

// Adds the composite context and the doll's frame to the inventory fixture. The doll is not opened
// in SetUp, as some tests need items, effects or a model builder in place first.
class HdPaperDollTest : public DlgTest::CInventoryFixture {
protected:
    void SetUp() override {
        CInventoryFixture::SetUp();
        CompositeContextSet(&m_composites);
        m_character->GetCoreStats()->SetProfessionValue(1);
        ASSERT_TRUE(m_character->GetCoreStats()->SetLevel(80));
    }
    void TearDown() override {
        // The frame goes first, while the composite context and the character that the doll uses
        // still exist. The validity check covers tests that destroyed the frame themselves and
        // left the id set.
        if (m_frame && FrameIsValid(m_frame))
            FrameDestroy(m_frame);
        CompositeContextSet(nullptr);
        CInventoryFixture::TearDown();
    }
    // The doll in its holder, as the equipment page makes it.
    CPaperDoll* Open() {
        m_frame = FrameCreate(parent, 0x30, 10, EqpPaperDollFrameProc, nullptr);
        // The holder is created without a character; this message gives it one. It has to come
        // before the doll's composite is looked at.
        FrameSendMsg(m_frame, EQP_DOLL_FRAME_MSG_SET_CHARACTER, static_cast<CharClient::ICharacter*>(m_character),
                     nullptr);
        return Doll();
    }
    CPaperDoll* Doll() const {
        // Looks the doll up from the holder's first child on each call instead of keeping a
        // pointer, so a test can see that the doll has gone.
        return m_frame && FrameIsValid(m_frame) ? CPaperDoll::FromFrameId(FrameGetChild(m_frame, 0)) : nullptr;
    }
    CharTest::CFakeItem* Armor(uint32_t id, uint64_t token) {
        // The token is written into the item's definition before the item is made. It is what
        // links an equipped item to the SetComponent and ClearComponent calls it causes.
        Content::CItemDef* def = m_defs.Armor(1, 1);
        const_cast<Content::CItemArmor*>(def->GetItemArmor())->m_CompositeToken = token;
        return NewItem(id, def);
    }
    CDollComposite* Composite() const { return m_composites.Last(); }

    CDollComposites m_composites;
    FrameId m_frame = 0;
};

TEST_F(HdPaperDollTest, TheDollWearsTheOutfitAndTheDyeWidgetsFindItsComposite) {
    // The coat is equipped before the doll opens, so this checks the first dressing and not the
    // reaction to an inventory notice.
    ASSERT_TRUE(m_inventory->EquipItem(Armor(700, COAT), 2));
    CPaperDoll* doll = Open();
    ASSERT_TRUE(doll);
    ASSERT_TRUE(Composite());
    EXPECT_TRUE(Composite()->Wears(COAT));
    // Legs are bare: the default garment covers them; the chest garment is
    // for sex 1 only.
    EXPECT_TRUE(Composite()->Wears(PAPER_DOLL_GARMENT));
    EXPECT_FALSE(Composite()->Wears(PAPER_DOLL_GARMENT_SEX1));
    EXPECT_EQ(PAPER_DOLL_IDLE_ANIMATION, Composite()->animation);

    // The doll answers the broadcast by writing its composite through the first parameter.
    // Starting from null makes an unanswered broadcast fail the comparison.
    Composite::IComposite* found = nullptr;
    FrameBroadcastMsg(DYE_MSG_GET_DOLL_COMPOSITE, &found, nullptr);
    EXPECT_EQ(Composite(), found);
}

// Here the doll is open first, so each change has to reach it through the inventory's notices.
TEST_F(HdPaperDollTest, EquipHideAndUnequipChangeOnlyTheDollsPieces) {
    Open();
    ASSERT_TRUE(Composite());
    CharTest::CFakeItem* coat = Armor(700, COAT);
    ASSERT_TRUE(m_inventory->EquipItem(coat, 2));
    EXPECT_TRUE(Composite()->Wears(COAT));

    // A hidden slot takes the piece off while the item stays equipped.
    const uint32_t hidden[2] = {1u << 2, 0};
    // Bits of the mask stand for slots: 1u << 2 is 4 and marks slot 2, which holds the coat.
    // Clearing both words shows the slot again.
    ASSERT_TRUE(m_inventory->SetHiddenEquipment(hidden, 2));
    EXPECT_FALSE(Composite()->Wears(COAT));
    EXPECT_EQ(coat, m_inventory->GetEquipmentSlotItem(2));
    const uint32_t shown[2] = {0, 0};
    ASSERT_TRUE(m_inventory->SetHiddenEquipment(shown, 2));
    EXPECT_TRUE(Composite()->Wears(COAT));

    // An item of another outfit's slot is not worn.
    ASSERT_TRUE(m_inventory->EquipItem(Armor(701, COAT_OUTFIT_3), 8));
    // Slot 8 is the chest slot of outfit 3, which is not active here, so the equipped item must
    // not reach the composite.
    EXPECT_FALSE(Composite()->Wears(COAT_OUTFIT_3));
    // Unequipping by item takes off the coat in slot 2; the item in slot 8 plays no part in it.
    ASSERT_TRUE(m_inventory->UnequipItem(coat));
    EXPECT_FALSE(Composite()->Wears(COAT));
}

// Both items are equipped before the doll opens, one in a slot of the active outfit and one in a
// slot of another, so the same notice can be tried on each.
TEST_F(HdPaperDollTest, AnExpiredPieceComesOffAndOnlyAWornPieceComesBack) {
    CharTest::CFakeItem* coat = Armor(700, COAT);
    CharTest::CFakeItem* other = Armor(701, COAT_OUTFIT_3);
    ASSERT_TRUE(m_inventory->EquipItem(coat, 2));
    ASSERT_TRUE(m_inventory->EquipItem(other, 8));
    Open();
    ASSERT_TRUE(Composite()->Wears(COAT));
    // The fake's flag is a plain field and setting it tells nobody, so OnItemChanged is called by
    // hand after each change.
    coat->notExpired = false;
    m_inventory->OnItemChanged(coat);
    EXPECT_FALSE(Composite()->Wears(COAT));
    coat->notExpired = true;
    m_inventory->OnItemChanged(coat);
    EXPECT_TRUE(Composite()->Wears(COAT));
    // A piece of another outfit stays off when it becomes active.
    m_inventory->OnItemChanged(other);
    // The second coat's flag was not touched and it counts as active, yet the notice alone must
    // not put it on: the slot decides as well.
    EXPECT_FALSE(Composite()->Wears(COAT_OUTFIT_3));
}

TEST_F(HdPaperDollTest, ArmourEffectsPlayOnTheDollAndEndWithTheirPiece) {
    // Must exist before the doll opens, because the doll asks the global context for effects while
    // it dresses.
    CDollEffects effects;
    Content::CEffectDef glow{};
    // The item effect refers to its definition through the common content header, so the header
    // has to carry the effect type.
    glow.m_header.m_contentType = Content::CEffectDef::TYPE;
    Content::CItemEffect visual{};
    visual.m_Name.ptr = &glow.m_header;
    // The same visual is listed twice on purpose: effects are counted per list entry and not per
    // definition, so the coat gives two.
    const Content::CItemEffect* visuals[2] = {&visual, &visual};
    CharTest::CFakeItem* coat = Armor(700, COAT);
    CharTest::CFakeItem* helm = Armor(701, HELM);
    // Coat and helm share one array and differ in length: 2 entries for the coat, 1 for the helm.
    const_cast<Content::CItemArmor*>(coat->GetDef()->GetItemArmor())->m_Effect = {visuals, 2};
    const_cast<Content::CItemArmor*>(helm->GetDef()->GetItemArmor())->m_Effect = {visuals, 1};
    ASSERT_TRUE(m_inventory->EquipItem(coat, 2));
    CPaperDoll* doll = Open();
    ASSERT_TRUE(doll);
    EXPECT_EQ(2u, doll->GetEffectCount());
    // The host is stored as its interface; the cast leads back to the doll so that the two
    // addresses can be compared.
    EXPECT_EQ(doll, static_cast<CPaperDoll*>(effects.made[0]->host));
    ASSERT_TRUE(m_inventory->EquipItem(helm, 1));
    // Two from the coat and one from the helm, 2 + 1 = 3. Taking off the coat then leaves 3 - 2 =
    // 1.
    EXPECT_EQ(3, effects.Live());
    // The coat's two go with it; the helm's stays.
    ASSERT_TRUE(m_inventory->UnequipItem(coat));
    EXPECT_EQ(1, effects.Live());
    EXPECT_EQ(1u, doll->GetEffectCount());
    // Destroyed here and not left to TearDown, because the local effect context would be gone by
    // then and the doll has to end its last effect through it.
    FrameDestroy(m_frame);
    EXPECT_EQ(0, effects.Live());
}

TEST_F(HdPaperDollTest, AnOutfitSwitchChangesOnlyThePiecesWhoseSlotsDiffer) {
    ASSERT_TRUE(m_inventory->EquipItem(Armor(700, HELM), 1));
    ASSERT_TRUE(m_inventory->EquipItem(Armor(701, COAT), 2));
    ASSERT_TRUE(m_inventory->EquipItem(Armor(702, COAT_OUTFIT_3), 8));
    Open();
    ASSERT_TRUE(Composite());
    // Drops the entries from the first dressing, so that what is left in the log comes from the
    // outfit switch alone.
    Composite()->log.clear();
    // Outfit 3 shares the head slot with outfit 0 and has its own chest slot.
    ASSERT_TRUE(m_inventory->SetActiveOutfit(3));
    EXPECT_TRUE(Composite()->Wears(HELM));
    EXPECT_FALSE(Composite()->Wears(COAT));
    EXPECT_TRUE(Composite()->Wears(COAT_OUTFIT_3));
    // Wears(HELM) alone would also pass if the helm were taken off and put back, "-4097" then
    // "+4097". Looking for the token in the log rules that out.
    for (const std::string& entry : Composite()->log)
        EXPECT_EQ(std::string::npos, entry.find(std::to_string(HELM))) << entry;
}

TEST_F(HdPaperDollTest, ATransformationWithAModelRebuildsTheCopyWithoutGarments) {
    Open();
    // Opening the doll makes exactly one composite; the later counts of 2 and 3 are one rebuild
    // each.
    ASSERT_EQ(1u, m_composites.made.size());
    Content::CTransformationModel model{};
    Content::CTransformationDef beast{};
    beast.m_header.m_contentType = Content::CTransformationDef::TYPE;
    // The model pointer is what makes this a transformation with its own model; its contents are
    // left at their defaults.
    beast.m_Model = &model;
    ASSERT_TRUE(m_character->GetTransformationMgr()->SetTransformation(1, &beast));
    ASSERT_EQ(2u, m_composites.made.size());
    // The first composite has been released in full, and the fake context still keeps it readable.
    EXPECT_EQ(0, m_composites.made[0]->refs);
    // Nothing at all was put on the new copy, the default garments included.
    EXPECT_TRUE(Composite()->worn.empty());
    // Armour is not put on a transformed character.
    ASSERT_TRUE(m_inventory->EquipItem(Armor(700, COAT), 2));
    EXPECT_FALSE(Composite()->Wears(COAT));

    // Null ends the transformation. The third composite is dressed from the inventory as it now
    // stands, so the coat equipped in the meantime appears.
    ASSERT_TRUE(m_character->GetTransformationMgr()->SetTransformation(1, nullptr));
    ASSERT_EQ(3u, m_composites.made.size());
    EXPECT_TRUE(Composite()->Wears(COAT));
    EXPECT_TRUE(Composite()->Wears(PAPER_DOLL_GARMENT));
}

TEST_F(HdPaperDollTest, ASecondCharacterReleasesTheFirstCopy) {
    CPaperDoll* doll = Open();
    ASSERT_TRUE(doll);
    // The same character is passed again, which shows that the copy is replaced even when the
    // pointer does not change.
    doll->SetCharacter(m_character);
    ASSERT_EQ(2u, m_composites.made.size());
    EXPECT_EQ(0, m_composites.made[0]->refs);
    // The doll must also take back its listener; otherwise the old composite would keep a pointer
    // to a doll that no longer follows it.
    EXPECT_EQ(nullptr, m_composites.made[0]->listener);
    EXPECT_EQ(1, m_composites.made[1]->refs);
    FrameDestroy(m_frame);
    EXPECT_EQ(0, m_composites.made[1]->refs);
}

TEST_F(HdPaperDollTest, ADragTurnsTheModelAndADroppedBagItemIsEquipped) {
    CPaperDoll* doll = Open();
    ASSERT_TRUE(doll);
    FrameMouseMsg move = {};
    // A relative move of 100 turns the model by 0.3, which is 0.003 per unit. The angle is in
    // radians, as the camera test takes its cosine.
    move.x = 100.0f;
    Send(FrameGetChild(m_frame, 0), FRAME_MSG_MOUSE_RELATIVE, &move);
    EXPECT_FLOAT_NEAR(0.3f, doll->GetRotation());

    GiveBags({4});
    CharTest::CFakeItem* sword = NewItem(710, m_defs.Weapon(1));
    // The drag is accepted for items lying in a bag, so the sword has to be put there first.
    ASSERT_TRUE(m_inventory->AddInventoryItem(sword, 0, 0));
    // The land set whose slots the inventory offers.
    ASSERT_TRUE(m_inventory->SetSelectedWeaponSet(0, 4));
    // Despite its name this item is neither equipped nor put in a bag; it serves as the refused
    // case below.
    CharTest::CFakeItem* worn = Armor(711, HELM);
    MouseOpMoveItem op = {0, sword, 0};
    // The query answers through this pointer. It starts at 0, which equals MOUSE_OP_EFFECT_NONE,
    // so a refused drag leaves it as it was.
    int32_t effect = 0;
    FrameDragMsg query = {0, 0, MOUSE_OP_CODE_MOVE_ITEM, &op, 0, &effect, 0, 0};
    Send(FrameGetChild(m_frame, 0), FRAME_MSG_DRAG_QUERY, &query);
    EXPECT_EQ(MOUSE_OP_EFFECT_MOVE, effect);
    // Only bag items: an item not in the bags leaves the effect alone.
    MouseOpMoveItem loose = {0, worn, 0};
    int32_t untouched = 0;
    FrameDragMsg other = {0, 0, MOUSE_OP_CODE_MOVE_ITEM, &loose, 0, &untouched, 0, 0};
    Send(FrameGetChild(m_frame, 0), FRAME_MSG_DRAG_QUERY, &other);
    EXPECT_EQ(MOUSE_OP_EFFECT_NONE, untouched);

    // Clears what the set-up sent, so the comparison below sees the drop's messages alone.
    m_host.sent.clear();
    // The drop reuses the query record, whose effect the accepted query has already set to a move.
    Send(FrameGetChild(m_frame, 0), FRAME_MSG_DROP, &query);
    // Exactly one message is expected: the drop asks for the item to be equipped by sending a
    // command.
    EXPECT_EQ((std::vector<uint16_t>{CharClient::CHAR_CMSG_EQUIP_ITEM}), SentIds());
}

TEST_F(HdPaperDollTest, TheDollAnswersItsRacesSizeAndGoesWithItsCharacter) {
    Open();
    // The offered 1000 by 1000 is not filled; the doll answers with its own 300 by 400.
    const Vec2 size = FrameMeasureNativeSize(m_frame, {1000.0f, 1000.0f});
    EXPECT_FLOAT_NEAR(300.0f, size.x);
    EXPECT_FLOAT_NEAR(400.0f, size.y);
    CPaperDoll* doll = Doll();
    ASSERT_TRUE(doll);
    // Calls the character's destroy notice directly. The doll goes away inside this call, so the
    // local pointer must not be used afterwards and Doll() is asked instead.
    doll->OnDestroy(m_character);
    EXPECT_EQ(nullptr, Doll());
    EXPECT_EQ(0, m_composites.made[0]->refs);
}

TEST_F(HdPaperDollTest, TheDollShowsTheActiveSetsWeaponsOrTheOneItWasToldToShow) {
    // The set is made active before the doll opens; slots 29 and 30 used below are its main and
    // off hand.
    ASSERT_TRUE(m_inventory->SetActiveWeaponSet(4));
    // A two-handed weapon holds both hands: one weapon shown.
    CharTest::CFakeItem* greatsword = NewItem(739, m_defs.Weapon(1));
    ASSERT_TRUE(m_inventory->EquipItem(greatsword, 29));
    CPaperDoll* doll = Open();
    ASSERT_TRUE(doll);
    // Index 0 is the main hand and index 1 the off hand.
    EXPECT_EQ(greatsword, doll->GetShownWeapon(0));
    EXPECT_EQ(nullptr, doll->GetShownWeapon(1));
    ASSERT_TRUE(m_inventory->UnequipItem(greatsword));
    // The shown weapon follows the inventory at once, with no frame or message in between.
    EXPECT_EQ(nullptr, doll->GetShownWeapon(0));
    CharTest::CFakeItem* sword = NewItem(740, m_defs.Weapon(5));
    CharTest::CFakeItem* shield = NewItem(741, m_defs.Weapon(7));
    ASSERT_TRUE(m_inventory->EquipItem(sword, 29));
    ASSERT_TRUE(m_inventory->EquipItem(shield, 30));
    EXPECT_EQ(sword, doll->GetShownWeapon(0));
    EXPECT_EQ(shield, doll->GetShownWeapon(1));
    // Told to show one weapon: that one in the main hand and nothing else.
    CharTest::CFakeItem* staff = NewItem(742, m_defs.Weapon(12));
    // The staff is in no slot. From here the doll's own choice takes precedence over the sword and
    // shield, which stay equipped.
    doll->ShowWeapon(staff);
    EXPECT_EQ(staff, doll->GetShownWeapon(0));
    EXPECT_EQ(nullptr, doll->GetShownWeapon(1));
    // Changing the active set must not undo that choice.
    ASSERT_TRUE(m_inventory->SetActiveWeaponSet(5));
    EXPECT_EQ(staff, doll->GetShownWeapon(0));
}

TEST_F(HdPaperDollTest, TheEmblemIsAppliedAgainOnTheNextFrameAfterAChange) {
    CPaperDoll* doll = Open();
    ASSERT_TRUE(doll);
    // The request is raised on opening and only carried out on an advance, so it is still pending
    // here.
    EXPECT_TRUE(doll->GetFlags() & CPaperDoll::FLAG_APPLY_EMBLEM);
    float dt = 0.016f;
    // One advance is enough to use up the request. The time step is passed by address.
    Send(FrameGetChild(m_frame, 0), FRAME_MSG_ADVANCE, &dt);
    EXPECT_FALSE(doll->GetFlags() & CPaperDoll::FLAG_APPLY_EMBLEM);
    // An item's active state changing asks for the emblem again.
    CharTest::CFakeItem* coat = Armor(700, COAT);
    ASSERT_TRUE(m_inventory->EquipItem(coat, 2));
    // No advance follows, so the renewed request is still visible in the flags.
    m_inventory->OnItemChanged(coat);
    EXPECT_TRUE(doll->GetFlags() & CPaperDoll::FLAG_APPLY_EMBLEM);
}

}  // namespace

namespace {

// The character view's copies are species models, without composite.
class CSpeciesCopies final : public AgentView::IAvCharModelBuilder {
public:
    AgentView::AvModelBuild CreateSpeciesModel(AgentView::CAvCharacter*, const wchar*, uint32_t,
                                               const AgentView::AvModelCopy* copy) override {
        // A request without a copy record gets an empty build, so `made` holds nothing but models
        // built as copies.
        if (!copy)
            return {};
        // Loads within the call, so the doll can be ready as soon as Open returns. The file must
        // already be among the memory assets under this path.
        NModel::CModel* model =
            ModelCreate(path, NModel::MODEL_LOAD_NOW, 0, nullptr, NModel::MODEL_MEM_CATEGORY, 2);
        // Kept without a reference of its own: the pointer is good only while somebody else holds
        // the model.
        made.push_back(model);
        return {new AgentView::CAvEngineModel(model, nullptr), nullptr};
    }
    AgentView::AvModelBuild CreateSpeciesComposite(AgentView::CAvCharacter* view, const uint64_t*, uint32_t priority,
                                                   const AgentView::AvModelCopy* copy) override {
        // This route and the player route below both lead to the same bare model, so it does not
        // matter which one the view takes.
        return CreateSpeciesModel(view, nullptr, priority, copy);
    }
    AgentView::AvModelBuild CreatePlayerComposite(AgentView::CAvCharacter* view, uint32_t priority,
                                                  const AgentView::AvModelCopy* copy) override {
        return CreateSpeciesModel(view, nullptr, priority, copy);
    }
    AgentView::IAvModel* AdoptCompositeModel(AgentView::CAvCharacter*, Composite::IComposite*) override {
        return nullptr;
    }
    std::vector<NModel::CModel*> made;
    // A test that needs another model changes this before it opens the doll.
    const wchar* path = u"beast.mdl";
};

}  // namespace

TEST_F(HdPaperDollTest, AViewsCopyWithoutCompositeIsShownAsItIs) {
    ModelTest::CMemoryAssets assets;
    assets.Put(u"beast.mdl", ModelTest::QuadModelFile());
    CSpeciesCopies copies;
    // The order matters: assets, then builder, then the character's view, then the doll, as each
    // step uses the one before it.
    AgentView::AvCharSetModelBuilder(&copies);
    AgentView::AvContextGet()->OnCharacterCreated(m_character);

    CPaperDoll* doll = Open();
    ASSERT_TRUE(doll);
    ASSERT_EQ(1u, copies.made.size());
    NModel::CModel* model = copies.made[0];
    EXPECT_TRUE(m_composites.made.empty()) << "no composite of the untransformed appearance";
    EXPECT_EQ(nullptr, doll->GetComposite());
    EXPECT_TRUE(doll->IsReady()) << "the doll shows the copy's model";
    // The test takes its own reference so that the count can still be read after the doll has let
    // go.
    model->AddRef();
    const int32_t held = model->GetRefCount();
    FrameDestroy(m_frame);
    // Checks for fewer references and not an exact number, since how many the doll's side holds is
    // not the point.
    EXPECT_LT(model->GetRefCount(), held) << "the doll let go of its copy";
    model->Release();

    // The view is removed before the builder pointer is cleared, and both happen while the local
    // builder still exists.
    AgentView::AvContextGet()->OnCharacterDestroyed(m_character);
    AgentView::AvCharSetModelBuilder(nullptr);
}

// A transformed character's copy is its species' model, without a
// composite: the doll shows its picture as it shows a composite's.
TEST_F(HdPaperDollTest, ATransformedCharactersCopyIsShownInTheFrame) {
    CGrTestDevice device;
    ASSERT_TRUE(device.Get());
    GrTransIdentity(GR_TRANSFORM_PROJECTION);
    GrTransPerspective(GR_TRANSFORM_PROJECTION, {-1.0f, -1.0f, 1.0f, 1.0f}, 1.0f, 1000.0f);
    ModelTest::CMemoryAssets assets;
    assets.Put(u"drawn.mdl", ModelTest::EffectModelFile("drawn", [](NModel::CModelFileWriter&) {}));
    CSpeciesCopies copies;
    copies.path = u"drawn.mdl";
    AgentView::AvCharSetModelBuilder(&copies);
    AgentView::AvContextGet()->OnCharacterCreated(m_character);
    // Lets the fake interface device take a texture that belongs to the real test device, which is
    // how the doll's picture reaches the frame.
    ui.gr.m_acceptForeignTextures = true;
    CPaperDoll* doll = Open();
    ASSERT_TRUE(doll && doll->IsReady());
    ASSERT_EQ(nullptr, doll->GetComposite());
    // The holder needs an area before a picture can be drawn.
    FrameSetPlacement(m_frame, {0.0f, 0.0f}, {200.0f, 300.0f});
    ui.Frame();
    // The drawn models that show a picture of the real device.
    auto pictures = [&] {
        // Counts over all batches of the last frame. A model without material is skipped before
        // its texture is looked at, and each match adds 1.
        uint32_t n = 0;
        for (const FrTest::Batch& batch : ui.gr.m_batches)
            for (const FrTest::Object* model : batch.models)
                n += model->material && model->material->foreignTexture != nullptr;
        return n;
    };
    EXPECT_EQ(1u, pictures());

    FrameDestroy(m_frame);
    m_frame = 0;
    // The batches still describe the earlier frame, so another frame has to run before the count
    // can drop.
    ui.Frame();
    EXPECT_EQ(0u, pictures()) << "the picture goes with the doll";
    AgentView::AvContextGet()->OnCharacterDestroyed(m_character);
    AgentView::AvCharSetModelBuilder(nullptr);
}

// Stereo rendering is off on this platform's devices; a device that reports
// it on gives every drawn part of the doll's model the stereo depth.
TEST_F(HdPaperDollTest, WithStereoRenderingOnTheDollsPartsTakeTheStereoDepth) {
    CGrTestDevice device;
    ASSERT_TRUE(device.Get());
    // The projection the game's view leaves current.
    GrTransIdentity(GR_TRANSFORM_PROJECTION);
    GrTransPerspective(GR_TRANSFORM_PROJECTION, {-1.0f, -1.0f, 1.0f, 1.0f}, 1.0f, 1000.0f);
    ModelTest::CMemoryAssets assets;
    // A mesh with a material, so that the model has something to draw.
    assets.Put(u"drawn.mdl", ModelTest::EffectModelFile("drawn", [](NModel::CModelFileWriter&) {}));
    CSpeciesCopies copies;
    copies.path = u"drawn.mdl";
    AgentView::AvCharSetModelBuilder(&copies);
    AgentView::AvContextGet()->OnCharacterCreated(m_character);
    ui.gr.m_acceptForeignTextures = true;
    CPaperDoll* doll = Open();
    ASSERT_TRUE(doll && doll->IsReady());
    // A doll laid out without area has no projection and renders nothing.
    const FrameId dollFrame = FrameGetChild(m_frame, 0);
    const FrameLayoutRec empty = {0.0f, 0.0f, {0.0f, 0.0f, 0.0f, 0.0f}};
    // Lays the doll out with no area and advances it, to show that this passes without a picture;
    // the real placement follows.
    Send(dollFrame, FRAME_MSG_LAYOUT, &empty);
    Send(dollFrame, FRAME_MSG_ADVANCE);
    FrameSetPlacement(m_frame, {0.0f, 0.0f}, {200.0f, 300.0f});
    ui.Frame();
    EXPECT_EQ(0u, doll->GetStereoPartCount()) << "stereo is off";

    GrSetModeMetricEx(GR_MODE_WINDOWED, GR_METRIC_STEREO, 1, 0);
    GrSetStereoParam(10.0f);
    ui.Frame();
    // Confirms that the device took the setting, so a failure of the next check points at the
    // doll.
    EXPECT_EQ(1u, GrGetMetric(GR_METRIC_STEREO));
    // The number of parts depends on the model, so at least one is asked for.
    EXPECT_GE(doll->GetStereoPartCount(), 1u);
    GrSetModeMetricEx(GR_MODE_WINDOWED, GR_METRIC_STEREO, 0, 0);
    ui.Frame();
    // The count falls back to 0, so it describes the latest frame and is not a running total.
    EXPECT_EQ(0u, doll->GetStereoPartCount());

    FrameDestroy(m_frame);
    m_frame = 0;
    AgentView::AvContextGet()->OnCharacterDestroyed(m_character);
    AgentView::AvCharSetModelBuilder(nullptr);
}

// The copy is drawn by the doll's own camera: whatever the world's view and
// the copy's place in the world, each frame stands it before that camera
// at the race's distance, turned as the player turned it, and draws its
// parts as their materials say.
TEST_F(HdPaperDollTest, TheCopyStandsBeforeTheDollsCameraAndTurnsWithIt) {
    CGrTestDevice device;
    ASSERT_TRUE(device.Get());
    GrTransIdentity(GR_TRANSFORM_PROJECTION);
    GrTransPerspective(GR_TRANSFORM_PROJECTION, {-1.0f, -1.0f, 1.0f, 1.0f}, 1.0f, 1000.0f);
    ModelTest::CMemoryAssets assets;
    assets.Put(u"drawn.mdl", ModelTest::EffectModelFile("drawn", [](NModel::CModelFileWriter&) {}));
    CSpeciesCopies copies;
    copies.path = u"drawn.mdl";
    AgentView::AvCharSetModelBuilder(&copies);
    AgentView::AvContextGet()->OnCharacterCreated(m_character);
    ui.gr.m_acceptForeignTextures = true;
    CPaperDoll* doll = Open();
    ASSERT_TRUE(doll && doll->IsReady());
    ASSERT_EQ(1u, copies.made.size());
    NModel::CModel* model = copies.made[0];
    // The render flags its materials gave the parts; the doll keeps them,
    // as they choose the shaders that draw each part.
    auto partFlags = [&] {
        // Collects the parts anew on each call, one entry per submodel in draw order, so two
        // results can be compared position by position.
        TFArray<CIGrModel*> parts;
        model->CollectDrawModels(&parts);
        std::vector<uint32_t> flags;
        for (CIGrModel* part : parts)
            for (uint32_t i = 0; i < part->SubmodelCount(); ++i)
                flags.push_back(GrSubmodelRenderDataGetRenderFlags(part->Sub(i).renderData));
        return flags;
    };
    const std::vector<uint32_t> materialFlags = partFlags();
    // Two empty lists would compare equal later and prove nothing.
    ASSERT_FALSE(materialFlags.empty());
    // Where the world left the copy does not matter.
    Mat34 away;
    MathMat34FromTranslation(&away, {250.0f, -40.0f, 12.0f});
    model->SetTransform(&away);
    FrameSetPlacement(m_frame, {0.0f, 0.0f}, {200.0f, 300.0f});
    ui.Frame();

    const PlaneF* planes = nullptr;
    const Vec3* points = nullptr;
    GrCameraGetPlanes(doll->GetCamera(), &planes, &points);
    ASSERT_TRUE(points);
    // The first of the camera's points is taken as the eye, and copied so that it does not depend
    // on the camera's array.
    const Vec3 eye = points[0];
    auto placed = [&](float row0[4], float row1[4], float row2[4]) {
        model->GetTransformRows(row0, row1, row2);
        // The transform is three rows of four, with the position in the fourth column.
        return Vec3{row0[3], row1[3], row2[3]};
    };
    float r0[4], r1[4], r2[4];
    const Vec3 at = placed(r0, r1, r2);
    const float distance = PaperDollRaceCamera(m_character->GetCoreStats()->GetRace()).distance;
    const Vec3 apart = {at.x - eye.x, at.y - eye.y, at.z - eye.z};
    // The tolerance is half the distance, because the copy's origin need not lie on the line of
    // sight. With a distance of 100, anything from 50 to 150 passes.
    EXPECT_NEAR(distance, std::sqrt(apart.x * apart.x + apart.y * apart.y + apart.z * apart.z), distance * 0.5f)
        << "the copy at (" << at.x << ", " << at.y << ", " << at.z << "), the eye at (" << eye.x << ", " << eye.y
        << ", " << eye.z << ")";
    // For a turn about the upright axis this element is the cosine of the angle, so no turn gives
    // cos 0 = 1.
    EXPECT_NEAR(1.0f, r0[0], 1e-4f) << "not turned yet";
    EXPECT_EQ(materialFlags, partFlags()) << "the parts draw with their materials' flags";

    const FrameId dollFrame = FrameGetChild(m_frame, 0);
    FrameMouseMsg drag = {};
    // At 0.003 per unit, 500 units turn the copy by 1.5 radians. The cosine is then about 0.07,
    // far enough from 1 to show the turn.
    drag.x = 500.0f;
    Send(dollFrame, FRAME_MSG_MOUSE_RELATIVE, &drag);
    ui.Frame();
    float t0[4], t1[4], t2[4];
    const Vec3 turnedAt = placed(t0, t1, t2);
    EXPECT_NEAR(std::cos(doll->GetRotation()), t0[0], 1e-3f) << "the copy turns with the drag";
    EXPECT_NEAR(at.z, turnedAt.z, 1e-3f) << "in the same place";

    FrameDestroy(m_frame);
    m_frame = 0;
    AgentView::AvContextGet()->OnCharacterDestroyed(m_character);
    AgentView::AvCharSetModelBuilder(nullptr);
}
