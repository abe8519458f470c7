/* Asks a program's top-level window to close, as a window manager's close button does: the
 * WM_DELETE_WINDOW message of the ICCCM. Works on a bare X server (Xvfb) with no window manager.
 *
 *   x_close_window WINDOW_ID      (decimal or 0x hex, as xdotool prints it)
 *
 * Exit status 1 when the window is gone or does not take the message. */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: x_close_window WINDOW_ID\n");
    return 2;
  }
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "x_close_window: no display\n");
    return 2;
  }
  Window w = (Window)strtoul(argv[1], NULL, 0);
  Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
  Atom del = XInternAtom(d, "WM_DELETE_WINDOW", False);
  Atom* list = NULL;
  int n = 0, takes = 0;
  if (XGetWMProtocols(d, w, &list, &n)) {
    for (int i = 0; i < n; ++i) takes |= list[i] == del;
    XFree(list);
  }
  if (!takes) {
    fprintf(stderr, "x_close_window: window %lu does not take WM_DELETE_WINDOW\n", (unsigned long)w);
    XCloseDisplay(d);
    return 1;
  }
  XEvent e = {0};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = protocols;
  e.xclient.format = 32;
  e.xclient.data.l[0] = (long)del;
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &e);
  XSync(d, False);
  XCloseDisplay(d);
  return 0;
}
