// tralvin: plays a Genesis / Mega Drive cartridge image on a screen of its own, a full-screen
// overlay or a window (-overlay, -winplay); Esc stops.
#include "frontend/start.h"

int main(int argc, char** argv) { return tralvin_main(argc, argv); }
