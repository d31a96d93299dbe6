/*
 * Writes JPEG and PNG files into a growing byte array and decodes PNG files from memory, using
 * libjpeg and libpng. Each method wraps the caller's bytes in a CImageByteStream, which the
 * library callbacks find through the destination struct or the io pointer. An error inside a
 * library jumps back to the method's setjmp, which releases what was made and returns false; the
 * encoders also cut the output back to its starting length.
 */
#include "Kits/Image/ImageCodec.h"

#include "Core/Platform/Common/Mem.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

// Copies what is left when asked for more: with 100 bytes and the position at 90, a request for 20
// returns 10. PngRead treats such a short read as an error.
uint32_t CImageByteStream::Read(void* dest, uint32_t bytes) {
    const uint32_t left = m_bytes - m_position;
    const uint32_t n = bytes < left ? bytes : left;
    if (n)
        memcpy(dest, m_data + m_position, n);
    m_position += n;
    return n;
}

void CImageByteStream::Write(const void* src, uint32_t bytes) {
    m_output->AddArray(static_cast<const uint8_t*>(src), bytes);
    m_position += bytes;
}

namespace {

//============================================================================
// JPEG: errors leave through longjmp; output through a small buffer
//============================================================================

struct JpegError {
    // Must stay the first member: the library hands back a pointer to mgr, and JpegErrorExit casts
    // it to the whole struct to reach jump. JpegDest depends on the same layout.
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

// The library requires that this does not return; its default handler would end the process.
void JpegErrorExit(j_common_ptr info) {
    longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

void JpegNoMessage(j_common_ptr) {}

constexpr uint32_t JPEG_CHUNK = 4096;

struct JpegDest {
    jpeg_destination_mgr mgr;
    CImageByteStream* stream;
    JOCTET buffer[JPEG_CHUNK];
};

void JpegInitDest(j_compress_ptr info) {
    JpegDest* dest = reinterpret_cast<JpegDest*>(info->dest);
    dest->mgr.next_output_byte = dest->buffer;
    dest->mgr.free_in_buffer = JPEG_CHUNK;
}

boolean JpegEmpty(j_compress_ptr info) {
    JpegDest* dest = reinterpret_cast<JpegDest*>(info->dest);
    // Writes the whole buffer without looking at free_in_buffer, because libjpeg does not keep
    // that count up to date when it makes this call. TRUE says the bytes were taken; FALSE would
    // suspend compression.
    dest->stream->Write(dest->buffer, JPEG_CHUNK);
    dest->mgr.next_output_byte = dest->buffer;
    dest->mgr.free_in_buffer = JPEG_CHUNK;
    return TRUE;
}

void JpegTerm(j_compress_ptr info) {
    JpegDest* dest = reinterpret_cast<JpegDest*>(info->dest);
    // Writes the partly filled rest: with 1000 bytes free, 4096 - 1000 = 3096 go out.
    // jpeg_finish_compress makes this call, so dest must live until then.
    dest->stream->Write(dest->buffer, static_cast<uint32_t>(JPEG_CHUNK - dest->mgr.free_in_buffer));
}

//============================================================================
// PNG: errors leave through longjmp (libpng's own jump buffer)
//============================================================================

void PngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

void PngRead(png_structp png, png_bytep dest, size_t bytes) {
    CImageByteStream* stream = static_cast<CImageByteStream*>(png_get_io_ptr(png));
    if (bytes > 0xFFFFFFFFu || stream->Read(dest, static_cast<uint32_t>(bytes)) != bytes)
        png_error(png, "read past the end");
}

void PngWrite(png_structp png, png_bytep src, size_t bytes) {
    static_cast<CImageByteStream*>(png_get_io_ptr(png))->Write(src, static_cast<uint32_t>(bytes));
}

// Nothing is held back, as PngWrite appends at once. It is still passed in because a null flush
// function would make libpng use its own stdio one.
void PngFlush(png_structp) {}

}  // namespace

CGdiplusEncoder::CGdiplusEncoder(ECodec codec) : m_codec(codec) {
    if (codec == CODEC_JPEG) {
        // The library answers: a compressor can be made and dropped.
        jpeg_compress_struct info;
        JpegError error;
        info.err = jpeg_std_error(&error.mgr);
        error.mgr.error_exit = JpegErrorExit;
        if (setjmp(error.jump)) {
            jpeg_destroy_compress(&info);
            return;
        }
        jpeg_create_compress(&info);
        jpeg_destroy_compress(&info);
        m_ready = true;
    } else {
        // The library found at run time is the one built against.
        m_ready = png_access_version_number() / 100 == PNG_LIBPNG_VER / 100;
    }
}

// The first call builds both instances, whichever codec is asked for, and later calls reuse them.
CGdiplusEncoder* CGdiplusEncoder::Get(ECodec codec) {
    static CGdiplusEncoder jpeg(CODEC_JPEG);
    static CGdiplusEncoder png(CODEC_PNG);
    return codec == CODEC_JPEG ? &jpeg : &png;
}

bool CGdiplusEncoder::EncodeJpeg(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t stride,
                                 uint32_t layout, int quality, TFArray<uint8_t>* output) {
    if (!m_ready || m_codec != CODEC_JPEG || !width || !height || width > JPEG_MAX_DIMENSION ||
        height > JPEG_MAX_DIMENSION || (layout != IMAGE_LAYOUT_BGR && layout != IMAGE_LAYOUT_BGRX))
        return false;
    const uint32_t start = output->Count();
    CImageByteStream stream(output);
    JpegDest* dest = static_cast<JpegDest*>(MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(JpegDest), 0));
    dest->mgr.init_destination = JpegInitDest;
    dest->mgr.empty_output_buffer = JpegEmpty;
    dest->mgr.term_destination = JpegTerm;
    dest->stream = &stream;

    jpeg_compress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = JpegErrorExit;
    error.mgr.output_message = JpegNoMessage;
    // Armed before jpeg_create_compress, since that call can already fail. From here on, an error
    // in any library call below lands in this branch.
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        MemFree(dest);
        output->SetCount(start);
        return false;
    }
    jpeg_create_compress(&info);
    // Set after jpeg_create_compress, which clears the struct apart from a few fields such as err.
    info.dest = &dest->mgr;
    info.image_width = width;
    info.image_height = height;
    info.input_components = static_cast<int>(ImageLayoutBytes(layout));
    info.in_color_space = layout == IMAGE_LAYOUT_BGR ? JCS_EXT_BGR : JCS_EXT_BGRX;
    // Reads in_color_space to choose its defaults, so the input fields have to be filled in first.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels + static_cast<size_t>(info.next_scanline) * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    MemFree(dest);
    return true;
}

bool CGdiplusEncoder::EncodePng(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t stride,
                                uint32_t layout, TFArray<uint8_t>* output) {
    if (!m_ready || m_codec != CODEC_PNG || !width || !height || width > PNG_USER_WIDTH_MAX ||
        height > PNG_USER_HEIGHT_MAX)
        return false;
    const uint32_t start = output->Count();
    CImageByteStream stream(output);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        output->SetCount(start);
        return false;
    }
    png_set_write_fn(png, &stream, PngWrite, PngFlush);
    const int colourType = layout == IMAGE_LAYOUT_BGRA ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    png_set_IHDR(png, info, width, height, 8, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);
    // The header already says three-channel RGB, so for BGRX rows the filler setting makes libpng
    // drop each pixel's fourth byte. Without it, 4-byte pixels would be read as 3-byte ones and
    // the colours would shift along the row.
    if (layout == IMAGE_LAYOUT_BGRX)
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (uint32_t y = 0; y < height; ++y)
        png_write_row(png, pixels + static_cast<size_t>(y) * stride);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Rows are decoded straight into pixels, so a failure late in the file can leave them partly
// written.
bool CGdiplusEncoder::DecodePng(const uint8_t* data, uint32_t bytes, uint32_t width, uint32_t height, uint32_t layout,
                                uint8_t* pixels, uint32_t stride) {
    if (!m_ready || m_codec != CODEC_PNG || (layout != IMAGE_LAYOUT_BGR && layout != IMAGE_LAYOUT_BGRA))
        return false;
    CImageByteStream stream(data, bytes);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // Set after the jump point and freed on the error path: volatile.
    png_bytep* volatile rows = nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        MemFree(rows);
        return false;
    }
    png_set_read_fn(png, &stream, PngRead);
    // Makes libpng refuse larger pictures while it reads the header; the comparison below also
    // catches smaller ones.
    png_set_user_limits(png, width, height);
    png_read_info(png, info);
    if (png_get_image_width(png, info) != width || png_get_image_height(png, info) != height)
        png_error(png, "size changed");
    const png_byte colourType = png_get_color_type(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    if (!(colourType & PNG_COLOR_MASK_COLOR))
        png_set_gray_to_rgb(png);
    png_set_bgr(png);
    // A tRNS chunk counts as alpha because png_set_expand turns it into a full alpha channel.
    const bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    if (layout == IMAGE_LAYOUT_BGR && alpha)
        png_set_strip_alpha(png);
    else if (layout == IMAGE_LAYOUT_BGRA && !alpha)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Applies the transforms chosen above, so they must all be set before it; png_get_rowbytes
    // then gives the converted row size.
    png_read_update_info(png, info);
    // Guards the caller's buffer: a BGRA picture 10 wide must come to exactly 40 bytes per row, or
    // nothing is decoded.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * ImageLayoutBytes(layout))
        png_error(png, "unexpected row size");
    rows = static_cast<png_bytep*>(
        MemAlloc(MEM_ARENA_DEFAULT, height * static_cast<uint32_t>(sizeof(png_bytep)), 0, 0, __FILE__, __LINE__, 0, 0));
    for (uint32_t y = 0; y < height; ++y)
        rows[y] = pixels + static_cast<size_t>(y) * stride;
    png_read_image(png, rows);
    // Reads on to the end chunk, so a file cut off after its pixels is still refused.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    MemFree(rows);
    return true;
}
