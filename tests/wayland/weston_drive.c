/* A weston module (--modules) through which a script drives a headless
 * weston as a user would: it adds a seat with a keyboard and a pointer, and
 * reads commands, one a line, from the FIFO named by QPM_WESTON_DRIVE:
 *
 *   key CODE | press CODE | release CODE   an evdev key code, pressed and
 *                                          released, or only one of the two
 *   move X Y                               the pointer to global X, Y
 *   click BUTTON                           an evdev button code (272 left)
 *   windows FILE                           writes FILE: a line
 *                                          "X Y WIDTH HEIGHT TITLE" for each
 *                                          shown window, top first
 *
 * The headless back end has no input devices of its own, and Debian's
 * weston ships neither its test plugin nor a virtual keyboard protocol. */
#define _POSIX_C_SOURCE 200809L
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <libweston-desktop/libweston-desktop.h>
#include <libweston/libweston.h>
#include <weston/weston.h>

/* libweston exports these for back ends without installing their header. */
void weston_seat_init(struct weston_seat* seat, struct weston_compositor* ec, const char* seat_name);
void weston_seat_release(struct weston_seat* seat);
int weston_seat_init_pointer(struct weston_seat* seat);
int weston_seat_init_keyboard(struct weston_seat* seat, struct xkb_keymap* keymap);
void notify_key(struct weston_seat* seat, const struct timespec* time, uint32_t key, enum wl_keyboard_key_state state,
                enum weston_key_state_update update_state);
void notify_motion_absolute(struct weston_seat* seat, const struct timespec* time, double x, double y);
void notify_button(struct weston_seat* seat, const struct timespec* time, int32_t button,
                   enum wl_pointer_button_state state);
void notify_pointer_frame(struct weston_seat* seat);

struct drive {
    struct weston_compositor* compositor;
    struct weston_seat seat;
    struct wl_event_source* source;
    struct wl_listener destroy_listener;
    int fd;
    char line[4096];
    size_t length;
};

static void key(struct drive* drive, uint32_t code, enum wl_keyboard_key_state state) {
    struct timespec now;

    weston_compositor_get_time(&now);
    notify_key(&drive->seat, &now, code, state, STATE_UPDATE_AUTOMATIC);
}

static void button(struct drive* drive, int32_t code, enum wl_pointer_button_state state) {
    struct timespec now;

    weston_compositor_get_time(&now);
    notify_button(&drive->seat, &now, code, state);
    notify_pointer_frame(&drive->seat);
}

static void list_windows(struct drive* drive, const char* path) {
    char partial[4096];
    struct weston_view* view;
    FILE* out;

    snprintf(partial, sizeof partial, "%s.partial", path);
    out = fopen(partial, "w");
    if (!out) return;
    wl_list_for_each(view, &drive->compositor->view_list, link) {
        struct weston_desktop_surface* window = weston_surface_get_desktop_surface(view->surface);
        struct weston_geometry geometry;
        const char* title;
        float x, y;

        if (!window || !weston_view_is_mapped(view)) continue;
        geometry = weston_desktop_surface_get_geometry(window);
        title = weston_desktop_surface_get_title(window);
        /* A menu's place is kept relative to its window's. */
        weston_view_to_global_float(view, geometry.x, geometry.y, &x, &y);
        fprintf(out, "%d %d %d %d %s\n", (int)x, (int)y, geometry.width, geometry.height, title ? title : "");
    }
    fclose(out);
    rename(partial, path);
}

static void run(struct drive* drive, const char* command) {
    char path[4096];
    struct timespec now;
    double x, y;
    int code;

    if (sscanf(command, "key %d", &code) == 1) {
        key(drive, code, WL_KEYBOARD_KEY_STATE_PRESSED);
        key(drive, code, WL_KEYBOARD_KEY_STATE_RELEASED);
    } else if (sscanf(command, "press %d", &code) == 1) {
        key(drive, code, WL_KEYBOARD_KEY_STATE_PRESSED);
    } else if (sscanf(command, "release %d", &code) == 1) {
        key(drive, code, WL_KEYBOARD_KEY_STATE_RELEASED);
    } else if (sscanf(command, "move %lf %lf", &x, &y) == 2) {
        weston_compositor_get_time(&now);
        notify_motion_absolute(&drive->seat, &now, x, y);
        notify_pointer_frame(&drive->seat);
    } else if (sscanf(command, "click %d", &code) == 1) {
        button(drive, code, WL_POINTER_BUTTON_STATE_PRESSED);
        button(drive, code, WL_POINTER_BUTTON_STATE_RELEASED);
    } else if (sscanf(command, "windows %4095s", path) == 1) {
        list_windows(drive, path);
    } else {
        weston_log("weston_drive: unknown command \"%s\"\n", command);
    }
}

static int read_commands(int fd, uint32_t mask, void* data) {
    struct drive* drive = data;
    ssize_t got;
    char* end;

    got = read(fd, drive->line + drive->length, sizeof drive->line - 1 - drive->length);
    if (got <= 0) return 0;
    drive->length += got;
    drive->line[drive->length] = '\0';
    while ((end = strchr(drive->line, '\n'))) {
        *end = '\0';
        run(drive, drive->line);
        drive->length -= end + 1 - drive->line;
        memmove(drive->line, end + 1, drive->length + 1);
    }
    /* A line longer than the buffer is no command. */
    if (drive->length == sizeof drive->line - 1) drive->length = 0;
    return 0;
}

static void destroy(struct wl_listener* listener, void* data) {
    struct drive* drive = wl_container_of(listener, drive, destroy_listener);

    wl_event_source_remove(drive->source);
    close(drive->fd);
    weston_seat_release(&drive->seat);
    free(drive);
}

WL_EXPORT int wet_module_init(struct weston_compositor* compositor, int* argc, char* argv[]) {
    const char* fifo = getenv("QPM_WESTON_DRIVE");
    struct drive* drive;

    if (!fifo) {
        weston_log("weston_drive: QPM_WESTON_DRIVE names no FIFO\n");
        return -1;
    }
    drive = calloc(1, sizeof *drive);
    if (!drive) return -1;
    /* Open for writing too, so that a writer closing it is no end of file. */
    drive->fd = open(fifo, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (drive->fd < 0) {
        weston_log("weston_drive: cannot open %s: %s\n", fifo, strerror(errno));
        free(drive);
        return -1;
    }
    drive->compositor = compositor;
    weston_seat_init(&drive->seat, compositor, "drive");
    weston_seat_init_pointer(&drive->seat);
    if (weston_seat_init_keyboard(&drive->seat, NULL) < 0) {
        weston_log("weston_drive: no keyboard\n");
        weston_seat_release(&drive->seat);
        close(drive->fd);
        free(drive);
        return -1;
    }
    drive->source = wl_event_loop_add_fd(wl_display_get_event_loop(compositor->wl_display), drive->fd,
                                         WL_EVENT_READABLE, read_commands, drive);
    drive->destroy_listener.notify = destroy;
    wl_signal_add(&compositor->destroy_signal, &drive->destroy_listener);
    return 0;
}
