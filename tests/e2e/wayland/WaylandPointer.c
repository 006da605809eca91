// A mouse for the end-to-end tests under Wayland: a virtual pointer on a wlroots compositor that
// clicks where it is told, as a user's mouse would.
//
//   wayland-pointer WIDTH HEIGHT
//
// WIDTH and HEIGHT are the size of the compositor's layout. Reads lines "click X Y" (a left
// click at that place of the layout) and answers each with "done" once the compositor has taken
// it. The pointer lives as long as the program, so windows that start after it see a seat with
// a pointer and bind it; a pointer made for one click would be gone before they had. Exit status
// 0 at the end of the input, 1 when the compositor offers no virtual pointer or goes away, 2 on
// bad arguments.
#define _POSIX_C_SOURCE 200809L

#include "virtual-pointer-client-protocol.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

#define LEFT_BUTTON 0x110 // BTN_LEFT of the kernel's input codes

struct globals {
    struct wl_seat* seat;
    struct zwlr_virtual_pointer_manager_v1* manager;
};

static void announce(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                     uint32_t version) {
    struct globals* globals = data;
    (void)version;
    if (strcmp(interface, wl_seat_interface.name) == 0 && globals->seat == NULL) {
        globals->seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    } else if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        globals->manager =
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
    }
}

static void withdraw(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {announce, withdraw};

static uint32_t now_ms(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (uint32_t)(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

static void click(struct wl_display* display, struct zwlr_virtual_pointer_v1* pointer, uint32_t x,
                  uint32_t y, uint32_t width, uint32_t height) {
    zwlr_virtual_pointer_v1_motion_absolute(pointer, now_ms(), x, y, width, height);
    zwlr_virtual_pointer_v1_frame(pointer);
    // A round trip between the move and the press lets the window see the pointer enter first.
    wl_display_roundtrip(display);
    zwlr_virtual_pointer_v1_button(pointer, now_ms(), LEFT_BUTTON, WL_POINTER_BUTTON_STATE_PRESSED);
    zwlr_virtual_pointer_v1_frame(pointer);
    zwlr_virtual_pointer_v1_button(pointer, now_ms(), LEFT_BUTTON,
                                   WL_POINTER_BUTTON_STATE_RELEASED);
    zwlr_virtual_pointer_v1_frame(pointer);
}

static int parse(const char* text, uint32_t* value) {
    char* end = NULL;
    const long number = strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || number < 0) {
        return 0;
    }
    *value = (uint32_t)number;
    return 1;
}

int main(int argc, char** argv) {
    uint32_t width, height;
    if (argc != 3 || !parse(argv[1], &width) || !parse(argv[2], &height)) {
        fprintf(stderr, "usage: %s WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    struct wl_display* display = wl_display_connect(NULL);
    if (display == NULL) {
        fprintf(stderr, "wayland-pointer: no Wayland display\n");
        return 1;
    }
    struct globals globals = {NULL, NULL};
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, &globals);
    wl_display_roundtrip(display);
    if (globals.manager == NULL) {
        fprintf(stderr, "wayland-pointer: the compositor offers no virtual pointer\n");
        wl_display_disconnect(display);
        return 1;
    }
    struct zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, globals.seat);
    int status = wl_display_roundtrip(display) < 0 ? 1 : 0;
    printf("ready\n");
    fflush(stdout);

    char line[128];
    while (status == 0 && fgets(line, sizeof line, stdin) != NULL) {
        char xText[16], yText[16];
        uint32_t x, y;
        if (sscanf(line, "click %15s %15s", xText, yText) != 2 || !parse(xText, &x) ||
            !parse(yText, &y) || x >= width || y >= height) {
            fprintf(stderr, "wayland-pointer: not a click on the screen: %s", line);
            printf("refused\n");
        } else {
            click(display, pointer, x, y, width, height);
            // The compositor has handled every request once it answers the round trip.
            status = wl_display_roundtrip(display) < 0 ? 1 : 0;
            printf("done\n");
        }
        fflush(stdout);
    }
    wl_display_disconnect(display);
    return status;
}
