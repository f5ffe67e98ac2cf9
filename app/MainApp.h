// The application object: seeds the generator, opens the main window and, at exit, gives a
// training that is still running the chance to end before the process does.
#ifndef TARVO_APP_MAINAPP_H
#define TARVO_APP_MAINAPP_H

#include <wx/app.h>

class MainFrame;

class MainApp : public wxApp {
  public:
    MainApp();
    ~MainApp() override;

    bool OnInit() override;
    int OnExit() override;

    MainFrame* getFrame() const { return mFrame; }

  private:
    MainFrame* mFrame;  // owned by the toolkit, like every top-level window
};

#endif
