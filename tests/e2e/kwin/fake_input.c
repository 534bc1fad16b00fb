/* Keys and a pointer for KWin's seat, which has neither when it runs on its virtual backend:
 * KWin's own fake input protocol (KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 lets any client bind
 * it). Reads lines from standard input until it ends:
 *   key NAME...   presses and releases each key in turn (Tab, space, Return, F5, a, ...)
 *   shift NAME    the key with Shift held
 *   type TEXT     types the text a character at a time, on a US layout
 *   move X Y      puts the pointer at X,Y of the layout
 *   click [right] one click of the left (or right) button
 *   idle MS       whether the seat goes idle within MS milliseconds with nothing pressed
 *                 (what an inhibitor of idling holds off): answers "idle" or "awake"
 * Each other line is answered with "ok" once the compositor has taken it in. */
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include <wayland-client.h>

#include "ext-idle-notify-v1-client-protocol.h"
#include "fake-input-client-protocol.h"

/* evdev codes (linux/input-event-codes.h) */
enum { KEY_LEFTSHIFT = 42, BTN_LEFT = 0x110, BTN_RIGHT = 0x111 };

static struct org_kde_kwin_fake_input* input;
static struct ext_idle_notifier_v1* notifier;
static struct wl_seat* seat;

static void announced(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                      uint32_t version) {
    (void)data;
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4) {
        input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
    } else if (strcmp(interface, ext_idle_notifier_v1_interface.name) == 0) {
        notifier = wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1);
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

struct named_key {
    const char* name;
    unsigned code;
};

static const struct named_key named_keys[] = {
    {"Escape", 1}, {"BackSpace", 14}, {"Tab", 15},   {"Return", 28},  {"space", 57}, {"F1", 59},
    {"F5", 63},    {"Home", 102},     {"Up", 103},   {"Prior", 104},  {"Left", 105}, {"Right", 106},
    {"End", 107},  {"Down", 108},     {"Next", 109}, {"Delete", 111}, {"Menu", 127},
};

/* The US layout: a character's key, and whether Shift makes it. */
static int char_key(char c, unsigned* code, int* shifted) {
    static const char* const rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
    static const char* const upper[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
    static const unsigned first[] = {2, 16, 30, 43};
    if (c == ' ') {
        *code = 57;
        *shifted = 0;
        return 1;
    }
    for (int r = 0; r < 4; ++r) {
        const char* at = strchr(rows[r], c);
        *shifted = at == NULL;
        if (at == NULL) {
            at = strchr(upper[r], c);
            if (at == NULL) {
                continue;
            }
            at = rows[r] + (at - upper[r]);
        }
        *code = first[r] + (unsigned)(at - rows[r]);
        return 1;
    }
    return 0;
}

static int key_code(const char* name, unsigned* code, int* shifted) {
    /* A character by its X name, as wtype and the shell take it. */
    if (strcmp(name, "question") == 0) {
        return char_key('?', code, shifted);
    }
    for (size_t i = 0; i < sizeof named_keys / sizeof named_keys[0]; ++i) {
        if (strcmp(name, named_keys[i].name) == 0) {
            *code = named_keys[i].code;
            *shifted = 0;
            return 1;
        }
    }
    return strlen(name) == 1 && char_key(name[0], code, shifted);
}

static void pause_ms(long ms) {
    struct timespec t = {ms / 1000, (ms % 1000) * 1000000};
    nanosleep(&t, NULL);
}

/* The key, with the modifier key (a code, or 0 for none) held. */
static void tap(struct wl_display* display, unsigned code, unsigned modifier) {
    if (modifier != 0) {
        org_kde_kwin_fake_input_keyboard_key(input, modifier, WL_KEYBOARD_KEY_STATE_PRESSED);
    }
    org_kde_kwin_fake_input_keyboard_key(input, code, WL_KEYBOARD_KEY_STATE_PRESSED);
    wl_display_roundtrip(display);
    pause_ms(20);
    org_kde_kwin_fake_input_keyboard_key(input, code, WL_KEYBOARD_KEY_STATE_RELEASED);
    if (modifier != 0) {
        org_kde_kwin_fake_input_keyboard_key(input, modifier, WL_KEYBOARD_KEY_STATE_RELEASED);
    }
    wl_display_roundtrip(display);
}

static void idled(void* data, struct ext_idle_notification_v1* notification) {
    (void)notification;
    *(int*)data = 1;
}

static void resumed(void* data, struct ext_idle_notification_v1* notification) {
    (void)notification;
    *(int*)data = 0;
}

static const struct ext_idle_notification_v1_listener idle_listener = {idled, resumed};

static long long now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

/* Waits up to the timeout and a second more for the compositor to call the seat idle. */
static int goes_idle(struct wl_display* display, unsigned timeout) {
    int idle = 0;
    struct ext_idle_notification_v1* notification =
        ext_idle_notifier_v1_get_idle_notification(notifier, timeout, seat);
    ext_idle_notification_v1_add_listener(notification, &idle_listener, &idle);
    wl_display_flush(display);
    const long long deadline = now_ms() + timeout + 1000;
    while (!idle && now_ms() < deadline) {
        while (wl_display_prepare_read(display) != 0) {
            wl_display_dispatch_pending(display);
        }
        wl_display_flush(display);
        struct pollfd fd = {wl_display_get_fd(display), POLLIN, 0};
        if (poll(&fd, 1, (int)(deadline - now_ms())) > 0) {
            wl_display_read_events(display);
        } else {
            wl_display_cancel_read(display);
        }
        wl_display_dispatch_pending(display);
    }
    ext_idle_notification_v1_destroy(notification);
    wl_display_roundtrip(display);
    return idle;
}

int main(void) {
    struct wl_display* display = wl_display_connect(NULL);
    if (display == NULL) {
        fprintf(stderr, "fake_input: no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (input == NULL) {
        fprintf(stderr, "fake_input: the compositor offers no fake input (version 4)\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(input, "sorimbel tests", "end-to-end tests drive the program");
    wl_display_roundtrip(display);
    setvbuf(stdout, NULL, _IOLBF, 0);

    char line[4096];
    while (fgets(line, sizeof line, stdin) != NULL) {
        line[strcspn(line, "\n")] = '\0';
        unsigned code;
        int shifted;
        double x, y;
        int ok = 1;
        if (sscanf(line, "idle %u", &code) == 1) {
            puts(notifier == NULL || seat == NULL ? "error" : goes_idle(display, code) ? "idle" : "awake");
            continue;
        }
        if (strncmp(line, "key ", 4) == 0) {
            for (char* name = strtok(line + 4, " "); name != NULL; name = strtok(NULL, " ")) {
                if (!key_code(name, &code, &shifted)) {
                    fprintf(stderr, "fake_input: no key %s\n", name);
                    ok = 0;
                    break;
                }
                tap(display, code, shifted ? KEY_LEFTSHIFT : 0);
                pause_ms(150);
            }
        } else if (strncmp(line, "shift ", 6) == 0) {
            ok = key_code(line + 6, &code, &shifted);
            if (ok) {
                tap(display, code, KEY_LEFTSHIFT);
            }

        } else if (strncmp(line, "type ", 5) == 0) {
            for (const char* c = line + 5; *c != '\0' && ok; ++c) {
                ok = char_key(*c, &code, &shifted);
                if (ok) {
                    tap(display, code, shifted ? KEY_LEFTSHIFT : 0);
                    pause_ms(40);
                }
            }
        } else if (sscanf(line, "move %lf %lf", &x, &y) == 2) {
            org_kde_kwin_fake_input_pointer_motion_absolute(input, wl_fixed_from_double(x), wl_fixed_from_double(y));
            wl_display_roundtrip(display);
        } else if (strcmp(line, "click") == 0 || strcmp(line, "click right") == 0) {
            const unsigned button = line[5] == '\0' ? BTN_LEFT : BTN_RIGHT;
            org_kde_kwin_fake_input_button(input, button, WL_POINTER_BUTTON_STATE_PRESSED);
            wl_display_roundtrip(display);
            org_kde_kwin_fake_input_button(input, button, WL_POINTER_BUTTON_STATE_RELEASED);
            wl_display_roundtrip(display);
        } else {
            ok = 0;
        }
        puts(ok ? "ok" : "error");
    }
    org_kde_kwin_fake_input_destroy(input);
    if (notifier != NULL) {
        ext_idle_notifier_v1_destroy(notifier);
    }
    if (seat != NULL) {
        wl_seat_destroy(seat);
    }
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
