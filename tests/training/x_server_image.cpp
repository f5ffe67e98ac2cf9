/*
 * Resizes, destroys and reads back SDL's visualization window over a separate X connection, so
 * that each request reaches SDL as a change made by the server. The client opens its own display
 * at construction, and connected() and problem() report whether that worked. read first flushes
 * SDL's own display connections so the image includes SDL's latest requests, then copies the shown
 * window pixel by pixel into an Rgb image.
 */
#include "x_server_image.h"

#include <SDL/SDL.h>

#include "common/graphics/DisplayConnection.h"

// Last: Xlib's macros (None, Bool, Status...) would clash with the headers above.
#include <SDL/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace visualization {

namespace {

// One colour channel of an X pixel, scaled to 0..255.
int channel(unsigned long pixel, unsigned long mask) {
    // Without this, a zero mask would loop forever below.
    if (mask == 0) {
        return 0;
    }
    // Shifts the mask and pixel together until the channel's lowest bit is bit 0.
    while ((mask & 1) == 0) {
        mask >>= 1;
        pixel >>= 1;
    }
    // Scales the channel's range to 0..255: with a 5-bit mask of 31, a value of 16 gives 16 * 255
    // / 31 = 131.
    return static_cast<int>((pixel & mask) * 255 / mask);
}

}  // namespace

// mProblem is declared before mDisplay, so it already exists when the open fills it in.
XClient::XClient() : mDisplay(openX11Display(mProblem)) {}

XClient::~XClient() {
    if (mDisplay != nullptr) {
        XCloseDisplay(mDisplay);
    }
}

int XClient::screenWidth() const {
    return DisplayWidth(mDisplay, DefaultScreen(mDisplay));
}

int XClient::screenHeight() const {
    return DisplayHeight(mDisplay, DefaultScreen(mDisplay));
}

void XClient::resize(unsigned long window, int width, int height) {
    XResizeWindow(mDisplay, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    // Waits for the server to carry out the resize before returning.
    XSync(mDisplay, False);
}

void XClient::destroy(unsigned long window) {
    XDestroyWindow(mDisplay, window);
    XSync(mDisplay, False);
}

ServerImage XClient::read(const SDL_SysWMinfo& sdl) {
    // SDL's event display is also used by SDL's own thread, so it is synced under SDL's lock.
    sdl.info.x11.lock_func();
    XSync(sdl.info.x11.display, False);
    sdl.info.x11.unlock_func();
    // The graphics display carries the OpenGL swaps, so this sync includes the last frame.
    XSync(sdl.info.x11.gfxdisplay, False);
    ServerImage shown;
    XWindowAttributes attributes;
    // A window that cannot be queried or is not viewable gives the empty image.
    if (XGetWindowAttributes(mDisplay, sdl.info.x11.wmwindow, &attributes) == 0 ||
        attributes.map_state != IsViewable) {
        return shown;
    }
    const int width = attributes.width;
    const int height = attributes.height;
    XImage* image = XGetImage(mDisplay, sdl.info.x11.wmwindow, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return shown;
    }
    shown.width = width;
    shown.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Pixels go in row by row from the top, matching ServerImage::at.
            const unsigned long pixel = XGetPixel(image, x, y);
            shown.pixels.push_back({channel(pixel, image->red_mask),
                                    channel(pixel, image->green_mask),
                                    channel(pixel, image->blue_mask)});
        }
    }
    XDestroyImage(image);
    return shown;
}

bool sdlWindows(SDL_SysWMinfo* info) {
    // SDL_GetWMInfo requires the version field to be filled in first, and returns 1 on success.
    SDL_VERSION(&info->version);
    return SDL_GetWMInfo(info) == 1;
}

}  // namespace visualization
