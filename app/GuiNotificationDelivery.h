// Carries the training driver's listener notifications from the worker to the GUI thread: each one
// is queued on the application's event queue, in the order sent, so that listeners (which change
// controls) run on the GUI thread only.
#ifndef TARVO_APP_GUINOTIFICATIONDELIVERY_H
#define TARVO_APP_GUINOTIFICATIONDELIVERY_H

class GuiNotificationDelivery {
  public:
    // GUI thread, before a training starts; installing twice is harmless.
    static void install();
    // GUI thread, once no training thread is left: later notifications run where they are sent.
    static void uninstall();
};

#endif
