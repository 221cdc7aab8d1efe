// Puts the artwork together: which picture goes into which file with which palette.
#include "artwork.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "craft.h"
#include "font.h"
#include "font_face.h"
#include "palette.h"
#include "platform/bmp_encode.h"
#include "screens.h"
#include "textures.h"

namespace {

ArtworkFile Bitmap(const char* name, int width, int height, const std::vector<uint8_t>& pixels, const Palette& palette) {
    return ArtworkFile{std::string("BITMAPS/") + name, EncodeBitmap8(width, height, pixels.data(), palette.data())};
}

}  // namespace

bool BuildArtwork(const std::string& fontPath, std::vector<ArtworkFile>& files, std::string& error) {
    FontFace font;
    if (!font.Open(fontPath, error)) return false;
    files.clear();
    const Palette& game = GamePalette();

    std::vector<uint8_t> left = PaintCraft(kBankLeft), leftFast = PaintCraft(kBankLeftFast);
    files.push_back(Bitmap("falcon2Normal.bmp", kCraftWidth, kCraftHeight, PaintCraft(kBankLevel), game));
    files.push_back(Bitmap("falconLeft.bmp", kCraftWidth, kCraftHeight, left, game));
    files.push_back(Bitmap("falconLeftFast.bmp", kCraftWidth, kCraftHeight, leftFast, game));
    files.push_back(Bitmap("falconRight.bmp", kCraftWidth, kCraftHeight, MirrorCraft(left), game));
    files.push_back(Bitmap("falconRightFast.bmp", kCraftWidth, kCraftHeight, MirrorCraft(leftFast), game));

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
    for (const auto& s : screens) {
        ScreenPicture picture;
        if (!PaintScreen(s.screen, font.Face(), picture, error)) return false;
        files.push_back(Bitmap(s.name, kScreenWidth, kScreenHeight, picture.pixels, picture.palette));
    }

    ArtworkFile fnt{"FONTS/Lucb21.fnt", {}};
    if (!BuildRasterFont(font.Face(), fnt.bytes, error)) return false;
    files.push_back(std::move(fnt));
    return true;
}

bool WriteArtwork(const std::string& root, const std::vector<ArtworkFile>& files, std::string& error) {
    namespace fs = std::filesystem;
    std::vector<std::string> written;
    auto discard = [&]() {
        for (const std::string& t : written) std::remove(t.c_str());
    };
    for (const ArtworkFile& f : files) {
        fs::path target = fs::path(root) / f.path;
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        if (ec) {
            error = "cannot create folder " + target.parent_path().string() + ": " + ec.message();
            discard();
            return false;
        }
        std::string temp = target.string() + ".part";
        FILE* out = std::fopen(temp.c_str(), "wb");
        bool ok = out != nullptr;
        if (out) {
            written.push_back(temp);
            ok = std::fwrite(f.bytes.data(), 1, f.bytes.size(), out) == f.bytes.size();
            ok = std::fclose(out) == 0 && ok;
        }
        if (!ok) {
            error = "cannot write " + temp;
            discard();
            return false;
        }
    }
    for (size_t i = 0; i < files.size(); i++) {
        fs::path target = fs::path(root) / files[i].path;
        if (std::rename(written[i].c_str(), target.string().c_str()) != 0) {
            error = "cannot move " + written[i] + " to " + target.string();
            for (size_t k = i; k < written.size(); k++) std::remove(written[k].c_str());
            return false;
        }
    }
    return true;
}
