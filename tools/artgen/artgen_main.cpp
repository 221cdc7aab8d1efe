// brindlemoor-artgen [--font PATH] [--icons ICONDIR] OUTDIR: paints the game's artwork into
// OUTDIR/BITMAPS and OUTDIR/FONTS, the sounds into OUTDIR/SOUNDS, the window's icon into
// OUTDIR/ICONS, and with --icons the desktop icons into ICONDIR/hicolor/SIZExSIZE/apps/brindlemoor.png,
// the Windows programs' icon into ICONDIR/brindlemoor.ico, the page's, for a phone's home screen,
// into ICONDIR/web/icon-SIZE.png, and the Windows installer's side picture into
// ICONDIR/installer-side.bmp (and twice its size, for high-DPI screens, -2x). Exits with 1 and a
// message, leaving no partial file, on any failure.
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "artwork.h"
#include "font_face.h"
#include "icons.h"
#include "platform/files/bmp_encode.h"
#include "screens.h"
#include "platform/files/png_encode.h"

namespace {

void PrintUsage(std::FILE* out) {
    std::fprintf(out,
                 "usage: brindlemoor-artgen [--font PATH] [--icons ICONDIR] OUTDIR\n"
                 "       brindlemoor-artgen --help\n"
                 "Paints the game's artwork into OUTDIR/BITMAPS, OUTDIR/FONTS and OUTDIR/ICONS.\n"
                 "  --font PATH     the font the HUD font is rendered from (default %s)\n"
                 "  --icons ICONDIR also the desktop icons, ICONDIR/hicolor/SIZExSIZE/apps/brindlemoor.png,\n"
                 "                  the Windows icon and the page's, ICONDIR/web/icon-SIZE.png\n",
                 kDefaultFontPath);
}

bool BuildDesktopIcons(std::vector<ArtworkFile>& files, std::string& error) {
    for (int size : kIconSizes) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        ArtworkFile icon{"hicolor/" + name + "/apps/brindlemoor.png", {}};
        if (!EncodePng(size, size, 4, PaintIcon(size), icon.bytes, error, 9)) return false;
        files.push_back(std::move(icon));
    }
    for (int size : kPageIconSizes) {
        ArtworkFile icon{"web/icon-" + std::to_string(size) + ".png", {}};
        if (!EncodePng(size, size, 4, PaintIcon(size), icon.bytes, error, 9)) return false;
        files.push_back(std::move(icon));
    }
    ArtworkFile windowsIcon{"brindlemoor.ico", {}};
    const std::vector<int> sizes(std::begin(kWindowsIconSizes), std::end(kWindowsIconSizes));
    if (!EncodeWindowsIcon(sizes, windowsIcon.bytes, error)) return false;
    files.push_back(std::move(windowsIcon));
    // The size the installer's welcome and finish pages show at 100 % (164 x 314), and twice it.
    for (int scale : {1, 2}) {
        ScreenPicture side;
        PaintSidePicture(164 * scale, 314 * scale, side);
        files.push_back({scale == 1 ? "installer-side.bmp" : "installer-side-2x.bmp",
                         EncodeBitmap8(164 * scale, 314 * scale, side.pixels.data(), side.palette.data())});
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string fontPath = kDefaultFontPath;
    std::string outDir, iconDir;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            PrintUsage(stdout);
            return 0;
        } else if (std::strcmp(argv[i], "--font") == 0 && i + 1 < argc) {
            fontPath = argv[++i];
        } else if (std::strcmp(argv[i], "--icons") == 0 && i + 1 < argc) {
            iconDir = argv[++i];
        } else if (argv[i][0] == '-' || !outDir.empty()) {
            // An option given last, without its value, fails the i + 1 < argc test above and ends
            // here too, like an unknown option or a second OUTDIR.
            PrintUsage(stderr);
            return 1;
        } else {
            outDir = argv[i];
        }
    }
    if (outDir.empty()) {
        PrintUsage(stderr);
        return 1;
    }
    std::vector<ArtworkFile> files;
    std::string error;
    std::vector<ArtworkFile> icons;
    // The order matters: || stops at the first failure, so nothing is written unless both lists
    // could be built. The two writes are separate, and a failure in the second doesn't take back
    // the artwork already under outDir.
    if (!BuildArtwork(fontPath, files, error) || (!iconDir.empty() && !BuildDesktopIcons(icons, error)) ||
        !WriteArtwork(outDir, files, error) || (!iconDir.empty() && !WriteArtwork(iconDir, icons, error))) {
        std::fprintf(stderr, "brindlemoor-artgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
