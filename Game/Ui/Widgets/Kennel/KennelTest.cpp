/*
 * Drives the kennel widgets through frame messages and checks their state, coded texts, rectangles
 * and the messages they send. The fixture supplies a character with a kennel, a pet character
 * owned by it, a map and a content list that the picker can walk. Tests change the kennel directly
 * and then look at what the widgets made of it; clicks and child notifications are put in by hand.
 * Companions have to be added before a picker opens, since it reads the content at that moment.
 * Layout tests run a frame before they read rectangles.
 */
#include "Game/Ui/Widgets/Kennel/Kennel.h"

#include "Engine/Controls/CtlText.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Char/CharSkillbarTestSupport.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Mission/MissionTestSupport.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/DialogManager/DialogMgrTestSupport.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Dialog/DlgInventoryTestSupport.h"
#include "Game/Ui/Widgets/NameCreator/NameCreator.h"
#include "Services/File3/FileArchive.h"

#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Ui::Kennel;
using Ui::SimpleImage::CSimpleImageFrame;

// The flag values are written out again instead of taken from Kennel.h, so a changed constant
// there makes the picker and kind tests fail.
constexpr uint32_t AQUATIC = 0x2;
constexpr uint32_t LAND = 0x800000;
// These ids are compared with the first two bytes of a sent message, see Sent.
constexpr uint16_t MSG_COMPANION_IN_SLOT = 165;
constexpr uint16_t MSG_PET_RENAME = 47;
constexpr uint16_t MSG_PET_SWAP = 41;
constexpr AgentId PET_AGENT = 9;

// The companions the content iterates over.
class CCompanionContent final : public Content::IContext {
public:
    // The object installs itself as the content context and clears it on destruction, so one
    // instance at a time can be in use.
    CCompanionContent() { ContentContextSet(this); }
    ~CCompanionContent() override { ContentContextSet(nullptr); }
    const Content::IContentDef* Iterate(uint32_t type, uint32_t* iterator) override {
        // The iterator is a plain index. With two companions the calls return index 0, then index
        // 1, and null once it has reached 2. Asking for another content type gives null at once.
        if (type != Content::CCompanionDef::TYPE || *iterator >= companions.size())
            return nullptr;
        return &companions[(*iterator)++]->m_header;
    }
    // A pet companion of a new species with the flags.
    Content::CCompanionDef* Add(uint32_t dataId, uint32_t speciesFlags, const wchar* portrait,
                                uint32_t type = CharClient::CHAR_KENNEL_COMPANION_KIND_PET) {
        // Each companion gets a species of its own, so a test can change the flags, name or
        // presence of one without touching another.
        auto species = std::make_unique<Content::CSpeciesDef>();
        species->m_header.m_contentType = Content::CSpeciesDef::TYPE;
        species->m_Flags = speciesFlags;
        auto companion = std::make_unique<Content::CCompanionDef>();
        companion->m_header.m_contentType = Content::CCompanionDef::TYPE;
        // The data id is what identifies the companion in the sent slot message.
        companion->m_DataId = dataId;
        companion->m_Type = type;
        companion->m_Species.ptr = &species->m_header;
        companion->m_FilePortrait = {portrait, 0};
        // The highlight art is the same for all companions, so it tells that a portrait is
        // highlighted but not whose it is.
        companion->m_FilePortraitHighlight = {u"lit", 0};
        // Both vectors grow together, so species_[0] belongs to the companion added first.
        species_.push_back(std::move(species));
        companions.push_back(std::move(companion));
        return companions.back().get();
    }
    // The elements are held by pointer, so the raw pointers that tests and the kennel keep stay
    // valid when a later Add makes the vector grow.
    std::vector<std::unique_ptr<Content::CCompanionDef>> companions;
    std::vector<std::unique_ptr<Content::CSpeciesDef>> species_;
};

// Gives the coded, not yet decoded, text of a text control. A frame that is no text control and a
// control without text both give an empty string.
std::u16string Coded(FrameId text) {
    TFArray<wchar> out;
    if (auto* control = CtlText::CCtlText::FromFrameId(text))
        control->GetCodedText(&out);
    return out.Count() ? std::u16string(out.Ptr()) : std::u16string();
}

// A missing frame, a frame of another type and an image without a file all give an empty string,
// so a test that needs the image to exist has to compare with a real name.
std::u16string FileOf(FrameId image) {
    const CSimpleImageFrame* frame = CSimpleImageFrame::FromFrameId(image);
    return frame && frame->GetFileName() ? std::u16string(frame->GetFileName()) : std::u16string();
}

// Builds the coded form of plain wording, to compare with texts that the widgets wrap as literals.
std::u16string Literal(const char16_t* text) {
    return TextEncodeIdArgs(49787, {TextParamString(TEXT_PARAM_LITERAL_FIRST, text)});
}

class KennelWidgetTest : public DlgTest::CInventoryFixture {
protected:
    void SetUp() override {
        // Preferences are reset before they are set up, so values left by an earlier test cannot
        // leak in; TearDown resets them once more after the base has finished.
        PrefResetForTest();
        PrefInit();
        CInventoryFixture::SetUp();
        // The kennel has to exist before its pointer is fetched, and the tests keep using this
        // pointer until one of them destroys the kennel.
        ASSERT_TRUE(m_character->CreateKennel(0, 0));
        m_kennel = m_character->GetKennel();
        m_pet = m_context->CharacterCreate(&m_petAgent);
        // The pet gets its core stats before it is finalized; the details frame reads level and
        // attributes from them.
        ASSERT_TRUE(m_pet && m_pet->CreateCoreStats() && m_pet->Finalize());
        // The owner link leads the details frame from the pet to its master's kennel. A test cuts
        // it later to see what happens without a master.
        m_pet->SetOwner(m_agent.GetAgentId());
        m_map.m_header.m_contentType = Content::CMapDef::TYPE;
        // No PvP type is the default because the details hide the charm line on a PvP map.
        m_map.m_PvpGameType = MISSION_PVP_GAME_TYPE_NONE;
        m_mission.m_context.m_mapDef = &m_map.m_header;
    }
    void TearDown() override {
        CInventoryFixture::TearDown();
        PrefResetForTest();
    }
    std::vector<std::vector<uint8_t>> Sent(uint16_t id) const {
        std::vector<std::vector<uint8_t>> out;
        // The id is read low byte first, so a message starting with 165, 0 has id 165. Messages
        // shorter than two bytes are skipped, and the rest keep the order in which they were sent.
        for (const auto& wire : m_host.sent)
            if (wire.size() >= 2 && static_cast<uint16_t>(wire[0] | (wire[1] << 8)) == id)
                out.push_back(wire);
        return out;
    }
    void Notify(FrameId target, int32_t childCode, uint32_t notifyId) {
        // The record looks as if the child itself had notified its parent. This bypasses the
        // child's own state, so even a disabled button can be made to notify.
        FrameNotifyRec rec = {FrameGetChild(target, childCode), childCode, notifyId, 0, nullptr};
        Send(target, FRAME_MSG_CHILD_NOTIFY, &rec, 0);
    }
    // A portrait button of an equip slot whose picker is open.
    FrameId OpenPicker(uint32_t slot) {
        // The button is returned, not the picker, which is found as its child. The child code is
        // always 7, so a test destroys one button before it opens the next.
        const FrameId button = FrameCreate(parent, 0x30, 7, &CKennelPetPortraitButtonFrame::Proc, nullptr);
        auto* portrait = CKennelPetPortraitButtonFrame::FromFrameId(button);
        // The slot has to be set before the notification, because OpenPicker of the widget refuses
        // an unset slot.
        portrait->SetEquipSlot(slot);
        // One test passes the slot count itself; the check keeps that value away from
        // GetCompanionDef.
        portrait->SetPet(slot < 4 ? m_kennel->GetCompanionDef(slot) : nullptr, false);
        Notify(button, PORTRAIT_CHILD_CHOOSE, 3);
        return button;
    }
    std::vector<const CPetCompanionEntry*> Entries(FrameId button) const {
        std::vector<const CPetCompanionEntry*> out;
        // Without a picker the result is empty, which looks the same as a picker without entries.
        const auto* picker = CPetCompanionSelect::FromFrameId(FrameGetChild(button, PORTRAIT_CHILD_PICKER));
        if (!picker)
            return out;
        // Entry codes run from 0 in the order of adding, so index 0 is the first fitting companion
        // and the last index the slot's own.
        for (uint32_t code = 0; code < picker->Grid()->GetEntryCount(); ++code)
            out.push_back(CPetCompanionEntry::FromFrameId(picker->Grid()->GetEntryFrame(code)));
        return out;
    }

    McTest::CRecordingMaterialCache m_cache;
    // The content is a fixture member, so it is in place before SetUp and outlives the frames that
    // TearDown removes.
    CCompanionContent m_content;
    MissionTest::CSlot m_mission;
    Content::CMapDef m_map{};
    CharTest::CFakeAgent m_petAgent{PET_AGENT, CharTest::MonsterWord(7)};
    CharClient::CKennel* m_kennel = nullptr;
    CharClient::CCharacter* m_pet = nullptr;
};

TEST_F(KennelWidgetTest, PickerOffersTheSlotsKindWithPartnerHighlightedAndOwnCompanionLastAndSelected) {
    // For water slot 2 the filter has to drop two of the five: the land species, and the last one,
    // which fits by species but has another companion type.
    Content::CCompanionDef* land = m_content.Add(1, LAND, u"land");
    Content::CCompanionDef* fish = m_content.Add(2, AQUATIC, u"fish");
    Content::CCompanionDef* both = m_content.Add(3, AQUATIC | LAND, u"both");
    Content::CCompanionDef* shark = m_content.Add(4, AQUATIC, u"shark");
    m_content.Add(5, AQUATIC, u"mount", 3);  // not a pet companion
    // The shark is left out here and so becomes the locked entry.
    for (const Content::CCompanionDef* unlocked : {land, fish, both})
        ASSERT_TRUE(m_kennel->UnlockCompanion(unlocked));
    // Slots 2 and 3 are partners, so the picker of slot 2 should highlight the companions of both.
    ASSERT_TRUE(m_kennel->SetPetSlot(3, u"Fin", fish, nullptr));
    ASSERT_TRUE(m_kennel->SetPetSlot(2, u"Jaws", both, nullptr));

    const FrameId water = OpenPicker(2);
    const std::vector<const CPetCompanionEntry*> entries = Entries(water);
    // Fish, both and shark pass the filter, and the slot's own companion is added again: 3 + 1 =
    // 4.
    ASSERT_EQ(4u, entries.size());
    EXPECT_EQ(fish, entries[0]->GetCompanion());
    EXPECT_TRUE(entries[0]->IsHighlighted());  // in the partner slot 3
    EXPECT_EQ(both, entries[1]->GetCompanion());
    EXPECT_TRUE(entries[1]->IsHighlighted());  // in this slot
    EXPECT_EQ(shark, entries[2]->GetCompanion());
    EXPECT_FALSE(entries[2]->IsHighlighted());
    EXPECT_TRUE(entries[2]->IsLocked());
    EXPECT_EQ(both, entries[3]->GetCompanion());  // the slot's own, last
    EXPECT_FALSE(entries[3]->IsHighlighted());      // no pet out: not the active slot
    EXPECT_FALSE(entries[3]->IsLocked());
    const auto* picker = CPetCompanionSelect::FromFrameId(FrameGetChild(water, PORTRAIT_CHILD_PICKER));
    // The own entry, index 3, was the one added as selected.
    EXPECT_EQ(3u, picker->Grid()->GetCurrentIndex());

    // The locked one is darkened and ignores a click; another sends 165 and closes the picker.
    const auto* lockedImage = CSimpleImageFrame::FromFrameId(FrameGetChild(entries[2]->ThisFrame(), 0));
    EXPECT_EQ(13u, lockedImage->GetShader());
    EXPECT_EQ(0xFF464646u, lockedImage->GetColor());
    EXPECT_FLOAT_EQ(0.0f, lockedImage->GetParamVector()[1]);
    EXPECT_EQ(1u, CSimpleImageFrame::FromFrameId(FrameGetChild(entries[0]->ThisFrame(), 0))->GetShader());
    // The picker has to stay open as well: a locked entry stops the click before the grid hears of
    // it.
    Mouse(entries[2]->ThisFrame(), FRAME_MSG_MOUSE_DOWN, 0, true);
    EXPECT_TRUE(Sent(MSG_COMPANION_IN_SLOT).empty());
    EXPECT_NE(0u, FrameGetChild(water, PORTRAIT_CHILD_PICKER));
    Mouse(entries[0]->ThisFrame(), FRAME_MSG_MOUSE_DOWN, 0, true);
    EXPECT_EQ(0u, FrameGetChild(water, PORTRAIT_CHILD_PICKER));
    const auto sent = Sent(MSG_COMPANION_IN_SLOT);
    ASSERT_EQ(1u, sent.size());
    // The first two bytes are the id 165, then comes slot 2 in one byte and the fish's data id 2
    // in four bytes, low byte first.
    EXPECT_EQ((std::vector<uint8_t>{165, 0, 2, 2, 0, 0, 0}), sent[0]);
    // The portrait waits for the kennel's report.
    EXPECT_EQ(u"both", FileOf(FrameGetChild(water, PORTRAIT_CHILD_IMAGE)));
    // The next button uses the same child code under the same parent.
    FrameDestroy(water);

    // A land slot offers the land species and the one of both kinds.
    const FrameId ground = OpenPicker(0);
    const std::vector<const CPetCompanionEntry*> landEntries = Entries(ground);
    // Land and both fit slot 0, and the third entry stands for the slot itself, which holds no
    // companion.
    ASSERT_EQ(3u, landEntries.size());
    EXPECT_EQ(land, landEntries[0]->GetCompanion());
    EXPECT_EQ(both, landEntries[1]->GetCompanion());
    EXPECT_EQ(nullptr, landEntries[2]->GetCompanion());  // the empty slot shows the empty portrait
    EXPECT_EQ(McTest::CRecordingMaterialCache::IdPath(KENNEL_ART_EMPTY_PORTRAIT),
              FileOf(FrameGetChild(landEntries[2]->ThisFrame(), 0)));
}

TEST_F(KennelWidgetTest, ButtonWithoutSlotOpensNoPickerAndSpeciesLessCompanionsAreLeftOutWithALog) {
    // The slot count is also the value a button has before SetEquipSlot, so this covers a button
    // that was not told its slot.
    const FrameId none = OpenPicker(CharClient::CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS);
    EXPECT_EQ(0u, FrameGetChild(none, PORTRAIT_CHILD_PICKER));
    FrameDestroy(none);
    m_content.Add(1, AQUATIC, u"fish");
    // The species link is cut after Add, so the flags would fit but cannot be reached.
    m_content.Add(2, AQUATIC, u"ghost")->m_Species.ptr = nullptr;
    const FrameId water = OpenPicker(2);
    EXPECT_EQ(2u, Entries(water).size());  // the fish and the slot's own
    // One log shows that the ghost's species was looked up once; the empty slot's own entry asks
    // for no species when it is added.
    EXPECT_EQ(1u, m_log.Count("speciesDef", LOG_ERROR));
}

TEST_F(KennelWidgetTest, EntryTooltipShowsTheKindOnlyWhenUnlockedAndClosesOnLeave) {
    Content::CCompanionDef* fish = m_content.Add(1, AQUATIC, u"fish");
    m_content.Add(2, AQUATIC, u"shark");
    ASSERT_TRUE(m_kennel->UnlockCompanion(fish));
    const FrameId water = OpenPicker(2);
    const std::vector<const CPetCompanionEntry*> entries = Entries(water);
    ASSERT_EQ(3u, entries.size());
    // Index 0 is the unlocked fish and index 1 the locked shark. The third entry is the empty
    // slot's and is not hovered here.
    for (int i : {0, 1}) {
        const FrameId entry = entries[i]->ThisFrame();
        Send(entry, FRAME_MSG_MOUSE_OVER, 1, 0);
        const FrameId tip = FrameGetChild(entry, COMPANION_ENTRY_CHILD_TOOLTIP);
        ASSERT_NE(0u, tip);
        // The hover overlay only on the unlocked entry.
        EXPECT_EQ(i == 0, FrameIsShown(FrameGetChild(entry, COMPANION_ENTRY_CHILD_OVERLAY)));
        Send(entry, FRAME_MSG_MOUSE_OVER, 0, 0);
        // The tooltip is gone right after the leave message, with no frame run in between.
        EXPECT_EQ(0u, FrameGetChild(entry, COMPANION_ENTRY_CHILD_TOOLTIP));
        EXPECT_FALSE(FrameIsShown(FrameGetChild(entry, COMPANION_ENTRY_CHILD_OVERLAY)));
    }
}

TEST_F(KennelWidgetTest, EntryTooltipNamesTheSpeciesAsItsLocalisedText) {
    Content::CCompanionDef* fish = m_content.Add(1, AQUATIC, u"fish");
    Content::CCompanionDef* shark = m_content.Add(2, AQUATIC, u"shark");
    // Two different text ids make a name taken from the wrong species show up.
    m_content.species_[0]->m_TextName = 41001;
    m_content.species_[1]->m_TextName = 41002;
    ASSERT_TRUE(m_kennel->UnlockCompanion(fish));
    const FrameId water = OpenPicker(2);
    const std::vector<const CPetCompanionEntry*> entries = Entries(water);
    ASSERT_EQ(3u, entries.size());
    // Hovers the entry and reads the content inside the tooltip frame. No tooltip gives an empty
    // string, which then fails the comparison.
    auto shown = [&](const CPetCompanionEntry* entry) {
        Send(entry->ThisFrame(), FRAME_MSG_MOUSE_OVER, 1, 0);
        const FrameId tip = FrameGetChild(entry->ThisFrame(), COMPANION_ENTRY_CHILD_TOOLTIP);
        return tip ? Coded(CtlTooltipGetContent(tip)) : std::u16string();
    };
    // Unlocked: the name, two separators, the kind, a separator and the
    // special skill (none here).
    std::u16string unlocked = TextEncodeId(41001);
    // The ids 49801 and 49789 are repeated as numbers because their constants live in an unnamed
    // namespace of the widget's source and cannot be reached from here.
    for (uint32_t id : {49801u, 49801u, KENNEL_TEXT_KIND_AQUATIC, 49801u})
        unlocked = TextAppendId(unlocked.c_str(), id);
    unlocked = TextAppendIdArgs(unlocked.c_str(), KENNEL_TEXT_SPECIAL_SKILL,
                                {TextParamString(TEXT_PARAM_SEGMENT_FIRST, TextEncodeId(49789))});
    EXPECT_EQ(fish, entries[0]->GetCompanion());
    EXPECT_EQ(unlocked, shown(entries[0]));
    // Locked: the name alone.
    EXPECT_EQ(shark, entries[1]->GetCompanion());
    EXPECT_EQ(std::u16string(TextEncodeId(41002)), shown(entries[1]));
}

TEST_F(KennelWidgetTest, PageFollowsTheKennelAndClosesWithIt) {
    Content::CCompanionDef* fish = m_content.Add(1, AQUATIC, u"fish");
    m_dialog = CtlDialogCreate(parent, 0x904, 29, 0, &CDialogFrame::Proc, nullptr);
    const FrameId page = CtlDialogGetPageFrame(m_dialog);
    CDialogFrame* kennelPage = CDialogFrame::FromFrameId(page);
    ASSERT_NE(nullptr, kennelPage);
    // The four portraits are the page's children 0 to 3, looked up anew on each call so that no
    // stale pointer is used.
    auto portrait = [&](int32_t i) { return CKennelPetPortraitButtonFrame::FromFrameId(FrameGetChild(page, i)); };
    // No character yet: empty portraits, no details.
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(nullptr, portrait(i)->GetCompanion());
        // The slots are assigned when the page is created, before it knows a character.
        EXPECT_EQ(static_cast<uint32_t>(i), portrait(i)->GetEquipSlot());
    }
    EXPECT_EQ(0u, FrameGetChild(page, KENNEL_CHILD_DETAILS));

    // The slot is filled before the page gets its character, so the page has to read the kennel's
    // present state and cannot wait for a report.
    ASSERT_TRUE(m_kennel->SetPetSlot(2, u"Fin", fish, nullptr));
    CharClient::ICharacter* owner = m_character;
    Send(page, KENNEL_MSG_SET_CHARACTER, owner, 0);
    Send(page, KENNEL_MSG_SET_CHARACTER, owner, 0);  // once subscribed: a second would assert
    EXPECT_EQ(fish, portrait(2)->GetCompanion());
    // A filled slot alone is not highlighted; that takes an active pet.
    EXPECT_FALSE(portrait(2)->IsHighlighted());

    // Here the page has to react to the kennel's own report, as no message is sent to it.
    ASSERT_TRUE(m_kennel->ActivatePet(2, PET_AGENT));
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(i == 2, portrait(i)->IsHighlighted());
    const FrameId details = FrameGetChild(page, KENNEL_CHILD_DETAILS);
    ASSERT_NE(0u, details);
    // The cast makes both sides the same interface pointer, so the comparison is between like
    // addresses.
    EXPECT_EQ(static_cast<CharClient::ICharacter*>(m_pet), CKennelPetDetailsFrame::FromFrameId(details)->GetCharacter());
    // The details were just created; their rectangle is meaningful once a frame has laid them out.
    Frame();
    const RectF pageRect = FrameGetRect(page);
    const RectF detailsRect = FrameGetRect(details);
    EXPECT_FLOAT_NEAR(pageRect.x0 + 105.0f, detailsRect.x0);

    // The slot count with agent 0 means no active pet: the details child is removed altogether,
    // not just hidden.
    ASSERT_TRUE(m_kennel->ActivatePet(CharClient::CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS, 0));
    EXPECT_EQ(0u, FrameGetChild(page, KENNEL_CHILD_DETAILS));
    EXPECT_FALSE(portrait(2)->IsHighlighted());

    // The kennel goes away while the page is still open. A page that missed the report would keep
    // using a destroyed kennel.
    ASSERT_TRUE(m_character->DestroyKennel());
    EXPECT_FALSE(FrameIsValid(page));
}

TEST_F(KennelWidgetTest, PageHasItsLookStacksThePortraitsTenApartAndDrawsItsBackground) {
    Content::CCompanionDef* fish = m_content.Add(1, AQUATIC, u"fish");
    ASSERT_TRUE(m_kennel->SetPetSlot(2, u"Fin", fish, nullptr));
    // The pet is already out when the page gets its character, so the details have to appear
    // without an activation report.
    ASSERT_TRUE(m_kennel->ActivatePet(2, PET_AGENT));
    m_dialog = CtlDialogCreate(parent, 0x904, 29, 0, &CDialogFrame::Proc, nullptr);
    const FrameId page = CtlDialogGetPageFrame(m_dialog);
    CharClient::ICharacter* owner = m_character;
    Send(page, KENNEL_MSG_SET_CHARACTER, owner, 0);
    const CtlDialogMargins margins = CtlDialogGetMargins(m_dialog);
    EXPECT_FLOAT_NEAR(15.0f, margins.left);
    EXPECT_FLOAT_NEAR(15.0f, margins.right);
    EXPECT_FLOAT_NEAR(15.0f, margins.bottom);
    EXPECT_FLOAT_NEAR(30.0f, margins.top);
    const Vec2 native = FrameGetNativeSize(page);
    EXPECT_FLOAT_NEAR(410.0f, native.x);
    EXPECT_FLOAT_NEAR(400.0f, native.y);

    // Earlier material requests are dropped, so the search for the background below counts just
    // those made from here on.
    m_cache.requests.clear();
    FrameSetPlacement(m_dialog, {0.0f, 0.0f}, {500.0f, 500.0f});
    Frame();
    const RectF self = FrameGetRect(page);
    // Y grows upward, so y1 is a top edge and the stack is followed by going down. If a portrait
    // ended at y0 = 320, the next would have to start at 310.
    float top = self.y1;
    for (int32_t i = 0; i < 4; ++i) {
        const RectF r = FrameGetRect(FrameGetChild(page, i));
        EXPECT_FLOAT_NEAR(top, r.y1) << i;
        EXPECT_FLOAT_NEAR(self.x0, r.x0) << i;
        top = r.y0 - 10.0f;
    }
    const RectF details = FrameGetRect(FrameGetChild(page, KENNEL_CHILD_DETAILS));
    EXPECT_FLOAT_NEAR(self.y1 - 15.0f, details.y1);
    EXPECT_FLOAT_NEAR(self.x0 + 105.0f, details.x0);
    wchar path[FILE_ID_PATH_CHARS] = {};
    // The number equals KENNEL_ART_BACKGROUND, written out so that a change of that constant is
    // noticed.
    ASSERT_TRUE(FileMakeIdPath(110851, path));
    bool drawn = false;
    // One request whose first file is the background is enough; other requests may come before or
    // after it.
    for (const auto& request : m_cache.requests)
        drawn = drawn || (!request.files.empty() && request.files[0] == std::u16string(path));
    EXPECT_TRUE(drawn);
}

TEST_F(KennelWidgetTest, DetailsShowThePetAndFollowItsNameAndStats) {
    Content::CCompanionDef* fish = m_content.Add(1, AQUATIC | LAND, u"fish");
    // No place is given for the pet, which leads to the charm wording for a pet without one.
    ASSERT_TRUE(m_kennel->SetPetSlot(1, u"Fin", fish, nullptr));
    ASSERT_TRUE(m_kennel->ActivatePet(1, PET_AGENT));
    // The level is set before the frame exists, so 12 can reach the text just by being read on
    // creation.
    ASSERT_TRUE(m_pet->GetCoreStats()->SetEffectiveLevel(12));
    // The create parameter is read back as an ICharacter pointer, so the cast to that base has to
    // happen here.
    const FrameId id = FrameCreate(parent, 0x30, 5, &CKennelPetDetailsFrame::Proc,
                                   static_cast<CharClient::ICharacter*>(m_pet));
    ASSERT_NE(0u, id);
    EXPECT_EQ(std::u16string(TextEncodeId(KENNEL_TEXT_KIND_BOTH)), Coded(FrameGetChild(id, PET_DETAILS_CHILD_KIND)));
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(47325, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, 12)})),
              Coded(FrameGetChild(id, PET_DETAILS_CHILD_LEVEL)));
    EXPECT_EQ(Literal(u"He's been with you as long as you can remember."),
              Coded(FrameGetChild(id, PET_DETAILS_CHILD_CHARM)));
    EXPECT_EQ(u"fish", FileOf(FrameGetChild(id, PET_DETAILS_CHILD_PORTRAIT)));
    for (uint32_t i = 0; i < PET_DETAILS_ATTRIBUTES; ++i) {
        const auto* stat = CKennelAttributeStat::FromFrameId(
            FrameGetChild(id, PET_DETAILS_CHILD_FIRST_ATTRIBUTE + static_cast<int32_t>(i)));
        ASSERT_NE(nullptr, stat);
        // Attributes are numbered from 1 and children from 10, so child 10 shows attribute 1 and
        // child 16 attribute 7.
        EXPECT_EQ(i + 1, stat->GetAttribute());
    }
    // Each attribute line follows its own attribute.
    auto statValue = [&](uint32_t attribute) {
        // Attribute 2 leads to child 10 + 2 - 1 = 11, whose child 1 holds the value.
        return Coded(FrameGetChild(FrameGetChild(id, PET_DETAILS_CHILD_FIRST_ATTRIBUTE + static_cast<int32_t>(attribute) - 1), 1));
    };
    auto number = [](uint32_t value) {
        return std::u16string(TextEncodeIdArgs(49780, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, value)}));
    };
    // One attribute changes and its neighbour is checked as well, so a row that takes over a value
    // not its own would fail.
    ASSERT_TRUE(m_pet->GetCoreStats()->SetEffectiveAttribute(2, 55));
    EXPECT_EQ(number(55), statValue(2));
    EXPECT_EQ(number(m_pet->GetCoreStats()->GetEffectiveAttribute(1)), statValue(1));

    const FrameId name = FrameGetChild(id, PET_DETAILS_CHILD_NAME);
    ASSERT_TRUE(m_pet->SetCustomName(u"Bubbles"));
    EXPECT_EQ(Literal(u"Bubbles"), Coded(name));
    EXPECT_EQ(name, FrameGetChild(id, PET_DETAILS_CHILD_NAME));  // updated, not rebuilt
    ASSERT_TRUE(m_pet->GetCoreStats()->SetEffectiveLevel(13));
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(47325, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, 13)})),
              Coded(FrameGetChild(id, PET_DETAILS_CHILD_LEVEL)));

    // On a PvP map the charm line is hidden.
    m_map.m_PvpGameType = 1;
    // Changing the map field sends no report, so a level change is used to make the frame refresh.
    ASSERT_TRUE(m_pet->GetCoreStats()->SetEffectiveLevel(14));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(id, PET_DETAILS_CHILD_CHARM)));

    // The server takes the pet from its master: logged, the shown values stay.
    m_pet->SetOwner(0);
    // Again the level report triggers the refresh. The frame cannot reach the master's kennel any
    // more, so it leaves the text at 14 although the level is now 15.
    ASSERT_TRUE(m_pet->GetCoreStats()->SetEffectiveLevel(15));
    EXPECT_EQ(1u, m_log.Count("master does not hold", LOG_ERROR));
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(47325, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, 14)})),
              Coded(FrameGetChild(id, PET_DETAILS_CHILD_LEVEL)));
}

TEST_F(KennelWidgetTest, CharmLineNamesThePlaceAsItsLocalisedText) {
    Content::CCompanionDef* fish = m_content.Add(1, AQUATIC, u"fish");
    Content::CSectorDef grove{};
    grove.m_header.m_contentType = Content::CSectorDef::TYPE;
    grove.m_TextName = 31234;
    Content::CSectorDef unnamed{};
    // Value initialisation leaves the name id at 0, and for such a place the label is expected to
    // stand alone.
    unnamed.m_header.m_contentType = Content::CSectorDef::TYPE;
    const struct {
        const Content::CSectorDef* place;
        std::u16string shown;
    } cases[] = {
        {&grove, TextAppendId(Literal(u"Charmed at: ").c_str(), 31234)},
        {&unnamed, Literal(u"Charmed at: ")},
    };
    for (const auto& c : cases) {
        // The second round overwrites the same slot with another place, so name and companion stay
        // equal and just the place differs.
        ASSERT_TRUE(m_kennel->SetPetSlot(1, u"Fin", fish, &c.place->m_header));
        // In the second round the pet is already out, so it is not activated again.
        if (m_kennel->GetActiveDederaPetCharacter() != m_pet)
            ASSERT_TRUE(m_kennel->ActivatePet(1, PET_AGENT));
        // A fresh frame for each case reads the place on creation; it is destroyed at the end
        // because the next one takes the same child code.
        const FrameId id = FrameCreate(parent, 0x30, 5, &CKennelPetDetailsFrame::Proc,
                                       static_cast<CharClient::ICharacter*>(m_pet));
        ASSERT_NE(0u, id);
        EXPECT_EQ(c.shown, Coded(FrameGetChild(id, PET_DETAILS_CHILD_CHARM))) << c.place->m_TextName;
        FrameDestroy(id);
    }
}

TEST_F(KennelWidgetTest, DetailsLayOutTheirRowsFromTheTop) {
    Content::CCompanionDef* fish = m_content.Add(1, AQUATIC, u"fish");
    ASSERT_TRUE(m_kennel->SetPetSlot(1, u"Fin", fish, nullptr));
    ASSERT_TRUE(m_kennel->ActivatePet(1, PET_AGENT));
    for (const bool pvp : {false, true}) {
        // The map type is set before the frame is created, so no refresh is needed to pick it up.
        m_map.m_PvpGameType = pvp ? 1 : MISSION_PVP_GAME_TYPE_NONE;
        const FrameId id = FrameCreate(parent, 0x30, 5, &CKennelPetDetailsFrame::Proc,
                                       static_cast<CharClient::ICharacter*>(m_pet));
        ASSERT_NE(0u, id);
        EXPECT_FLOAT_NEAR(295.0f, FrameMeasureNativeSize(id, {1000, 1000}).x);
        EXPECT_FLOAT_NEAR(275.0f, FrameMeasureNativeSize(id, {1000, 1000}).y);
        // The frame gets more height than its native 275, which shows that the rows hang from the
        // top edge and do not spread over the space.
        FrameSetPlacement(id, {10.0f, 20.0f}, {295.0f, 600.0f});
        Frame();
        auto rect = [&](int32_t code) { return FrameGetRect(FrameGetChild(id, code)); };
        const RectF whole = FrameGetRect(id);
        const RectF rename = rect(PET_DETAILS_CHILD_RENAME), name = rect(PET_DETAILS_CHILD_NAME);
        const RectF divider = rect(PET_DETAILS_CHILD_DIVIDER), portrait = rect(PET_DETAILS_CHILD_PORTRAIT);
        // Y grows upward, so adding 18 puts the button's top above the frame's own: with the frame
        // ending at 620 the button ends at 638.
        EXPECT_FLOAT_NEAR(whole.y1 + 18.0f, rename.y1);
        EXPECT_FLOAT_NEAR(whole.x0, rename.x0);
        EXPECT_FLOAT_NEAR(whole.y1, name.y1);
        EXPECT_FLOAT_NEAR(rename.x1 + 5.0f, name.x0);
        EXPECT_FLOAT_NEAR(name.y0, divider.y1);
        EXPECT_FLOAT_NEAR(rename.x1, divider.x0);
        EXPECT_FLOAT_NEAR(whole.x1, divider.x1);
        // Kind and level sit at fixed distances below the divider, 140 and 160, and so 20 apart,
        // whatever height the portrait has.
        EXPECT_FLOAT_NEAR(divider.y0 - 140.0f, rect(PET_DETAILS_CHILD_KIND).y1);
        EXPECT_FLOAT_NEAR(divider.y0 - 160.0f, rect(PET_DETAILS_CHILD_LEVEL).y1);
        EXPECT_FLOAT_NEAR(whole.x0, rect(PET_DETAILS_CHILD_LEVEL).x0);
        EXPECT_FLOAT_NEAR(divider.y0 - 15.0f, portrait.y1);
        EXPECT_FLOAT_NEAR(whole.x0, portrait.x0);
        float top = divider.y0 - 25.0f;
        // The heading has code 7 and the attributes start at 10, so the step jumps from 7 to 10
        // and then counts on to 16. That makes eight rows, one under the other without a gap.
        for (int32_t code = PET_DETAILS_CHILD_HEADING; code <= PET_DETAILS_CHILD_FIRST_ATTRIBUTE + 6;
             code = code == PET_DETAILS_CHILD_HEADING ? PET_DETAILS_CHILD_FIRST_ATTRIBUTE : code + 1) {
            EXPECT_FLOAT_NEAR(top, rect(code).y1) << code;
            EXPECT_FLOAT_NEAR(portrait.x1 + 15.0f, rect(code).x0) << code;
            // After the loop this is the lower edge of the last attribute, from which the charm
            // line and the skills are measured.
            top = rect(code).y0;
        }
        const RectF charm = rect(PET_DETAILS_CHILD_CHARM);
        // On a PvP map the line is hidden, yet the skills below are expected at the same distance
        // of 80, so its room stays free.
        EXPECT_EQ(!pvp, FrameIsShown(FrameGetChild(id, PET_DETAILS_CHILD_CHARM)));
        if (!pvp) {
            EXPECT_FLOAT_NEAR(top - 30.0f, charm.y1);
            EXPECT_FLOAT_NEAR(whole.x0, charm.x0);
        }
        float left = whole.x0;
        for (int32_t i = 0; i < PET_DETAILS_SKILLS; ++i) {
            const RectF skill = rect(PET_DETAILS_CHILD_FIRST_SKILL + i);
            EXPECT_FLOAT_NEAR(top - 80.0f, skill.y1) << i;
            EXPECT_FLOAT_NEAR(left, skill.x0) << i;
            EXPECT_FLOAT_NEAR(60.0f, skill.x1 - skill.x0) << i;
            // Four displays of 60 with gaps of 18 start at 0, 78, 156 and 234 from the left and
            // end at 294, just inside the native width of 295.
            left = skill.x1 + 18.0f;
        }
        FrameDestroy(id);
    }
}

TEST_F(KennelWidgetTest, DetailsRenameButtonClickOpensTheRenameDialogForTheActiveSlot) {
    // Records the slots it is asked to open, so a test sees both how often and for which slot the
    // dialog was wanted.
    struct CRenameRecorder final : DialogMgrTest::CNullCommand {
        void OpenPetRename(uint32_t slot) override { slots.push_back(slot); }
        std::vector<uint32_t> slots;
    } scene;
    UiGetDialogMgr()->SetCommand(&scene);
    Content::CCompanionDef* fish = m_content.Add(1, AQUATIC, u"fish");
    ASSERT_TRUE(m_kennel->SetPetSlot(3, u"Fin", fish, nullptr));
    ASSERT_TRUE(m_kennel->ActivatePet(3, PET_AGENT));
    const FrameId id = FrameCreate(parent, 0x30, 5, &CKennelPetDetailsFrame::Proc,
                                   static_cast<CharClient::ICharacter*>(m_pet));
    // Another notification of the button, or a click of another child, opens nothing.
    Notify(id, PET_DETAILS_CHILD_RENAME, 2);
    Notify(id, PET_DETAILS_CHILD_NAME, 3);
    EXPECT_TRUE(scene.slots.empty());
    Notify(id, PET_DETAILS_CHILD_RENAME, 3);
    // The button passes no slot of its own; 3 has to come from the kennel's active slot. One
    // element means one call.
    EXPECT_EQ((std::vector<uint32_t>{3}), scene.slots);
    // The recorder is a local object, so the manager has to let go of it before the test ends.
    UiGetDialogMgr()->SetCommand(nullptr);
}

TEST_F(KennelWidgetTest, SkillDisplayShowsTheSkillTooltipOnlyWithASkillAndWhilePointedAt) {
    Content::CSkillDef skill{};
    skill.m_header.m_contentType = Content::CSkillDef::TYPE;
    const FrameId id = FrameCreate(parent, 0x30, 4, &CSkillDisplayFrame::Proc, nullptr);
    CSkillDisplayFrame* display = CSkillDisplayFrame::FromFrameId(id);
    // The size differs from the default of 48, so the measured 60 can come just from this call.
    display->SetSize(60.0f);
    EXPECT_FLOAT_NEAR(60.0f, FrameMeasureNativeSize(id, {500, 500}).x);
    // Without a skill, hovering must not create child 1.
    Send(id, FRAME_MSG_MOUSE_OVER, 1, 0);
    EXPECT_EQ(0u, FrameGetChild(id, 1));
    Send(id, FRAME_MSG_MOUSE_OVER, 0, 0);
    // The skill is handed on to the image in child 0, which the next check reads directly.
    display->SetSkill(&skill);
    EXPECT_EQ(&skill, Ui::SkillImage::CSkillImage::FromFrameId(FrameGetChild(id, 0))->GetSkill());
    Send(id, FRAME_MSG_MOUSE_OVER, 1, 0);
    EXPECT_NE(0u, FrameGetChild(id, 1));
    Send(id, FRAME_MSG_MOUSE_OVER, 0, 0);
    Frame();
    // After leaving, the tooltip may be gone already or still be wiping out; both count as closed.
    EXPECT_TRUE(!FrameGetChild(id, 1) || CtlDialogGetWipeState(FrameGetChild(id, 1)) == WIPE_STATE_OUT);
}

TEST_F(KennelWidgetTest, KindTextsAndSlotsFollowTheSpeciesFlags) {
    // Without any flag the text falls back to land, although such a species fits no slot: the text
    // and the slot rule are separate decisions.
    const struct {
        uint32_t flags;
        uint32_t text;
        bool land, water;
    } cases[] = {
        {AQUATIC | LAND, KENNEL_TEXT_KIND_BOTH, true, true},
        {AQUATIC, KENNEL_TEXT_KIND_AQUATIC, false, true},
        {LAND, KENNEL_TEXT_KIND_LAND, true, false},
        {0, KENNEL_TEXT_KIND_LAND, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text, KennelKindText(c.flags)) << c.flags;
        // Slots 0 and 1 are checked against the land column, 2 and 3 against the water column.
        for (uint32_t slot = 0; slot < 4; ++slot)
            EXPECT_EQ(slot < 2 ? c.land : c.water, KennelSpeciesFitsSlot(c.flags, slot)) << c.flags << " " << slot;
        // Slot 4 is the first one out of range and has to be refused for any flags.
        EXPECT_FALSE(KennelSpeciesFitsSlot(c.flags, 4));
    }
}

TEST_F(KennelWidgetTest, RenameSendsTheEnteredNameByButtonOrEnterAndOnlyWhenThereIsOne) {
    Content::CCompanionDef* fish = m_content.Add(1, AQUATIC, u"fish");
    // The pet has no name, so the dialog opens with an empty entry and a disabled button.
    ASSERT_TRUE(m_kennel->SetPetSlot(2, nullptr, fish, nullptr));
    uint32_t slot = 2;
    // The page parameter is the address of the slot number, from which the page takes its equip
    // slot.
    m_dialog = CtlDialogCreate(parent, 0x914, 38, 0, &CPetRenameFrame::Proc, &slot);
    const FrameId page = CtlDialogGetPageFrame(m_dialog);
    ASSERT_NE(nullptr, CPetRenameFrame::FromFrameId(page));
    EXPECT_EQ(2u, CPetRenameFrame::FromFrameId(page)->GetEquipSlot());
    const FrameId send = FrameGetChild(page, RENAME_CHILD_SEND);
    const FrameId entry = FrameGetChild(page, RENAME_CHILD_NAME);
    EXPECT_FALSE(FrameIsEnabled(send));  // no name yet
    // Both ways of sending are tried by hand although the button is disabled, so the check for a
    // name has to be made when sending too.
    Notify(page, RENAME_CHILD_SEND, 3);
    Notify(page, RENAME_CHILD_NAME, 5);
    EXPECT_TRUE(Sent(MSG_PET_RENAME).empty());

    FrameSendMsg(entry, Ui::NAME_CREATOR_MSG_SET_TEXT, u"Nemo", nullptr);
    // Notification 3 of the entry reports a changed text, upon which the page enables the button.
    Notify(page, RENAME_CHILD_NAME, 3);
    EXPECT_TRUE(FrameIsEnabled(send));
    Notify(page, RENAME_CHILD_NAME, 5);  // Enter in the entry
    auto sent = Sent(MSG_PET_RENAME);
    ASSERT_EQ(1u, sent.size());
    ASSERT_GE(sent[0].size(), 3u);
    // The byte after the two id bytes is the equip slot.
    EXPECT_EQ(2u, sent[0][2]);
    // The length with a name of four characters is kept to compare with a longer name below.
    const size_t shortWire = sent[0].size();

    // A name longer than the 20-character destination is not sent.
    m_dialog = CtlDialogCreate(parent, 0x914, 38, 0, &CPetRenameFrame::Proc, &slot);
    const FrameId again = CtlDialogGetPageFrame(m_dialog);
    const FrameId longEntry = FrameGetChild(again, RENAME_CHILD_NAME);
    // These are 26 letters against the limit of 20. The count of sent messages has to stay at 1
    // instead of a cut name going out.
    FrameSendMsg(longEntry, Ui::NAME_CREATOR_MSG_SET_TEXT, u"Abcdefghijklmnopqrstuvwxyz", nullptr);
    Notify(again, RENAME_CHILD_SEND, 3);
    EXPECT_EQ(1u, Sent(MSG_PET_RENAME).size());
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(again, RENAME_CHILD_SEND)));
    // A shorter name in the same page can be sent again, so the refused one leaves the dialog
    // usable.
    FrameSendMsg(longEntry, Ui::NAME_CREATOR_MSG_SET_TEXT, u"Marlin", nullptr);
    Notify(again, RENAME_CHILD_SEND, 3);
    sent = Sent(MSG_PET_RENAME);
    ASSERT_EQ(2u, sent.size());
    // A character takes two bytes, so six letters instead of four make the message 2 * 2 = 4 bytes
    // longer.
    EXPECT_EQ(shortWire + 2 * (6 - 4), sent[1].size());
}

TEST_F(KennelWidgetTest, RenameOpensWithThePetsNameAndTheButtonSendsTheSame) {
    Content::CCompanionDef* fish = m_content.Add(1, AQUATIC, u"fish");
    ASSERT_TRUE(m_kennel->SetPetSlot(3, u"Dory", fish, nullptr));
    uint32_t slot = 3;
    m_dialog = CtlDialogCreate(parent, 0x914, 38, 0, &CPetRenameFrame::Proc, &slot);
    const FrameId page = CtlDialogGetPageFrame(m_dialog);
    // The button is enabled from the start, with no notification from the entry, because the pet's
    // present name already counts as one.
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(page, RENAME_CHILD_SEND)));
    wchar name[32] = {};
    // The first parameter is the room in the buffer and the second the buffer itself.
    FrameSendMsg(FrameGetChild(page, RENAME_CHILD_NAME), Ui::NAME_CREATOR_MSG_GET_NAME, 32, name);
    EXPECT_EQ(u"Dory", std::u16string(name));
    // The unchanged name is sent as well; the page does not compare it with the old one.
    Notify(page, RENAME_CHILD_SEND, 3);
    const auto sent = Sent(MSG_PET_RENAME);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(3u, sent[0][2]);

    // The kennel gone meanwhile: the send is logged and nothing goes out.
    m_dialog = CtlDialogCreate(parent, 0x914, 38, 0, &CPetRenameFrame::Proc, &slot);
    const FrameId again = CtlDialogGetPageFrame(m_dialog);
    // The kennel is destroyed after the page has opened, so the page has to look for it again when
    // sending.
    ASSERT_TRUE(m_character->DestroyKennel());
    Notify(again, RENAME_CHILD_SEND, 3);
    EXPECT_EQ(1u, Sent(MSG_PET_RENAME).size());
    EXPECT_EQ(1u, m_log.Count("kennel does not hold", LOG_ERROR));
}

TEST_F(KennelWidgetTest, UnlockNoticeShowsTheLastCompanionAndEquipsWithTheFlag) {
    Content::CCompanionDef* fish = m_content.Add(1, AQUATIC, u"fish");
    Content::CCompanionDef* dog = m_content.Add(2, LAND, u"dog");
    m_dialog = CtlDialogCreate(parent, 4, 5, 0, &CCompanionUnlockedFrame::Proc, nullptr);
    const FrameId page = CtlDialogGetPageFrame(m_dialog);
    FrameSendMsg(m_dialog, COMPANION_UNLOCKED_MSG_SET, fish, nullptr);
    // The messages go to the dialog, not to the page, and the second replaces the first companion,
    // whose texts and portrait must not remain.
    FrameSendMsg(m_dialog, COMPANION_UNLOCKED_MSG_SET, dog, nullptr);
    EXPECT_EQ(dog, CCompanionUnlockedFrame::FromFrameId(page)->GetCompanion());
    EXPECT_EQ(u"dog", FileOf(FrameGetChild(page, UNLOCKED_CHILD_PORTRAIT)));
    EXPECT_EQ(std::u16string(TextEncodeId(KENNEL_TEXT_KIND_LAND)), Coded(FrameGetChild(page, UNLOCKED_CHILD_KIND)));
    // No special skill: the empty text and an empty first skill display.
    EXPECT_EQ(std::u16string(TextEncodeId(49800)), Coded(FrameGetChild(page, UNLOCKED_CHILD_SPECIAL)));
    EXPECT_EQ(nullptr,
              CSkillDisplayFrame::FromFrameId(FrameGetChild(page, UNLOCKED_CHILD_FIRST_SKILL))->GetSkill());
    Notify(page, UNLOCKED_CHILD_EQUIP, 3);
    const auto sent = Sent(MSG_PET_SWAP);
    ASSERT_EQ(1u, sent.size());
    // After the id 41 there is one byte, the flag 1. The companion itself is not named in the
    // message.
    EXPECT_EQ((std::vector<uint8_t>{41, 0, 1}), sent[0]);
}

// The species, the special skill and the description are content texts:
// the notice shows them localised, not their codes as literal characters.
TEST_F(KennelWidgetTest, UnlockNoticeShowsTheContentTextsLocalised) {
    CharTest::CSkills skills;
    Content::CSkillDef* special = skills.Ability(1);
    // The three texts get different ids, so a text shown in the wrong place fails the comparison.
    special->m_TextName = 41010;
    Content::CCompanionDef* fish = m_content.Add(1, AQUATIC, u"fish");
    m_content.species_[0]->m_TextName = 41001;
    fish->m_TextDescription = 41002;
    fish->m_DederaPetSpecialSkill.ptr = &skills.EverySlot(special)->m_header;
    m_dialog = CtlDialogCreate(parent, 4, 5, 0, &CCompanionUnlockedFrame::Proc, nullptr);
    const FrameId page = CtlDialogGetPageFrame(m_dialog);
    FrameSendMsg(m_dialog, COMPANION_UNLOCKED_MSG_SET, fish, nullptr);
    // The species' name goes in as a coded segment inside the sentence, which keeps it localised;
    // the skill below is nested the same way.
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(142903, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, TextEncodeId(41001))})),
              Coded(FrameGetChild(page, UNLOCKED_CHILD_SPECIES)));
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(KENNEL_TEXT_SPECIAL_SKILL,
                                              {TextParamString(TEXT_PARAM_SEGMENT_FIRST, TextEncodeId(41010))})),
              Coded(FrameGetChild(page, UNLOCKED_CHILD_SPECIAL)));
    EXPECT_EQ(std::u16string(TextEncodeId(41002)), Coded(FrameGetChild(page, UNLOCKED_CHILD_DESCRIPTION)));
    EXPECT_EQ(special,
              CSkillDisplayFrame::FromFrameId(FrameGetChild(page, UNLOCKED_CHILD_FIRST_SKILL))->GetSkill());
    // The next companion has none: the line goes back to the empty text.
    Content::CCompanionDef* dog = m_content.Add(2, LAND, u"dog");
    // The same page is used again, so text left over from the first companion would show here.
    FrameSendMsg(m_dialog, COMPANION_UNLOCKED_MSG_SET, dog, nullptr);
    EXPECT_EQ(std::u16string(TextEncodeId(49800)), Coded(FrameGetChild(page, UNLOCKED_CHILD_SPECIAL)));
}

// The rename page answers the entry's question for the name kind and no
// other notice; a notice told no companion logs it and keeps its texts.
TEST_F(KennelWidgetTest, RenameAnswersTheNameKindAndANoticeWithoutCompanionShowsNothing) {
    uint32_t slot = 1;
    m_dialog = CtlDialogCreate(parent, 0x914, 38, 0, &CPetRenameFrame::Proc, &slot);
    const FrameId page = CtlDialogGetPageFrame(m_dialog);
    // The start values differ from anything the page should write, so both an answer and a wrongly
    // written one can be seen.
    uint32_t kind = 0, untouched = 7;
    // The last field points to the variable that takes the answer. Notification 4 asks for the
    // kind, and the page writes its answer through the pointer.
    FrameNotifyRec ask = {FrameGetChild(page, RENAME_CHILD_NAME), RENAME_CHILD_NAME, 4, 0, &kind};
    Send(page, FRAME_MSG_CHILD_NOTIFY, &ask, 0);
    EXPECT_EQ(4u, kind);
    // Notification 6 carries a pointer too, and the page has to leave its target alone.
    FrameNotifyRec other = {FrameGetChild(page, RENAME_CHILD_NAME), RENAME_CHILD_NAME, 6, 0, &untouched};
    Send(page, FRAME_MSG_CHILD_NOTIFY, &other, 0);
    EXPECT_EQ(7u, untouched);
    FrameDestroy(m_dialog);

    m_dialog = CtlDialogCreate(parent, 4, 5, 0, &CCompanionUnlockedFrame::Proc, nullptr);
    const FrameId notice = CtlDialogGetPageFrame(m_dialog);
    FrameSendMsg(m_dialog, COMPANION_UNLOCKED_MSG_SET, nullptr, nullptr);
    EXPECT_EQ(1u, m_log.Count("has no companion", LOG_ERROR));
    // The text is the empty one the notice starts with.
    EXPECT_EQ(std::u16string(TextEncodeId(49800)), Coded(FrameGetChild(notice, UNLOCKED_CHILD_SPECIES)));
    // A companion without a species: nothing shown.
    Content::CCompanionDef* stray = m_content.Add(3, AQUATIC, u"stray");
    stray->m_Species.ptr = nullptr;
    // Here the companion exists but its species does not; the page has to stop before it changes
    // the species text or the portrait.
    FrameSendMsg(m_dialog, COMPANION_UNLOCKED_MSG_SET, stray, nullptr);
    EXPECT_EQ(std::u16string(TextEncodeId(49800)), Coded(FrameGetChild(notice, UNLOCKED_CHILD_SPECIES)));
    EXPECT_NE(u"stray", FileOf(FrameGetChild(notice, UNLOCKED_CHILD_PORTRAIT)));
}

}  // namespace

