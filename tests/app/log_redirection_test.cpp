// The standard output stream shown in a text control: whole lines from every thread, nothing lost
// or reordered, nothing shown after the redirection ended.
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "app/CoutRedirector.h"
#include "gui_test_support.h"

using namespace guitest;

namespace {

class LogRedirectionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        closeAllTopLevelWindows();
        previous = std::cout.rdbuf(ordinaryOutput.rdbuf());
        frame = new wxFrame(nullptr, wxID_ANY, "log", wxPoint(50, 50), wxSize(300, 200));
        log = new wxTextCtrl(frame, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                             wxTE_MULTILINE | wxTE_READONLY);
        frame->Show();
        pump(50ms);
    }
    void TearDown() override {
        redirector.reset();
        frame->Destroy();
        pump(50ms);
        std::cout.rdbuf(previous);
    }

    std::ostringstream ordinaryOutput;
    std::streambuf* previous = nullptr;
    wxFrame* frame = nullptr;
    wxTextCtrl* log = nullptr;
    std::unique_ptr<CoutRedirector> redirector;
};

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

TEST_F(LogRedirectionTest, GuiThreadLinesAppearAtOnceAndPartialLinesWaitForTheirEnd) {
    redirector = std::make_unique<CoutRedirector>(log);
    std::cout << "first " << 1 << std::endl;
    EXPECT_EQ(log->GetValue(), "first 1\n");
    std::cout << "partial";
    std::cout.flush();
    EXPECT_EQ(log->GetValue(), "first 1\n");
    std::cout << " done\n";
    EXPECT_EQ(log->GetValue(), "first 1\npartial done\n");
    EXPECT_TRUE(ordinaryOutput.str().empty());
}

TEST_F(LogRedirectionTest, LinesOfSeveralThreadsArriveWholeCompleteAndInEachThreadsOrder) {
    redirector = std::make_unique<CoutRedirector>(log);
    constexpr int kThreads = 4;
    constexpr int kLines = 300;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) {
                // Several pieces per line, so that unguarded writers would mix mid-line.
                std::cout << "thread " << t << " line " << i << " end" << '\n';
            }
        });
    }
    // The GUI thread writes too, and keeps its event queue running meanwhile.
    for (int i = 0; i < kLines; ++i) {
        std::cout << "gui line " << i << '\n';
        if (i % 20 == 0) {
            pump(1ms);
        }
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    const int expectedLines = (kThreads + 1) * kLines;
    pumpUntil([&] { return splitLines(log->GetValue().ToStdString()).size() >= expectedLines; },
              10s);

    const std::vector<std::string> lines = splitLines(log->GetValue().ToStdString());
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(expectedLines));
    std::vector<int> nextOfThread(kThreads, 0);
    int nextGui = 0;
    for (const std::string& line : lines) {
        int t = -1;
        int i = -1;
        char end[8] = {};
        if (std::sscanf(line.c_str(), "thread %d line %d %3s", &t, &i, end) == 3) {
            ASSERT_TRUE(t >= 0 && t < kThreads) << line;
            EXPECT_EQ(std::string(end), "end") << line;
            EXPECT_EQ(i, nextOfThread[t]) << "out of order: " << line;
            nextOfThread[t] = i + 1;
        } else {
            ASSERT_EQ(std::sscanf(line.c_str(), "gui line %d", &i), 1) << "mangled: " << line;
            EXPECT_EQ(i, nextGui);
            nextGui = i + 1;
        }
    }
    EXPECT_EQ(nextGui, kLines);
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(nextOfThread[t], kLines);
    }
    EXPECT_TRUE(ordinaryOutput.str().empty());
}

TEST_F(LogRedirectionTest, EndingTheRedirectionGivesLaterAndUnfinishedTextToThePreviousStream) {
    redirector = std::make_unique<CoutRedirector>(log);
    std::thread worker([] {
        std::cout << "queued by the worker\n";
        std::cout << "unfinished ";
    });
    worker.join();
    // The worker's line is queued for the GUI thread; the redirection ends before it runs.
    redirector.reset();
    EXPECT_EQ(std::cout.rdbuf(), ordinaryOutput.rdbuf());
    const wxString shown = log->GetValue();
    std::thread finisher([] { std::cout << "later\n"; });
    finisher.join();
    std::cout << "from the gui\n";
    // A flush that was queued before the end must not touch the control any more.
    pump(50ms);
    EXPECT_EQ(log->GetValue(), shown);

    const std::string ordinary = ordinaryOutput.str();
    const std::string all = shown.ToStdString() + ordinary;
    EXPECT_NE(all.find("queued by the worker\n"), std::string::npos) << "a line was lost";
    EXPECT_NE(ordinary.find("unfinished "), std::string::npos);
    EXPECT_NE(ordinary.find("later\n"), std::string::npos);
    EXPECT_NE(ordinary.find("from the gui\n"), std::string::npos);
}

TEST_F(LogRedirectionTest, AFlushQueuedBeforeTheLogWasDestroyedDoesNotTouchIt) {
    // A log that dies while its flush is still queued (a child window is destroyed at once): the
    // sanitizers catch a touch of it. The fixture's log is left in the same state but alive, so
    // that a touch shows in every build.
    wxTextCtrl* doomed = new wxTextCtrl(frame, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                                        wxTE_MULTILINE | wxTE_READONLY);
    redirector = std::make_unique<CoutRedirector>(doomed);
    std::thread([] { std::cout << "written before the log died\n"; }).join();
    redirector.reset();
    EXPECT_EQ(doomed->GetValue(), "written before the log died\n");
    doomed->Destroy();

    redirector = std::make_unique<CoutRedirector>(log);
    std::thread([] { std::cout << "written before the end\n"; }).join();
    redirector.reset();
    EXPECT_EQ(log->GetValue(), "written before the end\n");
    auto changes = std::make_shared<int>(0);
    log->Bind(wxEVT_TEXT, [changes](wxCommandEvent&) { ++*changes; });

    // Both queued flushes run now.
    pump(100ms);
    EXPECT_EQ(*changes, 0);
    EXPECT_EQ(log->GetValue(), "written before the end\n");
    EXPECT_EQ(ordinaryOutput.str(), "");
}
