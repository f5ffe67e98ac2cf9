// The standard output stream shown in a text control: whole lines from every thread, nothing lost
// or reordered, nothing shown after the redirection ended; under a flood, the window answering and
// the log bounded, keeping the newest lines after one note.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "app/CoutRedirector.h"
#include "app/LogLimits.h"
#include "app/LogView.h"
#include "gui_test_support.h"

// Last: GTK's headers would clash with wx's above.
#include <gtk/gtk.h>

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

namespace {

// Lines as the engine's alerts look, with characters of two and three bytes.
std::string floodLine(int i) {
    return "line " + std::to_string(i) +
           " [Link (1, 16) INNOV (1, 0) Weight 0.5] \xc3\xa4\xe2\x82\xac\n";
}

int lineNumber(const std::string& line) {
    int number = -1;
    return std::sscanf(line.c_str(), "line %d", &number) == 1 ? number : -1;
}

void writeLines(int first, int count) {
    for (int i = first; i < first + count; ++i) {
        std::cout << floodLine(i) << std::flush;
    }
}

void writeFromWorker(int first, int count) {
    std::thread([first, count] { writeLines(first, count); }).join();
}

bool logEndsWith(wxTextCtrl* log, int lastLine) {
    const std::vector<std::string> lines = splitLines(log->GetValue().utf8_string());
    return !lines.empty() && lineNumber(lines.back()) == lastLine;
}

GtkTextView* textViewOf(wxTextCtrl* log) {
    return GTK_TEXT_VIEW(gtk_bin_get_child(GTK_BIN(static_cast<GtkWidget*>(log->GetHandle()))));
}

GtkAdjustment* verticalScrollOf(wxTextCtrl* log) {
    return gtk_scrolled_window_get_vadjustment(
        GTK_SCROLLED_WINDOW(static_cast<GtkWidget*>(log->GetHandle())));
}

// The text of the line at the top of the view.
std::string topLine(wxTextCtrl* log) {
    GtkTextView* view = textViewOf(log);
    GdkRectangle visible;
    gtk_text_view_get_visible_rect(view, &visible);
    GtkTextIter start;
    gtk_text_view_get_line_at_y(view, &start, visible.y, nullptr);
    GtkTextIter end = start;
    gtk_text_iter_forward_to_line_end(&end);
    gchar* text = gtk_text_iter_get_text(&start, &end);
    const std::string line = text;
    g_free(text);
    return line;
}

// An event queued with the priority that input has, which notes how much the log showed when the
// event was handled.
struct InputProbe {
    wxTextCtrl* log;
    bool queued = false;
    long shownWhenHandled = -1;
};

gboolean handleProbe(gpointer data) {
    auto* probe = static_cast<InputProbe*>(data);
    probe->shownWhenHandled = probe->log->GetLastPosition();
    return G_SOURCE_REMOVE;
}

void queueProbeAtFirstText(GtkTextBuffer*, gpointer data) {
    auto* probe = static_cast<InputProbe*>(data);
    if (!probe->queued) {
        probe->queued = true;
        g_idle_add_full(G_PRIORITY_DEFAULT, handleProbe, probe, nullptr);
    }
}

}  // namespace

TEST_F(LogRedirectionTest, AFloodLeavesTheNewestLinesUnderTheLimitAfterOneNote) {
    const LogLimits limits{32 * 1024, 2 * 1024};
    constexpr int kLines = 20000;
    // How the window keeps pace with the worker.
    enum Pace {
        KEEPS_UP,  // it shows each piece before the next is written: only the log drops text
        RACES,     // it shows text while the worker writes
        WAS_BUSY,  // it shows nothing until the worker is done: the queue drops text too
    };
    struct Case {
        const char* what;
        Pace pace;
    };
    const Case cases[] = {{"keeps up", KEEPS_UP}, {"races", RACES}, {"was busy", WAS_BUSY}};
    for (const Case& c : cases) {
        log->Clear();
        redirector = std::make_unique<CoutRedirector>(log, limits);
        if (c.pace == KEEPS_UP) {
            constexpr int kPiece = 400;
            for (int first = 0; first < kLines; first += kPiece) {
                writeFromWorker(first, kPiece);
                ASSERT_TRUE(pumpUntil([&] { return logEndsWith(log, first + kPiece - 1); }, 5s));
            }
        } else {
            std::atomic<bool> written{false};
            std::thread worker([&written] {
                writeLines(0, kLines);
                written = true;
            });
            while (c.pace == RACES && !written) {
                pump(1ms);
            }
            worker.join();
        }
        ASSERT_TRUE(pumpUntil([this] { return logEndsWith(log, kLines - 1); }, 20s)) << c.what;
        pump(20ms);

        EXPECT_LE(static_cast<std::size_t>(log->GetLastPosition()), limits.kept) << c.what;
        const std::vector<std::string> lines = splitLines(log->GetValue().utf8_string());
        ASSERT_GT(lines.size(), 2u) << c.what;
        EXPECT_EQ(lines.front(), LogView::kDroppedNote) << c.what;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), LogView::kDroppedNote), 1) << c.what;
        // After the note, an unbroken run of the newest lines, each whole.
        const int first = lineNumber(lines[1]);
        for (std::size_t k = 1; k < lines.size(); ++k) {
            ASSERT_EQ(lines[k] + "\n", floodLine(first + static_cast<int>(k) - 1)) << c.what;
        }
        EXPECT_EQ(first + static_cast<int>(lines.size()) - 2, kLines - 1) << c.what;
        EXPECT_GT(static_cast<std::size_t>(log->GetLastPosition()), limits.kept / 2)
            << c.what << ": more was dropped than the limit asks";
        // The newest limits.kept bytes, all but the start of the line they begin in: a drop of the
        // queue leaves no less than the log keeps.
        const std::size_t shown =
            log->GetValue().utf8_string().size() - (std::string(LogView::kDroppedNote).size() + 1);
        EXPECT_GT(shown + floodLine(kLines - 1).size(), limits.kept)
            << c.what << ": more was dropped than the limit asks";
        redirector.reset();
    }
    EXPECT_TRUE(ordinaryOutput.str().empty());
}

TEST_F(LogRedirectionTest, ATrainingsAmountOfOutputIsShownWholeAndUnchanged) {
    // A training at population 1,000 prints about 0.8 MB in 100 generations.
    redirector = std::make_unique<CoutRedirector>(log);
    constexpr int kLines = 20000;
    std::string expected;
    for (int i = 0; i < kLines; ++i) {
        expected += floodLine(i);
    }
    ASSERT_GT(expected.size(), 1000000u);
    writeFromWorker(0, kLines);
    ASSERT_TRUE(pumpUntil([this] { return logEndsWith(log, kLines - 1); }, 20s));
    pump(20ms);
    EXPECT_TRUE(log->GetValue().utf8_string() == expected) << "the log differs from the output";
}

TEST_F(LogRedirectionTest, TheToolkitHandlesItsEventsBetweenBatches) {
    redirector = std::make_unique<CoutRedirector>(log, LogLimits{1 << 20, 2 * 1024});
    constexpr int kLines = 4000;
    writeFromWorker(0, kLines);
    // At the first text the log shows, an event of the priority of input is queued; it must be
    // handled before the log has shown everything.
    InputProbe probe{log};
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(textViewOf(log));
    const gulong handler =
        g_signal_connect(buffer, "changed", G_CALLBACK(queueProbeAtFirstText), &probe);
    const bool complete = pumpUntil([this] { return logEndsWith(log, kLines - 1); }, 20s);
    g_signal_handler_disconnect(buffer, handler);
    ASSERT_TRUE(complete);
    ASSERT_TRUE(pumpUntil([&probe] { return probe.shownWhenHandled >= 0; }, 1s));
    EXPECT_GT(probe.shownWhenHandled, 0);
    EXPECT_LT(probe.shownWhenHandled, log->GetLastPosition() / 4)
        << "the event waited until most of the text was shown";
}

TEST_F(LogRedirectionTest, DroppingTheOldestLinesLeavesTheViewAndTheSelectionOnTheirText) {
    redirector = std::make_unique<CoutRedirector>(log, LogLimits{26000, 1024});
    writeFromWorker(0, 300);
    ASSERT_TRUE(pumpUntil([this] { return logEndsWith(log, 299); }, 5s));
    pump(100ms);  // the view lays the text out

    // The user scrolls to line 150 and selects line 200.
    GtkTextView* view = textViewOf(log);
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    GtkTextIter line150;
    gtk_text_buffer_get_iter_at_line(buffer, &line150, 150);
    gint y = 0;
    gint height = 0;
    gtk_text_view_get_line_yrange(view, &line150, &y, &height);
    GtkAdjustment* scroll = verticalScrollOf(log);
    gtk_adjustment_set_value(scroll, y);
    pump(50ms);
    const std::string top = topLine(log);
    ASSERT_EQ(lineNumber(top), 150);
    const std::string text = log->GetValue().utf8_string();
    const std::string line200 = floodLine(200);
    const long from =
        static_cast<long>(wxString::FromUTF8(text.substr(0, text.find(line200))).length());
    log->SetSelection(from, from + 10);
    const wxString selected = log->GetStringSelection();

    // 300 more lines push about the first 100 out.
    writeFromWorker(300, 300);
    ASSERT_TRUE(pumpUntil([this] { return logEndsWith(log, 599); }, 5s));
    pump(100ms);
    const std::vector<std::string> lines = splitLines(log->GetValue().utf8_string());
    ASSERT_EQ(lines.front(), LogView::kDroppedNote);
    ASSERT_GT(lineNumber(lines[1]), 50) << "too little was dropped to test anything";
    ASSERT_LT(lineNumber(lines[1]), 150);
    EXPECT_EQ(topLine(log), top) << "the view moved off the text it showed";
    EXPECT_EQ(log->GetStringSelection(), selected) << "the selection moved off its text";

    // Back at the end, the view follows again.
    gtk_adjustment_set_value(scroll, gtk_adjustment_get_upper(scroll));
    pump(50ms);
    writeFromWorker(600, 300);
    ASSERT_TRUE(pumpUntil([this] { return logEndsWith(log, 899); }, 5s));
    pump(100ms);
    EXPECT_NEAR(gtk_adjustment_get_value(scroll),
                gtk_adjustment_get_upper(scroll) - gtk_adjustment_get_page_size(scroll), 1.0);
    EXPECT_GT(lineNumber(topLine(log)), 800);
}

TEST_F(LogRedirectionTest, ALineThatNeverEndsIsShownInPiecesWithinTheLimit) {
    const LogLimits limits{16 * 1024, 1024};
    redirector = std::make_unique<CoutRedirector>(log, limits);
    const std::string piece = "\xe2\x82\xac-xxxx";
    // Held back until its end, the line would grow without bound.
    std::thread([&] {
        for (std::size_t i = 0; i < 3 * limits.kept / piece.size(); ++i) {
            std::cout << piece;
        }
        std::cout.flush();
    }).join();
    ASSERT_TRUE(pumpUntil([this] { return !log->IsEmpty(); }, 5s)) << "nothing shown";
    // A batch a turn: what the queue kept takes several turns to show.
    for (long before = -1; log->GetLastPosition() != before;) {
        before = log->GetLastPosition();
        pump(50ms);
    }
    EXPECT_LE(static_cast<std::size_t>(log->GetLastPosition()), limits.kept);
    const std::string shown = log->GetValue().utf8_string();
    const std::string note = std::string(LogView::kDroppedNote) + "\n";
    ASSERT_EQ(shown.substr(0, note.size()), note);
    // The pieces hold whole characters, never part of one shown as Latin-1.
    const std::string rest = shown.substr(note.size() + shown.substr(note.size()).find(piece));
    EXPECT_EQ(rest.size() % piece.size(), 0u);
    EXPECT_EQ(rest.find_first_not_of(piece), std::string::npos);

    std::thread([] { std::cout << "\nend" << std::endl; }).join();
    EXPECT_TRUE(pumpUntil([this] { return log->GetValue().EndsWith("\nend\n"); }, 5s));
}

namespace {

// Characters of two, three and four bytes in a scrambled order, so that pieces of a fixed length
// end in every position of each.
std::string lineOfMultibyteCharacters(std::size_t bytes) {
    const char* const characters[] = {"\xc3\xa4", "\xe2\x82\xac", "\xf0\x9f\x98\x80"};
    std::minstd_rand draw;
    std::string line;
    while (line.size() < bytes) {
        line += characters[draw() % 3];
    }
    return line;
}

void putByteByByte(const std::string& text, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        std::cout.put(text[i]);
    }
}

}  // namespace

TEST_F(LogRedirectionTest, ALineThatNeverEndsWrittenByteByByteIsShownWithItsCharactersWhole) {
    // Written on the GUI thread, each piece is shown as soon as it is queued: a piece that ended
    // inside a character would be shown as Latin-1, and so would the next.
    const LogLimits limits{4 * 1024, 64 * 1024};
    redirector = std::make_unique<CoutRedirector>(log, limits);
    const std::string line = lineOfMultibyteCharacters(40 * limits.kept) + "\n";
    const std::string note = std::string(LogView::kDroppedNote) + "\n";
    // About a piece at a time, up to the line's end: the log shows the newest part of what was
    // written, all but the piece still being collected.
    for (std::size_t written = 0; written < line.size();) {
        const std::size_t from = written;
        written = std::min(line.size(), written + limits.kept + 1);
        putByteByByte(line, from, written);
        std::string shown = log->GetValue().utf8_string();
        if (shown.compare(0, note.size(), note) == 0) {
            shown.erase(0, note.size());
        }
        ASSERT_FALSE(shown.empty()) << "after " << written << " bytes";
        ASSERT_LE(shown.size(), written) << "after " << written << " bytes";
        const std::size_t at = line.rfind(shown, written - shown.size());
        ASSERT_NE(at, std::string::npos)
            << "after " << written << " bytes, the log shows what was not written";
        EXPECT_LE(written - (at + shown.size()), limits.kept) << "after " << written << " bytes";
        if (written == line.size()) {
            EXPECT_EQ(at + shown.size(), line.size()) << "the line's end is missing";
        }
    }
    // Several pieces, joined where one's last character was carried to the next.
    EXPECT_TRUE(log->GetValue().StartsWith(note));
    EXPECT_GT(static_cast<std::size_t>(log->GetLastPosition()), limits.kept / 2);
    EXPECT_LE(static_cast<std::size_t>(log->GetLastPosition()), limits.kept);
    EXPECT_TRUE(ordinaryOutput.str().empty());
}
