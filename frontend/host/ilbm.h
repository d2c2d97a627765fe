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

// Decodes an ILBM file held in memory. 1 on success; 0 with *out emptied when the data is
// not a picture this reader can decode.
int ilbm_decode(const uint8_t* data, size_t size, ilbm_picture* out);

// Reads the file at path and decodes it. 0 with *out emptied when the file is missing,
// unreadable or not a decodable picture.
int ilbm_load(const std::string& path, ilbm_picture* out);

#endif
