#pragma once
// The collision interfaces the agents use are declared by the map collision.

#include "Engine/Map/Collide/CollideApi.h"
