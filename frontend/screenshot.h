// Screenshots: the visible console picture written as a JPEG file named after the cartridge,
// taken on the Help key; with the launcher switch it becomes the launcher's preview sample.
#ifndef TRALVIN_FRONTEND_SCREENSHOT_H
#define TRALVIN_FRONTEND_SCREENSHOT_H

#include <cstdint>
#include <string>

// Writes the visible w x h picture of the frame buffer for the cartridge at path:
// "screenshots/" + file part + ".jpg", or in launcher mode "Velmora:samples/" + file part
// less its last four characters + ".smp". A file that cannot be written is reported on
// stderr and the run goes on.
void SaveScreenshot(const char* path);

// The volume name a screenshot of the cartridge at path goes to.
std::string screenshot_name(const char* path, int launcher_mode);

// Writes width x height pixels of three bytes (red, green, blue), rows from the top, as a
// baseline JPEG of the given quality to the host file path. 1 when written; 0 after a line
// on stderr ("can't open NAME", also for a path that is no regular file, or the library's
// reason why the file is incomplete).
int write_JPEG_file(const char* filename, int quality, const uint8_t* rgb, int width, int height);

#endif
