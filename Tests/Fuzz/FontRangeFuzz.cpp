// Font range files: the bytes as the glyph data of a range, indexed, its
// metrics computed, a text of its characters measured and rendered into
// glyph-sheet quads. A range that is taken has every glyph inside the bytes.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Engine/Gr/GrFont.h"
#include "Engine/Gr/GrGlyph.h"
#include "Engine/Gr/GrText.h"

#include <string>

void FuzzOne(const uint8_t* data, size_t size) {
    if (size > 1 << 16)
        return;
    CIGrFont* font = GrFontCreate(size & 1, 12, 16);
    if (GrFontAddRangeData(font, 0x41, data, static_cast<uint32_t>(size))) {
        const FntRange& range = font->m_ranges.back();
        std::u16string text;
        for (uint32_t ch = range.first; ch < range.termChar && text.size() < 40; ++ch)
            text.push_back(char16_t(ch));
        text += u" _A";
        uint32_t chars = 0;
        float width = 0;
        GrFontMeasure(font, reinterpret_cast<const wchar*>(text.c_str()), uint32_t(text.size()), 1e6f, 16.0f,
                      0x02, &chars, &width);
        FUZZ_CHECK(chars <= text.size());
        std::vector<FontPage> pages;
        GrFontBuildQuadLists(font, reinterpret_cast<const wchar*>(text.c_str()), uint32_t(text.size()), 16.0f,
                             {0, 0, 0}, {-1e6f, -1e6f, 1e6f, 1e6f}, 0xFFFFFFFF, uint32_t(size) & 0x1FF, &pages);
        FontPagesRelease(&pages);
    }
    font->Release();
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    uint32_t bytes = 0;
    const uint8_t* builtIn = GrFontBuiltInData(&bytes);
    seeds->push_back({"builtin", FuzzBytes(builtIn, builtIn + bytes)});
    FuzzBytes levels;
    std::vector<uint8_t> image(9 * 7);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = uint8_t(i * 37);
    FntRleEncode(image.data(), 9, 7, 2, &levels);
    FntRleEncode(image.data(), 7, 9, 0, &levels);
    seeds->push_back({"levels", levels});
}
