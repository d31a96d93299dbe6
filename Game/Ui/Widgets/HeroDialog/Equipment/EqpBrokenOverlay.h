#pragma once
// The broken-equipment overlay of the HUD. Least form: it checks no armour
// yet, so it stays empty and takes no room.

#include "Engine/Controls/CtlInstance.h"

namespace Ui::Equipment {

class IBrokenOverlay {
protected:
    ~IBrokenOverlay() = default;
};

class CBrokenOverlay final : public TFrame<CBrokenOverlay, IBrokenOverlay> {};

}  // namespace Ui::Equipment
