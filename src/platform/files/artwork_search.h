// Finding the artwork, for the kit (whose contract, kit.h, offers these to the game too) and for
// the sounds and the window's icon.
#pragma once

#include <cstddef>
#include <string>

// name as given (current directory), then ROOT/folder/name for the kit's root path, then
// $BRINDLEMOOR_ROOT/folder/name. Writes the path found; false when none exists (or it does not fit
// in pathSize bytes).
bool FindArtworkFile(const char* name, const char* folder, char* path, size_t pathSize);
void SetKitRootPath(const char* root);  // replaces the root found from the executable's location
const char* KitRootPath();

// FindArtworkFile with no bound on the path's length.
// Finds name under folder ("BITMAPS", "FONTS", "SOUNDS", "ICONS") as FindArtworkFile does. False
// when no regular file is found; why (when given) is then "not a regular file" when something else
// holds one of the names, else "".
bool FindArtworkPath(const char* name, const char* folder, std::string* path, const char** why);

// Artwork a program carries inside itself (the libretro core is one file to install), found
// before any file is looked for: folder ("BITMAPS", ...), the file's name and its bytes.
struct BuiltInArtworkFile {
    const char* folder;
    const char* name;
    const unsigned char* data;
    size_t size;
};
// The files stay where they are for as long as they are in use; null (or no files) for none.
void UseBuiltInArtwork(const BuiltInArtworkFile* files, size_t count);
// The built-in file of that name in that folder; null when there is none.
const BuiltInArtworkFile* FindBuiltInArtwork(const char* name, const char* folder);
