#include "common/graphics/glut_init.h"

#include <GL/freeglut.h>

#include <mutex>

void ensureGlutInitialised() {
    static std::once_flag once;
    std::call_once(once, [] {
        static char name[] = "tarvo";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        glutInit(&argc, argv);
    });
}
