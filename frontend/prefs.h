// The preferences file "tralv.prefs": the Overlay and Window checkboxes as 23 bytes,
// 'O' ' ' '(' flag ')' '\n', 'W' ' ' '(' flag ')' '\n', 'Q' ' ' '(' ')' '\n', each flag
// 32 bits big-endian. Reading the bytes is kept apart from the GUI, so that any buffer can
// be fed to it.
#ifndef TRALVIN_FRONTEND_PREFS_H
#define TRALVIN_FRONTEND_PREFS_H

#include <cstddef>
#include <cstdint>
#include <vector>

enum { PREFS_SIZE = 23 };

// One flag the file sets: key 'O' (Overlay) or 'W' (Window), and its value (non-zero:
// selected).
struct prefs_setting {
    char key;
    int32_t value;
};

// The settings of a file's bytes, in file order. Bytes are taken one by one until 'Q' or the
// end: 'O' and 'W' are followed by two bytes that are skipped, the 4-byte flag and two more
// bytes; any other byte is skipped. A flag cut short by the end sets nothing.
std::vector<prefs_setting> prefs_parse(const uint8_t* data, size_t size);

// The file's 23 bytes for the two flags.
void prefs_format(int32_t overlay, int32_t winplay, uint8_t out[PREFS_SIZE]);

#endif
