// The character being made: defaults, limits, presets, biography answers,
// the appearance text and the creation request.

#include "Game/Char/CharCreateContext.h"

#include "Core/Basics/Ref.h"
#include "Core/Common/PropContext.h"
#include "Game/Composite/CompositeAppearance.h"
#include "Game/Composite/CompositeChannels.h"
#include "Game/Composite/CompositeContext.h"
#include "Game/Composite/CpsComposite.h"
#include "Game/Composite/CpsStubCompositeTestSupport.h"
#include "Game/Composite/Data/CpsDataTestSupport.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Services/Token/Token.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Content;


namespace {

constexpr uint32_t RACE = 2;
constexpr uint32_t SEX = 1;
constexpr uint32_t COLOR_SLOTS_PER_DYE = 4;

class CFakeContent final : public Content::IContext {
public:
    CFakeContent() { ContentContextSet(this); }
    ~CFakeContent() override { ContentContextSet(nullptr); }
    void AddNamed(uint32_t type, const wchar* name, const IContentDef* def) { m_byName[{type, name}] = def; }
    void Add(uint32_t type, const IContentDef* def) { m_byType[type].push_back(def); }
    void AddById(uint32_t type, uint32_t id, const IContentDef* def) { m_byId[{type, id}] = def; }
    const IContentDef* FindByDataId(uint32_t type, uint32_t id) override {
        auto found = m_byId.find({type, id});
        return found == m_byId.end() ? nullptr : found->second;
    }
    const IContentDef* FindByName(uint32_t type, const NameKey& name) override {
        auto found = m_byName.find({type, name.str ? name.str : u""});
        return found == m_byName.end() ? nullptr : found->second;
    }
    uint32_t Count(uint32_t type) override { return static_cast<uint32_t>(m_byType[type].size()); }
    const IContentDef* Iterate(uint32_t type, uint32_t* iterator) override {
        auto& list = m_byType[type];
        return *iterator < list.size() ? list[(*iterator)++] : nullptr;
    }

private:
    std::map<std::pair<uint32_t, std::u16string>, const IContentDef*> m_byName;
    std::map<uint32_t, std::vector<const IContentDef*>> m_byType;
    std::map<std::pair<uint32_t, uint32_t>, const IContentDef*> m_byId;
};

std::vector<CharCreate::Request> s_sent;
std::u16string s_sentName;
std::vector<uint8_t> s_sentAnswers;
std::vector<uint8_t> s_sentDyes;
std::vector<uint8_t> s_sentAppearance;

void Capture(const CharCreate::Request& request) {
    s_sent.push_back(request);
    s_sentName = request.name;
    s_sentAnswers.assign(request.answers, request.answers + request.answerBytes);
    s_sentDyes.assign(request.dyes, request.dyes + CharCreate::REQUEST_DYE_BYTES);
    s_sentAppearance.assign(request.appearance, request.appearance + CHAR_CREATE_APPEARANCE_VALUES);
}

// A preset text: the given appearance values, then 236 dyes (slot * 10 + colour slot).
std::u16string PresetText(const std::vector<uint32_t>& values) {
    std::string text = "appearanceV0='";
    for (size_t i = 0; i < values.size(); ++i)
        text += (i ? "," : "") + std::to_string(values[i]);
    text += "' armorColorV0='";
    for (uint32_t slot = 0; slot < CHAR_EQUIP_SLOTS; ++slot)
        for (uint32_t color = 0; color < 4; ++color)
            text += (slot || color ? "," : "") + std::to_string(slot * 10 + color);
    text += "'";
    return std::u16string(text.begin(), text.end());
}

class CharCreateContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previousProp = PropContextGet();
        m_prop.slot[PROP_SLOT_RANDOM] = RandomContextCreate();
        PropContextSet(&m_prop);
        s_sent.clear();
        CharCreateSetSender(Capture);
        config.m_header.m_contentType = CCharCreateConfigDef::TYPE;
        content.AddNamed(CCharCreateConfigDef::TYPE, ConstCharCreateConfigName(RACE, SEX), &config.m_header);
    }
    void TearDown() override {
        context.End();
        CharCreateSetSender(nullptr);
        PropContextSet(m_previousProp);
        RandomContextDestroy(m_prop.slot[PROP_SLOT_RANDOM]);
    }

    // Begins and settles on RACE, SEX and the profession.
    void BeginAs(uint32_t profession) {
        context.Begin();
        context.SetRace(RACE);
        context.SetSex(SEX);
        context.SetProfession(profession);
    }

    void SetPresets(std::vector<std::pair<uint32_t, std::u16string>> presets) {
        presetTexts = std::move(presets);
        presetRecords.resize(presetTexts.size());
        presetPointers.clear();
        for (size_t i = 0; i < presetTexts.size(); ++i) {
            presetRecords[i].m_Profession = presetTexts[i].first;
            presetRecords[i].m_Data.str = presetTexts[i].second.c_str();
            presetPointers.push_back(&presetRecords[i]);
        }
        config.m_Preset = {presetPointers.data(), static_cast<uint32_t>(presetPointers.size())};
    }

    // The dye stored for the colour slot, as the appearance text writes it
    // (shown armour or not).
    uint32_t StoredDye(uint32_t slot, uint32_t color) {
        TFArray<wchar> text;
        context.GetAppearanceText(&text);
        const std::u16string written(text.Ptr());
        size_t at = written.find(u"armorColorV0='") + 14;
        for (uint32_t i = 0; i < slot * COLOR_SLOTS_PER_DYE + color; ++i)
            at = written.find(u',', at) + 1;
        uint32_t value = 0;
        for (; at < written.size() && written[at] >= u'0' && written[at] <= u'9'; ++at)
            value = value * 10 + (written[at] - u'0');
        return value;
    }

    // The level-1 loadout of profession 2 holds one armour piece, made here.
    CItemArmor& LoadoutArmor(uint32_t type, uint64_t token) {
        static constexpr TypeRecord ARMOR_RECORD = {0, u"Armor", 0, 0, nullptr, 0, nullptr};
        loadoutArmor.m_record = &ARMOR_RECORD;
        loadoutArmor.m_Type = type;
        loadoutArmor.m_CompositeToken = token;
        loadoutItem.m_header.m_contentType = CItemDef::TYPE;
        loadoutItem.m_Type = CHAR_ITEM_TYPE_ARMOR;
        loadoutItem.m_TypePart = &loadoutArmor;
        loadoutEntry.m_Item.ptr = &loadoutItem.m_header;
        loadoutEntries[0] = &loadoutEntry;
        loadout.m_header.m_contentType = CCharLoadoutDef::TYPE;
        loadout.m_Profession = 2;
        loadout.m_Level = 1;
        loadout.m_Equipment = {loadoutEntries, 1};
        loadoutRef.ptr = &loadout.m_header;
        config.m_Loadout = {&loadoutRef, 1};
        return loadoutArmor;
    }

    PropContext m_prop{};
    PropContext* m_previousProp = nullptr;
    CItemArmor loadoutArmor{};
    CItemDef loadoutItem{};
    CCharLoadoutEquipmentItem loadoutEntry{};
    const CCharLoadoutEquipmentItem* loadoutEntries[1] = {};
    CCharLoadoutDef loadout{};
    ContentRef loadoutRef{};
    CFakeContent content;
    CCharCreateConfigDef config{};
    std::vector<std::pair<uint32_t, std::u16string>> presetTexts;
    std::vector<CCharCreateConfigPreset> presetRecords;
    std::vector<const CCharCreateConfigPreset*> presetPointers;
    CharCreate::CContext context;
};

TEST_F(CharCreateContextTest, BeginPicksDefaultsInsideTheLimitsAndEndForgetsThem) {
    TestSupport::CLogLines log;
    for (int round = 0; round < 40; ++round) {
        context.Begin();
        ASSERT_TRUE(context.IsActive());
        EXPECT_LT(context.GetRace(), CHAR_RACES);
        EXPECT_LT(context.GetSex(), 2u);
        const uint32_t profession = context.GetProfession();
        EXPECT_TRUE(profession >= 1 && profession <= 8 && profession != 7) << profession;
        EXPECT_EQ(1u, context.GetLevel());  // no starting-level configuration
        uint8_t data[CHAR_CREATE_APPEARANCE_VALUES];
        context.GetAppearanceData(data);
        for (uint32_t i = 0; i < CHAR_CREATE_APPEARANCE_VALUES; ++i)
            if (i != 27 && i != 29) {
                EXPECT_EQ(0, data[i]) << i;
            }
        EXPECT_EQ(0u, StoredDye(3, 1));
        context.End();
        EXPECT_FALSE(context.IsActive());
    }
    context.Begin();
    context.Begin();
    EXPECT_TRUE(log.Has("!m_data", LOG_ERROR));
}

TEST_F(CharCreateContextTest, NameAndLevelLimits) {
    BeginAs(2);
    TestSupport::CLogLines log;
    const std::u16string nineteen(19, u'a');
    context.SetName(nineteen.c_str());
    EXPECT_EQ(nineteen, std::u16string(context.GetName()));
    for (const std::u16string& refused : {std::u16string(20, u'b'), std::u16string()})
        context.SetName(refused.c_str());
    EXPECT_EQ(2u, log.Count(LOG_ERROR));
    context.SetLevel(80);
    EXPECT_EQ(80u, context.GetLevel());
    context.SetLevel(81);
    context.SetLevel(0);
    EXPECT_EQ(80u, context.GetLevel());
    context.Create();
    ASSERT_EQ(1u, s_sent.size());
    EXPECT_EQ(nineteen, s_sentName);
    EXPECT_EQ(nineteen, std::u16string(context.GetCharacterName()));
    EXPECT_EQ(80u, s_sent[0].level);
}

TEST_F(CharCreateContextTest, CreateSendsTheChoicesAndRefusesWhatBreaksTheLimits) {
    BeginAs(3);
    context.SetAppearanceValue(28, 7);
    context.SetItemDye(0x1234, 2, 0);
    context.SetItemDye(0x99, 7, 3);
    context.SetItemDye(0x55, 8, 0);  // past the sent slots
    {
        TestSupport::CLogLines log;
        context.Create();  // no name yet
        EXPECT_TRUE(log.Has("nameLength != 0", LOG_ERROR));
        EXPECT_TRUE(s_sent.empty());
    }
    context.SetName(u"Ardel");
    context.Create();
    ASSERT_EQ(1u, s_sent.size());
    EXPECT_EQ(u"Ardel", s_sentName);
    EXPECT_EQ(3u, s_sent[0].profession);
    EXPECT_EQ(0u, s_sent[0].flags);
    EXPECT_EQ(RACE, s_sentAppearance[27]);
    EXPECT_EQ(SEX, s_sentAppearance[29]);
    EXPECT_EQ(7, s_sentAppearance[28]);
    uint32_t dyes[24];
    memcpy(dyes, s_sentDyes.data(), sizeof(dyes));
    EXPECT_EQ(0x1234u, dyes[0]);
    EXPECT_EQ(0x99u, dyes[23]);
    for (uint32_t i = 1; i < 23; ++i)
        EXPECT_EQ(0u, dyes[i]) << i;

    // A value that must be given, and a missing sender.
    context.SetAppearanceValue(31, 0xFF);
    {
        TestSupport::CLogLines log;
        context.Create();
        EXPECT_TRUE(log.Has("appearanceValue != INVALID_APPEARANCE", LOG_ERROR));
    }
    context.SetAppearanceValue(31, 0);
    CharCreateSetSender(nullptr);
    {
        TestSupport::CLogLines log;
        context.Create();
        EXPECT_EQ(1u, log.Count(LOG_ERROR));
    }
    EXPECT_EQ(1u, s_sent.size());
}

TEST_F(CharCreateContextTest, PresetsFillAppearanceAndDyesForTheProfession) {
    std::vector<uint32_t> full(44, 3);
    full[27] = RACE;
    full[29] = SEX;
    std::vector<uint32_t> shortList(30, 5);
    shortList[27] = RACE;
    shortList[29] = SEX;
    SetPresets({{4, PresetText(full)}, {6, PresetText(shortList)}});

    BeginAs(4);
    uint8_t data[CHAR_CREATE_APPEARANCE_VALUES];
    context.GetAppearanceData(data);
    EXPECT_EQ(3, data[0]);
    EXPECT_EQ(3, data[43]);
    EXPECT_EQ(RACE, data[27]);
    EXPECT_EQ(71u, StoredDye(7, 1));
    EXPECT_EQ(583u, StoredDye(58, 3));

    // The same profession again keeps the edited values.
    context.SetAppearanceValue(0, 9);
    context.SetProfession(4);
    EXPECT_EQ(9, context.GetAppearanceValue(0));

    // A short list leaves the missing values not given.
    context.SetProfession(6);
    context.GetAppearanceData(data);
    EXPECT_EQ(5, data[29 - 1]);
    for (uint32_t i = 30; i < CHAR_CREATE_APPEARANCE_VALUES; ++i)
        EXPECT_EQ(128, data[i]) << i;

    // No preset: all zero but race and sex, no dyes.
    context.SetProfession(1);
    context.GetAppearanceData(data);
    for (uint32_t i = 0; i < CHAR_CREATE_APPEARANCE_VALUES; ++i)
        EXPECT_EQ(i == 27 ? RACE : i == 29 ? SEX : 0u, data[i]) << i;
    EXPECT_EQ(0u, StoredDye(7, 1));
}

TEST_F(CharCreateContextTest, MalformedPresetTextIsRefused) {
    BeginAs(2);
    struct Case {
        const char* what;
        std::u16string text;
    };
    std::vector<uint32_t> otherRace(44, 0);
    otherRace[27] = RACE + 1;
    otherRace[29] = SEX;
    std::vector<uint32_t> good(44, 1);
    good[27] = RACE;
    good[29] = SEX;
    std::u16string fewDyes = PresetText(good);
    fewDyes.resize(fewDyes.size() - 20);
    const Case cases[] = {
        {"no keys", u"appearance"},
        {"other race", PresetText(otherRace)},
        {"too few dyes", fewDyes + u"'"},
        {"long token", u"appearanceV0='12345678901234567890' armorColorV0='1'"},
    };
    for (const Case& c : cases) {
        TestSupport::CLogLines log;
        EXPECT_FALSE(context.ApplyAppearanceText(c.text.c_str())) << c.what;
        EXPECT_EQ(1u, log.Count(LOG_ERROR)) << c.what;
        EXPECT_EQ(0, context.GetAppearanceValue(0)) << c.what;
    }
    EXPECT_TRUE(context.ApplyAppearanceText(PresetText(good).c_str()));
    EXPECT_EQ(1, context.GetAppearanceValue(0));
}

TEST_F(CharCreateContextTest, AppearanceTextWritesSliderValuesAndReadsBack) {
    CCharCreateConfigOption slider{};
    slider.m_Type = 2;
    slider.m_AdjustmentType = 20;
    const CCharCreateConfigOption* options[] = {&slider};
    CCharCreateConfigOptionGroup group{};
    group.m_Option = {options, 1};
    const CCharCreateConfigOptionGroup* groups[] = {&group};
    config.m_MainGroup = {groups, 1};

    BeginAs(2);
    for (uint32_t i : {0u, 20u, 21u, 43u})
        context.SetAppearanceValue(i, static_cast<uint8_t>(i + 1));
    context.SetItemDye(77, 0, 0);
    context.SetItemDye(88, 58, 3);
    TFArray<wchar> text;
    context.GetAppearanceText(&text);
    const std::u16string written(text.Ptr());
    // Values no slider refers to go out as not given.
    std::vector<uint32_t> values(44, 128);
    for (uint32_t i : {0u, 1u, 2u, 4u, 5u, 12u, 13u, 14u, 15u, 16u, 17u, 28u, 30u, 31u, 32u, 20u})
        values[i] = 0;
    values[0] = 1;
    values[20] = 21;
    values[27] = RACE;
    values[29] = SEX;
    const std::u16string expectedStart = PresetText(values).substr(0, written.find(u"armorColorV0"));
    EXPECT_EQ(expectedStart, written.substr(0, expectedStart.size()));
    EXPECT_EQ(0u, written.find(u"appearanceV0='1,0,"));
    EXPECT_NE(std::u16string::npos, written.find(u"armorColorV0='77,0,"));
    EXPECT_EQ(u",88'", written.substr(written.size() - 4));

    context.SetItemDye(0, 58, 3);
    ASSERT_TRUE(context.ApplyAppearanceText(written.c_str()));
    EXPECT_EQ(88u, StoredDye(58, 3));
    EXPECT_EQ(128, context.GetAppearanceValue(21));
    EXPECT_EQ(21, context.GetAppearanceValue(20));
}

// Each appearance value that must be given, and the race and sex limits,
// stop the request on their own; the other values may stay unset.
TEST_F(CharCreateContextTest, CreateRefusesEachValueOutsideItsLimit) {
    struct Case {
        uint32_t index;
        uint8_t value;
        const char* check;  // null: the request goes out
    };
    const Case cases[] = {
        {2, 0xFF, "appearanceValue != INVALID_APPEARANCE"},  {4, 0xFF, "appearanceValue != INVALID_APPEARANCE"},
        {12, 0xFF, "appearanceValue != INVALID_APPEARANCE"}, {14, 0xFF, "appearanceValue != INVALID_APPEARANCE"},
        {16, 0xFF, "appearanceValue != INVALID_APPEARANCE"}, {28, 0xFF, "appearanceValue != INVALID_APPEARANCE"},
        {30, 0xFF, "appearanceValue != INVALID_APPEARANCE"}, {31, 0xFF, "appearanceValue != INVALID_APPEARANCE"},
        {32, 0xFF, "appearanceValue != INVALID_APPEARANCE"},
        {3, 0xFF, nullptr},
        {13, 0xFF, nullptr},
        {27, 5, "appearanceValue < CHAR_RACES"},
        {27, 4, nullptr},
        {29, 2, "appearanceValue != CHAR_SEX_NONE"},
        {29, 3, "appearanceValue < CHAR_SEXES"},
        {29, 0, nullptr},
    };
    for (const Case& c : cases) {
        BeginAs(3);
        context.SetName(u"Ardel");
        context.SetAppearanceValue(c.index, c.value);
        s_sent.clear();
        TestSupport::CLogLines log;
        context.Create();
        if (c.check) {
            EXPECT_TRUE(s_sent.empty()) << c.index;
            EXPECT_TRUE(log.Has(c.check, LOG_ERROR)) << c.index;
        } else {
            EXPECT_EQ(1u, s_sent.size()) << c.index;
        }
        context.End();
    }
    // At most 32 biography answers fit the request.
    BeginAs(3);
    context.SetName(u"Ardel");
    TFArray<uint8_t> answers;
    for (uint8_t id = 0; id < 33; ++id)
        answers.Add(id);
    context.SetMadLibAnswerIds(answers);
    s_sent.clear();
    context.Create();
    EXPECT_TRUE(s_sent.empty());
    answers.SetCount(32);
    context.SetMadLibAnswerIds(answers);
    context.Create();
    ASSERT_EQ(1u, s_sent.size());
    EXPECT_EQ(32u, s_sentAnswers.size());
}

// Appearance values are bytes; a value is read while two characters remain
// before the dyes.
TEST_F(CharCreateContextTest, AppearanceTextValuesAreBytesReadUpToTheDyes) {
    BeginAs(3);
    std::vector<uint32_t> values(44, 1);
    values[27] = RACE;
    values[29] = SEX;
    struct Case {
        uint32_t value;
        bool accepted;
    };
    for (const Case& c : {Case{255, true}, Case{256, false}}) {
        values[3] = c.value;
        TestSupport::CLogLines log;
        EXPECT_EQ(c.accepted, context.ApplyAppearanceText(PresetText(values).c_str())) << c.value;
        if (c.accepted) {
            EXPECT_EQ(255, context.GetAppearanceValue(3));
        }
    }
    values[3] = 1;
    std::u16string text = PresetText(values);
    {
        std::u16string letter = text;
        letter[letter.find(u"='") + 2] = u'x';
        TestSupport::CLogLines log;
        EXPECT_FALSE(context.ApplyAppearanceText(letter.c_str()));
    }
    // The last value right against the dyes ("7'armorColorV0") is read.
    const size_t dyes = text.find(u"' armorColorV0");
    text.replace(dyes - 1, 3, u"7'");
    ASSERT_TRUE(context.ApplyAppearanceText(text.c_str()));
    EXPECT_EQ(7, context.GetAppearanceValue(43));
}

class CharCreateMadLibTest : public CharCreateContextTest {
protected:
    void SetUp() override {
        CharCreateContextTest::SetUp();
        for (int i = 0; i < 3; ++i) {
            answers[i].m_Id = 40 - 10 * i;  // 40, 30, 20
            answers[i].m_Flags = ~0u;
            answerPointers[i] = &answers[i];
        }
        other.m_Id = 35;
        other.m_Flags = ~0u;
        const CMadLibAnswer* otherPointers[] = {&other};
        otherList[0] = otherPointers[0];
        questions[0].m_Id = 33;  // second bit word
        questions[0].m_QuestionIndex = 0;
        questions[0].m_Flags = ~0u;
        questions[0].m_Name = {u"Vlm.Common.MadLib.Bio:Cohort", ContentHashName(u"Vlm.Common.MadLib.Bio:Cohort")};
        questions[0].m_Answer = {answerPointers, 3};
        questions[1].m_Id = 2;
        questions[1].m_QuestionIndex = 1;
        questions[1].m_Flags = ~0u;
        questions[1].m_Answer = {otherList, 1};
        questionPointers[0] = &questions[0];
        questionPointers[1] = &questions[1];
        madLib.m_header.m_contentType = CMadLibDef::TYPE;
        madLib.m_header.m_name = {u"Vlm.Common.MadLib.Bio", u"Vlm.Common.MadLib", u"Bio", 0};
        madLib.m_Question = {questionPointers, 2};
        content.Add(CMadLibDef::TYPE, &madLib.m_header);
    }

    CMadLibAnswer answers[3]{};
    const CMadLibAnswer* answerPointers[3]{};
    CMadLibAnswer other{};
    const CMadLibAnswer* otherList[1]{};
    CMadLibQuestion questions[2]{};
    const CMadLibQuestion* questionPointers[2]{};
    CMadLibDef madLib{};
};

TEST_F(CharCreateMadLibTest, AnswersStaySortedAndOnePerQuestion) {
    BeginAs(2);
    context.SelectMadLibAnswer(&questions[1], &other);
    context.SelectMadLibAnswer(&questions[0], &answers[0]);
    context.SelectMadLibAnswer(&questions[0], &answers[2]);
    std::vector<uint8_t> ids(context.GetMadLibAnswerIds()->begin(), context.GetMadLibAnswerIds()->end());
    EXPECT_EQ((std::vector<uint8_t>{20, 35}), ids);
    const TFArray<uint32_t>* words = context.GetAnsweredQuestions();
    ASSERT_EQ(2u, words->Count());
    EXPECT_EQ(1u << 2, (*words)[0]);
    EXPECT_EQ(1u << 1, (*words)[1]);
    EXPECT_EQ(&answers[2], context.GetMadLibAnswer(&questions[0]));
    EXPECT_EQ(&other, context.GetMadlibAnswer(1));

    // By the question's place on the screen, and by its name.
    context.SetMadlibAnswer(0, &answers[1]);
    EXPECT_EQ(&answers[1], context.GetMadlibAnswer(0));
    const CMadLibQuestion* found = nullptr;
    EXPECT_EQ(&answers[1], context.FindMadLibAnswer(u"Cohort", &found));
    EXPECT_EQ(&questions[0], found);
    EXPECT_EQ(nullptr, context.FindMadLibAnswer(u"Academy", &found));
    EXPECT_EQ(nullptr, found);

    context.SetName(u"Ardel");
    context.Create();
    ASSERT_EQ(1u, s_sent.size());
    EXPECT_EQ((std::vector<uint8_t>{30, 35}), s_sentAnswers);
}

TEST_F(CharCreateMadLibTest, RandomPicksComeFromTheApplicableAnswers) {
    BeginAs(2);
    answers[0].m_Flags = 0;
    answers[2].m_Flags = 0;
    for (int round = 0; round < 8; ++round)
        EXPECT_EQ(&answers[1], context.PickRandomMadLibAnswer(&questions[0]));
    std::vector<uint8_t> ids(context.GetMadLibAnswerIds()->begin(), context.GetMadLibAnswerIds()->end());
    EXPECT_EQ((std::vector<uint8_t>{30}), ids);
    answers[1].m_Flags = 0;
    EXPECT_EQ(nullptr, context.PickRandomMadLibAnswer(&questions[0]));
}

TEST_F(CharCreateMadLibTest, AnswersOfQuestionsThatDoNotApplyAreNotGiven) {
    BeginAs(2);
    context.SelectMadLibAnswer(&questions[0], &answers[0]);
    questions[0].m_Flags = 0;  // no race
    EXPECT_EQ(nullptr, context.GetMadLibAnswer(&questions[0]));
    questions[0].m_Flags = ~0u;
    answers[0].m_Flags = 0;
    EXPECT_EQ(nullptr, context.GetMadLibAnswer(&questions[0]));
}

// A new answer replaces the question's old one and no other, whatever ids
// beyond a byte the content gives the question's other answers.
TEST_F(CharCreateMadLibTest, ReplacingAnAnswerRemovesOnlyThatQuestionsOld) {
    struct Case {
        int32_t firstId, oldId, otherId;
        std::vector<uint8_t> expected;
    };
    // 300 and -212 would be 44 as a byte, 256 would be 0: the other
    // question's answer.
    const Case cases[] = {{300, 30, 44, {20, 44}}, {-212, 30, 44, {20, 44}}, {300, 0, 44, {20, 44}},
                          {300, 255, 44, {20, 44}}, {256, 30, 0, {0, 20}}};
    for (const Case& c : cases) {
        BeginAs(2);
        other.m_Id = c.otherId;
        answers[0].m_Id = c.firstId;
        answers[1].m_Id = c.oldId;
        context.SelectMadLibAnswer(&questions[1], &other);
        context.SelectMadLibAnswer(&questions[0], &answers[1]);
        context.SelectMadLibAnswer(&questions[0], &answers[2]);
        std::vector<uint8_t> ids(context.GetMadLibAnswerIds()->begin(), context.GetMadLibAnswerIds()->end());
        EXPECT_EQ(c.expected, ids) << c.firstId << " " << c.oldId;
        context.End();
    }
    // Answered before, but its old answer is no longer listed: the new one
    // goes in.
    BeginAs(2);
    answers[0].m_Id = 40;
    context.SelectMadLibAnswer(&questions[0], &answers[0]);
    context.SetMadLibAnswerIds(TFArray<uint8_t>());
    context.SelectMadLibAnswer(&questions[0], &answers[2]);
    std::vector<uint8_t> ids(context.GetMadLibAnswerIds()->begin(), context.GetMadLibAnswerIds()->end());
    EXPECT_EQ((std::vector<uint8_t>{20}), ids);
    // Two of its answers listed: only the first found goes.
    TFArray<uint8_t> two;
    two.Add(20);
    two.Add(30);
    context.SetMadLibAnswerIds(two);
    context.SelectMadLibAnswer(&questions[0], &answers[0]);
    ids.assign(context.GetMadLibAnswerIds()->begin(), context.GetMadLibAnswerIds()->end());
    EXPECT_EQ((std::vector<uint8_t>{20, 40}), ids);
}

// The dedera's answer names its companion, and each question's answer an
// item, by the answer's place among the question's answers.
// The screen asks for the biography answers many times a frame; without
// exactly one mad-lib definition that is told once while it is open.
TEST_F(CharCreateMadLibTest, AMissingOrSecondMadLibIsToldOncePerScreen) {
    CMadLibDef second = madLib;
    struct Case {
        bool withSecond;
        const char* what;
    };
    for (const Case& c : {Case{false, "none"}, Case{true, "two"}}) {
        CFakeContent counted;
        if (c.withSecond) {
            counted.Add(CMadLibDef::TYPE, &madLib.m_header);
            counted.Add(CMadLibDef::TYPE, &second.m_header);
        }
        TestSupport::CLogLines log;
        for (int screen = 1; screen <= 2; ++screen) {
            BeginAs(2);
            const CMadLibQuestion* found = nullptr;
            for (int frame = 0; frame < 3; ++frame) {
                for (uint32_t question = 0; question < 5; ++question)
                    EXPECT_EQ(nullptr, context.GetMadlibAnswer(question));
                context.SetMadlibAnswer(0, &answers[1]);
                EXPECT_EQ(nullptr, context.FindMadLibAnswer(u"Cohort", &found));
            }
            EXPECT_EQ(static_cast<size_t>(screen), log.Count("CONTENT_TYPE_MAD_LIB) == 1", LOG_ERROR)) << c.what;
            context.End();
        }
    }
}

TEST_F(CharCreateMadLibTest, BiographyAnswersGiveTheCompanionAndItems) {
    auto name = [](const wchar* question) {
        return NameKey{question, ContentHashName(question)};
    };
    questions[0].m_Name = name(u"Vlm.Common.MadLib.Bio:Profession Dedera");
    questions[1].m_Name = name(u"Vlm.Common.MadLib.Bio:Profession Warrior");
    CMadLibQuestion raceQuestion{};
    raceQuestion.m_Id = 5;
    raceQuestion.m_QuestionIndex = 2;
    raceQuestion.m_Flags = ~0u;
    raceQuestion.m_Name = name(u"Vlm.Common.MadLib.Bio:Social Class");
    CMadLibAnswer raceAnswers[3]{};
    const CMadLibAnswer* racePointers[3]{};
    for (int i = 0; i < 3; ++i) {
        raceAnswers[i].m_Id = 50 + i;
        raceAnswers[i].m_Flags = ~0u;
        racePointers[i] = &raceAnswers[i];
    }
    raceQuestion.m_Answer = {racePointers, 3};
    const CMadLibQuestion* three[] = {&questions[0], &questions[1], &raceQuestion};
    madLib.m_Question = {three, 3};

    CSpeciesDef species{};
    species.m_header.m_contentType = CSpeciesDef::TYPE;
    species.m_FileModel = name(u"bear.model");
    species.m_Scale = 1.5f;
    CCompanionDef bear{};
    bear.m_header.m_contentType = CCompanionDef::TYPE;
    bear.m_Species.ptr = &species.m_header;
    bear.m_Type = 21;
    CItemDef staff{}, cloak{};
    staff.m_header.m_contentType = CItemDef::TYPE;
    cloak.m_header.m_contentType = CItemDef::TYPE;
    std::vector<CConfigurationDef> configs(5);
    auto configure = [&](uint32_t i, const wchar* key, uint32_t type, const IContentDef* def) {
        configs[i].m_header.m_contentType = CConfigurationDef::TYPE;
        configs[i].m_Value = ContentVariantMakeU64(type, reinterpret_cast<uint64_t>(def));
        content.AddNamed(CConfigurationDef::TYPE, key, &configs[i].m_header);
    };
    configure(0, u"Vlm.Common.Configuration.Level 1 Human Dedera Madlib 2 Companion", CCompanionDef::TYPE, &bear.m_header);
    configure(1, u"Vlm.Common.Configuration.Level 1 Human Dedera Madlib 1 Companion", CCompanionDef::TYPE, &bear.m_header);
    configure(2, u"Vlm.Common.Configuration.Level 1 Human Dedera Madlib 2 Item", CItemDef::TYPE, &staff.m_header);
    configure(3, u"Vlm.Common.Configuration.Level 1 Human Dedera Story 3 Head", CItemDef::TYPE, &cloak.m_header);
    configure(4, u"Vlm.Common.Configuration.Level 1 Human Warrior Madlib 1 Item", CItemDef::TYPE, &staff.m_header);

    BeginAs(4);
    context.SetLevel(1);
    EXPECT_EQ(nullptr, context.GetPet());  // not answered yet
    context.SelectMadLibAnswer(&questions[0], &answers[1]);
    const CharCreate::PetInfo* pet = context.GetPet();
    ASSERT_NE(nullptr, pet);
    EXPECT_EQ(&bear.m_header, pet->def);
    EXPECT_EQ(std::u16string(u"bear.model"), pet->modelFile);
    EXPECT_EQ(21u, pet->kind);
    EXPECT_FLOAT_NEAR(1.5f, pet->scale);
    EXPECT_EQ(&staff.m_header, context.GetBiographyItem(CHAR_BIOGRAPHY_PROFESSION));
    EXPECT_EQ(nullptr, context.GetBiographyItem(CHAR_BIOGRAPHY_RACE, 5));
    context.SelectMadLibAnswer(&raceQuestion, &raceAnswers[2]);
    EXPECT_EQ(&cloak.m_header, context.GetBiographyItem(CHAR_BIOGRAPHY_RACE, 5));
    EXPECT_EQ(nullptr, context.GetBiographyItem(CHAR_BIOGRAPHY_RACE, 2));
    // The first answer has a companion record of its own; a species-less
    // companion keeps its size.
    bear.m_Species.ptr = nullptr;
    context.SelectMadLibAnswer(&questions[0], &answers[0]);
    ASSERT_NE(nullptr, context.GetPet());
    EXPECT_EQ(nullptr, context.GetPet()->modelFile);
    EXPECT_FLOAT_NEAR(1.0f, context.GetPet()->scale);
    EXPECT_EQ(nullptr, context.GetBiographyItem(CHAR_BIOGRAPHY_PROFESSION));
    // At another level the records are others'.
    context.SetLevel(2);
    EXPECT_EQ(nullptr, context.GetPet());
    context.SetLevel(1);

    // A warrior's answer gives its item but no companion, though a record
    // of its place exists.
    context.SetProfession(2);
    context.SelectMadLibAnswer(&questions[1], &other);
    EXPECT_EQ(&staff.m_header, context.GetBiographyItem(CHAR_BIOGRAPHY_PROFESSION));
    EXPECT_EQ(nullptr, context.GetPet());
    // A race whose question the mad-lib lacks, and a race value past the
    // races, give no item.
    context.SetRace(0);
    EXPECT_EQ(nullptr, context.GetBiographyItem(CHAR_BIOGRAPHY_RACE, 5));
    context.SetAppearanceValue(27, CHAR_RACES);
    EXPECT_EQ(nullptr, context.GetBiographyItem(CHAR_BIOGRAPHY_RACE, 5));
    context.End();
    EXPECT_EQ(nullptr, context.GetPet());
    EXPECT_EQ(nullptr, context.GetBiographyItem(CHAR_BIOGRAPHY_PROFESSION));
}

// A composite that keeps the parts it wears and their first colour's hue.
class CPartsComposite final : public Composite::CStubComposite {
public:
    uint64_t GetRaceToken() const override { return raceToken; }
    void AddPart(uint64_t modelId, const Composite::DyeColor colors[Composite::COMPOSITE_PART_DYES]) override {
        ++added;
        parts[modelId] = colors[0].hue;
        last = colors[0];
    }
    void ClearComponent(uint64_t token) override { parts.erase(token); }
    void SetAppearance(const Composite::CompositeAppearanceData&) override { ++looks; }

    std::map<uint64_t, float> parts;
    uint32_t added = 0;
    uint32_t looks = 0;
    Composite::DyeColor last = {};
    uint64_t raceToken = 0;
};

class CPartsComposites final : public Composite::IContext {
public:
    Composite::IComposite* CreateComposite(const Composite::CompositeAppearanceData& appearance, uint32_t) override {
        composite.parts.clear();
        composite.raceToken = appearance.raceToken;
        ++created;
        return &composite;
    }
    CPartsComposite composite;
    uint32_t created = 0;
};

// The dye of the slot's first colour slot as the hue, the race token added.
void HueFromDye(uint64_t raceToken, uint64_t, const uint32_t dyeIds[CharCreate::COLOR_SLOTS],
                Composite::DyeColor out[CharCreate::COLOR_SLOTS]) {
    for (uint32_t c = 0; c < CharCreate::COLOR_SLOTS; ++c)
        out[c] = {0.0f, 1.0f, static_cast<float>(dyeIds[0] + (raceToken ? 1000 : 0)), 1.0f, 1.0f};
}

// The preview wears the loadout's armour and the biography answers' items,
// by armour type, in the dyes of each type's slot; the types hidden by
// default only when asked.
TEST_F(CharCreateMadLibTest, PreviewWearsTheLoadoutAndBiographyArmour) {
    static constexpr TypeRecord ARMOR_RECORD = {0, u"Armor", 0, 0, nullptr, 0, nullptr};
    struct Piece {
        CItemArmor armor{};
        CItemDef item{};
    };
    std::vector<Piece> pieces(6);
    // Loadout: chest (type 0), helm (3), a second chest later in the list
    // and a type-4 piece; the profession's answer gives gloves (2) and the
    // race's answer, for the first slot, shoes (5).
    const uint32_t types[] = {0, 3, 0, 4, 2, 5};
    for (uint32_t i = 0; i < pieces.size(); ++i) {
        pieces[i].armor.m_record = &ARMOR_RECORD;
        pieces[i].armor.m_Type = types[i];
        pieces[i].armor.m_CompositeToken = 0x100 + i;
        pieces[i].item.m_header.m_contentType = CItemDef::TYPE;
        pieces[i].item.m_Type = CHAR_ITEM_TYPE_ARMOR;
        pieces[i].item.m_TypePart = &pieces[i].armor;
    }
    CItemDef weapon{};
    weapon.m_header.m_contentType = CItemDef::TYPE;
    weapon.m_Type = CHAR_ITEM_TYPE_WEAPON;
    CCharLoadoutEquipmentItem entries[5]{};
    const CCharLoadoutEquipmentItem* entryPointers[5]{};
    for (uint32_t i = 0; i < 4; ++i)
        entries[i].m_Item.ptr = &pieces[i].item.m_header;
    entries[4].m_Item.ptr = &weapon.m_header;
    for (uint32_t i = 0; i < 5; ++i)
        entryPointers[i] = &entries[i];
    CCharLoadoutDef loadouts[2]{};
    ContentRef loadoutRefs[2]{};
    for (uint32_t i = 0; i < 2; ++i) {
        loadouts[i].m_header.m_contentType = CCharLoadoutDef::TYPE;
        loadouts[i].m_Profession = 2;
        loadoutRefs[i].ptr = &loadouts[i].m_header;
    }
    loadouts[0].m_Level = 1;
    loadouts[0].m_Equipment = {entryPointers, 5};
    loadouts[1].m_Level = 0;  // the base loadout: the helm alone
    loadouts[1].m_Equipment = {entryPointers + 1, 1};
    config.m_Loadout = {loadoutRefs, 2};

    questions[0].m_Name = {u"Vlm.Common.MadLib.Bio:Profession Warrior",
                           ContentHashName(u"Vlm.Common.MadLib.Bio:Profession Warrior")};
    questions[1].m_Name = {u"Vlm.Common.MadLib.Bio:Social Class", ContentHashName(u"Vlm.Common.MadLib.Bio:Social Class")};
    std::vector<CConfigurationDef> configs(2);
    auto configure = [&](uint32_t i, const wchar* key, const IContentDef* def) {
        configs[i].m_header.m_contentType = CConfigurationDef::TYPE;
        configs[i].m_Value = ContentVariantMakeU64(CItemDef::TYPE, reinterpret_cast<uint64_t>(def));
        content.AddNamed(CConfigurationDef::TYPE, key, &configs[i].m_header);
    };
    configure(0, u"Vlm.Common.Configuration.Level 1 Human Warrior Madlib 1 Item", &pieces[4].item.m_header);
    configure(1, u"Vlm.Common.Configuration.Level 1 Human Warrior Story 1 Aquatic Head", &pieces[5].item.m_header);

    CPartsComposites composites;
    CompositeContextSet(&composites);
    CharCreateSetPartColors(HueFromDye);
    BeginAs(2);
    context.SetLevel(1);
    context.SelectMadLibAnswer(&questions[0], &answers[0]);
    context.SelectMadLibAnswer(&questions[1], &other);
    context.SetItemDye(9, 2, 0);  // chest
    context.SetItemDye(4, 4, 0);  // hands
    context.SetItemDye(3, 5, 0);  // head
    const std::map<uint64_t, float>& parts = composites.composite.parts;
    auto preview = [&](uint32_t options) {
        NModel::CModel* model = nullptr;
        if (IRefCount* held = context.MakePreview(&model, options, 0, 0))
            held->Release();
        std::vector<uint64_t> worn;
        for (const auto& part : parts)
            worn.push_back(part.first);
        return worn;
    };
    // The later chest replaces the first; the type-4 piece and the weapon
    // are not worn; the helm (3) waits for option 1.
    EXPECT_EQ((std::vector<uint64_t>{0x102, 0x104, 0x105}), preview(2));
    ASSERT_NE(0u, composites.composite.raceToken);
    EXPECT_FLOAT_NEAR(1009.0f, parts.at(0x102));
    EXPECT_FLOAT_NEAR(1004.0f, parts.at(0x104));
    EXPECT_FLOAT_NEAR(1000.0f, parts.at(0x105));  // the feet slot is not dyed
    EXPECT_EQ((std::vector<uint64_t>{0x101, 0x102, 0x104, 0x105}), preview(3));
    EXPECT_FLOAT_NEAR(1003.0f, parts.at(0x101));
    TFArray<uint64_t> tokens;
    context.GetEquipTokens(&tokens);
    EXPECT_EQ((std::vector<uint64_t>{0x102, 0, 0x104, 0x101, 0, 0x105, 0, 0}),
              std::vector<uint64_t>(tokens.begin(), tokens.end()));
    // A new dye recolours the part shown in its slot at once: the head
    // slot shows the helm (type 3), the feet slot the shoes.
    context.SetItemDye(6, 5, 0);
    EXPECT_FLOAT_NEAR(1006.0f, parts.at(0x101));
    context.SetItemDye(8, 3, 0);
    EXPECT_FLOAT_NEAR(1008.0f, parts.at(0x105));
    EXPECT_FLOAT_NEAR(1009.0f, parts.at(0x102));
    context.SetItemDye(7, 2, 0);
    EXPECT_FLOAT_NEAR(1007.0f, parts.at(0x102));
    context.SetItemDye(5, 6, 0);  // legs: nothing shown there
    EXPECT_EQ(4u, parts.size());
    // Option 4: the base loadout and the race's item, not the profession's.
    EXPECT_EQ((std::vector<uint64_t>{0x101, 0x105}), preview(7));
    // Undressed, no armour is worn, only the base outfit.
    EXPECT_EQ((std::vector<uint64_t>{0x000D32096F2291D5ull, 0x003132096F2291D5ull}), preview(1));
    tokens.SetCount(0);
    context.GetEquipTokens(&tokens);
    EXPECT_EQ(std::vector<uint64_t>(8, 0), std::vector<uint64_t>(tokens.begin(), tokens.end()));
    // Without a colouring the parts keep their own colours.
    CharCreateSetPartColors(nullptr);
    preview(2);
    const Composite::DyeColor& own = composites.composite.last;
    EXPECT_FLOAT_NEAR(0.0f, own.brightness);
    EXPECT_FLOAT_NEAR(1.0f, own.contrast);
    EXPECT_FLOAT_NEAR(0.0f, own.hue);
    EXPECT_FLOAT_NEAR(1.0f, own.saturation);
    EXPECT_FLOAT_NEAR(1.0f, own.lightness);
    context.End();
    CompositeContextSet(nullptr);
}

// Each armour type is coloured by its own slot's dyes; types 3, 6 and 7
// are shown only when asked, type 4 never.
TEST_F(CharCreateContextTest, EachArmourTypeWearsItsSlotsDyes) {
    struct Case {
        uint32_t type, slot;
        bool hiddenByDefault;
    } cases[] = {{0, 2, false}, {1, 6, false}, {2, 4, false}, {3, 5, true},
                 {5, 3, false}, {6, 7, true},  {7, 5, true}};
    CItemArmor& armor = LoadoutArmor(0, 0x200);
    CPartsComposites composites;
    CompositeContextSet(&composites);
    CharCreateSetPartColors(HueFromDye);
    const std::map<uint64_t, float>& parts = composites.composite.parts;
    auto worn = [&](uint32_t options) {
        NModel::CModel* model = nullptr;
        if (IRefCount* held = context.MakePreview(&model, options, 0, 0))
            held->Release();
        return parts.count(0x200) != 0;
    };
    for (const Case& c : cases) {
        BeginAs(2);
        context.SetLevel(1);
        for (uint32_t slot = 0; slot < CHAR_EQUIP_SLOTS; ++slot)
            context.SetItemDye(slot + 1, slot, 0);
        armor.m_Type = c.type;
        EXPECT_EQ(!c.hiddenByDefault, worn(2)) << c.type;
        // A slot's dye is told only while its armour is shown.
        EXPECT_EQ(c.hiddenByDefault ? 0u : c.slot + 1, context.GetItemDye(c.slot, 0)) << c.type;
        ASSERT_TRUE(worn(3)) << c.type;
        EXPECT_FLOAT_NEAR(1000.0f + c.slot + 1, parts.at(0x200)) << c.type;
        EXPECT_EQ(c.slot + 1, context.GetItemDye(c.slot, 0)) << c.type;
        EXPECT_EQ(0u, context.GetItemDye(c.slot == 2 ? 3 : 2, 0)) << c.type;
        EXPECT_EQ(0u, context.GetItemDye(58, 0)) << c.type;
        {
            TestSupport::CLogLines log;
            EXPECT_EQ(0u, context.GetItemDye(c.slot, 4)) << c.type;  // past the colour slots
            EXPECT_EQ(0u, context.GetItemDye(CHAR_EQUIP_SLOTS, 0)) << c.type;
            EXPECT_EQ(2u, log.Count("itemColorSlot < ConstItem::COLOR_SLOTS", LOG_ERROR)) << c.type;
        }
        context.End();
    }
    BeginAs(2);
    context.SetLevel(1);
    armor.m_Type = 4;
    EXPECT_FALSE(worn(3));
    armor.m_Type = 8;  // past the types
    EXPECT_FALSE(worn(3));
    context.End();
    CharCreateSetPartColors(nullptr);
    CompositeContextSet(nullptr);
}

// The colour ids each part was last handed, by part.
std::map<uint64_t, std::array<uint32_t, CharCreate::COLOR_SLOTS>> s_partIds;
void KeepIds(uint64_t, uint64_t part, const uint32_t dyeIds[CharCreate::COLOR_SLOTS],
             Composite::DyeColor out[CharCreate::COLOR_SLOTS]) {
    std::copy(dyeIds, dyeIds + CharCreate::COLOR_SLOTS, s_partIds[part].begin());
    for (uint32_t c = 0; c < CharCreate::COLOR_SLOTS; ++c)
        out[c] = {0.0f, 1.0f, 0.0f, 1.0f, 1.0f};
}

// Shown armour wears the chosen dye, else its own colour, else the identity
// dye; the creation screen reads back the colour id, its RGB for the
// channel's material and the armour's channel count.
TEST_F(CharCreateContextTest, ShownArmourWearsItsOwnColoursUntilDyed) {
    constexpr uint64_t COAT = 0x5151;
    // The coat has channels 0 (cloth), 2 (metal) and 3 on this race and sex.
    CpsTest::Race race;
    race.token = CompositeRaceSexToken(RACE, SEX);
    race.skeleton = u"Skel\\Test.skel";
    race.faces = {TokenFromString(u"FaceA")};
    race.hair = {TokenFromString(u"HairA")};
    CpsEntry entry = CpsTest::Entry(COAT, 0);
    entry.channelMaterial = (2u << 4) | (3u << 6);  // channel 3: a material without dyes
    entry.channelMasks[0] = u"mask0";
    entry.channelMasks[2] = u"mask2";
    entry.channelMasks[3] = u"mask3";
    race.entries.push_back(entry);
    CpsTest::Table table;
    table.races.push_back(race);
    table.boneScaleSets.push_back({});
    ASSERT_TRUE(CpsTest::Load(table.Write()));

    // Colours: 11 and 12 the coat's own (channels 1 and 3), 5 a dye, 99 the
    // identity; cloth records neutral but for the dye's and the identity's,
    // 12's metal record bright.
    MaterialRecord neutral = {nullptr, 128.0f, 128.0f, 0.0f, 128.0f, 128.0f, 1};
    MaterialRecord bright = {nullptr, 224.0f, 128.0f, 0.0f, 128.0f, 128.0f, 1};
    MaterialRecord dark = {nullptr, 32.0f, 128.0f, 0.0f, 128.0f, 128.0f, 1};
    MaterialRecord brightMetal = {nullptr, 224.0f, 128.0f, 0.0f, 128.0f, 128.0f, 3};
    const MaterialRecord* ownFirst[] = {&neutral};
    const MaterialRecord* ownThird[] = {&neutral, &brightMetal};
    const MaterialRecord* dyeRecords[] = {&bright};
    const MaterialRecord* identityRecords[] = {&dark};
    CColorDef colors[4]{};
    const std::pair<uint32_t, TContentArray<const MaterialRecord*>> made[] = {
        {11, {ownFirst, 1}}, {12, {ownThird, 2}}, {5, {dyeRecords, 1}}, {99, {identityRecords, 1}}};
    for (uint32_t i = 0; i < 4; ++i) {
        colors[i].m_header.m_contentType = CColorDef::TYPE;
        colors[i].m_DataId = made[i].first;
        colors[i].m_Material = made[i].second;
        content.AddById(CColorDef::TYPE, made[i].first, &colors[i].m_header);
    }
    content.AddNamed(CColorDef::TYPE, u"Vlm.Common.Color.Dye Identity", &colors[3].m_header);
    CColorPaletteDef palette{};
    palette.m_header.m_contentType = CColorPaletteDef::TYPE;
    palette.m_BaseRGB[0] = 40, palette.m_BaseRGB[1] = 80, palette.m_BaseRGB[2] = 120;
    content.AddNamed(CColorPaletteDef::TYPE, u"Vlm.Common.Color.Dye", &palette.m_header);

    CItemArmor& armor = LoadoutArmor(0, COAT);  // chest: equipment slot 2
    armor.m_ColorChannel1.ptr = &colors[0].m_header;
    armor.m_ColorChannel3.ptr = &colors[1].m_header;
    CPartsComposites composites;
    CompositeContextSet(&composites);
    CharCreateSetPartColors(KeepIds);
    s_partIds.clear();

    BeginAs(2);
    context.SetLevel(1);
    NModel::CModel* model = nullptr;
    context.MakePreview(&model, 2, 0, 0);
    using Ids = std::array<uint32_t, CharCreate::COLOR_SLOTS>;
    EXPECT_EQ((Ids{11, 99, 12, 99}), s_partIds[COAT]);
    const uint32_t dyes[] = {context.GetItemDye(2, 0), context.GetItemDye(2, 1), context.GetItemDye(2, 2),
                             context.GetItemDye(2, 3)};
    EXPECT_EQ((std::vector<uint32_t>{11, 0, 12, 0}), std::vector<uint32_t>(dyes, dyes + 4));
    EXPECT_EQ(3u, context.GetItemColorSlotCount(2));
    auto rgba = [&](uint32_t slot, uint32_t colorSlot) {
        uint8_t out[4] = {1, 2, 3, 4};
        context.GetItemColor(out, slot, colorSlot);
        return std::vector<int>(out, out + 4);
    };
    // The own neutral cloth colour shows the palette's base; the identity is
    // darker; colour 12 on the metal channel is brighter.
    EXPECT_EQ((std::vector<int>{40, 80, 120, 255}), rgba(2, 0));
    const std::vector<int> identity = rgba(2, 1);
    const std::vector<int> metal = rgba(2, 2);
    const int base[] = {40, 80, 120};
    for (uint32_t c = 0; c < 3; ++c) {
        EXPECT_LT(identity[c], base[c]) << c;
        EXPECT_GT(metal[c], base[c]) << c;
    }
    // A material no dye has, or no palette: no colour, and it is told.
    {
        TestSupport::CLogLines log;
        EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), rgba(2, 3));
        EXPECT_TRUE(log.Has("Invalid material type", LOG_ERROR));
        content.AddNamed(CColorPaletteDef::TYPE, u"Vlm.Common.Color.Dye", nullptr);
        EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), rgba(2, 0));
        EXPECT_TRUE(log.Has("Vlm.Common.Color.Dye\"", LOG_ERROR));
        content.AddNamed(CColorPaletteDef::TYPE, u"Vlm.Common.Color.Dye", &palette.m_header);
    }
    // The weapons asked for where the loadout has none: nothing to tell.
    {
        TestSupport::CLogLines log;
        context.MakePreview(&model, 10, 0, 0);
        EXPECT_EQ(log.Count("has no model", LOG_ERROR), log.Count(LOG_ERROR));  // the fake composite's
        context.MakePreview(&model, 2, 0, 0);
    }
    // A dye wins over the own colour and the identity, at once on the
    // preview; dye 0 gives the own colour back.
    context.SetItemDye(5, 2, 1);
    context.SetItemDye(5, 2, 0);
    EXPECT_EQ((Ids{5, 5, 12, 99}), s_partIds[COAT]);
    EXPECT_EQ(5u, context.GetItemDye(2, 1));
    EXPECT_GT(rgba(2, 0)[0], 40);
    context.SetItemDye(0, 2, 0);
    EXPECT_EQ(11u, context.GetItemDye(2, 0));
    EXPECT_EQ((Ids{11, 5, 12, 99}), s_partIds[COAT]);
    // No armour shown in the legs slot, or past the slots: nothing.
    EXPECT_EQ(0u, context.GetItemDye(6, 0));
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), rgba(6, 0));
    EXPECT_EQ(0u, context.GetItemColorSlotCount(6));
    {
        TestSupport::CLogLines log;
        EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), rgba(2, 4));
        EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), rgba(CHAR_EQUIP_SLOTS, 0));
        EXPECT_EQ(0u, context.GetItemColorSlotCount(CHAR_EQUIP_SLOTS));
        EXPECT_EQ(2u, log.Count("itemColorSlot < ConstItem::COLOR_SLOTS", LOG_ERROR));
    }
    // Undressed, no armour is shown.
    context.MakePreview(&model, 0, 0, 0);
    EXPECT_EQ(0u, context.GetItemDye(2, 0));
    EXPECT_EQ(0u, context.GetItemColorSlotCount(2));
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), rgba(2, 0));
    // Without the identity colour the channel keeps the part's own look.
    context.MakePreview(&model, 2, 0, 0);
    content.AddNamed(CColorDef::TYPE, u"Vlm.Common.Color.Dye Identity", nullptr);
    {
        TestSupport::CLogLines log;
        context.SetItemDye(0, 2, 1);
        EXPECT_EQ((Ids{11, 0, 12, 0}), s_partIds[COAT]);
        EXPECT_EQ(1u, log.Count("colorDef", LOG_ERROR));
        context.SetItemDye(5, 2, 3);
        EXPECT_EQ(2u, log.Count("colorDef", LOG_ERROR));
        // Every channel coloured: the identity is not looked for.
        context.SetItemDye(5, 2, 1);
        EXPECT_EQ((Ids{11, 5, 12, 5}), s_partIds[COAT]);
        EXPECT_EQ(2u, log.Count("colorDef", LOG_ERROR));
    }
    context.End();
    CharCreateSetPartColors(nullptr);
    CompositeContextSet(nullptr);
    CompositeDataUnload();
}

// Undressed, the body wears its base outfit in the race and sex's default
// colours: the second part always, the first for sex 1 only; dressing takes
// it off again.
TEST_F(CharCreateContextTest, UndressedPreviewWearsTheBaseOutfit) {
    constexpr uint64_t FIRST = 0x000D32096F2291D5ull;
    constexpr uint64_t SECOND = 0x003132096F2291D5ull;
    CPartsComposites composites;
    CompositeContextSet(&composites);
    const std::map<uint64_t, float>& parts = composites.composite.parts;
    auto worn = [&](uint32_t options) {
        NModel::CModel* model = nullptr;
        context.MakePreview(&model, options, 0, 0);
        std::vector<uint64_t> tokens;
        for (const auto& part : parts)
            tokens.push_back(part.first);
        return tokens;
    };
    BeginAs(2);  // sex 1
    EXPECT_EQ((std::vector<uint64_t>{FIRST, SECOND}), worn(1));
    EXPECT_EQ((std::vector<uint64_t>{}), worn(3));
    EXPECT_EQ((std::vector<uint64_t>{FIRST, SECOND}), worn(0));
    context.SetSex(0);
    EXPECT_EQ((std::vector<uint64_t>{SECOND}), worn(4));
    EXPECT_EQ((std::vector<uint64_t>{}), worn(2));
    context.End();
    CompositeContextSet(nullptr);
}

// The preview's extra models as names: "file@point" and "effect:bone"; each
// detach is logged as "-" and the name.
class CPreviewModels final : public CharCreate::IPreviewModels {
public:
    CPreviewModels() { CharCreateSetPreviewModels(this); }
    ~CPreviewModels() { CharCreateSetPreviewModels(nullptr); }
    NModel::IModel* AttachFile(Composite::IComposite* preview, const wchar* file, uint64_t token) override {
        const std::map<uint64_t, std::string> points = {
            {TokenFromStringA("back"), "back"}, {TokenFromStringA("handmain"), "main"}, {TokenFromStringA("handoff"), "off"}};
        const std::u16string name(file);
        return Make(preview, std::string(name.begin(), name.end()) + "@" +
                                 (points.count(token) ? points.at(token) : std::to_string(token)));
    }
    NModel::IModel* AttachEffect(Composite::IComposite* preview, const CItemEffect* effect) override {
        if (worn)
            wornAtEffect.push_back(worn->size());
        return failEffects ? nullptr : Make(preview, "effect:" + std::to_string(effect->GetAttachBone()));
    }
    void Detach(Composite::IComposite*, NModel::IModel* model) override {
        for (size_t i = 0; i < live.size(); ++i)
            if (reinterpret_cast<NModel::IModel*>(live[i].get()) == model) {
                events.push_back("-" + *live[i]);
                live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        events.push_back("unknown detach");
    }
    std::vector<std::string> Take() { return std::move(events); }

    std::vector<std::unique_ptr<std::string>> live;
    std::vector<std::string> events;
    bool failEffects = false;
    // The parts the composite wears when each effect comes.
    const std::map<uint64_t, float>* worn = nullptr;
    std::vector<size_t> wornAtEffect;

private:
    NModel::IModel* Make(Composite::IComposite* preview, const std::string& name) {
        if (!preview)
            return nullptr;
        live.push_back(std::make_unique<std::string>(name));
        events.push_back(name);
        return reinterpret_cast<NModel::IModel*>(live.back().get());
    }
};

// The dressed preview carries the biography's back item, a model for each
// model effect of its shown armour and, when asked, the loadout's first two
// weapons in the hand their type takes; each rebuild lets the last ones go,
// and so does the end of creation.
TEST_F(CharCreateMadLibTest, PreviewCarriesBackItemArmourEffectsAndWeapons) {
    static constexpr TypeRecord ARMOR_RECORD = {0, u"Armor", 0, 0, nullptr, 0, nullptr};
    static constexpr TypeRecord BACK_RECORD = {0, u"ItemBack", 0, 0, nullptr, 0, nullptr};
    static constexpr TypeRecord WEAPON_RECORD = {0, u"Weapon", 0, 0, nullptr, 0, nullptr};
    CEffectDef modelEffect{}, soundEffect{};
    modelEffect.m_header.m_contentType = CEffectDef::TYPE;
    modelEffect.m_Type = 6;
    soundEffect.m_header.m_contentType = CEffectDef::TYPE;
    soundEffect.m_Type = 0;
    CItemEffect effects[3]{};
    effects[0].m_Name.ptr = &soundEffect.m_header;
    effects[0].m_AttachBone = 11;
    effects[1].m_Name.ptr = &modelEffect.m_header;
    effects[1].m_AttachBone = 12;
    effects[2].m_Name.ptr = &modelEffect.m_header;
    effects[2].m_AttachBone = 13;
    const CItemEffect* chestEffects[] = {&effects[0], &effects[1]};
    const CItemEffect* helmEffects[] = {&effects[2]};
    // Loadout: a sword, a chest (type 0) and a helm (type 3, shown with
    // option 1) with effects, a cape (not worn from the loadout), a shield
    // and a bow.
    struct Item {
        CItemArmor armor{};
        CItemWeapon weapon{};
        CItemBack back{};
        CItemDef def{};
    };
    std::vector<Item> items(7);
    auto armour = [&](Item& item, uint32_t type, uint64_t token, TContentArray<const CItemEffect*> list) {
        item.armor = {&ARMOR_RECORD, type, token};
        item.armor.m_Effect = list;
        item.def.m_Type = CHAR_ITEM_TYPE_ARMOR;
        item.def.m_TypePart = &item.armor;
    };
    auto weapon = [&](Item& item, uint32_t type, const wchar* file) {
        item.weapon.m_record = &WEAPON_RECORD;
        item.weapon.m_Type = type;
        item.weapon.m_FileModel = {file, 0};
        item.def.m_Type = CHAR_ITEM_TYPE_WEAPON;
        item.def.m_TypePart = &item.weapon;
    };
    auto back = [&](Item& item, const wchar* file) {
        item.back.m_record = &BACK_RECORD;
        item.back.m_FileModel = {file, 0};
        item.def.m_Type = CHAR_ITEM_TYPE_BACK;
        item.def.m_TypePart = &item.back;
    };
    weapon(items[0], 5, u"sword.model");
    armour(items[1], 0, 0x100, {chestEffects, 2});
    armour(items[2], 3, 0x101, {helmEffects, 1});
    back(items[3], u"loadoutcape.model");
    weapon(items[4], 16, u"shield.model");
    weapon(items[5], 2, u"bow.model");
    back(items[6], u"cape.model");  // the profession's answer
    CCharLoadoutEquipmentItem entries[6]{};
    const CCharLoadoutEquipmentItem* entryPointers[6]{};
    for (uint32_t i = 0; i < items.size(); ++i)
        items[i].def.m_header.m_contentType = CItemDef::TYPE;
    for (uint32_t i = 0; i < 6; ++i) {
        entries[i].m_Item.ptr = &items[i].def.m_header;
        entryPointers[i] = &entries[i];
    }
    CCharLoadoutDef loadout{};
    loadout.m_header.m_contentType = CCharLoadoutDef::TYPE;
    loadout.m_Profession = 2;
    loadout.m_Level = 1;
    loadout.m_Equipment = {entryPointers, 6};
    ContentRef loadoutRef{};
    loadoutRef.ptr = &loadout.m_header;
    config.m_Loadout = {&loadoutRef, 1};
    questions[0].m_Name = {u"Vlm.Common.MadLib.Bio:Profession Warrior",
                           ContentHashName(u"Vlm.Common.MadLib.Bio:Profession Warrior")};
    CConfigurationDef item{};
    item.m_header.m_contentType = CConfigurationDef::TYPE;
    item.m_Value = ContentVariantMakeU64(CItemDef::TYPE, reinterpret_cast<uint64_t>(&items[6].def.m_header));
    content.AddNamed(CConfigurationDef::TYPE, u"Vlm.Common.Configuration.Level 1 Human Warrior Madlib 1 Item",
                     &item.m_header);

    CPartsComposites composites;
    CompositeContextSet(&composites);
    CPreviewModels models;
    models.worn = &composites.composite.parts;
    BeginAs(2);
    context.SetLevel(1);
    context.SelectMadLibAnswer(&questions[0], &answers[0]);
    auto preview = [&](uint32_t options) {
        NModel::CModel* model = nullptr;
        context.MakePreview(&model, options, 0, 0);
        return models.Take();
    };
    using Events = std::vector<std::string>;
    EXPECT_EQ((Events{"cape.model@back", "effect:12", "sword.model@main", "shield.model@off"}), preview(10));
    // The chest's effect comes before the chest itself.
    EXPECT_EQ((std::vector<size_t>{0}), models.wornAtEffect);
    EXPECT_EQ((Events{"-cape.model@back", "-sword.model@main", "-shield.model@off", "-effect:12", "cape.model@back",
                      "effect:12", "effect:13"}),
              preview(3));
    // At the base level (no loadout of level 0 here) the profession's
    // answer gives no back item.
    EXPECT_EQ((Events{"-cape.model@back", "-effect:12", "-effect:13"}), preview(7));
    EXPECT_EQ((Events{}), preview(0));
    // Undressed, no weapons either.
    EXPECT_EQ((Events{}), preview(8));
    // A weapon without weapon data still takes a hand's turn.
    items[0].def.m_TypePart = nullptr;
    {
        TestSupport::CLogLines log;
        EXPECT_EQ((Events{"cape.model@back", "effect:12", "shield.model@off"}), preview(8 | 2));
        EXPECT_TRUE(log.Has("itemWeapon", LOG_ERROR));
    }
    // A weapon without a model file shows none.
    items[4].weapon.m_FileModel = {nullptr, 0};
    EXPECT_EQ((Events{"-cape.model@back", "-shield.model@off", "-effect:12", "cape.model@back", "effect:12"}),
              preview(2));
    EXPECT_EQ((Events{"-cape.model@back", "-effect:12", "cape.model@back", "effect:12"}), preview(8 | 2));
    // An effect whose model cannot be made is told and left out.
    models.failEffects = true;
    {
        TestSupport::CLogLines log;
        EXPECT_EQ((Events{"-cape.model@back", "-effect:12", "cape.model@back"}), preview(2));
        EXPECT_TRUE(log.Has("effectModel", LOG_ERROR));
    }
    context.End();
    EXPECT_EQ((Events{"-cape.model@back"}), models.Take());
    EXPECT_TRUE(models.live.empty());
    CompositeContextSet(nullptr);
}

// A kept composite is dressed again only for other dress options (the low
// four bits) or when forced; a rebuild makes a new one.
TEST_F(CharCreateContextTest, AKeptPreviewInTheSameDressIsNotDressedAgain) {
    LoadoutArmor(0, 0x300);
    CPartsComposites composites;
    CompositeContextSet(&composites);
    BeginAs(2);
    context.SetLevel(1);
    struct Step {
        uint32_t options, rebuild, force;
        bool dressed, created;
    } steps[] = {
        {2, 0, 0, true, true},    // the first dress
        {2, 0, 0, false, false},  // the same dress
        {0x12, 0, 0, false, false},  // bits past the low four do not count
        {2, 0, 1, true, false},   // forced
        {3, 0, 0, true, false},   // other options
        {3, 1, 0, true, true},    // rebuilt
        {3, 0, 0, false, false},
    };
    for (const Step& step : steps) {
        const uint32_t added = composites.composite.added;
        const uint32_t created = composites.created;
        const uint32_t looks = composites.composite.looks;
        NModel::CModel* model = nullptr;
        context.MakePreview(&model, step.options, step.rebuild, step.force);
        EXPECT_EQ(step.dressed, composites.composite.added != added) << step.options << step.rebuild << step.force;
        EXPECT_EQ(step.created ? created + 1 : created, composites.created) << step.options << step.rebuild;
        // A kept composite takes the new looks, dressed again or not.
        EXPECT_EQ(step.created ? looks : looks + 1, composites.composite.looks) << step.options << step.rebuild;
    }
    // After the end the next preview is dressed as a first one.
    context.End();
    BeginAs(2);
    context.SetLevel(1);
    const uint32_t added = composites.composite.added;
    NModel::CModel* model = nullptr;
    context.MakePreview(&model, 3, 0, 0);
    EXPECT_NE(added, composites.composite.added);
    context.End();
    CompositeContextSet(nullptr);
}

}  // namespace
