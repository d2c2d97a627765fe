// Fuzz target: the preferences file's reader on any bytes a tralv.prefs may hold: every
// setting it gives names one of the two checkboxes, and reading never passes the end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "frontend/prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<prefs_setting> settings = prefs_parse(data, size);
    // Each setting takes a key and four flag bytes of the file.
    if (settings.size() > size / 5) std::abort();
    for (const prefs_setting& s : settings)
        if (s.key != 'O' && s.key != 'W') std::abort();
    return 0;
}
