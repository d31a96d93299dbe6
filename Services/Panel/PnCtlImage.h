#pragma once
// The bitmap control of the tool panels: shows the caller's pixels (32-bit
// blue, green, red, alpha, not owned) at their own size.

#include "Services/Panel/PnControl.h"

namespace NPanel {
namespace IImage {

class CImage : public CControl {
public:
    CImage(Size size, const void* pixels);
    ~CImage() override;

    void Paint(IPainter* painter) override;
    // Rebuilds the image from the caller's pixels.
    void RefreshValue() override;

private:
    const void* m_pixels;
    Size m_imageSize;
    PanelImage* m_image = nullptr;
};

}  // namespace IImage
}  // namespace NPanel

NPanel::CControl* PanelImageCtlCreate(NPanel::Size size, const void* pixels);
