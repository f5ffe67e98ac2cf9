/*
 * Hands the program's module handle to SDL on Windows; elsewhere does nothing.
 */
#include "app/ModuleHandle.h"

#ifdef _WIN32
#include <windows.h>

#include <SDL_main.h>
#endif

void ModuleHandle::handToSdl() {
#ifdef _WIN32
    SDL_SetModuleHandle(GetModuleHandle(NULL));
#endif
}
