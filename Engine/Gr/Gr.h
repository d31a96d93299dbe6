#pragma once
// The graphics device front end (GrDevice.h).

#include "Engine/Gr/GrDevice.h"
