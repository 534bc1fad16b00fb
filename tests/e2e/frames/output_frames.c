/* Every frame a wlroots compositor shows on one output, saved as it shows it: each copy is
 * asked with damage, so the compositor answers it at the next frame that changed something,
 * and two copies are always waiting, so that a frame that comes while one is being saved is
 * not missed. A frame the same as the one before is counted, not saved again: on sway 1.7 a
 * waiting copy has the output drawn again and again, each time answering it, changed or not.
 *
 *   output_frames WIDTHxHEIGHT DIR
 *
 * takes the output whose current mode is that size, saves the frames as DIR/NNNNNN.ppm and
 * writes "frame NNNNNN SECONDS" (the compositor's time of the frame) for each on standard
 * output, once saved. Lines on standard input: "mark TEXT" writes "mark TEXT" after every
 * frame taken so far, then "at SECONDS" (the same clock's time now); "quit" ends (as does the
 * end of the input), with "frames SAVED OF TAKEN".
 */
#define _GNU_SOURCE
#include <errno.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>

#include "screencopy-client-protocol.h"

enum { kInFlight = 2 };

struct output {
    struct wl_output* output;
    int32_t width, height;
    struct output* next;
};

struct capture {
    struct zwlr_screencopy_frame_v1* frame;
    struct wl_buffer* buffer;
    void* pixels;
    uint32_t stride;
    uint32_t flags;
};

static struct wl_display* display;
static struct wl_shm* shm;
static struct zwlr_screencopy_manager_v1* manager;
static struct output* outputs;
static struct wl_output* chosen;
static struct capture captures[kInFlight];
static uint32_t format, width, height, stride;
static int have_format;
static const char* folder;
static unsigned char* last;
static unsigned char* row_buffer;
static unsigned long saved, taken;
static int failed;

static void die(const char* what) {
    fprintf(stderr, "output_frames: %s\n", what);
    exit(1);
}

static void mode(void* data, struct wl_output* wl_output, uint32_t flags, int32_t w, int32_t h, int32_t refresh) {
    (void)wl_output;
    (void)refresh;
    struct output* output = data;
    if (flags & WL_OUTPUT_MODE_CURRENT) {
        output->width = w;
        output->height = h;
    }
}
static void geometry(void* data, struct wl_output* wl_output, int32_t x, int32_t y, int32_t pw, int32_t ph,
                     int32_t subpixel, const char* make, const char* model, int32_t transform) {
    (void)data, (void)wl_output, (void)x, (void)y, (void)pw, (void)ph, (void)subpixel, (void)make, (void)model,
        (void)transform;
}
static void output_done(void* data, struct wl_output* wl_output) {
    (void)data, (void)wl_output;
}
static void scale(void* data, struct wl_output* wl_output, int32_t factor) {
    (void)data, (void)wl_output, (void)factor;
}
static const struct wl_output_listener output_listener = {
    .geometry = geometry, .mode = mode, .done = output_done, .scale = scale};

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    (void)data;
    if (strcmp(interface, wl_shm_interface.name) == 0) {
        shm = wl_registry_bind(registry, name, &wl_shm_interface, 1);
    } else if (strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0 && version >= 2) {
        manager = wl_registry_bind(registry, name, &zwlr_screencopy_manager_v1_interface, 2);
    } else if (strcmp(interface, wl_output_interface.name) == 0) {
        struct output* output = calloc(1, sizeof *output);
        if (output == NULL) die("out of memory");
        output->output = wl_registry_bind(registry, name, &wl_output_interface, 2);
        wl_output_add_listener(output->output, &output_listener, output);
        output->next = outputs;
        outputs = output;
    }
}
static void global_remove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data, (void)registry, (void)name;
}
static const struct wl_registry_listener registry_listener = {global, global_remove};

static struct wl_buffer* make_buffer(void** pixels) {
    const size_t size = (size_t)stride * height;
    const int fd = memfd_create("output-frame", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, (off_t)size) != 0) die("no shared memory");
    *pixels = mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (*pixels == MAP_FAILED) die("no shared memory");
    struct wl_shm_pool* pool = wl_shm_create_pool(shm, fd, (int32_t)size);
    struct wl_buffer* buffer =
        wl_shm_pool_create_buffer(pool, 0, (int32_t)width, (int32_t)height, (int32_t)stride, format);
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

static void capture(struct capture* c);

/* The 32-bit formats the compositor offers keep blue in the lowest byte. */
static void save(const struct capture* c, double seconds) {
    const size_t rgb = (size_t)width * height * 3;
    for (uint32_t y = 0; y < height; ++y) {
        const uint32_t from = c->flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT ? height - 1 - y : y;
        const uint32_t* in = (const uint32_t*)((const unsigned char*)c->pixels + (size_t)from * c->stride);
        unsigned char* out = row_buffer + (size_t)y * width * 3;
        for (uint32_t x = 0; x < width; ++x) {
            out[3 * x] = (unsigned char)(in[x] >> 16);
            out[3 * x + 1] = (unsigned char)(in[x] >> 8);
            out[3 * x + 2] = (unsigned char)in[x];
        }
    }
    ++taken;
    if (saved > 0 && memcmp(last, row_buffer, rgb) == 0) return;
    memcpy(last, row_buffer, rgb);
    char path[4096];
    snprintf(path, sizeof path, "%s/%06lu.ppm.part", folder, saved);
    FILE* file = fopen(path, "wb");
    if (file == NULL) die("cannot write a frame");
    fprintf(file, "P6\n%u %u\n255\n", width, height);
    if (fwrite(row_buffer, 1, rgb, file) != rgb || fclose(file) != 0) die("cannot write a frame");
    char done[4096];
    snprintf(done, sizeof done, "%s/%06lu.ppm", folder, saved);
    if (rename(path, done) != 0) die("cannot write a frame");
    printf("frame %06lu %.6f\n", saved, seconds);
    fflush(stdout);
    ++saved;
}

static void on_buffer(void* data, struct zwlr_screencopy_frame_v1* frame, uint32_t f, uint32_t w, uint32_t h,
                      uint32_t s) {
    struct capture* c = data;
    if (!have_format) {
        format = f, width = w, height = h, stride = s;
        if (format != WL_SHM_FORMAT_XRGB8888 && format != WL_SHM_FORMAT_ARGB8888) die("an unexpected format");
        last = malloc((size_t)width * height * 3);
        row_buffer = malloc((size_t)width * height * 3);
        if (last == NULL || row_buffer == NULL) die("out of memory");
        have_format = 1;
    } else if (f != format || w != width || h != height || s != stride) {
        die("the output changed its size");
    }
    if (c->buffer == NULL) c->buffer = make_buffer(&c->pixels);
    c->stride = s;
    zwlr_screencopy_frame_v1_copy_with_damage(frame, c->buffer);
}
static void on_flags(void* data, struct zwlr_screencopy_frame_v1* frame, uint32_t flags) {
    (void)frame;
    ((struct capture*)data)->flags = flags;
}
static void on_ready(void* data, struct zwlr_screencopy_frame_v1* frame, uint32_t hi, uint32_t lo, uint32_t ns) {
    (void)frame;
    struct capture* c = data;
    zwlr_screencopy_frame_v1_destroy(c->frame);
    const double seconds = (double)(((uint64_t)hi << 32) | lo) + ns / 1e9;
    const uint32_t flags = c->flags;
    /* Asked again before this one is saved, so that the compositor has two waiting meanwhile;
     * its buffer is filled only once this copy is saved and the next event is read. */
    capture(c);
    c->flags = flags;
    wl_display_flush(display);
    save(c, seconds);
    c->flags = 0;
}
static void on_failed(void* data, struct zwlr_screencopy_frame_v1* frame) {
    (void)data, (void)frame;
    failed = 1;
}
static void on_damage(void* data, struct zwlr_screencopy_frame_v1* frame, uint32_t x, uint32_t y, uint32_t w,
                      uint32_t h) {
    (void)data, (void)frame, (void)x, (void)y, (void)w, (void)h;
}
static const struct zwlr_screencopy_frame_v1_listener frame_listener = {on_buffer, on_flags, on_ready, on_failed,
                                                                        on_damage};

static void capture(struct capture* c) {
    c->flags = 0;
    c->frame = zwlr_screencopy_manager_v1_capture_output(manager, 0, chosen);
    zwlr_screencopy_frame_v1_add_listener(c->frame, &frame_listener, c);
}

/* Handles one line of standard input; false once told to end. */
static int command(const char* line) {
    if (strncmp(line, "mark ", 5) == 0) {
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        printf("%.*s\n", (int)strcspn(line, "\n"), line);
        printf("at %.6f\n", (double)now.tv_sec + now.tv_nsec / 1e9);
        fflush(stdout);
        return 1;
    }
    return strncmp(line, "quit", 4) != 0;
}

int main(int argc, char** argv) {
    int want_w, want_h;
    if (argc != 3 || sscanf(argv[1], "%dx%d", &want_w, &want_h) != 2) {
        fprintf(stderr, "usage: output_frames WIDTHxHEIGHT DIR\n");
        return 2;
    }
    folder = argv[2];
    display = wl_display_connect(NULL);
    if (display == NULL) die("no Wayland display");
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    wl_display_roundtrip(display);
    if (shm == NULL || manager == NULL) die("the compositor copies no outputs");
    for (struct output* o = outputs; o != NULL; o = o->next) {
        if (o->width == want_w && o->height == want_h) chosen = o->output;
    }
    if (chosen == NULL) die("no output of that size");
    for (int i = 0; i < kInFlight; ++i) capture(&captures[i]);

    char line[1024];
    size_t have = 0;
    struct pollfd fds[2] = {{wl_display_get_fd(display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    for (;;) {
        while (wl_display_prepare_read(display) != 0) wl_display_dispatch_pending(display);
        wl_display_flush(display);
        if (poll(fds, 2, -1) < 0 && errno != EINTR) die("poll");
        if (fds[0].revents & POLLIN) {
            if (wl_display_read_events(display) != 0) die("the compositor went away");
        } else {
            wl_display_cancel_read(display);
        }
        if (wl_display_dispatch_pending(display) < 0) die("the compositor went away");
        if (failed) die("the compositor could not copy a frame");
        if (fds[0].revents & (POLLERR | POLLHUP)) die("the compositor went away");
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            /* Every frame the compositor has sent is taken before the mark. */
            wl_display_roundtrip(display);
            const ssize_t n = read(STDIN_FILENO, line + have, sizeof line - 1 - have);
            if (n <= 0) break;
            have += (size_t)n;
            line[have] = '\0';
            char* end;
            int go_on = 1;
            while (go_on && (end = strchr(line, '\n')) != NULL) {
                const size_t length = (size_t)(end - line) + 1;
                char one[1024];
                memcpy(one, line, length);
                one[length] = '\0';
                go_on = command(one);
                memmove(line, line + length, have - length + 1);
                have -= length;
            }
            if (!go_on) break;
            if (have == sizeof line - 1) have = 0;
        }
    }
    printf("frames %lu of %lu\n", saved, taken);
    fflush(stdout);
    for (int i = 0; i < kInFlight; ++i) {
        if (captures[i].frame != NULL) zwlr_screencopy_frame_v1_destroy(captures[i].frame);
        if (captures[i].buffer != NULL) {
            wl_buffer_destroy(captures[i].buffer);
            munmap(captures[i].pixels, (size_t)stride * height);
        }
    }
    while (outputs != NULL) {
        struct output* next = outputs->next;
        wl_output_destroy(outputs->output);
        free(outputs);
        outputs = next;
    }
    zwlr_screencopy_manager_v1_destroy(manager);
    wl_shm_destroy(shm);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    free(last);
    free(row_buffer);
    return 0;
}
