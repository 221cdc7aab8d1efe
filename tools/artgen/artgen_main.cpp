// brindlemoor-artgen [--font PATH] OUTDIR: paints the game's artwork into OUTDIR/BITMAPS and
// OUTDIR/FONTS. Exits with 1 and a message, leaving no partial file, on any failure.
#include <cstdio>
#include <cstring>
#include <string>

#include "artwork.h"
#include "font_face.h"

int main(int argc, char** argv) {
    std::string fontPath = kDefaultFontPath;
    std::string outDir;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--font") == 0 && i + 1 < argc) {
            fontPath = argv[++i];
        } else if (argv[i][0] == '-' || !outDir.empty()) {
            std::fprintf(stderr, "usage: brindlemoor-artgen [--font PATH] OUTDIR\n");
            return 1;
        } else {
            outDir = argv[i];
        }
    }
    if (outDir.empty()) {
        std::fprintf(stderr, "usage: brindlemoor-artgen [--font PATH] OUTDIR\n");
        return 1;
    }
    std::vector<ArtworkFile> files;
    std::string error;
    if (!BuildArtwork(fontPath, files, error) || !WriteArtwork(outDir, files, error)) {
        std::fprintf(stderr, "brindlemoor-artgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
