/*
 * Turns a coded string, words that name texts by id with nested parameters, into display text,
 * from the innermost texts outwards. TextDecodeCoded collects the ids that can be filled in at
 * once and asks the text cache for them. Each answer comes to OnStringLoaded, which writes the
 * next string into the request's other buffer and asks for the ids this has made ready. When no
 * answer is pending, FinishStep applies the fixups, checks the characters and calls the result
 * function. Settings, keys and requests are per thread, so a decode must be started, advanced and
 * cancelled on the same one.
 */
#include "Engine/Text/TextDecode.h"

#include "Engine/Text/TextCache.h"
#include "Engine/Text/TextContext.h"
#include "Engine/Text/TextKeys.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

namespace Text {

namespace {

// Matches no item, because Item lowers larger ids to OUTSIDE_ID: 0xFFFFFFFF becomes 0xFFFFFFFE. A
// walk with this id replaces nothing and so may have a null text.
constexpr uint32_t NO_ID = 0xFFFFFFFFu;
constexpr uint32_t OUTSIDE_ID = 0xFFFFFFFEu;

// A request copies language and gender when its decode starts; showIds and keys are read as each
// text arrives, so changing them affects decodes under way.
struct CSettings {
    uint32_t language = 0;
    uint32_t gender = 0;
    bool showIds = false;
    std::unordered_map<uint32_t, uint64_t> keys;
    // The slots made room for by the key message.
    uint32_t keyCapacity = 0;
};

thread_local CSettings t_settings;

// Puts a separator marker before each further group of three digits and a singular or plural
// marker at the end: 1234567 gives 1[sep]234[sep]567[plur], 1 gives 1[sing] and 0 gives 0[plur].
void WriteNumber(TextBuffer* out, uint32_t value) {
    char digits[11];
    const int count = snprintf(digits, sizeof(digits), "%u", value);
    for (int i = 0; i < count; ++i) {
        out->Add(static_cast<wchar>(digits[i]));
        const int further = count - 1 - i;
        if (further > 0 && further % 3 == 0) {
            for (const wchar* m = u"[sep]"; *m; ++m)
                out->Add(*m);
        }
    }
    for (const wchar* m = value == 1 ? u"[sing]" : u"[plur]"; *m; ++m)
        out->Add(*m);
}

// The twelve placeholder names: numeric parameters 1-6, then string ones 7-12.
const char* const PLACEHOLDERS[12] = {"num1%", "num2%", "num3%", "num4%", "num5%", "num6%",
                                      "str1%", "str2%", "str3%", "str4%", "str5%", "str6%"};

// name points after the opening percent sign; the match includes the closing one. ASCII capitals
// are folded, so STR2% gives 8; no match gives 0.
uint32_t PlaceholderNumber(const wchar* name) {
    for (uint32_t n = 0; n < 12; ++n) {
        uint32_t i = 0;
        for (; i < 5; ++i) {
            wchar c = name[i];
            if (c >= u'A' && c <= u'Z')
                c = static_cast<wchar>(c - u'A' + u'a');
            if (c != static_cast<wchar>(PLACEHOLDERS[n][i]))
                break;
        }
        if (i == 5)
            return n + 1;
    }
    return 0;
}

// Reads the number at *p, however many words it has, as the parser does
// (leading zero digits included); stops at the terminator of an unfinished one.
void ReadNumber(const wchar** p, uint64_t* value) {
    const wchar* end = *p;
    while (*end & WORD_BIT_MORE)
        ++end;
    ParserReadNumber(p, end + 1, value);
}

// The walk of a coded string for collection and substitution.
class CWalker {
public:
    // With id NO_ID the walk only copies and collects the items whose
    // segment parameters hold no text item.
    CWalker(uint32_t id, const wchar* text, TextBuffer* dest, TFArray<uint32_t>* collect, uint32_t keyId = NO_ID)
        : m_id(id), m_text(text), m_dest(dest), m_collect(collect), m_keyId(keyId) {}

    // The key written after the last occurrence of keyId, or 0.
    uint64_t Key() const { return m_key; }
    // Whether the text held characters below 10.
    bool BadText() const { return m_badText; }

    // Walks one segment from p; returns the word after its end. *items tells
    // whether a text item is left in it.
    const wchar* Segment(const wchar* p, bool* items) {
        *items = false;
        for (;;) {
            const wchar word = *p;
            if (word == TERM_FINAL || word == TERM_INTERMEDIATE) {
                m_dest->Add(word);
                // A final word ends every enclosing walk too.
                return word == TERM_FINAL ? p : p + 1;
            }
            if (word == CONCAT_LITERAL) {
                // A literal run is copied with its own TERM_INTERMEDIATE, which must not end the
                // segment. A final word is not stepped over, which keeps p inside the string.
                do
                    m_dest->Add(*p);
                while (*p != TERM_FINAL && *p++ != TERM_INTERMEDIATE);
                continue;
            }
            const bool concat = word == CONCAT_CODED;
            if (concat)
                ++p;
            bool left = false;
            p = Item(p, concat, &left);
            *items = *items || left;
        }
    }

private:
    const wchar* Number(const wchar* p, uint64_t* value) {
        const wchar* start = p;
        ReadNumber(&p, value);
        m_dest->AddArray(start, static_cast<uint32_t>(p - start));
        return p;
    }

    const wchar* Item(const wchar* p, bool concat, bool* left) {
        // Taken before the concat word, so that a replacement removes that word along with the id
        // and parameters.
        const uint32_t itemStart = m_dest->Count();
        if (concat)
            m_dest->Add(CONCAT_CODED);
        uint64_t id = 0, key = 0;
        p = Number(p, &id);
        // An id beyond 32 bits lies outside every pack.
        if (id > OUTSIDE_ID)
            id = OUTSIDE_ID;
        if (*p & WORD_BIT_MORE)
            p = Number(p, &key);
        // Overwritten at each occurrence, also with 0, so the last one decides.
        if (id == m_keyId)
            m_key = key;
        const uint32_t paramsStart = m_dest->Count();
        bool nestedBefore = false, nestedNow = false;
        while (*p > CONCAT_LITERAL) {
            const wchar word = *p++;
            m_dest->Add(word);
            if (IsParamNumeric(word)) {
                uint64_t value;
                p = Number(p, &value);
            } else if (IsParamSegment(word)) {
                // Asked before Segment moves p on. The two flags together tell an item that was
                // ready from the start, and so already requested, from one this walk has just made
                // ready.
                nestedBefore = nestedBefore || HasItems(p);
                bool items;
                p = Segment(p, &items);
                nestedNow = nestedNow || items;
            } else {
                do
                    m_dest->Add(*p);
                while (*p != TERM_FINAL && *p++ != TERM_INTERMEDIATE);
            }
        }
        if (id == m_id && !nestedNow) {
            // Copied out first, because the expansion is written over the same part of the output.
            // Nested texts are already replaced in it.
            std::vector<wchar> params(m_dest->Ptr() + paramsStart, m_dest->Term());
            params.push_back(TERM_FINAL);
            m_dest->SetCount(itemStart);
            m_dest->Add(CONCAT_LITERAL);
            Expand(params.data());
            m_dest->Add(TERM_INTERMEDIATE);
            return p;
        }
        *left = true;
        // Example: A has a segment parameter that holds B. The first walk, with NO_ID, collects
        // only B. The walk that fills in B finds nestedBefore true and nestedNow false for A and
        // collects A. Items that never had nested ones are passed over there, as the first walk
        // has already requested them.
        const bool collectable = m_id == NO_ID ? !nestedNow : nestedBefore && !nestedNow;
        if (collectable)
            m_collect->Add(static_cast<uint32_t>(id));
        return p;
    }

    // Whether the nested segment at p holds a text item.
    static bool HasItems(const wchar* p) {
        TextBuffer scratch;
        TFArray<uint32_t> none;
        CWalker walker(NO_ID, nullptr, &scratch, &none);
        bool items;
        walker.Segment(p, &items);
        return items;
    }

    // The words of parameter number n (1-12) in params, or null.
    static const wchar* FindParam(const wchar* params, uint32_t n) {
        const wchar* p = params;
        while (*p > CONCAT_LITERAL) {
            const wchar word = *p++;
            // Segment parameters share the numbers 7 to 12 with plain string ones: a segment code
            // of 13 less 6 gives 7, so either kind can fill str1%.
            const uint32_t code = word - WORD_VALUE_BASE;
            const uint32_t number = IsParamSegment(word) ? code - 6 : code;
            if (number == n)
                return p - 1;
            if (IsParamNumeric(word)) {
                while (*p && (*p++ & WORD_BIT_MORE)) {
                }
            } else if (IsParamSegment(word)) {
                // Literal runs inside end in TERM_INTERMEDIATE too: walk it.
                TextBuffer scratch;
                TFArray<uint32_t> none;
                CWalker walker(NO_ID, nullptr, &scratch, &none);
                bool items;
                p = walker.Segment(p, &items);
            } else {
                while (*p != TERM_FINAL && *p++ != TERM_INTERMEDIATE) {
                }
            }
        }
        return nullptr;
    }

    // Writes m_text with its placeholders filled from params. Inserted values go straight to the
    // output and are not scanned again, so a percent sign inside a parameter starts no
    // placeholder.
    void Expand(const wchar* params) {
        const wchar* t = m_text;
        while (*t) {
            if (*t < STRING_CHAR_FIRST) {
                // A marker word from a string file would break the coded
                // string: left out, and the final text is refused.
                m_badText = true;
                ++t;
                continue;
            }
            if (*t != u'%') {
                m_dest->Add(*t++);
                continue;
            }
            if (t[1] == u'%') {
                m_dest->Add(u'%');
                t += 2;
                continue;
            }
            uint32_t available = 0;
            while (available < 5 && t[1 + available])
                ++available;
            const uint32_t number = available == 5 ? PlaceholderNumber(t + 1) : 0;
            // A name that is no placeholder, or whose parameter is absent, is dropped with its
            // percent signs: a%foo%b gives ab. Without a closing sign the rest of the text goes:
            // 100% sure gives 100.
            const wchar* close = t + 1;
            while (*close && *close != u'%')
                ++close;
            if (!*close)
                return;
            t = close + 1;
            const wchar* param = number ? FindParam(params, number) : nullptr;
            if (!param)
                continue;
            const wchar word = *param++;
            if (IsParamNumeric(word)) {
                uint64_t value = 0;
                ReadNumber(&param, &value);
                WriteNumber(m_dest, static_cast<uint32_t>(value));
            } else if (IsParamSegment(word)) {
                // Only literal runs are left in the segment by now. Their characters are joined
                // without the marker words, since a TERM_INTERMEDIATE here would end the
                // surrounding run early.
                while (*param == CONCAT_LITERAL) {
                    for (++param; *param && *param != TERM_INTERMEDIATE; ++param)
                        m_dest->Add(*param);
                    if (*param)
                        ++param;
                }
            } else {
                for (; *param && *param != TERM_INTERMEDIATE; ++param)
                    m_dest->Add(*param);
            }
        }
    }

    uint32_t m_id;
    const wchar* m_text;
    TextBuffer* m_dest;
    TFArray<uint32_t>* m_collect;
    uint32_t m_keyId;
    uint64_t m_key = 0;
    bool m_badText = false;
};

// The key written after the id's last occurrence, or 0.
uint64_t WrittenKey(const wchar* coded, uint32_t id) {
    TextBuffer scratch;
    TFArray<uint32_t> none;
    CWalker walker(NO_ID, nullptr, &scratch, &none, id);
    bool items;
    walker.Segment(coded, &items);
    return walker.Key();
}

// One decode in progress. The buffers take turns: current is the string so far, and each step
// writes the next into the other. The cache is given this pointer as a waiter, so a request must
// not be reused before each of its texts has answered.
class CRequest final : public IStringWaiter {
public:
    TextResultFunc func = nullptr;
    void* userData = nullptr;
    TextBuffer one, two;
    TextBuffer* current = &one;
    uint32_t language = 0;
    uint32_t gender = 0;
    // Texts asked for and not yet fully handled, plus one held by TextDecodeCoded while it runs.
    // The result goes out when this reaches 0.
    uint32_t m_pendingCount = 0;
    bool badText = false;
    // A step made a coded string that does not parse: nothing more is
    // walked, and the decode ends with the empty text.
    bool broken = false;

    CRequest() {
        one.SetGrowStep(128);
        two.SetGrowStep(128);
    }

    void Request(TFArray<uint32_t>& ids);
    void OnStringLoaded(uint32_t textId, const uint8_t* record) override;
    void FinishStep();
};

struct CRequests {
    std::vector<CRequest*> active;
    std::vector<CRequest*> freeList;
    TFArray<uint32_t> decodeIdArray;
    ~CRequests() {
        for (CRequest* r : active)
            MemDelete(r);
        for (CRequest* r : freeList)
            MemDelete(r);
    }
};

thread_local CRequests t_requests;

// Duplicates are counted and asked for separately: the first answer fills in each place that is
// ready, and a later one may find nothing to replace but still lowers the count.
void CRequest::Request(TFArray<uint32_t>& ids) {
    // Copy first: an answer may come before the loop ends.
    TFArray<uint32_t> todo;
    todo.Swap(ids);
    for (uint32_t id : todo) {
        ++m_pendingCount;
        TextCacheRequest(language, id, this);
    }
}

// Whether the buffer holds one full coded string; else one Error line.
bool Parses(const TextBuffer& buffer, uint32_t textId, const char* what) {
    if (CParser::Validate(buffer.Ptr(), buffer.Term(), false) == buffer.Term())
        return true;
    LogPrintf(LOG_ERROR, "Text: the %s of text %u is no valid coded string; the decode gives the empty text", what,
              textId);
    return false;
}

// Fills one text into the string. Each path must reach FinishStep exactly once, or the count never
// gets to 0 and no result is delivered.
void CRequest::OnStringLoaded(uint32_t textId, const uint8_t* record) {
    TextBuffer* source = current;
    TextBuffer* dest = current == &one ? &two : &one;
    if (broken || !Parses(*source, textId, "source")) {
        broken = true;
        FinishStep();
        return;
    }
    dest->SetCount(0);
    // A key written in the coded string goes before one set by TextKeySet.
    uint64_t key = WrittenKey(source->Ptr(), textId);
    if (!key)
        key = TextKeyGet(textId);
    std::u16string text = TextDecodeRecord(textId, record, key);
    if (t_settings.showIds) {
        char id[16];
        snprintf(id, sizeof(id), "%u: ", textId);
        std::u16string shown = u"[lbracket]";
        for (const char* c = id; *c; ++c)
            shown += static_cast<wchar>(*c);
        text = shown + text + u"[rbracket]";
    }
    TFArray<uint32_t>& collect = t_requests.decodeIdArray;
    ASSERTMSG(!collect.Count(), "!context->decodeIdArray.Count()");
    CWalker walker(textId, text.c_str(), dest, &collect);
    bool items;
    walker.Segment(source->Ptr(), &items);
    badText = badText || walker.BadText();
    if (!Parses(*dest, textId, "substitution")) {
        broken = true;
        // Ids gathered from the refused string must not reach the next walk, which asserts an
        // empty array.
        collect.SetCount(0);
        FinishStep();
        return;
    }
    // Switched before asking, so that an answer arriving inside Request builds on the new string.
    current = dest;
    Request(collect);
    // The new texts are counted before this one is taken off, so the count cannot touch 0 between
    // steps.
    FinishStep();
}

void CRequest::FinishStep() {
    ASSERTMSG(m_pendingCount, "m_pendingCount");
    if (--m_pendingCount)
        return;
    TextBuffer* out = current == &one ? &two : &one;
    out->SetCount(0);
    if (broken)
        out->Add(0);
    else
        TextFixupApply(out, current->Ptr(), language, gender);
    // Removes carriage returns in place, since the check below would refuse them.
    uint32_t kept = 0;
    for (uint32_t i = 0; i < out->Count(); ++i) {
        if ((*out)[i] != 13)
            (*out)[kept++] = (*out)[i];
    }
    out->SetCount(kept);
    ASSERTMSG(out->Count(), "dest->Count()");
    ASSERTMSG(!out->Top(), "!*dest->Top()");
    // Line feed is the only character below 32 let through. One bad character, or badText, empties
    // the whole text.
    for (uint32_t i = 0; i + 1 < out->Count(); ++i) {
        const wchar c = (*out)[i];
        if ((c < 32 && c != 10) || badText) {
            LogPrintf(LOG_ERROR, "Invalid string:");
            ParserLogWords(out->Ptr(), out->Count());
            out->SetCount(1);
            (*out)[0] = 0;
            break;
        }
    }
    // Off the active list before the call, so that a cancel from inside the result function cannot
    // find this request.
    const TextResultFunc resultFunc = func;
    void* const data = userData;
    func = nullptr;
    userData = nullptr;
    auto& active = t_requests.active;
    for (uint32_t i = 0; i < active.size(); ++i) {
        if (active[i] == this) {
            active.erase(active.begin() + i);
            break;
        }
    }
    if (resultFunc)
        resultFunc(data, out->Ptr());
    // Back to the free list only after the call: the text lives in this request.
    t_requests.freeList.push_back(this);
}

}  // namespace

}  // namespace Text

using namespace Text;

// The result function is called at most once: inside this call if the string is invalid or its
// texts can be answered at once, otherwise from a later advance. The text it gets lives in a
// request that is reused, so it must be copied before the function returns.
void TextDecodeCoded(const wchar* codedString, TextResultFunc resultFunc, void* userData) {
    ASSERTMSG(codedString, "codedString");
    ASSERTMSG(resultFunc, "resultFunc");
    // Coded strings come from servers too: one that does not parse fails
    // its decode, as a text that does not decode does.
    if (!TextValidateCoded(codedString)) {
        LogPrintf(LOG_ERROR, "Text: a coded string to decode is not valid; the decode gives the empty text");
        resultFunc(userData, u"");
        return;
    }
    const wchar* codedStringTerm = codedString + StrLen(codedString) + 1;
    CRequests& requests = t_requests;
    CRequest* request;
    if (!requests.freeList.empty()) {
        request = requests.freeList.back();
        requests.freeList.pop_back();
    } else {
        request = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_STRING, CRequest)();
    }
    requests.active.push_back(request);
    request->func = resultFunc;
    request->userData = userData;
    ASSERTMSG(!request->m_pendingCount, "!m_pendingCount");
    request->one.SetCount(0);
    request->one.AddArray(codedString, static_cast<uint32_t>(codedStringTerm - codedString));
    request->two.SetCount(0);
    request->current = &request->one;
    request->language = t_settings.language;
    request->gender = t_settings.gender;
    // This count stands for the call itself. Without it, texts answered during TextAdvance could
    // finish the request and put it on the free list before the FinishStep below.
    request->m_pendingCount = 1;
    request->badText = false;
    request->broken = false;
    TFArray<uint32_t>& collect = requests.decodeIdArray;
    ASSERTMSG(!collect.Count(), "!context->decodeIdArray.Count()");
    TextBuffer scratch;
    CWalker walker(NO_ID, nullptr, &scratch, &collect);
    bool items;
    walker.Segment(request->one.Ptr(), &items);
    ASSERTMSG(collect.Count(), "decodeIdArray.Count()");
    request->Request(collect);
    TextAdvance(0);
    request->FinishStep();
}

// Clears each request with this pair, so its result is not delivered. The request stays active,
// and counted, until its texts have answered.
void TextDecodeCancel(TextResultFunc resultFunc, void* userData) {
    for (CRequest* request : t_requests.active) {
        if (request->func == resultFunc && request->userData == userData) {
            request->func = nullptr;
            request->userData = nullptr;
        }
    }
}

void TextSetLanguage(uint32_t language) {
    t_settings.language = language;
}

void TextSetGender(uint32_t flag) {
    t_settings.gender = flag ? 1 : 0;
}

uint32_t TextGetGender() {
    return t_settings.gender;
}

void TextSetShowIds(bool on) {
    t_settings.showIds = on;
}

// keyCapacity is a count kept beside the map; replacing a key leaves it alone. At 8 the sixth key
// doubles it: 6 x 3 = 18 reaches 8 x 2 = 16, while 5 x 3 = 15 does not.
void TextKeySet(uint32_t textId, uint64_t key) {
    auto& keys = t_settings.keys;
    if (!keys.count(textId)) {
        // The table doubles (from 8) once it would be two thirds full.
        uint32_t& capacity = t_settings.keyCapacity;
        if ((keys.size() + 1) * 3 >= capacity * 2ull)
            capacity = capacity ? capacity * 2 : 8;
    }
    keys[textId] = key;
}

// Makes room for count keys beyond those held, in powers of two from 8, and never shrinks: 10 more
// on top of 3 need 13, which gives 16.
void TextKeysReserve(uint32_t count) {
    const size_t needed = count + t_settings.keys.size();
    size_t capacity = 8;
    while (capacity < needed)
        capacity *= 2;
    if (t_settings.keyCapacity < capacity) {
        t_settings.keyCapacity = static_cast<uint32_t>(capacity);
        t_settings.keys.reserve(capacity);
    }
}

// 0 means no key, so a key set to 0 reads like one never set.
uint64_t TextKeyGet(uint32_t textId) {
    auto it = t_settings.keys.find(textId);
    return it == t_settings.keys.end() ? 0 : it->second;
}

uint32_t TextKeysCapacity() {
    return t_settings.keyCapacity;
}

uint32_t TextDecodeActiveCount() {
    return static_cast<uint32_t>(t_requests.active.size());
}
