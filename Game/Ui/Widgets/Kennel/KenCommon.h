#pragma once
// What the kennel widgets share: making their text and image children,
// placing children, fixed native sizes and the controlled character's
// kennel.

#include "Core/Basics/Vector.h"
#include "Engine/Frame/Frame.h"

namespace CharClient {
class CCharacter;
class CKennel;
}  // namespace CharClient

namespace Ui::Kennel {

// Edges and placements of FramePlaceInMargins and FrameMarginsConsume.
namespace KennelLayout {
enum : uint32_t {
    TOP = 0x10,
    LEFT = 4,
    BOTTOM = 1,
    PLACE_TOP_LEFT = 0x14,
    PLACE_TOP_RIGHT = 0x18,
    PLACE_TOP_LEFT_CONSUME_WIDTH = 0x94,
    PLACE_TOP_LEFT_CONSUME_HEIGHT = 0x114,
    PLACE_TOP_FILL_CONSUME_HEIGHT = 0x130,
    PLACE_BOTTOM_RIGHT = 0x109,
    PLACE_BOTTOM_RIGHT_CONSUME_WIDTH = 0x89,
    PLACE_BOTTOM_LEFT_CONSUME_WIDTH = 0x85,
};
}  // namespace KennelLayout

// Shared art and texts.
constexpr uint32_t KENNEL_ART_DIVIDER = 110867;
constexpr uint32_t KENNEL_TEXT_LITERAL = 49787;
constexpr uint32_t KENNEL_TEXT_EMPTY = 49800;

// A text control child with the coded text; a style below 0 keeps the
// default one.
FrameId KennelMakeText(FrameId parent, int32_t code, const wchar* text, int32_t style);
// A simple image child showing the art file.
FrameId KennelMakeImage(FrameId parent, uint32_t styles, int32_t code, uint32_t fileId, Vec2 art, const RectF& rect);
// Places a present child at its native size in the margins.
void KennelPlace(FrameId child, uint32_t flags, RectF* margins);
// Answers a native size query with the size.
int32_t KennelFixedSize(FrameParam p1, Vec2 size);
CharClient::CCharacter* KennelControlledCharacter();
// A state the server's messages can bring about (no controlled character,
// no kennel, a pet that is no longer out): false with an Error line that
// names the check, and the widget leaves the step out.
bool KennelCheck(bool ok, const char* check);
// The controlled character's kennel; without a character the check named
// by characterCheck fails, without a kennel "kennel" (both logged).
CharClient::CKennel* KennelControlledKennel(const char* characterCheck);

}  // namespace Ui::Kennel
