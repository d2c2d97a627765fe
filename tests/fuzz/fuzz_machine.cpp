// Fuzz target: the whole console on a cartridge image, driven as the front end drives it:
// load_rom on a file holding the input, system_init, audio_init(44100), system_reset, then a
// few frames with a reset after every lockup. The pad of frame f is the input's byte f from
// the end, so the image the loader sees is the input unchanged.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/io.h"
#include "core/loadrom.h"
#include "core/system.h"
#include "sound/sound.h"
#include "tests/fuzz/fuzz_file.h"
#include "video/render.h"

enum { FRAMES = 3 };

static void attach_frame_buffer(void)
{
    static std::vector<uint8_t> frame_buffer(FRAME_BUFFER_BYTES);
    render_attach_frame_buffer(frame_buffer.data());
    pixfmt = 7;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    attach_frame_buffer();
    if (!load_rom(fuzz_file_put(data, size)))
        return 0;
    system_init();
    audio_init(44100);
    system_reset();
    for (size_t f = 0; f < FRAMES; f++) {
        input.pad = f < size ? data[size - 1 - f] : 0;
        if (system_frame(0) == 0)
            system_reset();
    }
    system_shutdown();
    return 0;
}
