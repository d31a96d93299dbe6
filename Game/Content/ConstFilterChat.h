#pragma once
// The chat filter: every match of a word of the filter's word table in a
// text that players wrote is overwritten with '-' characters. The table is a
// character trie compiled into the program, one action per word and filter
// level; level 0 switches the filter off.

#include "Core/Basics/Types.h"

#include <vector>

// One node of the trie. The children of a node are consecutive records
// sorted by character.
struct FilterRec {
    uint16_t character;   // a folded 16-bit character
    uint16_t firstChild;  // index of the first child record
    uint16_t childCount;  // 0 for a leaf
    uint8_t level[3];     // action of the word ending here per level 1-3; 0 none
    uint8_t reserved;
};
static_assert(sizeof(FilterRec) == 10, "FilterRec is 10 bytes");

// Actions of a word that ends at a node.
enum EChatFilterAction : uint8_t {
    CHAT_FILTER_NONE = 0,
    CHAT_FILTER_NO_SPACE = 1,     // the match contains no space
    CHAT_FILTER_ALWAYS = 2,       // the match may span spaces
    CHAT_FILTER_WORD_START = 3,   // starts a word, no space
    CHAT_FILTER_WHOLE_WORD = 4,   // starts and ends a word, no space
};

constexpr uint32_t CHAT_FILTER_LEVELS = 3;
constexpr uint32_t CHAT_FILTER_MAX_DEPTH = 12;

// A trie: the root's children are the records 0 to rootCount - 1.
struct ChatFilterTrie {
    const FilterRec* records;
    uint32_t count;
    uint32_t rootCount;
};

// One word of a word list and its actions for levels 1-3.
struct ChatFilterWord {
    const wchar* word;
    uint8_t level[3];
};

// Compiles a word list into trie records (words are folded first; a word
// longer than CHAT_FILTER_MAX_DEPTH characters is left out with an Error
// line); returns the root block's record count.
uint32_t ChatFilterBuildTrie(const ChatFilterWord* words, uint32_t count, std::vector<FilterRec>* records);
// The program's own word table.
ChatFilterTrie ChatFilterDefaultTrie();

// Filters text in place at level 1 to 3; level 0 or 4 and above does nothing.
void ChatFilterApply(wchar* text, uint32_t level);
void ChatFilterApplyTrie(const ChatFilterTrie& trie, wchar* text, uint32_t level);
