#pragma once
// The download dialogs' built-in pictures (records in Data/Pictures, built
// into the program) and the controls that show them.

#include "Game/DownloadDialog/DlgControls.h"

namespace IDownload {

enum EDlgPicture : uint32_t {
    DLG_PICTURE_BACKGROUND = 0,  // 512 x 360, over the whole dialog
    DLG_PICTURE_LOGO = 1,        // 80 x 64
    DLG_PICTURE_BAND = 2,        // 512 x 84, modulating
    DLG_PICTURE_FOLDER = 3,      // 16 x 16
    DLG_PICTURES = 4,
};

// Reads a picture record (u32 width, u32 height, u32 compressed size, the
// compressed blocks, u32 decompressed size); false, logged, for one whose
// sizes do not fit its bytes.
bool DlgPictureParse(const uint8_t* record, size_t bytes, MessageBox::DlgPicture* out);
// A built-in picture; false (logged) when its record is unusable.
bool DlgGetPicture(EDlgPicture which, MessageBox::DlgPicture* out);

// A control that shows the picture over the rectangle (drawing nothing when
// the picture is unusable).
MessageBox::CCtl* DlgPictureControl(EDlgPicture which, const MessageBox::Rect& rect, bool modulate = false);
// The background over the whole dialog; the logo at its place.
MessageBox::CCtl* DlgBackground();
MessageBox::CCtl* DlgLogo();

}  // namespace IDownload
