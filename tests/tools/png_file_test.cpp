// The PNG writer the icons and the screenshot go through: what it writes reads back as the same
// pixels, and pixels that do not make the picture it is asked for are refused whole.
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "platform/files/png_encode.h"

namespace {

// Reads PNG bytes back as 8-bit RGBA; empty when libpng cannot.
std::vector<uint8_t> ReadBack(const std::vector<uint8_t>& bytes, int& width, int& height) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    width = int(image.width);
    height = int(image.height);
    return pixels;
}

TEST(PngFile, WhatIsWrittenReadsBackTheSame) {
    // Two pixels: an opaque red and a half-clear blue, and the same as RGB.
    const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 0, 255, 128};
    std::vector<uint8_t> png;
    std::string error;
    ASSERT_TRUE(EncodePng(2, 1, 4, rgba, png, error)) << error;
    int width = 0, height = 0;
    EXPECT_EQ(ReadBack(png, width, height), rgba);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 1);

    const std::vector<uint8_t> rgb = {10, 20, 30, 40, 50, 60};
    ASSERT_TRUE(EncodePng(1, 2, 3, rgb, png, error)) << error;
    EXPECT_EQ(ReadBack(png, width, height), (std::vector<uint8_t>{10, 20, 30, 255, 40, 50, 60, 255}));
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 2);
}

TEST(PngFile, PixelsThatDoNotMakeThePictureAreRefused) {
    const struct {
        const char* what;
        int width, height, channels;
        size_t bytes;
    } cases[] = {
        {"one byte short", 2, 2, 4, 15},
        {"one byte over", 2, 2, 3, 13},
        {"no width", 0, 2, 4, 0},
        {"a negative height", 2, -1, 4, 8},
        {"grey and alpha, which the icons never are", 2, 2, 2, 8},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> png = {1, 2, 3};
        std::string error;
        EXPECT_FALSE(EncodePng(c.width, c.height, c.channels, std::vector<uint8_t>(c.bytes, 7), png, error)) << c.what;
        EXPECT_TRUE(png.empty()) << c.what;
        EXPECT_NE(error.find("PNG: the pixels do not match"), std::string::npos) << c.what << ": " << error;
    }
}

}  // namespace
