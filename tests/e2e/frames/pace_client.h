/* The drawing client's side of the recorder's pace: after a frame has reached the server, the
 * client waits until the recorder has shot it, so that the next frame cannot overwrite it
 * first. The recorder listens on the Unix socket named by FRAMES_PACE_SOCKET; without one (or
 * before it starts, or after it ends) the client draws at its own pace. */
#pragma once

#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

static int pace_fd = -1;
static pthread_mutex_t pace_lock = PTHREAD_MUTEX_INITIALIZER;

/* True when a recorder keeps the pace (connecting to it when it has come since). */
static int PaceConnected(void) {
    pthread_mutex_lock(&pace_lock);
    if (pace_fd < 0) {
        const char* path = getenv("FRAMES_PACE_SOCKET");
        if (path != NULL && strlen(path) < sizeof(((struct sockaddr_un*)0)->sun_path)) {
            struct sockaddr_un address;
            memset(&address, 0, sizeof address);
            address.sun_family = AF_UNIX;
            strcpy(address.sun_path, path);
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd >= 0 && connect(fd, (const struct sockaddr*)&address, sizeof address) == 0) {
                pace_fd = fd;
            } else if (fd >= 0) {
                close(fd);
            }
        }
    }
    const int connected = pace_fd >= 0;
    pthread_mutex_unlock(&pace_lock);
    return connected;
}

/* Waits until the recorder has shot everything the server has drawn so far. */
static void PaceWait(void) {
    pthread_mutex_lock(&pace_lock);
    if (pace_fd >= 0) {
        char byte = 'p';
        /* No SIGPIPE when the recorder has gone. */
        if (send(pace_fd, &byte, 1, MSG_NOSIGNAL) != 1 || read(pace_fd, &byte, 1) != 1) {
            /* The recorder has ended: the client goes on at its own pace. */
            close(pace_fd);
            pace_fd = -1;
        }
    }
    pthread_mutex_unlock(&pace_lock);
}
