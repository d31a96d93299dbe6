#include "Game/Lang/Lang.h"
