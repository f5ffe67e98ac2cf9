// Gives a top-level window a real first size before it is shown under a window manager.
#ifndef TARVO_APP_FIRSTALLOCATION_H
#define TARVO_APP_FIRSTALLOCATION_H

class wxTopLevelWindow;

// Call before the window's first Show.
void presetFirstAllocation(wxTopLevelWindow* window);

#endif
