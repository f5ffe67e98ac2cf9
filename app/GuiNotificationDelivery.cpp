/*
 * Installs a notification delivery on the training driver that posts each notification to the wx
 * application's event queue, and removes it again.
 */
#include "app/GuiNotificationDelivery.h"

#include <functional>
#include <utility>

#include <wx/app.h>

#include "training/EvolutionController.h"

void GuiNotificationDelivery::install() {
    EvolutionController::getInstance()->setNotificationDelivery([](std::function<void()> delivery) {
        wxAppConsole* app = wxAppConsole::GetInstance();
        // Without an application there is no window left to tell.
        if (app != nullptr) {
            // CallAfter only queues the closure; the GUI thread's event loop runs it later.
            app->CallAfter(std::move(delivery));
        }
    });
}

void GuiNotificationDelivery::uninstall() {
    EvolutionController::getInstance()->setNotificationDelivery(nullptr);
}
