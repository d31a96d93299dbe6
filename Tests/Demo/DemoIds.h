#pragma once
// The ids the demo's data and its servers share: what the content defines
// and the servers refer to. The road's own ids (its map, its character, its
// first skill and palette, its first monster agent) stay in
// Tests/Road/RoadData.h; these follow them.

#include <cstdint>

namespace Demo {

// Skills beside the road's heal skill (900) and its palette (901).
constexpr uint32_t SKILL_STRIKE = 910;
constexpr uint32_t SKILL_FIREBOLT = 911;
constexpr uint32_t SKILL_SHIELD = 912;
constexpr uint32_t SKILL_SPRINT = 913;
constexpr uint32_t SKILL_ROOT = 914;
// Looked up by name: the level-up skill and the two smiting buffs.
constexpr uint32_t SKILL_LEVEL_UP = 915;
constexpr uint32_t SKILL_SMITING_BUFF = 916;
constexpr uint32_t SKILL_SELF_SMITING_BUFF = 917;
// Looked up by name while a skill is cast at a character.
constexpr uint32_t SKILL_REVIVE = 918;
// The weapons' skills beside SKILL_STRIKE: the sword's second and third,
// the shield's two.
constexpr uint32_t SKILL_SLASH = 930;
constexpr uint32_t SKILL_LUNGE = 931;
constexpr uint32_t SKILL_BASH = 932;
constexpr uint32_t SKILL_BLOCK = 933;

// Items: weapons, armour, a consumable, loot and a craft material.
constexpr uint32_t ITEM_SWORD = 1100;
constexpr uint32_t ITEM_SHIELD = 1101;
constexpr uint32_t ITEM_HELM = 1102;
constexpr uint32_t ITEM_COAT = 1103;
constexpr uint32_t ITEM_BOOTS = 1104;
constexpr uint32_t ITEM_POTION = 1105;
constexpr uint32_t ITEM_FANG = 1106;
constexpr uint32_t ITEM_ORE = 1107;
constexpr uint32_t ITEM_BAG = 1108;
// What one of each item is worth (the vendor pays it), from ITEM_SWORD on.
constexpr uint32_t ITEM_VALUES[] = {30, 24, 36, 20, 24, 5, 3, 2, 12};
constexpr uint32_t ItemValue(uint32_t defId) {
    return defId >= ITEM_SWORD && defId - ITEM_SWORD < sizeof(ITEM_VALUES) / sizeof(ITEM_VALUES[0])
               ? ITEM_VALUES[defId - ITEM_SWORD]
               : 0;
}
// The items' icons: lettered tiles of the art table, one an item from
// ITEM_SWORD on, in the items' order.
constexpr uint32_t FILE_ICON_ITEM_FIRST = 0x6180;
// The icons of the skills from SKILL_STRIKE to SKILL_ROOT, in that order,
// then the road's heal skill's, then those from SKILL_SLASH to SKILL_BLOCK.
constexpr uint32_t FILE_ICON_SKILL_FIRST = 0x6190;
constexpr uint32_t FILE_ICON_SKILL_HEAL = FILE_ICON_SKILL_FIRST + 5;
constexpr uint32_t FILE_ICON_WEAPON_SKILL_FIRST = FILE_ICON_SKILL_FIRST + 6;
// The appearance editor's icons: the body group's button, then its height
// entry's.
constexpr uint32_t FILE_ICON_APPEARANCE_BODY = FILE_ICON_SKILL_FIRST + 10;
constexpr uint32_t FILE_ICON_APPEARANCE_HEIGHT = FILE_ICON_APPEARANCE_BODY + 1;

// Species: the hero's and the monster's.
constexpr uint32_t SPECIES_HERO = 1200;
constexpr uint32_t SPECIES_WOLF = 1201;
constexpr uint32_t SPECIES_VENDOR = 1202;

// The vendor, its wares and the objective of the demo world.
constexpr uint32_t NPC_VENDOR = 1300;
constexpr uint32_t VENDOR_AGENT = 1300;
// The demo's own texts, above every id the client names and below
// TEXT_ID_END (the string files of the archive hold no more): the names the
// servers give the vendor and the wolves.
constexpr uint32_t TEXT_ID_END = 256 * 1024;
constexpr uint32_t TEXT_VENDOR_NAME = 261900;
constexpr uint32_t TEXT_WOLF_NAME = 261901;
// The world map's name of the region that holds the road's map.
constexpr uint32_t TEXT_REGION_NAME = 261905;
// The items' names, one an item from ITEM_SWORD on, in the items' order.
constexpr uint32_t TEXT_ITEM_NAME_FIRST = 261910;
// The items' descriptions, likewise.
constexpr uint32_t TEXT_ITEM_DESCRIPTION_FIRST = 261920;
// The appearance editor's words: the body group's title and hint, its
// height entry's title and hint, the height slider's name and its two ends.
constexpr uint32_t TEXT_APPEARANCE_BODY = 261930;
constexpr uint32_t TEXT_APPEARANCE_BODY_HINT = 261931;
constexpr uint32_t TEXT_APPEARANCE_HEIGHT = 261932;
constexpr uint32_t TEXT_APPEARANCE_HEIGHT_HINT = 261933;
constexpr uint32_t TEXT_APPEARANCE_HEIGHT_SLIDER = 261934;
constexpr uint32_t TEXT_APPEARANCE_SHORT = 261935;
constexpr uint32_t TEXT_APPEARANCE_TALL = 261936;
// The biography questions of character creation: ten ids a question, the
// question's text first, then per answer its title, description and story
// sentence.
constexpr uint32_t TEXT_BIOGRAPHY_FIRST = 262000;
constexpr uint32_t BIOGRAPHY_QUESTIONS = 5;
constexpr uint32_t BIOGRAPHY_ANSWERS = 3;
enum class EBiographyText : uint32_t { TITLE = 1, DESCRIPTION = 2, STORY = 3 };
constexpr uint32_t BiographyQuestionText(uint32_t question) {
    return TEXT_BIOGRAPHY_FIRST + question * 10;
}
constexpr uint32_t BiographyAnswerText(uint32_t question, uint32_t answer, EBiographyText which) {
    return BiographyQuestionText(question) + answer * 3 + static_cast<uint32_t>(which);
}
constexpr uint32_t OBJECTIVE_WOLVES = 1310;

// The people of the demo world: a party member, another player who chats
// and whispers, and the guild.
constexpr uint32_t PARTY_PLAYER = 2;
constexpr uint32_t PARTY_AGENT = 11;
constexpr const char16_t* PARTY_NAME = u"Brin Tallow";
constexpr uint32_t OTHER_PLAYER = 3;
constexpr uint32_t OTHER_AGENT = 12;
constexpr const char16_t* OTHER_NAME = u"Cato Reed";
constexpr const char16_t* GUILD_NAME = u"Lantern Keepers";
constexpr const char16_t* GUILD_TAG = u"LK";

// The standard palettes that put the demo's skills in the skill bar's
// slots 1 to 4 (the road's palette 901 has slot 0).
constexpr uint32_t PALETTE_FIREBOLT = 921;
constexpr uint32_t PALETTE_SHIELD = 922;
constexpr uint32_t PALETTE_SPRINT = 923;
constexpr uint32_t PALETTE_ROOT = 924;
// The weapons' palettes: the sword's fills the main-hand slots 5 to 7, the
// shield's the off-hand slots 8 and 9, while they are in the active set.
constexpr uint32_t PALETTE_SWORD = 925;
constexpr uint32_t PALETTE_SHIELD_HAND = 926;
// The weapon set the sword and shield are worn in (equipment slots 29 and
// 30), active from the start.
constexpr uint32_t HERO_WEAPON_SET = 4;
// The wolves' agents (as many as WOLF_COUNT from WOLF_AGENT_FIRST on).
constexpr uint32_t WOLF_AGENT_FIRST = 1400;
constexpr uint32_t WOLF_COUNT = 3;

// What the ids are in the demo world's content (Tests/Demo/DemoWorld*):
// - SKILL_STRIKE .. SKILL_ROOT: SkillDef "Vlm.Common.Strike", "Firebolt",
//   "Shield", "Sprint", "Root"; SKILL_SLASH .. SKILL_BLOCK: "Slash",
//   "Lunge", "Bash", "Block" (Type Ability, usable on land, under water
//   and at the surface), by these data ids.
// - SKILL_LEVEL_UP: "Vlm.Common.Skill.Common.Common Level Up" (Ability);
//   SKILL_SMITING_BUFF, SKILL_SELF_SMITING_BUFF: "Vlm.Common.Skill.Zivozavi.
//   Buff Zivozavi Common F1 Smiting" and "... Self Smiting" (Buff, a boon).
// - ITEM_SWORD, ITEM_SHIELD: ItemDef "Vlm.Common.Item.Sword" and
//   "Item.Shield" (Type Weapon, kinds Sword and Shield, each with its model
//   file and the palette PALETTE_SWORD or PALETTE_SHIELD_HAND); ITEM_HELM,
//   ITEM_COAT, ITEM_BOOTS: "Item.Helm", "Item.Coat", "Item.Boots" (Type
//   Armor, heavy); ITEM_POTION: "Item.Potion"
//   (Consumable, PotionHealth); ITEM_FANG: "Item.Fang" (Trophy); ITEM_ORE:
//   "Item.Ore" (CraftingMaterial); ITEM_BAG: "Item.Bag" (Bag).
// - SPECIES_HERO: SpeciesDef "Vlm.Common.Species.Player", the players'
//   species (found by that name), with the hero's model; SPECIES_WOLF:
//   "Vlm.Common.Species.Wolf", the monster a server creates with creation
//   word 0x20000000 | SPECIES_WOLF, with the wolf's model; SPECIES_VENDOR:
//   "Vlm.Common.Species.Vendor", the vendor's species, likewise.
// - NPC_VENDOR, VENDOR_AGENT and OBJECTIVE_WOLVES have no definition in
//   the world's content yet.

// The demo's sounds (Tests/Demo/DemoSounds.cpp): the scripts the hero's and
// the wolf's models name, and the waveforms the scripts and the music play.
constexpr uint32_t FILE_SOUND_SCRIPT_HERO = 0x6C00;
constexpr uint32_t FILE_SOUND_SCRIPT_WOLF = 0x6C01;
constexpr uint32_t FILE_SOUND_WAVE_FIRST = 0x6C10;

// The share of his health that the party member has when the hero meets
// him: his bar in the party shows it.
constexpr float PARTY_HEALTH_SHARE = 0.7f;

// The front end's files (Tests/Demo/DemoFrontEnd.cpp): the island backdrop's
// model and its texture, and the loading screen's picture.
constexpr uint32_t FILE_MODEL_ISLAND = 0x6E00;
constexpr uint32_t FILE_TEXTURE_ISLAND = 0x6E01;
constexpr uint32_t FILE_TEXTURE_LOADING = 0x6E02;

}  // namespace Demo
