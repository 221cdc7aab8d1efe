// Crisp pixels at any window size, by the host's plan (platform/host/scaling.h): the frame blown up
// by nearest neighbour to a whole multiple of itself, every game pixel the same n x n block, then
// filtered linearly to the 4:3 letterbox, which blends nothing but the seams between blocks. At a
// window of exactly n times the frame there is no second step at all.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/host/scaling.h"

// Keeps the picture to show until the next one: width x height palette indices (pitch width) and
// the 256 colours of the host's table (ARGB) they are shown through, both the host's, which stay
// as they are until it presents again or closes the window (no copy is made).
void KeepCrispPicture(const uint8_t* pixels, const uint32_t* colours, int width, int height);

// Draws the kept picture into the host's letterbox of the renderer's output, and the bars around
// it in the renderer's draw colour (the rest of the output is not cleared: the picture covers it
// whole). The picture is expanded through its colours into frame (the window's streaming texture
// of the picture's size) and copied by nearest neighbour: straight to a letterbox that is a whole
// multiple of it, else into a render target of the planned multiple, filtered linearly from there
// to the letterbox. A renderer that draws on the processor (the software one, or OpenGL on a
// software rasteriser) instead has the picture fitted into the whole letterbox in one pass as it
// is expanded (the host's CrispFit), into a streaming texture of the letterbox's size that it
// copies pixel for pixel: the same picture to within two steps of a channel, without the
// renderer's two full passes. A picture already expanded is not expanded again (a redraw after a resize or an uncovered window). Without
// render targets it falls back to nearest neighbour straight to the letterbox. False when no
// picture is kept or it could not be expanded (nothing is drawn then).
bool ShowCrispPicture(SDL_Renderer* renderer, SDL_Texture* frame);

// The pixel format of the textures the picture is shown from: the host's colours are ARGB, and
// the same four bytes a pixel serve a window of 32-bit RGB (the top byte unused) where the software
// renderer copies into it, which then copies rows instead of converting each pixel's alpha.
uint32_t PictureTextureFormat(SDL_Renderer* renderer);

// True for an OpenGL renderer whose GL draws on the processor: a software rasteriser (Mesa's
// llvmpipe or softpipe, say) in a machine without a graphics driver.
bool OpenGlOnTheProcessor(SDL_Renderer* renderer);

// Lets go of the multiple's texture and forgets what the frame texture holds; called before the
// renderer or the frame texture is destroyed or reset. The kept picture stays.
void DropCrispScaling();

// Forgets the kept picture too (the window closes).
void ForgetCrispPicture();
