// The kinds of object the GUI section of the host layer builds (host_gui_* in host.h): one
// list for both of its back ends, the GTK one and the headless one.
#ifndef TRALVIN_HOST_GUIKIND_H
#define TRALVIN_HOST_GUIKIND_H

enum gui_kind {
    GUI_APP,
    GUI_WINDOW,
    GUI_GROUP,
    GUI_SPACER,
    GUI_PICTURE,
    GUI_CHECKBOX,
    GUI_LABEL,
    GUI_BUTTON,
    GUI_TEXT
};

#endif
