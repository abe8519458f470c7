/* Writes what an X window (or the whole screen) shows to a PNG, as the X server has it: for looking
 * at games on a bare Xvfb display, where no screenshot program runs.
 *
 *   x_shot OUT.png [WINDOW_ID]
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>
#include <stdio.h>
#include <stdlib.h>

static int quiet(Display* d, XErrorEvent* e) {
  (void)d;
  (void)e;
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: x_shot OUT.png [WINDOW_ID]\n");
    return 2;
  }
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "x_shot: no display\n");
    return 2;
  }
  XSetErrorHandler(quiet);
  Window w = argc > 2 ? (Window)strtoul(argv[2], NULL, 0) : DefaultRootWindow(d);
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a)) {
    fprintf(stderr, "x_shot: no window %s\n", argv[2]);
    return 1;
  }
  XImage* img = XGetImage(d, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  if (!img) {
    fprintf(stderr, "x_shot: the window cannot be read\n");
    return 1;
  }
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, a.width, a.height);
  unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      ((unsigned int*)(data + y * stride))[x] = (unsigned int)(XGetPixel(img, x, y) & 0xFFFFFF);
  cairo_surface_mark_dirty(s);
  int ok = cairo_surface_write_to_png(s, argv[1]) == CAIRO_STATUS_SUCCESS;
  printf("{\"width\":%d,\"height\":%d}\n", a.width, a.height);
  cairo_surface_destroy(s);
  XDestroyImage(img);
  XCloseDisplay(d);
  return ok ? 0 : 1;
}
