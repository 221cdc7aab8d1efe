// Frame composition: background, walls, the objects, the fire and its hit, the energy read-out and
// the craft picture, then the page swap.
#include "shell/frame.h"

#include "maze/level_tree.h"
#include "objects/scene_object.h"
#include "platform/framework.h"
#include "platform/kit.h"
#include "shell/game_state.h"

namespace {

constexpr uint32_t colourBackground = 7;
constexpr uint32_t colourHud = 1;
constexpr uint32_t colourBeamEdge = 186;
constexpr uint32_t colourCraftKey = 215;

void DrawBeams() {
    SetColor(colourHud);
    DrawLine(305, 350, 320, 280);
    DrawLine(335, 350, 320, 280);
    SetColor(colourBeamEdge);
    DrawLine(303, 350, 320, 280);
    DrawLine(307, 350, 320, 280);
    DrawLine(333, 350, 320, 280);
    DrawLine(337, 350, 320, 280);
}

// energy / 10 columns from x 500, rows 20 to 37.
void DrawEnergyBar() {
    const int32_t n = session.energy / 10;
    for (int32_t x = 500; x < 500 + n; x++) {
        for (int32_t row = 20; row <= 37; row++) FrameBuffer[row * framePitch + x] = (uint8_t)colourHud;
    }
}

}  // namespace

void DrawFrame() {
    SetBackColor(colourBackground);
    ClearDevice();
    BeginDirectAccess();

    session.farthestWallDepth = 0;
    bspRoot.DrawWalls();

    // The spin wraps at 360 (radians, not 2 pi), so the spinning objects jump a little each time
    // round, and the frame of the wrap does not advance.
    if (session.spinAngle > 360.0f) {
        session.spinAngle -= 360.0f;
    } else {
        session.spinAngle += 0.05f;
    }
    PlaceSpinningObjects(session.spinAngle);
    UpdateSceneObjects();

    if (session.firing == 1) {
        DrawBeams();
        ResolveShot();
    }

    SetColor(colourHud);
    DrawText(430, 20, "Energy");
    DrawEnergyBar();

    EndDirectAccess();
    PutBitmapTransparent(framework->drawDC, 120, 200, session.craftBitmap, colourCraftKey, 1);
    SwapBuffers(1);
}

void RestoreGamePalette() {
    FrameBuffer = framework->drawDC->surface;
    SetPalette(framework->drawDC, assets.texChromeMip->palette, 256, 0);
    RealizePalette(framework->drawDC, 256, 0, 1);
}
