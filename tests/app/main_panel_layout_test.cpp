// The main panel's layout: the notebook and the log share the client area, every control is whole
// inside its page and group box, and neither the start-up nor a switch of the controls' state
// makes GTK complain.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include "app/MainFrame.h"
#include "app/MainPanel.h"
#include "gui_test_support.h"
#include "main_panel_fixture.h"

// Last: GTK's headers would clash with wx's above.
#include <gtk/gtk.h>

using namespace guitest;

TEST_F(MainPanelTest, LayoutGivesNotebookAndLogAHalfEachWithTwoPixelMargins) {
    // The last, smaller than the margins, is what a window manager's first sizing gives.
    const wxSize clientSizes[] = {panel->GetClientSize(), {480, 401}, {300, 250}, {2, 1}};
    GtkMessageRecorder gtk;
    for (const wxSize& client : clientSizes) {
        SCOPED_TRACE(client.GetHeight());
        panel->SetClientSize(client);
        pump(30ms);
        const wxSize actual = panel->GetClientSize();
        const int half = actual.GetHeight() / 2;
        const wxSize each(std::max(0, actual.GetWidth() - 4), std::max(0, half - 4));
        EXPECT_EQ(panel->getNotebook()->GetPosition(), wxPoint(2, 2));
        EXPECT_EQ(panel->getNotebook()->GetSize(), each);
        EXPECT_EQ(panel->getLog()->GetPosition(), wxPoint(2, half + 2));
        EXPECT_EQ(panel->getLog()->GetSize(), each);
    }
    EXPECT_TRUE(gtk.messages().empty())
        << gtk.messages().size() << " messages, the first: " << gtk.messages().front();
}

namespace {

// GTK's own least size for the widget: below it GTK cuts parts off (a spin control's "+" button)
// and complains at every allocation.
wxSize gtkMinimumSize(wxWindow* control) {
    GtkRequisition minimum = {};
    gtk_widget_get_preferred_size(static_cast<GtkWidget*>(control->GetHandle()), &minimum, nullptr);
    return {minimum.width, minimum.height};
}

// The part of a group box that its title and frame leave to the controls, in screen pixels.
wxRect interiorOf(wxStaticBox* box) {
    int top = 0;
    int other = 0;
    box->GetBordersForSizer(&top, &other);
    const int side = std::max(other, 1);
    wxRect rect = box->GetScreenRect();
    return {rect.GetX() + side, rect.GetY() + top, rect.GetWidth() - 2 * side,
            rect.GetHeight() - top - side};
}

std::string describe(const wxRect& r) {
    return "(" + std::to_string(r.GetX()) + ", " + std::to_string(r.GetY()) + ") " +
           std::to_string(r.GetWidth()) + "x" + std::to_string(r.GetHeight());
}

struct PanelControl {
    const char* what;
    wxWindow* window;
    int box;
    bool showsText;  // its best size is what its text needs
};

}  // namespace

class MainPanelLayoutTest : public MainPanelTest {
  protected:
    void expectWholeInsideGroupsWithoutOverlap(const std::vector<PanelControl>& controls) {
        const wxRect pageRect = page->GetScreenRect();
        for (wxStaticBox* box : boxes) {
            SCOPED_TRACE(box->GetLabel().utf8_string());
            EXPECT_TRUE(pageRect.Contains(box->GetScreenRect()))
                << describe(box->GetScreenRect()) << " reaches out of the page "
                << describe(pageRect) << " (onto the tab strip or below)";
        }
        for (std::size_t a = 0; a < boxes.size(); ++a) {
            for (std::size_t b = a + 1; b < boxes.size(); ++b) {
                EXPECT_FALSE(boxes[a]->GetScreenRect().Intersects(boxes[b]->GetScreenRect()))
                    << "group boxes " << a << " and " << b << " overlap";
            }
        }
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const PanelControl& c = controls[i];
            SCOPED_TRACE(c.what);
            const wxRect rect = c.window->GetScreenRect();
            EXPECT_TRUE(pageRect.Contains(rect)) << describe(rect) << " not inside the page";
            const wxRect interior = interiorOf(boxes[c.box]);
            EXPECT_TRUE(interior.Contains(rect))
                << describe(rect) << " not inside its group " << describe(interior);
            const wxSize size = c.window->GetSize();
            const wxSize minimum = gtkMinimumSize(c.window);
            EXPECT_GE(size.GetWidth(), minimum.GetWidth()) << "narrower than GTK draws it whole";
            EXPECT_GE(size.GetHeight(), minimum.GetHeight()) << "lower than GTK draws it whole";
            if (c.showsText) {
                const wxSize best = c.window->GetBestSize();
                EXPECT_GE(size.GetWidth(), best.GetWidth()) << "its text is cut off";
                EXPECT_GE(size.GetHeight(), best.GetHeight()) << "its text is cut off";
            }
            for (std::size_t j = 0; j < i; ++j) {
                EXPECT_FALSE(rect.Intersects(controls[j].window->GetScreenRect()))
                    << "overlaps " << controls[j].what;
            }
        }
    }

    std::vector<PanelControl> pageControls() const {
        return {
            {"fitness choice", fitnessChoice, 0, true},
            {"fitness label", labels[0], 0, true},
            {"population spin", spins[0], 0, true},
            {"population label", labels[1], 0, true},
            {"generations spin", spins[1], 0, true},
            {"generations label", labels[2], 0, true},
            {"runs spin", spins[2], 0, true},
            {"runs label", labels[3], 0, true},
            {"save output", saveOutput, 1, true},
            {"experiment name", experimentName, 1, false},
            {"name label", labels[4], 1, true},
            {"location", location, 1, true},
            {"directory label", labels[5], 1, true},
            {"champion spin", spins[3], 1, true},
            {"champion label", labels[6], 1, true},
            {"generations unit", labels[7], 1, true},
            {"begin", begin, 2, true},
            {"stop", stop, 2, true},
            {"fast", fast, 2, true},
            {"visual", visual, 2, true},
            {"gauge", gauge, 2, false},
        };
    }
};

TEST_F(MainPanelLayoutTest, EveryControlIsWholeInsideItsPageAndGroupAndOverlapsNoOther) {
    const std::vector<PanelControl> controls = pageControls();
    ASSERT_EQ(page->GetChildren().size(), controls.size()) << "every control is walked";

    // Under a window manager the frame's 600 pixels include its title bar, up to about 40 pixels
    // (Xvfb alone has none): the panel then gets what a 600-pixel window with such a bar leaves
    // below the menu bar, and the page half of it.
    const wxSize opened = panel->GetClientSize();
    const int lowest = 600 - frame->GetMenuBar()->GetSize().GetHeight() - 40;
    for (const int height : {opened.GetHeight(), lowest}) {
        SCOPED_TRACE("client height " + std::to_string(height));
        panel->SetClientSize(opened.GetWidth(), height);
        pump(50ms);
        expectWholeInsideGroupsWithoutOverlap(controls);
    }
    EXPECT_EQ(frame->GetPosition(), wxPoint(50, 50)) << "the window is not where it was put";
}

TEST(MainPanelGtkMessages, StartUpAndStateSwitchesPrintNoGtkCritical) {
    GtkMessageRecorder gtk;
    MainFrame* frame = openMainFrame();
    MainPanel* panel = frame->getMainPanel();
    for (int round = 0; round < 3; ++round) {
        panel->setControlState(MainPanel::CONTROLS_TRAINING);
        pump(30ms);
        panel->setControlState(MainPanel::CONTROLS_IDLE);
        pump(30ms);
    }
    panel->getNotebook()->SetSelection(1);
    pump(30ms);
    panel->getNotebook()->SetSelection(0);
    pump(30ms);
    closeMainFrameAndTraining(frame);
    EXPECT_TRUE(gtk.messages().empty())
        << gtk.messages().size() << " messages, the first: " << gtk.messages().front();
}
