/* A pointer for a compositor's seat that has none (sway's headless backend): reads lines
 * "move X Y WIDTH HEIGHT" (a position within the layout of that size), "click" (the left
 * button) and "click right" from standard input until it ends. */
#include <stdio.h>
#include <string.h>
#include <time.h>

#include <wayland-client.h>

#include "virtual-pointer-client-protocol.h"

/* Bound during the first roundtrip. seat takes the first seat announced and stays NULL when there
   is none. */
static struct zwlr_virtual_pointer_manager_v1* manager;
static struct wl_seat* seat;

static void announced(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                      uint32_t version) {
    (void)data;
    (void)version;
    /* Bound as version 1 whatever version is offered. */
    if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        manager = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
    } else if (strcmp(interface, wl_seat_interface.name) == 0 && seat == NULL) {
        seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    }
}

static void withdrawn(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {announced, withdrawn};

/* Event timestamps in milliseconds. The cast keeps the low 32 bits, so the value wraps after about
   49.7 days of uptime. */
static uint32_t now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint32_t)(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

int main(void) {
    struct wl_display* display = wl_display_connect(NULL);
    if (display == NULL) {
        fprintf(stderr, "virtual_pointer: no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (manager == NULL) {
        fprintf(stderr, "virtual_pointer: the compositor has no virtual pointers\n");
        return 1;
    }
    /* Passes seat as bound, which is NULL when no seat was announced. The roundtrip has the
       pointer created before the first line is read. */
    struct zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
    wl_display_roundtrip(display);

    char line[128];
    while (fgets(line, sizeof line, stdin) != NULL) {
        unsigned x, y, width, height;
        /* Absolute motion places the pointer at x and y as a fraction of WIDTH by HEIGHT; move 640
           360 1280 720 lands in the middle of the layout. */
        if (sscanf(line, "move %u %u %u %u", &x, &y, &width, &height) == 4) {
            zwlr_virtual_pointer_v1_motion_absolute(pointer, now_ms(), x, y, width, height);
            zwlr_virtual_pointer_v1_frame(pointer);
        } else if (strncmp(line, "click", 5) == 0) {
            /* BTN_RIGHT, BTN_LEFT */
            const uint32_t button = strncmp(line, "click right", 11) == 0 ? 0x111 : 0x110;
            /* Press (1) and release (0) each go in a frame of their own, so the compositor sees
               two separate button events that make one click. */
            zwlr_virtual_pointer_v1_button(pointer, now_ms(), button, 1);
            zwlr_virtual_pointer_v1_frame(pointer);
            zwlr_virtual_pointer_v1_button(pointer, now_ms(), button, 0);
            zwlr_virtual_pointer_v1_frame(pointer);
        }
        /* Runs after every line, unrecognised ones included, so each request is processed before
           the next line is read. */
        wl_display_roundtrip(display);
    }
    wl_proxy_destroy((struct wl_proxy*)pointer);
    wl_proxy_destroy((struct wl_proxy*)manager);
    if (seat != NULL) {
        wl_seat_destroy(seat);
    }
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
