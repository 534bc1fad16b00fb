/* Every frame an X window shows, recorded, and compared with a picture it must not show.
 *
 *   frames record WINDOW DIR [PACE_SOCKET]
 *       On every damage to WINDOW, a shot of it over MIT-SHM into DIR/NNNNNN.ppm (a frame
 *       identical to the one before is dropped). A client faster than a shot would draw its
 *       next frame over one not yet shot: with PACE_SOCKET, clients that connect there
 *       (pace_client.h; pace.c preloaded) wait after each frame until it is shot, and none is
 *       lost. SIGUSR1 first takes the damage done so far,
 *       then appends the number of the next frame to DIR/marks; SIGTERM (or SIGINT) does the
 *       same, writes DIR/summary and ends once every frame is on disk.
 *   frames compare DIR FROM TO TOLERANCE SCALE REFERENCE@WxH+X+Y...
 *       Frames FROM <= n < TO (TO -1: all), each against every REFERENCE of its size, in that
 *       rectangle cut into cells: a frame whose every cell is within TOLERANCE grey levels
 *       (mean absolute difference, of blocks of SCALE pixels averaged) of the reference's
 *       shows it. Prints one line per frame
 *       that shows one ("whole N"), and a summary; exits 0 whatever it found.
 *   frames paint N PAUSE_US WxH
 *       A window of that size; prints its id, waits for a line on standard input, then fills
 *       it with N distinct colours one after another, each sent and done by the server
 *       (XSync), then paced by the recorder (FRAMES_PACE_SOCKET), before a pause; prints how
 *       long that took and waits for standard input to end.
 *   frames colours DIR N
 *       The frames in DIR hold the N colours of `paint` in order, each once: exits 1 and names
 *       those missing or out of order otherwise. */
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <math.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>

#include "pace_client.h"

static void Die(const char* what) {
    fprintf(stderr, "frames: %s\n", what);
    exit(2);
}

static uint64_t NowNs(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (uint64_t)now.tv_sec * 1000000000u + (uint64_t)now.tv_nsec;
}

/* ---- recording ---------------------------------------------------------------------- */

/* One shot as the server gave it (32 bits a pixel). */
struct Frame {
    uint32_t* pixels;
    int width;
    int height;
    uint64_t at_ns;
    struct Frame* next;
};

static pthread_mutex_t queue_lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t queue_moved = PTHREAD_COND_INITIALIZER;
static struct Frame* queue_head;
static struct Frame* queue_tail;
static int queue_closed;
/* Shots taken by the writer, frames it wrote (the shots unlike the one before), and the rest. */
static long shots_taken;
static int frames_written;
static long duplicates;
static const char* record_dir;
static int red_shift, green_shift, blue_shift;

static void FreeFrame(struct Frame* frame) {
    if (frame == NULL) return;
    free(frame->pixels);
    free(frame);
}

static int ShiftOf(unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

static int SameFrame(const struct Frame* a, const struct Frame* b) {
    return a != NULL && b != NULL && a->width == b->width && a->height == b->height &&
           memcmp(a->pixels, b->pixels, (size_t)a->width * (size_t)a->height * 4) == 0;
}

static void WriteFrame(const struct Frame* frame, int number) {
    char path[4096];
    snprintf(path, sizeof path, "%s/%06d.ppm", record_dir, number);
    FILE* out = fopen(path, "wb");
    if (out == NULL) Die("cannot write a frame");
    fprintf(out, "P6\n# at %llu ns\n%d %d\n255\n", (unsigned long long)frame->at_ns, frame->width, frame->height);
    const size_t row_bytes = (size_t)frame->width * 3;
    unsigned char* row = malloc(row_bytes);
    if (row == NULL) Die("out of memory");
    for (int y = 0; y < frame->height; ++y) {
        const uint32_t* in = frame->pixels + (size_t)y * (size_t)frame->width;
        for (int x = 0; x < frame->width; ++x) {
            row[3 * x] = (unsigned char)(in[x] >> red_shift);
            row[3 * x + 1] = (unsigned char)(in[x] >> green_shift);
            row[3 * x + 2] = (unsigned char)(in[x] >> blue_shift);
        }
        fwrite(row, 1, row_bytes, out);
    }
    free(row);
    if (fclose(out) != 0) Die("cannot write a frame");
}

/* The writer's thread: comparison, conversion and disk stay out of the way of the next shot. */
static void* Writer(void* unused) {
    (void)unused;
    struct Frame* before = NULL;
    for (;;) {
        pthread_mutex_lock(&queue_lock);
        while (queue_head == NULL && !queue_closed) pthread_cond_wait(&queue_moved, &queue_lock);
        struct Frame* frame = queue_head;
        if (frame == NULL) {
            pthread_mutex_unlock(&queue_lock);
            FreeFrame(before);
            return NULL;
        }
        queue_head = frame->next;
        if (queue_head == NULL) queue_tail = NULL;
        const int number = frames_written;
        pthread_mutex_unlock(&queue_lock);
        const int same = SameFrame(frame, before);
        if (same) {
            FreeFrame(frame);
        } else {
            WriteFrame(frame, number);
            FreeFrame(before);
            before = frame;
        }
        pthread_mutex_lock(&queue_lock);
        ++shots_taken;
        if (same) {
            ++duplicates;
        } else {
            ++frames_written;
        }
        pthread_cond_broadcast(&queue_moved);
        pthread_mutex_unlock(&queue_lock);
    }
}

static void Enqueue(struct Frame* frame) {
    pthread_mutex_lock(&queue_lock);
    frame->next = NULL;
    if (queue_tail != NULL) {
        queue_tail->next = frame;
    } else {
        queue_head = frame;
    }
    queue_tail = frame;
    pthread_cond_broadcast(&queue_moved);
    pthread_mutex_unlock(&queue_lock);
}

/* Waits until the writer has taken `count` shots; the frames written by then. */
static int WaitTaken(long count) {
    pthread_mutex_lock(&queue_lock);
    while (shots_taken < count) pthread_cond_wait(&queue_moved, &queue_lock);
    const int written = frames_written;
    pthread_mutex_unlock(&queue_lock);
    return written;
}

static int x_failed;
static int NoteError(Display* display, XErrorEvent* error) {
    (void)display;
    (void)error;
    x_failed = 1;
    return 0;
}

struct Recorder {
    Display* display;
    Window window;
    Damage damage;
    int width;
    int height;
    XShmSegmentInfo segment;
    XImage* image;
    int image_width;
    int image_height;
    long shots;
    long failed;
    long damage_events;
    uint64_t shot_ns_total;
    uint64_t shot_ns_max;
};

static void DropImage(struct Recorder* r) {
    if (r->image == NULL) return;
    XShmDetach(r->display, &r->segment);
    XSync(r->display, False);
    XDestroyImage(r->image);
    shmdt(r->segment.shmaddr);
    r->image = NULL;
}

/* A shared image at least as large as the window. */
static void FitImage(struct Recorder* r) {
    if (r->image != NULL && r->image_width >= r->width && r->image_height >= r->height) return;
    DropImage(r);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(r->display, r->window, &attributes)) Die("the window is gone");
    const int width = r->width > attributes.width ? r->width : attributes.width;
    const int height = r->height > attributes.height ? r->height : attributes.height;
    r->image = XShmCreateImage(r->display, attributes.visual, (unsigned)attributes.depth, ZPixmap, NULL, &r->segment,
                               (unsigned)width, (unsigned)height);
    if (r->image == NULL || r->image->bits_per_pixel != 32) Die("no 32-bit shared image for the window");
    r->segment.shmid = shmget(IPC_PRIVATE, (size_t)r->image->bytes_per_line * (size_t)height, IPC_CREAT | 0600);
    if (r->segment.shmid < 0) Die("no shared memory");
    r->segment.shmaddr = r->image->data = shmat(r->segment.shmid, NULL, 0);
    r->segment.readOnly = False;
    if (!XShmAttach(r->display, &r->segment)) Die("the server cannot attach the shared memory");
    XSync(r->display, False);
    /* Gone from the system once both sides have let go, however the recorder ends. */
    shmctl(r->segment.shmid, IPC_RMID, NULL);
    r->image_width = width;
    r->image_height = height;
}

static void RefreshSize(struct Recorder* r) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(r->display, r->window, &attributes)) Die("the window is gone");
    r->width = attributes.width;
    r->height = attributes.height;
}

/* The window as it is now: the damage so far is taken first, so that anything drawn after it
 * damages it again and is shot in turn. */
static void Shoot(struct Recorder* r) {
    const uint64_t start = NowNs();
    XDamageSubtract(r->display, r->damage, None, None);
    for (int attempt = 0;; ++attempt) {
        FitImage(r);
        /* A shot of a sub-image: the shared image may be larger than the window, and the
         * server lays the rows out at the window's width. */
        r->image->width = r->width;
        r->image->height = r->height;
        r->image->bytes_per_line = r->width * 4;
        x_failed = 0;
        /* A round trip: an error has come by the time it returns. */
        const Bool shot = XShmGetImage(r->display, r->window, r->image, 0, 0, AllPlanes);
        if (shot && !x_failed) break;
        /* The window was made smaller before the server took the shot, or was unmapped. */
        if (attempt == 2) {
            ++r->failed;
            return;
        }
        RefreshSize(r);
    }
    const uint64_t took = NowNs() - start;
    ++r->shots;
    r->shot_ns_total += took;
    if (took > r->shot_ns_max) r->shot_ns_max = took;

    const int width = r->width;
    const int height = r->height;
    const uint32_t* source = (const uint32_t*)(void*)r->image->data;
    /* Only copied here; the writer drops it if it is the frame before again. */
    struct Frame* frame = calloc(1, sizeof *frame);
    if (frame == NULL) Die("out of memory");
    frame->pixels = malloc((size_t)width * (size_t)height * 4);
    if (frame->pixels == NULL) Die("out of memory");
    memcpy(frame->pixels, source, (size_t)width * (size_t)height * 4);
    frame->width = width;
    frame->height = height;
    frame->at_ns = start;
    Enqueue(frame);
}

/* Takes every event the server has sent; true when the window was damaged or resized. */
static int TakeEvents(struct Recorder* r, int damage_base) {
    int damaged = 0;
    while (XPending(r->display) > 0) {
        XEvent event;
        XNextEvent(r->display, &event);
        if (event.type == damage_base + XDamageNotify) {
            ++r->damage_events;
            damaged = 1;
        } else if (event.type == ConfigureNotify && event.xconfigure.window == r->window) {
            if (event.xconfigure.width != r->width || event.xconfigure.height != r->height) {
                r->width = event.xconfigure.width;
                r->height = event.xconfigure.height;
                damaged = 1;
            }
        }
    }
    return damaged;
}

/* Everything the server has drawn until now is shot. */
static void CatchUp(struct Recorder* r, int damage_base) {
    XSync(r->display, False);
    while (TakeEvents(r, damage_base)) {
        Shoot(r);
        XSync(r->display, False);
    }
}

static void AppendMark(int frame) {
    char path[4096];
    snprintf(path, sizeof path, "%s/marks", record_dir);
    FILE* out = fopen(path, "a");
    if (out == NULL) Die("cannot write the marks");
    fprintf(out, "%d\n", frame);
    fclose(out);
}

enum { kMaxPaced = 8 };

static int Listen(const char* path) {
    struct sockaddr_un address;
    memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (strlen(path) >= sizeof address.sun_path) Die("the pace socket's path is too long");
    strcpy(address.sun_path, path);
    unlink(path);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0 || bind(fd, (const struct sockaddr*)&address, sizeof address) != 0 || listen(fd, kMaxPaced) != 0) {
        Die("cannot listen on the pace socket");
    }
    return fd;
}

static int Record(const char* window_text, const char* dir, const char* pace_path) {
    record_dir = dir;
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGUSR1);
    /* Before the writer starts, so that its thread never takes them. */
    pthread_sigmask(SIG_BLOCK, &signals, NULL);
    const int signal_fd = signalfd(-1, &signals, SFD_CLOEXEC);
    if (signal_fd < 0) Die("no signalfd");

    struct Recorder r;
    memset(&r, 0, sizeof r);
    r.display = XOpenDisplay(NULL);
    if (r.display == NULL) Die("cannot open the display");
    XSetErrorHandler(NoteError);
    r.window = (Window)strtoul(window_text, NULL, 0);
    int damage_base, damage_error, major, minor;
    Bool pixmaps;
    if (!XDamageQueryExtension(r.display, &damage_base, &damage_error)) Die("the server has no DAMAGE");
    if (!XShmQueryVersion(r.display, &major, &minor, &pixmaps)) Die("the server has no MIT-SHM");
    XSelectInput(r.display, r.window, StructureNotifyMask);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(r.display, r.window, &attributes)) Die("no such window");
    r.width = attributes.width;
    r.height = attributes.height;
    /* Before the writer starts, which reads them. */
    red_shift = ShiftOf(attributes.visual->red_mask);
    green_shift = ShiftOf(attributes.visual->green_mask);
    blue_shift = ShiftOf(attributes.visual->blue_mask);
    r.damage = XDamageCreate(r.display, r.window, XDamageReportNonEmpty);
    XSync(r.display, False);
    if (x_failed) Die("cannot watch the window");

    pthread_t writer;
    if (pthread_create(&writer, NULL, Writer, NULL) != 0) Die("no writer thread");
    /* The window as it is when recording starts is the first frame. */
    Shoot(&r);
    /* Drawing clients that wait for their frames to be shot (pace_client.h). */
    const int listener = pace_path != NULL ? Listen(pace_path) : -1;
    int paced[kMaxPaced];
    int paced_count = 0;
    long paces = 0;
    printf("recording\n");
    fflush(stdout);

    int running = 1;
    while (running) {
        if (TakeEvents(&r, damage_base)) {
            Shoot(&r);
            continue;
        }
        struct pollfd waits[3 + kMaxPaced] = {
            {ConnectionNumber(r.display), POLLIN, 0}, {signal_fd, POLLIN, 0}, {listener, POLLIN, 0}};
        for (int i = 0; i < paced_count; ++i) waits[3 + i] = (struct pollfd){paced[i], POLLIN, 0};
        if (poll(waits, (nfds_t)(3 + paced_count), -1) < 0 && errno != EINTR) Die("poll failed");
        if (listener >= 0 && (waits[2].revents & POLLIN)) {
            const int client = accept4(listener, NULL, NULL, SOCK_CLOEXEC);
            if (client >= 0 && paced_count < kMaxPaced) {
                paced[paced_count++] = client;
            } else if (client >= 0) {
                close(client);
            }
        }
        for (int i = paced_count - 1; i >= 0; --i) {
            if (!(waits[3 + i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char bytes[64];
            const ssize_t got = read(paced[i], bytes, sizeof bytes);
            if (got <= 0) {
                close(paced[i]);
                paced[i] = paced[--paced_count];
                continue;
            }
            /* The client's frame is on the server: it is shot before the client goes on. */
            CatchUp(&r, damage_base);
            paces += got;
            if (write(paced[i], bytes, (size_t)got) != got) {
                close(paced[i]);
                paced[i] = paced[--paced_count];
            }
        }
        if (waits[1].revents & POLLIN) {
            struct signalfd_siginfo info;
            if (read(signal_fd, &info, sizeof info) != (ssize_t)sizeof info) continue;
            CatchUp(&r, damage_base);
            AppendMark(WaitTaken(r.shots));
            if (info.ssi_signo != SIGUSR1) running = 0;
        }
    }
    pthread_mutex_lock(&queue_lock);
    queue_closed = 1;
    pthread_cond_broadcast(&queue_moved);
    pthread_mutex_unlock(&queue_lock);
    pthread_join(writer, NULL);
    char path[4096];
    snprintf(path, sizeof path, "%s/summary", dir);
    FILE* out = fopen(path, "w");
    if (out == NULL) Die("cannot write the summary");
    fprintf(out,
            "frames %d shots %ld duplicates %ld failed %ld damage_events %ld paced %ld shot_mean_us %.0f "
            "shot_max_us %.0f\n",
            frames_written, r.shots, duplicates, r.failed, r.damage_events, paces,
            r.shots ? (double)r.shot_ns_total / (double)r.shots / 1000.0 : 0.0, (double)r.shot_ns_max / 1000.0);
    fclose(out);
    for (int i = 0; i < paced_count; ++i) close(paced[i]);
    if (listener >= 0) {
        close(listener);
        unlink(pace_path);
    }
    XDamageDestroy(r.display, r.damage);
    DropImage(&r);
    XCloseDisplay(r.display);
    return 0;
}

/* ---- reading frames ------------------------------------------------------------------- */

struct Rgb {
    unsigned char* pixels;
    int width;
    int height;
};

static int SkipSpaceAndComments(FILE* in) {
    int c = fgetc(in);
    for (;;) {
        while (c == ' ' || c == '\n' || c == '\r' || c == '\t') c = fgetc(in);
        if (c != '#') break;
        while (c != '\n' && c != EOF) c = fgetc(in);
    }
    if (c != EOF) ungetc(c, in);
    return c;
}

/* A binary PPM of 8-bit samples; false when it is none. */
static int ReadPpm(const char* path, struct Rgb* image) {
    FILE* in = fopen(path, "rb");
    if (in == NULL) return 0;
    int width = 0, height = 0, top = 0, ok = 0;
    if (fgetc(in) == 'P' && fgetc(in) == '6') {
        SkipSpaceAndComments(in);
        if (fscanf(in, "%d", &width) == 1) {
            SkipSpaceAndComments(in);
            if (fscanf(in, "%d", &height) == 1) {
                SkipSpaceAndComments(in);
                ok = fscanf(in, "%d", &top) == 1 && fgetc(in) != EOF;
            }
        }
    }
    ok = ok && top == 255 && width > 0 && height > 0 && width <= 16384 && height <= 16384;
    if (ok) {
        const size_t bytes = (size_t)width * (size_t)height * 3;
        image->pixels = malloc(bytes);
        ok = image->pixels != NULL && fread(image->pixels, 1, bytes, in) == bytes;
        if (!ok) free(image->pixels);
    }
    fclose(in);
    if (!ok) return 0;
    image->width = width;
    image->height = height;
    return 1;
}

static int IsFrameName(const struct dirent* entry) {
    const char* name = entry->d_name;
    if (strlen(name) != 10 || strcmp(name + 6, ".ppm") != 0) return 0;
    for (int i = 0; i < 6; ++i) {
        if (name[i] < '0' || name[i] > '9') return 0;
    }
    return 1;
}

static void FreeNames(struct dirent** names, int count) {
    for (int i = 0; i < count; ++i) free(names[i]);
    free(names);
}

/* The recorded frames' names, in order; their count in `count`. */
static struct dirent** FrameNames(const char* dir, int* count) {
    struct dirent** names = NULL;
    *count = scandir(dir, &names, IsFrameName, alphasort);
    if (*count < 0) Die("cannot list the frames");
    return names;
}

/* ---- comparing ------------------------------------------------------------------------ */

struct Reference {
    struct Rgb image;
    int x, y, width, height;
    const char* name;
};

enum { kCellsAcross = 16, kCellsDown = 12 };

/* The worst cell's mean absolute difference (grey levels, over the three channels) of `frame`
 * from the reference, in its rectangle; and the mean over the whole rectangle. With `scale`
 * above 1 both are first averaged over blocks of that side: a softer copy of the reference
 * (a picture scaled up from a smaller decode) is then as near to it as a sharp one. */
static double WorstCell(const struct Rgb* frame, const struct Reference* ref, int scale, double* mean) {
    double worst = 0, total = 0;
    for (int cy = 0; cy < kCellsDown; ++cy) {
        for (int cx = 0; cx < kCellsAcross; ++cx) {
            const int x0 = ref->x + ref->width * cx / kCellsAcross;
            const int x1 = ref->x + ref->width * (cx + 1) / kCellsAcross;
            const int y0 = ref->y + ref->height * cy / kCellsDown;
            const int y1 = ref->y + ref->height * (cy + 1) / kCellsDown;
            double sum = 0;
            long blocks = 0;
            for (int by = y0; by < y1; by += scale) {
                for (int bx = x0; bx < x1; bx += scale) {
                    const int ey = by + scale < y1 ? by + scale : y1;
                    const int ex = bx + scale < x1 ? bx + scale : x1;
                    long a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
                    for (int y = by; y < ey; ++y) {
                        const size_t row = ((size_t)y * (size_t)frame->width + (size_t)bx) * 3;
                        for (int i = 0; i < (ex - bx) * 3; ++i) {
                            a[i % 3] += frame->pixels[row + (size_t)i];
                            b[i % 3] += ref->image.pixels[row + (size_t)i];
                        }
                    }
                    const double n = (double)((ey - by) * (ex - bx));
                    for (int c = 0; c < 3; ++c) sum += fabs((double)(a[c] - b[c]) / n);
                    ++blocks;
                }
            }
            const double cell_mean = sum / (3.0 * (double)blocks);
            total += cell_mean;
            if (cell_mean > worst) worst = cell_mean;
        }
    }
    *mean = total / (kCellsAcross * kCellsDown);
    return worst;
}

static int Compare(int argc, char** argv) {
    const char* dir = argv[0];
    const int from = atoi(argv[1]);
    const int to = atoi(argv[2]);
    const double tolerance = atof(argv[3]);
    const int scale = atoi(argv[4]);
    if (scale < 1) Die("the scale is a side of at least 1 pixel");
    const int ref_count = argc - 5;
    struct Reference* refs = calloc((size_t)ref_count, sizeof *refs);
    if (refs == NULL) Die("out of memory");
    for (int i = 0; i < ref_count; ++i) {
        char* given = strdup(argv[5 + i]);
        char* at = strrchr(given, '@');
        if (at == NULL) Die("a reference needs @WxH+X+Y");
        *at = '\0';
        if (sscanf(at + 1, "%dx%d+%d+%d", &refs[i].width, &refs[i].height, &refs[i].x, &refs[i].y) != 4) {
            Die("a reference's rectangle is WxH+X+Y");
        }
        if (!ReadPpm(given, &refs[i].image)) Die("a reference is no PPM");
        if (refs[i].x < 0 || refs[i].y < 0 || refs[i].width < kCellsAcross || refs[i].height < kCellsDown ||
            refs[i].x + refs[i].width > refs[i].image.width || refs[i].y + refs[i].height > refs[i].image.height) {
            Die("a reference's rectangle is not inside it");
        }
        refs[i].name = given;
    }
    int count;
    struct dirent** names = FrameNames(dir, &count);
    int compared = 0, unmatched_size = 0, whole = 0, closest_frame = -1;
    double closest = 1e9, closest_mean = 0;
    for (int n = 0; n < count; ++n) {
        const int number = atoi(names[n]->d_name);
        if (number < from || (to >= 0 && number >= to)) continue;
        char path[4096];
        snprintf(path, sizeof path, "%s/%s", dir, names[n]->d_name);
        struct Rgb frame;
        if (!ReadPpm(path, &frame)) Die("a frame is no PPM");
        int sized = 0;
        for (int i = 0; i < ref_count; ++i) {
            if (refs[i].image.width != frame.width || refs[i].image.height != frame.height) continue;
            sized = 1;
            double mean;
            const double worst = WorstCell(&frame, &refs[i], scale, &mean);
            if (worst < closest) {
                closest = worst;
                closest_mean = mean;
                closest_frame = number;
            }
            if (worst <= tolerance) {
                ++whole;
                printf("whole %d (%s: worst cell %.2f, mean %.2f)\n", number, refs[i].name, worst, mean);
            }
        }
        compared += sized;
        unmatched_size += !sized;
        free(frame.pixels);
    }
    printf(
        "compared %d frames, %d of no reference's size, %d showing a reference; closest frame %d: worst cell "
        "%.2f, mean %.2f grey levels\n",
        compared, unmatched_size, whole, closest_frame, closest_frame >= 0 ? closest : 0.0, closest_mean);
    FreeNames(names, count);
    for (int i = 0; i < ref_count; ++i) {
        free(refs[i].image.pixels);
        free((char*)refs[i].name);
    }
    free(refs);
    return 0;
}

/* ---- the self-check ------------------------------------------------------------------- */

/* Colour k of the painter: distinct for k < 1000, never black or white. */
static void PaintColour(int k, int* red, int* green, int* blue) {
    *red = 40 + k % 200;
    *green = 40 + (k / 200) * 40;
    *blue = 250 - k % 200;
}

static int Paint(int count, long pause_us, const char* size) {
    int width, height;
    if (sscanf(size, "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) Die("a size is WxH");
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) Die("cannot open the display");
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, (unsigned)width,
                                              (unsigned)height, 0, 0, BlackPixel(display, screen));
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify) break;
    }
    GC gc = XCreateGC(display, window, 0, NULL);
    XSync(display, False);
    printf("0x%lx\n", window);
    fflush(stdout);
    char line[64];
    if (fgets(line, sizeof line, stdin) == NULL) return 1;
    const Visual* visual = DefaultVisual(display, screen);
    const int rs = ShiftOf(visual->red_mask), gs = ShiftOf(visual->green_mask), bs = ShiftOf(visual->blue_mask);
    const uint64_t start = NowNs();
    for (int k = 0; k < count; ++k) {
        int red, green, blue;
        PaintColour(k, &red, &green, &blue);
        XSetForeground(display, gc,
                       ((unsigned long)red << rs) | ((unsigned long)green << gs) | ((unsigned long)blue << bs));
        XFillRectangle(display, window, gc, 0, 0, (unsigned)width, (unsigned)height);
        XSync(display, False);
        if (PaceConnected()) PaceWait();
        if (pause_us > 0) {
            const struct timespec pause = {pause_us / 1000000, (pause_us % 1000000) * 1000};
            nanosleep(&pause, NULL);
        }
    }
    const double took_ms = (double)(NowNs() - start) / 1e6;
    printf("painted %d colours in %.1f ms (%.3f ms each)\n", count, took_ms, took_ms / count);
    fflush(stdout);
    while (fgets(line, sizeof line, stdin) != NULL) {}
    XFreeGC(display, gc);
    XCloseDisplay(display);
    return 0;
}

static int Colours(const char* dir, int count) {
    int frames;
    struct dirent** names = FrameNames(dir, &frames);
    int expected = 0, missing = 0, foreign = 0;
    for (int n = 0; n < frames; ++n) {
        char path[4096];
        snprintf(path, sizeof path, "%s/%s", dir, names[n]->d_name);
        struct Rgb frame;
        if (!ReadPpm(path, &frame)) Die("a frame is no PPM");
        const unsigned char* p = frame.pixels;
        int uniform = 1;
        for (size_t i = 3; i < (size_t)frame.width * (size_t)frame.height * 3 && uniform; i += 3) {
            uniform = p[i] == p[0] && p[i + 1] == p[1] && p[i + 2] == p[2];
        }
        int found = -1;
        for (int k = 0; k < count && uniform; ++k) {
            int red, green, blue;
            PaintColour(k, &red, &green, &blue);
            if (p[0] == red && p[1] == green && p[2] == blue) found = k;
        }
        const int black = uniform && p[0] == 0 && p[1] == 0 && p[2] == 0;
        free(frame.pixels);
        if (found < 0) {
            /* The window before the first colour (black), or a torn shot. */
            if (!black) ++foreign;
            continue;
        }
        if (found < expected) {
            printf("colour %d came again, out of order, in frame %d\n", found, n);
            ++missing;
            continue;
        }
        for (; expected < found; ++expected) {
            printf("colour %d is missing\n", expected);
            ++missing;
        }
        expected = found + 1;
    }
    for (; expected < count; ++expected) {
        printf("colour %d is missing\n", expected);
        ++missing;
    }
    printf("%d of %d colours held in order, %d frames in all, %d torn or foreign\n", count - missing, count, frames,
           foreign);
    FreeNames(names, frames);
    return missing == 0 && foreign == 0 ? 0 : 1;
}

int main(int argc, char** argv) {
    if ((argc == 4 || argc == 5) && strcmp(argv[1], "record") == 0) {
        return Record(argv[2], argv[3], argc == 5 ? argv[4] : NULL);
    }
    if (argc >= 8 && strcmp(argv[1], "compare") == 0) return Compare(argc - 2, argv + 2);
    if (argc == 5 && strcmp(argv[1], "paint") == 0) return Paint(atoi(argv[2]), atol(argv[3]), argv[4]);
    if (argc == 4 && strcmp(argv[1], "colours") == 0) return Colours(argv[2], atoi(argv[3]));
    fprintf(
        stderr,
        "usage: frames record WINDOW DIR [PACE_SOCKET] | compare DIR FROM TO TOLERANCE SCALE REFERENCE@WxH+X+Y... |\n"
        "       paint N PAUSE_US WxH | colours DIR N\n");
    return 2;
}
