#pragma once
// Test support of the skill bar family: a fixture on the frame harness with
// a controlled player character that has its skill bar.

#include "Engine/Controls/CtlTestSupport.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Param/Param.h"
#include "Game/Param/ParamInternal.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefInternal.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Skillbar/SbSlot.h"

#include <gtest/gtest.h>

#include <string>

namespace SbTest {

// A skill definition with an ability part.
struct CAbilitySkill {
    CAbilitySkill() {
        record.name = u"SkillAbility";
        ability.m_record = &record;
        skill.m_TypePart = &ability;
        skill.m_header.m_contentType = Content::CSkillDef::TYPE;
    }
    CAbilitySkill(const CAbilitySkill&) = delete;
    CAbilitySkill& operator=(const CAbilitySkill&) = delete;

    Content::TypeRecord record = {};
    Content::CSkillAbility ability = {};
    Content::CSkillDef skill = {};
};

// A 52 x 52 skill bar slot of the character (child code slot + 10).
inline FrameId MakeSlot(FrameId parent, CharClient::ICharacter* character, uint32_t slot, uint32_t styles = 0x10) {
    using namespace Ui::Skillbar;
    const FrameId id =
        FrameCreate(parent, styles, static_cast<int32_t>(slot + 10), &CSkillbarSlotFrame::Proc, nullptr);
    FrameSendMsg(id, SKILLBAR_SLOT_MSG_SET_SLOT, FrameParam(slot), nullptr);
    FrameSendMsg(id, SKILLBAR_SLOT_MSG_SET_CHARACTER, character, nullptr);
    FrameSetPlacement(id, {0, 0}, {52, 52});
    return id;
}

class CControlledFixture : public CtlTest::CFixture {
protected:
    explicit CControlledFixture(std::vector<std::u16string> texts = {})
        : CFixture(std::move(texts)), m_self(3, CharTest::PlayerWord(2)) {
        ParamResetForTest(m_line.data(), 0, nullptr);
        ParamInit();
        PrefResetForTest();
        PrefInit();
    }
    ~CControlledFixture() override {
        PrefResetForTest();
        ParamResetForTest(nullptr, 0, nullptr);
    }
    void SetUp() override {
        CFixture::SetUp();
        m_context->PlayerCreate(2, u"Ann", Guid{});
        m_character = m_context->CharacterCreate(&m_self);
        ASSERT_TRUE(m_character && m_character->Finalize());
        m_context->PlayerFind(2)->TakeControl(m_character);
        ASSERT_TRUE(m_character->CreateSkillbar());
    }
    // The widgets go before the character they observe.
    void TearDown() override {
        FrameDestroy(parent);
        CFixture::TearDown();
    }

    std::u16string m_line = u"vl";
    McTest::CRecordingMaterialCache materials;
    CharTest::CContextScope m_context;
    CharTest::CFakeAgent m_self;
    CharClient::CCharacter* m_character = nullptr;
};

}  // namespace SbTest
