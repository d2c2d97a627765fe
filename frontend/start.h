// Program start and shutdown: the front end's state record, the frame buffer that the
// renderer draws into, host set-up and tear-down, and the command line.
#ifndef TRALVIN_FRONTEND_START_H
#define TRALVIN_FRONTEND_START_H

#include <string>

#include "frontend/host/host.h"
#include "frontend/video.h"

struct project_state {
    host_file_requester* asl_request;  // the Load button's file requester
    host_vlayer* vlayer_handle;        // the overlay while one exists
    uint8_t* overlay_base;             // the locked overlay's memory, refreshed every frame
    std::string rom_path;
    int gui_mode;
    int launcher_mode;  // after "-velmora"
    int rom_loaded;
    int emu_running;
    int overlay;
    int winplay;  // window play, always together with overlay
    int reinit;   // the next run reloads rom_path and re-initialises
    int win_width, win_height, win_left, win_top;
    int ignore_resize;  // the next size message came from a size key
};

extern project_state project1;
// Element 1 describes the frame buffer for the blitter.
extern rtg_pixmap* rtgbitmap[2];

// 0 when ready; otherwise the exit status, after CleanUp.
int InitSystem(void);
// Prints the message if given and releases everything that was acquired.
void CleanUp(const char* message);
// 1 when path names a readable regular file, tested without opening it (a named pipe would
// wait for a writer): what both the command line and the Load button ask of a cartridge.
int cartridge_accessible(const char* path);
// The whole program; the result is the exit status: 1 when the display cannot be opened or
// the cartridge cannot be read or loaded, else 0.
int tralvin_main(int argc, char** argv);

// Back to the program-start state of every front-end record (tests run several programs).
void frontend_reset(void);

#endif
