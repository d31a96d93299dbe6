/*
 * Filters and folds chat text one 16-bit unit at a time. ChatTextFilter passes each unit to
 * ChatTextCheckChar, which finds its script block, through a small per-thread cache, and judges it
 * by the caller's masks. ChatFilterFoldText is independent of that path and maps each unit through
 * FoldUnit, so folded text keeps its length and positions unless the buffer cuts it.
 */
#include "Services/GameLib/GmChatText.h"

#include "Core/Platform/Common/Error.h"
#include "Services/Unicode/UnicodeCharClass.h"

namespace {

// The last character checked on this thread and its block, so that runs of
// one character skip the block search.
thread_local wchar s_lastChar = 0;
// Matches s_lastChar's starting 0, so a first check of character 0 gets the right block.
thread_local int32_t s_lastBlock = CHAR_BLOCK_CONTROL;

// Full-width katakana of the half-width katakana U+FF66 to U+FF9D.
constexpr wchar HALF_WIDTH_KATAKANA[] = {
    0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30E3, 0x30E5, 0x30E7, 0x30C3,  // FF66-FF6F
    0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB, 0x30AD, 0x30AF, 0x30B1,  // FF70-FF79
    0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1, 0x30C4, 0x30C6,  // FF7A-FF83
    0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5, 0x30D8,  // FF84-FF8D
    0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4, 0x30E6, 0x30E8, 0x30E9,  // FF8E-FF97
    0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3,                                  // FF98-FF9D
};
static_assert(sizeof(HALF_WIDTH_KATAKANA) / sizeof(wchar) == 0xFF9D - 0xFF66 + 1, "one entry per unit");

wchar FoldUnit(wchar u) {
    // No return here: U+FF21 becomes 'A' and must still reach the capitals step to end as 'a', as
    // U+FF01 must reach the punctuation step.
    if (u >= 0xFF01 && u <= 0xFF5E)
        u = static_cast<wchar>(u - 0xFEE0);
    if (u >= 'A' && u <= 'Z')
        return static_cast<wchar>(u + 0x20);
    if (u <= 0x00FF) {
        // Leaves digits, small letters, control characters below 0x20 and everything from 0xC0 as
        // they are.
        if ((u >= 0x20 && u <= 0x2F) || (u >= 0x3A && u <= 0x40) || (u >= 0x5B && u <= 0x60) ||
            (u >= 0x7B && u <= 0xBF))
            return u' ';
        return u;
    }
    if ((u >= 0x2010 && u <= 0x2670) || (u >= 0x3000 && u <= 0x301F) || (u >= 0xFF61 && u <= 0xFF65))
        return u' ';
    if (u >= 0x30A1 && u <= 0x30F6)
        return static_cast<wchar>(u - 0x60);
    // U+FF76 is entry 16, U+30AB, and 0x60 less gives hiragana U+304B, the same as from full-width
    // U+30AB.
    if (u >= 0xFF66 && u <= 0xFF9D)
        return static_cast<wchar>(HALF_WIDTH_KATAKANA[u - 0xFF66] - 0x60);
    if (u == 0xFF9E)
        return 0x309B;
    if (u == 0xFF9F)
        return 0x309C;
    return u;
}

}  // namespace

uint32_t ChatTextCheckChar(wchar ch, uint32_t* flags, uint32_t allowedClasses, uint32_t allowedCjkSets) {
    ASSERT(flags);
    int32_t block;
    if (ch == s_lastChar) {
        block = s_lastBlock;
    } else {
        block = CharBlockIndex(ch);
        s_lastChar = ch;
        s_lastBlock = block;
    }

    // Tested before the masks, so that not even a full mask lets these through.
    if (block == CHAR_BLOCK_CONTROL || block == CHAR_BLOCK_NONE) {
        *flags = CHAT_TEXT_FAIL_NO_CLASS;
        return 0;
    }
    const bool allowed = block == CHAR_BLOCK_CJK_IDEOGRAPHS ? (allowedCjkSets & CjkGetSets(ch)) != 0
                                                            : (allowedClasses & (1u << block)) != 0;
    if (!allowed) {
        *flags = CHAT_TEXT_FAIL_NOT_ALLOWED;
        return 0;
    }
    *flags = 0;
    return 1;
}

uint32_t ChatTextFilter(wchar* dst, const wchar* src, uint32_t maxDstChars, uint32_t* failureFlags) {
    ASSERT(dst);
    ASSERT(maxDstChars);
    ASSERT(src);
    ASSERT(failureFlags);

    uint32_t combined = 0;
    uint32_t i = 0;
    for (; i < maxDstChars; ++i) {
        const wchar ch = src[i];
        if (!ch)
            break;
        uint32_t flags;
        dst[i] = ChatTextCheckChar(ch, &flags, 0xFFFFFFFFu, 0xFFFFFFFFu) ? ch : u'#';
        combined |= flags;
    }
    // All maxDstChars units were filled without meeting the terminator, so the last gives way to
    // it: "hello" with 5 becomes "hell". Flags of the unit lost here stay in combined.
    if (i == maxDstChars) {
        dst[maxDstChars - 1] = 0;
        combined |= CHAT_TEXT_FAIL_TRUNCATED;
    } else {
        dst[i] = 0;
    }

    *failureFlags = combined;
    return combined ? CHAT_TEXT_ERR_VALIDATION_FAILED : 0;
}

void ChatFilterFoldText(wchar* dst, const wchar* src, uint32_t dstChars) {
    ASSERT(dst || !dstChars);
    ASSERT(src);
    if (!dstChars)
        return;
    uint32_t i = 0;
    // Keeps one unit for the terminator: dstChars 3 folds at most two.
    for (; i + 1 < dstChars && src[i]; ++i)
        dst[i] = FoldUnit(src[i]);
    dst[i] = 0;
}
