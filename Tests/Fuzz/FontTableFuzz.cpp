// Font table files ('AFNT' packfiles): the table loaded into a font
// manager, then a few key pairs requested under several languages and steps.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Engine/Gr/GrFont.h"
#include "Engine/Gr/GrFontMgr.h"

// Loads the bytes as a table into a new font manager, then walks three languages, five scale steps
// and four key pairs, 60 requests in all, whatever the load made of the table. Each request must
// yield a font and a positive height, so even a refused table has to leave the manager able to
// answer.
void FuzzOne(const uint8_t* data, size_t size) {
    FontMgr::IContext* ctx = FontMgrCreate();
    FontMgr::LoadTableBytes(ctx, data, static_cast<uint32_t>(size));
    for (uint32_t language = 0; language < 3; ++language) {
        ctx->SetLanguage(language);
        for (int32_t step = -2; step < 3; ++step) {
            ctx->SetScaleStep(step);
            const float scale = ctx->GetScale();
            // False only for NaN, the one float value that differs from itself.
            FUZZ_CHECK(scale == scale);
            for (uint32_t key = 0; key < 4; ++key) {
                CIGrFont* font = nullptr;
                float height = 0;
                ctx->GetFont(key, key + 1, &font, &height, nullptr);
                FUZZ_CHECK(font && height > 0);
                font->Release();
            }
        }
    }
    ctx->Shutdown();
    delete ctx;
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    static const wchar a[] = u"fonts/a.fnt";
    FontMgr::TableRecord records[3] = {};
    for (uint32_t i = 0; i < 3; ++i) {
        // The records get languages 0, 1, 0, steps 0, 0, 1 and key pairs (0,1), (1,2), (2,3),
        // pairs that FuzzOne requests.
        records[i].language = uint8_t(i & 1);
        records[i].step = uint8_t(i / 2);
        records[i].keyA = i;
        records[i].keyB = i + 1;
        records[i].extentX = 10;
        records[i].extentY = uint8_t(12 + i);
        records[i].files[0] = a;
        records[i].files[4] = i ? a : nullptr;
    }
    FuzzBytes bytes;
    FontMgr::WriteTable(records, 3, &bytes);
    seeds->push_back({"three", bytes});
    FontMgr::WriteTable(records, 0, &bytes);
    seeds->push_back({"empty", bytes});
}
