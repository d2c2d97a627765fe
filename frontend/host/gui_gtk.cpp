// The GTK 3 back end of the GUI: the application's windows are GTK windows, groups are boxes
// and grids, pictures are read with ilbm_load_gui_picture and drawn at their fixed sizes, and
// the file requester is GTK's file chooser. With TRALVIN_GUI_TRACE set, every text's contents
// and the place of every named object go to stderr ("gui: text ...", "gui: box NAME X Y W H"),
// for tests that drive the window from outside.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "frontend/host/guikind.h"
#include "frontend/host/host.h"
#include "frontend/host/ilbm.h"

namespace {

struct notification {
    int attr;
    int trigger;
    host_gui_hook hook;
    void* user_data;
};

// Frames and buttons drawn close around their contents, as the pictures' fixed sizes need;
// framed groups and the text line on the toolkit's own backgrounds.
const char gui_css[] = "button.tralvin-image { padding: 1px; min-width: 0; min-height: 0; }\n"
                       "frame.tralvin-group { background-color: @theme_bg_color; }\n"
                       "frame.tralvin-group > border, frame.tralvin-text > border { border-radius: 0; }\n"
                       "frame.tralvin-text { background-color: @theme_base_color; }\n";

}  // namespace

struct host_gui {
    gui_kind kind;
    host_gui* app = nullptr;
    GtkWidget* widget = nullptr;  // what stands in the parent
    GtkWidget* inner = nullptr;   // where the children go
    GtkWidget* label = nullptr;   // a text's label
    int horizontal = 0, columns = 0, count = 0;
    GdkPixbuf* picture = nullptr;
    std::string name;
    std::vector<notification> notes;
    int box[4] = {-1, -1, -1, -1};  // last traced place
    // The application's own.
    std::vector<std::unique_ptr<host_gui>> objects;
    bool asleep = false;
    bool trace = false;
    int return_id = 0;
    guint wake_source = 0;  // the application's periodic wake-up

    ~host_gui()
    {
        if (picture) g_object_unref(picture);
    }
};

struct host_file_requester {
    GtkWidget* dialog = nullptr;
};

namespace {

bool toolkit_ready = false;

// Handles what the toolkit has waiting, at most limit events, so that a step inside a
// running emulation's frame never takes long.
void drain_events(int limit)
{
    for (int n = 0; n < limit && gtk_events_pending(); n++) gtk_main_iteration_do(FALSE);
}

// ---- pictures ----

GdkPixbuf* read_picture(const char* path)
{
    ilbm_picture p;
    if (!path || ilbm_load_gui_picture(path, &p) != 1 || p.width <= 0 || p.height <= 0) return nullptr;
    if (p.rgb.size() < static_cast<size_t>(p.width) * p.height * 3) return nullptr;
    GdkPixbuf* pb = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, p.width, p.height);
    if (!pb) return nullptr;
    guchar* pixels = gdk_pixbuf_get_pixels(pb);
    int stride = gdk_pixbuf_get_rowstride(pb);
    size_t row = static_cast<size_t>(p.width) * 3;
    for (int y = 0; y < p.height; y++)
        std::memcpy(pixels + static_cast<size_t>(y) * stride, &p.rgb[y * row], row);
    return pb;
}

// A picture stands centred in its box and is cut to it.
gboolean draw_picture(GtkWidget* widget, cairo_t* cr, gpointer data)
{
    GdkPixbuf* pb = static_cast<host_gui*>(data)->picture;
    if (!pb) return FALSE;
    int x = (gtk_widget_get_allocated_width(widget) - gdk_pixbuf_get_width(pb)) / 2;
    int y = (gtk_widget_get_allocated_height(widget) - gdk_pixbuf_get_height(pb)) / 2;
    gdk_cairo_set_source_pixbuf(cr, pb, x, y);
    cairo_paint(cr);
    return FALSE;
}

// The backdrop repeats from the group's top left corner, behind the children.
gboolean draw_backdrop(GtkWidget*, cairo_t* cr, gpointer data)
{
    GdkPixbuf* pb = static_cast<host_gui*>(data)->picture;
    if (!pb) return FALSE;
    gdk_cairo_set_source_pixbuf(cr, pb, 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_REPEAT);
    cairo_paint(cr);
    return FALSE;
}

GtkWidget* picture_area(host_gui* o, int width, int height)
{
    GtkWidget* area = gtk_drawing_area_new();
    gtk_widget_set_size_request(area, width, height);
    g_signal_connect(area, "draw", G_CALLBACK(draw_picture), o);
    return area;
}

// ---- objects ----

host_gui* add_object(host_gui* app, gui_kind kind)
{
    app->objects.push_back(std::make_unique<host_gui>());
    host_gui* o = app->objects.back().get();
    o->kind = kind;
    o->app = app;
    return o;
}

bool takes_children(const host_gui* parent)
{
    if (!parent) return false;
    if (parent->kind == GUI_GROUP) return true;
    return parent->kind == GUI_WINDOW && !gtk_bin_get_child(GTK_BIN(parent->widget));
}

// A child keeps its own size and stands centred across its group's direction; in a grid it
// takes the next cell, row by row.
void place(host_gui* parent, host_gui* child, bool expand)
{
    GtkWidget* w = child->widget;
    if (parent->kind == GUI_WINDOW) {
        gtk_container_add(GTK_CONTAINER(parent->widget), w);
    } else if (parent->columns > 0) {
        gtk_grid_attach(GTK_GRID(parent->inner), w, parent->count % parent->columns,
                        parent->count / parent->columns, 1, 1);
    } else {
        if (!expand) {
            if (parent->horizontal) gtk_widget_set_valign(w, GTK_ALIGN_CENTER);
            else gtk_widget_set_halign(w, GTK_ALIGN_CENTER);
        }
        gtk_box_pack_start(GTK_BOX(parent->inner), w, expand, TRUE, 0);
    }
    parent->count++;
}

host_gui* leaf(host_gui* parent, gui_kind kind, GtkWidget* widget)
{
    host_gui* o = add_object(parent->app, kind);
    o->widget = widget;
    place(parent, o, false);
    return o;
}

void notify(host_gui* o, int attr, int value)
{
    std::vector<notification> notes = o->notes;
    for (const notification& n : notes)
        if (n.attr == attr && (n.trigger == HOST_GUI_EVERYTIME || n.trigger == value))
            n.hook(o, value, n.user_data);
}

// Once a window has been drawn its objects have their places; each named one's place is
// traced when it is new.
gboolean trace_boxes(GtkWidget* window, cairo_t*, gpointer data)
{
    host_gui* app = static_cast<host_gui*>(data);
    for (const std::unique_ptr<host_gui>& o : app->objects) {
        if (o->name.empty() || gtk_widget_get_toplevel(o->widget) != window) continue;
        int x = 0, y = 0;
        if (!gtk_widget_translate_coordinates(o->widget, window, 0, 0, &x, &y)) continue;
        int now[4] = {x, y, gtk_widget_get_allocated_width(o->widget),
                      gtk_widget_get_allocated_height(o->widget)};
        if (std::memcmp(now, o->box, sizeof now) == 0) continue;
        std::memcpy(o->box, now, sizeof now);
        std::fprintf(stderr, "gui: box %s %d %d %d %d\n", o->name.c_str(), now[0], now[1], now[2], now[3]);
    }
    return FALSE;
}

void name_object(host_gui* o, const char* name)
{
    o->name = name ? name : "";
    gtk_widget_set_name(o->widget, o->name.c_str());
}

// ---- the toolkit's signals ----

gboolean window_delete(GtkWidget*, GdkEvent*, gpointer data)
{
    host_gui* w = static_cast<host_gui*>(data);
    if (!w->app->asleep) notify(w, HOST_GUI_CLOSE_REQUEST, 1);
    return TRUE;  // the window stays; the program decides
}

void checkbox_toggled(GtkToggleButton* button, gpointer data)
{
    notify(static_cast<host_gui*>(data), HOST_GUI_SELECTED, gtk_toggle_button_get_active(button) ? 1 : 0);
}

gboolean button_pressed(GtkWidget*, GdkEventButton* e, gpointer data)
{
    if (e->type == GDK_BUTTON_PRESS && e->button == 1)
        notify(static_cast<host_gui*>(data), HOST_GUI_PRESSED, 1);
    return FALSE;
}

// A click (or the keyboard's activation) ends over the button.
void button_clicked(GtkButton*, gpointer data) { notify(static_cast<host_gui*>(data), HOST_GUI_PRESSED, 0); }

void load_css(void)
{
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, gui_css, -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
}

void add_class(GtkWidget* w, const char* name)
{
    gtk_style_context_add_class(gtk_widget_get_style_context(w), name);
}

// ---- file requester ----

bool is_folder(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string start_folder(const char* drawer)
{
    char* cwd = g_get_current_dir();
    std::string here = cwd;
    g_free(cwd);
    if (!drawer || !*drawer) return here;
    std::string folder = drawer[0] == '/' ? std::string(drawer) : here + "/" + drawer;
    return is_folder(folder) ? folder : here;
}

// Icon files (".info") belong to the files beside them; they are not offered.
gboolean not_icon(const GtkFileFilterInfo* info, gpointer)
{
    const char* name = info->display_name ? info->display_name : info->filename;
    if (!name) return TRUE;
    size_t n = std::strlen(name);
    return !(n >= 5 && std::strcmp(name + n - 5, ".info") == 0);
}

}  // namespace

// ---- the application ----

host_gui* host_gui_app_create(const host_gui_app_spec* spec)
{
    if (!toolkit_ready) {
        // The machine and the program run in the C locale in both modes.
        gtk_disable_setlocale();
        if (!gtk_init_check(nullptr, nullptr)) return nullptr;
        toolkit_ready = true;
        load_css();
    }
    if (spec->title) g_set_application_name(spec->title);
    host_gui* app = new host_gui;
    app->kind = GUI_APP;
    app->app = app;
    const char* trace = std::getenv("TRALVIN_GUI_TRACE");
    app->trace = trace && *trace;
    // A break sets only a flag: the waiting event-loop step must come back now and then for
    // the program to see it.
    app->wake_source = g_timeout_add(
        200, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    return app;
}

void host_gui_app_dispose(host_gui* app)
{
    if (!app) return;
    if (app->wake_source) g_source_remove(app->wake_source);
    for (const std::unique_ptr<host_gui>& o : app->objects)
        if (o->kind == GUI_WINDOW) gtk_widget_destroy(o->widget);
    drain_events(200);
    delete app;
}

host_gui* host_gui_window(host_gui* app, const char* title, const char* id)
{
    if (!app || app->kind != GUI_APP) return nullptr;
    host_gui* w = add_object(app, GUI_WINDOW);
    w->widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(w->widget), title ? title : "");
    if (id) gtk_window_set_role(GTK_WINDOW(w->widget), id);
    gtk_window_set_resizable(GTK_WINDOW(w->widget), FALSE);
    g_signal_connect(w->widget, "delete-event", G_CALLBACK(window_delete), w);
    if (app->trace) g_signal_connect_after(w->widget, "draw", G_CALLBACK(trace_boxes), app);
    return w;
}

void host_gui_window_open(host_gui* window, int open)
{
    if (!window) return;
    if (open) {
        gtk_widget_show_all(window->widget);
        gtk_window_present(GTK_WINDOW(window->widget));
    } else {
        gtk_widget_hide(window->widget);
    }
}

host_gui* host_gui_group(host_gui* parent, const host_gui_group_spec* spec)
{
    if (!takes_children(parent)) return nullptr;
    host_gui* g = add_object(parent->app, GUI_GROUP);
    g->horizontal = spec->horizontal;
    g->columns = spec->columns;
    if (spec->columns > 0) {
        g->inner = gtk_grid_new();
        gtk_grid_set_column_spacing(GTK_GRID(g->inner), 4);
        gtk_grid_set_row_spacing(GTK_GRID(g->inner), 2);
    } else {
        g->inner = gtk_box_new(spec->horizontal ? GTK_ORIENTATION_HORIZONTAL : GTK_ORIENTATION_VERTICAL, 0);
    }
    g->widget = g->inner;
    if (spec->framed) {
        g->widget = gtk_frame_new(nullptr);
        add_class(g->widget, "tralvin-group");
        gtk_container_set_border_width(GTK_CONTAINER(g->inner), 3);
        gtk_container_add(GTK_CONTAINER(g->widget), g->inner);
    }
    if (spec->width || spec->height) gtk_widget_set_size_request(g->widget, spec->width, spec->height);
    if (spec->backdrop) {
        g->picture = read_picture(spec->backdrop);
        g_signal_connect(g->inner, "draw", G_CALLBACK(draw_backdrop), g);
    }
    place(parent, g, false);
    return g;
}

// A group with spacers spans the room it is given, for them to share. GTK shares a box's
// room evenly among its expanding children: a spacer of weight w is w of them.
host_gui* host_gui_spacer(host_gui* parent, int weight)
{
    if (!takes_children(parent) || parent->kind != GUI_GROUP) return nullptr;
    gtk_widget_set_halign(parent->widget, GTK_ALIGN_FILL);
    gtk_widget_set_valign(parent->widget, GTK_ALIGN_FILL);
    host_gui* s = nullptr;
    for (int i = 0; i < (parent->columns > 0 ? 1 : weight); i++) {
        s = add_object(parent->app, GUI_SPACER);
        s->widget = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
        gtk_widget_set_hexpand(s->widget, parent->columns > 0);
        gtk_widget_set_vexpand(s->widget, parent->columns > 0);
        place(parent, s, true);
    }
    return s;
}

host_gui* host_gui_picture(host_gui* parent, const char* path, int width, int height)
{
    if (!takes_children(parent)) return nullptr;
    host_gui* p = add_object(parent->app, GUI_PICTURE);
    p->picture = read_picture(path);
    p->widget = picture_area(p, width, height);
    place(parent, p, false);
    return p;
}

host_gui* host_gui_checkbox(host_gui* parent, const char* name, int selected)
{
    if (!takes_children(parent)) return nullptr;
    GtkWidget* check = gtk_check_button_new();
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(check), selected != 0);
    host_gui* c = leaf(parent, GUI_CHECKBOX, check);
    name_object(c, name);
    g_signal_connect(check, "toggled", G_CALLBACK(checkbox_toggled), c);
    return c;
}

host_gui* host_gui_label(host_gui* parent, const char* text)
{
    if (!takes_children(parent)) return nullptr;
    GtkWidget* label = gtk_label_new(text ? text : "");
    gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    return leaf(parent, GUI_LABEL, label);
}

host_gui* host_gui_image_button(host_gui* parent, const char* name, const char* path, int width, int height)
{
    if (!takes_children(parent)) return nullptr;
    GtkWidget* button = gtk_button_new();
    add_class(button, "tralvin-image");
    gtk_widget_set_focus_on_click(button, FALSE);
    host_gui* b = leaf(parent, GUI_BUTTON, button);
    b->picture = read_picture(path);
    gtk_container_add(GTK_CONTAINER(button), picture_area(b, width, height));
    name_object(b, name);
    g_signal_connect(button, "button-press-event", G_CALLBACK(button_pressed), b);
    g_signal_connect(button, "clicked", G_CALLBACK(button_clicked), b);
    return b;
}

host_gui* host_gui_text(host_gui* parent, const char* contents)
{
    if (!takes_children(parent)) return nullptr;
    GtkWidget* frame = gtk_frame_new(nullptr);
    add_class(frame, "tralvin-text");
    host_gui* t = add_object(parent->app, GUI_TEXT);
    t->widget = frame;
    t->label = gtk_label_new("");
    gtk_widget_set_margin_start(t->label, 4);
    gtk_widget_set_margin_end(t->label, 4);
    gtk_widget_set_margin_top(t->label, 2);
    gtk_widget_set_margin_bottom(t->label, 2);
    gtk_container_add(GTK_CONTAINER(frame), t->label);
    place(parent, t, false);
    // The line spans its group.
    gtk_widget_set_halign(frame, GTK_ALIGN_FILL);
    host_gui_set_text(t, contents);
    return t;
}

void host_gui_set_text(host_gui* text, const char* contents)
{
    if (!text || text->kind != GUI_TEXT) return;
    gtk_label_set_text(GTK_LABEL(text->label), contents ? contents : "");
    if (text->app->trace) std::fprintf(stderr, "gui: text %s\n", contents ? contents : "");
}

int host_gui_selected(host_gui* checkbox)
{
    if (!checkbox || checkbox->kind != GUI_CHECKBOX) return 0;
    return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(checkbox->widget)) ? 1 : 0;
}

// GTK signals a change only, and for the program's settings as for the user's clicks.
void host_gui_set_selected(host_gui* checkbox, int selected)
{
    if (!checkbox || checkbox->kind != GUI_CHECKBOX) return;
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(checkbox->widget), selected != 0);
}

void host_gui_notify(host_gui* object, int attr, int trigger, host_gui_hook hook, void* user_data)
{
    if (!object || !hook) return;
    object->notes.push_back(notification{attr, trigger, hook, user_data});
}

void host_gui_return_id(host_gui* app, int id)
{
    if (app) app->return_id = id;
}

// A sleeping window ignores input (its contents are insensitive, its close button does
// nothing) and shows the busy pointer, but goes on redrawing.
void host_gui_sleep(host_gui* app, int sleep)
{
    if (!app) return;
    app->asleep = sleep != 0;
    for (const std::unique_ptr<host_gui>& o : app->objects) {
        if (o->kind != GUI_WINDOW) continue;
        GtkWidget* content = gtk_bin_get_child(GTK_BIN(o->widget));
        if (content) gtk_widget_set_sensitive(content, !app->asleep);
        GdkWindow* gw = gtk_widget_get_window(o->widget);
        if (!gw) continue;
        GdkCursor* busy =
            app->asleep ? gdk_cursor_new_from_name(gdk_window_get_display(gw), "wait") : nullptr;
        gdk_window_set_cursor(gw, busy);
        if (busy) g_object_unref(busy);
    }
}

int host_gui_input(host_gui* app, int wait)
{
    if (!app) return 0;
    if (wait && app->return_id == 0) gtk_main_iteration_do(TRUE);
    drain_events(200);
    int id = app->return_id;
    app->return_id = 0;
    return id;
}

// ---- file requester ----

host_file_requester* host_file_requester_alloc(host_gui* window, const char* title, const char* drawer,
                                               int reject_icons)
{
    if (!window || window->kind != GUI_WINDOW) return nullptr;
    host_file_requester* r = new host_file_requester;
    r->dialog = gtk_file_chooser_dialog_new(title ? title : "", GTK_WINDOW(window->widget),
                                            GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel", GTK_RESPONSE_CANCEL,
                                            "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    gtk_window_set_modal(GTK_WINDOW(r->dialog), TRUE);
    // Return on a typed or chosen name opens it.
    gtk_dialog_set_default_response(GTK_DIALOG(r->dialog), GTK_RESPONSE_ACCEPT);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(r->dialog);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    gtk_file_chooser_set_current_folder(chooser, start_folder(drawer).c_str());
    if (reject_icons) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_add_custom(
            filter, GtkFileFilterFlags(GTK_FILE_FILTER_FILENAME | GTK_FILE_FILTER_DISPLAY_NAME), not_icon,
            nullptr, nullptr);
        gtk_file_chooser_set_filter(chooser, filter);
    }
    return r;
}

void host_file_requester_free(host_file_requester* requester)
{
    if (!requester) return;
    gtk_widget_destroy(requester->dialog);
    delete requester;
}

int host_file_request(host_file_requester* requester, std::string* path)
{
    if (!requester) return 0;
    int response = gtk_dialog_run(GTK_DIALOG(requester->dialog));
    int chosen = 0;
    if (response == GTK_RESPONSE_ACCEPT) {
        char* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(requester->dialog));
        if (name) {
            *path = name;
            chosen = 1;
            g_free(name);
        }
    }
    gtk_widget_hide(requester->dialog);
    return chosen;
}
