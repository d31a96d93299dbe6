// The syntax the reader and the writer share: known headers, character
// classes, encodings and query parameters.

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/InetMsg/InetMsg.h"
#include "Services/Uri/UriCharClass.h"

#include <array>
#include <new>

namespace {

//============================================================================
// Known headers
//============================================================================

struct HeaderRow {
    char letter;
    uint32_t type;
    const char* name;
};

constexpr HeaderRow HEADER_ROWS[INET_HEADER_DEF_COUNT] = {
    {'a', TYP_MULTI, "Accept"},
    {'c', TYP_SINGLE, "Content-Type"},
    {'e', TYP_SINGLE, "Content-Encoding"},
    {'f', TYP_MULTI, "From"},
    {'g', TYP_MULTI, "X-From-Game"},
    {'i', TYP_SINGLE, "X-Trace-ID"},
    {'l', TYP_LENGTH, "Content-Length"},
    {'m', TYP_SINGLE, "Stream"},
    {'n', TYP_SINGLE, "Content-Range"},
    {'p', TYP_SINGLE, "Reply-To"},
    {'q', TYP_SINGLE, "X-Sequence"},
    {'r', TYP_MULTI, "Refer-To"},
    {'s', TYP_TXN, "Subject"},
    {'t', TYP_MULTI, "To"},
    {'v', TYP_SINGLE, "Via"},
    {'x', TYP_MULTI, "Transfer-Encoding"},
    {'z', TYP_SINGLE, "Timestamp"},
    {0, TYP_MULTI, "Accept-Charset"},
    {0, TYP_MULTI, "Accept-Encoding"},
    {0, TYP_MULTI, "Accept-Language"},
    {0, TYP_MULTI, "Accept-Ranges"},
    {0, TYP_MULTI, "Allow"},
    {0, TYP_MULTI, "Cache-Control"},
    {0, TYP_MULTI, "Connection"},
    {0, TYP_MULTI, "Content-Language"},
    {0, TYP_MULTI, "Expect"},
    {0, TYP_MULTI, "If-Match"},
    {0, TYP_MULTI, "If-None-Match"},
    {0, TYP_MULTI, "Pragma"},
    {0, TYP_MULTI, "Proxy-Authenticate"},
    {0, TYP_MULTI, "Set-Cookie"},
    {0, TYP_MULTI, "TE"},
    {0, TYP_MULTI, "Trailer"},
    {0, TYP_MULTI, "Upgrade"},
    {0, TYP_MULTI, "User-Agent"},
    {0, TYP_MULTI, "Vary"},
    {0, TYP_MULTI, "Warning"},
    {0, TYP_MULTI, "WWW-Authenticate"},
    {0, TYP_MULTI, "X-Forwarded-For"},
    {0, TYP_SINGLE, "Age"},
    {0, TYP_SINGLE, "Authorization"},
    {0, TYP_SINGLE, "Content-Disposition"},
    {0, TYP_SINGLE, "Content-Location"},
    {0, TYP_SINGLE, "Content-MD5"},
    {0, TYP_SINGLE, "Cookie"},
    {0, TYP_SINGLE, "Date"},
    {0, TYP_SINGLE, "ETag"},
    {0, TYP_SINGLE, "Expires"},
    {0, TYP_SINGLE, "Host"},
    {0, TYP_SINGLE, "If-Modified-Since"},
    {0, TYP_SINGLE, "If-Range"},
    {0, TYP_SINGLE, "If-Unmodified-Since"},
    {0, TYP_SINGLE, "Last-Modified"},
    {0, TYP_SINGLE, "Location"},
    {0, TYP_SINGLE, "Max-Forwards"},
    {0, TYP_SINGLE, "Proxy-Authorization"},
    {0, TYP_SINGLE, "Range"},
    {0, TYP_SINGLE, "Referer"},
    {0, TYP_SINGLE, "Retry-After"},
    {0, TYP_SINGLE, "Server"},
};

// Longer names cannot be known ones.
constexpr uint32_t HEADER_NAME_MAX = 32;

struct HeaderTable {
    InetHeaderDef defs[INET_HEADER_DEF_COUNT];
    InetHeaderDef fallback;
    const InetHeaderDef* letters[26] = {};
    THash<InetHeaderDef> hash;

    HeaderTable() {
        hash.Init(ListLinkOffset(&InetHeaderDef::hashNode), nullptr, 128);
        for (uint32_t i = 0; i < INET_HEADER_DEF_COUNT; ++i) {
            InetHeaderDef& def = defs[i];
            const HeaderRow& row = HEADER_ROWS[i];
            def.SetString(row.name);
            def.letter = row.letter;
            def.type = row.type;
            def.name = row.name;
            def.nameLength = StrLen(row.name);
            hash.Add(&def, InetHeaderDef::KeyHash(row.name));
            if (row.letter)
                letters[row.letter - 'a'] = &def;
        }
        fallback.SetString("");
        fallback.letter = 0;
        fallback.type = TYP_SINGLE;
        fallback.name = nullptr;
        fallback.nameLength = 0;
    }
};

// Built on first use, once, whichever thread comes first, and kept for the
// life of the process: a destructor at exit would run after memory has shut
// down, when its frees are ignored.
const HeaderTable& Headers() {
    alignas(HeaderTable) static unsigned char s_storage[sizeof(HeaderTable)];
    static const HeaderTable* const s_table = new (s_storage) HeaderTable;
    return *s_table;
}

//============================================================================
// Header character classes
//============================================================================

using HeaderClassTable = std::array<uint8_t, 256>;

constexpr HeaderClassTable HeaderClassInit() {
    HeaderClassTable table{};
    auto set = [&table](const char* chars, uint8_t flags) {
        for (; *chars; ++chars)
            table[static_cast<uint8_t>(*chars)] |= flags;
    };
    const uint8_t token = INET_HDR_TOKEN | INET_HDR_VALUE;
    for (int ch = 'A'; ch <= 'Z'; ++ch)
        table[ch] |= token;
    for (int ch = 'a'; ch <= 'z'; ++ch)
        table[ch] |= token;
    for (int ch = '0'; ch <= '9'; ++ch)
        table[ch] |= token;
    set("!#$%&'*+-.^_`|~", token);
    set("()<>@,;:/[]?={}\\\" ", INET_HDR_VALUE);
    for (int ch = 0x80; ch <= 0xFF; ++ch)
        table[ch] |= INET_HDR_VALUE;
    return table;
}

constexpr HeaderClassTable HEADER_CLASS = HeaderClassInit();

constexpr char HEX_UPPER[] = "0123456789ABCDEF";

int HexValue(char ch) {
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

void AppendEscape(TFArray<char>* out, uint8_t byte) {
    out->Add('%');
    out->Add(HEX_UPPER[byte >> 4]);
    out->Add(HEX_UPPER[byte & 15]);
}

// Reads decimal digits; saturates instead of overflowing.
uint32_t ReadDecimal(const char*& cursor) {
    uint64_t value = 0;
    while (*cursor >= '0' && *cursor <= '9') {
        value = value * 10 + static_cast<uint32_t>(*cursor - '0');
        if (value > 0xFFFFFFFFull)
            value = 0xFFFFFFFFull;
        ++cursor;
    }
    return static_cast<uint32_t>(value);
}

}  // namespace

const InetHeaderDef* InetFindHeaderDef(const char* name, int32_t length) {
    const HeaderTable& table = Headers();
    if (!name)
        return &table.fallback;
    const uint32_t count = length < 0 ? StrLen(name) : static_cast<uint32_t>(length);
    if (count == 1) {
        const InetHeaderDef* def = InetFindHeaderLetter(name[0]);
        return def ? def : &table.fallback;
    }
    if (count == 0 || count > HEADER_NAME_MAX)
        return &table.fallback;
    char key[HEADER_NAME_MAX + 1];
    MemCopy(key, name, count);
    key[count] = 0;
    const InetHeaderDef* def = table.hash.Find(key);
    return def ? def : &table.fallback;
}

const InetHeaderDef* InetFindHeaderLetter(char letter) {
    if (letter >= 'A' && letter <= 'Z')
        letter = static_cast<char>(letter - 'A' + 'a');
    if (letter < 'a' || letter > 'z')
        return nullptr;
    return Headers().letters[letter - 'a'];
}

uint8_t InetHeaderClass(uint8_t ch) {
    return HEADER_CLASS[ch];
}

void InetPercentEncode(TFArray<char>* out, const char* text, uint32_t length) {
    for (uint32_t i = 0; i < length; ++i) {
        const uint8_t ch = static_cast<uint8_t>(text[i]);
        if (URI_CHAR_CLASS[ch] & URI_CHAR_PATH)
            out->Add(static_cast<char>(ch));
        else
            AppendEscape(out, ch);
    }
}

void InetFormEncode(TFArray<char>* out, const char* text, uint32_t length) {
    for (uint32_t i = 0; i < length; ++i) {
        const uint8_t ch = static_cast<uint8_t>(text[i]);
        if (URI_CHAR_CLASS[ch] & URI_CHAR_QUERY)
            out->Add(static_cast<char>(ch));
        else if (ch == ' ')
            out->Add('+');
        else
            AppendEscape(out, ch);
    }
}

int32_t InetUriDecode(uint32_t length, const char* text, char* out, int plusIsSpace) {
    uint32_t written = 0;
    for (uint32_t i = 0; i < length; ++i) {
        const char ch = text[i];
        if (ch == '%') {
            if (i + 2 >= length)
                return -1;
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high < 0 || low < 0)
                return -1;
            out[written++] = static_cast<char>(high * 16 + low);
            i += 2;
        } else if (ch == '+' && plusIsSpace) {
            out[written++] = ' ';
        } else {
            out[written++] = ch;
        }
    }
    return static_cast<int32_t>(written);
}

void InetQuoteValue(TFArray<char>* out, const char* text, uint32_t length, const char* separators) {
    bool inQuote = false;
    bool needQuote = false;
    for (uint32_t i = 0; i < length; ++i) {
        const uint8_t ch = static_cast<uint8_t>(text[i]);
        if (!(HEADER_CLASS[ch] & INET_HDR_VALUE)) {
            LogPrintf(LOG_ERROR, "InetMsgOut: unquotable content, %.*s", static_cast<int>(length), text);
            out->Add('"');
            out->Add('"');
            return;
        }
        if (inQuote) {
            if (ch == '\\')
                ++i;
            else if (ch == '"')
                inQuote = false;
        } else if (ch == '"') {
            inQuote = true;
        } else if (StrChr(separators, static_cast<char>(ch))) {
            needQuote = true;
        }
    }
    if (!needQuote && !inQuote) {
        out->AddArray(text, length);
        return;
    }
    out->Add('"');
    for (uint32_t i = 0; i < length; ++i) {
        if (text[i] == '"' || text[i] == '\\')
            out->Add('\\');
        out->Add(text[i]);
    }
    out->Add('"');
}

int InetParseUriParams(THash<InetUriParam>* hash, const char* query, int32_t length, ITempHeap* allocator) {
    ASSERT(hash);
    if (!hash->SlotCount())
        hash->Init(ListLinkOffset(&InetUriParam::hashNode), nullptr, 16);
    if (!query)
        return 1;
    const char* cursor = query;
    const char* end = query + (length < 0 ? StrLen(query) : static_cast<uint32_t>(length));
    if (cursor < end && *cursor == '?')
        ++cursor;
    if (cursor < end && *cursor == '&')
        ++cursor;
    while (cursor < end) {
        const char* pairEnd = cursor;
        const char* equals = nullptr;
        while (pairEnd < end && *pairEnd != '&') {
            if (!equals && *pairEnd == '=')
                equals = pairEnd;
            ++pairEnd;
        }
        if (!equals)
            return 0;
        const uint32_t nameChars = static_cast<uint32_t>(equals - cursor);
        const uint32_t valueChars = static_cast<uint32_t>(pairEnd - equals - 1);
        const uint32_t bytes = static_cast<uint32_t>(sizeof(InetUriParam)) + nameChars + valueChars + 2;
        void* memory = allocator ? allocator->Alloc(bytes, false, alignof(InetUriParam))
                                 : MEM_ALLOC(MEM_ARENA_DEFAULT, bytes, MEM_CATEGORY_NETWORKING);
        InetUriParam* param = ::new (memory) InetUriParam();
        char* name = reinterpret_cast<char*>(param + 1);
        const int32_t nameLength = InetUriDecode(nameChars, cursor, name, 1);
        char* value = name + nameChars + 1;
        const int32_t valueLength = InetUriDecode(valueChars, equals + 1, value, 1);
        if (nameLength < 0 || valueLength < 0) {
            param->~InetUriParam();
            if (!allocator)
                MemFree(memory);
            return 0;
        }
        name[nameLength] = 0;
        value[valueLength] = 0;
        param->SetString(name);
        param->value = value;
        param->valueLength = static_cast<uint32_t>(valueLength);
        param->fromCoreHeap = allocator == nullptr;
        hash->Add(param, InetUriParam::KeyHash(name));
        cursor = pairEnd < end ? pairEnd + 1 : end;
    }
    return 1;
}

void InetFreeUriParams(THash<InetUriParam>* hash) {
    ASSERT(hash);
    while (InetUriParam* param = hash->Head()) {
        hash->Remove(param);
        const bool owned = param->fromCoreHeap;
        param->~InetUriParam();
        if (owned)
            MemFree(param);
    }
}

int InetIsXmlType(const char* type, int32_t length) {
    if (!type)
        return 0;
    const uint32_t count = length < 0 ? StrLen(type) : static_cast<uint32_t>(length);
    auto equals = [&](const char* text) {
        const uint32_t n = StrLen(text);
        return n == count && MemCompare(type, text, n) == 0;
    };
    if (equals("application/xml") || equals("text/xml"))
        return 1;
    return count > 4 && MemCompare(type + count - 4, "+xml", 4) == 0;
}

int InetParseContentRange(const char* text, uint32_t* first, uint32_t* last, uint32_t* total) {
    if (!text || StrCmp(text, "bytes ", 6) != 0)
        return 0;
    const char* cursor = text + 6;
    *first = ReadDecimal(cursor);
    if (*cursor != '-')
        return 0;
    ++cursor;
    *last = ReadDecimal(cursor);
    if (*cursor != '/')
        return 0;
    ++cursor;
    *total = ReadDecimal(cursor);
    return 1;
}
