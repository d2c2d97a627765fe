// What the video chip shares with the rest of the console and with the program: the
// registers, status and interrupt state that the frame scheduler and the interrupt
// acknowledge touch, and the frame-buffer descriptor and pixel format that the front end sets
// up. A unit of its own, so that the machine's and the front end's tests, which replace the
// video library by doubles, link these same definitions.
#include "video/render.h"
#include "video/vdp.h"

uint8_t reg[0x20];
uint16_t status;
int v_counter;
int frame_end = 224;
int counter;
int hint_pending;
int vint_pending;
int im2_flag;

frame_bitmap bitmap;
int pixfmt;

void render_attach_frame_buffer(uint8_t* data)
{
    bitmap = frame_bitmap{};
    bitmap.data = data;
    bitmap.width = 1024;
    bitmap.height = 512;
    bitmap.depth = 16;
    bitmap.pitch = 2048;
    bitmap.bytes_per_pixel = 2;
    bitmap.remap = 1;
    bitmap.viewport.x = 32;
    bitmap.viewport.y = 0;
    bitmap.viewport.w = 256;
    bitmap.viewport.h = 224;
}
