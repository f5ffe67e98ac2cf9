/*
 * Builds the main window: a frame without a resize border, a File menu whose three commands the
 * event table routes to the handlers below, and the main panel as its one child. Its constructor
 * ends by giving the frame its real first size, once the menu bar and panel exist and before
 * anything shows it.
 */
#include "app/MainFrame.h"

#include <wx/menu.h>
#include <wx/msgdlg.h>

#include "app/FirstAllocation.h"
#include "app/MainPanel.h"
#include "app/UserMessage.h"

// clang-format off
wxBEGIN_EVENT_TABLE(MainFrame, wxFrame)
    EVT_MENU(MainFrame::ID_MENU_EXIT, MainFrame::onExit)
    EVT_MENU(MainFrame::ID_MENU_ABOUT, MainFrame::onAbout)
    EVT_MENU(MainFrame::ID_MENU_CLEAR_LOG, MainFrame::onClearLog)
wxEND_EVENT_TABLE()
    // clang-format on

    MainFrame::MainFrame(const wxString& title, const wxPoint& position, const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, title, position, size,
              wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX),
      mMainPanel(nullptr) {
    auto* fileMenu = new wxMenu;
    fileMenu->Append(ID_MENU_CLEAR_LOG, "&Clear log");
    fileMenu->Append(ID_MENU_ABOUT, "&About...");
    fileMenu->AppendSeparator();
    fileMenu->Append(ID_MENU_EXIT, "E&xit");

    auto* menuBar = new wxMenuBar;
    menuBar->Append(fileMenu, "&File");
    SetMenuBar(menuBar);

    // The frame's only child: the frame's layout gives it the whole client area.
    mMainPanel = new MainPanel(this, 10, 10, 10, 10);
    // This uses the size passed to the constructor, so it must stay before the frame's first Show.
    presetFirstAllocation(this);
}

MainFrame::~MainFrame() = default;

wxString MainFrame::aboutText() {
    return "Tarvo version 1.0\n"
           "Teaches a simulated human figure to stand, by evolving the neural network that "
           "drives its joints.\nWritten by the Tarvo developers.";
}

void MainFrame::onExit(wxCommandEvent&) {
    // Forced: the close event cannot be vetoed.
    Close(true);
}

void MainFrame::onAbout(wxCommandEvent&) {
    UserMessage::show(aboutText(), "About Tarvo", wxOK | wxICON_INFORMATION, this);
}

void MainFrame::onClearLog(wxCommandEvent&) {
    // This empties only the control: text still queued in the log's stream buffer is appended
    // afterwards.
    mMainPanel->clearLog();
}
