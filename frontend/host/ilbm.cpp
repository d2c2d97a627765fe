// Reading the GUI's pictures (IFF ILBM). Until the decoder exists every picture is missing,
// which leaves its box empty.
#include "frontend/host/ilbm.h"

int ilbm_decode(const uint8_t*, size_t, ilbm_picture* out)
{
    *out = ilbm_picture{};
    return 0;
}

int ilbm_load(const std::string&, ilbm_picture* out)
{
    *out = ilbm_picture{};
    return 0;
}
