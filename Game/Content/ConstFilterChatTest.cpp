// The chat filter's trie compiler and matcher: actions per level, folding of
// the text before matching, and where the '-' characters go.

#include "Game/Content/ConstFilterChat.h"

#include "Services/GameLib/GmChatText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const ChatFilterWord TEST_WORDS[] = {
    {u"ass", {4, 4, 0}},      {u"fuck", {1, 2, 0}}, {u"shit", {1, 1, 0}}, {u"shithead", {1, 1, 0}},
    {u"piss", {3, 3, 0}},     {u"\u3042\u307b", {1, 1, 0}},  // hiragana "aho"
    {u"Damn", {0, 0, 1}},
    {u"\u3042\u3063", {1, 1, 0}},  // hiragana "a", small "tsu"
    {u"zq", {2, 2, 0}},          {u"\uFFA0", {1, 1, 0}},
};

class ChatFilter : public testing::Test {
protected:
    void SetUp() override {
        m_trie.rootCount = ChatFilterBuildTrie(TEST_WORDS, std::size(TEST_WORDS), &m_records);
        m_trie.records = m_records.data();
        m_trie.count = static_cast<uint32_t>(m_records.size());
    }
    std::u16string Filter(const std::u16string& text, uint32_t level) {
        std::u16string out = text;
        ChatFilterApplyTrie(m_trie, out.data(), level);
        return out;
    }

    std::vector<FilterRec> m_records;
    ChatFilterTrie m_trie = {};
};

TEST_F(ChatFilter, TrieHasTheRootBlockFirstAndEachNodesChildrenInOneSortedBlock) {
    std::vector<FilterRec> records;
    const ChatFilterWord words[] = {{u"b", {1, 0, 0}}, {u"AC", {0, 2, 0}}, {u"ab", {3, 0, 4}}};
    ASSERT_EQ(2u, ChatFilterBuildTrie(words, 3, &records));
    ASSERT_EQ(4u, records.size());
    struct Expected {
        uint16_t character, first, count;
        uint8_t l0, l1, l2;
    };
    const Expected expected[] = {{'a', 2, 2, 0, 0, 0}, {'b', 4, 0, 1, 0, 0}, {'b', 4, 0, 3, 0, 4}, {'c', 4, 0, 0, 2, 0}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(expected[i].character, records[i].character) << i;
        EXPECT_EQ(expected[i].count, records[i].childCount) << i;
        if (records[i].childCount) {
            EXPECT_EQ(expected[i].first, records[i].firstChild) << i;
        }
        EXPECT_EQ(expected[i].l0, records[i].level[0]) << i;
        EXPECT_EQ(expected[i].l1, records[i].level[1]) << i;
        EXPECT_EQ(expected[i].l2, records[i].level[2]) << i;
        EXPECT_EQ(0, records[i].reserved);
    }

    // A word deeper than the matcher's cursors reach is left out.
    const ChatFilterWord tooLong[] = {{u"abcdefghijklm", {1, 1, 1}}};
    EXPECT_EQ(0u, ChatFilterBuildTrie(tooLong, 1, &records));
    EXPECT_TRUE(records.empty());
}

TEST_F(ChatFilter, ActionsDecideWhereAMatchCounts) {
    struct Case {
        const char16_t* text;
        uint32_t level;
        const char16_t* expected;
    };
    const Case cases[] = {
        // Off, and levels past the table.
        {u"fuck you ass", 0, u"fuck you ass"},
        {u"fuck you ass", 4, u"fuck you ass"},
        // Action 4: a whole word only.
        {u"you ass here", 1, u"you --- here"},
        {u"ass", 1, u"---"},
        {u"an ass.", 1, u"an ---."},
        {u"class assert bass", 1, u"class assert bass"},
        // Action 1 inside words, but not across spaces.
        {u"motherfucker", 1, u"mother----er"},
        {u"f.u.c.k", 1, u"f.u.c.k"},
        // Action 2 spans spaces and punctuation; only letters are replaced.
        {u"f.u.c.k", 2, u"-.-.-.-"},
        {u"f u  c k!", 2, u"- -  - -!"},
        // Action 3: the start of a word.
        {u"pissed off", 1, u"----ed off"},
        {u"apiss", 1, u"apiss"},
        // The longer word of the same start wins; overlapping cursors each mask.
        {u"shithead", 1, u"--------"},
        {u"shitshit", 1, u"--------"},
        // A text ending inside a longer word keeps the shorter match.
        {u"a shithe", 1, u"a ----he"},
        // Level 3 only.
        {u"damn", 1, u"damn"},
        {u"damn", 3, u"----"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::u16string(c.expected), Filter(c.text, c.level))
            << std::string(c.text, c.text + std::u16string(c.text).size()) << " at " << c.level;
}

TEST_F(ChatFilter, FoldedVariantsMatchLikeTheWord) {
    EXPECT_EQ(u"----", Filter(u"FuCk", 1));
    EXPECT_EQ(u"----", Filter(u"\uFF26\uFF35\uFF23\uFF2B", 1));  // full-width FUCK
    EXPECT_EQ(u"--", Filter(u"\u30A2\u30DB", 1));                  // katakana
    EXPECT_EQ(u"--", Filter(u"\uFF71\uFF8E", 1));                  // half-width katakana
    EXPECT_EQ(u"x --", Filter(u"x \u3042\u307b", 1));
    // Half-width "tsu" folds to the small one, as the word table has it.
    EXPECT_EQ(u"--", Filter(u"\uFF71\uFF82", 1));
    EXPECT_EQ(u"--", Filter(u"\uFF71\uFF6F", 1));
    EXPECT_EQ(u"\u3042\u3064", Filter(u"\u3042\u3064", 1));
    // The units just outside the half-width kana: a space and a unit kept.
    EXPECT_EQ(u"-\uFF65-", Filter(u"z\uFF65q", 1));
    EXPECT_EQ(u"-", Filter(u"\uFFA0", 1));
}

// Each half-width kana is found like the hiragana of its full-width form,
// but for U+FF82, which the word table takes for the small tsu.
TEST(ChatFilterKana, HalfWidthKanaMatchTheirHiragana) {
    for (wchar unit = 0xFF66; unit <= 0xFF9F; ++unit) {
        const wchar source[2] = {unit, 0};
        wchar hiragana[2] = {};
        ChatFilterFoldText(hiragana, source, 2);
        if (unit == 0xFF82)
            hiragana[0] = 0x3063;
        const ChatFilterWord word[] = {{hiragana, {1, 0, 0}}};
        std::vector<FilterRec> records;
        const uint32_t rootCount = ChatFilterBuildTrie(word, 1, &records);
        const ChatFilterTrie trie = {records.data(), static_cast<uint32_t>(records.size()), rootCount};
        std::u16string text(1, unit);
        ChatFilterApplyTrie(trie, text.data(), 1);
        EXPECT_EQ(u"-", text) << std::hex << static_cast<uint32_t>(unit);
    }
}

TEST(ChatFilterDefault, TheBuiltInTableMasksCommonWordsAndSparesInnocentOnes) {
    const ChatFilterTrie trie = ChatFilterDefaultTrie();
    ASSERT_GT(trie.count, trie.rootCount);
    for (uint32_t i = 0; i + 1 < trie.rootCount; ++i)
        EXPECT_LT(trie.records[i].character, trie.records[i + 1].character);

    std::u16string text = u"What the fuck, the class assignment";
    ChatFilterApply(text.data(), 1);
    EXPECT_EQ(u"What the ----, the class assignment", text);
}

}  // namespace
