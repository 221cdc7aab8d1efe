// Where the player's pictures folder is on the free desktops, worked out from the environment and
// the user-dirs.dirs file alone, so that every odd value can be tried without a desktop.
#pragma once

#include <string>

// The value of the last XDG_PICTURES_DIR="..." line of a user-dirs.dirs file's text, with a
// leading $HOME replaced by home and backslash escapes taken: an absolute path, or "" when the
// text has none (a value that is neither $HOME/... nor /..., or that holds a NUL byte, counts as
// none).
std::string PicturesFromUserDirs(const std::string& text, const std::string& home);

// $XDG_PICTURES_DIR when it is an absolute path, else the user-dirs.dirs file's value, else
// HOME/Pictures; "" when there is no absolute HOME to go by. Null for a variable that is not set.
std::string PicturesFolderFrom(const char* picturesVariable, const char* home, const std::string& userDirsText);
