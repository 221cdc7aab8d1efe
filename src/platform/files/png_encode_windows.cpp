// PNG files on Windows, encoded by the system's own imaging component: the same pictures as the
// other builds write, through the encoder every supported Windows has.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#include <wincodec.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files/png_encode.h"

namespace {

std::wstring Wide(const char* text) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (size <= 1) return std::wstring();
    std::wstring wide(size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, &wide[0], size);
    wide.resize(size_t(size - 1));
    return wide;
}

template <typename T>
void Release(T*& object) {
    if (object != nullptr) object->Release();
    object = nullptr;
}

// Encodes bgr (width x height, 3 bytes a pixel, rows top first) into the file at path.
bool Encode(const std::wstring& path, int width, int height, std::vector<BYTE>& bgr) {
    const HRESULT started = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IWICImagingFactory* factory = nullptr;
    IWICStream* stream = nullptr;
    IWICBitmapEncoder* encoder = nullptr;
    IWICBitmapFrameEncode* frame = nullptr;
    IPropertyBag2* options = nullptr;
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    const UINT stride = UINT(width) * 3;
    bool written = SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                              IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))) &&
                   SUCCEEDED(factory->CreateStream(&stream)) &&
                   SUCCEEDED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) &&
                   SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
                   SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
                   SUCCEEDED(encoder->CreateNewFrame(&frame, &options)) && SUCCEEDED(frame->Initialize(options)) &&
                   SUCCEEDED(frame->SetSize(UINT(width), UINT(height))) &&
                   SUCCEEDED(frame->SetPixelFormat(&format)) && IsEqualGUID(format, GUID_WICPixelFormat24bppBGR) &&
                   SUCCEEDED(frame->WritePixels(UINT(height), stride, stride * UINT(height), bgr.data())) &&
                   SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
    Release(options);
    Release(frame);
    Release(encoder);
    Release(stream);
    Release(factory);
    if (SUCCEEDED(started)) CoUninitialize();
    return written;
}

}  // namespace

// The system's encoder writes to a path, not to an open file.
bool WritePng(std::FILE*, int, int, const uint8_t*, const PaletteEntry*) { return false; }

bool WritePngFile(const char* path, int width, int height, const uint8_t* pixels, const PaletteEntry* palette) {
    if (path == nullptr || pixels == nullptr || palette == nullptr || width <= 0 || height <= 0) return false;
    std::vector<BYTE> bgr(size_t(width) * size_t(height) * 3);
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
        const PaletteEntry& colour = palette[pixels[i]];
        bgr[i * 3] = colour.blue;
        bgr[i * 3 + 1] = colour.green;
        bgr[i * 3 + 2] = colour.red;
    }
    const std::wstring widePath = Wide(path);
    if (widePath.empty()) return false;
    if (Encode(widePath, width, height, bgr)) return true;
    DeleteFileW(widePath.c_str());
    return false;
}

bool IsPngPath(const char* path) {
    size_t length = std::strlen(path);
    if (length < 4) return false;
    const char* extension = path + length - 4;
    return extension[0] == '.' && std::tolower(static_cast<unsigned char>(extension[1])) == 'p' &&
           std::tolower(static_cast<unsigned char>(extension[2])) == 'n' &&
           std::tolower(static_cast<unsigned char>(extension[3])) == 'g';
}
