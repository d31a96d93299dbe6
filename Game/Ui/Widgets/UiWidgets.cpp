#include "Game/Ui/Widgets/UiWidgets.h"
