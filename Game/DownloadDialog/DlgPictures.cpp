/*
 * Turns the picture records built into the program into image controls for the dialogs.
 * DlgGetPicture finds the record, DlgPictureParse checks its sizes and hands the blocks to
 * DlgPictureLoad, and DlgPictureControl moves the result into a control.
 */
#include "Game/DownloadDialog/DlgPictures.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

#include <cstring>

extern const uint8_t DLG_PICTURE_Background[];
extern const size_t DLG_PICTURE_Background_BYTES;
extern const uint8_t DLG_PICTURE_Logo[];
extern const size_t DLG_PICTURE_Logo_BYTES;
extern const uint8_t DLG_PICTURE_Band[];
extern const size_t DLG_PICTURE_Band_BYTES;
extern const uint8_t DLG_PICTURE_Folder[];
extern const size_t DLG_PICTURE_Folder_BYTES;

using namespace MessageBox;

namespace IDownload {

namespace {

constexpr uint32_t RECORD_HEADER = 12;

// Copies the bytes because a field in a record need not be aligned for a uint32_t.
uint32_t Word(const uint8_t* at) {
    uint32_t v;
    memcpy(&v, at, 4);
    return v;
}

}  // namespace

bool DlgPictureParse(const uint8_t* record, size_t bytes, DlgPicture* out) {
    *out = DlgPicture();
    // The minimum length is tested first, so that the subtraction cannot wrap. The match must be
    // exact: a record of 24 bytes has to name 24 - 12 - 4 = 8 compressed bytes.
    if (!record || bytes < RECORD_HEADER + 4 || Word(record + 8) != bytes - RECORD_HEADER - 4) {
        LogPrintf(LOG_ERROR, "Dialog: a picture record of %u bytes does not hold its sizes",
                  static_cast<unsigned>(bytes));
        return false;
    }
    const uint32_t compressed = Word(record + 8);
    return DlgPictureLoad(Word(record), Word(record + 4), record + RECORD_HEADER, compressed,
                          Word(record + RECORD_HEADER + compressed), out);
}

bool DlgGetPicture(EDlgPicture which, DlgPicture* out) {
    struct Builtin {
        const uint8_t* record;
        const size_t* bytes;
    };
    // In the order of EDlgPicture, which indexes it.
    static const Builtin BUILTINS[DLG_PICTURES] = {
        {DLG_PICTURE_Background, &DLG_PICTURE_Background_BYTES},
        {DLG_PICTURE_Logo, &DLG_PICTURE_Logo_BYTES},
        {DLG_PICTURE_Band, &DLG_PICTURE_Band_BYTES},
        {DLG_PICTURE_Folder, &DLG_PICTURE_Folder_BYTES},
    };
    ASSERTMSG(which < DLG_PICTURES, "which < DLG_PICTURES");
    return DlgPictureParse(BUILTINS[which].record, *BUILTINS[which].bytes, out);
}

CCtl* DlgPictureControl(EDlgPicture which, const Rect& rect, bool modulate) {
    DlgPicture picture;
    // The result can be ignored: a record with wrong sizes leaves the empty picture that
    // DlgPictureParse sets first.
    DlgGetPicture(which, &picture);
    return MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, CCtlImage)(0, rect, static_cast<DlgPicture&&>(picture), modulate);
}

CCtl* DlgBackground() {
    return DlgPictureControl(DLG_PICTURE_BACKGROUND, Rect{0, 0, 512, 360});
}

CCtl* DlgLogo() {
    return DlgPictureControl(DLG_PICTURE_LOGO, Rect{415, 292, 495, 356});
}

}  // namespace IDownload
