// The headless back end's GUI: the object tree kept as plain records that tests read back,
// notifications called as a toolkit calls them, the user's input from a queue that the
// event-loop steps work through, and a file requester that gives scripted answers.
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <memory>

#include "frontend/host/guikind.h"
#include "frontend/host/headless.h"
#include "frontend/host/headless_int.h"
#include "frontend/host/host.h"
#include "frontend/host/ilbm.h"

namespace {

// One registered hook: it runs when attr changes to the trigger value, or to any value if trigger
// is HOST_GUI_EVERYTIME. The user_data pointer is handed back to the hook as it came.
struct notification {
    int attr;
    int trigger;
    host_gui_hook hook;
    void* user_data;
};

}  // namespace

// One record type serves every kind of object, so which fields mean anything depends on kind. The
// children pointers do not own: the application's objects list does, so deleting the application
// frees the whole tree. The application itself is not in that list, and its own app pointer stays
// null.
struct host_gui {
    // Has no default value; whoever creates a record must set it at once, as host_gui_app_create
    // and add_object do.
    gui_kind kind;
    host_gui* app = nullptr;
    std::vector<host_gui*> children;
    std::string name, text, path, id;
    host_gui_group_spec group{};
    int width = 0, height = 0, weight = 0, selected = 0;
    bool picture_read = false;
    std::vector<notification> notes;
    // The application's own: every object, its attributes, its state.
    std::vector<std::unique_ptr<host_gui>> objects;
    std::string version, base;
    bool asleep = false;
    int return_id = 0;
};

// Keeps only a borrowed window pointer, through which host_file_request reaches the application,
// so the window must still exist when a request is made.
struct host_file_requester {
    host_gui* window = nullptr;
};

namespace {

enum input_kind { INPUT_PRESS, INPUT_RELEASE, INPUT_CLOSE };

// One user action is one batch (a click: press and release); frame >= 0 ties it to a frame
// of a run.
struct user_input {
    // For INPUT_CLOSE the name is unused, since the close request goes to the first window.
    input_kind kind;
    std::string name;
    int frame;
    int batch;
};

// All state outside the object tree. Input, answers and recorded texts belong here rather than to
// the application, so disposing of the application leaves them in place and only
// headless_gui_reset clears them.
struct gui_state {
    bool fail = false;
    host_gui* app = nullptr;
    std::deque<user_input> input;
    int batches = 0;
    // Starts at -1, which matches no action because batch numbers count up from 0.
    int current_batch = -1;  // the action whose input was handled last
    int asleep_mode = HEADLESS_ASLEEP_HOLDS;
    std::deque<std::string> answers;  // "" cancels
    std::vector<std::string> texts;
};

gui_state gs;

void gui_log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void gui_log(const char* fmt, ...)
{
    // A longer line is cut to 319 characters, as vsnprintf always ends the text within the buffer.
    char line[320];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    headless_log_add(line);
}

// Turns a null C string into an empty one, since building a std::string from null is undefined.
std::string text_or_empty(const char* s) { return s ? s : ""; }

// The parent must not be null; callers check that first. The object is owned by the application
// and linked into its parent's children, whose order is the order of creation.
host_gui* add_object(host_gui* parent, gui_kind kind)
{
    // The application's own app field is null, so a window created directly under it has to take
    // the parent itself.
    host_gui* app = parent->kind == GUI_APP ? parent : parent->app;
    app->objects.push_back(std::make_unique<host_gui>());
    // The pointer stays good while the list grows: the vector moves its unique_ptrs, not the
    // objects they hold.
    host_gui* o = app->objects.back().get();
    o->kind = kind;
    o->app = app;
    parent->children.push_back(o);
    return o;
}

// A leaf or group goes into a group or, as its one content, into a window.
bool takes_children(const host_gui* parent)
{
    return parent && (parent->kind == GUI_GROUP || (parent->kind == GUI_WINDOW && parent->children.empty()));
}

// Really loads the file and throws the pixels away; only whether it could be read is kept, for the
// tree's "(read)" or "(missing)".
bool read_picture(const std::string& path)
{
    ilbm_picture p;
    return !path.empty() && ilbm_load_gui_picture(path, &p) == 1;
}

std::string picture_note(const host_gui* o) { return o->path + (o->picture_read ? " (read)" : " (missing)"); }

std::string size_of(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

std::string describe(const host_gui* o)
{
    switch (o->kind) {
    case GUI_APP: return "application \"" + o->text + "\" version \"" + o->version + "\" base " + o->base;
    case GUI_WINDOW: return "window \"" + o->text + "\" id " + o->id;
    case GUI_GROUP: {
        const host_gui_group_spec& g = o->group;
        std::string d = "group ";
        // A column count wins over horizontal. For example, columns 0, horizontal 1, width 340 and
        // height 360 without a frame or backdrop give "group row 340x360".
        d += g.columns > 0 ? "columns " + std::to_string(g.columns) : g.horizontal ? "row" : "column";
        if (g.framed) d += " framed";
        if (g.width || g.height) d += " " + size_of(g.width, g.height);
        if (!o->path.empty()) d += " backdrop " + picture_note(o);
        return d;
    }
    case GUI_SPACER: return "spacer " + std::to_string(o->weight);
    case GUI_PICTURE: return "picture " + picture_note(o) + " " + size_of(o->width, o->height);
    case GUI_CHECKBOX: return "checkbox " + o->name + (o->selected ? " on" : " off");
    case GUI_LABEL: return "label \"" + o->text + "\"";
    case GUI_BUTTON: return "button " + o->name + " " + picture_note(o) + " " + size_of(o->width, o->height);
    case GUI_TEXT: return "text \"" + o->text + "\"";
    }
    return "";
}

// Writes the parent before its children, in creation order, with the depth as the number of
// leading spaces.
void dump(const host_gui* o, int depth, std::vector<std::string>* out)
{
    out->push_back(std::string(static_cast<size_t>(depth), ' ') + describe(o));
    for (const host_gui* c : o->children) dump(c, depth + 1, out);
}

void notify(host_gui* o, int attr, int value)
{
    // A hook may add notifications or run the event loop: go through a copy.
    std::vector<notification> notes = o->notes;
    for (const notification& n : notes)
        if (n.attr == attr && (n.trigger == HOST_GUI_EVERYTIME || n.trigger == value))
            n.hook(o, value, n.user_data);
}

// Searches checkboxes and buttons alone, in creation order, so when two share a name the earlier
// one gets the input.
host_gui* find_named(host_gui* app, const std::string& name)
{
    for (const std::unique_ptr<host_gui>& o : app->objects)
        if ((o->kind == GUI_CHECKBOX || o->kind == GUI_BUTTON) && o->name == name) return o.get();
    return nullptr;
}

host_gui* first_window(host_gui* app)
{
    for (host_gui* c : app->children)
        if (c->kind == GUI_WINDOW) return c;
    return nullptr;
}

void handle(host_gui* app, const user_input& in)
{
    if (in.kind == INPUT_CLOSE) {
        if (host_gui* w = first_window(app)) notify(w, HOST_GUI_CLOSE_REQUEST, 1);
        return;
    }
    host_gui* o = find_named(app, in.name);
    if (!o) {
        // Input for an unknown name is used up and logged, so a misspelt name in a test shows in
        // the log instead of blocking the queue.
        gui_log("gui_no_object %s", in.name.c_str());
        return;
    }
    // A button reports both halves of a click, 1 and then 0. A checkbox ignores the press and
    // toggles on the release, so a whole click changes it once.
    if (o->kind == GUI_BUTTON) notify(o, HOST_GUI_PRESSED, in.kind == INPUT_PRESS ? 1 : 0);
    else if (in.kind == INPUT_RELEASE) host_gui_set_selected(o, !o->selected);
}

// A sleeping application that takes input at all takes the rest of the action in hand (the
// release of the click that put it to sleep) and actions tied to a run's frames; the user's
// next actions wait until it wakes.
bool deliverable(const host_gui* app)
{
    if (gs.input.empty()) return false;
    const user_input& next = gs.input.front();
    // An untied action has frame -1, which is below any count of started frames, so it passes. An
    // action tied to frame 3 waits until the count reaches 4. Only the front of the queue is
    // looked at, so a waiting action also holds back those behind it.
    if (next.frame >= headless_frames_started()) return false;
    if (!app->asleep) return true;
    if (gs.asleep_mode == HEADLESS_ASLEEP_HOLDS) return false;
    // Say a click is batch 0 and its press hook puts the application to sleep: the release is also
    // batch 0 and passes, while an untied click of batch 1 waits.
    return next.frame >= 0 || next.batch == gs.current_batch;
}

// Works through the queued input that may be handled now; the number handled.
int deliver(host_gui* app)
{
    int handled = 0;
    // The test is repeated for each input because a hook may put the application to sleep, wake it
    // or queue more.
    while (deliverable(app)) {
        user_input in = gs.input.front();
        // The input is copied out and removed before its hooks run. A hook may enter the event
        // loop again, for instance through host_file_request, and that inner step must not meet
        // the same input twice.
        gs.input.pop_front();
        gs.current_batch = in.batch;
        handle(app, in);
        handled++;
    }
    return handled;
}

void queue_input(input_kind kind, const std::string& name, int frame, int batch)
{
    gs.input.push_back(user_input{kind, name, frame, batch});
}

}  // namespace

// ---- controls for tests ----

void headless_gui_reset(void)
{
    // Frees an application that was not disposed of; deleting null does nothing.
    delete gs.app;
    gs = gui_state{};
}

void headless_fail_gui(int fail) { gs.fail = fail != 0; }

std::vector<std::string> headless_gui_tree(void)
{
    std::vector<std::string> out;
    if (gs.app) dump(gs.app, 0, &out);
    return out;
}

const std::vector<std::string>& headless_gui_texts(void) { return gs.texts; }

int headless_gui_selected(const std::string& name)
{
    host_gui* o = gs.app ? find_named(gs.app, name) : nullptr;
    // find_named also returns buttons, so the kind is checked again and a button's name gives -1.
    return o && o->kind == GUI_CHECKBOX ? o->selected : -1;
}

int headless_gui_asleep(void) { return gs.app && gs.app->asleep ? 1 : 0; }

void headless_gui_press(const std::string& name, int frame)
{
    // Takes a batch number of its own, so a press and a release queued separately are two actions,
    // unlike the two halves of headless_gui_click.
    queue_input(INPUT_PRESS, name, frame, gs.batches++);
}
void headless_gui_release(const std::string& name, int frame)
{
    queue_input(INPUT_RELEASE, name, frame, gs.batches++);
}

void headless_gui_click(const std::string& name, int frame)
{
    // One number for both halves is what lets the release through after its press has put the
    // application to sleep.
    int batch = gs.batches++;
    queue_input(INPUT_PRESS, name, frame, batch);
    queue_input(INPUT_RELEASE, name, frame, batch);
}

void headless_gui_close(int frame) { queue_input(INPUT_CLOSE, "", frame, gs.batches++); }
void headless_gui_asleep_input(int mode) { gs.asleep_mode = mode; }
void headless_file_choose(const std::string& path) { gs.answers.push_back(path); }
// An empty answer stands for a cancel, so choosing an empty path has the same effect.
void headless_file_cancel(void) { gs.answers.push_back(""); }

// ---- the application and its objects ----

host_gui* host_gui_app_create(const host_gui_app_spec* spec)
{
    if (gs.fail) {
        gui_log("gui_app_create failed");
        return nullptr;
    }
    gui_log("gui_app_create");
    host_gui* app = new host_gui;
    app->kind = GUI_APP;
    app->text = text_or_empty(spec->title);
    app->version = text_or_empty(spec->version);
    app->base = text_or_empty(spec->base);
    gs.app = app;
    return app;
}

void host_gui_app_dispose(host_gui* app)
{
    if (!app) return;
    gui_log("gui_app_dispose");
    // Cleared before the delete, so that a later headless_gui_reset does not free the application
    // a second time.
    if (gs.app == app) gs.app = nullptr;
    delete app;
}

host_gui* host_gui_window(host_gui* app, const char* title, const char* id)
{
    if (!app || app->kind != GUI_APP) return nullptr;
    host_gui* w = add_object(app, GUI_WINDOW);
    w->text = text_or_empty(title);
    w->id = text_or_empty(id);
    return w;
}

void host_gui_window_open(host_gui* window, int open)
{
    if (!window) return;
    gui_log("gui_window_open %d", open ? 1 : 0);
}

host_gui* host_gui_group(host_gui* parent, const host_gui_group_spec* spec)
{
    // A refused parent, null included, gives null, and the other builders do the same. A failed
    // step therefore passes down through the calls nested in it without a crash.
    if (!takes_children(parent)) return nullptr;
    host_gui* g = add_object(parent, GUI_GROUP);
    g->group = *spec;
    // The spec's string belongs to the caller and may not outlive the call; the copy in path is
    // used instead.
    g->group.backdrop = nullptr;
    g->path = text_or_empty(spec->backdrop);
    g->picture_read = read_picture(g->path);
    return g;
}

host_gui* host_gui_spacer(host_gui* parent, int weight)
{
    if (!takes_children(parent)) return nullptr;
    host_gui* s = add_object(parent, GUI_SPACER);
    s->weight = weight;
    return s;
}

host_gui* host_gui_picture(host_gui* parent, const char* path, int width, int height)
{
    if (!takes_children(parent)) return nullptr;
    host_gui* p = add_object(parent, GUI_PICTURE);
    p->path = text_or_empty(path);
    p->picture_read = read_picture(p->path);
    p->width = width;
    p->height = height;
    return p;
}

host_gui* host_gui_checkbox(host_gui* parent, const char* name, int selected)
{
    if (!takes_children(parent)) return nullptr;
    host_gui* c = add_object(parent, GUI_CHECKBOX);
    c->name = text_or_empty(name);
    c->selected = selected != 0;
    return c;
}

host_gui* host_gui_label(host_gui* parent, const char* text)
{
    if (!takes_children(parent)) return nullptr;
    host_gui* l = add_object(parent, GUI_LABEL);
    l->text = text_or_empty(text);
    return l;
}

host_gui* host_gui_image_button(host_gui* parent, const char* name, const char* path, int width, int height)
{
    if (!takes_children(parent)) return nullptr;
    host_gui* b = add_object(parent, GUI_BUTTON);
    b->name = text_or_empty(name);
    b->path = text_or_empty(path);
    b->picture_read = read_picture(b->path);
    b->width = width;
    b->height = height;
    return b;
}

host_gui* host_gui_text(host_gui* parent, const char* contents)
{
    if (!takes_children(parent)) return nullptr;
    host_gui* t = add_object(parent, GUI_TEXT);
    // Goes through the setter so that the first contents are recorded in gs.texts too.
    host_gui_set_text(t, contents);
    return t;
}

void host_gui_set_text(host_gui* text, const char* contents)
{
    if (!text || text->kind != GUI_TEXT) return;
    text->text = text_or_empty(contents);
    // Recorded on every call, even when the contents are the same as before.
    gs.texts.push_back(text->text);
}

int host_gui_selected(host_gui* checkbox)
{
    return checkbox && checkbox->kind == GUI_CHECKBOX ? checkbox->selected : 0;
}

void host_gui_set_selected(host_gui* checkbox, int selected)
{
    if (!checkbox || checkbox->kind != GUI_CHECKBOX) return;
    int now = selected != 0;
    // Setting the state it already has runs no hooks, so a hook that sets the same value again
    // does not recurse.
    if (now == checkbox->selected) return;
    // Stored before the hooks run, so a hook that calls host_gui_selected reads the new state.
    checkbox->selected = now;
    notify(checkbox, HOST_GUI_SELECTED, now);
}

void host_gui_notify(host_gui* object, int attr, int trigger, host_gui_hook hook, void* user_data)
{
    if (!object || !hook) return;
    object->notes.push_back(notification{attr, trigger, hook, user_data});
}

void host_gui_return_id(host_gui* app, int id)
{
    // Only one ID is held: a later call before the next step returns replaces the earlier one.
    if (app) app->return_id = id;
}

void host_gui_sleep(host_gui* app, int sleep)
{
    if (!app) return;
    app->asleep = sleep != 0;
    gui_log("gui_sleep %d", sleep ? 1 : 0);
}

// A blocking step with nothing left to handle would wait for ever: it gives up at once with
// a quit and says so in the log.
int host_gui_input(host_gui* app, int wait)
{
    if (!app) return 0;
    int handled = deliver(app);
    // An ID already set counts as something to return, so it is not a hang. Input held back by
    // sleep or by a frame not yet started does count as nothing handled, even though the queue is
    // not empty.
    if (wait && handled == 0 && app->return_id == 0) {
        gui_log("gui_wait_hang");
        return HOST_GUI_RETURN_QUIT;
    }
    int id = app->return_id;
    // Each ID is given once; without a new one the next step that does not hang returns 0.
    app->return_id = 0;
    return id;
}

// ---- file requester ----

host_file_requester* host_file_requester_alloc(host_gui* window, const char* title, const char* drawer,
                                               int reject_icons)
{
    if (!window) return nullptr;
    gui_log("file_requester \"%s\" %s%s", title ? title : "", drawer ? drawer : "",
            reject_icons ? " reject_icons" : "");
    host_file_requester* r = new host_file_requester;
    r->window = window;
    return r;
}

void host_file_requester_free(host_file_requester* requester)
{
    if (!requester) return;
    gui_log("file_requester_free");
    delete requester;
}

int host_file_request(host_file_requester* requester, std::string* path)
{
    if (!requester) return 0;
    gui_log("file_request");
    // Uses wait 0 so that an empty queue is not logged as a hang. Hooks may run here, before the
    // answer is taken, so an answer they queue can still serve this request.
    host_gui_input(requester->window->app, 0);
    if (gs.answers.empty()) {
        // Only a request with no scripted answer leaves this line; a scripted cancel returns 0
        // without it. In both cases *path is left untouched.
        gui_log("file_request_unanswered");
        return 0;
    }
    std::string answer = gs.answers.front();
    gs.answers.pop_front();
    if (answer.empty()) return 0;
    *path = answer;
    return 1;
}
