// An appearance preset's text, as content hands it to the creation context:
// the first byte picks race (mod 5) and sex (bit 3), the rest are 16-bit
// units applied over a character being made. A text taken as valid keeps
// race and sex and writes back to a text that reads to the same dyes.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Core/Common/PropContext.h"
#include "Game/Char/CharCreateContext.h"

#include <cstring>
#include <string>

void FuzzOne(const uint8_t* data, size_t size) {
    PropContext prop{};
    prop.slot[PROP_SLOT_RANDOM] = RandomContextCreate();
    PropContext* previous = PropContextGet();
    PropContextSet(&prop);
    if (size) {
        std::u16string text((size - 1) / 2, u'\0');
        memcpy(text.data(), data + 1, text.size() * 2);
        CharCreate::CContext context;
        context.Begin();
        context.SetRace(data[0] % CHAR_RACES);
        context.SetSex((data[0] >> 3) & 1);
        const uint32_t race = context.GetRace();
        const uint32_t sex = context.GetSex();
        if (context.ApplyAppearanceText(text.c_str())) {
            FUZZ_CHECK(context.GetRace() == race && context.GetSex() == sex);
            uint32_t dyes[CHAR_EQUIP_SLOTS][4];
            for (uint32_t slot = 0; slot < CHAR_EQUIP_SLOTS; ++slot)
                for (uint32_t color = 0; color < 4; ++color)
                    dyes[slot][color] = context.GetItemDye(slot, color);
            TFArray<wchar> written;
            context.GetAppearanceText(&written);
            FUZZ_CHECK(context.ApplyAppearanceText(written.Ptr()));
            for (uint32_t slot = 0; slot < CHAR_EQUIP_SLOTS; ++slot)
                for (uint32_t color = 0; color < 4; ++color)
                    FUZZ_CHECK(dyes[slot][color] == context.GetItemDye(slot, color));
        }
        context.End();
    }
    PropContextSet(previous);
    RandomContextDestroy(prop.slot[PROP_SLOT_RANDOM]);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    for (uint32_t race = 0; race < 5; ++race)
        for (uint32_t sex = 0; sex < 2; ++sex) {
            std::string text = "appearanceV0='";
            for (uint32_t i = 0; i < CHAR_CREATE_APPEARANCE_VALUES; ++i)
                text += (i ? "," : "") + std::to_string(i == 27 ? race : i == 29 ? sex : i % 7);
            text += "' armorColorV0='";
            for (uint32_t i = 0; i < CHAR_EQUIP_SLOTS * 4; ++i)
                text += (i ? "," : "") + std::to_string(i * 3);
            text += "'";
            FuzzBytes bytes;
            FuzzPut8(&bytes, static_cast<uint8_t>(race | sex << 3));
            for (char c : text)
                FuzzPut16(&bytes, static_cast<uint16_t>(c));
            seeds->push_back({"preset-" + std::to_string(race) + "-" + std::to_string(sex), bytes});
        }
}
