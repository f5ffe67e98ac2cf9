/*
 * Counts ODE's messages under one lock and keeps the first one, prefixed with its number, in a
 * fixed buffer. startCounting and reportAndRestart reset both the count and the text.
 */
#include "common/Ode/OdeMessages.h"

#include <ode/ode.h>

#include <cstdio>
#include <mutex>
#include <ostream>

namespace {

// ODE may report from inside a step, which allocates nothing: the first message is kept in a
// fixed buffer.
std::mutex gLock;
long gCount = 0;
char gFirst[256] = "";

}  // namespace

void OdeMessages::install() {
    dSetMessageHandler(&OdeMessages::handle);
}

void OdeMessages::handle(int number, const char* format, std::va_list arguments) {
    std::lock_guard<std::mutex> guard(gLock);
    // Only the first message is formatted; later ones are only counted.
    if (gCount++ == 0) {
        const int prefix = std::snprintf(gFirst, sizeof gFirst, "ODE Message %d: ", number);
        // snprintf answers the length it wanted, so a prefix that did not fit leaves no room for
        // the message.
        if (prefix > 0 && static_cast<std::size_t>(prefix) < sizeof gFirst) {
            std::vsnprintf(gFirst + prefix, sizeof gFirst - prefix, format, arguments);
        }
    }
}

void OdeMessages::startCounting() {
    std::lock_guard<std::mutex> guard(gLock);
    gCount = 0;
    gFirst[0] = '\0';
}

long OdeMessages::count() {
    std::lock_guard<std::mutex> guard(gLock);
    return gCount;
}

void OdeMessages::reportAndRestart(std::ostream& out) {
    std::lock_guard<std::mutex> guard(gLock);
    if (gCount > 0) {
        out << "ODE messages during this training: " << gCount << " (the first: \"" << gFirst
            << "\")" << std::endl;
    }
    gCount = 0;
    gFirst[0] = '\0';
}
