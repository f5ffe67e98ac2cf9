// The optional "Training Visualization" window: an SDL window with an OpenGL context, the scene's
// light and a mouse-driven camera. The GUI thread only switches visual mode on and off; the worker
// thread calls update once per evaluation pass, which opens, draws and closes the window. Every SDL
// and OpenGL call therefore happens on the worker thread.
#ifndef TARVO_TRAINING_GRAPHICSCONTROLLER_H
#define TARVO_TRAINING_GRAPHICSCONTROLLER_H

#include <functional>
#include <mutex>

#include "common/graphics/WindowWatch.h"

class LightSource;
union SDL_Event;

class GraphicsController {
  public:
    // Created on the first call and never destroyed. Make the first call before a training can
    // start (the application does it at start-up), so that two threads never race to create it.
    static GraphicsController* getInstance();

    GraphicsController(const GraphicsController&) = delete;
    GraphicsController& operator=(const GraphicsController&) = delete;

    // Any thread.
    void setVisualMode(bool visual);
    bool isVisualMode();
    bool isWindowOpen();

    // Worker thread, once per evaluation pass: follows the visual-mode flag (opens or closes the
    // window) and, while the window is open, handles its events and draws one frame.
    void update();

    // Closes the window, if open, and leaves visual mode as it is. The OpenGL context is current
    // only on the thread that opened the window, so the thread of a training that ends calls this;
    // the next training's first pass then opens a window of its own while visual mode is on.
    void closeWindowOfEndingTraining();

    // Called on the drawing thread whenever the window opened or closed, or could not be opened
    // (visual mode is then off again). One observer at a time; removal takes effect only for the
    // owner that set it, and once it has returned no call is under way.
    using WindowObserver = std::function<void()>;
    void setWindowObserver(const void* owner, WindowObserver observer);
    void removeWindowObserver(const void* owner);

    // Called on the drawing thread after each frame is drawn and before the buffers are swapped,
    // with the window's current width and height; for screenshots. Null removes it.
    using FrameObserver = std::function<void(int width, int height)>;
    void setFrameObserver(FrameObserver observer);

    // Camera and window size as the last events left them (worker thread, between frames).
    float getCameraPitch() const { return mCameraPitch; }
    float getCameraYaw() const { return mCameraYaw; }
    float getCameraZ() const { return mCameraZ; }
    int getWindowWidth() const { return mWindowWidth; }
    int getWindowHeight() const { return mWindowHeight; }

  private:
    GraphicsController();

    // Returns false when SDL or the video mode could not be set up; SDL is then shut down again.
    bool openWindow();
    void closeWindow();
    void closeOpenWindow();
    // Leaves visual mode, with a line on the error stream, once another client destroyed the
    // window; true when it did.
    bool leaveLostWindow();
    void notifyWindowObserver();
    void drawFrame();
    // Every OpenGL call of a frame, the swap last, while the window is there.
    void drawScene();
    void handleEvent(const SDL_Event& event);
    // Returns false when the drawable could not follow the window; the old one stays in use.
    bool resizeDrawable(int width, int height);
    void setProjection(float aspect);
    void initGL();
    void resetView();
    void createLight();
    void destroyLight();

    bool mWindowOpen = false;
    std::mutex mWindowOpenLock;
    bool mVisualMode = false;
    std::mutex mVisualModeLock;
    std::mutex mGraphicsLock;
    LightSource* mLightSource = nullptr;
    WindowWatch mWindowWatch;
    int mWindowWidth = 640;
    int mWindowHeight = 480;
    float mAspectRatio = 640.0f / 480.0f;
    float mCameraPitch = 0.0f;
    float mCameraYaw = 0.0f;
    float mCameraZ = -30.0f;
    int mLastMouseX = 0;
    int mLastMouseY = 0;
    bool mLeftButtonDown = false;
    bool mRightButtonDown = false;
    FrameObserver mFrameObserver;
    std::mutex mWindowObserverLock;
    const void* mWindowObserverOwner = nullptr;
    WindowObserver mWindowObserver;

    static GraphicsController* mInstance;
};

#endif
