/*
 * Writes the running game to a StateWriter and reads it back from a StateReader in one fixed
 * order, so a change to either routine needs the same change in the other. Loading reads each
 * group into copies and checks it; the live globals change only when the reader says it is
 * applying, so any other pass is purely a check. Pointers to pictures and textures travel as
 * positions in small tables, which both sides rebuild from the artwork loaded at the time.
 */
#include "shell/saved_game.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "maze/wall_textures.h"
#include "objects/scene_object.h"
#include "platform/contract/display.h"
#include "platform/contract/saved_state.h"
#include "world/game_state.h"

namespace {

// The pictures the craft is drawn with, and the textures a wall piece is drawn with; first the
// null before start-up loaded them.
constexpr int craftPictures = 6;
constexpr int wallTexturesKept = 6;

// An entry's position in this table is what a saved state holds, so reordering the entries would
// give existing states another picture. It is filled at each call because start-up sets the assets
// pointers.
void CraftPictures(const BitmapRecord* (&pictures)[craftPictures]) {
    const BitmapRecord* all[craftPictures] = {
        nullptr, assets.craftNormal, assets.craftLeft, assets.craftLeftFast, assets.craftRight, assets.craftRightFast};
    for (int i = 0; i < craftPictures; ++i) pictures[i] = all[i];
}

void WallTextures(const uint8_t* (&textures)[wallTexturesKept]) {
    // Chrome is the one entry reached through its bitmap record, so the record is tested for null
    // before its surface is read.
    const uint8_t* all[wallTexturesKept] = {nullptr,
                                            assets.texChrome != nullptr ? assets.texChrome->surface : nullptr,
                                            wallTextures.starsPixels,
                                            wallTextures.dropsPixels,
                                            wallTextures.hippertlPixels,
                                            wallTextures.bumpyPixels};
    for (int i = 0; i < wallTexturesKept; ++i) textures[i] = all[i];
}

// Position 0 stands both for null and for a pointer the table lacks, so such a pointer comes back
// from a load as null. The first match wins, so null gives 0 even while other entries are still
// null.
template <typename T, int n>
uint32_t IndexOf(const T* (&table)[n], const T* pointer) {
    for (int i = 0; i < n; ++i) {
        if (table[i] == pointer) return uint32_t(i);
    }
    return 0;
}

bool Finite(const float* values, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (!std::isfinite(values[i])) return false;
    }
    return true;
}

bool Finite(const Point3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Raw blocks go with their size first: a state of another layout is refused, not misread.
template <typename T>
void WriteBlock(StateWriter& out, const T& block) {
    out.Value(uint32_t(sizeof block));
    out.Value(block);
}

template <typename T>
bool ReadBlock(StateReader& in, T* block, const char* what) {
    uint32_t size = 0;
    if (!in.Value(&size)) return false;
    // Stops before the block itself is read: taking the wrong number of bytes would shift every
    // value after it.
    if (size != sizeof *block) return in.Fail(std::string("the state's ") + what + " has another layout");
    return in.Value(block);
}

// What drawing and the object steps rely on: counts within the arrays, a visible anchor on the
// screen, a kind the game knows, numbers that are numbers.
bool SafeObject(const SceneObject& object) {
    if (object.triangleCount < 0 || object.triangleCount > meshCapacity) return false;
    if (object.faceCount < 0 || object.faceCount > meshCapacity) return false;
    if (object.kind != Pickup && object.kind != Target && object.kind != Guardian) return false;
    if (object.anchorVisible != 0 && (object.anchorX < 0 || object.anchorX >= screenWidth)) return false;
    // These loops take the whole arrays, not just the first triangleCount or faceCount entries, so
    // a bad number beyond the counts is refused too.
    for (const MeshTriangle& triangle : object.triangles) {
        for (const Point3& p : triangle.p) {
            if (!Finite(p)) return false;
        }
    }
    for (const Point3& normal : object.normals) {
        if (!Finite(normal)) return false;
    }
    return Finite(object.location) && Finite(object.faceKeys, meshCapacity) && std::isfinite(object.sinAngle) &&
           std::isfinite(object.cosAngle);
}

// Read into staged first, put in place only when applying.
bool ReadObjects(StateReader& in, SceneObject* objects, SceneObject* staged, int count) {
    for (int i = 0; i < count; ++i) {
        if (!ReadBlock(in, &staged[i], "object") ||
            !in.Check(SafeObject(staged[i]), "an object the game cannot draw")) {
            return false;
        }
    }
    if (in.Applying()) {
        for (int i = 0; i < count; ++i) objects[i] = staged[i];
    }
    return true;
}

}  // namespace

void SaveGameState(StateWriter& out) {
    const BitmapRecord* pictures[craftPictures];
    CraftPictures(pictures);
    const uint8_t* textures[wallTexturesKept];
    WallTextures(textures);

    out.Tag("GAME");
    WriteBlock(out, player);
    out.Value(session.energy);
    out.Value(session.guardianHitsLeft);
    out.Value(session.firing);
    out.Value(session.exitUnlocked);
    out.Value(session.mipMapped);
    out.Value(IndexOf(pictures, static_cast<const BitmapRecord*>(session.craftBitmap)));
    out.Value(session.spinAngle);
    out.Value(session.farthestWallDepth);
    for (const SceneObject& object : targets) WriteBlock(out, object);
    for (const SceneObject& object : pickups) WriteBlock(out, object);
    WriteBlock(out, guardian);
    out.Value(fireCooldown);
    // The column tables go as bare bytes with no size first, so their length, 640 entries of four
    // bytes or 2560 bytes each, is part of the format.
    out.Bytes(columnDepth, sizeof columnDepth);
    out.Bytes(columnOwner, sizeof columnOwner);
    out.Value(IndexOf(textures, wallTextures.currentWallTexture));
}

bool LoadGameState(StateReader& in) {
    const BitmapRecord* pictures[craftPictures];
    CraftPictures(pictures);
    const uint8_t* textures[wallTexturesKept];
    WallTextures(textures);

    PlayerView readPlayer;
    GameSession readSession;
    uint32_t craft = 0;
    if (!in.Tag("GAME") || !ReadBlock(in, &readPlayer, "view")) return false;
    // Walks the whole view as a row of floats starting at position.x, which works only while
    // PlayerView holds nothing but floats. Its 80 bytes give a count of 80 / 4 = 20.
    if (!in.Check(Finite(&readPlayer.position.x, sizeof readPlayer / sizeof(float)), "a view that is not a number")) {
        return false;
    }
    // The chain stops at the first value that cannot be read. craft indexes the pictures table
    // further down, hence the limit craftPictures.
    if (!in.Value(&readSession.energy) || !in.Value(&readSession.guardianHitsLeft) || !in.Value(&readSession.firing) ||
        !in.Value(&readSession.exitUnlocked) || !in.Value(&readSession.mipMapped) ||
        !in.Index(&craft, craftPictures, "craft picture") || !in.Value(&readSession.spinAngle) ||
        !in.Value(&readSession.farthestWallDepth)) {
        return false;
    }
    // The energy bar is energy / 10 columns long: more than the most energy there is would run off
    // the screen. It never falls far below nothing in play (a shot takes it down a little past
    // empty at most), and a made-up state far below would have the next shot overflow it.
    if (!in.Check(readSession.energy <= maxEnergy && readSession.energy >= -maxEnergy && readSession.firing >= 0 &&
                      readSession.firing <= 1 && std::isfinite(readSession.spinAngle),
                  "a session the game cannot show")) {
        return false;
    }
    // Some 130 kB: kept off the stack.
    static SceneObject staged[targetCount + pickupCount + 1];
    // staged holds the targets, then the pickups, then the guardian in the last slot, read as a
    // group of one.
    if (!ReadObjects(in, targets, staged, targetCount) ||
        !ReadObjects(in, pickups, staged + targetCount, pickupCount) ||
        !ReadObjects(in, &guardian, staged + targetCount + pickupCount, 1)) {
        return false;
    }
    int32_t cooldown = 0;
    static uint32_t readDepth[screenWidth];
    static int32_t readOwner[screenWidth];
    uint32_t texture = 0;
    if (!in.Value(&cooldown) || !in.Bytes(readDepth, sizeof readDepth) || !in.Bytes(readOwner, sizeof readOwner) ||
        !in.Index(&texture, wallTexturesKept, "wall texture")) {
        return false;
    }
    for (int32_t owner : readOwner) {
        if (!in.Check(owner >= 0 && owner <= guardianId, "a column drawn by no object")) return false;
    }
    // Position 0 is a genuine null and is accepted. Any other position must lead to artwork that
    // is loaded now, or a null would silently replace it.
    if (!in.Check(pictures[craft] != nullptr || craft == 0, "a craft picture not loaded") ||
        !in.Check(textures[texture] != nullptr || texture == 0, "a wall texture not loaded")) {
        return false;
    }
    if (!in.Applying()) return true;
    player = readPlayer;
    // Set before the session is copied as a whole, or the default null would go with it. The cast
    // only removes the const that the lookup table added.
    readSession.craftBitmap = const_cast<BitmapRecord*>(pictures[craft]);
    session = readSession;
    fireCooldown = cooldown;
    std::memcpy(columnDepth, readDepth, sizeof columnDepth);
    std::memcpy(columnOwner, readOwner, sizeof columnOwner);
    wallTextures.currentWallTexture = textures[texture];
    return true;
}
