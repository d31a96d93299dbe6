// Text from outside: string files of the archive read by the string cache,
// their records decoded with and without a key, coded strings from servers
// checked, and decoded texts run through the fixups and the markup pass.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Engine/Controls/CtlTextMarkup.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextCache.h"
#include "Engine/Text/TextDecode.h"
#include "Engine/Text/TextTestSupport.h"

namespace {

struct CWaiter final : Text::IStringWaiter {
    void OnStringLoaded(uint32_t textId, const uint8_t* record) override {
        TextDecodeRecord(textId, record, 0);
        TextDecodeRecord(textId, record, 0x0123456789ABCDEFull);
    }
};

void Snippet(const CtlTextRenderState&, const RectF&, Vec2* pen, RectF* bounds, uint32_t* count, const wchar*,
             void*) {
    *bounds = {pen->x, pen->y - 20, pen->x + 10.0f * *count, pen->y};
    pen->x += 10.0f * *count;
}

void OnDecoded(void*, const wchar* text) {
    TextValidateLiteral(text);
}

void Image(const CtlTextRenderState&, uint32_t, Vec2, Vec2, Vec2, Vec2, Vec2, void*) {}

}  // namespace

void FuzzOne(const uint8_t* data, size_t size) {
    // As a string file of four texts.
    TextTest::CMemorySource source;
    source.files[u"f"].bytes.assign(data, data + size);
    TextCacheSetFileSource(&source);
    TextCacheAddLanguage(0, 4, {u"f"});
    CWaiter waiter;
    for (uint32_t id = 0; id < 5; ++id)
        TextCacheRequest(0, id, &waiter);
    TextAdvance(0);

    // As 16-bit words: a coded string from a server, decoded from the same
    // file when it is valid; then a literal for the fixups and markup.
    std::u16string words(size / 2, u'\0');
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    if (TextValidateCoded(words.c_str())) {
        TextDecodeCoded(words.c_str(), OnDecoded, nullptr);
        TextDecodeCancel(OnDecoded, nullptr);
        TextAdvance(1000);
    }
    TextCacheSetFileSource(nullptr);
    std::u16string literal;
    for (char16_t c : words)
        literal += c >= STRING_CHAR_FIRST ? c : u' ';
    std::u16string coded = {CONCAT_LITERAL};
    coded += literal;
    coded += TERM_INTERMEDIATE;
    coded += TERM_FINAL;
    for (uint32_t language = 0; language < LANGUAGES; ++language) {
        TextBuffer out;
        TextFixupApply(&out, coded.c_str(), language, language & 1);
    }
    const CtlTextRenderState base = {0, 0, -1, 0xFF0000FF, 0, 0xFF0000FF, 0, 0};
    RectF bounds;
    Markup(base, 20, {0, 0, 400, 400}, &bounds, literal.c_str(), Image, Snippet, nullptr);
    TextBuffersRecycle();
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    seeds->push_back({"strings", TextTest::StringFile({{u"Plain", 0, false},
                                                            {u"one (1)", 0, true},
                                                            {u"Keyed", 0x0123456789ABCDEFull, true},
                                                            {u"", 0, false}})});
    const std::u16string markup =
        u"<a=7 color=#404040>[an] apple</a><c=@Quest>1[sep]000[plur]</c><img=1 size=(32,32)><quote=3><x>";
    FuzzBytes bytes;
    for (char16_t c : markup) {
        bytes.push_back(static_cast<uint8_t>(c));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    seeds->push_back({"markup", bytes});
    const wchar* inner = TextEncodeIdArgs(1, {TextParamNumber(1, 1000)});
    const wchar* coded = TextEncodeIdArgs(0, {TextParamString(13, inner), TextParamString(7, u"a[b]")});
    FuzzBytes codedBytes;
    for (const wchar* c = coded; *c; ++c) {
        codedBytes.push_back(static_cast<uint8_t>(*c));
        codedBytes.push_back(static_cast<uint8_t>(*c >> 8));
    }
    seeds->push_back({"coded", codedBytes});
    TextBuffersRecycle();
}
