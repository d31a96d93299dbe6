#pragma once
// The compass: the round mini-map of the game screen. Least form: the frame
// stands in the HUD's right panel, draws no map yet and takes no room.

#include "Engine/Controls/CtlInstance.h"

namespace Ui::Compass {

class ICompassFrame {
protected:
    ~ICompassFrame() = default;
};

class CCompassFrame final : public TFrame<CCompassFrame, ICompassFrame> {};

}  // namespace Ui::Compass
