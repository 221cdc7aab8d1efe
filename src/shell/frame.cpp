// Frame composition: background, walls, the objects, the fire and its hit, the energy read-out and
// the craft picture, then the page swap.
#include "shell/frame.h"

#include "maze/level_tree.h"
#include "objects/scene_object.h"
#include "platform/contract/framework.h"
#include "platform/contract/kit.h"
#include "world/game_state.h"
#include "world/palette_roles.h"
#include "world/screen_layout.h"

namespace {

// Each gun's beam: a centre line with an edge line two pixels to either side at the base.
void DrawBeams() {
    SetColor(colourHud);
    DrawLine(beamLeftGunX, beamBaseY, beamTipX, beamTipY);
    DrawLine(beamRightGunX, beamBaseY, beamTipX, beamTipY);
    SetColor(colourBeamEdge);
    DrawLine(beamLeftGunX - 2, beamBaseY, beamTipX, beamTipY);
    DrawLine(beamLeftGunX + 2, beamBaseY, beamTipX, beamTipY);
    DrawLine(beamRightGunX - 2, beamBaseY, beamTipX, beamTipY);
    DrawLine(beamRightGunX + 2, beamBaseY, beamTipX, beamTipY);
}

// energy / 10 columns from the bar's left edge.
void DrawEnergyBar() {
    const int32_t n = session.energy / 10;
    for (int32_t x = energyBarX; x < energyBarX + n; x++) {
        for (int32_t row = energyBarTop; row <= energyBarBottom; row++) frameBuffer[row * screenPitch + x] = colourHud;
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
    DrawText(hudLabelX, hudLabelY, "Energy");
    DrawEnergyBar();

    EndDirectAccess();
    PutBitmapTransparent(framework->drawDC, craftX, craftY, session.craftBitmap, colourCraftKey, 1);
    SwapBuffers(1);
}

void RestoreGamePalette() {
    frameBuffer = framework->drawDC->surface;
    SetPalette(framework->drawDC, assets.texChromeMip->palette, 256, 0);
    RealizePalette(framework->drawDC, 256, 0, 1);
}
