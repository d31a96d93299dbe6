/*
 * Turns a confidence grade into an opaque colour by table lookup, and logs and rejects a grade
 * past the table's end.
 */
#include "Game/Ui/Services/Confidence/Confidence.h"

#include "Core/Platform/Common/Log.h"

namespace {

// Indexed by the grade, as red, green, blue; the first three grades share one grey.
constexpr uint8_t CONFIDENCE_RGB[UI_CONFIDENCE_KINDS][3] = {
    {144, 144, 144}, {144, 144, 144}, {144, 144, 144}, {80, 224, 80},   {150, 229, 150},
    {202, 234, 202}, {240, 240, 240}, {236, 184, 184}, {236, 165, 165}, {235, 136, 136},
    {233, 104, 104}, {233, 64, 64},   {217, 0, 217},
};

}  // namespace

bool ConfidenceColor(uint32_t confidence, uint32_t* argb) {
    if (confidence >= UI_CONFIDENCE_KINDS) {
        LogPrintf(LOG_ERROR, "Ui: No valid case for switch variable 'currentConfidence' (%u)", confidence);
        return false;
    }
    const uint8_t* c = CONFIDENCE_RGB[confidence];
    *argb = 0xFF000000u | (uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | c[2];
    return true;
}
