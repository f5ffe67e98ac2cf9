#ifndef TARVO_COMMON_GRAPHICS_GLUT_INIT_H
#define TARVO_COMMON_GRAPHICS_GLUT_INIT_H

// freeglut's solid sphere ends the process unless glutInit ran first, and glutInit itself ends it
// when called twice or without a display. Call this right before the first GLUT drawing call, on
// the drawing thread, while a window is open: it initialises GLUT once per process.
void ensureGlutInitialised();

#endif
