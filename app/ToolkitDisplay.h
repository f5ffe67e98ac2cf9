// The toolkit's own X connection, opened before wxEntry through the same retries as every other
// connection of the program: GTK alone tries once and gives up on a busy server.
#ifndef TARVO_APP_TOOLKITDISPLAY_H
#define TARVO_APP_TOOLKITDISPLAY_H

// Opens GTK's display of the DISPLAY variable through the shared retries and makes it GTK's
// default, which the toolkit's start then takes instead of opening one of its own. On failure
// writes one line saying why to the standard error stream and answers false.
bool openToolkitDisplay();

#endif
