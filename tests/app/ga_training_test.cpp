// The layered-network program's window: the same panel runs a genetic-algorithm training and
// stops it.
#include <string>

#include <gtest/gtest.h>

#include "common/BuildConfig.h"
#include "gui_test_support.h"
#include "training_fixture.h"

using namespace guitest;

class LayeredTrainingFromPanelTest : public TrainingFromPanelTest {};

TEST_F(LayeredTrainingFromPanelTest, RunsAShortTrainingFromThePanelAndStopsALongOne) {
    ASSERT_TRUE(build::kLayeredBuild);

    // Long enough that even on every core the training outlasts the click.
    setTraining(64, 6, 1);
    clickWithMouse(begin);
    EXPECT_EQ(enabledStates(), trainingStates());
    ASSERT_TRUE(finishedCount(1, 120s));
    EXPECT_EQ(enabledStates(), idleStates());
    const std::string equals(39, '=');
    const std::vector<std::string> lines = logLines(panel);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], equals);
    EXPECT_EQ(lines[1], "   Starting Training");
    EXPECT_EQ(lines.back(), equals);
    int generationLines = 0;
    for (const std::string& line : lines) {
        generationLines += line.rfind("End of Generation ", 0) == 0 ? 1 : 0;
        EXPECT_EQ(line.find("Beginning of Generation"), std::string::npos)
            << "the layered build prints no generation start";
    }
    EXPECT_EQ(generationLines, 6);

    panel->clearLog();
    setTraining(64, 1000, 5);
    clickWithMouse(begin);
    ASSERT_TRUE(pumpUntil([] { return controller()->isTraining() == 1; }, 30s));
    ASSERT_TRUE(logShows("Beginning Run 0", 30s));
    pump(300ms);
    clickWithMouse(stop);
    ASSERT_TRUE(pumpUntil(
        [&] {
            // A stop that came before the fitness function existed is asked for again.
            controller()->requestStop();
            return recorder->count(NOTIFY_FINISHED) == 2;
        },
        60s));
    EXPECT_EQ(enabledStates(), idleStates());
    EXPECT_EQ(logLines(panel).back(), equals);
}
