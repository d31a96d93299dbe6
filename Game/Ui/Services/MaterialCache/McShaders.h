#pragma once
// The material files of the built-in UI shaders (for the material cache).

#include "Core/Basics/Types.h"

#include <vector>

// The material file of a shader row (below MATERIAL_SHADERS); empty, logged,
// when it could not be written.
const std::vector<uint8_t>& UiShaderFile(uint32_t shader);
