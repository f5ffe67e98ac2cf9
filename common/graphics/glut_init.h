#ifndef TARVO_COMMON_GRAPHICS_GLUT_INIT_H
#define TARVO_COMMON_GRAPHICS_GLUT_INIT_H

#include <string>

// freeglut's solid sphere ends the process unless glutInit ran first, and glutInit itself ends it
// when its own X connection fails, which a busy server does now and then. Here glutInit runs on a
// connection opened through the shared display retries instead: call this on the drawing thread,
// while a window is open. Initialises GLUT once per process; answers false, with `problem` saying
// why in one line, when no connection could be had, and a later call tries again.
bool initialiseGlut(std::string& problem);

// For drawing code: whether GLUT can draw, initialising it first if need be.
bool ensureGlutInitialised();

#endif
