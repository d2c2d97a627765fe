// Fuzz target: the GUI's picture reader on whatever file a gfxdata/ folder holds: a picture of
// any size, plane count, compression and chunk order, truncated or malformed. A picture that
// decodes must have the size it claims.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "frontend/host/ilbm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ilbm_picture picture;
    if (ilbm_decode(data, size, &picture)) {
        size_t want = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 3;
        if (picture.width <= 0 || picture.height <= 0 || picture.rgb.size() != want) std::abort();
    } else if (!picture.rgb.empty() || picture.width != 0 || picture.height != 0) {
        std::abort();
    }
    return 0;
}
