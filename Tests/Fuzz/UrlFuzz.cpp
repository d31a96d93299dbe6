// Web addresses from settings and player text: hosts and schemes from the
// configuration, wiki searches from typed text, and addresses handed to the
// browser. Built addresses stay within their buffers and only web addresses
// ever reach the opener.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Core/Basics/Str.h"
#include "Kits/Window/ShellLaunch.h"
#include "Services/Url/Url.h"

#include <cstring>
#include <string>

namespace {

// Turns the input into address settings and text, builds addresses into guarded buffers, and
// offers the text to the two open functions. A recording launcher stands in for the system's
// opener and keeps the last address and a running count, which FuzzOne compares before and after
// each open. FuzzOne reads language, scheme, host, buffer size, page and typed text in that order,
// and the seeds must be written in the same order.
std::string s_opened;
int s_opens = 0;

// The address is taken from argv[1] and nothing is started. The count is never reset, so a check
// needs a count saved beforehand.
int RecordLaunch(const char* const* argv) {
    s_opened = argv[1];
    ++s_opens;
    return 1;
}

bool IsWeb(const std::string& url) {
    return strncasecmp(url.c_str(), "http://", 7) == 0 || strncasecmp(url.c_str(), "https://", 8) == 0;
}

// Text up to the first zero byte, at most limit bytes.
std::string Piece(CFuzzInput& in, size_t limit) {
    // The length byte wraps at the limit: with limit 20, a byte of 25 takes 25 % 21 = 4 bytes.
    const FuzzBytes bytes = in.Take(in.U8() % (limit + 1));
    std::string text(bytes.begin(), bytes.end());
    return text.substr(0, strlen(text.c_str()));
}

}  // namespace

void FuzzInit() {
    WindowSetShellLauncher(RecordLaunch);
}

void FuzzOne(const uint8_t* data, size_t size) {
    CFuzzInput in(data, size);
    UrlSetLanguage(static_cast<int8_t>(in.U8()));
    const std::string scheme = Piece(in, 20);
    const std::string host = Piece(in, 200);
    UrlSetScheme(scheme.c_str());
    UrlSetWebHost(host.c_str());
    UrlSetWikiHost(host.c_str());
    UrlSetPartnerHost(host.c_str());

    // At least 1, so there is room for a terminator; a byte of 10 gives 11.
    const uint32_t chars = 1 + in.U8() % 300;
    // The extra last element is a guard: the builders are told chars, so the 'Z' at index chars
    // must survive.
    std::vector<char> buffer(chars + 1, 'Z');
    for (uint32_t id = 1; id < URL_IDS; ++id) {
        UrlBuildPlain(id, chars, buffer.data());
        // A length below chars proves that a terminator was written inside the buffer, also when
        // the address had to be cut.
        FUZZ_CHECK(buffer[chars] == 'Z' && strnlen(buffer.data(), chars) < chars);
    }
    const std::string page = Piece(in, 100);
    UrlBuild(URL_ID_WIKI, page.c_str(), chars, buffer.data());
    FUZZ_CHECK(buffer[chars] == 'Z' && strnlen(buffer.data(), chars) < chars);

    // The rest is typed text, 16-bit.
    const FuzzBytes rest = in.Rest();
    const std::u16string typed = FuzzWideText(rest.data(), rest.size());
    if (!typed.empty()) {
        UrlBuildWikiSearch(typed.c_str(), chars, buffer.data());
        FUZZ_CHECK(buffer[chars] == 'Z' && strnlen(buffer.data(), chars) < chars);
    }

    std::string raw(rest.begin(), rest.end());
    raw = raw.substr(0, strlen(raw.c_str()));
    // For text under 97 bytes this is its length plus one, so 10 plain characters just fit in 11,
    // while each escape forces a cut. Longer text wraps: 100 bytes give 4.
    const uint32_t encodeChars = 1 + static_cast<uint32_t>(raw.size() % 97);
    std::vector<char> encoded(encodeChars + 1, 'Z');
    UrlEncode(encoded.data(), raw.c_str(), encodeChars);
    FUZZ_CHECK(encoded[encodeChars] == 'Z' && strnlen(encoded.data(), encodeChars) < encodeChars);
    for (const char* p = encoded.data(); *p; ++p)
        FUZZ_CHECK(isalnum(static_cast<unsigned char>(*p)) || *p == '_' || *p == '+' || *p == '%');

    // Only web addresses are handed to the browser, and as they are.
    const int before = s_opens;
    if (!raw.empty()) {
        const int opened = UrlOpenText(raw.c_str());
        // The result must agree with the launcher: success exactly when it was called.
        FUZZ_CHECK(opened == (s_opens > before));
        FUZZ_CHECK(!opened || (IsWeb(s_opened) && s_opened == raw));
        FUZZ_CHECK(opened || !IsWeb(raw) || raw[0] == '-');
    }
    if (!typed.empty()) {
        // Counted afresh, because UrlOpenText may already have launched once for this input.
        const int opens = s_opens;
        if (UrlOpenWide(typed.c_str()))
            FUZZ_CHECK(s_opens == opens + 1 && IsWeb(s_opened));
    }
    // scheme and host are locals that end with this call, so the setters get null before that.
    UrlSetScheme(nullptr);
    UrlSetWebHost(nullptr);
    UrlSetWikiHost(nullptr);
    UrlSetPartnerHost(nullptr);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    auto make = [](uint8_t language, const std::string& scheme, const std::string& host, uint8_t chars,
                   const std::string& page, const std::u16string& typed) {
        // Lengths are stored as they are and stay within Piece's limits, so the modulo leaves them
        // unchanged. The chars byte comes back one larger: 60 gives a buffer of 61.
        FuzzBytes seed = {language, static_cast<uint8_t>(scheme.size())};
        FuzzAppend(&seed, scheme.data(), scheme.size());
        seed.push_back(static_cast<uint8_t>(host.size()));
        FuzzAppend(&seed, host.data(), host.size());
        seed.push_back(chars);
        seed.push_back(static_cast<uint8_t>(page.size()));
        FuzzAppend(&seed, page.data(), page.size());
        const FuzzBytes text = FuzzWideBytes(typed, false);
        seed.insert(seed.end(), text.begin(), text.end());
        return seed;
    };
    seeds->push_back({"defaults", make(0, "https://", "www.example.test", 255, "", u"https://example.test/")});
    seeds->push_back({"port-host", make(2, "http://", "wiki.example.test:8080", 60, "Main_Page", u"sword of ice")});
    seeds->push_back({"bad-host", make(9, "ftp://", "bad host!", 10, "x", u"file:///etc/passwd")});
    seeds->push_back({"korean", make(1, "https://", "a-b.c", 200, "", u"\ud55c\uad6d\uc5b4 \u20ac")});
}
