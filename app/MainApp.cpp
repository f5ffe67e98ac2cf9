#include "app/MainApp.h"

#include <cstdlib>
#include <iostream>

#include "app/GuiNotificationDelivery.h"
#include "app/MainFrame.h"
#include "app/ModuleHandle.h"
#include "app/TrainingThread.h"
#include "neat/neat_random.h"

namespace {

// A stopped training ends after the organism under evaluation, which takes well under a second in
// fast mode, or before the next copy of its start genome; a training still reading its files gets
// the stop at the next poll.
constexpr std::chrono::milliseconds kExitWait(10000);
constexpr std::chrono::milliseconds kStopPoll(50);

}  // namespace

MainApp::MainApp() = default;

MainApp::~MainApp() = default;

bool MainApp::OnInit() {
    seed_random(1);
    ModuleHandle::handToSdl();
    mFrame = new MainFrame("Tarvo", wxPoint(50, 50), wxSize(500, 600));
    mFrame->Show(true);
    SetTopWindow(mFrame);
    return true;
}

int MainApp::OnExit() {
    // The window is gone; the worker must not outlive the toolkit and the static objects it uses.
    if (!TrainingThread::stopAndWait(kExitWait, kStopPoll)) {
        std::cout << "ALERT: the training did not stop; ending without cleaning up" << std::endl;
        std::cout.flush();
        // A failure: a script or service manager that started the program must not read success.
        std::_Exit(EXIT_FAILURE);
    }
    GuiNotificationDelivery::uninstall();
    mFrame = nullptr;
    return wxApp::OnExit();
}
