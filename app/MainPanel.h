// The main window's working surface: the training parameters, the buttons that start and stop a
// training and switch between fast and visual mode, the progress gauge, and the log that shows the
// standard output stream. It listens to the training driver for start, finish and progress.
#ifndef TARVO_APP_MAINPANEL_H
#define TARVO_APP_MAINPANEL_H

#include <functional>

#include <wx/panel.h>

#include "training/EvolutionListener.h"

class wxBookCtrlEvent;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxGauge;
class wxNotebook;
class wxSpinCtrl;
class wxStaticBox;
class wxStaticText;
class wxTextCtrl;
class CoutRedirector;

class MainPanel : public wxPanel, public EvolutionListener {
  public:
    enum {
        ID_NOTEBOOK = 1,
        ID_LOCATION = 2,
        ID_SAVE_OUTPUT = 3,
        ID_BEGIN_TRAINING = 4,
        ID_STOP_TRAINING = 5,
        ID_VISUAL_MODE = 6,
        ID_FAST_MODE = 7,
    };
    enum ControlState { CONTROLS_IDLE = 0, CONTROLS_TRAINING = 1 };

    MainPanel(wxWindow* parent, int x, int y, int width, int height);
    ~MainPanel() override;

    void clearLog();
    void setControlState(int state);
    // The testing mode has no controls of its own.
    void setTestingState(bool) {}

    // Called on the GUI thread, through the training driver's delivery.
    void onNotification(int type, int value) override;

    wxTextCtrl* getLog() const { return mLogTextCtrl; }
    wxNotebook* getNotebook() const { return mNotebook; }

    // The label beside "Location...": "..." and the last 25 characters of `directory`.
    static wxString directoryLabel(const wxString& directory);
    // The same, with as many more of its first characters dropped as keep the label's width,
    // measured by `widthOf`, within `room`.
    static wxString directoryLabel(const wxString& directory,
                                   const std::function<int(const wxString&)>& widthOf, int room);

  private:
    void createParameterControls(wxWindow* page);
    void createFileOutputControls(wxWindow* page);
    void createTrainingControls(wxWindow* page);
    void setFileOutputEnabled(bool enabled);
    // During a training "Fast Mode" is offered while the window is open or opening, "Visual Mode"
    // otherwise; when idle, neither.
    void updateModeButtons();

    void onSize(wxSizeEvent& event);
    void onNotebookPageChanged(wxBookCtrlEvent& event);
    void onLocation(wxCommandEvent& event);
    void onSaveOutput(wxCommandEvent& event);
    void onBeginTraining(wxCommandEvent& event);
    void onStopTraining(wxCommandEvent& event);
    void onVisualMode(wxCommandEvent& event);
    void onFastMode(wxCommandEvent& event);

    wxNotebook* mNotebook = nullptr;
    wxTextCtrl* mLogTextCtrl = nullptr;
    CoutRedirector* mCoutRedirector = nullptr;
    wxChoice* mFitnessChoice = nullptr;
    wxSpinCtrl* mPopulationSizeSpin = nullptr;
    wxSpinCtrl* mGenerationsSpin = nullptr;
    wxSpinCtrl* mRunsSpin = nullptr;
    wxCheckBox* mSaveOutputCheckBox = nullptr;
    wxTextCtrl* mExperimentNameText = nullptr;
    wxButton* mLocationButton = nullptr;
    wxSpinCtrl* mChampionIntervalSpin = nullptr;
    wxButton* mBeginButton = nullptr;
    wxButton* mStopButton = nullptr;
    wxButton* mVisualModeButton = nullptr;
    wxButton* mFastModeButton = nullptr;
    wxGauge* mProgressGauge = nullptr;
    wxStaticText* mFitnessLabel = nullptr;
    wxStaticText* mPopulationSizeLabel = nullptr;
    wxStaticText* mGenerationsLabel = nullptr;
    wxStaticText* mRunsLabel = nullptr;
    wxStaticText* mExperimentNameLabel = nullptr;
    wxStaticText* mDirectoryLabel = nullptr;
    wxStaticText* mChampionEveryLabel = nullptr;
    wxStaticText* mChampionUnitLabel = nullptr;
    wxStaticBox* mParametersBox = nullptr;
    wxStaticBox* mFileOutputBox = nullptr;
    wxStaticBox* mTrainingBox = nullptr;
    int mNumFitnessFunctions = 1;
    int mControlState = CONTROLS_IDLE;

    wxDECLARE_EVENT_TABLE();
};

#endif
