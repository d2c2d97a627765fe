// Reading the GUI's pictures: IFF ILBM (FORM ILBM with BMHD, CMAP and BODY, uncompressed or
// ByteRun1, 1 to 8 bitplanes, an optional mask plane) decoded to 24-bit RGB, every read checked.
#include "frontend/host/ilbm.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/fileio.h"

namespace {

constexpr uint8_t ilbm_mask_plane = 1;  // BMHD masking value: a mask plane follows the bitplanes
constexpr uint8_t ilbm_mask_lasso = 3;  // the largest masking value whose layout is known

// A chunk's data inside the file's buffer; data is null while the chunk was not found.
struct ilbm_chunk {
    const uint8_t* data = nullptr;
    size_t size = 0;
};

struct ilbm_chunks {
    ilbm_chunk bmhd, cmap, body;
};

struct ilbm_header {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t planes = 0;
    uint32_t masking = 0;
    uint32_t compression = 0;
};

// The BODY as a stream of bytes still to be read.
struct ilbm_stream {
    const uint8_t* p;
    size_t left;
};

uint32_t ilbm_be32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

uint32_t ilbm_be16(const uint8_t* p) { return (uint32_t(p[0]) << 8) | p[1]; }

int ilbm_id(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

// Walks the FORM's chunks and notes the first BMHD, CMAP and BODY. Chunks may come in any
// order; others (CAMG, ANNO, ...) are skipped. Each chunk's data is padded to an even length,
// except that the pad byte of the FORM's last chunk may be missing. The whole FORM must lie
// inside the buffer, so a truncated file fails here.
int ilbm_find_chunks(const uint8_t* data, size_t size, ilbm_chunks* found)
{
    if (size < 12 || !ilbm_id(data, "FORM") || !ilbm_id(data + 8, "ILBM")) return 0;
    uint32_t form_size = ilbm_be32(data + 4);
    if (form_size < 4 || form_size > size - 8) return 0;
    size_t end = 8 + size_t(form_size);
    size_t pos = 12;
    while (pos < end) {
        if (end - pos < 8) return 0;
        const uint8_t* header = data + pos;
        size_t chunk_size = ilbm_be32(header + 4);
        if (chunk_size > end - pos - 8) return 0;
        ilbm_chunk chunk{header + 8, chunk_size};
        ilbm_chunk* slot = ilbm_id(header, "BMHD")   ? &found->bmhd
                           : ilbm_id(header, "CMAP") ? &found->cmap
                           : ilbm_id(header, "BODY") ? &found->body
                                                     : nullptr;
        if (slot && !slot->data) *slot = chunk;
        pos += 8 + chunk_size + (chunk_size & 1);
    }
    return found->bmhd.data && found->body.data;
}

// Takes the picture's layout from the BMHD and refuses what this reader cannot decode.
int ilbm_read_header(const ilbm_chunk& bmhd, ilbm_header* h)
{
    if (bmhd.size < 20) return 0;
    h->width = ilbm_be16(bmhd.data);
    h->height = ilbm_be16(bmhd.data + 2);
    h->planes = bmhd.data[8];
    h->masking = bmhd.data[9];
    h->compression = bmhd.data[10];
    return h->width >= 1 && h->width <= ilbm_max_side && h->height >= 1 && h->height <= ilbm_max_side &&
           h->planes >= 1 && h->planes <= 8 && h->masking <= ilbm_mask_lasso && h->compression <= 1;
}

// One plane row stored as it is.
int ilbm_row_plain(ilbm_stream* s, uint8_t* row, size_t row_bytes)
{
    if (s->left < row_bytes) return 0;
    std::memcpy(row, s->p, row_bytes);
    s->p += row_bytes;
    s->left -= row_bytes;
    return 1;
}

// One plane row packed with ByteRun1: a control byte n of 0-127 copies the next n + 1 bytes,
// -1 to -127 repeats the next byte 1 - n times, -128 does nothing. A run that would pass the
// row's end or the BODY's end refuses the picture.
int ilbm_row_byterun1(ilbm_stream* s, uint8_t* row, size_t row_bytes)
{
    size_t done = 0;
    while (done < row_bytes) {
        if (s->left < 1) return 0;
        uint8_t control = s->p[0];
        s->p++;
        s->left--;
        if (control == 0x80) continue;
        if (control < 0x80) {
            size_t count = size_t(control) + 1;
            if (count > row_bytes - done || count > s->left) return 0;
            std::memcpy(row + done, s->p, count);
            s->p += count;
            s->left -= count;
            done += count;
        } else {
            size_t count = 257 - size_t(control);
            if (count > row_bytes - done || s->left < 1) return 0;
            std::memset(row + done, s->p[0], count);
            s->p++;
            s->left--;
            done += count;
        }
    }
    return 1;
}

using ilbm_row_reader = int (*)(ilbm_stream*, uint8_t*, size_t);
const ilbm_row_reader ilbm_row_readers[2] = {ilbm_row_plain, ilbm_row_byterun1};

// The fewest BODY bytes that can hold the picture: every plane row whole when stored, at
// least one two-byte run per 128 bytes when packed. Checked before anything is allocated.
uint64_t ilbm_least_body(const ilbm_header& h, size_t row_bytes, uint32_t rows_per_line)
{
    uint64_t plane_rows = uint64_t(h.height) * rows_per_line;
    uint64_t per_row = h.compression == 0 ? row_bytes : (row_bytes + 127) / 128 * 2;
    return plane_rows * per_row;
}

// The 2^planes colours from the CMAP (three bytes each); entries the CMAP leaves out are black.
void ilbm_palette(const ilbm_chunk& cmap, uint32_t planes, uint8_t palette[256][3])
{
    std::memset(palette, 0, 256 * 3);
    size_t entries = cmap.data ? cmap.size / 3 : 0;
    size_t colours = size_t(1) << planes;
    if (entries > colours) entries = colours;
    if (entries) std::memcpy(palette, cmap.data, entries * 3);
}

// Joins one line's plane rows (plane 0 the lowest bit of the colour index) into RGB pixels.
void ilbm_put_line(const uint8_t* planes_row, size_t row_bytes, uint32_t planes, uint32_t width,
                   const uint8_t palette[256][3], uint8_t* rgb)
{
    for (uint32_t x = 0; x < width; x++) {
        size_t byte = x >> 3;
        uint32_t bit = 7 - (x & 7);
        uint32_t index = 0;
        for (uint32_t p = 0; p < planes; p++)
            index |= uint32_t((planes_row[p * row_bytes + byte] >> bit) & 1) << p;
        std::memcpy(rgb + size_t(x) * 3, palette[index], 3);
    }
}

int ilbm_decode_body(const ilbm_header& h, const ilbm_chunks& c, ilbm_picture* out)
{
    // Each plane row is padded to whole 16-bit words; a mask plane, when present, follows
    // the bitplanes of each line and is read past (the picture has no transparency here).
    size_t row_bytes = (size_t(h.width) + 15) / 16 * 2;
    uint32_t rows_per_line = h.planes + (h.masking == ilbm_mask_plane ? 1 : 0);
    if (ilbm_least_body(h, row_bytes, rows_per_line) > c.body.size) return 0;
    uint8_t palette[256][3];
    ilbm_palette(c.cmap, h.planes, palette);
    std::vector<uint8_t> line(row_bytes * rows_per_line);
    out->rgb.assign(size_t(h.width) * h.height * 3, 0);
    ilbm_stream body{c.body.data, c.body.size};
    ilbm_row_reader read_row = ilbm_row_readers[h.compression];
    for (uint32_t y = 0; y < h.height; y++) {
        for (uint32_t r = 0; r < rows_per_line; r++)
            if (!read_row(&body, line.data() + r * row_bytes, row_bytes)) return 0;
        ilbm_put_line(line.data(), row_bytes, h.planes, h.width, palette,
                      out->rgb.data() + size_t(y) * h.width * 3);
    }
    out->width = int(h.width);
    out->height = int(h.height);
    return 1;
}

}  // namespace

int ilbm_decode(const uint8_t* data, size_t size, ilbm_picture* out)
{
    *out = ilbm_picture{};
    ilbm_chunks chunks;
    ilbm_header header;
    if (!data || !ilbm_find_chunks(data, size, &chunks) || !ilbm_read_header(chunks.bmhd, &header)) return 0;
    if (!ilbm_decode_body(header, chunks, out)) {
        *out = ilbm_picture{};
        return 0;
    }
    return 1;
}

int ilbm_load(const std::string& path, ilbm_picture* out, std::string* why)
{
    *out = ilbm_picture{};
    const char* refusal = nullptr;
    uint64_t size = 0;
    std::unique_ptr<uint8_t, void (*)(void*)> bytes(
        fileio_read(path.c_str(), ilbm_max_file, ilbm_max_file, &size, &refusal), std::free);
    if (bytes && ilbm_decode(bytes.get(), size_t(size), out)) return 1;
    if (why) *why = bytes ? "not an IFF ILBM picture this reader can decode" : refusal;
    return 0;
}

int ilbm_load_gui_picture(const std::string& path, ilbm_picture* out)
{
    std::string why;
    if (ilbm_load(path, out, &why)) return 1;
    std::fprintf(stderr, "tralvin: cannot read picture %s: %s\n", path.c_str(), why.c_str());
    return 0;
}
