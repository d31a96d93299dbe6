#include "Game/Chat/ChatPref.h"
