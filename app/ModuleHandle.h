// SDL on Windows needs the program's module handle before it opens a window; on X11 there is no
// such handle and nothing to hand over (Xlib's thread support is switched on in main instead).
#ifndef TARVO_APP_MODULEHANDLE_H
#define TARVO_APP_MODULEHANDLE_H

class ModuleHandle {
  public:
    // Call once at start-up, on the GUI thread, before any SDL window exists.
    static void handToSdl();
};

#endif
