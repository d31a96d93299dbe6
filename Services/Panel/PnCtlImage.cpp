/*
 * Builds an image from the caller's pixels and draws it from the control's top-left corner, cut
 * off at the control's edges.
 */
#include "Services/Panel/PnCtlImage.h"

namespace NPanel {
namespace IImage {

// RefreshValue reads the pixels again, so the buffer must stay valid as long as the control may be
// refreshed.
CImage::CImage(Size size, const void* pixels)
    : CControl(CONTROL_TYPE_GENERIC), m_pixels(pixels), m_imageSize(size) {
    m_image = PanelImageCreate(m_pixels, m_imageSize);
}

CImage::~CImage() {
    PanelImageDestroy(m_image);
}

void CImage::Paint(IPainter* painter) {
    painter->PushClip();
    const Rect all{0, 0, m_size.cx, m_size.cy};
    painter->ClipRect(&all);
    const Rect own{0, 0, m_imageSize.cx, m_imageSize.cy};
    painter->DrawImage(&own, m_image);
    painter->PopClip();
}

void CImage::RefreshValue() {
    PanelImageDestroy(m_image);
    m_image = PanelImageCreate(m_pixels, m_imageSize);
    Invalidate();
}

}  // namespace IImage
}  // namespace NPanel

NPanel::CControl* PanelImageCtlCreate(NPanel::Size size, const void* pixels) {
    return new NPanel::IImage::CImage(size, pixels);
}
