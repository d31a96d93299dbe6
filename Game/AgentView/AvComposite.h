#pragma once
// The composite character models (a body made of parts and dye colours).

// Advances the composite models by the elapsed seconds. Least form: no
// composite model exists yet, so there is nothing to advance.
void CompositeUpdate(float seconds);
