// The tooltips of hovered chat links: a skill's is the skill tooltip of that
// skill; a link without an item, skill or trait gets none.

#include "Game/Ui/Widgets/ToolTip/TtDataLink.h"

#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/Skillbar/SbTestSupport.h"
#include "Game/Ui/Widgets/ToolTip/SkillTip.h"

#include <gtest/gtest.h>

namespace {

// One object plays the link, its item and its skill, and the definitions given to the constructor
// decide which of them it admits to. AsTrait is left to the base, so a link built with two null
// definitions offers neither item nor skill.
class CFakeLink final : public DataLinkClient::IData,
                        public DataLinkClient::IDataItem,
                        public DataLinkClient::IDataSkill {
public:
    CFakeLink(uint32_t type, const Content::CItemDef* item, const Content::CSkillDef* skill)
        : m_type(type), m_item(item), m_skill(skill) {}
    // Reference counting does nothing because the links are locals of the test.
    void Release() override {}
    void AddRef() override {}
    uint32_t GetRefCount() const override { return 1; }
    void GetColor(uint8_t out[4]) const override { out[0] = out[1] = out[2] = out[3] = 0; }
    const wchar* GetText() const override { return u""; }
    uint32_t GetType() const override { return m_type; }
    // Returning null without a definition sends TtDataLinkCreate on to its next kind.
    DataLinkClient::IDataItem* AsItem() override { return m_item ? this : nullptr; }
    DataLinkClient::IDataSkill* AsSkill() override { return m_skill ? this : nullptr; }
    const Content::CItemDef* GetItemDef() const override { return m_item; }
    const Content::CSkillDef* GetSkillDef() const override { return m_skill; }

private:
    uint32_t m_type;
    const Content::CItemDef* m_item;
    const Content::CSkillDef* m_skill;
};

class TtDataLinkTest : public SbTest::CControlledFixture {};

TEST_F(TtDataLinkTest, ASkillShowsItsSkillTooltipAndAUserNone) {
    Content::CSkillDef skill = {};
    skill.m_header.m_contentType = Content::CSkillDef::TYPE;
    skill.m_TextName = 300;
    CFakeLink skillLink(DATA_LINK_SKILL, nullptr, &skill);
    CFakeLink userLink(DATA_LINK_USER, nullptr, nullptr);

    TtDataLinkCreate(parent, 8, &skillLink);
    const auto* tip = Ui::Tooltip::CSkillTipFrame::FromFrameId(CtlTooltipGetContent(FrameGetChild(parent, 8)));
    // Stops the test here on a missing tip, since the next lines dereference it.
    ASSERT_NE(nullptr, tip);
    ASSERT_NE(nullptr, tip->GetSkill());
    EXPECT_EQ(300u, tip->GetSkill()->m_TextName);
    // Child code 9 is used by no other dialog here, so a 0 from the lookup shows that the user
    // link created nothing.
    TtDataLinkCreate(parent, 9, &userLink);
    EXPECT_EQ(0u, FrameGetChild(parent, 9));
}

}  // namespace
