// The way back from a training to the window: one callback with a notification kind and a value.
#ifndef TARVO_TRAINING_EVOLUTIONLISTENER_H
#define TARVO_TRAINING_EVOLUTIONLISTENER_H

// Notification kinds, the `type` argument of onNotification.
enum NotificationType {
    NOTIFY_STARTED = 0,   // value: MODE_TRAINING, before the training runs
    NOTIFY_FINISHED = 1,  // value: MODE_TRAINING, after the training returned
    NOTIFY_PROGRESS = 2,  // value: whole percent done, 0..99; 0 again when the training ends
};

// Values of NOTIFY_STARTED and NOTIFY_FINISHED. MODE_TESTING is never sent.
enum TrainingMode { MODE_TRAINING = 0, MODE_TESTING = 1 };

// Listeners are registered with EvolutionController::addListener and never owned or deleted through
// this interface, hence the protected, non-virtual destructor.
class EvolutionListener {
  public:
    // Called on the thread that the controller's delivery hook chooses (the GUI thread in the
    // application), in the order the notifications were sent. Must not block on the training.
    virtual void onNotification(int type, int value) = 0;

  protected:
    EvolutionListener() = default;
    EvolutionListener(const EvolutionListener&) = default;
    EvolutionListener& operator=(const EvolutionListener&) = default;
    ~EvolutionListener() = default;
};

#endif
