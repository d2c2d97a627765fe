// Program start and shutdown: host set-up, the frame buffer, the command line with its one
// emulation run or the GUI with its event loop, and the release of everything at the end.
#include "frontend/start.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/loadrom.h"
#include "core/system.h"
#include "frontend/audio.h"
#include "frontend/gui.h"
#include "frontend/input.h"
#include "frontend/run.h"
#include "video/render.h"

project_state project1;
rtg_pixmap* rtgbitmap[2];

static int host_opened = 0;

void frontend_reset(void)
{
    project1 = project_state{};
    rtgbitmap[0] = rtgbitmap[1] = nullptr;
    host_opened = 0;
    run_reset_state();
    audio_reset_state();
    input_reset_state();
    video_reset_state();
    gui_reset_state();
}

// The renderer draws 1024 x 512 pixels of 16 bits; the picture starts at column 32.
static int frame_buffer_setup(void)
{
    bitmap = frame_bitmap{};
    uint8_t* data = static_cast<uint8_t*>(std::calloc(1, FRAME_BUFFER_BYTES));
    if (!data) return 0;
    render_attach_frame_buffer(data);
    // The blitter's view of it: rows of 1024 pixels in the renderer's byte order. The pixels
    // stay the frame buffer's, freed once by CleanUp, so the pixmap does not own them.
    rtg_pixmap* p = RTG_AllocBitMap(320, 240, RTG_RGB16PC, 1, 0);
    if (!p) return 0;
    std::free(p->pixels);
    p->pixels = bitmap.data;
    p->owns_pixels = 0;
    p->width = 1024;
    p->height = 512;
    rtgbitmap[1] = p;
    return 1;
}

int InitSystem(void)
{
    const char* why = "";
    if (!host_open(&why)) {
        std::string m = std::string("tralvin: cannot open the display: ") + why;
        CleanUp(m.c_str());
        return 1;
    }
    host_opened = 1;
    host_break_install();
    if (!frame_buffer_setup()) {
        CleanUp("tralvin: out of memory for the frame buffer");
        return 1;
    }
    project1.win_height = 240;
    project1.win_width = 320;
    project1.win_top = 0;
    project1.reinit = 1;
    project1.win_left = 0;
    OpenAHI();
    InitTimer();
    InitDynamicSample(0);
    InitDynamicSample(1);
    dbsignal = host_signal_alloc();
    return 0;
}

void CleanUp(const char* message)
{
    if (message) std::printf("%s\n", message);
    CloseTimer();
    for (int c = 0; c < 10; c++) StopChannel(c);
    CloseAHI();
    host_signal_free(dbsignal);
    dbsignal = -1;
    system_shutdown();
    RTG_FreeBitmap(rtgbitmap[1]);
    rtgbitmap[1] = nullptr;
    std::free(bitmap.data);
    bitmap.data = nullptr;
    DisposeGui();
    project1.rom_path.clear();
    project1.rom_path.shrink_to_fit();
    if (host_opened) host_close();
    host_opened = 0;
    host_break_remove();
}

// A cartridge is a regular file that this user may read. Neither access nor stat opens the
// file, so a named pipe or a device is turned away here without waiting on it.
int cartridge_accessible(const char* path)
{
    struct stat st;
    return access(path, R_OK) == 0 && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

static void load_command_line_rom(const char* path)
{
    if (!cartridge_accessible(path)) {
        std::printf("The file could not be accessed!\n");
        project1.rom_loaded = 0;
    } else if (!load_rom(path)) {
        std::printf("The file selected seems to be corrupted!\n");
        project1.rom_loaded = 0;
    } else {
        project1.rom_loaded = 1;
    }
}

static void command_line_switch(const char* word)
{
    if (strcasecmp(word, "-velmora") == 0) {
        project1.launcher_mode = 1;
    } else if (strcasecmp(word, "-overlay") == 0) {
        project1.overlay = 1;
    } else if (strcasecmp(word, "-winplay") == 0) {
        project1.overlay = 1;
        project1.winplay = 1;
    }
}

// No argument: the GUI's window, whose buttons load cartridges and start runs, until the
// user closes it while no run is active.
static int gui_main(void)
{
    project1.gui_mode = 1;
    if (!InitGui()) {
        // A program that cannot show its window has failed to start.
        CleanUp("Failed to create Application.");
        return 1;
    }
    host_gui_window_open(window_o, 1);
    InitASL();
    LoadPrefs(PREFS_FILE);
    for (;;) {
        int id = host_gui_input(app, 1);
        // A break (Ctrl-C in the terminal) asks the idle GUI to quit, as its close box does.
        if (host_break_take()) id = HOST_GUI_RETURN_QUIT;
        if (id == HOST_GUI_RETURN_QUIT && !project1.emu_running) break;
    }
    SavePrefs(PREFS_FILE);
    host_gui_window_open(window_o, 0);
    CleanUp(nullptr);
    return 0;
}

int tralvin_main(int argc, char** argv)
{
    int status = InitSystem();
    if (status != 0) return status;
    if (argc < 2) return gui_main();
    project1.gui_mode = 0;
    load_command_line_rom(argv[1]);
    for (int i = 2; i < argc; i++) command_line_switch(argv[i]);
    // A cartridge that could not be loaded (at the start or when the run read it again), or a
    // run that could not open its display, is a failure for whoever started the program.
    int ran = 0;
    if (project1.rom_loaded == 1) {
        project1.rom_path = argv[1];
        ran = StartPCE_Func();
    }
    status = ran == 1 && project1.rom_loaded == 1 ? 0 : 1;
    CleanUp(nullptr);
    return status;
}
