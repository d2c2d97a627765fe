// Reading the GUI's pictures: IFF ILBM files (FORM ILBM with BMHD, CMAP and BODY chunks,
// uncompressed or ByteRun1, 1 to 8 bitplanes) decoded to 24-bit RGB. Every read is checked
// against the buffer's end, so a truncated or malformed file only fails the decode.
#ifndef TRALVIN_HOST_ILBM_H
#define TRALVIN_HOST_ILBM_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A decoded picture: width x height pixels of three bytes (red, green, blue), rows from the
// top, each row width x 3 bytes long.
struct ilbm_picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

// The largest width and height decoded; the GUI's pictures are a few hundred pixels, and the
// cap keeps a small file from asking for a huge allocation (at most 4096 x 4096 x 3 bytes).
constexpr uint32_t ilbm_max_side = 4096;

// The largest file ilbm_load reads: the largest picture decoded, 4096 lines of 9 plane rows
// (8 bitplanes and a mask) of 512 bytes each (4096 pixels in 16-bit words), is a BODY of
// 4096 * 9 * 512 = 18,874,368 bytes stored, or twice that, 37,748,736, packed with ByteRun1
// at its least dense (a control byte before every byte). Around it: the FORM header (12
// bytes), the BMHD, CMAP and BODY chunk headers (3 * 8), the BMHD (20), a CMAP of 256
// colours (768), and 64 KB for chunks the reader skips (CAMG, ANNO, ...): 37,815,096 bytes.
constexpr uint64_t ilbm_max_row_bytes = (ilbm_max_side + 15) / 16 * 2;
constexpr uint64_t ilbm_max_body = 2 * uint64_t(ilbm_max_side) * (8 + 1) * ilbm_max_row_bytes;
constexpr uint64_t ilbm_max_file = 12 + 3 * 8 + 20 + 256 * 3 + ilbm_max_body + 64 * 1024;

// Decodes an ILBM file held in memory. 1 on success; 0 with *out emptied when the data is
// not a picture this reader can decode.
int ilbm_decode(const uint8_t* data, size_t size, ilbm_picture* out);

// Reads the file at path and decodes it, through core/fileio: a named pipe, a device or a
// folder is refused without waiting on it, and a file larger than ilbm_max_file by its size,
// unread. 0 with *out emptied when the file cannot be read or is not a decodable picture;
// *why (when given) then says which, in a few words.
int ilbm_load(const std::string& path, ilbm_picture* out, std::string* why = nullptr);

// ilbm_load for the GUI's back ends: a picture that cannot be read is one line on stderr,
// "tralvin: cannot read picture PATH: WHY", and its box stays empty.
int ilbm_load_gui_picture(const std::string& path, ilbm_picture* out);

#endif
