// The demo world's content definitions: the species that name the
// characters' models, the items, the skills beside the road's, the vendor,
// the biography questions of character creation and the configuration
// values the client looks up every frame.

#include "Tests/Demo/DemoWorld.h"

#include "Game/Content/ContentTestSupport.h"
#include "Services/File3/FileArchive.h"
#include "Tests/Demo/DemoIds.h"

#include <iterator>
#include <map>
#include <string>
#include <utility>

namespace Demo {

namespace {

using ContentTest::CFileWriter;

// Decimal digits have the same codes in both character types, so widening them one by one keeps
// the text: 1400 becomes u"1400". The string is returned by value, and callers hold it in a local
// while its c_str() is in use.
std::u16string Number(uint32_t value) {
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

// WORLD_SKILL_ANIMATION as content text.
constexpr const wchar* SKILL_ANIMATION = u"cast";
// The animation's name is spelled twice, here as wide text for the attributes and in
// WORLD_SKILL_ANIMATION for the token that keys the sequence in the animation file. Change both
// together: the check compares the first letter and makes sure that this text ends after four.
static_assert(SKILL_ANIMATION[0] == WORLD_SKILL_ANIMATION[0] && SKILL_ANIMATION[4] == 0);

// One row of the species table. Height and radius are text because they go into the definition's
// attributes as they stand, while the two numbers are converted when the row is written.
struct Species {
    const wchar* name;
    uint32_t dataId;
    // A file id, not yet what the content stores: WorldFileIndex turns it into a position in the
    // list of file names.
    uint32_t model;
    const wchar* height;
    const wchar* radius;
};

// One skill of the bar. The weapon palettes refer to a skill by its name, so a renamed skill has
// to be renamed in the palettes' rows as well; the icon is a file id.
struct Skill {
    uint32_t id;
    const wchar* name;
    uint32_t icon;
};

// A weapon's palette: its skills by the slot types of the hand's slots.
struct WeaponPalette {
    uint32_t id;
    const wchar* name;
    // A null name ends the list early, so a palette may hold fewer than three skills. Entry i of
    // slotTypes belongs to entry i here, and both need text up to that null.
    const wchar* skills[3];
    const wchar* slotTypes[3];
};

// One row of the item table. The id does more than identify the item: its distance from ITEM_SWORD
// also picks the icon file and the name and description texts, so ids may not lie below
// ITEM_SWORD.
struct Item {
    uint32_t id;
    const wchar* name;
    // Used twice: as the Type attribute and as the name of the child element that carries the
    // part's attributes.
    const wchar* type;
    const wchar* rarity;
    // The attributes and the kind (a child element) of its type's part.
    ContentTest::Attrs part;
    // Null for a type whose part has no child element, such as the armour, the trophy or the bag.
    const wchar* kind;
};

}  // namespace

// Content names a file by its position in one shared list, given as decimal text. A path is stored
// once: with two names in the list, a new id is appended and returns "2", and asking for that id
// again also returns "2". Positions already handed out sit in written definitions, so the list may
// grow but must not be reordered or shortened.
std::u16string WorldFileIndex(std::vector<std::u16string>* fileNames, uint32_t id) {
    wchar path[FILE_ID_PATH_CHARS];
    // An id that makes no path gives empty text and leaves the list as it was, so later positions
    // do not shift.
    if (!FileMakeIdPath(id, path))
        return u"";
    const std::u16string name(path);
    for (size_t i = 0; i < fileNames->size(); ++i)
        if ((*fileNames)[i] == name)
            return Number(static_cast<uint32_t>(i));
    fileNames->push_back(name);
    return Number(static_cast<uint32_t>(fileNames->size() - 1));
}

// What the client looks up by name once in the world: the level-up skill,
// the revive skill a cast at a character is checked against, the bombcart smoke the character effects preload and their effects of
// steps, landings and water, the two smiting
// buffs the skill bar shows for a profession and the TvT rules (with their
// combat marker, drawn by an item icon). Each is plain: no effect of its
// own.
static void WorldLookups(std::map<std::u16string, std::vector<uint8_t>>* files,
                         std::vector<std::u16string>* fileNames) {
    // Each writer gathers one content file, and its bytes are taken at the end of the function
    // under the name it is opened with here. A definition added after that point would not reach
    // the map.
    CFileWriter common(u"Vlm.Common.Skill.Common"), zivozavi(u"Vlm.Common.Skill.Zivozavi");
    CFileWriter effects(u"Vlm.Common.Effect");
    for (const auto& [name, id] : {std::pair{u"Common Level Up", SKILL_LEVEL_UP}, std::pair{u"Common Revive", SKILL_REVIVE}}) {
        const std::u16string dataId = Number(id);
        // The Type attribute and the child element carry the same word, the shape the skill bar's
        // definitions have too. The child is left without attributes, so these skills name no
        // animation.
        CFileWriter::Add(common.Def(u"SkillDef", {{u"Type", u"Ability"}, {u"Name", name}, {u"DataId", dataId.c_str()}}),
                         u"Ability", {});
    }
    // The TvT rules below refer to the first of these buffs by its full name, the file's name
    // followed by the buff's, so renaming it here means changing that attribute too.
    const struct {
        const wchar* name;
        uint32_t id;
    } buffs[] = {{u"Buff Zivozavi Common F1 Smiting", SKILL_SMITING_BUFF},
                 {u"Buff Zivozavi Common F1 Self Smiting", SKILL_SELF_SMITING_BUFF}};
    for (const auto& buff : buffs) {
        const std::u16string dataId = Number(buff.id);
        CFileWriter::Add(zivozavi.Def(u"SkillDef", {{u"Type", u"Buff"}, {u"Name", buff.name}, {u"DataId", dataId.c_str()}}),
                         u"Buff", {{u"Type", u"Boon"}});
    }
    // The character's own effects of steps, landings and water, by the
    // names the character effects look them up by.
    for (const wchar* name :
         {u"Event Bandit Bombcart Smoke", u"Common Footfall Dirt", u"Common Land", u"Common LandHard",
          u"Common Footfall Mud", u"Common Footfall Sand", u"Common Footfall Snow", u"Common Footfall Water",
          u"Common Land Water", u"Common LandHard Water", u"Common Footfall Water Prop", u"Common Underwater Breath",
          u"Common Water Hand Splash", u"Common Underwater Mask Breath", u"Common Water Rings",
          u"Common Water Rings Standing", u"Common Water Splash", u"Common Water Splash Medium", u"Common Water Wake",
          u"Common Water Wake Running"})
        CFileWriter::Add(effects.Def(u"EffectDef", {{u"Type", u"Compound"}, {u"Name", name}}), u"Compound", {});
    CFileWriter markers(u"Vlm.Common.Marker"), tvt(u"Vlm.Common.Tvt");
    // This is the icon of the first item. WorldContent has asked for it in its item loop before it
    // calls this function, so the search finds the existing entry and both definitions share one
    // position.
    const std::u16string icon = WorldFileIndex(fileNames, FILE_ICON_ITEM_FIRST);
    markers.Def(u"MarkerDef", {{u"Name", u"Tvt Combat"}, {u"DimsTexture", u"32 32"}, {u"FileBang", icon.c_str()},
                               {u"FileIcon", icon.c_str()}});
    // CombatMarker joins the marker file's name and the marker's own Name with a dot:
    // "Vlm.Common.Marker" and "Tvt Combat". Both halves have to match the definition above.
    tvt.Def(u"TvtDef", {{u"Name", u"Rules"},
                        {u"CampSupplyTime", u"60000"},
                        {u"CapturedSupplyPercent", u"0"},
                        {u"CombatMarker", u"Vlm.Common.Marker.Tvt Combat"},
                        {u"KeepSiegeRespawnTime", u"60000"},
                        {u"LadenWorkerSupply", u"0"},
                        {u"PlayerSupplyLimit", u"0"},
                        {u"OrbResetTime", u"60000"},
                        {u"TvtOutnumberedBonusBuff", u"Vlm.Common.Skill.Zivozavi.Buff Zivozavi Common F1 Smiting"},
                        {u"ScorePulseTime", u"60000"}});
    (*files)[u"Vlm.Common.Marker"] = markers.Bytes();
    (*files)[u"Vlm.Common.Tvt"] = tvt.Bytes();
    (*files)[u"Vlm.Common.Skill.Common"] = common.Bytes();
    (*files)[u"Vlm.Common.Skill.Zivozavi"] = zivozavi.Bytes();
    (*files)[u"Vlm.Common.Effect"] = effects.Bytes();
}

// The table is a function static, so the returned pointer stays valid after the call; it leads to
// BIOGRAPHY_QUESTIONS entries. Order matters: WorldBiographyContent takes question numbers, answer
// ids and text ids from the positions, so a row moved or inserted in the middle renumbers those
// after it.
const WorldBiographyQuestion* WorldBiography() {
    static const WorldBiographyQuestion s_questions[BIOGRAPHY_QUESTIONS] = {
        {u"Home",
         u"Where did you grow up?",
         {{u"Coast", u"The Coast", u"Salt wind, fishing boats and long grey winters.", u"I grew up by the sea."},
          {u"Hills", u"The Hills", u"Sheep, stone walls and a sky full of stars.", u"I grew up in the hills."},
          {u"City", u"The City", u"Crowded markets and narrow streets.", u"I grew up in the city."}}},
        {u"Value",
         u"What do you value most?",
         {{u"Honour", u"Honour", u"A promise kept is worth more than gold.", u"I hold honour above all."},
          {u"Freedom", u"Freedom", u"No chain, no master, no cage.", u"I hold freedom above all."},
          {u"Knowledge", u"Knowledge", u"Every question has an answer somewhere.", u"I hold knowledge above all."}}},
        {u"Teacher",
         u"Who taught you your trade?",
         {{u"Soldier", u"A Soldier", u"An old veteran of the border wars.", u"A soldier taught me to fight."},
          {u"Scholar", u"A Scholar", u"A patient reader of dusty books.", u"A scholar taught me to think."},
          {u"Wanderer", u"A Wanderer", u"A stranger who never stayed long.", u"A wanderer taught me to travel."}}},
        {u"Fear",
         u"What do you fear?",
         {{u"Dark", u"The Dark", u"What waits where the lantern light ends.", u"I fear the dark."},
          {u"Failure", u"Failure", u"Falling short when it matters most.", u"I fear failure."},
          {u"Alone", u"Being Alone", u"An empty road and no one beside you.", u"I fear being alone."}}},
        {u"Goal",
         u"What do you seek?",
         {{u"Fortune", u"Fortune", u"Coin in the purse and a house of your own.", u"Now I seek my fortune."},
          {u"Peace", u"Peace", u"A quiet end to the wolves and the wars.", u"Now I seek peace."},
          {u"Adventure", u"Adventure", u"Whatever lies past the next hill.", u"Now I seek adventure."}}},
    };
    return s_questions;
}

namespace {

// Every race and profession is asked every question and offered every
// answer.
constexpr const wchar* BIOGRAPHY_SHOWN_TO = u"ShowZorod ShowRodor ShowHuman ShowZoze ShowVidirar ShowAllProfessions";

// Writes the questions and answers as a tree under one MadLibDef. Only the short names come from
// the table as text; what the player reads goes in as text ids computed from the positions of
// question and answer, so the wording can change without touching this tree.
void WorldBiographyContent(Xml::CXmlNode* root) {
    Xml::CXmlNode* def = CFileWriter::Add(root, u"MadLibDef", {{u"Name", u"DemoBiography"}});
    const WorldBiographyQuestion* questions = WorldBiography();
    // A text is a child element holding nothing but an id, so the four answer texts differ by
    // element name and number alone.
    auto text = [](Xml::CXmlNode* node, const wchar* field, uint32_t id) {
        const std::u16string value = Number(id);
        CFileWriter::Add(node, field, {{u"Id", value.c_str()}});
    };
    for (uint32_t q = 0; q < BIOGRAPHY_QUESTIONS; ++q) {
        // Counted from zero in table order: "Home" gets 0 and "Goal" gets 4.
        const std::u16string index = Number(q);
        Xml::CXmlNode* question = CFileWriter::Add(
            def, u"Question",
            {{u"Name", questions[q].name}, {u"QuestionIndex", index.c_str()}, {u"Flags", BIOGRAPHY_SHOWN_TO}});
        // The question and its title share one text id, and so do an answer and its title below.
        // Giving them different wording would need a further id.
        text(question, u"TextQuestion", BiographyQuestionText(q));
        text(question, u"TextQuestionTitle", BiographyQuestionText(q));
        for (uint32_t a = 0; a < BIOGRAPHY_ANSWERS; ++a) {
            // Answer ids start again at 0 under each question: "City" is 2 under "Home" and
            // "Honour" is 0 under "Value". An answer is therefore identified by question and id
            // together, not by its id alone.
            const std::u16string id = Number(a);
            Xml::CXmlNode* answer = CFileWriter::Add(
                question, u"Answer",
                {{u"Name", questions[q].answers[a].name}, {u"Id", id.c_str()}, {u"Flags", BIOGRAPHY_SHOWN_TO}});
            text(answer, u"TextAnswer", BiographyAnswerText(q, a, EBiographyText::TITLE));
            text(answer, u"TextAnswerTitle", BiographyAnswerText(q, a, EBiographyText::TITLE));
            text(answer, u"TextDescription", BiographyAnswerText(q, a, EBiographyText::DESCRIPTION));
            text(answer, u"TextMadLib", BiographyAnswerText(q, a, EBiographyText::STORY));
        }
    }
}

}  // namespace

// Definitions go two ways: straight under root, or through writers into files of their own, stored
// in the map by name. Positions in fileNames follow the order in which files are first asked for:
// species models, then skill icons, then item icons and weapon models. The caller has to keep the
// list together with the content, since the definitions hold nothing but positions.
void WorldContent(Xml::CXmlNode* root, std::map<std::u16string, std::vector<uint8_t>>* files,
                  std::vector<std::u16string>* fileNames) {
    CFileWriter speciesFile(u"Vlm.Common.Species"), configuration(u"Vlm.Common.Configuration");
    // The players' species: the hero's model; the wolf and the vendor by
    // the data ids the servers create them with.
    const Species species[] = {
        {u"Player", SPECIES_HERO, FILE_MODEL_HERO, u"72", u"18"},
        {u"Wolf", SPECIES_WOLF, FILE_MODEL_WOLF, u"40", u"20"},
        {u"Vendor", SPECIES_VENDOR, FILE_MODEL_VENDOR, u"76", u"18"},
    };
    // What every species refers to: a behaviour, its package and a family.
    CFileWriter::Add(root, u"BehaviorDef", {{u"Name", u"DemoBehavior"}});
    CFileWriter::Add(root, u"BehaviorPackageDef", {{u"Name", u"DemoBehaviorPackage"}});
    CFileWriter::Add(root, u"AffinityDef",
                     {{u"Name", u"DemoAffinity"}, {u"Type", u"Intrinsic"}, {u"DefaultAttitude", u"Hostile"}});
    // The family finds its affinity by the bare name, while the species below use full names such
    // as "Vlm.Common.DemoFamily". A rename here has to follow into both forms.
    CFileWriter::Add(root, u"FamilyDef", {{u"Name", u"DemoFamily"}, {u"Affinity", u"DemoAffinity"}});
    // The bag item names this colour in its Color attribute, so the two names must agree.
    CFileWriter::Add(root, u"ColorDef", {{u"Name", u"DemoLeather"}, {u"DataId", u"1400"}});
    for (const Species& s : species) {
        // Two kinds of number meet here: FileModel gets the model's position in the file list,
        // DataId gets the species' id unchanged.
        const std::u16string file = WorldFileIndex(fileNames, s.model), dataId = Number(s.dataId);
        speciesFile.Def(u"SpeciesDef",
                                              {{u"Name", s.name},
                                               {u"FileModel", file.c_str()},
                                               {u"Height", s.height},
                                               {u"Radius", s.radius},
                                               {u"Scale", u"1"},
                                               {u"AnimationSpeed", u"1"},
                                               {u"SpeedWalk", u"1"},
                                               {u"SpeedRun", u"1"},
                                               {u"Behavior", u"Vlm.Common.DemoBehavior"},
                                               {u"BehaviorPackage", u"Vlm.Common.DemoBehaviorPackage"},
                                               {u"Family", u"Vlm.Common.DemoFamily"},
                                               {u"Habitat", u"All"},
                                               {u"Sex", u"None"},
                                               {u"DataId", dataId.c_str()}});
    }

    // The skills of the servers' skill bar beside the road's heal skill:
    // the weapons' and the standard slots'.
    const Skill skills[] = {
        {SKILL_STRIKE, u"Strike", FILE_ICON_SKILL_FIRST},
        {SKILL_FIREBOLT, u"Firebolt", FILE_ICON_SKILL_FIRST + 1},
        {SKILL_SHIELD, u"Shield", FILE_ICON_SKILL_FIRST + 2},
        {SKILL_SPRINT, u"Sprint", FILE_ICON_SKILL_FIRST + 3},
        {SKILL_ROOT, u"Root", FILE_ICON_SKILL_FIRST + 4},
        {SKILL_SLASH, u"Slash", FILE_ICON_WEAPON_SKILL_FIRST},
        {SKILL_LUNGE, u"Lunge", FILE_ICON_WEAPON_SKILL_FIRST + 1},
        {SKILL_BASH, u"Bash", FILE_ICON_WEAPON_SKILL_FIRST + 2},
        {SKILL_BLOCK, u"Block", FILE_ICON_WEAPON_SKILL_FIRST + 3},
    };
    for (const Skill& s : skills) {
        const std::u16string dataId = Number(s.id);
        const std::u16string icon = WorldFileIndex(fileNames, s.icon);
        Xml::CXmlNode* skill = CFileWriter::Add(root, u"SkillDef",
                                                {{u"Type", u"Ability"},
                                                 {u"Name", s.name},
                                                 {u"DataId", dataId.c_str()},
                                                 {u"Flags", u"Terrestrial Aquatic UsableWaterSurface"},
                                                 {u"FileIcon", icon.c_str()}});
        // Ties the skill to the sequence that WorldAnimationFile keys by the token of the same
        // word, so all the skills in this table share one animation.
        CFileWriter::Add(skill, u"Ability", {{u"Animation", SKILL_ANIMATION}});
    }

    // The weapons' palettes: the sword's skills in the main-hand slots, the
    // shield's in the off-hand slots, for any profession and weapon.
    const WeaponPalette palettes[] = {
        {PALETTE_SWORD, u"Sword Skills", {u"Strike", u"Slash", u"Lunge"}, {u"Main1", u"Main2", u"Main3"}},
        {PALETTE_SHIELD_HAND, u"Shield Skills", {u"Bash", u"Block", nullptr}, {u"Offhand1", u"Offhand2", nullptr}},
    };
    // A weapon's SkillPalette attribute refers to a palette by full name, as "Vlm.Common.Sword
    // Skills", so the names here and in the item table have to match.
    for (const WeaponPalette& p : palettes) {
        const std::u16string dataId = Number(p.id);
        Xml::CXmlNode* palette =
            CFileWriter::Add(root, u"SkillPaletteDef", {{u"Name", p.name}, {u"DataId", dataId.c_str()}, {u"Type", u"Equipment"}});
        // The null test runs before the names are used, so a null never becomes an attribute. The
        // sword gets three groups; the shield stops at its third entry and gets two, Offhand1 and
        // Offhand2.
        for (size_t i = 0; i < std::size(p.skills) && p.skills[i]; ++i) {
            // The slot type sits on the group and not on the skill, which is why every skill gets
            // a group of its own.
            Xml::CXmlNode* group =
                CFileWriter::Add(palette, u"SkillGroup", {{u"Profession", u"None"}, {u"SlotType", p.slotTypes[i]}});
            CFileWriter::Add(group, u"Skill", {{u"Name", p.skills[i]}, {u"Level", u"0"}});
        }
    }

    // The items: the weapons carry their models and palettes; the rest are
    // shown by their icons.
    const Item items[] = {
        {ITEM_SWORD, u"Item.Sword", u"Weapon", u"Basic",
         {{u"Type", u"Sword"}, {u"DamageType", u"Physical"}, {u"SkillPalette", u"Vlm.Common.Sword Skills"}}, u"Sword"},
        {ITEM_SHIELD, u"Item.Shield", u"Weapon", u"Basic",
         {{u"Type", u"Shield"}, {u"DamageType", u"Physical"}, {u"SkillPalette", u"Vlm.Common.Shield Skills"}}, u"Shield"},
        {ITEM_HELM, u"Item.Helm", u"Armor", u"Rare", {{u"Type", u"Helm"}, {u"WeightClass", u"Heavy"}}, nullptr},
        {ITEM_COAT, u"Item.Coat", u"Armor", u"Basic", {{u"Type", u"Coat"}, {u"WeightClass", u"Heavy"}}, nullptr},
        {ITEM_BOOTS, u"Item.Boots", u"Armor", u"Basic", {{u"Type", u"Boots"}, {u"WeightClass", u"Heavy"}}, nullptr},
        {ITEM_POTION, u"Item.Potion", u"Consumable", u"Basic", {{u"Type", u"PotionHealth"}}, u"PotionHealth"},
        {ITEM_FANG, u"Item.Fang", u"Trophy", u"Junk", {}, nullptr},
        {ITEM_ORE, u"Item.Ore", u"CraftingMaterial", u"Basic", {}, nullptr},
        {ITEM_BAG, u"Item.Bag", u"Bag", u"Basic", {{u"Color", u"DemoLeather"}, {u"Size", u"20"}}, nullptr},
    };
    // Icon, name and description are found by the id's distance from ITEM_SWORD. An item at
    // ITEM_SWORD + 2 takes the icon file FILE_ICON_ITEM_FIRST + 2 and the text
    // TEXT_ITEM_NAME_FIRST + 2, so a new item needs its icon and texts at the same distance.
    for (const Item& item : items) {
        const std::u16string dataId = Number(item.id);
        const std::u16string icon = WorldFileIndex(fileNames, FILE_ICON_ITEM_FIRST + (item.id - ITEM_SWORD));
        const std::u16string value = Number(ItemValue(item.id));
        Xml::CXmlNode* def = CFileWriter::Add(root, u"ItemDef",
                                              {{u"Name", item.name},
                                               {u"DataId", dataId.c_str()},
                                               {u"Type", item.type},
                                               {u"Rarity", item.rarity},
                                               {u"FileIcon", icon.c_str()},
                                               {u"Value", value.c_str()}});
        const std::u16string nameText = Number(TEXT_ITEM_NAME_FIRST + (item.id - ITEM_SWORD));
        CFileWriter::Add(def, u"TextName", {{u"Id", nameText.c_str()}});
        const std::u16string descriptionText = Number(TEXT_ITEM_DESCRIPTION_FIRST + (item.id - ITEM_SWORD));
        CFileWriter::Add(def, u"TextDescription", {{u"Id", descriptionText.c_str()}});
        // The part is kept because the kind's element goes beneath it and a weapon's model is set
        // on it further down.
        Xml::CXmlNode* part = CFileWriter::Add(def, item.type, item.part);
        if (item.kind)
            CFileWriter::Add(part, item.kind, {});
        // The weapons carry their models.
        uint32_t model = FILE_MODEL_ITEM_FIRST;
        // A model's file id follows from the item's position in WorldItemModels: the entry at
        // position 1 has FILE_MODEL_ITEM_FIRST + 1. An item without an entry leaves the count one
        // past the last model, which does no harm to the other types, as the number is used for
        // weapons alone; a new weapon needs an entry there.
        for (const WorldItemModel& m : WorldItemModels()) {
            if (m.item == item.id)
                break;
            ++model;
        }
        // Building a string makes this a comparison of the text; comparing two plain pointers
        // would compare addresses.
        if (std::u16string(item.type) == u"Weapon") {
            const std::u16string file = WorldFileIndex(fileNames, model);
            part->SetAttribute(u"FileModel", u"%s", file.c_str());
        }
    }

    // The skill bar's slots open at level 0: the demo's hero uses every slot.
    for (const wchar* slot : {u"Heal", u"Utility 1", u"Utility 2", u"Utility 3", u"Elite"}) {
        // The slot's name completes the key: "Utility 1" gives "Skillbar Slot Min Level Utility
        // 1". The space before it comes from the end of the literal.
        const std::u16string name = std::u16string(u"Skillbar Slot Min Level ") + slot;
        configuration.Def(u"ConfigurationDef", {{u"Name", name.c_str()}, {u"Type", u"Integer"}, {u"Value", u"0"}});
    }
    WorldBiographyContent(root);
    // Runs after the item loop, so the marker's icon reuses the position the first item was given.
    WorldLookups(files, fileNames);
    // Receives the configuration writer as well, so it has to run before the bytes of that file
    // are taken below; values added later would be missing from it.
    WorldRules(&configuration, files, fileNames);
    (*files)[u"Vlm.Common.Species"] = speciesFile.Bytes();
    (*files)[u"Vlm.Common.Configuration"] = configuration.Bytes();
}

}  // namespace Demo
