// The three full-screen pictures: title, crash and escape, each 640 x 480 with its own palette.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "font_face.h"
#include "palette.h"
#include "platform/contract/display.h"

constexpr int kScreenWidth = screenWidth;
constexpr int kScreenHeight = screenHeight;

struct ScreenPicture {
    std::vector<uint8_t> pixels;  // 640 * 480 indices, top row first
    Palette palette;
};

enum class Screen { Title, Retry, End };

// False with a message when the text cannot be rendered.
bool PaintScreen(Screen which, FT_Face face, ScreenPicture& out, std::string& error);

// The Windows installer's side picture, width x height: the title picture's night over the maze
// with the craft, without its words, cut to a tall strip about the craft and fitted to the size.
void PaintSidePicture(int width, int height, ScreenPicture& out);
