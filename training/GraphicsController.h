// The optional "Training Visualization" window: an SDL window with an OpenGL context, the scene's
// light and a mouse-driven camera. The GUI thread only switches visual mode on and off; the worker
// thread calls update once per evaluation pass, which opens, draws and closes the window. Every SDL
// and OpenGL call therefore happens on the worker thread.
#ifndef TARVO_TRAINING_GRAPHICSCONTROLLER_H
#define TARVO_TRAINING_GRAPHICSCONTROLLER_H

#include <functional>
#include <mutex>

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
    void drawFrame();
    void handleEvent(const SDL_Event& event);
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

    static GraphicsController* mInstance;
};

#endif
