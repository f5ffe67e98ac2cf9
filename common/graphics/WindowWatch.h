// Keeps SDL's OpenGL drawing away from a window that another X client destroyed. SDL 1.2 goes on
// drawing into a window that is gone: Mesa then sizes its buffers from a failed XGetGeometry, which
// corrupts the heap or spins for good, and the X errors reach SDL's handler and the toolkit's. So
// the window is looked up on SDL's drawing connection, a round trip, right before a frame's first
// OpenGL call and before its swap. An error handler of its own takes every X error on SDL's
// connections while the window is open. Holding the server through the frame would close the gap
// between look and draw, but deadlocks: Mesa's XShmPutImage then waits for libX11's global lock,
// which another thread's XOpenDisplay holds while it waits for the held server.
#ifndef TARVO_COMMON_GRAPHICS_WINDOWWATCH_H
#define TARVO_COMMON_GRAPHICS_WINDOWWATCH_H

struct _XDisplay;

class WindowWatch {
  public:
    // Right after SDL_SetVideoMode, on the thread that set it. Watches nothing when SDL does not
    // draw through X11 (its dummy driver).
    void start();
    // Right after SDL_Quit: SDL's teardown of a destroyed window makes errors too.
    void stop();

    // Whether the window is still there, asked of the server; false from then on once it is not.
    bool windowThere();
    // Whether the window was found gone since start.
    bool windowGone() const { return mGone; }

  private:
    bool windowsExist();

    _XDisplay* mDrawing = nullptr;
    unsigned long mWindows[2] = {0, 0};
    bool mGone = false;
};

#endif
