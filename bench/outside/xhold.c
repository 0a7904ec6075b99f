/* xhold WID PRESSES GAP_MS
 * Holds Right as auto-repeat would: PRESSES press/release pairs GAP_MS apart through XTest,
 * while the window's title and a 64x64 patch at its centre are read every 2 ms. Prints how many
 * times the patch changed while the key was held (pictures drawn) and after it, how long after
 * the last press the title and the patch last changed, and the final title. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void title_of(Display* d, Window w, char* out, size_t n) {
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False), name = XInternAtom(d, "_NET_WM_NAME", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = NULL;
    out[0] = 0;
    if (XGetWindowProperty(d, w, name, 0, 4096, False, utf8, &type, &format, &count, &after,
                           &data) == Success && data) {
        snprintf(out, n, "%s", (char*)data);
        XFree(data);
    }
}

/* A cheap fingerprint of the centre patch. */
static unsigned long patch_sum(Display* d, Window w, int cx, int cy) {
    XImage* img = XGetImage(d, w, cx - 32, cy - 32, 64, 64, AllPlanes, ZPixmap);
    if (!img) return 0;
    unsigned long h = 1469598103934665603UL;
    for (int y = 0; y < 64; y += 2)
        for (int x = 0; x < 64; x += 2) h = (h ^ XGetPixel(img, x, y)) * 1099511628211UL;
    XDestroyImage(img);
    return h;
}

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: xhold WID PRESSES GAP_MS\n");
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (!d) return 1;
    Window w = (Window)strtoul(argv[1], NULL, 0);
    int presses = atoi(argv[2]);
    double gap = atof(argv[3]);
    XWindowAttributes a;
    XGetWindowAttributes(d, w, &a);
    int cx = a.width / 2, cy = (a.height - 30) / 2;
    KeyCode right = XKeysymToKeycode(d, XStringToKeysym("Right"));
    char title[4096], last_title[4096];
    title_of(d, w, last_title, sizeof last_title);
    unsigned long last_patch = patch_sum(d, w, cx, cy);
    int changes_held = 0, changes_after = 0, titles_held = 0, titles_after = 0;
    double start = now_ms(), last_press = start, last_title_at = -1, last_patch_at = -1;
    int sent = 0;
    for (;;) {
        double t = now_ms();
        if (sent < presses && t >= start + sent * gap) {
            XTestFakeKeyEvent(d, right, True, 0);
            XTestFakeKeyEvent(d, right, False, 0);
            XFlush(d);
            last_press = t;
            ++sent;
        }
        unsigned long p = patch_sum(d, w, cx, cy);
        title_of(d, w, title, sizeof title);
        const int held = sent < presses;
        if (p != last_patch) {
            last_patch = p;
            if (held) ++changes_held; else ++changes_after;
            if (!held) last_patch_at = t;
        }
        if (strcmp(title, last_title) != 0) {
            strcpy(last_title, title);
            if (held) ++titles_held; else ++titles_after;
            if (!held) last_title_at = t;
        }
        if (!held) {
            double quiet = t - (last_patch_at > last_title_at ? last_patch_at : last_title_at);
            if (t - last_press > 3000 && (last_patch_at < 0 || quiet > 3000)) break;
            if (t - last_press > 30000) break;
        }
        struct timespec s = {0, 2000000};
        nanosleep(&s, NULL);
    }
    printf("pictures drawn while held %d, after the last press %d; titles while held %d, after %d\n",
           changes_held, changes_after, titles_held, titles_after);
    printf("last title change %.0f ms after the last press; last picture change %.0f ms after it\n",
           last_title_at < 0 ? 0.0 : last_title_at - last_press,
           last_patch_at < 0 ? 0.0 : last_patch_at - last_press);
    printf("final title: %s\n", last_title);
    return 0;
}
