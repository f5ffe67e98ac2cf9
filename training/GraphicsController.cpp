/*
 * Drives the visualization window from update: each pass compares the visual-mode flag with
 * whether the window is open, then opens, closes or draws. State is split over three mutexes: one
 * guards the visual-mode flag, one the window-open flag, and mGraphicsLock guards SDL and OpenGL,
 * the light, the window watch and the frame observer. The window observer has a lock of its own
 * and is told after every open, close or failed open. Mouse events move a camera that stays
 * between frames until the next open resets it.
 */
#include "training/GraphicsController.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL/SDL.h>

#include <cstdio>

#include "common/Assert.h"
#include "common/Ode/Scene.h"
#include "common/graphics/DisplayConnection.h"
#include "common/graphics/LightSource.h"

namespace {

constexpr const char* WINDOW_TITLE = "Training Visualization";
constexpr float FIELD_OF_VIEW = 40.0f;
constexpr float NEAR_PLANE = 1.0f;
constexpr float FAR_PLANE = 5000.0f;
constexpr float MOUSE_SENSITIVITY = 0.3f;
// Every video mode, at the opening and after a resize.
constexpr Uint32 VIDEO_MODE_FLAGS = SDL_OPENGL | SDL_RESIZABLE;

}  // namespace

GraphicsController* GraphicsController::mInstance = nullptr;

GraphicsController* GraphicsController::getInstance() {
    // A function-local static makes even a racing first call safe; mInstance mirrors it.
    static GraphicsController* instance = mInstance = new GraphicsController();
    return instance;
}

// Opening a window calls resetView again, so each new window starts with the default camera.
GraphicsController::GraphicsController() {
    resetView();
}

void GraphicsController::setVisualMode(bool visual) {
    std::lock_guard<std::mutex> guard(mVisualModeLock);
    mVisualMode = visual;
}

bool GraphicsController::isVisualMode() {
    std::lock_guard<std::mutex> guard(mVisualModeLock);
    return mVisualMode;
}

bool GraphicsController::isWindowOpen() {
    std::lock_guard<std::mutex> guard(mWindowOpenLock);
    return mWindowOpen;
}

void GraphicsController::setFrameObserver(FrameObserver observer) {
    std::lock_guard<std::mutex> guard(mGraphicsLock);
    mFrameObserver = std::move(observer);
}

void GraphicsController::setWindowObserver(const void* owner, WindowObserver observer) {
    std::lock_guard<std::mutex> guard(mWindowObserverLock);
    mWindowObserverOwner = owner;
    mWindowObserver = std::move(observer);
}

void GraphicsController::removeWindowObserver(const void* owner) {
    std::lock_guard<std::mutex> guard(mWindowObserverLock);
    if (mWindowObserverOwner == owner) {
        mWindowObserverOwner = nullptr;
        mWindowObserver = nullptr;
    }
}

void GraphicsController::notifyWindowObserver() {
    std::lock_guard<std::mutex> guard(mWindowObserverLock);
    if (mWindowObserver) {
        mWindowObserver();
    }
}

void GraphicsController::update() {
    const bool visual = isVisualMode();
    const bool open = isWindowOpen();
    // Open-and-wanted draws a frame, and so does a window that has just opened; open-but-unwanted
    // closes it.
    if (visual && !open) {
        if (!openWindow()) {
            // Retrying every pass would flood the error stream: fall back to fast mode until the
            // user asks for the window again.
            setVisualMode(false);
            notifyWindowObserver();
            return;
        }
        {
            std::lock_guard<std::mutex> guard(mWindowOpenLock);
            // The flag is set before the observer is told, so an observer that reads isWindowOpen
            // sees the new window.
            mWindowOpen = true;
        }
        notifyWindowObserver();
    } else if (open && !visual) {
        closeOpenWindow();
        return;
    } else if (!open || leaveLostWindow()) {
        return;
    }
    drawFrame();
}

void GraphicsController::closeWindowOfEndingTraining() {
    if (isWindowOpen()) {
        closeOpenWindow();
    }
}

void GraphicsController::closeOpenWindow() {
    {
        std::lock_guard<std::mutex> guard(mWindowOpenLock);
        // The flag drops before the teardown, so other threads stop seeing a window as soon as
        // closing starts; the observer is told only after closeWindow has shut SDL down.
        mWindowOpen = false;
    }
    closeWindow();
    notifyWindowObserver();
}

bool GraphicsController::leaveLostWindow() {
    bool gone = false;
    {
        std::lock_guard<std::mutex> guard(mGraphicsLock);
        // The lock covers only the watch read and is released before closeOpenWindow, which takes
        // the same mutex again in closeWindow.
        gone = mWindowWatch.windowGone();
    }
    if (!gone) {
        return false;
    }
    std::fprintf(stderr, "The %s window was destroyed by another program: visual mode is off\n",
                 WINDOW_TITLE);
    // Visual mode goes off first, so the next update does not reopen the window straight away.
    setVisualMode(false);
    closeOpenWindow();
    return true;
}

bool GraphicsController::openWindow() {
    std::lock_guard<std::mutex> guard(mGraphicsLock);
    if (!initSdlVideo()) {
        std::fprintf(stderr, "SDL initialization failed: %s\n", SDL_GetError());
        // Shutting SDL down again on failure undoes whatever part of the initialization succeeded,
        // so the next attempt starts afresh.
        SDL_Quit();
        return false;
    }
    // Double buffering has to be requested before SDL_SetVideoMode creates the OpenGL context.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (SDL_SetVideoMode(mWindowWidth, mWindowHeight, 0, VIDEO_MODE_FLAGS) == nullptr) {
        std::fprintf(stderr, "Video mode initialization failed: %s\n", SDL_GetError());
        SDL_Quit();
        return false;
    }
    mWindowWatch.start();
    SDL_WM_SetCaption(WINDOW_TITLE, WINDOW_TITLE);
    resetView();
    // initGL and createLight need the context that SDL_SetVideoMode has just made current on this
    // thread.
    initGL();
    createLight();
    return true;
}

void GraphicsController::closeWindow() {
    std::lock_guard<std::mutex> guard(mGraphicsLock);
    // The light belongs to the context: delete it while the context still exists.
    destroyLight();
    // SDL is shut down only while its video part is up.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_Quit();
    }
    mWindowWatch.stop();
}

void GraphicsController::drawFrame() {
    std::lock_guard<std::mutex> guard(mGraphicsLock);
    SDL_Event event;
    // Every pending event is drained before drawing, so a resize already sets this frame's
    // viewport and projection.
    while (SDL_PollEvent(&event)) {
        handleEvent(event);
    }
    if (mWindowWatch.windowThere()) {
        drawScene();
    }
}

void GraphicsController::drawScene() {
    glClearColor(0.8f, 0.8f, 0.7f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    // The scene is yawed about y, then pitched about x, then moved 5 down and mCameraZ along z,
    // which starts at -30, i.e. 30 units in front of the eye.
    glTranslatef(0.0f, -5.0f, mCameraZ);
    glRotatef(mCameraPitch, 1.0f, 0.0f, 0.0f);
    glRotatef(mCameraYaw, 0.0f, 1.0f, 0.0f);

    // With no light the frame is abandoned: nothing is drawn and the buffers are not swapped.
    if (!TARVO_ASSERT(mLightSource)) {
        return;
    }
    mLightSource->draw();
    Scene::getInstance()->drawAll();
    if (mFrameObserver) {
        mFrameObserver(mWindowWidth, mWindowHeight);
    }
    if (mWindowWatch.windowThere()) {
        SDL_GL_SwapBuffers();
    }
}

void GraphicsController::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEMOTION: {
            const int x = event.motion.x;
            // SDL counts y from the top; flipping it makes y grow upward, so a left-drag 10 pixels
            // up gives dy 10 and lowers the pitch by 3 degrees.
            const int y = mWindowHeight - event.motion.y;
            const int dx = x - mLastMouseX;
            const int dy = y - mLastMouseY;
            mLastMouseX = x;
            mLastMouseY = y;
            if (mLeftButtonDown) {
                mCameraYaw += MOUSE_SENSITIVITY * dx;
                mCameraPitch -= MOUSE_SENSITIVITY * dy;
            }
            if (mRightButtonDown) {
                // A right-drag 10 pixels up subtracts 3 from mCameraZ, e.g. -30 becomes -33, which
                // moves the scene 3 units further away.
                mCameraZ -= MOUSE_SENSITIVITY * dy;
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT || event.button.button == SDL_BUTTON_RIGHT) {
                (event.button.button == SDL_BUTTON_LEFT ? mLeftButtonDown : mRightButtonDown) =
                    true;
                // The press position becomes the reference, so the drag's first motion is measured
                // from where the button went down.
                mLastMouseX = event.button.x;
                mLastMouseY = mWindowHeight - event.button.y;
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT) {
                mLeftButtonDown = false;
            } else if (event.button.button == SDL_BUTTON_RIGHT) {
                mRightButtonDown = false;
            }
            break;
        case SDL_VIDEORESIZE:
            // When the drawable could not follow, size, viewport and projection stay as they were,
            // matching the mode SDL kept.
            if (!resizeDrawable(event.resize.w, event.resize.h)) {
                break;
            }
            mWindowWidth = event.resize.w;
            mWindowHeight = event.resize.h;
            glViewport(0, 0, mWindowWidth, mWindowHeight);
            // A size of zero or less is still stored, since resizeDrawable accepts it; the
            // projection is skipped then so the aspect never divides by zero.
            if (mWindowHeight > 0) {
                setProjection(static_cast<float>(mWindowWidth) / static_cast<float>(mWindowHeight));
            }
            break;
        default:
            // The close box included: the window stays until visual mode is switched off.
            break;
    }
}

// Under SDL 1.2 on X11 the OpenGL drawable keeps the size of the last video mode while the window
// is resized around it, which leaves part of the window undrawn; setting the mode again resizes the
// drawable and keeps the context with its state, lists and textures.
bool GraphicsController::resizeDrawable(int width, int height) {
    if (width <= 0 || height <= 0) {
        return true;  // SDL would take a zero for the desktop's size
    }
    if (SDL_SetVideoMode(width, height, 0, VIDEO_MODE_FLAGS) == nullptr) {
        // SDL keeps the previous mode: go on drawing at the size that still fits it.
        std::fprintf(stderr, "Video mode initialization failed: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

void GraphicsController::setProjection(float aspect) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Geometry nearer than 1 unit or beyond 5000 units from the eye is clipped.
    gluPerspective(FIELD_OF_VIEW, aspect, NEAR_PLANE, FAR_PLANE);
    glMatrixMode(GL_MODELVIEW);
}

void GraphicsController::initGL() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor3f(0.0f, 0.0f, 0.0f);
    glPointSize(4.0f);
    // This uses the 640/480 ratio from resetView; later resizes set the projection from the new
    // size and leave mAspectRatio unchanged.
    setProjection(mAspectRatio);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glCullFace(GL_BACK);
    // Back faces are culled and lighting is one-sided, so only faces wound counter-clockwise
    // toward the eye, OpenGL's default front face, are drawn and lit.
    glEnable(GL_CULL_FACE);
    // Normals are rescaled after the modelview transform, so scaled shapes are still lit
    // correctly.
    glEnable(GL_NORMALIZE);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
    glEnable(GL_LIGHTING);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
}

void GraphicsController::resetView() {
    mWindowWidth = 640;
    mWindowHeight = 480;
    mAspectRatio = 640.0f / 480.0f;
    mCameraPitch = 0.0f;
    mCameraYaw = 0.0f;
    mCameraZ = -30.0f;
    mLastMouseX = 0;
    mLastMouseY = 0;
    mLeftButtonDown = false;
    mRightButtonDown = false;
}

void GraphicsController::createLight() {
    // A window has one light; if one still exists, it is kept and no second one is made.
    if (!TARVO_ASSERT(NULL == mLightSource)) {
        return;
    }
    mLightSource = new LightSource(0, -30.0f, 10.0f, 30.0f);
}

void GraphicsController::destroyLight() {
    if (!TARVO_ASSERT(mLightSource)) {
        return;
    }
    delete mLightSource;
    // Resetting the pointer lets the next window's createLight pass its check.
    mLightSource = nullptr;
}
