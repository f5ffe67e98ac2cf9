// The main window: a fixed-size frame with the File menu, holding the main panel.
#ifndef TARVO_APP_MAINFRAME_H
#define TARVO_APP_MAINFRAME_H

#include <wx/frame.h>

class MainPanel;

class MainFrame : public wxFrame {
  public:
    enum { ID_MENU_CLEAR_LOG = 1, ID_MENU_ABOUT = 2, ID_MENU_EXIT = 3 };

    MainFrame(const wxString& title, const wxPoint& position, const wxSize& size);
    ~MainFrame() override;

    MainPanel* getMainPanel() const { return mMainPanel; }

    // The About box's text: the version line, then the credit.
    static wxString aboutText();

  private:
    void onExit(wxCommandEvent& event);
    void onAbout(wxCommandEvent& event);
    void onClearLog(wxCommandEvent& event);

    MainPanel* mMainPanel;

    wxDECLARE_EVENT_TABLE();
};

#endif
