// The windowed game's entry point: everything else happens in the framework's RunGame.
#include "platform/framework.h"

int main(int argc, char** argv) { return RunGame(argc, argv); }
