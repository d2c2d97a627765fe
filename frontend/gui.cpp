// The GUI and the preferences file: the window's object tree and notifications, the Load
// button's file request and cartridge load, and the checkboxes kept in "tralv.prefs".
#include "frontend/gui.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "core/fileio.h"
#include "core/loadrom.h"
#include "frontend/prefs.h"
#include "frontend/run.h"
#include "frontend/start.h"

host_gui* app = nullptr;
host_gui* window_o = nullptr;
host_gui* message_o = nullptr;
host_gui* overlay_o = nullptr;
host_gui* winplay_o = nullptr;
host_gui* loadrom_o = nullptr;
host_gui* startpce_o = nullptr;

void gui_reset_state(void)
{
    app = window_o = message_o = overlay_o = winplay_o = loadrom_o = startpce_o = nullptr;
}

// ---- the pictures ----

static bool is_folder(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string gui_picture_folder(const std::string& exe_dir)
{
    if (is_folder("gfxdata")) return "gfxdata/";
    std::string beside = exe_dir + "/gfxdata";
    if (!exe_dir.empty() && is_folder(beside)) return beside + "/";
    return "gfxdata/";
}

// The folder that holds the running program.
static std::string exe_folder(void)
{
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    std::string path(buf, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

// ---- notifications ----

static void quit_hook(host_gui*, int, void*) { host_gui_return_id(app, HOST_GUI_RETURN_QUIT); }
static void load_hook(host_gui*, int, void*) { LoadRom_Func(); }
static void start_hook(host_gui*, int, void*) { StartPCE_Func(); }
// Window play needs the overlay; no overlay means no window play.
static void select_overlay(host_gui*, int, void*) { host_gui_set_selected(overlay_o, 1); }
static void clear_winplay(host_gui*, int, void*) { host_gui_set_selected(winplay_o, 0); }

// A button's pressed state goes to 1 at the press and back to 0 at a release over it: the
// hooks follow the release only, so that each click loads or runs exactly once, whatever
// the toolkit does with input that comes while the application sleeps.
static void notifications(void)
{
    host_gui_notify(window_o, HOST_GUI_CLOSE_REQUEST, 1, quit_hook, nullptr);
    host_gui_notify(loadrom_o, HOST_GUI_PRESSED, 0, load_hook, nullptr);
    host_gui_notify(startpce_o, HOST_GUI_PRESSED, 0, start_hook, nullptr);
    host_gui_notify(winplay_o, HOST_GUI_SELECTED, 1, select_overlay, nullptr);
    host_gui_notify(overlay_o, HOST_GUI_SELECTED, 0, clear_winplay, nullptr);
}

// ---- the object tree ----

static host_gui* group(host_gui* parent, int horizontal, int columns, int framed)
{
    host_gui_group_spec g{};
    g.horizontal = horizontal;
    g.columns = columns;
    g.framed = framed;
    return host_gui_group(parent, &g);
}

// The cartridge deck and the display choice.
static void deck_row(host_gui* column, const std::string& gfx)
{
    host_gui* row = group(column, 1, 0, 0);
    host_gui_picture(row, (gfx + "gendeck.iff").c_str(), 170, 108);
    host_gui* boxes = group(row, 0, 2, 1);
    overlay_o = host_gui_checkbox(boxes, "Overlay", 0);
    host_gui_label(boxes, "Overlay");
    winplay_o = host_gui_checkbox(boxes, "Window", 0);
    host_gui_label(boxes, "Window");
}

static void button_row(host_gui* column, const std::string& gfx)
{
    host_gui* row = group(column, 1, 0, 0);
    host_gui_picture(row, (gfx + "gensega.iff").c_str(), 31, 96);
    host_gui* buttons = group(row, 0, 4, 0);
    loadrom_o = host_gui_image_button(buttons, "Load", (gfx + "genload2.iff").c_str(), 61, 40);
    startpce_o = host_gui_image_button(buttons, "Start", (gfx + "genstart2.iff").c_str(), 61, 40);
    host_gui_picture(row, (gfx + "genlogo.iff").c_str(), 151, 37);
}

static void build_window(const std::string& gfx)
{
    window_o = host_gui_window(app, "Tralvin - MorphOS", "MAIN");
    host_gui_group_spec r{};
    r.horizontal = 1;
    std::string backdrop = gfx + "genchecks.iff";
    r.backdrop = backdrop.c_str();
    r.width = 340;
    r.height = 360;
    host_gui* root = host_gui_group(window_o, &r);
    host_gui_spacer(root, 1);
    host_gui* column = group(root, 0, 0, 0);
    host_gui_spacer(root, 1);
    host_gui_spacer(column, 5);
    host_gui_picture(column, (gfx + "tralvix.iff").c_str(), 275, 102);
    deck_row(column, gfx);
    host_gui_spacer(column, 5);
    button_row(column, gfx);
    host_gui_spacer(column, 5);
    message_o = host_gui_text(column, "Welcome to Tralvin - MorphOS v1.0");
    host_gui_spacer(column, 5);
}

int InitGui(void)
{
    host_gui_app_spec spec{};
    spec.title = "Tralvin - MorphOS";
    spec.version = "$VER: Tralv-MorphOS v1.0";
    spec.author = "The Tralvin developers";
    spec.copyright = "Freely distributable";
    spec.description = "A port of Tralvin to MorphOS with added MUI gui";
    spec.base = "TRVX";
    app = host_gui_app_create(&spec);
    if (!app) return 0;
    build_window(gui_picture_folder(exe_folder()));
    notifications();
    return 1;
}

void InitASL(void)
{
    project1.asl_request = host_file_requester_alloc(window_o, "Choose a rom image to load", "roms/", 1);
}

void DisposeGui(void)
{
    host_file_requester_free(project1.asl_request);
    project1.asl_request = nullptr;
    host_gui_app_dispose(app);
    gui_reset_state();
}

// ---- the Load button ----

// Wakes the application with the load's outcome.
static int load_ends(const char* text, int loaded)
{
    gui_status(text);
    project1.rom_loaded = loaded;
    host_gui_sleep(app, 0);
    return loaded;
}

int LoadRom_Func(void)
{
    if (project1.emu_running) return 0;
    host_gui_sleep(app, 1);
    std::string path;
    if (!host_file_request(project1.asl_request, &path)) {
        gui_status("Load rom operation cancelled");
        host_gui_sleep(app, 0);
        return 0;
    }
    project1.rom_path = path;
    // Whatever comes of the load, the cartridge memory no longer holds what the machine ran.
    project1.reinit = 1;
    if (!cartridge_accessible(path.c_str())) return load_ends("The file could not be accessed!", 0);
    if (!load_rom(path.c_str())) return load_ends("The file selected seems to be corrupted!", 0);
    return load_ends("Rom file loaded successfully", 1);
}

// ---- what the run asks of the GUI ----

void gui_status(const char* text) { host_gui_set_text(message_o, text); }

void gui_run_begins(void)
{
    if (!app) return;
    project1.overlay = host_gui_selected(overlay_o);
    project1.winplay = host_gui_selected(winplay_o);
    host_gui_sleep(app, 1);
}

void gui_run_ends(void) { host_gui_sleep(app, 0); }

void gui_refresh(void) { host_gui_input(app, 0); }

// ---- the preferences file ----

// The file is 23 bytes; what lies past this much is never read, so that a huge file costs
// no memory.
static const uint64_t PREFS_READ_LIMIT = 4096;

void LoadPrefs(const char* path)
{
    uint64_t size = 0;
    std::unique_ptr<uint8_t, void (*)(void*)> bytes(
        fileio_read(path, PREFS_READ_LIMIT, UINT64_MAX, &size, nullptr), std::free);
    if (!bytes) return;
    size_t kept = static_cast<size_t>(size < PREFS_READ_LIMIT ? size : PREFS_READ_LIMIT);
    for (const prefs_setting& s : prefs_parse(bytes.get(), kept)) {
        if (s.key == 'O') {
            project1.overlay = s.value;
            host_gui_set_selected(overlay_o, s.value != 0);
        } else {
            project1.winplay = s.value;
            host_gui_set_selected(winplay_o, s.value != 0);
        }
    }
}

void SavePrefs(const char* path)
{
    project1.overlay = host_gui_selected(overlay_o);
    project1.winplay = host_gui_selected(winplay_o);
    uint8_t bytes[PREFS_SIZE];
    prefs_format(project1.overlay, project1.winplay, bytes);
    std::FILE* f = fileio_create(path, nullptr);
    if (!f) return;
    std::fwrite(bytes, 1, sizeof bytes, f);
    std::fclose(f);
}
