#include "Tests/Demo/DemoTexts.h"

#include "Tests/Demo/DemoIds.h"

#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpAttributes.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// The text engine reads "%num1%".."%num6%", "%str1%".."%str6%" and "%%" in
// a text and takes "[...]" for a fixup of its own: a demo text holds only
// those, so that none decodes to an error or an empty text. Every id lies
// in the archive's string files.
TEST(DemoTexts, EveryTextHoldsOnlyPlaceholdersTheTextEngineReads) {
    const auto& texts = Demo::DemoTexts();
    ASSERT_FALSE(texts.empty());
    for (const auto& [id, text] : texts) {
        SCOPED_TRACE(id);
        EXPECT_LT(id, Demo::TEXT_ID_END);
        EXPECT_EQ(std::u16string::npos, text.find_first_of(u"[]"));
        for (size_t at = text.find(u'%'); at != std::u16string::npos; at = text.find(u'%', at)) {
            if (text.compare(at, 2, u"%%") == 0) {
                at += 2;
                continue;
            }
            const std::u16string name = text.substr(at + 1, 5);
            const bool number = name.size() == 5 && (name.compare(0, 3, u"num") == 0 || name.compare(0, 3, u"str") == 0) &&
                                name[3] >= u'1' && name[3] <= u'6' && name[4] == u'%';
            EXPECT_TRUE(number) << "a lone % at " << at;
            at += number ? 6 : 1;
        }
    }
    // The login page's words and the errors of the road stand.
    for (uint32_t id : {48081u, 47132u, 48735u, 48551u, 47663u, 48070u, 49202u, 47122u, 48088u, 49392u, 48807u,
                        48207u})
        EXPECT_TRUE(texts.count(id) && !texts.at(id).empty()) << id;
}

// A coloured text, an item's name line among them: the text (a literal or
// coded text, %str2%) in its colour (%str1%), an item's name after the
// stack's count (%num1%) for more than one.
TEST(DemoTexts, TheColouredTextsShowTheirTextInTheirColour) {
    const auto& texts = Demo::DemoTexts();
    const struct {
        uint32_t id;
        const char16_t* placeholders[3];
    } lines[] = {{47773, {u"<c=%str1%>", u"%str2%", u"</c>"}},
                 {49467, {u"<c=%str1%>", u"%str2%", u"</c>"}},
                 {48954, {u"<c=%str1%>", u"%num1%", u"%str2%"}}};
    for (const auto& line : lines) {
        SCOPED_TRACE(line.id);
        ASSERT_TRUE(texts.count(line.id));
        for (const char16_t* placeholder : line.placeholders)
            EXPECT_NE(std::u16string::npos, texts.at(line.id).find(placeholder));
    }
}

// The hero sheet's effect rows name what each attribute gives, not the
// attributes the rows above them list.
TEST(DemoTexts, TheHeroSheetsEffectRowsNameEffectsNotAttributes) {
    const auto& texts = Demo::DemoTexts();
    for (uint32_t attribute = 1; attribute <= 4; ++attribute) {
        SCOPED_TRACE(attribute);
        const uint32_t id = EqpAttributeEffectName(attribute);
        ASSERT_TRUE(texts.count(id));
        for (const char16_t* word : {u"Power", u"Precision", u"Toughness", u"Vitality"})
            EXPECT_NE(std::u16string(word), texts.at(id));
    }
}

// The hero sheet's attribute and effect tooltips: every description and
// effect name has words, and the value lines show their numbers in the
// colour they are given.
TEST(DemoTexts, TheHeroSheetsAttributeTooltipsHaveWordsAndColouredValues) {
    const auto& texts = Demo::DemoTexts();
    for (uint32_t id : {47784u, 48891u, 48026u, 47022u, 49697u, 49698u, 49696u, 46935u, 169793u, 49692u, 47843u,
                        49690u, 47474u, 169792u, 47309u, 49691u})
        EXPECT_TRUE(texts.count(id) && !texts.at(id).empty()) << id;
    const struct {
        uint32_t id;
        std::vector<const char16_t*> placeholders;
    } values[] = {{169173, {u"<c=%str1%>", u"%num1%", u"</c>"}}, {46585, {u"<c=%str1%>", u"%num1%", u"%num2%"}}};
    for (const auto& value : values) {
        SCOPED_TRACE(value.id);
        ASSERT_TRUE(texts.count(value.id));
        for (const char16_t* placeholder : value.placeholders)
            EXPECT_NE(std::u16string::npos, texts.at(value.id).find(placeholder));
    }
}

// A name plate appends a mark of the character's sex to its name; in the
// demo's English the mark is nothing, so that a plate reads "Cato Reed".
TEST(DemoTexts, NamePlatesAddNothingToANameForItsSex) {
    const auto& texts = Demo::DemoTexts();
    for (uint32_t id : {49798u, 49790u}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(texts.count(id));
        EXPECT_EQ(u"", texts.at(id));
    }
}

// A time shows its numbers: the clock's minutes and seconds (%str2% and
// %str3%, with the hours in %str1%), a duration's count and unit, and the
// unit words from years down to seconds in both unit sets.
TEST(DemoTexts, TimesShowTheirNumbersAndUnits) {
    const auto& texts = Demo::DemoTexts();
    const struct {
        uint32_t id;
        std::vector<const char16_t*> placeholders;
    } times[] = {{46818, {u"%str2%", u"%str3%"}}, {48612, {u"%str1%", u"%str2%", u"%str3%"}}, {49177, {u"%num1%", u"%str1%"}}};
    for (const auto& time : times) {
        SCOPED_TRACE(time.id);
        ASSERT_TRUE(texts.count(time.id));
        for (const char16_t* placeholder : time.placeholders)
            EXPECT_NE(std::u16string::npos, texts.at(time.id).find(placeholder));
    }
    for (uint32_t unit : {46769u, 46369u, 47796u, 46447u, 47713u, 47578u, 47687u, 49318u, 49161u, 47307u, 49355u,
                          48222u, 48963u, 47546u})
        EXPECT_TRUE(texts.count(unit) && !texts.at(unit).empty()) << unit;
}

// The mail window's buttons, arrows, counter, hints and answers all have
// words, so that no button stands blank.
TEST(DemoTexts, TheMailWindowHasWordsForEveryButtonHintAndAnswer) {
    const auto& texts = Demo::DemoTexts();
    for (uint32_t id : {46521u, 47442u, 49212u, 46368u, 48043u, 47607u, 49371u, 48571u, 47825u, 46611u, 49519u, 46622u,
                        49458u, 49222u, 46443u, 49389u, 47698u, 47611u, 48956u, 48130u, 56715u, 195072u, 48110u,
                        48355u, 48143u, 48480u})
        EXPECT_TRUE(texts.count(id) && !texts.at(id).empty()) << id;
}

// The guild roster's column headers and filter entries name their columns.
TEST(DemoTexts, TheGuildRosterNamesEveryColumn) {
    const auto& texts = Demo::DemoTexts();
    for (uint32_t id : {68547u, 68554u, 140017u, 141288u, 194257u, 141291u, 141290u, 141289u, 177201u})
        EXPECT_TRUE(texts.count(id) && !texts.at(id).empty()) << id;
}

// Each of the options' check boxes says what it sets: no two share their
// words, and none is a stand-in such as "Interface setting".
TEST(DemoTexts, EveryOptionCheckBoxSaysWhatItSets) {
    const auto& texts = Demo::DemoTexts();
    std::set<std::u16string> seen;
    for (uint32_t id : {46206u, 49277u, 48419u, 46785u, 49645u, 49664u, 177375u, 48770u, 30400u, 200719u, 47892u,
                        47705u, 46504u, 47453u, 171615u, 48892u}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(texts.count(id));
        const std::u16string& words = texts.at(id);
        EXPECT_FALSE(words.empty());
        EXPECT_EQ(std::u16string::npos, words.find(u"setting"));
        EXPECT_TRUE(seen.insert(words).second) << "two check boxes share their words";
    }
}

// The graphics options label every setting and name every choice of its
// list, the quality's state among them, and the sound options label every
// slider, so that no list or slider stands bare.
TEST(DemoTexts, TheGraphicsAndSoundOptionsLabelEverySettingAndChoice) {
    const auto& texts = Demo::DemoTexts();
    for (uint32_t id : {49387u, 48465u, 47525u, 46318u, 47683u, 46592u, 46794u, 47332u, 47875u, 172347u, 48129u, 46506u,
                        49310u, 47679u, 47554u, 47071u, 47925u, 46884u, 49351u, 48573u, 48106u, 48901u, 49401u, 49253u,
                        47937u, 48623u, 48483u, 47886u, 48579u, 47647u, 46856u, 48105u, 48216u, 49282u, 47960u, 46947u,
                        168568u, 80753u, 80758u, 47971u,
                        // and the sound options' sliders
                        168081u, 47988u, 49542u, 48159u, 47964u, 47289u, 168907u}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(texts.count(id));
        EXPECT_FALSE(texts.at(id).empty());
        EXPECT_EQ(std::u16string::npos, texts.at(id).find(u'%')) << "a label with nothing to fill it";
    }
}

// Character creation titles each step, and a name rule says the rule
// whether the name keeps it or breaks it: the row of a rule kept does not
// read as a fault ("Too long" beside a name that is not).
TEST(DemoTexts, CreationTitlesEveryStepAndStatesEachNameRule) {
    const auto& texts = Demo::DemoTexts();
    for (uint32_t id : {48771u, 47552u, 46297u, 47226u, 48258u, 48890u}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(texts.count(id));
        EXPECT_FALSE(texts.at(id).empty());
        EXPECT_NE(u"Step", texts.at(id));
    }
    // The length rules, broken and kept, each with its bound.
    for (const auto& [broken, kept] : {std::pair{48556u, 48874u}, {47565u, 48382u}}) {
        SCOPED_TRACE(kept);
        ASSERT_TRUE(texts.count(broken) && texts.count(kept));
        EXPECT_NE(std::u16string::npos, texts.at(broken).find(u"%num1%"));
        EXPECT_NE(std::u16string::npos, texts.at(kept).find(u"%num1%"));
        for (const char16_t* fault : {u"Too ", u"too "})
            EXPECT_EQ(std::u16string::npos, texts.at(kept).find(fault));
    }
    ASSERT_TRUE(texts.count(47404));
    EXPECT_NE(std::u16string::npos, texts.at(47404).find(u"%num1%"));
}

}  // namespace

namespace {

// The labels, titles and tooltips of the demo's windows say what they show,
// not what they are ("Name label", "Score title", "Quick launch"), and the
// texts that are given values show them: the chat line's channel, a guild
// row's name and tag, the health tooltip's two numbers, the team scores'
// countdown.
TEST(DemoTexts, WindowWordsSayWhatTheyShowAndShowTheirValues) {
    const auto& texts = Demo::DemoTexts();
    for (uint32_t id : {46455u, 48877u, 47517u, 47759u, 154663u, 46983u, 46507u, 48385u, 47480u, 47655u, 46580u,
                        49706u, 123526u, 177638u, 46578u, 46582u, 47883u, 48872u, 197048u, 19085u, 46432u, 48745u}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(texts.count(id));
        const std::u16string& words = texts.at(id);
        EXPECT_FALSE(words.empty());
        for (const char16_t* role : {u"label", u"title", u"tooltip", u"dialogue", u"Quick launch", u"hint"})
            EXPECT_EQ(std::u16string::npos, words.find(role)) << "a stand-in";
    }
    const struct {
        uint32_t id;
        std::vector<const char16_t*> placeholders;
    } filled[] = {{47701, {u"%str1%"}},           {49027, {u"%str1%", u"%str2%"}}, {48122, {u"%num1%", u"%num2%"}},
                  {49677, {u"%str1%", u"%str2%"}}, {189989, {u"%str1%"}},          {49669, {u"%num1%"}}};
    for (const auto& text : filled) {
        SCOPED_TRACE(text.id);
        ASSERT_TRUE(texts.count(text.id));
        for (const char16_t* placeholder : text.placeholders)
            EXPECT_NE(std::u16string::npos, texts.at(text.id).find(placeholder));
    }
}

}  // namespace

namespace {

// A template shows every value the client fills it with: an item's stat
// and strength lines, the joins of two texts, the call of a target, an
// item got; a stand-in name such as "Stat" or "Join" drops the values.
TEST(DemoTexts, FilledTemplatesShowEveryValueTheyAreGiven) {
    const auto& texts = Demo::DemoTexts();
    const struct {
        uint32_t id;
        std::vector<const char16_t*> placeholders;
    } filled[] = {
        {48137, {u"%str1%", u"%str2%"}},             // stat: name, value
        {47205, {u"%str1%", u"%str2%", u"%str3%"}},  // compared stat: colour, name, value
        {47853, {u"%str1%", u"%str2%", u"%str3%"}},
        {48694, {u"%num1%", u"%num2%"}},             // strength range
        {47935, {u"%str1%", u"%num1%", u"%num2%"}},  // compared strength range
        {46454, {u"%str1%"}},                        // damage type
        {48539, {u"%num1%"}},                        // defense
        {46811, {u"%str1%", u"%num1%"}},
        {48292, {u"%str1%", u"%num1%"}},             // required level, unmet
        {46496, {u"%str1%", u"%str2%", u"%str3%", u"%num1%"}},  // hand requirement
        {47297, {u"%str1%"}},                        // unusable item line
        {46217, {u"%str1%"}},                        // name suffix
        {49459, {u"%str1%", u"%str2%", u"%str3%"}},  // set bonus header
        {49354, {u"%str1%", u"%str2%"}},             // set bonus line
        {191157, {u"%str1%", u"%str2%"}},            // two texts joined
        {48951, {u"%str1%", u"%str2%", u"%str3%"}},  // called target, with its key
        {93885, {u"%str1%", u"%str2%"}},             // called target, no key
        {47271, {u"%str1%", u"%num1%"}},             // item got
        {48886, {u"%num1%", u"%num2%"}},             // experience bar
        {47068, {u"%str1%"}},                        // megaphone cooldown
        {49618, {u"%str1%", u"%str2%", u"%str3%"}},  // instance title for a member
        {47392, {u"%str1%", u"%str2%"}},             // upgrade questions
        {48277, {u"%str1%", u"%str2%"}},
        {194442, {u"%num1%"}},                       // a locked slot's or swap's level
        {48203, {u"%num1%"}},                        // a locked skill slot's level
        {169115, {u"%num1%"}},
        {48288, {u"%num1%"}},                        // the traits' level
        {48795, {u"%str1%", u"%num1%", u"%num2%"}},  // effective and base level
        {191811, {u"%str1%"}},                       // the squad's leader
        {47325, {u"%num1%", u"%str1%"}},             // the hero's level and profession
        {48398, {u"%num1%"}},                        // an item's required level
        {48242, {u"%num1%"}},                        // a refresh rate
        {47246, {u"%num1%", u"%str1%"}},             // the options' version line
        {46200, {u"%num2%", u"%num3%", u"%num4%"}},  // a date: day, month, year
        {49234, {u"%str1%"}},                        // a name plate's guild tag
        {48281, {u"%str1%"}},                        // an equipment slot's menu
        {49420, {u"%str1%"}},
        {48492, {u"%str1%"}},                        // a screenshot's path
        {158831, {u"%str1%"}},                       // a locked waypoint's name
        {47192, {u"%num1%", u"%num2%"}},             // a battle server's players
    };
    for (const auto& text : filled) {
        SCOPED_TRACE(text.id);
        ASSERT_TRUE(texts.count(text.id));
        for (const char16_t* placeholder : text.placeholders)
            EXPECT_NE(std::u16string::npos, texts.at(text.id).find(placeholder)) << "drops a value";
    }
    // The key list's line names the one action bound to the chosen key and
    // waits for no second value.
    ASSERT_TRUE(texts.count(47090));
    EXPECT_NE(std::u16string::npos, texts.at(47090).find(u"%str1%"));
    EXPECT_EQ(std::u16string::npos, texts.at(47090).find(u"%str2%")) << "a value the client never gives";
}

}  // namespace

namespace {

// A skill key that is refused says why in a sentence: no foe targeted, in
// combat, recharging, each profession's resource and endurance short,
// stunned.
TEST(DemoTexts, EverySkillRefusalSaysWhyInASentence) {
    const auto& texts = Demo::DemoTexts();
    for (uint32_t id : {46881u, 49530u, 48175u, 48813u, 49543u, 47016u, 47035u, 48311u, 46415u}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(texts.count(id));
        const std::u16string& words = texts.at(id);
        ASSERT_FALSE(words.empty());
        EXPECT_EQ(u'.', words.back());
    }
}

}  // namespace
