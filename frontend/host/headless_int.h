// What the headless back end's units share: the log of host calls and the reset of the
// GUI's part (host_headless.cpp, gui_headless.cpp).
#ifndef TRALVIN_HOST_HEADLESS_INT_H
#define TRALVIN_HOST_HEADLESS_INT_H

#include <string>

// Adds one line to the log that headless_log gives.
void headless_log_add(const std::string& line);
// The GUI back to program start: no application, no queued input or answers.
void headless_gui_reset(void);

#endif
