#ifndef TARVO_COMMON_GRAPHICS_LIGHTSOURCE_H
#define TARVO_COMMON_GRAPHICS_LIGHTSOURCE_H

#include "common/graphics/SceneObject.h"

// One directional OpenGL light shining from the direction of its position. Needs a current
// OpenGL context to be built and drawn.
class LightSource : public SceneObject {
  public:
    // An index outside 0..7 gives a light that touches no OpenGL state.
    LightSource(int index, float x, float y, float z);

    void setPosition(float x, float y, float z) override;
    void draw() override;
    bool savePosition(int unused) override;

    int getLightIndex() const { return mLightIndex; }

  private:
    bool hasValidIndex() const;

    int mLightIndex;
};

#endif
