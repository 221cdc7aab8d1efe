// brindlemoor-artgen [--font PATH] [--icons ICONDIR] OUTDIR: paints the game's artwork into
// OUTDIR/BITMAPS and OUTDIR/FONTS, the window's icon into OUTDIR/ICONS, and with --icons the
// desktop icons into ICONDIR/hicolor/SIZExSIZE/apps/brindlemoor.png. Exits with 1 and a message,
// leaving no partial file, on any failure.
#include <cstdio>
#include <cstring>
#include <string>

#include "artwork.h"
#include "font_face.h"
#include "icons.h"
#include "png_file.h"

namespace {

const char usageText[] = "usage: brindlemoor-artgen [--font PATH] [--icons ICONDIR] OUTDIR\n";

bool BuildDesktopIcons(std::vector<ArtworkFile>& files, std::string& error) {
    for (int size : kIconSizes) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        ArtworkFile icon{"hicolor/" + name + "/apps/brindlemoor.png", {}};
        if (!EncodePng(size, size, 4, PaintIcon(size), icon.bytes, error)) return false;
        files.push_back(std::move(icon));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string fontPath = kDefaultFontPath;
    std::string outDir, iconDir;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--font") == 0 && i + 1 < argc) {
            fontPath = argv[++i];
        } else if (std::strcmp(argv[i], "--icons") == 0 && i + 1 < argc) {
            iconDir = argv[++i];
        } else if (argv[i][0] == '-' || !outDir.empty()) {
            std::fputs(usageText, stderr);
            return 1;
        } else {
            outDir = argv[i];
        }
    }
    if (outDir.empty()) {
        std::fputs(usageText, stderr);
        return 1;
    }
    std::vector<ArtworkFile> files;
    std::string error;
    std::vector<ArtworkFile> icons;
    if (!BuildArtwork(fontPath, files, error) || (!iconDir.empty() && !BuildDesktopIcons(icons, error)) ||
        !WriteArtwork(outDir, files, error) || (!iconDir.empty() && !WriteArtwork(iconDir, icons, error))) {
        std::fprintf(stderr, "brindlemoor-artgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
