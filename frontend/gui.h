// The GUI: one window with the pictures, the Overlay and Window checkboxes that choose the
// display of the next run, the Load and Start buttons and a line of status text; and the
// preferences file that keeps the checkboxes from one session to the next.
#ifndef TRALVIN_FRONTEND_GUI_H
#define TRALVIN_FRONTEND_GUI_H

#include <string>

#include "frontend/host/host.h"

extern host_gui* app;
extern host_gui* window_o;
extern host_gui* message_o;  // the status text
extern host_gui* overlay_o;  // "Overlay"
extern host_gui* winplay_o;  // "Window"
extern host_gui* loadrom_o;
extern host_gui* startpce_o;

#define PREFS_FILE "tralv.prefs"

// Builds the application with its window and notifications: 1, or 0 when the application
// cannot be made (nothing of it is left then).
int InitGui(void);
// The file requester of the Load button, over the GUI window.
void InitASL(void);
// Disposes of the application and frees the requester (the end of the program).
void DisposeGui(void);

// The Load button: file requester, then the cartridge's load. 1 when loaded.
int LoadRom_Func(void);

// Sets the checkboxes from the file's first 4,096 bytes, through their notifications; a
// file that cannot be opened or is no regular file (a named pipe, a device, a folder)
// leaves them as they are, without waiting on it.
void LoadPrefs(const char* path);
// Writes the checkboxes' states; nothing is written when the file cannot be created or is
// no regular file.
void SavePrefs(const char* path);

// What the emulation run asks of the GUI; each does nothing while there is no GUI.
void gui_status(const char* text);
// Takes the checkboxes' states into overlay and winplay and puts the application to sleep.
void gui_run_begins(void);
// Wakes the application.
void gui_run_ends(void);
// Lets the sleeping GUI redraw.
void gui_refresh(void);

// The folder of the GUI's pictures: "gfxdata/" of the current directory, else the gfxdata
// folder in exe_dir, else "gfxdata/" (where the pictures are then missing).
std::string gui_picture_folder(const std::string& exe_dir);

void gui_reset_state(void);

#endif
