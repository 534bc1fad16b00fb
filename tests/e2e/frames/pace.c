/* Preloaded into the program under test: each image it puts on the server and each area it
 * copies there is, once the server has drawn it, shot by the frame recorder before the
 * program goes on (see pace_client.h). Qt's X11 backing store draws a window's frames with
 * these two requests. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include "pace_client.h"

/* The library's own function: Qt's platform plugin loads it for itself, out of the reach of
 * RTLD_NEXT. */
static void* Real(const char* library, const char* name) {
    void* handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
    if (handle == NULL) handle = dlopen(library, RTLD_LAZY);
    void* function = handle != NULL ? dlsym(handle, name) : NULL;
    if (function == NULL) abort();
    return function;
}

static void AfterDrawing(xcb_connection_t* connection) {
    if (!PaceConnected()) return;
    /* A round trip: the server has drawn it once the reply is here. */
    xcb_flush(connection);
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), NULL));
    PaceWait();
}

xcb_void_cookie_t xcb_shm_put_image(xcb_connection_t* c, xcb_drawable_t drawable, xcb_gcontext_t gc,
                                    uint16_t total_width, uint16_t total_height, uint16_t src_x, uint16_t src_y,
                                    uint16_t src_width, uint16_t src_height, int16_t dst_x, int16_t dst_y,
                                    uint8_t depth, uint8_t format, uint8_t send_event, xcb_shm_seg_t shmseg,
                                    uint32_t offset) {
    static xcb_void_cookie_t (*next)(xcb_connection_t*, xcb_drawable_t, xcb_gcontext_t, uint16_t, uint16_t, uint16_t,
                                     uint16_t, uint16_t, uint16_t, int16_t, int16_t, uint8_t, uint8_t, uint8_t,
                                     xcb_shm_seg_t, uint32_t);
    if (!next) next = Real("libxcb-shm.so.0", "xcb_shm_put_image");
    const xcb_void_cookie_t cookie = next(c, drawable, gc, total_width, total_height, src_x, src_y, src_width,
                                          src_height, dst_x, dst_y, depth, format, send_event, shmseg, offset);
    AfterDrawing(c);
    return cookie;
}

xcb_void_cookie_t xcb_copy_area(xcb_connection_t* c, xcb_drawable_t src_drawable, xcb_drawable_t dst_drawable,
                                xcb_gcontext_t gc, int16_t src_x, int16_t src_y, int16_t dst_x, int16_t dst_y,
                                uint16_t width, uint16_t height) {
    static xcb_void_cookie_t (*next)(xcb_connection_t*, xcb_drawable_t, xcb_drawable_t, xcb_gcontext_t, int16_t,
                                     int16_t, int16_t, int16_t, uint16_t, uint16_t);
    if (!next) next = Real("libxcb.so.1", "xcb_copy_area");
    const xcb_void_cookie_t cookie =
        next(c, src_drawable, dst_drawable, gc, src_x, src_y, dst_x, dst_y, width, height);
    AfterDrawing(c);
    return cookie;
}
