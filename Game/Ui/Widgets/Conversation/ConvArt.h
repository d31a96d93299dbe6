/*
 * Gives names to the archive file ids of the conversation art, as plain constants that cost
 * nothing until a widget turns one into a path and a material while drawing.
 */
#pragma once
// The archive files of the conversation window's art.

#include <cstdint>

namespace ConvArt {

// Valid indexes are 0 to 23.
constexpr uint32_t RESPONSE_ICONS[24] = {
    1401001, 1401002, 1401003, 1401004, 1401005, 1401006, 1401007, 1401008, 1401009, 1401010, 1401011, 1401012,
    1401013, 1401014, 1401015, 1401016, 1401017, 1401018, 1401019, 1401020, 1401021, 1401022, 1401023, 1401024,
};
constexpr uint32_t REQUIREMENT_OVERLAY = 1401030;
constexpr uint32_t RESPONSE_PRESSED = 1401031;
constexpr uint32_t RESPONSE_HOVER = 1401032;
constexpr uint32_t LIST_BACKGROUND[3] = {1401033, 1401034, 1401035};
constexpr uint32_t LINE_BACKGROUND = 1401040;
// The mask paired with each line texture in WipeMaterial, so it shapes background, overlay and
// strip alike.
constexpr uint32_t LINE_MASK = 1401041;
// The overlays of the three personality aspects.
constexpr uint32_t LINE_ASPECTS[3] = {1401042, 1401043, 1401044};
constexpr uint32_t LINE_STRIP = 1401045;
constexpr uint32_t NAME_PLATE = 1401046;
constexpr uint32_t TIMER_BAR = 1401047;
constexpr uint32_t TIMER_FILL = 1401048;
constexpr uint32_t TIMER_ICON = 1401049;
constexpr uint32_t PORTRAIT_MASK = 1401050;
constexpr uint32_t CLOSE_BUTTON = 1401051;

}  // namespace ConvArt
