/*
 * Expands the bracketed fixups of a text, such as plural endings, articles and Korean particles,
 * into the words its language needs. Run cuts the source into spans, matches each bracketed span
 * to a table row, then writes the spans in order and ends the result with a zero. The lookup of
 * all spans has to finish before writing starts, because articles look ahead and plural endings
 * look back over the markers. Spans point into the source, so it must stay unchanged until Run
 * returns.
 */
#include "Engine/Text/TextDecode.h"

#include "Core/Basics/Hash.h"
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"

#include <string>
#include <vector>

namespace Text {

namespace {

enum : uint32_t { LANG_EN = 0, LANG_KO = 1, LANG_FR = 2, LANG_DE = 3, LANG_ANY = 5 };
enum : uint32_t { SPAN_TYPE_FIXUP = 0, SPAN_TYPE_WORD = 2, SPAN_TYPE_OTHER = 3 };
enum : uint32_t {
    FIXUP_TYPE_MARKER,
    FIXUP_TYPE_PLURAL,
    FIXUP_TYPE_PARTICLE,
    FIXUP_TYPE_ARTICLE,
    FIXUP_TYPE_ESCAPE,
    FIXUP_TYPE_GENDER,
    FIXUP_TYPE_BREAK,
};

struct FixupRow {
    uint32_t language;
    uint32_t type;
    const wchar* token;
    // 1 asks that the last text span before the token is a word, 0 that it is not, and 2 takes
    // both. The start of the text counts as no word.
    uint32_t position;
};

// Replacement tokens end in their opening double quote.
const FixupRow FIXUP_ROWS[] = {
    {LANG_ANY, FIXUP_TYPE_MARKER, u"m", 0},       {LANG_ANY, FIXUP_TYPE_MARKER, u"f", 0},
    {LANG_ANY, FIXUP_TYPE_MARKER, u"n", 0},       {LANG_ANY, FIXUP_TYPE_MARKER, u"p", 0},
    {LANG_ANY, FIXUP_TYPE_MARKER, u"pm", 0},      {LANG_ANY, FIXUP_TYPE_MARKER, u"pf", 0},
    {LANG_ANY, FIXUP_TYPE_MARKER, u"pn", 0},      {LANG_ANY, FIXUP_TYPE_MARKER, u"plur", 2},
    {LANG_ANY, FIXUP_TYPE_MARKER, u"sing", 2},    {LANG_ANY, FIXUP_TYPE_MARKER, u"u", 0},
    {LANG_ANY, FIXUP_TYPE_MARKER, u"proper", 0},  {LANG_ANY, FIXUP_TYPE_MARKER, u"nosep", 2},
    {LANG_ANY, FIXUP_TYPE_MARKER, u"g0", 0},      {LANG_ANY, FIXUP_TYPE_MARKER, u"g1", 0},
    {LANG_ANY, FIXUP_TYPE_ESCAPE, u"sep", 2},     {LANG_ANY, FIXUP_TYPE_ESCAPE, u"lbracket", 2},
    {LANG_ANY, FIXUP_TYPE_ESCAPE, u"rbracket", 2}, {LANG_ANY, FIXUP_TYPE_ESCAPE, u"null", 2},
    {LANG_ANY, FIXUP_TYPE_BREAK, u"b", 2},        {LANG_ANY, FIXUP_TYPE_GENDER, u"f:\"", 1},
    {LANG_ANY, FIXUP_TYPE_PLURAL, u"\"", 1},      {LANG_ANY, FIXUP_TYPE_PLURAL, u"pl:\"", 1},
    {LANG_EN, FIXUP_TYPE_PLURAL, u"s", 1},        {LANG_FR, FIXUP_TYPE_PLURAL, u"s", 1},
    {LANG_DE, FIXUP_TYPE_PLURAL, u"s", 1},        {LANG_DE, FIXUP_TYPE_PLURAL, u"e", 1},
    {LANG_DE, FIXUP_TYPE_PLURAL, u"en", 1},       {LANG_DE, FIXUP_TYPE_PLURAL, u"er", 1},
    {LANG_DE, FIXUP_TYPE_PLURAL, u"n", 1},        {LANG_FR, FIXUP_TYPE_PLURAL, u"al", 1},
    {LANG_FR, FIXUP_TYPE_PLURAL, u"x", 1},        {LANG_EN, FIXUP_TYPE_ARTICLE, u"an", 2},
    {LANG_EN, FIXUP_TYPE_ARTICLE, u"the", 2},     {LANG_FR, FIXUP_TYPE_ARTICLE, u"un", 2},
    {LANG_FR, FIXUP_TYPE_ARTICLE, u"le", 2},      {LANG_DE, FIXUP_TYPE_ARTICLE, u"der", 2},
    {LANG_DE, FIXUP_TYPE_ARTICLE, u"den", 2},     {LANG_DE, FIXUP_TYPE_ARTICLE, u"dem", 2},
    {LANG_DE, FIXUP_TYPE_ARTICLE, u"des", 2},     {LANG_DE, FIXUP_TYPE_ARTICLE, u"ein", 2},
    {LANG_DE, FIXUP_TYPE_ARTICLE, u"einen", 2},   {LANG_DE, FIXUP_TYPE_ARTICLE, u"einem", 2},
    {LANG_DE, FIXUP_TYPE_ARTICLE, u"eines", 2},   {LANG_KO, FIXUP_TYPE_PARTICLE, u"\uC744\uB97C", 2},
    {LANG_KO, FIXUP_TYPE_PARTICLE, u"\uC774\uAC00", 2}, {LANG_KO, FIXUP_TYPE_PARTICLE, u"\uC740\uB294", 2},
    {LANG_KO, FIXUP_TYPE_PARTICLE, u"\uACFC\uC640", 2}, {LANG_KO, FIXUP_TYPE_PARTICLE, u"\uC73C\uB85C\uB85C", 2},
};
static_assert(sizeof(FIXUP_ROWS) / sizeof(FIXUP_ROWS[0]) == 48);

// A run of source characters with both ends included, so it is never empty and its length is end -
// start + 1. The last three fields are filled for bracketed spans only; a row still null after the
// lookup makes the span write nothing.
struct Span {
    const wchar* start;
    const wchar* end;  // the last character
    uint32_t type;
    const FixupRow* row = nullptr;
    std::u16string token;
    std::u16string quoted;
};

Span MakeSpan(const wchar* start, const wchar* end, uint32_t type) {
    Span span;
    span.start = start;
    span.end = end;
    span.type = type;
    return span;
}

// From 0xC0 up everything counts as part of a word, so accented letters and Hangul need no list of
// their own.
bool IsWordChar(wchar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c >= 0xC0;
}

// A token whose lookup failed matches nothing here, even if its letters agree. "[m]" right after a
// word finds no row, for example, and so has no effect on the scans.
bool Is(const Span& span, const wchar* token) {
    return span.row && span.token == token;
}

// Articles and breaks bound the scans for gender, number and markers, so an article is shaped only
// by what stands between it and the next article or break.
bool IsStop(const Span& span) {
    return span.row && (span.row->type == FIXUP_TYPE_ARTICLE || span.row->type == FIXUP_TYPE_BREAK);
}

class CFixup {
public:
    CFixup(TextBuffer* dest, const wchar* source, uint32_t language, uint32_t gender)
        : m_dest(dest), m_source(source), m_language(language), m_gender(gender) {}

    void Run() {
        Build();
        Lookup();
        for (m_index = 0; m_index < m_spans.size(); ++m_index)
            Write(m_spans[m_index]);
        m_dest->Add(0);
    }

private:
    // Cuts the source into spans that cover it without gaps: "dog[s] <b>" becomes the word "dog",
    // the fixup "[s]" and the other text " <b>".
    void Build() {
        const wchar* p = m_source;
        bool escape = false;
        while (*p != TERM_FINAL) {
            const wchar c = *p;
            if (!escape && c == u'[') {
                const wchar* close = p + 1;
                while (*close && *close != u']')
                    ++close;
                // Without a closing bracket the "[" falls through and is kept as ordinary text.
                if (*close == u']') {
                    m_spans.push_back(MakeSpan(p, close, SPAN_TYPE_FIXUP));
                    p = close + 1;
                    continue;
                }
            }
            uint32_t type;
            // An escaped character joins its backslash in the same span whatever it is, so "\["
            // opens no fixup and an escaped letter starts no word. Write later removes the
            // backslash.
            if (escape) {
                type = SPAN_TYPE_OTHER;
                escape = false;
            } else if (c == u'\\') {
                type = SPAN_TYPE_OTHER;
                escape = true;
            } else if (c == u'<') {
                // A tag is taken whole, so letters in it make no word and brackets in it no fixup.
                // With no ">" it runs to the end of the text. A fixup right after a tag does not
                // count as following a word.
                const wchar* close = p;
                while (close[1] && close[1] != u'>')
                    ++close;
                if (close[1] == u'>')
                    ++close;
                Extend(p, close, SPAN_TYPE_OTHER);
                p = close + 1;
                continue;
            } else {
                type = c >= STRING_CHAR_FIRST && IsWordChar(c) ? SPAN_TYPE_WORD : SPAN_TYPE_OTHER;
            }
            Extend(p, p, type);
            ++p;
        }
    }

    // Neighbours of one type are joined by moving the end alone, which is right only because the
    // callers pass the source piece by piece, in order and without gaps.
    void Extend(const wchar* start, const wchar* end, uint32_t type) {
        if (!m_spans.empty() && m_spans.back().type == type && type != SPAN_TYPE_FIXUP)
            m_spans.back().end = end;
        else
            m_spans.push_back(MakeSpan(start, end, type));
    }

    void Lookup() {
        uint32_t before = SPAN_TYPE_OTHER;
        for (Span& span : m_spans) {
            if (span.type != SPAN_TYPE_FIXUP) {
                before = span.type;
                continue;
            }
            const wchar* first = span.start + 1;
            const wchar* last = span.end;  // the ']'
            // Splits a replacement into its token and its text: [f:"actress"] gives the token f:"
            // and the quoted text actress, while ["mice"] gives a lone quote as the token. The
            // search for the first quote needs no bound, since one is known to stand before the
            // bracket.
            if (span.end - span.start + 1 >= 4 && last[-1] == u'"') {
                const wchar* quote = first;
                while (*quote != u'"')
                    ++quote;
                if (quote < last - 1) {
                    span.token.assign(first, quote + 1);
                    span.quoted.assign(quote + 1, last - 1);
                } else {
                    span.token.assign(first, last);
                }
            } else {
                span.token.assign(first, last);
            }
            // Fixups do not change the remembered type, so several in a row all count as following
            // the same word: in actor[f:"actress"][s] both have position 1.
            const uint32_t position = before == SPAN_TYPE_WORD ? 1 : 0;
            // Tokens are matched without regard to case.
            for (wchar& c : span.token) {
                if (c >= u'A' && c <= u'Z')
                    c = static_cast<wchar>(c - u'A' + u'a');
            }
            span.row = Find(span.token, m_language, position);
            // Other languages fall back to the English rows. "[an]" in a German text thus finds
            // the English row, and Article then goes by the row's language, not by the text's.
            if (!span.row && m_language != LANG_EN)
                span.row = Find(span.token, LANG_EN, position);
            // An unknown token is logged with at most 15 characters of the fixup and the whole
            // text. Its row stays null, so it vanishes from the output while the rest is still
            // written.
            if (!span.row) {
                std::u16string head(span.start, span.end + 1 - span.start);
                head.resize(head.size() < 15 ? head.size() : 15);
                LogPrintf(LOG_ERROR, u"Invalid text fixup %s hash %u language %u position %u", head.c_str(),
                          StrHashI(span.token.c_str()), m_language, position);
                std::u16string text;
                for (const wchar* c = m_source; *c; ++c) {
                    if (*c >= STRING_CHAR_FIRST)
                        text += *c;
                }
                LogPrintf(LOG_ERROR, u"in text string \"%s\"", text.c_str());
            }
        }
    }

    static const FixupRow* Find(const std::u16string& token, uint32_t language, uint32_t position) {
        for (const FixupRow& row : FIXUP_ROWS) {
            if (token == row.token && (row.language == language || row.language == LANG_ANY) &&
                (row.position == position || row.position == 2))
                return &row;
        }
        return nullptr;
    }

    // Forward scans from the current token.
    uint32_t ForwardGender() const {
        // The first marker ahead decides: 0 for m and pm, 1 for f and pf, 2 for n and pn. 2 is
        // also the answer when there is no marker, which in French leads to a double form such as
        // "le(la)".
        for (size_t i = m_index + 1; i < m_spans.size() && !IsStop(m_spans[i]); ++i) {
            const Span& s = m_spans[i];
            if (Is(s, u"m") || Is(s, u"pm"))
                return 0;
            if (Is(s, u"f") || Is(s, u"pf"))
                return 1;
            if (Is(s, u"n") || Is(s, u"pn"))
                return 2;
        }
        return 2;
    }

    // The first number marker ahead decides, and none means singular. "[plur]" counts only while
    // no word has gone by, though numbers do not matter: "[der] 3[plur]" is plural, "[der]
    // Haus[plur]" is not.
    bool ForwardPlural() const {
        bool word = false;
        for (size_t i = m_index + 1; i < m_spans.size() && !IsStop(m_spans[i]); ++i) {
            const Span& s = m_spans[i];
            if (s.type == SPAN_TYPE_WORD && !(*s.start >= u'0' && *s.start <= u'9'))
                word = true;
            if (Is(s, u"sing"))
                return false;
            if (Is(s, u"p") || Is(s, u"pm") || Is(s, u"pf") || Is(s, u"pn"))
                return true;
            if (Is(s, u"plur"))
                return !word;
        }
        return false;
    }

    // The nearest number marker before the token decides, and none means singular. Here "[plur]"
    // counts wherever it stands, so "3[plur] dog[s]" gives "3 dogs".
    bool BackwardPlural() const {
        for (size_t i = m_index; i-- > 0 && !IsStop(m_spans[i]);) {
            const Span& s = m_spans[i];
            if (Is(s, u"sing"))
                return false;
            if (Is(s, u"p") || Is(s, u"pm") || Is(s, u"pf") || Is(s, u"pn") || Is(s, u"plur"))
                return true;
        }
        return false;
    }

    bool Follows(const wchar* marker) const {
        for (size_t i = m_index + 1; i < m_spans.size() && !IsStop(m_spans[i]); ++i) {
            if (Is(m_spans[i], marker))
                return true;
        }
        return false;
    }

    // 0 consonant, 1 vowel, 2 undetermined.
    uint32_t NextSound() const {
        // Goes by the first letter of the next word, past fixups, spaces and even other articles.
        // The 8 in the list makes "[an] 8" come out as "an 8"; y is a vowel in French only. With
        // no word ahead the result is 2, and English writes "a(n)".
        for (size_t i = m_index + 1; i < m_spans.size(); ++i) {
            if (m_spans[i].type != SPAN_TYPE_WORD)
                continue;
            wchar c = *m_spans[i].start;
            if (c >= u'A' && c <= u'Z')
                c = static_cast<wchar>(c - u'A' + u'a');
            const wchar* vowels = m_language == LANG_FR ? u"aeiouy" : u"aeiou8";
            for (const wchar* v = vowels; *v; ++v) {
                if (c == *v)
                    return 1;
            }
            return 0;
        }
        return 2;
    }

    // Reads the source spans and not the output, so text put in by an earlier fixup is not seen.
    // Returns 0 when no word comes before.
    wchar LastChar() const {
        for (size_t i = m_index; i-- > 0;) {
            if (m_spans[i].type == SPAN_TYPE_WORD)
                return *m_spans[i].end;
        }
        return 0;
    }

    void Put(const wchar* text) {
        for (; *text; ++text)
            m_dest->Add(*text);
    }

    // Takes the word just written back out of the output so that a replacement can stand in its
    // place. It stops at the first character that is no word character or when the buffer is
    // empty.
    void DropTrailingWord() {
        while (m_dest->Count() && IsWordChar(m_dest->Top()))
            m_dest->SetCount(m_dest->Count() - 1);
    }

    void Write(const Span& span) {
        if (span.type != SPAN_TYPE_FIXUP) {
            const wchar* p = span.start;
            // An article that asked for it swallows one space from the text right after it: "[le]
            // ami" in French gives "l'ami".
            if (m_skipSpace && span.type == SPAN_TYPE_OTHER && *p == u' ')
                ++p;
            m_skipSpace = false;
            for (; p <= span.end; ++p) {
                if (*p == TERM_INTERMEDIATE || *p == CONCAT_LITERAL)
                    continue;
                // Steps over the backslash and lets the next character through, so "\[" is written
                // as "[". A backslash that ends the text has nothing to escape and is not skipped.
                if (*p == u'\\' && p < span.end + 1 && p[1] != TERM_FINAL) {
                    ++p;
                    if (p > span.end) {
                        break;
                    }
                }
                if (*p < STRING_CHAR_FIRST) {
                    // Server text that is no character: dropped, said once.
                    if (!m_badWordLogged)
                        LogPrintf(LOG_ERROR, "Text fixup: word 0x%x is no character (ch >= STRING_CHAR_FIRST); dropped",
                                  static_cast<uint32_t>(*p));
                    m_badWordLogged = true;
                    continue;
                }
                m_dest->Add(*p);
            }
            return;
        }
        // Cleared before the switch, because an article handled there may set it again. Any other
        // fixup between an article and its space therefore keeps the space.
        m_skipSpace = false;
        if (!span.row)
            return;
        const FixupRow& row = *span.row;
        switch (row.type) {
        case FIXUP_TYPE_ESCAPE:
            if (span.token == u"sep") {
                if (!NoSep())
                    m_dest->Add(m_language == LANG_FR || m_language == LANG_DE ? u'.' : u',');
            } else if (span.token == u"lbracket") {
                m_dest->Add(u'[');
            } else if (span.token == u"rbracket") {
                m_dest->Add(u']');
            }
            return;
        case FIXUP_TYPE_GENDER:
            // A nonzero gender swaps the word before for the quoted one: actor[f:"actress"]
            // becomes "actress".
            if (GenderValue()) {
                DropTrailingWord();
                Put(span.quoted.c_str());
            }
            return;
        case FIXUP_TYPE_PLURAL:
            Plural(span);
            return;
        case FIXUP_TYPE_ARTICLE:
            Article(span);
            return;
        case FIXUP_TYPE_PARTICLE:
            Particle(span);
            return;
        // Markers and breaks write nothing themselves; they exist for the scans of the other
        // fixups.
        default:
            return;
        }
    }

    // Looks back as far as the nearest text that is no word. "[nosep]1[sep]234" gives "1234", but
    // a space between marker and number ends the search, and the separator is written.
    bool NoSep() const {
        for (size_t i = m_index; i-- > 0;) {
            const Span& s = m_spans[i];
            if (s.type == SPAN_TYPE_OTHER)
                return false;
            if (Is(s, u"nosep"))
                return true;
        }
        return false;
    }

    // The first g0 or g1 marker anywhere in the text outranks the gender given by the caller.
    uint32_t GenderValue() const {
        for (const Span& s : m_spans) {
            if (Is(s, u"g0"))
                return 0;
            if (Is(s, u"g1"))
                return 1;
        }
        return m_gender;
    }

    void Plural(const Span& span) {
        if (!BackwardPlural())
            return;
        // A quoted form replaces the whole word and "al" only its last letter; any other token is
        // itself the ending, as in "Frau[en]". The token was folded to lower case, so "[S]" adds a
        // small s.
        if (span.token.back() == u'"') {
            DropTrailingWord();
            Put(span.quoted.c_str());
        } else if (span.token == u"al") {
            // cheval -> chevaux
            if (m_dest->Count() && m_dest->Top() == u'l') {
                m_dest->SetCount(m_dest->Count() - 1);
                Put(u"ux");
            }
        } else {
            Put(span.token.c_str());
        }
    }

    // An article that is left out must take the following space with it, or the text would show a
    // stray one.
    void Nothing() { m_skipSpace = true; }

    void Article(const Span& span) {
        const std::u16string& t = span.token;
        const uint32_t language = span.row->language;
        if (language == LANG_EN) {
            // Either marker ahead removes the English article: "[the] [proper]London" gives
            // "London". In French and German "proper" instead turns an indefinite article into the
            // definite one.
            if (Follows(u"u") || Follows(u"proper"))
                return Nothing();
            if (t == u"the")
                return Put(u"the");
            const uint32_t sound = NextSound();
            return Put(sound == 0 ? u"a" : sound == 1 ? u"an" : u"a(n)");
        }
        if (Follows(u"u"))
            return Nothing();
        const bool plural = ForwardPlural();
        const uint32_t gender = ForwardGender();
        if (language == LANG_FR) {
            const bool definite = t == u"le" || Follows(u"proper");
            if (!definite) {
                if (plural)
                    return Put(u"des");
                return Put(gender == 0 ? u"un" : gender == 1 ? u"une" : u"un(e)");
            }
            // Plural is settled before the vowel test, since "les" is not shortened before a
            // vowel.
            if (plural)
                return Put(u"les");
            if (NextSound() == 1) {
                Put(u"l'");
                return Nothing();
            }
            return Put(gender == 0 ? u"le" : gender == 1 ? u"la" : u"le(la)");
        }
        // German, by case: der, den, dem, des and their indefinite forms.
        static const wchar* const DEFINITE[4][4] = {{u"der", u"die", u"das", u"die"},
                                                   {u"den", u"die", u"das", u"die"},
                                                   {u"dem", u"der", u"dem", u"den"},
                                                   {u"des", u"der", u"des", u"der"}};
        static const wchar* const INDEFINITE[4][3] = {{u"ein", u"eine", u"ein"},
                                                     {u"einen", u"eine", u"ein"},
                                                     {u"einem", u"einer", u"einem"},
                                                     {u"eines", u"einer", u"eines"}};
        // The index of a name here is the row in the tables above, so the orders must agree. A
        // German article added to the fixup table needs its name in one of these lists, or it
        // would write nothing.
        static const wchar* const DEF_NAMES[4] = {u"der", u"den", u"dem", u"des"};
        static const wchar* const INDEF_NAMES[4] = {u"ein", u"einen", u"einem", u"eines"};
        for (uint32_t c = 0; c < 4; ++c) {
            // Columns go by gender, with the plural in column 3: "[dem]" gives "der" before an
            // "[f]" marker and "den" in the plural.
            if (t == DEF_NAMES[c])
                return Put(DEFINITE[c][plural ? 3 : gender]);
            if (t == INDEF_NAMES[c]) {
                if (Follows(u"proper"))
                    return Put(DEFINITE[c][plural ? 3 : gender]);
                // The indefinite table has no plural column, as German has no such article; it is
                // left out along with its space.
                if (plural)
                    return Nothing();
                return Put(INDEFINITE[c][gender]);
            }
        }
    }

    void Particle(const Span& span) {
        const wchar c = LastChar();
        uint32_t sound = 2;  // 0 consonant, 1 vowel
        // Hangul syllables come in blocks of 28 that differ in the final consonant, the first of
        // each having none. So 0xAC00 ends in a vowel and 0xAC01 in a consonant. Digits go by
        // their Korean reading. After anything else the sound stays 2.
        if (c >= 0xAC00 && c <= 0xD7A3)
            sound = (c - 0xAC00) % 28 == 0 ? 1 : 0;
        else if (c >= u'0' && c <= u'9')
            sound = (c == u'2' || c == u'4' || c == u'5' || c == u'9') ? 1 : 0;
        static const struct {
            const wchar* token;
            // Indexed by the sound: the form after a consonant, the one after a vowel, and a
            // double form for when the sound is unknown.
            const wchar* forms[3];
        } PARTICLES[] = {
            {u"\uC744\uB97C", {u"\uC744", u"\uB97C", u"\uC744(\uB97C)"}},
            {u"\uC774\uAC00", {u"\uC774", u"\uAC00", u"\uC774(\uAC00)"}},
            {u"\uC740\uB294", {u"\uC740", u"\uB294", u"\uC740(\uB294)"}},
            {u"\uACFC\uC640", {u"\uACFC", u"\uC640", u"\uACFC(\uC640)"}},
            {u"\uC73C\uB85C\uB85C", {u"\uC73C\uB85C", u"\uB85C", u"(\uC73C)\uB85C"}},
        };
        for (const auto& particle : PARTICLES) {
            if (span.token == particle.token)
                return Put(particle.forms[sound]);
        }
    }

    TextBuffer* m_dest;
    const wchar* m_source;
    uint32_t m_language;
    uint32_t m_gender;
    std::vector<Span> m_spans;
    // The span being written. The scans start from it, so they give an answer only within Run's
    // write loop.
    size_t m_index = 0;
    bool m_skipSpace = false;
    // Limits the report to one per text, as each text gets a new CFixup.
    bool m_badWordLogged = false;
};

}  // namespace

}  // namespace Text

void TextFixupApply(TextBuffer* dest, const wchar* source, uint32_t language, uint32_t gender) {
    Text::CFixup(dest, source, language, gender).Run();
}
