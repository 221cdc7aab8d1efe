// Puts the artwork together: which picture goes into which file with which palette.
#include "artwork.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "craft.h"
#include "font.h"
#include "font_face.h"
#include "icons.h"
#include "palette.h"
#include "platform/files/bmp_encode.h"
#include "platform/files/wav_file.h"
#include "screens.h"
#include "sounds.h"
#include "textures.h"

namespace {

// Builds the artwork in memory as a list of relative paths with encoded bytes, and separately puts
// such a list on disk. BuildArtwork and WriteArtwork don't call each other; the caller passes the
// list along, so a failed build can stop before the disk is touched. WriteArtwork goes over the
// list in passes: write temporary files, move old files aside, move new ones in, delete the old
// ones. One index stands for the same file in the list, the targets and the temporary names.
ArtworkFile Bitmap(const char* name, int width, int height, const std::vector<uint8_t>& pixels,
                   const Palette& palette) {
    return ArtworkFile{std::string("BITMAPS/") + name, EncodeBitmap8(width, height, pixels.data(), palette.data())};
}

}  // namespace

// The font is opened before the list is cleared, so a font that fails to open leaves the caller's
// list as it was. A later failure leaves a partly filled list, so the result has to be checked
// before the files are used.
bool BuildArtwork(const std::string& fontPath, std::vector<ArtworkFile>& files, std::string& error) {
    FontFace font;
    if (!font.Open(fontPath, error)) return false;
    files.clear();
    const Palette& game = GamePalette();

    // The two left banks are kept because the right banks are mirrored from them, which makes both
    // sides match pixel for pixel.
    std::vector<uint8_t> left = PaintCraft(kBankLeft), leftFast = PaintCraft(kBankLeftFast);
    files.push_back(Bitmap("falcon2Normal.bmp", kCraftWidth, kCraftHeight, PaintCraft(kBankLevel), game));
    files.push_back(Bitmap("falconLeft.bmp", kCraftWidth, kCraftHeight, left, game));
    files.push_back(Bitmap("falconLeftFast.bmp", kCraftWidth, kCraftHeight, leftFast, game));
    files.push_back(Bitmap("falconRight.bmp", kCraftWidth, kCraftHeight, MirrorCraft(left), game));
    files.push_back(Bitmap("falconRightFast.bmp", kCraftWidth, kCraftHeight, MirrorCraft(leftFast), game));

    // The same pixels feed two files: the full-size picture goes out with its own palette, the mip
    // chain built from it with the game palette.
    std::vector<uint8_t> chrome = PaintChrome();
    files.push_back(Bitmap("chrome.bmp", kTextureSize, kTextureSize, chrome, ChromePalette()));
    files.push_back(Bitmap("bumpy.bmp", kTextureSize, kTextureSize, PaintBumpy(), game));
    files.push_back(Bitmap("hippertl.bmp", kTextureSize, kTextureSize, PaintHippertl(), game));
    files.push_back(Bitmap("drops.bmp", kTextureSize, kTextureSize, PaintDrops(), game));
    files.push_back(Bitmap("stars.bmp", kTextureSize, kTextureSize, PaintStars(), game));
    files.push_back(Bitmap("chrome_m.bmp", kMipWidth, kMipHeight, BuildChromeMipChain(chrome), game));

    const struct {
        Screen screen;
        const char* name;
    } screens[] = {{Screen::Title, "deathstr.bmp"}, {Screen::Retry, "retry.bmp"}, {Screen::End, "end.bmp"}};
    // Each screen brings a palette of its own along with its pixels, so the game palette is not
    // used here.
    for (const auto& s : screens) {
        ScreenPicture picture;
        if (!PaintScreen(s.screen, font.Face(), picture, error)) return false;
        files.push_back(Bitmap(s.name, kScreenWidth, kScreenHeight, picture.pixels, picture.palette));
    }

    ArtworkFile fnt{"FONTS/Lucb21.fnt", {}};
    if (!BuildRasterFont(font.Face(), fnt.bytes, error)) return false;
    files.push_back(std::move(fnt));

    for (const SynthesisedSound& sound : SynthesiseSounds()) {
        files.push_back(ArtworkFile{"SOUNDS/" + sound.file,
                                    EncodeWav16(sound.samples.data(), sound.samples.size(), 1, soundFileRate)});
    }
    // The score is text and is stored as its plain characters, without a terminating zero.
    const std::string score = MusicScore();
    files.push_back(ArtworkFile{"SOUNDS/music.score", std::vector<uint8_t>(score.begin(), score.end())});

    files.push_back(ArtworkFile{"ICONS/brindlemoor.bmp",
                                EncodeBitmap32(kWindowIconSize, kWindowIconSize, PaintIcon(kWindowIconSize))});
    return true;
}

bool RenameWithTheSystem(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool WriteArtwork(const std::string& root, const std::vector<ArtworkFile>& files, std::string& error,
                  RenameFile rename) {
    namespace fs = std::filesystem;
    std::vector<std::string> targets, parts;
    for (const ArtworkFile& f : files) {
        targets.push_back((fs::path(root) / f.path).string());
        parts.push_back(targets.back() + ".part");
    }
    // The results are ignored on purpose: a path that does not exist is simply passed over, so
    // undo can hand in temporary names that have already been moved.
    auto removeAll = [](const std::vector<std::string>& paths) {
        for (const std::string& path : paths) std::remove(path.c_str());
    };

    // Every new file under its temporary name first.
    for (size_t i = 0; i < files.size(); i++) {
        std::error_code ec;
        fs::create_directories(fs::path(targets[i]).parent_path(), ec);
        if (ec) {
            error = "cannot create folder " + fs::path(targets[i]).parent_path().string() + ": " + ec.message();
            // File i has no temporary file yet, so only the earlier ones go: a failure at i = 2
            // removes 0 and 1.
            removeAll(std::vector<std::string>(parts.begin(), parts.begin() + long(i)));
            return false;
        }
        FILE* out = std::fopen(parts[i].c_str(), "wb");
        bool ok = out != nullptr;
        if (out) {
            ok = std::fwrite(files[i].bytes.data(), 1, files[i].bytes.size(), out) == files[i].bytes.size();
            // The close comes first in the expression so that it happens even after a short write.
            // Its result counts too, because buffered bytes may only reach the disk here.
            ok = std::fclose(out) == 0 && ok;
        }
        if (!ok) {
            error = "cannot write " + parts[i];
            // One more than above, since file i itself may be half written: a failure at i = 2
            // removes 0, 1 and 2.
            removeAll(std::vector<std::string>(parts.begin(), parts.begin() + long(i) + 1));
            return false;
        }
    }

    // Then the old files aside and the new ones into place. On a failure, what was moved goes back.
    std::vector<size_t> setAside, placed;
    // The order matters: the new files leave their names first, so that the old ones can be moved
    // back to names that are free.
    auto undo = [&]() {
        for (size_t i : placed) std::remove(targets[i].c_str());
        for (size_t i : setAside) rename(targets[i] + ".old", targets[i]);
        removeAll(parts);
    };
    for (size_t i = 0; i < files.size(); i++) {
        std::error_code ec;
        // A file with no predecessor is not recorded in setAside, so undo only deletes its new
        // version.
        if (!fs::exists(targets[i], ec)) continue;
        if (!rename(targets[i], targets[i] + ".old")) {
            error = "cannot move " + targets[i] + " aside to " + targets[i] + ".old";
            undo();
            return false;
        }
        setAside.push_back(i);
    }
    // By now the old files found have left their names. That matters because std::rename replaces
    // an existing file on POSIX systems but fails on Windows.
    for (size_t i = 0; i < files.size(); i++) {
        if (!rename(parts[i], targets[i])) {
            error = "cannot move " + parts[i] + " to " + targets[i];
            undo();
            return false;
        }
        placed.push_back(i);
    }
    // The old copies are the way back, so they go only after the last move has succeeded.
    for (size_t i : setAside) std::remove((targets[i] + ".old").c_str());
    return true;
}
