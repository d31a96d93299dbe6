// Cinematic texts from scene files: the line breaker ends, and its lines
// hold no more characters than the text, in order, for any width.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Engine/Cinema/CinBreakLines.h"

namespace {

// Every character one unit wide, except that wide ones take two.
class CFuzzFit final : public Cinema::IFontFit {
public:
    uint32_t Fit(const wchar* text, uint32_t length, float maxWidth, float) const override {
        float used = 0;
        uint32_t n = 0;
        while (n < length) {
            used += Cinema::CinIsWide(text[n]) ? 2.0f : 1.0f;
            if (used > maxWidth)
                break;
            ++n;
        }
        return n;
    }
};

}  // namespace

void FuzzOne(const uint8_t* data, size_t size) {
    if (size == 0)
        return;
    const float width = static_cast<float>(data[0] % 40);
    const std::u16string text = FuzzWideText(data + 1, size - 1);
    const CFuzzFit fit;
    const std::vector<std::u16string> lines = Cinema::CinBreakLines(text, fit, width, 1);
    FUZZ_CHECK(!lines.empty());
    size_t at = 0;
    for (const std::u16string& line : lines) {
        const size_t found = text.find(line, at);
        FUZZ_CHECK(line.empty() || found != std::u16string::npos);
        if (!line.empty())
            at = found + line.size();
    }
    FUZZ_CHECK(at <= text.size());
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    const struct {
        const char* name;
        uint8_t width;
        std::u16string text;
    } samples[] = {
        {"two-words", 4, u"ab cd"},
        {"crlf", 10, u"ab\r\ncd\n"},
        {"too-narrow", 0, u"abc"},
        {"wide-punctuation", 6, u"\u4E00\u4E01\u300C\u4E02\u3002\u4E03"},
    };
    for (const auto& s : samples) {
        FuzzBytes bytes = {s.width};
        const FuzzBytes text = FuzzWideBytes(s.text, false);
        bytes.insert(bytes.end(), text.begin(), text.end());
        seeds->push_back({s.name, bytes});
    }
}
