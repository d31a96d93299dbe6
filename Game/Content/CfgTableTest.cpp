#include "Game/Content/CfgTable.h"

#include "Core/Platform/Common/Mem.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentLoader.h"
#include "Game/Content/ContentTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <string>

using namespace Content;
using TestSupport::CLogLines;

namespace {


class CfgTable : public ::testing::Test {
protected:
    CLogLines m_log;
    void SetUp() override {
        ContentContextSet(&m_empty);
    }
    void TearDown() override {
        ContentContextSet(nullptr);
    }
    IContext m_empty;
};

CPool* LoadConfiguration() {
    ContentTest::CFileWriter file(u"Vlm.Common.Configuration");
    file.Def(u"ConfigurationDef", {{u"Name", u"Skill Point On Level Minimum Level"}, {u"Type", u"Integer"},
                                   {u"Value", u"9"}});
    file.Def(u"ConfigurationDef", {{u"Name", u"Rally Health Percent"}, {u"Type", u"Integer"}, {u"Value", u"30"}});
    file.Def(u"ConfigurationDef", {{u"Name", u"Skillbar Slot Min Level Elite"}, {u"Type", u"Integer"},
                                   {u"Value", u"-4"}});
    file.Def(u"ConfigurationDef", {{u"Name", u"Skill Fear"}, {u"Type", u"Integer"}, {u"Value", u"1"}});
    file.Def(u"SkillDef", {{u"Type", u"Buff"}, {u"Name", u"Condition Fear"}, {u"DataId", u"3"}});
    const std::vector<uint8_t> bytes = file.Bytes();
    const ContentFile one = {u"Vlm.Common.Configuration", static_cast<uint32_t>(bytes.size()), bytes.data()};
    return ContentLoadFiles(CONTENT_POOL_COMMON, nullptr, 1, &one, {0, nullptr});
}

TEST_F(CfgTable, DefaultsWithoutContent) {
    const ParamValue* value = CfgTableGetValue(130, CONTENT_TYPE_INTEGER);
    EXPECT_EQ(CONTENT_TYPE_INTEGER, value->type);
    EXPECT_EQ(5u, ContentVariantGetU32(value));
    const std::vector<std::string> lines = m_log.Lines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("2:CfgTable: Unable to find Vlm.Common.Configuration.Skill Point On Level Minimum Level or type "
              "mismatch, using default value.",
              lines[0]);

    EXPECT_FLOAT_NEAR(0.04f, ContentVariantGetFloat(CfgTableGetValue(16, CONTENT_TYPE_NUMBER)));
    EXPECT_EQ(15000u, ContentVariantGetTime(CfgTableGetValue(14, CONTENT_TYPE_TIME)));
    EXPECT_EQ(0u, ContentVariantGetTime(CfgTableGetValue(45, CONTENT_TYPE_TIME)));
    EXPECT_EQ(7u, ConfigGetInt(161));
    EXPECT_EQ(std::u16string(u"Vlm.Common.Configuration.TvT.Siege Suit Transform"), CfgTableGetName(162));
    EXPECT_EQ(std::u16string(u"Vlm.Common.AchievementCategory.Monthly Feats"), CfgTableGetName(1));
    EXPECT_EQ(nullptr, CfgTableGetName(163));
}

TEST_F(CfgTable, ContentValuesAndTypeMismatch) {
    ContentTest::CPoolContext context(LoadConfiguration());
    ContentContextSet(&context);
    EXPECT_EQ(9u, ConfigGetInt(130));
    // Key 99 is a Number: an Integer definition of that name gives the default.
    EXPECT_FLOAT_NEAR(25.0f, ContentVariantGetFloat(CfgTableGetValue(99, CONTENT_TYPE_NUMBER)));
    EXPECT_TRUE(m_log.Has("CfgTable: Unable to find Vlm.Common.Configuration.Rally Health Percent"));
    // A negative value from the content falls back instead of stopping.
    m_log.Clear();
    EXPECT_EQ(30u, ConfigGetInt(131));
    EXPECT_TRUE(m_log.Has("2:CfgTable: Vlm.Common.Configuration.Skillbar Slot Min Level Elite is negative"));
}

TEST_F(CfgTable, DefinitionsMissingOrMistypedAreNull) {
    uint32_t isConfiguration = 7;
    EXPECT_EQ(nullptr, CfgTableGetDef(18, CONTENT_TYPE_SKILL, &isConfiguration));
    EXPECT_TRUE(m_log.Has("2:CfgTable: Unable to find Vlm.Common.Configuration.Condition Fear in content."));
    EXPECT_TRUE(m_log.Has("2:CfgTable: Could not find specified content object."));

    ContentTest::CPoolContext context(LoadConfiguration());
    ContentContextSet(&context);
    const IContentDef* fear = CfgTableGetDef(18, CONTENT_TYPE_SKILL, &isConfiguration);
    ASSERT_NE(nullptr, fear);
    EXPECT_EQ(CONTENT_TYPE_SKILL, fear->GetContentType());
    EXPECT_EQ(0u, isConfiguration);
    // A ConfigurationDef holding an Integer where a Skill is asked for.
    m_log.Clear();
    EXPECT_EQ(nullptr, CfgTableGetDef(110, CONTENT_TYPE_SKILL, &isConfiguration));
    EXPECT_TRUE(m_log.Has("(configurationDef->GetType() == contentType)"));
}

TEST(CfgTableDeath, CallerMistakesStop) {
    EXPECT_DEATH(ConfigGetInt(99), "configMapping.contentType == contentType");
    EXPECT_DEATH(CfgTableGetValue(0, CONTENT_TYPE_INTEGER), "configMapping.config == config");
}

}  // namespace
