// The visualization window as the X server shows it, which is not always what the OpenGL back
// buffer holds, read through a client of its own.
#ifndef TARVO_TESTS_TRAINING_X_SERVER_IMAGE_H
#define TARVO_TESTS_TRAINING_X_SERVER_IMAGE_H

#include <string>
#include <vector>

#include "visualization_capture.h"

struct _XDisplay;
struct SDL_SysWMinfo;

namespace visualization {

struct ServerImage {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;

    // x from the left, y from the top, in window pixels.
    Rgb at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }

    // The vertical field of view is fixed: the torso keeps its place relative to the height.
    Rgb torso() const { return at(width / 2, height / 2 - (TORSO_Y - 240) * height / 480); }
};

// A client of its own, as a window manager or xdotool is: it resizes SDL's window through the
// server, so that SDL learns of the new size from the server's notification, and reads back what
// the server shows in the window.
class XClient {
  public:
    XClient();
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool connected() const { return mDisplay != nullptr; }
    const std::string& problem() const { return mProblem; }
    int screenWidth() const;
    int screenHeight() const;

    // `window` is an X window id.
    void resize(unsigned long window, int width, int height);
    // As `xdotool windowclose` does: the window just goes, with its children.
    void destroy(unsigned long window);
    // Waits until the server has done SDL's requests (the last swap among them), then reads the
    // whole window; an empty image when it is not shown.
    ServerImage read(const SDL_SysWMinfo& sdl);

  private:
    std::string mProblem;
    _XDisplay* mDisplay;
};

// SDL's windows; on the thread that opened the window.
bool sdlWindows(SDL_SysWMinfo* info);

}  // namespace visualization

#endif
