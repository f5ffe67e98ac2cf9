#include "app/MainPanel.h"

#include <algorithm>
#include <iostream>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filefn.h>
#include <wx/gauge.h>
#include <wx/notebook.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/CoutRedirector.h"
#include "app/GuiNotificationDelivery.h"
#include "app/TrainingThread.h"
#include "app/UserMessage.h"
#include "app/WholeNumberSpin.h"
#include "common/Assert.h"
#include "training/EvolutionController.h"
#include "training/ExperimentParameters.h"
#include "training/GraphicsController.h"

// clang-format off
wxBEGIN_EVENT_TABLE(MainPanel, wxPanel)
    EVT_SIZE(MainPanel::onSize)
    EVT_NOTEBOOK_PAGE_CHANGED(MainPanel::ID_NOTEBOOK, MainPanel::onNotebookPageChanged)
    EVT_BUTTON(MainPanel::ID_LOCATION, MainPanel::onLocation)
    EVT_CHECKBOX(MainPanel::ID_SAVE_OUTPUT, MainPanel::onSaveOutput)
    EVT_BUTTON(MainPanel::ID_BEGIN_TRAINING, MainPanel::onBeginTraining)
    EVT_BUTTON(MainPanel::ID_STOP_TRAINING, MainPanel::onStopTraining)
    EVT_BUTTON(MainPanel::ID_VISUAL_MODE, MainPanel::onVisualMode)
    EVT_BUTTON(MainPanel::ID_FAST_MODE, MainPanel::onFastMode)
wxEND_EVENT_TABLE()
    // clang-format on

    namespace {
    constexpr long kPageStyle = wxTAB_TRAVERSAL | wxNO_BORDER;
    constexpr int kDirectoryLabelLength = 25;
    // GTK 3 draws every spin control at least about 116 pixels wide, whatever the font: at the
    // default font the two groups side by side cannot hold their rows in a 500-pixel window. 7
    // points is the largest size at which they fit; the log keeps the default font.
    constexpr int kPagePointSize = 7;

    // A label beside a control of the toolkit's height (34 pixels), centred on it.
    constexpr int kLabelDrop = 11;

    // Where the directory label starts and how far it may reach: the "File Output" box's right
    // edge (247 + 246 in panel coordinates) less the page's offset in the panel (3) and the box's
    // frame (2), in page coordinates.
    constexpr int kDirectoryLabelX = 346;
    constexpr int kDirectoryLabelRight = 247 + 246 - 3 - 2;

    // A label takes the size its text needs at its font. GTK applies an inherited font only when
    // the window is first shown, so the size is measured from the text rather than asked of GTK;
    // the extra pixel is the toolkit's own, which keeps GTK from wrapping the text.
    wxStaticText* fittedLabel(wxWindow * parent, const wxString& text, const wxPoint& position) {
        auto* label = new wxStaticText(parent, wxID_ANY, text, position);
        label->SetSize(label->GetTextExtent(text) + wxSize(1, 0));
        return label;
    }

}  // namespace

MainPanel::MainPanel(wxWindow* parent, int x, int y, int width, int height)
    : wxPanel(parent, wxID_ANY, wxPoint(x, y), wxSize(width, height), kPageStyle) {
    mLogTextCtrl = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxPoint(0, 250), wxSize(100, 50),
                                  wxTE_MULTILINE | wxTE_READONLY);
    mLogTextCtrl->SetBackgroundColour(wxTheColourDatabase->Find("WHEAT"));

    mNotebook = new wxNotebook(this, ID_NOTEBOOK, wxDefaultPosition, wxDefaultSize, 0);
    wxFont pageFont = GetFont();
    pageFont.SetPointSize(kPagePointSize);
    // The pages and their controls inherit it.
    mNotebook->SetFont(pageFont);
    auto* trainingPage =
        new wxPanel(mNotebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, kPageStyle);
    createParameterControls(trainingPage);
    createFileOutputControls(trainingPage);
    createTrainingControls(trainingPage);
    mNotebook->AddPage(trainingPage, "Training", true);
    mNotebook->AddPage(
        new wxPanel(mNotebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, kPageStyle), "Testing",
        false);

    mCoutRedirector = new CoutRedirector(mLogTextCtrl);

    // Notifications of the worker reach the listeners on this thread, from the event queue.
    GuiNotificationDelivery::install();
    // Created here, on the GUI thread, before any worker can ask for it first. The worker reports
    // the window's openings and closings, which it may also do of its own accord (a failed opening,
    // a stop, the end of a training).
    GraphicsController::getInstance()->setWindowObserver(
        this, [this] { CallAfter(&MainPanel::updateModeButtons); });
    EvolutionController::getInstance()->addListener(this);

    setControlState(CONTROLS_IDLE);
}

MainPanel::~MainPanel() {
    GraphicsController::getInstance()->removeWindowObserver(this);
    EvolutionController::getInstance()->removeListener(this);
    if (mCoutRedirector != nullptr) {
        delete mCoutRedirector;
        mCoutRedirector = nullptr;
    }
    EvolutionController::getInstance()->requestStop();
}

void MainPanel::createParameterControls(wxWindow* page) {
    mParametersBox = new wxStaticBox(this, wxID_ANY, "Genetic Algorithm Parameters", wxPoint(7, 41),
                                     wxSize(236, 155));
    mParametersBox->SetFont(mNotebook->GetFont());
    const wxString fitnessNames[] = {"Standing"};
    mFitnessChoice = new wxChoice(page, wxID_ANY, wxPoint(10, 14), wxSize(118, -1),
                                  mNumFitnessFunctions, fitnessNames);
    mFitnessChoice->SetSelection(0);
    mFitnessLabel = fittedLabel(page, "Fitness Function", wxPoint(133, 14 + kLabelDrop));
    mPopulationSizeSpin = new wxSpinCtrl(page, wxID_ANY, wxEmptyString, wxPoint(10, 49),
                                         wxSize(118, -1), wxSP_ARROW_KEYS, 4, 10000, 64);
    mPopulationSizeLabel = fittedLabel(page, "Population Size", wxPoint(133, 49 + kLabelDrop));
    mGenerationsSpin = new wxSpinCtrl(page, wxID_ANY, wxEmptyString, wxPoint(10, 84),
                                      wxSize(118, -1), wxSP_ARROW_KEYS, 1, 4000, 1000);
    mGenerationsLabel = fittedLabel(page, "Generations Per Run", wxPoint(133, 84 + kLabelDrop));
    mRunsSpin = new wxSpinCtrl(page, wxID_ANY, wxEmptyString, wxPoint(10, 119), wxSize(118, -1),
                               wxSP_ARROW_KEYS, 1, 100, 5);
    mRunsLabel = fittedLabel(page, "Number of Runs", wxPoint(133, 119 + kLabelDrop));
    for (wxSpinCtrl* spin : {mPopulationSizeSpin, mGenerationsSpin, mRunsSpin}) {
        WholeNumberSpin::install(spin);
    }
}

void MainPanel::createFileOutputControls(wxWindow* page) {
    mFileOutputBox =
        new wxStaticBox(this, wxID_ANY, "File Output", wxPoint(247, 41), wxSize(246, 155));
    mFileOutputBox->SetFont(mNotebook->GetFont());
    mSaveOutputCheckBox = new wxCheckBox(
        page, ID_SAVE_OUTPUT, "Save Output Files (Statistics, Champions)", wxPoint(250, 14));
    mSaveOutputCheckBox->SetValue(true);
    mExperimentNameText =
        new wxTextCtrl(page, wxID_ANY, wxEmptyString, wxPoint(346, 36), wxSize(110, 34));
    mExperimentNameLabel = fittedLabel(page, "Experiment Name:", wxPoint(250, 36 + kLabelDrop));
    mLocationButton =
        new wxButton(page, ID_LOCATION, "Location...", wxPoint(250, 71), wxSize(90, -1));
    // Wide letters at the directory's end would carry the label over the box's edge. The label
    // takes the page's font, as fittedLabel measures it.
    const auto widthOf = [page](const wxString& text) {
        return page->GetTextExtent(text).GetWidth() + 1;
    };
    mDirectoryLabel = fittedLabel(
        page, directoryLabel(wxGetCwd(), widthOf, kDirectoryLabelRight - kDirectoryLabelX),
        wxPoint(kDirectoryLabelX, 71 + kLabelDrop));
    // The row is too long for the group at any readable font: the label stands above the field.
    mChampionIntervalSpin = new wxSpinCtrl(page, wxID_ANY, wxEmptyString, wxPoint(250, 119),
                                           wxSize(118, -1), wxSP_ARROW_KEYS, 1, 1000, 10);
    mChampionEveryLabel = fittedLabel(page, "Save Champion Every", wxPoint(250, 106));
    mChampionUnitLabel = fittedLabel(page, "Generations", wxPoint(373, 119 + kLabelDrop));
    WholeNumberSpin::install(mChampionIntervalSpin);
}

void MainPanel::createTrainingControls(wxWindow* page) {
    mTrainingBox = new wxStaticBox(this, wxID_ANY, wxEmptyString, wxPoint(7, 198), wxSize(486, 62));
    mTrainingBox->SetFont(mNotebook->GetFont());
    mBeginButton =
        new wxButton(page, ID_BEGIN_TRAINING, "Begin Training", wxPoint(14, 171), wxSize(104, -1));
    mStopButton =
        new wxButton(page, ID_STOP_TRAINING, "Stop Training", wxPoint(122, 171), wxSize(104, -1));
    mStopButton->Disable();
    mFastModeButton =
        new wxButton(page, ID_FAST_MODE, "Fast Mode", wxPoint(268, 171), wxSize(104, -1));
    mFastModeButton->Disable();
    mVisualModeButton =
        new wxButton(page, ID_VISUAL_MODE, "Visual Mode", wxPoint(376, 171), wxSize(104, -1));
    mVisualModeButton->Disable();
    mProgressGauge = new wxGauge(page, wxID_ANY, 100, wxPoint(30, 208), wxSize(420, 8),
                                 wxGA_HORIZONTAL | wxGA_SMOOTH);
}

wxString MainPanel::directoryLabel(const wxString& directory) {
    if (directory.length() <= kDirectoryLabelLength) {
        return "..." + directory;
    }
    return "..." + directory.Right(kDirectoryLabelLength);
}

wxString MainPanel::directoryLabel(const wxString& directory,
                                   const std::function<int(const wxString&)>& widthOf, int room) {
    wxString tail = directoryLabel(directory).Mid(3);
    while (!tail.empty() && widthOf("..." + tail) > room) {
        tail.Remove(0, 1);
    }
    return "..." + tail;
}

void MainPanel::clearLog() {
    mLogTextCtrl->Clear();
}

void MainPanel::setFileOutputEnabled(bool enabled) {
    mExperimentNameText->Enable(enabled);
    mLocationButton->Enable(enabled);
    mChampionIntervalSpin->Enable(enabled);
}

void MainPanel::setControlState(int state) {
    if (!TARVO_ASSERT(CONTROLS_IDLE == state || CONTROLS_TRAINING == state)) {
        return;
    }
    mControlState = state;
    const bool idle = (CONTROLS_IDLE == state);
    mFitnessChoice->Enable(idle);
    mPopulationSizeSpin->Enable(idle);
    mGenerationsSpin->Enable(idle);
    mRunsSpin->Enable(idle);
    mSaveOutputCheckBox->Enable(idle);
    setFileOutputEnabled(idle && mSaveOutputCheckBox->GetValue());
    mBeginButton->Enable(idle);
    mStopButton->Enable(!idle);
    updateModeButtons();
}

void MainPanel::updateModeButtons() {
    const bool training = (CONTROLS_TRAINING == mControlState);
    const bool visual = GraphicsController::getInstance()->isVisualMode();
    mVisualModeButton->Enable(training && !visual);
    mFastModeButton->Enable(training && visual);
}

void MainPanel::onNotification(int type, int value) {
    switch (type) {
        case NOTIFY_STARTED:
        case NOTIFY_FINISHED: {
            if (!TARVO_ASSERT(MODE_TRAINING == value || MODE_TESTING == value)) {
                return;
            }
            const bool started = (NOTIFY_STARTED == type);
            if (MODE_TRAINING == value) {
                setControlState(started ? CONTROLS_TRAINING : CONTROLS_IDLE);
            } else {
                setTestingState(started);
            }
            break;
        }
        case NOTIFY_PROGRESS:
            mProgressGauge->SetValue(value);
            break;
        default:
            TARVO_ASSERT(NOTIFY_STARTED == type || NOTIFY_FINISHED == type ||
                         NOTIFY_PROGRESS == type);
            break;
    }
}

void MainPanel::onSize(wxSizeEvent&) {
    const wxSize client = GetClientSize();
    const int half = client.GetHeight() / 2;
    // A panel too small for the margins gives its children no room rather than a negative size,
    // which GTK refuses (and wx would read -1 as "the default").
    const int width = std::max(0, client.GetWidth() - 4);
    const int height = std::max(0, half - 4);
    if (mNotebook != nullptr) {
        mNotebook->SetSize(2, 2, width, height, wxSIZE_AUTO);
    }
    if (mLogTextCtrl != nullptr) {
        mLogTextCtrl->SetSize(2, half + 2, width, height, wxSIZE_AUTO);
    }
}

void MainPanel::onNotebookPageChanged(wxBookCtrlEvent& event) {
    if (event.GetSelection() != 0) {
        return;
    }
    mParametersBox->Refresh(true);
    mFileOutputBox->Refresh(true);
    mTrainingBox->Refresh(true);
}

void MainPanel::onLocation(wxCommandEvent&) {}

void MainPanel::onSaveOutput(wxCommandEvent&) {
    setFileOutputEnabled(mSaveOutputCheckBox->GetValue());
}

void MainPanel::onBeginTraining(wxCommandEvent&) {
    EvolutionController* controller = EvolutionController::getInstance();
    if (controller->isTraining()) {
        return;
    }
    // Text typed but not yet committed would be read as some number the field does not show.
    for (wxSpinCtrl* spin :
         {mPopulationSizeSpin, mGenerationsSpin, mRunsSpin, mChampionIntervalSpin}) {
        WholeNumberSpin::commitTypedText(spin);
    }
    const int requested = mPopulationSizeSpin->GetValue();
    const int remainder = requested % 4;
    if (remainder != 0) {
        const int corrected = requested + 4 - remainder;
        const wxString message = wxString::Format(
            "Population Size Must Be a Multiple of 4!\nPopulation Size Changed from %d to %d",
            requested, corrected);
        mPopulationSizeSpin->SetValue(corrected);
        UserMessage::show(message, "Message", wxOK | wxCENTRE);
    }

    ExperimentParameters parameters;
    parameters.testingMode = 0;
    parameters.fitnessType = mFitnessChoice->GetSelection();
    parameters.generationsPerRun = mGenerationsSpin->GetValue();
    parameters.numRuns = mRunsSpin->GetValue();
    parameters.populationSize = mPopulationSizeSpin->GetValue();
    parameters.championSaveInterval = mChampionIntervalSpin->GetValue();
    parameters.testingFilename.clear();
    if (!TARVO_ASSERT(parameters.fitnessType >= 0 &&
                      parameters.fitnessType < mNumFitnessFunctions)) {
        return;
    }
    controller->setExperimentParameters(parameters);

    if (!TrainingThread::start()) {
        // Without a worker no finished notification would ever bring the idle state back.
        std::cout << "ERROR: the training thread could not be started" << std::endl;
        return;
    }
    setControlState(CONTROLS_TRAINING);
}

void MainPanel::onStopTraining(wxCommandEvent&) {
    EvolutionController::getInstance()->requestStop();
}

void MainPanel::onVisualMode(wxCommandEvent&) {
    GraphicsController::getInstance()->setVisualMode(true);
    updateModeButtons();
}

void MainPanel::onFastMode(wxCommandEvent&) {
    GraphicsController::getInstance()->setVisualMode(false);
    updateModeButtons();
}
