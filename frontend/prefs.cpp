// The preferences file's bytes: reading the flags out of any buffer, and writing the two.
#include "frontend/prefs.h"

namespace {

int32_t be32(const uint8_t* p)
{
    // Each byte is widened to unsigned first, so a top byte of 0x80 or more does not shift into a
    // sign bit.
    uint32_t v = static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
                 static_cast<uint32_t>(p[2]) << 8 | p[3];
    return static_cast<int32_t>(v);
}

void put_be32(uint8_t* p, int32_t value)
{
    uint32_t v = static_cast<uint32_t>(value);
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

// A flag's record after its key: " (" flag ")\n".
const size_t FLAG_SKIP_BEFORE = 2, FLAG_BYTES = 4, FLAG_SKIP_AFTER = 2;

void put_flag(uint8_t* p, char key, int32_t value)
{
    p[0] = static_cast<uint8_t>(key);
    p[1] = ' ';
    p[2] = '(';
    // The flag goes out as four raw bytes, not digits: 1 becomes 00 00 00 01.
    put_be32(p + 3, value);
    p[7] = ')';
    p[8] = '\n';
}

}  // namespace

std::vector<prefs_setting> prefs_parse(const uint8_t* data, size_t size)
{
    std::vector<prefs_setting> out;
    size_t at = 0;
    while (at < size) {
        uint8_t c = data[at++];
        if (c == 'Q') break;
        if (c != 'O' && c != 'W') continue;
        // at never passes size, so the subtraction cannot wrap. Six bytes must remain: two skipped
        // and four of flag.
        if (size - at < FLAG_SKIP_BEFORE + FLAG_BYTES) break;
        out.push_back(prefs_setting{static_cast<char>(c), be32(data + at + FLAG_SKIP_BEFORE)});
        at += FLAG_SKIP_BEFORE + FLAG_BYTES;
        // The closing two bytes may be missing at the end; the step is then cut to what is left,
        // so at stops at size.
        at += size - at < FLAG_SKIP_AFTER ? size - at : FLAG_SKIP_AFTER;
    }
    return out;
}

void prefs_format(int32_t overlay, int32_t winplay, uint8_t out[PREFS_SIZE])
{
    put_flag(out, 'O', overlay);
    // Each flag record is 9 bytes, so 'W' starts at 9 and 'Q' at 18.
    put_flag(out + 9, 'W', winplay);
    out[18] = 'Q';
    out[19] = ' ';
    out[20] = '(';
    out[21] = ')';
    out[22] = '\n';
}
