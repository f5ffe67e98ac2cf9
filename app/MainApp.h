// The application object: seeds the generator, opens the main window and, at exit, gives a
// training that is still running the chance to end before the process does.
#ifndef TARVO_APP_MAINAPP_H
#define TARVO_APP_MAINAPP_H

#include <wx/app.h>
#include <wx/weakref.h>

class MainFrame;

class MainApp : public wxApp {
  public:
    MainApp();
    ~MainApp() override;

    bool OnInit() override;
    int OnExit() override;

    // Null once the window is destroyed.
    MainFrame* getFrame() const { return mFrame; }

  private:
    // Owned by the toolkit, like every top-level window, which may destroy it while the
    // application lives on.
    wxWeakRef<MainFrame> mFrame;
};

#endif
