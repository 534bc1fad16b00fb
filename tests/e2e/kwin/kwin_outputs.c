/* KWin's outputs, through its own output management protocol, as the system settings see
 * and change them:
 *   kwin_outputs                  one line for each output: NAME ENABLED X Y WIDTH HEIGHT
 *   kwin_outputs enable NAME      turns the output on
 *   kwin_outputs disable NAME     turns it off, as KWin does when its cable is pulled out */
#include <stdio.h>
#include <string.h>

#include <wayland-client.h>

#include "kde-output-device-v2-client-protocol.h"
#include "kde-output-management-v2-client-protocol.h"

/* One mode that a device has offered, with the size its last size event gave. Its address is the
   mode proxy's user data, which is how current_mode turns a proxy back into a size. */
struct mode {
    struct kde_output_device_mode_v2* proxy;
    int width, height;
};

/* One output as its events describe it. current points into modes and stays NULL until a
   current_mode event arrives; in that case the listing prints 0 by 0. */
struct device {
    struct kde_output_device_v2* proxy;
    char name[64];
    int enabled, x, y;
    struct mode* current;
};

/* The tables have fixed sizes: devices past the sixteenth are not bound, and modes past the 256th
   are destroyed on arrival. Because the arrays never move, pointers into them stay valid. */
enum { kMaxDevices = 16, kMaxModes = 256 };
static struct device devices[kMaxDevices];
static int device_count;
static struct mode modes[kMaxModes];
static int mode_count;
static struct kde_output_management_v2* management;

/* Writes into the modes entry that new_mode gave as user data. */
static void mode_size(void* data, struct kde_output_device_mode_v2* mode, int32_t width, int32_t height) {
    (void)mode;
    ((struct mode*)data)->width = width;
    ((struct mode*)data)->height = height;
}
/* The refresh, preferred and removed events carry nothing that is printed, but every listener slot
   needs a function. */
static void mode_refresh(void* data, struct kde_output_device_mode_v2* mode, int32_t refresh) {
    (void)data, (void)mode, (void)refresh;
}
static void mode_preferred(void* data, struct kde_output_device_mode_v2* mode) {
    (void)data, (void)mode;
}
static void mode_removed(void* data, struct kde_output_device_mode_v2* mode) {
    (void)data, (void)mode;
}
static const struct kde_output_device_mode_v2_listener mode_listener = {mode_size, mode_refresh, mode_preferred,
                                                                        mode_removed};

/* Keeps only the position in the layout; the physical size, make, model and transform are ignored. */
static void geometry(void* data, struct kde_output_device_v2* proxy, int32_t x, int32_t y, int32_t physical_width,
                     int32_t physical_height, int32_t subpixel, const char* make, const char* model,
                     int32_t transform) {
    (void)proxy, (void)physical_width, (void)physical_height, (void)subpixel, (void)make, (void)model,
        (void)transform;
    ((struct device*)data)->x = x;
    ((struct device*)data)->y = y;
}
/* The proxy's user data is the entry that new_mode registered, so current aims at it, and its
   width and height are whatever mode_size stored there. */
static void current_mode(void* data, struct kde_output_device_v2* proxy, struct kde_output_device_mode_v2* mode) {
    (void)proxy;
    ((struct device*)data)->current = wl_proxy_get_user_data((struct wl_proxy*)mode);
}
static void new_mode(void* data, struct kde_output_device_v2* proxy, struct kde_output_device_mode_v2* mode) {
    (void)data, (void)proxy;
    /* Kept to the end of the run, as the device may name it its current mode at any time. */
    if (mode_count == kMaxModes) {
        /* Past the cap the mode gets no entry and no listener. */
        wl_proxy_destroy((struct wl_proxy*)mode);
        return;
    }
    modes[mode_count].proxy = mode;
    /* The entry's address becomes the user data, which current_mode reads back from the proxy. */
    kde_output_device_mode_v2_add_listener(mode, &mode_listener, &modes[mode_count++]);
}
static void done(void* data, struct kde_output_device_v2* proxy) {
    (void)data, (void)proxy;
}
static void scale(void* data, struct kde_output_device_v2* proxy, wl_fixed_t factor) {
    (void)data, (void)proxy, (void)factor;
}
static void text(void* data, struct kde_output_device_v2* proxy, const char* value) {
    (void)data, (void)proxy, (void)value;
}
static void enabled(void* data, struct kde_output_device_v2* proxy, int32_t on) {
    (void)proxy;
    ((struct device*)data)->enabled = on;
}
static void flags(void* data, struct kde_output_device_v2* proxy, uint32_t value) {
    (void)data, (void)proxy, (void)value;
}
static void name(void* data, struct kde_output_device_v2* proxy, const char* value) {
    (void)proxy;
    /* snprintf with %s cuts names longer than 63 bytes and always ends the field with a NUL, so a
       long name cannot run past it. */
    snprintf(((struct device*)data)->name, sizeof((struct device*)data)->name, "%s", value);
}
/* The slots follow the protocol's event order. text and flags fill every ignored event that
   carries one string or one unsigned value, since those share the signature. */
static const struct kde_output_device_v2_listener device_listener = {
    geometry, current_mode, new_mode, done, scale, text, enabled, text, text, text, flags, flags, flags, flags, name};

static void announced(void* data, struct wl_registry* registry, uint32_t id, const char* interface,
                      uint32_t version) {
    (void)data;
    /* Binds only offers of version 2 or later, always as version 2, and only while a slot is free.
       The device's own entry is the user data, so its events land there. */
    if (strcmp(interface, kde_output_device_v2_interface.name) == 0 && version >= 2 && device_count < kMaxDevices) {
        struct device* device = &devices[device_count++];
        device->proxy = wl_registry_bind(registry, id, &kde_output_device_v2_interface, 2);
        kde_output_device_v2_add_listener(device->proxy, &device_listener, device);
    } else if (strcmp(interface, kde_output_management_v2_interface.name) == 0) {
        management = wl_registry_bind(registry, id, &kde_output_management_v2_interface, 1);
    }
}
static void withdrawn(void* data, struct wl_registry* registry, uint32_t id) {
    (void)data, (void)registry, (void)id;
}
static const struct wl_registry_listener registry_listener = {announced, withdrawn};

static void applied(void* data, struct kde_output_configuration_v2* configuration) {
    (void)configuration;
    *(int*)data = 1;
}
static void failed(void* data, struct kde_output_configuration_v2* configuration) {
    (void)configuration;
    *(int*)data = -1;
}
static const struct kde_output_configuration_v2_listener configuration_listener = {applied, failed};

/* Destroys the mode proxies, then the devices, the management object, the registry and the
   connection. It returns status so callers can return it directly. */
static int finish(struct wl_display* display, struct wl_registry* registry, int status) {
    for (int i = 0; i < mode_count; ++i) wl_proxy_destroy((struct wl_proxy*)modes[i].proxy);
    for (int i = 0; i < device_count; ++i) wl_proxy_destroy((struct wl_proxy*)devices[i].proxy);
    if (management != NULL) wl_proxy_destroy((struct wl_proxy*)management);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return status;
}

int main(int argc, char** argv) {
    /* No arguments lists the outputs. Exactly two arguments whose first is enable or disable
       changes one output. Anything else is a usage error with exit status 2. */
    const int change = argc == 3 && (strcmp(argv[1], "enable") == 0 || strcmp(argv[1], "disable") == 0);
    if (argc != 1 && !change) {
        fprintf(stderr, "usage: kwin_outputs [enable|disable NAME]\n");
        return 2;
    }
    struct wl_display* display = wl_display_connect(NULL);
    if (display == NULL) {
        fprintf(stderr, "kwin_outputs: no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display); /* the globals */
    /* Devices are bound only during the first roundtrip, so their name, mode and state events
       arrive during this second one. */
    wl_display_roundtrip(display); /* what each device tells of itself */
    if (!change) {
        for (int i = 0; i < device_count; ++i) {
            const struct device* d = &devices[i];
            /* An output with no current mode prints 0 0 as its size. */
            printf("%s %d %d %d %d %d\n", d->name, d->enabled, d->x, d->y, d->current ? d->current->width : 0,
                   d->current ? d->current->height : 0);
        }
        return finish(display, registry, 0);
    }
    struct device* device = NULL;
    /* If several outputs share the name, the last one found is used. */
    for (int i = 0; i < device_count; ++i) {
        if (strcmp(devices[i].name, argv[2]) == 0) device = &devices[i];
    }
    /* An unknown name and a compositor without the management global both end with status 1. */
    if (device == NULL || management == NULL) {
        fprintf(stderr, "kwin_outputs: no output %s to manage\n", argv[2]);
        return finish(display, registry, 1);
    }
    int result = 0;
    struct kde_output_configuration_v2* configuration = kde_output_management_v2_create_configuration(management);
    kde_output_configuration_v2_add_listener(configuration, &configuration_listener, &result);
    /* The configuration changes only this device's enabled state; apply sends it, and KWin answers
       with applied or failed. */
    kde_output_configuration_v2_enable(configuration, device->proxy, strcmp(argv[1], "enable") == 0);
    kde_output_configuration_v2_apply(configuration);
    /* Dispatches until applied sets result to 1 or failed sets it to -1. If the connection is
       lost, dispatch returns -1, result stays 0, and the run is reported as a failure. */
    while (result == 0 && wl_display_dispatch(display) != -1) {}
    kde_output_configuration_v2_destroy(configuration);
    if (result != 1) fprintf(stderr, "kwin_outputs: KWin did not %s %s\n", argv[1], argv[2]);
    return finish(display, registry, result == 1 ? 0 : 1);
}
