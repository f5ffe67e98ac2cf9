// Linked into every test that opens a window. Mesa unloads its software driver when the last GL
// context goes, and what the driver still held is then reported as leaked from an unknown module,
// which no suppression can name. Loading the driver once with RTLD_NODELETE keeps it mapped, so
// its allocations stay attributed to it and the suppressions apply.
#include <dlfcn.h>

namespace {

[[maybe_unused]] const bool kDriverPinned = [] {
    return dlopen(TARVO_GL_DRIVER, RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE) != nullptr;
}();

}  // namespace
