#pragma once
// The frame texts' fonts from the graphics layer's font manager: a style's
// font key is the manager's key pair (key A the font, key B the parameter).

#include "Engine/Frame/FrText.h"

namespace Frame {
// The manager over FontMgrContext().
ITextFontManager* TextFontMgrFonts();
}  // namespace Frame
