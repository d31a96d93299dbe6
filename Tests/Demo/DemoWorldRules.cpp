// The rules the client looks up by name once a character plays: the dye
// colours of the default outfits, the creation settings of every race and
// sex with their appearance groups, and the configuration values the
// combat, the downed screen, the professions, the hero sheet, the mail and
// character creation read.

#include "Tests/Demo/DemoWorld.h"

#include "Game/Content/ContentTestSupport.h"

#include <string>

namespace Demo {

namespace {

void Text(Xml::CXmlNode* node, const wchar* field, uint32_t id) {
    const std::string number = std::to_string(id);
    const std::u16string text(number.begin(), number.end());
    ContentTest::CFileWriter::Add(node, field, {{u"Id", text.c_str()}});
}

// The body group: a main button whose sub-menu holds the height entry, a
// slider over the height's steps.
void AppearanceGroups(Xml::CXmlNode* config, std::vector<std::u16string>* fileNames) {
    using ContentTest::CFileWriter;
    const std::u16string bodyIcon = WorldFileIndex(fileNames, FILE_ICON_APPEARANCE_BODY);
    const std::u16string heightIcon = WorldFileIndex(fileNames, FILE_ICON_APPEARANCE_HEIGHT);
    Xml::CXmlNode* body = CFileWriter::Add(config, u"MainGroup", {{u"FileIcon", bodyIcon.c_str()}});
    Text(body, u"TextTitle", TEXT_APPEARANCE_BODY);
    Text(body, u"TextTooltip", TEXT_APPEARANCE_BODY_HINT);
    Xml::CXmlNode* menu = CFileWriter::Add(body, u"SubMenu", {{u"Flags", u"SettingsBackground"}});
    Xml::CXmlNode* height = CFileWriter::Add(menu, u"OptionGroup", {{u"FileIcon", heightIcon.c_str()}});
    Text(height, u"TextTitle", TEXT_APPEARANCE_HEIGHT);
    Text(height, u"TextTooltip", TEXT_APPEARANCE_HEIGHT_HINT);
    Xml::CXmlNode* option = CFileWriter::Add(height, u"Option", {{u"AdjustmentType", u"Scale"}, {u"Type", u"Slider"}});
    Text(option, u"TextOptionName", TEXT_APPEARANCE_HEIGHT_SLIDER);
    Xml::CXmlNode* slider = CFileWriter::Add(option, u"Slider", {{u"Increments", u"15"}, {u"Range", u"0,1"}});
    Text(slider, u"TextMin", TEXT_APPEARANCE_SHORT);
    Text(slider, u"TextMax", TEXT_APPEARANCE_TALL);
}

}  // namespace

void WorldRules(ContentTest::CFileWriter* configuration, std::map<std::u16string, std::vector<uint8_t>>* files,
                std::vector<std::u16string>* fileNames) {
    using ContentTest::CFileWriter;
    CFileWriter colors(u"Vlm.Common.Color"), createConfigs(u"Vlm.Common.CharCreateConfig");
    CFileWriter traits(u"Vlm.Common.Configuration.Trait"), professions(u"Vlm.Common.Configuration.Profession");
    CFileWriter pvp(u"Vlm.Common.Configuration.PvP");
    // The dyes the default outfits name, each a colour of its own.
    const wchar* const dyes[] = {u"Dye Abyss",      u"Dye Blue Rose",    u"Dye Sky",          u"Dye Truffle",
                                 u"Dye Country Teal", u"Dye Shale",      u"Dye Midnight Olive", u"Dye Green Apple",
                                 u"Dye Hot Pink",   u"Dye Peach Tint",   u"Dye Lemonade",     u"Dye Clay",
                                 u"Dye Grass",      u"Dye Celery"};
    uint32_t dataId = WORLD_DYE_FIRST_ID;
    for (const wchar* dye : dyes) {
        const std::string id = std::to_string(dataId++);
        const std::u16string idText(id.begin(), id.end());
        colors.Def(u"ColorDef", {{u"Name", dye}, {u"DataId", idText.c_str()}});
    }
    // Every race and sex offers one appearance group, the body, whose one
    // entry sets the hero's height.
    for (const wchar* race : {u"Zorod", u"Rodor", u"Human", u"Zoze", u"Vidirar"})
        for (const wchar* sex : {u"Male", u"Female"}) {
            const std::u16string name = std::u16string(race) + sex;
            AppearanceGroups(createConfigs.Def(u"CharCreateConfigDef", {{u"Name", name.c_str()}}), fileNames);
        }
    const struct {
        const wchar* name;
        const wchar* type;
        const wchar* value;
    } values[] = {
        {u"Combat Critical Base", u"Number", u"0.05"},
        {u"Weapon Slot Unlock Terrestrial B", u"Integer", u"0"},
        {u"Weapon Slot Unlock Aquatic B", u"Integer", u"0"},
        {u"UI Mail Count High", u"Integer", u"50"},
        {u"Downed Post Proc Time", u"Number", u"0.5"},
        {u"Downed Post Proc Revert Time", u"Number", u"0.5"},
    };
    for (const auto& value : values)
        configuration->Def(u"ConfigurationDef", {{u"Name", value.name}, {u"Type", value.type}, {u"Value", value.value}});
    // A new character of any race starts at level 1, in the PvP lands too.
    for (const wchar* race : {u"Zorod", u"Rodor", u"Human", u"Zoze", u"Vidirar"}) {
        const std::u16string name = std::u16string(race) + u" Starting Level";
        configuration->Def(u"ConfigurationDef", {{u"Name", name.c_str()}, {u"Type", u"Integer"}, {u"Value", u"1"}});
    }
    pvp.Def(u"ConfigurationDef", {{u"Name", u"Starting Level"}, {u"Type", u"Integer"}, {u"Value", u"1"}});
    traits.Def(u"ConfigurationDef", {{u"Name", u"Tier 1 Character Level"}, {u"Type", u"Integer"}, {u"Value", u"1"}});
    // The warrior's adrenaline: three stages, all open at the demo's level.
    const struct {
        const wchar* name;
        const wchar* value;
    } adrenaline[] = {
        {u"Warrior Adrenaline Stage 1", u"10"},
        {u"Warrior Adrenaline Stage 2", u"20"},
        {u"Warrior Adrenaline Stage 2 Required Level", u"0"},
        {u"Warrior Adrenaline Stage 3", u"30"},
        {u"Warrior Adrenaline Stage 3 Required Level", u"0"},
    };
    for (const auto& value : adrenaline)
        professions.Def(u"ConfigurationDef", {{u"Name", value.name}, {u"Type", u"Integer"}, {u"Value", value.value}});
    (*files)[u"Vlm.Common.Color"] = colors.Bytes();
    (*files)[u"Vlm.Common.CharCreateConfig"] = createConfigs.Bytes();
    (*files)[u"Vlm.Common.Configuration.Trait"] = traits.Bytes();
    (*files)[u"Vlm.Common.Configuration.Profession"] = professions.Bytes();
    (*files)[u"Vlm.Common.Configuration.PvP"] = pvp.Bytes();
}

}  // namespace Demo
