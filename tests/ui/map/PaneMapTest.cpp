#include "ui/map/PaneMap.h"

#include "UiRig.h"
#include "kiln/input/KeyCodes.h"
#include "logic/Map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using Echowood::Logic::Location;
using Echowood::UI::MapButtonManager;
using Echowood::UI::PaneMap;

constexpr float kFrame = 1.0f / 60;
const Kiln::Rect kView{0, 100, 400, 300};

Location Place(const char16_t* id, int x, int y, const char16_t* description = u"d_none") {
    Location location;
    location.id = Echowood::Logic::ID(id);
    location.description = Echowood::Logic::ID(description);
    location.x = x;
    location.y = y;
    return location;
}

// The map pane alone, in a view of 400 × 300 at (0, 100), with maps of several sizes.
class PaneMapTest : public testing::Test {
protected:
    PaneMapTest() {
        rig.Png("plot/res/maps/small.png", 200, 100);
        rig.Png("plot/res/maps/wide.png", 2000, 300);
        rig.Png("plot/res/maps/large.png", 1600, 1200);
        for (const char* arrow : {"up", "down", "left", "right"}) {
            rig.Png(std::string("res/res/images/map/") + arrow + ".png", 40, 40);
        }
        rig.Png("res/res/images/map/map_step.png", 6, 8);
        rig.Png("res/res/images/map/map_location.png", 20, 20);
        rig.Png("res/res/images/map/map_you_are_here.png", 160, 120);
        std::string sfx = "<ui_sfx_list>";
        for (const char* effect :
             {"ding_select", "ding_up", "ding_down", "ding_enter", "ding_back", "map_move", "map_edge"}) {
            sfx += std::string("<sound><id>ui_sfx/") + effect + "</id><generic><file>" + effect +
                   ".wav</file></generic></sound>";
            TestContent::WriteWav(rig.content.Path() / "data/res/sfx" / (std::string(effect) + ".wav"),
                                  TestContent::Frames(30), 100);
        }
        rig.Write("res/res/xml/ui_sfx_list.xml", sfx + "</ui_sfx_list>");
        rig.Start([](Echowood::UI::UIManager&) {});
        pane = std::make_unique<PaneMap>(rig.player, rig.ui.GetFonts());
        pane->SetArea(kView);
    }

    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i) {
            pane->Update(kFrame);
        }
    }
    // Runs until the map stands still; false when it still moves after a minute.
    bool RunToStop() {
        for (int i = 0; i < 3600; ++i) {
            if (!pane->Display().IsMoving()) {
                return true;
            }
            pane->Update(kFrame);
        }
        return false;
    }
    bool Shown(MapButtonManager::Direction direction) const { return pane->Buttons().IsShown(direction); }

    UiTest::UiRig rig;
    std::unique_ptr<PaneMap> pane; // made once its pictures are written
};

long Count(const std::vector<std::string>& heard, const std::string& what) {
    return std::count(heard.begin(), heard.end(), what);
}

// What a listener hears from the arrows: the movement sound at once and then every quarter
// second while the map moves, and a knock where it cannot move further (pressed there, or run
// into the edge), never both at the edge.
TEST_F(PaneMapTest, TheArrowsAreHeardMovingTheMapAndKnockingAtItsEdges) {
    const std::string move = "ui_sfx/map_move";
    const std::string edge = "ui_sfx/map_edge";
    const struct {
        const char* what;
        int placeX; // on the wide map: 200 at its left edge, 1500 at 300 px from its right
        int key;    // held for `seconds`
        double seconds;
        long moves;         // movement sounds heard (at least `moves`, at most one more)
        long edges;         // knocks heard
        bool endsWithKnock; // the last sound is the knock
    } kCases[] = {
        {"left at the left edge", 200, Kiln::KEY_LEFT, 1, 0, 1, true},
        {"up on a map as high as the view", 200, Kiln::KEY_UP, 1, 0, 1, true},
        {"down on a map as high as the view", 200, Kiln::KEY_DOWN, 1, 0, 1, true},
        {"right in the open", 200, Kiln::KEY_RIGHT, 1, 4, 0, false},
        {"right into the edge", 1500, Kiln::KEY_RIGHT, 2, 4, 1, true},
    };
    pane->SetMapPicture("plot/res/maps/wide.png");
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const Location start = Place(u"l_a", c.placeX, 150);
        pane->SetCurrentLocation(&start);
        rig.heard.Clear();
        pane->OnKeyDown(c.key);
        Run(c.seconds);
        pane->OnKeyUp(c.key);
        ASSERT_TRUE(RunToStop());
        const std::vector<std::string> heard = rig.heard.Of("ui");
        EXPECT_GE(Count(heard, move), c.moves);
        EXPECT_LE(Count(heard, move), c.moves + 1);
        EXPECT_EQ(Count(heard, edge), c.edges);
        if (c.moves > 0) {
            EXPECT_EQ(heard.front(), move) << "heard as soon as the map moves";
        }
        if (c.endsWithKnock) {
            ASSERT_FALSE(heard.empty());
            EXPECT_EQ(heard.back(), edge);
        }
    }

    // The play screen's journey is watched, not steered: a disabled pane is silent.
    rig.heard.Clear();
    pane->SetEnabled(false);
    pane->OnKeyDown(Kiln::KEY_LEFT);
    Run(1);
    EXPECT_TRUE(rig.heard.Of("ui").empty());
}

TEST_F(PaneMapTest, ThePlayersPlaceIsMarkedOverTheMap) {
    pane->SetMapPicture("plot/res/maps/large.png");
    EXPECT_FALSE(pane->Display().IsHereMarked());
    const Location here = Place(u"l_a", 800, 600);
    pane->SetCurrentLocation(&here);
    EXPECT_TRUE(pane->Display().IsHereMarked());
    // Centred on the place, in the map picture's pixels.
    EXPECT_EQ(pane->Display().HerePicture().Area(), (Kiln::Rect{720, 540, 160, 120}));
    const Location there = Place(u"l_b", 100, 50);
    pane->SetCurrentLocation(&there);
    EXPECT_EQ(pane->Display().HerePicture().Area(), (Kiln::Rect{20, -10, 160, 120}));
    pane->SetCurrentLocation(nullptr);
    EXPECT_FALSE(pane->Display().IsHereMarked());
}

TEST(MapNameTest, ANameStaysCentredUnderItsPlaceUnlessThatPutsItPastAnEdgeOfTheMap) {
    using Echowood::UI::MapDisplayControl;
    static_assert(MapDisplayControl::kNameSize == 240);
    const struct {
        int placeX;
        int textWidth;
        int mapWidth;
        int left; // of the 240-pixel box; the text is centred in it
    } kCases[] = {
        {500, 100, 1000, 380},  // centred
        {500, -1, 1000, 380},   // not measured yet
        {980, 100, 1000, 830},  // moved left: the text ends at the map's right edge
        {950, 100, 1000, 830},  // just fits
        {949, 100, 1000, 829},  // already inside
        {10, 100, 1000, -70},   // moved right: the text starts at the map's left edge
        {50, 1200, 1000, 480},  // wider than the map: its left end shows
        {990, 1200, 1000, 480}, // the same from the right
        {500, 100, 0, 380},     // no map picture
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(MapDisplayControl::NameLeft(c.placeX, c.textWidth, c.mapWidth), c.left)
            << c.placeX << " " << c.textWidth << " " << c.mapWidth;
    }
}

TEST_F(PaneMapTest, AMapSmallerThanTheViewIsCentredAndDoesNotMove) {
    pane->SetMapPicture("plot/res/maps/small.png");
    const Location place = Place(u"l_a", 150, 90);
    pane->SetCurrentLocation(&place);
    EXPECT_DOUBLE_EQ(pane->Display().OffsetX(), -100);
    EXPECT_DOUBLE_EQ(pane->Display().OffsetY(), -100);
    for (auto direction :
         {MapButtonManager::Up, MapButtonManager::Down, MapButtonManager::Left, MapButtonManager::Right}) {
        EXPECT_FALSE(Shown(direction)) << direction;
    }

    for (int key : {Kiln::KEY_RIGHT, Kiln::KEY_DOWN}) {
        pane->OnKeyDown(key);
    }
    Run(1);
    pane->OnTouchDown(200, 250);
    pane->OnTouchMove(100, 150);
    Run(0.5);
    pane->OnTouchUp(100, 150);
    Run(1);
    EXPECT_DOUBLE_EQ(pane->Display().OffsetX(), -100);
    EXPECT_DOUBLE_EQ(pane->Display().OffsetY(), -100);
}

TEST_F(PaneMapTest, HoldingRightForTwoSecondsMovesSixHundredPixelsThenRunsDown) {
    pane->SetMapPicture("plot/res/maps/wide.png");
    const Location start = Place(u"l_a", 200, 150);
    pane->SetCurrentLocation(&start);
    ASSERT_DOUBLE_EQ(pane->Display().OffsetX(), 0);
    EXPECT_FALSE(Shown(MapButtonManager::Left));
    EXPECT_TRUE(Shown(MapButtonManager::Right));
    // The picture is exactly as high as the view: no vertical arrows.
    EXPECT_FALSE(Shown(MapButtonManager::Up));
    EXPECT_FALSE(Shown(MapButtonManager::Down));

    pane->OnKeyDown(Kiln::KEY_RIGHT);
    Run(2);
    EXPECT_NEAR(pane->Display().OffsetX(), 600, 0.01);
    EXPECT_TRUE(Shown(MapButtonManager::Left));
    pane->OnKeyUp(Kiln::KEY_RIGHT);
    ASSERT_TRUE(RunToStop());
    // 300 px/s running down at 2000 px/s²: about 22.5 px further.
    EXPECT_GT(pane->Display().OffsetX(), 610);
    EXPECT_LT(pane->Display().OffsetX(), 625);
}

TEST_F(PaneMapTest, HoldingRightStopsAtTheEdge) {
    pane->SetMapPicture("plot/res/maps/wide.png");
    const Location nearEnd = Place(u"l_a", 1500, 150); // offset 1300 of at most 1600
    pane->SetCurrentLocation(&nearEnd);
    ASSERT_DOUBLE_EQ(pane->Display().OffsetX(), 1300);

    pane->OnKeyDown(Kiln::KEY_RIGHT);
    Run(2);
    EXPECT_DOUBLE_EQ(pane->Display().OffsetX(), 1600);
    EXPECT_FALSE(Shown(MapButtonManager::Right));
    EXPECT_TRUE(Shown(MapButtonManager::Left));
    pane->OnKeyUp(Kiln::KEY_RIGHT);
    ASSERT_TRUE(RunToStop());
    EXPECT_DOUBLE_EQ(pane->Display().OffsetX(), 1600);
}

TEST_F(PaneMapTest, ADragMovesTheMapAndReleasedItGlidesToAStop) {
    pane->SetMapPicture("plot/res/maps/large.png");
    const Location middle = Place(u"l_a", 800, 600);
    pane->SetCurrentLocation(&middle);
    ASSERT_DOUBLE_EQ(pane->Display().OffsetX(), 600);
    ASSERT_DOUBLE_EQ(pane->Display().OffsetY(), 450);

    // The finger goes 10 px left and 5 px up each frame for 12 frames: the map follows it.
    ASSERT_TRUE(pane->OnTouchDown(200, 250));
    for (int i = 1; i <= 12; ++i) {
        pane->Update(kFrame);
        pane->OnTouchMove(200 - 10 * i, 250 - 5 * i);
    }
    EXPECT_DOUBLE_EQ(pane->Display().OffsetX(), 720);
    EXPECT_DOUBLE_EQ(pane->Display().OffsetY(), 510);
    EXPECT_FALSE(pane->Display().IsMoving());

    // Let go: 600 px/s and 300 px/s against the finger, divided by 1.5.
    pane->OnTouchUp(80, 190);
    EXPECT_NEAR(pane->Display().VelocityX(), 400, 0.5);
    EXPECT_NEAR(pane->Display().VelocityY(), 200, 0.5);
    Run(0.1);
    const double gliding = pane->Display().OffsetX();
    EXPECT_GT(gliding, 740);
    EXPECT_LT(pane->Display().VelocityX(), 400);
    ASSERT_TRUE(RunToStop());
    // Both axes run down together, along the line of the glide: 447 px/s stop within ~50 px.
    EXPECT_GT(pane->Display().OffsetX(), gliding);
    EXPECT_LT(pane->Display().OffsetX(), 720 + 50);
    EXPECT_NEAR((pane->Display().OffsetX() - 720) / (pane->Display().OffsetY() - 510), 2, 0.05);

    // A finger put down stops a glide at once.
    pane->OnKeyDown(Kiln::KEY_LEFT);
    pane->OnKeyUp(Kiln::KEY_LEFT);
    ASSERT_TRUE(pane->Display().IsMoving());
    pane->OnTouchDown(200, 250);
    EXPECT_FALSE(pane->Display().IsMoving());
    pane->OnTouchUp(200, 250);
    EXPECT_FALSE(pane->Display().IsMoving());
}

TEST_F(PaneMapTest, AShownArrowTouchedActsAsItsKey) {
    pane->SetMapPicture("plot/res/maps/large.png");
    const Location middle = Place(u"l_a", 800, 600);
    pane->SetCurrentLocation(&middle);
    // The right arrow: at the right edge, vertically centred.
    const Kiln::Rect right = pane->Buttons().Button(MapButtonManager::Right).Area();
    EXPECT_EQ(right, (Kiln::Rect{360, 230, 40, 40}));
    ASSERT_TRUE(pane->OnTouchDown(380, 250));
    Run(1);
    EXPECT_NEAR(pane->Display().OffsetX(), 900, 0.01);
    EXPECT_FALSE(pane->IsDragging());
    pane->OnTouchUp(10, 10); // let go elsewhere: the key is released all the same
    ASSERT_TRUE(RunToStop());
    EXPECT_LT(pane->Display().OffsetX(), 925);

    // Hidden arrows take no touch: the play screen's journey.
    pane->SetArrowsShown(false);
    ASSERT_TRUE(pane->OnTouchDown(380, 250));
    EXPECT_TRUE(pane->IsDragging());
    pane->OnTouchUp(380, 250);
}

TEST_F(PaneMapTest, ADisabledPaneIgnoresKeysAndTouches) {
    pane->SetMapPicture("plot/res/maps/large.png");
    pane->SetEnabled(false);
    pane->OnKeyDown(Kiln::KEY_RIGHT);
    EXPECT_FALSE(pane->OnTouchDown(200, 250));
    Run(1);
    EXPECT_FALSE(pane->Display().IsMoving());
    EXPECT_DOUBLE_EQ(pane->Display().OffsetX(), 0);
}

TEST_F(PaneMapTest, TheJourneyDrawsItsStepsAndFollowsTheTraveller) {
    pane->SetMapPicture("plot/res/maps/large.png");
    const Location from = Place(u"l_a", 200, 300);
    const Location to = Place(u"l_b", 1200, 300); // 1000 px: one step every 10 px (6 × 8 picture)
    pane->SetPath(from, to);
    EXPECT_EQ(pane->Display().StepCount(), 100);

    const struct {
        float progress;
        int stepsShown;
        double offsetX;
    } kCases[] = {{0, 0, 0}, {0.25f, 25, 250}, {0.5f, 50, 500}, {1, 100, 1000}, {2, 100, 1000}, {-1, 0, 0}};
    for (const auto& step : kCases) {
        pane->SetPathProgress(step.progress);
        EXPECT_EQ(pane->Display().StepsShown(), step.stepsShown) << step.progress;
        EXPECT_DOUBLE_EQ(pane->Display().OffsetX(), step.offsetX) << step.progress;
        EXPECT_DOUBLE_EQ(pane->Display().OffsetY(), 150) << step.progress;
    }
    // Laid out again mid-way (the play screen shows the journey), the view stays on the traveller.
    pane->SetPathProgress(0.5f);
    pane->SetArea(kView);
    EXPECT_DOUBLE_EQ(pane->Display().OffsetX(), 500);
    pane->ResetPath();
    EXPECT_EQ(pane->Display().StepsShown(), -1);
}

TEST_F(PaneMapTest, APlaceWithoutItsDescriptionIsReportedEachTimeAndStillShown) {
    pane->SetMapPicture("plot/res/maps/large.png");
    const Location a = Place(u"l_a", 100, 100);
    const Location b = Place(u"l_b", 300, 100);
    for (int time = 1; time <= 2; ++time) {
        pane->SetLocations({&a, &b});
        EXPECT_EQ(rig.log.Count("PLOT ERROR Missing location description dialog."), 2 * time);
    }
    ASSERT_EQ(pane->Display().Places().size(), 2u);
    EXPECT_TRUE(pane->Display().NameLabel(0).Text().empty());
    // The name is set under the marker (20 px high, centred on the place), 240 px wide.
    EXPECT_EQ(pane->Display().NameLabel(1).Area(), (Kiln::Rect{180, 111, 240, 240}));
}

} // namespace
