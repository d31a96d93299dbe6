/*
 * Range-checks a race, sex or adjustment type before using it to look up the character constants,
 * and turns a bad one into 0, null or false. The functions keep no state of their own, so they can
 * be called in any order.
 */
#include "Game/Ui/Widgets/CharAppearance/CaShared.h"

#include "Core/Platform/Common/Log.h"
#include "Game/Char/CharConst.h"
#include "Game/Content/ContentDefs.h"

namespace Ui::CharAppearance {

uint64_t AppearanceRaceToken(uint32_t race, uint32_t sex) {
    if (race >= CHAR_RACES || sex >= CHAR_SEXES || sex == CHAR_SEX_NONE)
        return 0;
    return ConstCharGetSpeciesToken(race, sex);
}

uint64_t AppearanceRaceTokenOf(const uint8_t data[APPEARANCE_BYTES]) {
    return AppearanceRaceToken(data[APPEARANCE_RACE], data[APPEARANCE_SEX]);
}

const Content::CCharCreateConfigDef* AppearanceConfig(uint32_t race, uint32_t sex) {
    if (race >= CHAR_RACES || sex >= CHAR_SEX_NONE)
        return nullptr;
    return Content::ContentDefCast<Content::CCharCreateConfigDef>(ConstCharGetCreateConfig(race, sex));
}

// Both outputs are reset before the first check, so after a null option or a bad type they hold
// APPEARANCE_NONE.
bool AppearanceOptionIndexes(const Content::CCharCreateConfigOption* option, uint32_t* primary, uint32_t* second) {
    *primary = APPEARANCE_NONE;
    *second = APPEARANCE_NONE;
    if (!option)
        return false;
    const uint32_t type = option->GetAdjustmentType();
    if (type >= CHAR_ADJUSTMENT_TYPES) {
        LogPrintf(LOG_ERROR, "CharAppearance: No valid case for switch variable 'adjustmentType' (%u)", type);
        return false;
    }
    *primary = ConstCharAdjustmentSlot(type);
    *second = ConstCharAdjustmentKind(type);
    // A slot of 44 or more also gives false, without a log line, and *second then keeps the kind
    // just read.
    return *primary < APPEARANCE_BYTES;
}

}  // namespace Ui::CharAppearance
