/* Starts a program and reports, from the moment it was started, when its window was mapped and when
 * the window first showed a picture (not one flat colour). For comparing games on one X display.
 *
 *   first_frame_probe [-t SECONDS] [-k] -- program args...
 *
 * Prints {"map_ms":M,"first_frame_ms":F,"pid":P}; with -k the program is left running, otherwise it is
 * sent SIGTERM. Exit status 1 when no picture showed in time. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double nowMs(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static int xerr(Display* d, XErrorEvent* e) {
  (void)d;
  (void)e;
  return 0; /* windows may vanish while we look at them */
}

/* More than two colours on a grid of samples: something was drawn. Only the sampled rows are read
 * back: reading a whole large window every millisecond would load the X server the game draws
 * through, and slow the very frame being timed. */
static int hasPicture(Display* d, Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable || a.width < 32 || a.height < 32) return 0;
  unsigned long seen[3];
  int n = 0;
  for (int y = 4; y < a.height && n < 3; y += a.height / 24 + 1) {
    XImage* img = XGetImage(d, w, 0, y, a.width, 1, AllPlanes, ZPixmap);
    if (!img) return 0;
    for (int x = 4; x < a.width && n < 3; x += a.width / 24 + 1) {
      unsigned long p = XGetPixel(img, x, 0);
      int known = 0;
      for (int i = 0; i < n; ++i) known |= seen[i] == p;
      if (!known) seen[n++] = p;
    }
    XDestroyImage(img);
  }
  return n >= 3;
}

int main(int argc, char** argv) {
  double timeout = 10;
  int keep = 0, i = 1;
  for (; i < argc && strcmp(argv[i], "--") != 0; ++i) {
    if (!strcmp(argv[i], "-t") && i + 1 < argc) timeout = atof(argv[++i]);
    else if (!strcmp(argv[i], "-k")) keep = 1;
  }
  if (i + 1 >= argc) {
    fprintf(stderr, "usage: first_frame_probe [-t S] [-k] -- program args...\n");
    return 2;
  }
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "first_frame_probe: no display\n");
    return 2;
  }
  XSetErrorHandler(xerr);
  Window root = DefaultRootWindow(d);
  /* A black cover under everything that follows: a new window shows whatever is beneath it until
   * its program draws, and an earlier program's picture must not count as this one's. */
  XSetWindowAttributes cover_attr;
  cover_attr.override_redirect = True;
  cover_attr.background_pixel = BlackPixel(d, DefaultScreen(d));
  Window cover = XCreateWindow(d, root, 0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d)),
                               0, CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel,
                               &cover_attr);
  XMapWindow(d, cover);
  XClearWindow(d, cover);
  XSync(d, False);
  XSelectInput(d, root, SubstructureNotifyMask);
  XSync(d, False);

  double t0 = nowMs();
  pid_t pid = fork();
  if (pid == 0) {
    /* The program's output must not hold the pipe of whoever reads ours. */
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 1);
      dup2(null, 2);
    }
    execvp(argv[i + 1], argv + i + 1);
    _exit(127);
  }
  Window windows[64];
  int nwin = 0;
  double mapped = -1, shown = -1;
  int fd = ConnectionNumber(d);
  while (nowMs() - t0 < timeout * 1000 && shown < 0) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == MapNotify && e.xmap.window != cover && nwin < 64) {
        windows[nwin++] = e.xmap.window;
        if (mapped < 0) mapped = nowMs() - t0;
      }
    }
    for (int k = 0; k < nwin && shown < 0; ++k)
      if (hasPicture(d, windows[k])) shown = nowMs() - t0;
    if (shown >= 0) break;
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(fd, &fds);
    struct timeval tv = {0, nwin ? 1000 : 2000};
    select(fd + 1, &fds, NULL, NULL, &tv);
    if (waitpid(pid, NULL, WNOHANG) == pid) break;
  }
  printf("{\"map_ms\":%.1f,\"first_frame_ms\":%.1f,\"pid\":%d}\n", mapped, shown, (int)pid);
  fflush(stdout);
  if (!keep) {
    kill(pid, SIGTERM);
    waitpid(pid, NULL, 0);
  }
  XDestroyWindow(d, cover);
  XCloseDisplay(d);
  return shown >= 0 ? 0 : 1;
}
