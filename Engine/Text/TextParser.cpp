/*
 * Checks coded strings, which are runs of 16-bit words, against their grammar without changing
 * them. Validate starts a CWalk at Segment, which hands items to Item, which in turn calls Segment
 * for nested parameters; the position is passed along as a pointer, and null means a broken rule.
 * Numbers go through ParserReadNumber, which also delivers their value. A strict walk logs the
 * words and asserts, while TextValidateCoded just returns false.
 */
#include "Engine/Text/Text.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"

#include <cstdio>

namespace Text {

namespace {

// The walk: on a violation it keeps the first failed expression and returns null.
struct CWalk {
    // One past the last word of the range. The walk compares with it before it reads a word, so a
    // range need not be terminated.
    const wchar* term;
    const char* failed = nullptr;

    const wchar* Fail(const char* expression) {
        if (!failed)
            failed = expression;
        return nullptr;
    }

    bool Number(const wchar** data) {
        uint64_t value;
        if (ParserReadNumber(data, term, &value))
            return true;
        // A failed read leaves data at the word that stopped it, which tells a bad word from a
        // range that ended too early.
        Fail(*data < term ? "(value & ~WORD_BIT_MORE) >= WORD_VALUE_BASE" : "data < term");
        return false;
    }

    // Characters of 10 and up, then TERM_INTERMEDIATE.
    const wchar* Literal(const wchar* data) {
        while (data < term && *data >= STRING_CHAR_FIRST)
            ++data;
        if (data >= term)
            return Fail("data < term");
        if (*data != TERM_INTERMEDIATE)
            return Fail("(*data == TERM_INTERMEDIATE) || (*data >= STRING_CHAR_FIRST)");
        return data + 1;
    }

    const wchar* Item(const wchar* data) {
        if (!Number(&data))
            return nullptr;
        // A word with WORD_BIT_MORE right after the id starts a second number, the key. In 0107
        // 8100 0120 0101 0105 the key is 8100 0120, and 0101 is the first parameter.
        if (data < term && (*data & WORD_BIT_MORE) && !Number(&data))
            return nullptr;
        // Lower words are terminators and concatenations, which are left for Segment to handle.
        while (data < term && *data > CONCAT_LITERAL) {
            const wchar word = *data;
            if (!IsParam(word))
                return Fail("IsParam(data)");
            ++data;
            if (IsParamNumeric(word)) {
                if (!Number(&data))
                    return nullptr;
            } else if (IsParamSegment(word)) {
                // A nested segment that runs into the final terminator returns term. The outer
                // Segment then fails on data >= term, so an unclosed segment is refused.
                data = Segment(data);
            } else {
                data = Literal(data);
            }
            if (!data)
                return nullptr;
        }
        return data;
    }

    const wchar* Segment(const wchar* data) {
        for (;;) {
            if (data >= term)
                return Fail("data < term");
            switch (*data) {
            case TERM_FINAL:
                if (data + 1 != term)
                    return Fail("data + 1 == term");
                return term;
            case TERM_INTERMEDIATE:
                if (data + 1 >= term)
                    return Fail("data + 1 < term");
                return data + 1;
            case CONCAT_LITERAL:
                data = Literal(data + 1);
                break;
            case CONCAT_CODED:
                data = Item(data + 1);
                break;
            default:
                data = Item(data);
                break;
            }
            if (!data)
                return nullptr;
        }
    }
};

void DumpParserData(const wchar* data, const wchar* term) {
    LogPrintf(LOG_ERROR, "Text parser data string:");
    ParserLogWords(data, static_cast<uint32_t>(term - data));
}

}  // namespace

void ParserLogWords(const wchar* words, uint32_t count) {
    // Eight words of four hex digits and a space, plus the terminator.
    char line[8 * 5 + 1];
    uint32_t used = 0;
    for (uint32_t i = 0; i < count; ++i) {
        snprintf(line + used * 5, sizeof(line) - used * 5, "%04x ", static_cast<unsigned>(words[i]));
        if (++used == 8 || i + 1 == count) {
            LogPrintf(LOG_ERROR, "%s", line);
            used = 0;
        }
    }
}

// Reads digits of base WORD_VALUE_RANGE, highest first, each stored with WORD_VALUE_BASE added;
// WORD_BIT_MORE says that another follows. 8101 0100 gives 1 * 32512 + 0 = 32512. The value is
// written on success alone, but data moves in either case.
bool ParserReadNumber(const wchar** data, const wchar* term, uint64_t* value) {
    uint64_t result = 0;
    const wchar* p = *data;
    for (;;) {
        if (p >= term) {
            *data = p;
            return false;
        }
        const uint32_t word = *p;
        if ((word & ~WORD_BIT_MORE) < WORD_VALUE_BASE) {
            *data = p;
            return false;
        }
        ++p;
        if (!(word & WORD_BIT_MORE)) {
            *value = result + word - WORD_VALUE_BASE;
            *data = p;
            return true;
        }
        result = (result + (word & ~WORD_BIT_MORE) - WORD_VALUE_BASE) * WORD_VALUE_RANGE;
    }
}

const wchar* CParser::Validate(const wchar* data, const wchar* term, bool strict) {
    CWalk walk{term};
    const wchar* end = walk.Segment(data);
    if (!end && strict) {
        DumpParserData(data, term);
        AssertFail(walk.failed, __FILE__, __LINE__);
    }
    return end;
}

}  // namespace Text

bool TextValidateCoded(const wchar* codedString) {
    ASSERTMSG(codedString, "codedString");
    // Segment by itself would accept an empty string or a leading literal run, so the first word
    // is required to begin a number.
    if ((codedString[0] & ~WORD_BIT_MORE) < WORD_VALUE_BASE)
        return false;
    const wchar* term = codedString + StrLen(codedString) + 1;
    // A nested end at the top level, as in 0105 1 0, returns a position before term and so counts
    // as invalid.
    return Text::CParser::Validate(codedString, term, false) == term;
}

// An empty string passes, and so does a line feed, as its value 10 is the lowest character
// allowed.
int TextValidateLiteral(const wchar* literalString) {
    ASSERT(literalString);
    for (const wchar* p = literalString; *p; ++p) {
        if (*p < STRING_CHAR_FIRST)
            return 0;
    }
    return 1;
}
