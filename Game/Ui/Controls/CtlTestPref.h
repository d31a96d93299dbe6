#pragma once
// Test support: the preference store's calls the UI tests make.

#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefInternal.h"
