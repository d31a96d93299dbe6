/*
 * Compiles word lists into a flat trie and overwrites matching words in chat text. Words and text
 * both go through Normalise and are compared in that folded form, while the dashes are written to
 * the original text. ChatFilterApplyTrie walks the text once with a ring of cursors, each
 * following one possible match down the trie through Find; Accepts decides whether a word ending
 * there counts, and Finish masks the longest accepted match. Matching relies on sorted child
 * blocks and on the depth limit that ChatFilterBuildTrie enforces.
 */
#include "Game/Content/ConstFilterChat.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Services/GameLib/GmChatText.h"

#include <iterator>
#include <map>
#include <memory>

namespace {

// One more than CHAT_FILTER_MAX_DEPTH. A cursor takes at most 12 characters and fails on the 13th
// non-space one at the latest, so its place in the ring is free before it is reused.
constexpr uint32_t CURSORS = 13;
constexpr uint32_t NONE = 0xFFFFFFFFu;

// The built-in words; the client offers levels 1 and 2.
const ChatFilterWord WORDS[] = {
    {u"fuck", {1, 2, 2}},   {u"shit", {1, 2, 2}},    {u"cunt", {1, 2, 2}},     {u"asshole", {1, 1, 1}},
    {u"bitch", {1, 1, 1}},  {u"bastard", {1, 1, 1}}, {u"wanker", {1, 1, 1}},   {u"whore", {1, 1, 1}},
    {u"slut", {1, 1, 1}},   {u"ass", {4, 4, 4}},     {u"dick", {4, 4, 4}},     {u"cock", {4, 4, 4}},
    {u"twat", {4, 4, 4}},   {u"piss", {3, 3, 3}},    {u"bollocks", {0, 1, 1}}, {u"bugger", {0, 3, 3}},
    {u"damn", {0, 0, 3}},   {u"crap", {0, 0, 3}},
};

struct Node {
    uint8_t level[3] = {};
    std::map<wchar, std::unique_ptr<Node>> children;
};

// One match in progress. start is NONE when the place is free, end is one past the longest
// accepted match or NONE, and first and count give the child block to search next.
struct Cursor {
    uint32_t start = NONE;
    uint32_t end = NONE;
    uint32_t first = 0;
    uint32_t count = 0;
    bool wordStart = false;
};

// Binary search within one child block, which must be sorted by character; a block reaching past
// the table counts as no match.
const FilterRec* Find(const ChatFilterTrie& trie, uint32_t first, uint32_t count, wchar c) {
    if (first > trie.count || count > trie.count - first)
        return nullptr;
    uint32_t low = first;
    uint32_t high = first + count;
    while (low < high) {
        const uint32_t mid = low + (high - low) / 2;
        const wchar at = trie.records[mid].character;
        if (at == c)
            return &trie.records[mid];
        if (at < c)
            low = mid + 1;
        else
            high = mid;
    }
    return nullptr;
}

bool HasSpace(const wchar* copy, uint32_t from, uint32_t to) {
    for (uint32_t i = from; i <= to; ++i) {
        if (copy[i] == u' ')
            return true;
    }
    return false;
}

bool Accepts(uint8_t action, const Cursor& cursor, const wchar* copy, uint32_t at) {
    switch (action) {
        case CHAT_FILTER_NO_SPACE:
            return !HasSpace(copy, cursor.start, at);
        case CHAT_FILTER_ALWAYS:
            return true;
        case CHAT_FILTER_WORD_START:
            return cursor.wordStart && !HasSpace(copy, cursor.start, at);
        case CHAT_FILTER_WHOLE_WORD:
            return cursor.wordStart && !HasSpace(copy, cursor.start, at) &&
                   (copy[at + 1] == 0 || copy[at + 1] == u' ');
        default:
            return false;
    }
}

// Half-width katakana U+FF66 to U+FF9F as offsets from U+3041. This table
// is the word table's own: U+FF82 folds to the small tsu, like U+FF6F.
constexpr uint8_t HALF_WIDTH_KANA[] = {81, 0,  2,  4,  6,  8,  66, 68, 70, 34, 91, 1,  3,  5,  7,  9,  10, 12, 14, 16,
                                       18, 20, 22, 24, 26, 28, 30, 32, 34, 37, 39, 41, 42, 43, 44, 45, 46, 49, 52, 55,
                                       58, 61, 62, 63, 64, 65, 67, 69, 71, 72, 73, 74, 75, 76, 78, 82, 90, 91};
static_assert(std::size(HALF_WIDTH_KANA) == 0xFF9F - 0xFF66 + 1, "one entry per unit");

// The folded copy that words and texts are matched in.
void Normalise(wchar* dst, const wchar* src, uint32_t dstChars) {
    ChatFilterFoldText(dst, src, dstChars);
    // Reads src, not dst, so the kana rule replaces whatever the general fold gave: U+FF71 is
    // entry 11, offset 1, and becomes U+3042.
    for (uint32_t i = 0; i + 1 < dstChars && src[i]; ++i) {
        if (src[i] >= 0xFF66 && src[i] <= 0xFF9F)
            dst[i] = static_cast<wchar>(0x3041 + HALF_WIDTH_KANA[src[i] - 0xFF66]);
    }
}

void Finish(Cursor* cursor, const wchar* copy, wchar* text) {
    if (cursor->end != NONE) {
        // Spaces are judged in the folded copy, where a full stop has become one, so z.q matched
        // as the word zq turns into -.- and keeps its stop.
        for (uint32_t i = cursor->start; i < cursor->end; ++i) {
            if (copy[i] != u' ')
                text[i] = u'-';
        }
    }
    cursor->start = NONE;
}

}  // namespace

uint32_t ChatFilterBuildTrie(const ChatFilterWord* words, uint32_t count, std::vector<FilterRec>* records) {
    Node root;
    for (uint32_t w = 0; w < count; ++w) {
        const uint32_t chars = StrLen(words[w].word);
        if (!chars || chars > CHAT_FILTER_MAX_DEPTH) {
            LogPrintf(LOG_ERROR, u"ChatFilter: the word \"%s\" does not fit the table", words[w].word);
            continue;
        }
        std::vector<wchar> folded(chars + 1);
        Normalise(folded.data(), words[w].word, chars + 1);
        Node* node = &root;
        for (uint32_t i = 0; i < chars; ++i) {
            std::unique_ptr<Node>& child = node->children[folded[i]];
            if (!child)
                child = std::make_unique<Node>();
            node = child.get();
        }
        // Nodes that are only a prefix keep level 0, which Accepts turns down; a word that folds
        // to the same characters as an earlier one replaces its actions.
        for (uint32_t l = 0; l < CHAT_FILTER_LEVELS; ++l)
            node->level[l] = words[w].level[l];
    }

    // Breadth first, so that every node's children are one block.
    records->clear();
    // order[i] is the node behind record i, so a record's child block is filled in when its turn
    // comes. The map yields children in character order, which Find needs. For ab, ac and b the
    // records are a, b, b, c, and the first points to index 2 with two children.
    std::vector<const Node*> order;
    for (const auto& [c, child] : root.children) {
        records->push_back({c, 0, 0, {child->level[0], child->level[1], child->level[2]}, 0});
        order.push_back(child.get());
    }
    for (size_t i = 0; i < order.size(); ++i) {
        const Node* node = order[i];
        (*records)[i].firstChild = static_cast<uint16_t>(records->size());
        (*records)[i].childCount = static_cast<uint16_t>(node->children.size());
        for (const auto& [c, child] : node->children) {
            records->push_back({c, 0, 0, {child->level[0], child->level[1], child->level[2]}, 0});
            order.push_back(child.get());
        }
    }
    return static_cast<uint32_t>(root.children.size());
}

ChatFilterTrie ChatFilterDefaultTrie() {
    // Built on first use and kept for the rest of the run, so the returned pointer stays valid;
    // s_records is declared first because initialising s_rootCount fills it.
    static std::vector<FilterRec> s_records;
    static const uint32_t s_rootCount =
        ChatFilterBuildTrie(WORDS, static_cast<uint32_t>(std::size(WORDS)), &s_records);
    return {s_records.data(), static_cast<uint32_t>(s_records.size()), s_rootCount};
}

void ChatFilterApply(wchar* text, uint32_t level) {
    ChatFilterApplyTrie(ChatFilterDefaultTrie(), text, level);
}

void ChatFilterApplyTrie(const ChatFilterTrie& trie, wchar* text, uint32_t level) {
    if (!text || !level || level > CHAT_FILTER_LEVELS)
        return;
    const uint32_t levelIndex = level - 1;
    const uint32_t chars = StrLen(text);
    std::vector<wchar> copy(chars + 1);
    Normalise(copy.data(), text, chars + 1);

    Cursor cursors[CURSORS];
    uint32_t next = 0;
    bool wordStart = true;
    // Includes the terminator: it matches no record, so cursors still open are finished there.
    for (uint32_t at = 0; at <= chars; ++at) {
        const wchar c = copy[at];
        // Spaces start no cursor and move none, which lets a CHAT_FILTER_ALWAYS match run across
        // them.
        if (c == u' ') {
            wordStart = true;
            continue;
        }
        cursors[next] = {at, NONE, 0, trie.rootCount, wordStart};
        next = (next + 1) % CURSORS;
        wordStart = false;
        for (Cursor& cursor : cursors) {
            if (cursor.start == NONE)
                continue;
            const FilterRec* node = c ? Find(trie, cursor.first, cursor.count, c) : nullptr;
            if (!node) {
                Finish(&cursor, copy.data(), text);
                continue;
            }
            cursor.first = node->firstChild;
            cursor.count = node->childCount;
            // A later accept overwrites an earlier one, so the longest match wins, and a longer
            // word that breaks off keeps the shorter match already found.
            if (Accepts(node->level[levelIndex], cursor, copy.data(), at))
                cursor.end = at + 1;
        }
    }
}
