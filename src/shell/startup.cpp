// Start-up: loads the artwork, opens the 640 x 480 x 8 display, shows the title, builds the maze
// and hands over to the main loop.
#include "shell/startup.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "maze/level_tree.h"
#include "maze/wall_textures.h"
#include "platform/contract/display.h"
#include "platform/contract/framework.h"
#include "platform/contract/kit.h"
#include "platform/os/os.h"
#include "shell/artwork_loading.h"
#include "shell/frame.h"
#include "shell/outcomes.h"
#include "shell/game_reset.h"
#include "shell/player_control.h"
#include "shell/screens.h"
#include "shell/sound_cues.h"
#include "world/game_state.h"

namespace {

// Pairs a command-line word with a pointer to the DriverOptions member it clears, so a new switch
// needs only a new row in the table below.
struct DriverSwitch {
    const char* word;
    int32_t DriverOptions::*entry;
};

const DriverSwitch driverSwitches[] = {
    {"-nowindirect", &DriverOptions::allowWinDirect},
    {"-nodirectdraw", &DriverOptions::allowDirectDraw},
    {"-novga", &DriverOptions::allowVGA},
    {"-novgax", &DriverOptions::allowVGAX},
    {"-novbe", &DriverOptions::allowVBE},
    {"-nolinear", &DriverOptions::allowLinear},
    {"-novbeaf", &DriverOptions::allowVBEAF},
};

// A wall texture of the wrong shape would draw garbage or read past its pixels: refuse it.
void CheckTexture(const BitmapRecord* bitmap, const char* fileName, bool mipChain) {
    char requirement[128];
    // On failure CheckTextureBitmap leaves the end of a sentence in requirement, which the message
    // below joins on after "it".
    if (CheckTextureBitmap(bitmap, mipChain, requirement, sizeof requirement)) return;
    char message[256];
    std::snprintf(message, sizeof message, "%s is %d x %d pixels; it %s", fileName, static_cast<int>(bitmap->width),
                  static_cast<int>(bitmap->height), requirement);
    FatalError(message);
}

BitmapRecord* LoadTexture(const char* fileName, bool mipChain = false) {
    char missing[128];
    std::snprintf(missing, sizeof missing, "Couldn't find file %s", fileName);
    // Let go of when it is refused, as the game ends.
    std::unique_ptr<BitmapRecord, void (*)(BitmapRecord*)> bitmap(LoadBitmapOrFail(fileName, missing), UnloadBitmap);
    CheckTexture(bitmap.get(), fileName, mipChain);
    return bitmap.release();
}

TurnRotation MakeTurn(double angle) {
    return TurnRotation{static_cast<float>(std::sin(angle)), static_cast<float>(std::cos(angle))};
}

}  // namespace

DriverOptions driverOptions = {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 15};

void ParseDriverSwitches(int argc, char** argv) {
    // Starts at 1 to pass over the program name. A switch can only clear its entry, so repeats and
    // order make no difference, and a word that is not in the table is ignored.
    for (int i = 1; i < argc; i++) {
        for (const DriverSwitch& s : driverSwitches) {
            if (EqualIgnoringCase(argv[i], s.word)) driverOptions.*s.entry = 0;
        }
    }
}

void StartGame(int argc, char** argv) {
    AnswerPlayEvents();
    // Must come before ShowTitleScreen, which reports its picture through playNews; set any later,
    // the title would miss its sting.
    ListenForSoundCues();

    // The craft pictures. The first one's message names the picture without its extension.
    assets.craftNormal = LoadBitmapOrFail("falcon2Normal.bmp", "Couldn't find file falcon2Normal");
    assets.craftLeft = LoadBitmapOrFail("falconLeft.bmp", "Couldn't find file falconLeft.bmp");
    assets.craftLeftFast = LoadBitmapOrFail("falconLeftFast.bmp", "Couldn't find file falconLeftFast.bmp");
    assets.craftRight = LoadBitmapOrFail("falconRight.bmp", "Couldn't find file falconRight.bmp");
    assets.craftRightFast = LoadBitmapOrFail("falconRightFast.bmp", "Couldn't find file falconRightFast.bmp");
    session.craftBitmap = assets.craftNormal;

    // The wall textures, each recorded as soon as it is loaded.
    assets.texChrome = LoadTexture("chrome.bmp");
    wallTextures.currentWallTexture = assets.texChrome->surface;
    assets.texBumpy = LoadTexture("bumpy.bmp");
    wallTextures.bumpyPixels = assets.texBumpy->surface;
    assets.texHippertl = LoadTexture("hippertl.bmp");
    wallTextures.hippertlPixels = assets.texHippertl->surface;
    assets.texDrops = LoadTexture("drops.bmp");
    wallTextures.dropsPixels = assets.texDrops->surface;
    assets.texStars = LoadTexture("stars.bmp");
    wallTextures.starsPixels = assets.texStars->surface;
    assets.texChromeMip = LoadTexture("chrome_m.bmp", true);
    SliceMipChain(assets.texChromeMip->surface);
    TurnTexturesIntoColumns();

    Normalize(player.heading);

    // The words are applied before the options are handed over, and both steps come before
    // FrameworkInit, so the framework starts with the switched-off drivers already at 0.
    ParseDriverSwitches(argc, argv);
    SetDriverOptions(&driverOptions);

    framework = FrameworkInit("Brindlemoor");
    if (!framework) FatalError(ErrorMessage(LastResult()));

    // These go in after the artwork is loaded and framework is set, because OnModeSwitch and
    // OnSuspend lead to RestoreGamePalette, which reads both framework->drawDC and the palette of
    // texChromeMip.
    SetDrawCallback(DrawFrame);
    SetLogicCallback(LogicTick);
    SetKeyDownCallback(OnKeyDown);
    SetMouseDownCallback(OnMouseDown);
    SetModeSwitchCallback(OnModeSwitch);
    SetActivateCallback(OnActivate);
    SetSuspendCallback(OnSuspend);

    ModeInfo mode = {};
    if (!FindMode(&mode, screenWidth, screenHeight, 8)) FatalError("Unable to find 640x480x256 graphics mode!");
    if (!SetMode(&mode, 1, 2, 1)) FatalError(ErrorMessage(LastResult()));

    ShowTitleScreen();
    // The title screen returns with its own palette still in force, unlike the retry and end
    // screens, so the game's palette is put in here.
    RestoreGamePalette();

    DeviceContext* dc = framework->drawDC;
    if (dc->bitsPerPixel != 8) FatalError("Need Color Mode 256");

    BuildLevelTree();

    frameBuffer = dc->surface;
    // Divided as floats to keep the half: a MaxX of 639 gives a halfWidth of 319.5, and a MaxY of
    // 479 gives a halfHeight of 239.5.
    player.halfWidth = static_cast<float>(MaxX(dc)) / 2.0f;
    player.bottomRow = static_cast<float>(MaxY(dc));
    player.halfHeight = player.bottomRow / 2.0f;

    // LogicTick applies one of these per tick while a turn key is down. 0.03 radians is about 1.7
    // degrees and 0.1 about 5.7, so a full circle takes some 209 ticks, or 63 at the fast rate.
    player.turnLeft = MakeTurn(0.03);
    player.turnLeftFast = MakeTurn(0.1);
    player.turnRight = MakeTurn(-0.03);
    player.turnRightFast = MakeTurn(-0.1);

    assets.gameFont = LoadFontFile("Lucb21.fnt");
    if (!assets.gameFont) FailToLoad("Couldn't find font Lucb21.fnt!");
    // A font that loaded but cannot be made current ends the game without a message.
    if (!UseFont(assets.gameFont)) ExitGame(-1);

    TimerInit();
    if (SurfaceAccess(dc) != 2) FatalError("Cannot linearly access video memory!");

    // The first attempt begins through the same reset as each later one, once the maze and the
    // view are set up.
    ResetGame();
}

int GameMain(int argc, char** argv) {
    // Gives no result to test: a step that fails ends the game from inside StartGame, so the main
    // loop is entered only after a complete start-up.
    StartGame(argc, argv);
    return MainLoop();
}
