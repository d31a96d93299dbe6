// Picture decoding through the front end the client calls (GrImageDecode:
// the file in memory to a fresh image block) beside the libraries as their
// users call them: libjpeg-turbo (one reused decompressor, its default
// transform and upsampling, BGRX rows) and libpng (BGR or BGRA rows), each
// into one output buffer reused from image to image, so that the
// yardstick pays for no allocation and no fresh pages (ours allocates its
// image block per decode, as the client does). The pictures are photo-like
// (smooth gradients plus noise), written by the libraries themselves: JPEG
// at quality 90 with 4:2:0 and 4:4:4 sampling, PNG at libpng's defaults,
// at 640 x 480, 1920 x 1080 and 4000 x 3000. Before timing, each case
// checks that both sides give the same pixels (JPEG within the rounding
// that the transforms may differ by).

#include "Bench/Support/BenchMain.h"
#include "Engine/Gr/Img/ImgDecode.h"
#include "Tests/Support/LibjpegWrite.h"

#include <jpeglib.h>
#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

struct Size {
    uint32_t width, height;
    const char* name;
};
constexpr Size SIZES[] = {{640, 480, "640x480"}, {1920, 1080, "1920x1080"}, {4000, 3000, "4000x3000"}};

// Smooth waves per channel, a slow gradient and some noise: RGB, or RGBA
// whose alpha is a gradient with noise.
Bytes Photo(uint32_t width, uint32_t height, uint32_t components) {
    Bytes pixels(static_cast<size_t>(width) * height * components);
    std::mt19937 rng(width * 31 + height + components);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const float fx = static_cast<float>(x) / static_cast<float>(width);
            const float fy = static_cast<float>(y) / static_cast<float>(height);
            for (uint32_t c = 0; c < components; ++c) {
                const float wave = std::sin(fx * (7.0f + 3.0f * c) + fy * (5.0f - c)) * 70.0f +
                                   std::cos(fy * (11.0f + c) - fx * 3.0f) * 40.0f;
                const float base = c == 3 ? 255.0f * (1.0f - fy) : 128.0f + wave + 40.0f * (fx - fy);
                const float v = base + static_cast<float>(static_cast<int32_t>(rng() % 17) - 8);
                pixels[(static_cast<size_t>(y) * width + x) * components + c] =
                    static_cast<uint8_t>(v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v));
            }
        }
    }
    return pixels;
}

//============================================================================
// libjpeg-turbo
//============================================================================

struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

void JpegExit(j_common_ptr info) {
    longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// One decompressor for the whole run, as a program reading many files
// keeps it.
class CJpegReader {
public:
    CJpegReader() {
        m_info.err = jpeg_std_error(&m_err.mgr);
        m_err.mgr.error_exit = JpegExit;
        jpeg_create_decompress(&m_info);
    }
    ~CJpegReader() { jpeg_destroy_decompress(&m_info); }

    // BGRX rows into out (at least width x height x 4 bytes); false on
    // failure.
    bool Decode(const Bytes& file, uint8_t* out) {
        if (setjmp(m_err.jump)) {
            jpeg_abort_decompress(&m_info);
            return false;
        }
        jpeg_mem_src(&m_info, file.data(), static_cast<unsigned long>(file.size()));
        jpeg_read_header(&m_info, TRUE);
        m_info.out_color_space = JCS_EXT_BGRX;
        jpeg_start_decompress(&m_info);
        const size_t stride = static_cast<size_t>(m_info.output_width) * 4;
        JSAMPROW rows[16];
        while (m_info.output_scanline < m_info.output_height) {
            const uint32_t n = m_info.rec_outbuf_height < 16 ? static_cast<uint32_t>(m_info.rec_outbuf_height) : 16;
            for (uint32_t i = 0; i < n; ++i)
                rows[i] = out + (m_info.output_scanline + i < m_info.output_height ? m_info.output_scanline + i
                                                                                   : m_info.output_height - 1) *
                                    stride;
            jpeg_read_scanlines(&m_info, rows, n);
        }
        jpeg_finish_decompress(&m_info);
        return true;
    }

private:
    jpeg_decompress_struct m_info;
    JpegError m_err;
};

//============================================================================
// libpng
//============================================================================

struct PngInput {
    const uint8_t* data;
    size_t size, at;
};

void PngRead(png_structp png, png_bytep dest, size_t bytes) {
    PngInput* in = static_cast<PngInput*>(png_get_io_ptr(png));
    if (in->size - in->at < bytes)
        png_error(png, "short");
    memcpy(dest, in->data + in->at, bytes);
    in->at += bytes;
}

void PngWriteFn(png_structp png, png_bytep src, size_t bytes) {
    Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), src, src + bytes);
}

void PngFlush(png_structp) {}

Bytes PngWrite(const Bytes& pixels, uint32_t width, uint32_t height, uint32_t components) {
    Bytes file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &file, PngWriteFn, PngFlush);
    png_set_IHDR(png, info, width, height, 8, components == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (uint32_t y = 0; y < height; ++y)
        png_write_row(png, pixels.data() + static_cast<size_t>(y) * width * components);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return file;
}

// BGR or BGRA rows into out; false on failure.
bool PngDecode(const Bytes& file, uint8_t* out) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_bytep* volatile rows = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        free(rows);
        return false;
    }
    PngInput in{file.data(), file.size(), 0};
    png_set_read_fn(png, &in, PngRead);
    png_read_info(png, info);
    png_set_bgr(png);
    png_read_update_info(png, info);
    const uint32_t height = png_get_image_height(png, info);
    const size_t stride = png_get_rowbytes(png, info);
    rows = static_cast<png_bytep*>(malloc(height * sizeof(png_bytep)));
    for (uint32_t y = 0; y < height; ++y)
        rows[y] = out + y * stride;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    free(rows);
    return true;
}

//============================================================================
// Cases
//============================================================================

struct Picture {
    Bytes file;
    uint32_t width, height, bytesPerPixel;
};

enum EKind { KIND_JPEG_420, KIND_JPEG_444, KIND_PNG_RGB, KIND_PNG_RGBA };

const Picture& Get(EKind kind, const Size& size) {
    static std::map<std::pair<int, uint32_t>, std::unique_ptr<Picture>> s_made;
    std::unique_ptr<Picture>& made = s_made[{kind, size.width}];
    if (!made) {
        made = std::make_unique<Picture>();
        made->width = size.width;
        made->height = size.height;
        const uint32_t components = kind == KIND_PNG_RGBA ? 4 : 3;
        const Bytes pixels = Photo(size.width, size.height, components);
        if (kind == KIND_JPEG_420 || kind == KIND_JPEG_444) {
            TestSupport::LibjpegOptions o;
            o.h = o.v = kind == KIND_JPEG_420 ? 2 : 1;
            made->file = TestSupport::LibjpegWrite(pixels.data(), size.width, size.height, o);
            made->bytesPerPixel = 4;
        } else {
            made->file = PngWrite(pixels, size.width, size.height, components);
            made->bytesPerPixel = components;
        }
    }
    return *made;
}

ImgBits Ours(const Picture& p) {
    ImgBits bits = nullptr;
    GrImageDecode(static_cast<uint32_t>(p.file.size()), p.file.data(), &bits, nullptr, nullptr, nullptr,
                  IMG_MEM_CATEGORY, nullptr, TARGET_PLATFORM_WIN32, 0);
    return bits;
}

// The yardstick's output buffer, kept for the run; null on failure.
uint8_t* Yardstick(EKind kind, const Picture& p) {
    static CJpegReader* s_jpeg = new CJpegReader;
    static Bytes* s_out = new Bytes;
    s_out->resize(static_cast<size_t>(p.width) * p.height * 4);
    const bool ok = kind == KIND_JPEG_420 || kind == KIND_JPEG_444 ? s_jpeg->Decode(p.file, s_out->data())
                                                                   : PngDecode(p.file, s_out->data());
    return ok ? s_out->data() : nullptr;
}

// The same pixels: exactly for PNG; for JPEG within 4 per byte and 0.6 on
// the mean, the alpha byte opaque on both sides.
const char* Compare(EKind kind, const Picture& p) {
    ImgBits ours = Ours(p);
    uint8_t* yard = nullptr;
    {
        VlBench::CSystemNew systemNew;
        yard = Yardstick(kind, p);
    }
    const char* problem = nullptr;
    if (!ours || !yard) {
        problem = "a side failed to decode";
    } else {
        const size_t bytes = static_cast<size_t>(p.width) * p.height * p.bytesPerPixel;
        const bool png = kind == KIND_PNG_RGB || kind == KIND_PNG_RGBA;
        uint32_t worst = 0;
        uint64_t total = 0;
        for (size_t i = 0; i < bytes; ++i) {
            const uint32_t diff = static_cast<uint32_t>(std::abs(ours[0][i] - yard[i]));
            worst = diff > worst ? diff : worst;
            total += diff;
        }
        if (png ? worst != 0 : worst > 4 || static_cast<double>(total) / static_cast<double>(bytes) >= 0.6)
            problem = "the two sides give other pixels";
    }
    ImgMemFree(ours);
    return problem;
}

void Run(benchmark::State& state, EKind kind, const Size* size, bool ours) {
    const Picture& p = Get(kind, *size);
    if (const char* problem = Compare(kind, p)) {
        state.SkipWithError(problem);
        return;
    }
    for (auto _ : state) {
        if (ours) {
            ImgBits bits = Ours(p);
            benchmark::DoNotOptimize(bits[0][0]);
            ImgMemFree(bits);
        } else {
            benchmark::DoNotOptimize(Yardstick(kind, p)[0]);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * p.file.size()));
}

[[maybe_unused]] const bool s_registered = [] {
    const struct {
        EKind kind;
        const char* name;
        const char* yardstick;
    } kinds[] = {
        {KIND_JPEG_420, "Jpeg/q90_420", "libjpeg-turbo"},
        {KIND_JPEG_444, "Jpeg/q90_444", "libjpeg-turbo"},
        {KIND_PNG_RGB, "Png/rgb", "libpng"},
        {KIND_PNG_RGBA, "Png/rgba", "libpng"},
    };
    for (const auto& k : kinds) {
        for (const Size& size : SIZES) {
            const std::string base = std::string(k.name) + "/" + size.name + "/" + k.yardstick;
            const EKind kind = k.kind;
            const Size* s = &size;
            for (const bool ours : {true, false})
                VlBenchRegister(base + (ours ? "/ours" : "/yardstick"),
                                [=](benchmark::State& st) { Run(st, kind, s, ours); })
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
        }
    }
    return true;
}();

}  // namespace
