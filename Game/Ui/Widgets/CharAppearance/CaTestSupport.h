#pragma once
// Test support of the appearance editor: a small character-creation
// configuration with its palettes and the starter dye set installed as the
// content, composite data with three armour pieces, and a host that keeps
// the appearance bytes and records what the editor tells it.

#include "Engine/Controls/CtlTestSupport.h"
#include "Game/Char/CharConst.h"
#include "Game/Composite/Data/CpsDataTestSupport.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/CharAppearance/CaEditor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CaTest {

using namespace Content;

// The race and sex of the tests (the composite data is written for them).
constexpr uint32_t RACE = 2;
constexpr uint32_t SEX = 0;

// Adjustment types and the appearance bytes they edit.
constexpr uint32_t ADJUST_BODY = 1;  // byte 2
constexpr uint32_t ADJUST_HAIR_COLOR = 5;  // byte 14
constexpr uint32_t ADJUST_SLIDER = 9;  // byte 7
constexpr uint32_t ADJUST_FACE = 4;  // bytes 12 and 13
constexpr uint32_t BYTE_BODY = 2;
constexpr uint32_t BYTE_HAIR_COLOR = 14;
constexpr uint32_t BYTE_SLIDER = 7;
constexpr uint32_t BYTE_FACE = 12;

// Armour pieces: one dyed in channels 1 and 3 (type 8, equip slot 3), one
// without dye channels, one dyed in channel 0 (type 13, equip slot 5).
constexpr uint64_t PIECE_TWO_CHANNELS = 0x100;
constexpr uint64_t PIECE_UNDYED = 0x200;
constexpr uint64_t PIECE_ONE_CHANNEL = 0x300;

inline const TypeRecord COLOR_RECORD = {0, u"CharCreateConfigControlColor", 0, 0, nullptr, 0, nullptr};
inline const TypeRecord DOLL_RECORD = {0, u"CharCreateConfigControlDollButton", 0, 0, nullptr, 0, nullptr};
inline const TypeRecord SLIDER_RECORD = {0, u"CharCreateConfigControlSlider", 0, 0, nullptr, 0, nullptr};

// A palette of colours with the given numbers.
struct Palette {
    explicit Palette(std::vector<uint32_t> numbers, const wchar* name) {
        colors.resize(numbers.size());
        entries.resize(numbers.size());
        for (size_t i = 0; i < numbers.size(); ++i) {
            colors[i].m_header.m_contentType = CColorDef::TYPE;
            colors[i].m_DataId = numbers[i];
            entries[i].m_Name = {&colors[i].m_header, 0};
        }
        for (CColorPaletteEntry& entry : entries)
            entryPtrs.push_back(&entry);
        def.m_header.m_contentType = CColorPaletteDef::TYPE;
        def.m_header.m_name.full = name;
        def.m_Color = {entryPtrs.data(), static_cast<uint32_t>(entryPtrs.size())};
    }
    std::vector<CColorDef> colors;
    std::vector<CColorPaletteEntry> entries;
    std::vector<const CColorPaletteEntry*> entryPtrs;
    CColorPaletteDef def = {};
};

// Group 0 ("looks", title shown) has two entries: the first with a slider
// and a hair colour, the second with a body doll option; group 1
// ("faces", view flag) has one entry with a face doll option.
class CContent final : public Content::IContext {
public:
    CContent() {
        colorControl = {&COLOR_RECORD, {&hairPalette.def.m_header, 0}, 3, 1};
        sliderControl = {&SLIDER_RECORD, 10, 801, 802, {0.0f, 1.0f}, 0, 0};
        bodyDolls = {&DOLL_RECORD, 1, 1};
        faceDolls = {&DOLL_RECORD, 2, 3};
        options[0] = {nullptr, ADJUST_SLIDER, 701, 2, &sliderControl};
        options[1] = {nullptr, ADJUST_HAIR_COLOR, 702, 0, &colorControl};
        options[2] = {nullptr, ADJUST_BODY, 703, 1, &bodyDolls};
        options[3] = {nullptr, ADJUST_FACE, 704, 1, &faceDolls};
        for (uint32_t i = 0; i < 4; ++i)
            optionPtrs[i] = &options[i];
        entries[0] = {nullptr, {}, {optionPtrs, 2}, nullptr, 601, 651};
        entries[1] = {nullptr, {}, {optionPtrs + 2, 1}, nullptr, 602, 0};
        entries[2] = {nullptr, {}, {optionPtrs + 3, 1}, nullptr, 603, 653};
        entryPtrs[0] = &entries[0];
        entryPtrs[1] = &entries[1];
        entryPtrs[2] = &entries[2];
        menus[0] = {nullptr, 0x1, {entryPtrs, 2}};
        menus[1] = {nullptr, 0x2, {entryPtrs + 2, 1}};
        groups[0] = {nullptr, {}, {}, &menus[0], 501, 551};
        groups[1] = {nullptr, {}, {}, &menus[1], 502, 552};
        groupPtrs[0] = &groups[0];
        groupPtrs[1] = &groups[1];
        for (uint32_t i = 0; i < 3; ++i)
            bodyPtrs[i] = &bodies[i];
        for (uint32_t i = 0; i < 4; ++i) {
            faces[i] = {nullptr, static_cast<int32_t>(40 - i * 10), 0x1000 + i};
            facePtrs[i] = &faces[i];
        }
        config.m_header.m_contentType = CCharCreateConfigDef::TYPE;
        config.m_MainGroup = {groupPtrs, 2};
        config.m_BodyVariation = {bodyPtrs, 3};
        config.m_Face = {facePtrs, 4};
        ContentContextSet(this);
    }
    ~CContent() override { ContentContextSet(nullptr); }
    CContent(const CContent&) = delete;
    CContent& operator=(const CContent&) = delete;

    const IContentDef* FindByName(uint32_t type, const NameKey& name) override {
        if (type == CCharCreateConfigDef::TYPE && withConfig)
            return &config.m_header;
        if (type == CColorPaletteDef::TYPE && withDyeSet && name.str &&
            std::u16string(name.str) == Ui::CharAppearance::APPEARANCE_DYE_PALETTE_NAME)
            return &dyeSet.def.m_header;
        return nullptr;
    }

    bool withConfig = true;
    bool withDyeSet = true;
    Palette hairPalette{{0, 1, 2}, u"Hair"};
    Palette dyeSet{{7, 8, 9}, u"Vlm.Common.Color.Dye Set Starter"};
    CCharCreateConfigControlColor colorControl = {};
    CCharCreateConfigControlSlider sliderControl = {};
    CCharCreateConfigControlDollButton bodyDolls = {};
    CCharCreateConfigControlDollButton faceDolls = {};
    CCharCreateConfigOption options[4] = {};
    const CCharCreateConfigOption* optionPtrs[4] = {};
    CCharCreateConfigOptionGroup entries[3] = {};
    const CCharCreateConfigOptionGroup* entryPtrs[3] = {};
    CCharCreateConfigSubMenu menus[2] = {};
    CCharCreateConfigOptionGroup groups[2] = {};
    const CCharCreateConfigOptionGroup* groupPtrs[2] = {};
    CCharCreateConfigBodyVariation bodies[3] = {};
    const CCharCreateConfigBodyVariation* bodyPtrs[3] = {};
    CCharCreateConfigToken faces[4] = {};
    const CCharCreateConfigToken* facePtrs[4] = {};
    CCharCreateConfigDef config = {};
};

// Composite data of the test race with the three armour pieces.
class CCompositeData {
public:
    CCompositeData() {
        CpsTest::Table table;
        CpsTest::Race race;
        race.token = ConstCharGetSpeciesToken(RACE, SEX);
        race.skeleton = u"Skel\\Test.skel";
        race.faces = {0x1000, 0x1001, 0x1002, 0x1003};
        race.hair = {0x2000};
        CpsEntry two = CpsTest::Entry(PIECE_TWO_CHANNELS, 8);
        two.channelMasks[1] = u"mask1";
        two.channelMasks[3] = u"mask3";
        CpsEntry one = CpsTest::Entry(PIECE_ONE_CHANNEL, 13);
        one.channelMasks[0] = u"mask0";
        race.entries = {two, CpsTest::Entry(PIECE_UNDYED, 9), one};
        table.races.push_back(race);
        loaded = CpsTest::Load(table.Write());
    }
    ~CCompositeData() { CompositeDataUnload(); }
    bool loaded = false;
};

// The editor's host: the appearance bytes, the equipment and its colours.
class CHost final : public Ui::ICharAppearanceNotify {
public:
    CHost() {
        data[27] = RACE;
        data[29] = SEX;
    }
    uint32_t GetRace() override { return data[27]; }
    uint32_t GetSex() override { return data[29]; }
    void GetAppearanceData(uint8_t* out) override { std::copy(data, data + 44, out); }
    void GetEquipTokens(TFArray<uint64_t>* tokens) override {
        tokens->SetCount(0);
        for (uint64_t token : equipment)
            tokens->Add(token);
    }
    uint32_t GetEquipColor(uint32_t equipSlot, uint32_t colorSlot) override {
        return equipSlot < 8 && colorSlot < 4 ? colors[equipSlot][colorSlot] : 0;
    }
    void SetEquipColor(uint32_t colorId, uint32_t equipSlot, uint32_t colorSlot) override {
        calls.push_back("equip " + std::to_string(equipSlot) + "/" + std::to_string(colorSlot) + "=" +
                        std::to_string(colorId));
        if (equipSlot < 8 && colorSlot < 4)
            colors[equipSlot][colorSlot] = colorId;
    }
    void SetAppearanceValue(uint32_t index, uint8_t value) override {
        calls.push_back("set " + std::to_string(index) + "=" + std::to_string(value));
        if (index < 44)
            data[index] = value;
    }
    void SetAppearanceMode(uint32_t flag) override { calls.push_back("mode " + std::to_string(flag)); }
    void SetDyeMode(uint32_t flag) override { calls.push_back("dye " + std::to_string(flag)); }
    void OnViewFlagChanged() override { calls.push_back("view"); }

    uint8_t data[44] = {};
    std::vector<uint64_t> equipment = {PIECE_TWO_CHANNELS, 0, PIECE_UNDYED, PIECE_ONE_CHANNEL};
    uint32_t colors[8][4] = {};
    std::vector<std::string> calls;
};

// An editor over the test content, its composite data and a host.
class CEditorFixture : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        ASSERT_TRUE(composites.loaded);
    }
    void MakeEditor() {
        editor = FrameCreate(parent, FRAME_STYLE_NOTIFY_PARAM, 1, Ui::CharAppearance::CCharAppearance::Proc,
                             FrameParam(static_cast<Ui::ICharAppearanceNotify*>(&host)));
    }
    Ui::CharAppearance::CCharAppearance* Editor() const {
        return Ui::CharAppearance::CCharAppearance::FromFrameId(editor);
    }

    CContent content;
    CCompositeData composites;
    CHost host;
    // The colour swatches draw their art.
    McTest::CRecordingMaterialCache materials;
    FrameId editor = 0;
};

}  // namespace CaTest
