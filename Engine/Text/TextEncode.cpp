/*
 * Builds coded strings: an item is an id written as a number, perhaps a key, then its parameters;
 * CONCAT_CODED joins items and TERM_FINAL ends the string. The public functions differ in where
 * the words go: a fresh pool buffer, a pool buffer that starts with a copy of an existing string,
 * or the caller's own buffer. EncodeId, EncodeCoded or EncodeLiteral then makes a CEncoder, writes
 * through it and calls Finish. Between the constructor and Finish the buffer is not a valid coded
 * string. The pointer returned is the buffer's own memory.
 */
#include "Engine/Text/TextContext.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"

namespace Text {

namespace {

bool BufferIsValid(const TextBuffer* buffer) {
    return CParser::Validate(buffer->Ptr(), buffer->Term(), true) == buffer->Term();
}

// The end is one past the terminator, since Validate counts the terminator as part of the string
// and returns this position when all of it is valid.
const wchar* CodedTerm(const wchar* codedString) {
    return codedString + StrLen(codedString) + 1;
}

class CEncoder {
public:
    // Appending turns the old terminator into a join, and Finish writes the new one. An empty
    // buffer gets no join.
    explicit CEncoder(TextBuffer* buffer) : m_buffer(buffer) {
        if (m_buffer->Count()) {
            ASSERTMSG(m_buffer->Top() == TERM_FINAL, "*buffer->Top() == TERM_FINAL");
            m_buffer->Top() = CONCAT_CODED;
        }
    }

    // Writes n in base WORD_VALUE_RANGE, highest digit first. With a range of 0x7F00 and a base of
    // 0x100, 32517 is 1 * 32512 + 5 and gives 0x8101, 0x0105. Zero gives 0x0100, so a number never
    // contains the terminator.
    void Number(uint64_t n) {
        if (n >= WORD_VALUE_RANGE) {
            uint64_t power = WORD_VALUE_RANGE;
            // Compares by division, so power never grows beyond n and can't overflow.
            while (n / power >= WORD_VALUE_RANGE)
                power *= WORD_VALUE_RANGE;
            for (; power >= WORD_VALUE_RANGE; power /= WORD_VALUE_RANGE)
                Word(static_cast<wchar>((n / power) % WORD_VALUE_RANGE + WORD_VALUE_BASE + WORD_BIT_MORE));
        }
        Word(static_cast<wchar>(n % WORD_VALUE_RANGE + WORD_VALUE_BASE));
    }

    // The id and key of the first text item of a valid coded string.
    void CopyItem(const wchar* codedString) {
        const wchar* p = codedString;
        if (*p == CONCAT_CODED)
            ++p;
        CopyNumber(&p);
        // Params writes a parameter code as one word without WORD_BIT_MORE, so a word with that
        // bit right after the id starts a key. The item's own parameters are not copied.
        if (*p & WORD_BIT_MORE)
            CopyNumber(&p);
    }

    void Params(TextParams params) {
        for (const TextParam& param : params) {
            ASSERTMSG(param.code >= TEXT_PARAM_NUMERIC_FIRST && param.code <= TEXT_PARAM_LAST, "IsParam(code)");
            Word(static_cast<wchar>(WORD_VALUE_BASE + param.code));
            // The tests rely on the code ranges going up in this order: numeric, literal, segment.
            if (param.code < TEXT_PARAM_LITERAL_FIRST) {
                Number(param.number);
            } else if (param.code < TEXT_PARAM_SEGMENT_FIRST) {
                ASSERTMSG(param.string, "literalString");
                // Brackets and backslashes get a backslash in front, so that a player's or
                // caller's "[s]" is shown as text and not read as a fixup.
                for (const wchar* c = param.string; *c; ++c) {
                    if (*c == u'[' || *c == u']' || *c == u'\\')
                        Word(u'\\');
                    Word(*c);
                }
                Word(TERM_INTERMEDIATE);
            } else {
                ASSERTMSG(param.string, "codedString");
                CopyCoded(param.string);
                // The nested string comes without its TERM_FINAL, which would end the outer string
                // too early.
                Word(TERM_INTERMEDIATE);
            }
        }
    }

    // A whole valid coded string without its terminator.
    void CopyCoded(const wchar* codedString) {
        const wchar* term = CodedTerm(codedString);
        ASSERTMSG(CParser::Validate(codedString, term, true) == term,
                  "CParser::Validate(codedString, codedString + StrLen(codedString) + 1, true )");
        m_buffer->AddArray(codedString, static_cast<uint32_t>(term - 1 - codedString));
    }

    const wchar* Finish() {
        ASSERTMSG(m_buffer->Count(), "m_buffer->Count()");
        ASSERTMSG(m_buffer->Top() != TERM_FINAL, "*m_buffer->Top() != TERM_FINAL");
        ASSERTMSG(m_buffer->Top() != CONCAT_CODED, "*m_buffer->Top() != CONCAT_CODED");
        ASSERTMSG(m_buffer->Top() != CONCAT_LITERAL, "*m_buffer->Top() != CONCAT_LITERAL");
        Word(TERM_FINAL);
        ASSERTMSG(BufferIsValid(m_buffer), "CParser::Validate(buffer->Ptr(), buffer->Term(), true ) == buffer->Term()");
        return m_buffer->Ptr();
    }

private:
    void Word(wchar word) { m_buffer->Add(word); }

    void CopyNumber(const wchar** p) {
        // Copies the words as they are, leading zero digits included, and leaves the caller's
        // pointer on the word after the number.
        for (;;) {
            const wchar word = *(*p)++;
            ASSERTMSG((word & ~WORD_BIT_MORE) >= WORD_VALUE_BASE, "(value & ~WORD_BIT_MORE) >= WORD_VALUE_BASE");
            Word(word);
            if (!(word & WORD_BIT_MORE))
                return;
        }
    }

    TextBuffer* m_buffer;
};

// Has to run before a CEncoder is made, since its constructor replaces the terminator this check
// needs.
void CheckAppendable(const TextBuffer* buffer) {
    ASSERTMSG(!buffer->Count() || BufferIsValid(buffer),
              "!buffer->Count() || (CParser::Validate(buffer->Ptr(), buffer->Term(), true ) == buffer->Term())");
}

// A fresh pool buffer holding existing (which may be empty).
TextBuffer* TakeWith(const wchar* existing) {
    ASSERTMSG(existing, "existing");
    TextBuffer* buffer = BufferTake();
    if (existing[0]) {
        const wchar* existingTerm = CodedTerm(existing);
        ASSERTMSG(CParser::Validate(existing, existingTerm, true) == existingTerm,
                  "!existing[0] || (CParser::Validate(existing, existingTerm, true ) == existingTerm)");
        // The terminator is copied too, because the constructor of CEncoder turns it into the
        // join. The existing string itself stays unchanged.
        buffer->AddArray(existing, static_cast<uint32_t>(existingTerm - existing));
    }
    return buffer;
}

const wchar* EncodeId(TextBuffer* buffer, uint32_t id, TextParams params) {
    CEncoder encoder(buffer);
    encoder.Number(id);
    encoder.Params(params);
    return encoder.Finish();
}

// Takes only the id and key of the first item and gives them new parameters; further items are
// left out.
const wchar* EncodeCoded(TextBuffer* buffer, const wchar* codedString, TextParams params) {
    ASSERTMSG(codedString, "codedString");
    ASSERTMSG(codedString[0], "codedString[0]");
    const wchar* term = CodedTerm(codedString);
    ASSERTMSG(CParser::Validate(codedString, term, true) == term,
              "CParser::Validate(codedString, codedString + StrLen(codedString) + 1, true )");
    CEncoder encoder(buffer);
    encoder.CopyItem(codedString);
    encoder.Params(params);
    return encoder.Finish();
}

const wchar* EncodeLiteral(TextBuffer* buffer, const wchar* codedString) {
    ASSERTMSG(codedString, "codedString");
    ASSERTMSG(codedString[0], "codedString[0]");
    CEncoder encoder(buffer);
    encoder.CopyCoded(codedString);
    return encoder.Finish();
}

}  // namespace

}  // namespace Text

using namespace Text;

const wchar* TextEncodeId(uint32_t id) {
    return EncodeId(BufferTake(), id, {});
}

const wchar* TextEncodeIdArgs(uint32_t id, TextParams params) {
    return EncodeId(BufferTake(), id, params);
}

const wchar* TextEncodeCodedArgs(const wchar* codedString, TextParams params) {
    return EncodeCoded(BufferTake(), codedString, params);
}

const wchar* TextAppendId(const wchar* existing, uint32_t id) {
    return EncodeId(TakeWith(existing), id, {});
}

const wchar* TextAppendIdArgs(const wchar* existing, uint32_t id, TextParams params) {
    return EncodeId(TakeWith(existing), id, params);
}

// Here codedString is a whole valid coded string, not plain text. It is appended with all its
// items and parameters.
const wchar* TextAppendLiteral(const wchar* existing, const wchar* codedString) {
    return EncodeLiteral(TakeWith(existing), codedString);
}

const wchar* TextAppendCodedArgs(const wchar* existing, const wchar* codedString, TextParams params) {
    return EncodeCoded(TakeWith(existing), codedString, params);
}

const wchar* TextEncodeIdArgsTo(TextBuffer* buffer, uint32_t id, TextParams params) {
    CheckAppendable(buffer);
    return EncodeId(buffer, id, params);
}

const wchar* TextEncodeIdTo(TextBuffer* buffer, uint32_t id) {
    CheckAppendable(buffer);
    return EncodeId(buffer, id, {});
}

const wchar* TextEncodeLiteralTo(TextBuffer* buffer, const wchar* codedString) {
    CheckAppendable(buffer);
    return EncodeLiteral(buffer, codedString);
}

const wchar* TextSetIdArgs(TextBuffer* buffer, uint32_t id, TextParams params) {
    // Emptied first, so no join is written and the old content need not be valid. The parameters
    // must not point into this buffer.
    buffer->SetCount(0);
    return EncodeId(buffer, id, params);
}
