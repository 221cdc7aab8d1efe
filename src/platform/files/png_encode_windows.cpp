// PNG files on Windows, encoded by the system's own imaging component into memory, then written
// as every build writes a file: the same pictures as the other builds write, through the encoder
// every supported Windows has.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#include <objbase.h>
#include <wincodec.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files/png_encode.h"
#include "platform/os/os.h"

namespace {

// Accepts null and leaves null behind, so the cleanup in Encode can release each pointer whether
// or not it was ever filled.
template <typename T>
void Release(T*& object) {
    if (object != nullptr) object->Release();
    object = nullptr;
}

// Encodes bgr (width x height, 3 bytes a pixel, rows top first) into PNG bytes in memory.
bool Encode(int width, int height, std::vector<BYTE>& bgr, std::vector<uint8_t>* png) {
    // COM counts its starts per thread. A success, including "already started", has to be paired
    // with CoUninitialize; a failure because the thread uses another mode must not be, though the
    // calls below can still work there.
    const HRESULT started = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IWICImagingFactory* factory = nullptr;
    IStream* memory = nullptr;
    IWICBitmapEncoder* encoder = nullptr;
    IWICBitmapFrameEncode* frame = nullptr;
    IPropertyBag2* options = nullptr;
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    // Rows are packed without padding, as WritePng builds them: width 5 gives 15 bytes.
    const UINT stride = UINT(width) * 3;
    // The chain stops at the first failure and leaves the later pointers null. SetPixelFormat may
    // swap in the nearest format the encoder supports, so the format is compared afterwards; other
    // than BGR, the bytes would be misread. The frame has to be committed before the encoder.
    bool written = SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                              IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))) &&
                   SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &memory)) &&
                   SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
                   SUCCEEDED(encoder->Initialize(memory, WICBitmapEncoderNoCache)) &&
                   SUCCEEDED(encoder->CreateNewFrame(&frame, &options)) && SUCCEEDED(frame->Initialize(options)) &&
                   SUCCEEDED(frame->SetSize(UINT(width), UINT(height))) && SUCCEEDED(frame->SetPixelFormat(&format)) &&
                   IsEqualGUID(format, GUID_WICPixelFormat24bppBGR) &&
                   SUCCEEDED(frame->WritePixels(UINT(height), stride, stride * UINT(height), bgr.data())) &&
                   SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
    STATSTG about = {};
    HGLOBAL global = nullptr;
    // The length comes from Stat, because the memory block behind the stream can be larger than
    // the data in it.
    written = written && SUCCEEDED(memory->Stat(&about, STATFLAG_NONAME)) &&
              SUCCEEDED(GetHGlobalFromStream(memory, &global));
    if (written) {
        // The block belongs to the stream, which was created to free it on release, so the bytes
        // are copied out before the stream goes.
        const auto* bytes = static_cast<const uint8_t*>(GlobalLock(global));
        written = bytes != nullptr;
        if (written) png->assign(bytes, bytes + size_t(about.cbSize.QuadPart));
        GlobalUnlock(global);
    }
    // All interfaces are released before CoUninitialize, after which they could no longer be used.
    Release(options);
    Release(frame);
    Release(encoder);
    Release(memory);
    Release(factory);
    if (SUCCEEDED(started)) CoUninitialize();
    return written;
}

}  // namespace

bool WritePng(std::FILE* file, int width, int height, const uint8_t* pixels, const PaletteEntry* palette) {
    if (file == nullptr || pixels == nullptr || palette == nullptr || width <= 0 || height <= 0) return false;
    std::vector<BYTE> bgr(size_t(width) * size_t(height) * 3);
    // Blue comes first, to match the 24bppBGR format Encode asks for.
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
        const PaletteEntry& colour = palette[pixels[i]];
        bgr[i * 3] = colour.blue;
        bgr[i * 3 + 1] = colour.green;
        bgr[i * 3 + 2] = colour.red;
    }
    std::vector<uint8_t> png;
    return Encode(width, height, bgr, &png) && WriteAll(file, png.data(), png.size());
}

bool PngEncoderPresent() { return true; }
