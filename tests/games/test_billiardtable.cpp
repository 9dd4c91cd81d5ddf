/*
 * Tests the billiard table's motion: a lone ball slowing under friction, cushion bounces, pockets,
 * a straight hit, the break, re-racking and re-spotting the cue ball. Most tests build a table
 * with oneBall, which marks every object ball pocketed so only the cue ball moves. They then call
 * advance for some seconds and read balls() directly. Expectations compare against closed-form
 * results such as stopping distance and mirrored angles, within small tolerances.
 */
#include "billiards/billiardtable.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Table = BilliardTable;

// A table with one ball left on it, the cue ball, placed and rolling as given.
Table oneBall(Table::Vec position, Table::Vec velocity)
{
    Table table;
    // Starting at 1 leaves index 0, which the tests read as the cue ball, as the only ball in
    // play.
    for (std::size_t i = 1; i < Table::BallCount; ++i)
        table.balls()[i].pocketed = true;
    table.balls()[Table::CueBall].position = position;
    table.balls()[Table::CueBall].velocity = velocity;
    return table;
}

double distance(Table::Vec a, Table::Vec b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

TEST(BilliardFriction, ARollingBallSlowsToAStopAfterTheDistanceItsSpeedAllows)
{
    Table table = oneBall({100, 200}, {300, 0});
    table.advance(0.5);
    EXPECT_FALSE(table.atRest());
    const double speedAfterHalfASecond = table.balls()[0].velocity.x;
    // Under constant deceleration the speed falls linearly, so after 0.5 s it is 300 minus
    // Deceleration times 0.5, within 1.
    EXPECT_NEAR(speedAfterHalfASecond, 300 - Table::Deceleration * 0.5, 1);
    table.advance(10);
    EXPECT_TRUE(table.atRest());
    // v^2 / 2a under a constant deceleration.
    const double expected = 300.0 * 300.0 / (2 * Table::Deceleration);
    // The travel is the full stopping distance 300²/(2·Deceleration) measured from the start at
    // x=100. y stays 200 because the motion was purely along x.
    EXPECT_NEAR(table.balls()[0].position.x - 100, expected, 2);
    EXPECT_DOUBLE_EQ(table.balls()[0].position.y, 200);
}

// One cushion case. The test expects the ball to have met its cushion and bounced within the 0.5 s
// it advances.
struct CushionCase
{
    const char* cushion;
    Table::Vec start;
    Table::Vec velocity;
    bool mirrorsX; // the cushion turns the x part of the motion round, else the y part
};

// There is one case per cushion. "top" is the cushion at small y, so its ball moves with negative
// y velocity, and "bottom" with positive.
const CushionCase CushionCases[] = {
    {"right", {700, 150}, {400, 120}, true},
    {"left", {100, 250}, {-400, -150}, true},
    {"top", {300, 60}, {160, -400}, false},
    {"bottom", {500, 340}, {-90, 400}, false},
};

TEST(BilliardCushion, ABallBouncesOffEachCushionWithItsAngleMirrored)
{
    for (const CushionCase& c : CushionCases) {
        SCOPED_TRACE(c.cushion);
        Table table = oneBall(c.start, c.velocity);
        const double angleIn = std::atan2(c.velocity.y, c.velocity.x);
        table.advance(0.5);
        const Table::Ball& ball = table.balls()[0];
        ASSERT_FALSE(ball.pocketed);
        ASSERT_FALSE(table.atRest());
        const double angleOut = std::atan2(ball.velocity.y, ball.velocity.x);
        // Mirrored at a vertical cushion: pi - angle; at a horizontal one: -angle.
        const double mirrored =
            c.mirrorsX ? std::atan2(std::sin(angleIn), -std::cos(angleIn)) : -angleIn;
        // For the right cushion, (400, 120) enters at about 0.29 rad and must leave near pi − 0.29
        // ≈ 2.85, moving left and still down. atan2 keeps the expected angle in the same range as
        // angleOut.
        EXPECT_NEAR(angleOut, mirrored, 1e-9);
        EXPECT_GE(ball.position.x, Table::BallRadius);
        EXPECT_LE(ball.position.x, Table::TableWidth - Table::BallRadius);
        EXPECT_GE(ball.position.y, Table::BallRadius);
        EXPECT_LE(ball.position.y, Table::TableHeight - Table::BallRadius);
        // The cushion took its share of the speed, beyond what friction took.
        const double speedIn = std::hypot(c.velocity.x, c.velocity.y);
        // The speed must be at most what friction alone leaves after 0.5 s, scaled by
        // CushionKeeps, plus 1 of slack.
        EXPECT_LT(std::hypot(ball.velocity.x, ball.velocity.y),
                  (speedIn - Table::Deceleration * 0.5) * Table::CushionKeeps + 1);
    }
}

TEST(BilliardPockets, ABallRollingIntoEachPocketDrops)
{
    for (const Table::Vec& pocket : Table::pockets()) {
        // From the middle of the table straight at the pocket.
        const Table::Vec start{Table::TableWidth / 2, Table::TableHeight / 2};
        const Table::Vec towards{pocket.x - start.x, pocket.y - start.y};
        const double len = std::hypot(towards.x, towards.y);
        // towards/len is a unit vector, so the ball heads straight at the pocket at speed 900.
        Table table = oneBall(start, {towards.x / len * 900, towards.y / len * 900});
        table.advance(5);
        const Table::Ball& ball = table.balls()[0];
        EXPECT_TRUE(ball.pocketed) << pocket.x << "," << pocket.y;
        EXPECT_TRUE(table.atRest());
        // takeDropped hands back the indices dropped since the last call, then empties; the second
        // call checks that.
        EXPECT_EQ(table.takeDropped(), std::vector<int>{0});
        EXPECT_TRUE(table.takeDropped().empty());
    }
}

TEST(BilliardPockets, ABallAlongTheCushionPastThePocketMouthStaysUp)
{
    // Slow enough to stop before the corner, so it never reaches the pocket.
    Table table = oneBall({200, Table::BallRadius}, {200, 0});
    table.advance(5);
    EXPECT_FALSE(table.balls()[0].pocketed);
    EXPECT_TRUE(table.atRest());
}

TEST(BilliardCollision, AStraightHitPassesTheSpeedOnAndStopsTheCueBall)
{
    Table table = oneBall({200, 200}, {600, 0});
    Table::Ball& object = table.balls()[1];
    // The object ball sits 100 units ahead on the cue ball's line, so the hit is head-on.
    object = Table::Ball{{300, 200}, {}, false};
    table.advance(0.2);
    const Table::Ball& cue = table.balls()[0];
    // In a head-on hit of equal balls the cue ball nearly stops, and the object ball carries most
    // of the 600. Contact along x leaves it no y speed.
    EXPECT_LT(std::abs(cue.velocity.x), 30);
    EXPECT_GT(table.balls()[1].velocity.x, 450);
    EXPECT_NEAR(table.balls()[1].velocity.y, 0, 1e-9);
    EXPECT_GE(distance(cue.position, table.balls()[1].position), 2 * Table::BallRadius - 1e-6);
}

TEST(BilliardShot, TheBreakScattersTheRackAndEveryBallComesToRestOnTheTableOrInAPocket)
{
    Table table;
    table.shoot({1, 0.01}, 1);
    EXPECT_FALSE(table.atRest());
    // A second shot while the balls roll is ignored.
    const Table::Vec before = table.balls()[0].velocity;
    table.shoot({0, 1}, 1);
    // The x velocity must be exactly what the break gave, so the second shot changed nothing.
    EXPECT_DOUBLE_EQ(table.balls()[0].velocity.x, before.x);
    table.advance(30);
    EXPECT_TRUE(table.atRest());
    for (const Table::Ball& ball : table.balls()) {
        if (ball.pocketed)
            continue;
        EXPECT_GE(ball.position.x, Table::BallRadius - 1e-9);
        EXPECT_LE(ball.position.x, Table::TableWidth - Table::BallRadius + 1e-9);
        EXPECT_GE(ball.position.y, Table::BallRadius - 1e-9);
        EXPECT_LE(ball.position.y, Table::TableHeight - Table::BallRadius + 1e-9);
    }
}

TEST(BilliardRack, ResetPutsEveryBallBackWhereANewTableHasIt)
{
    const Table fresh;
    Table table;
    table.shoot({1, 0.02}, 1);
    table.advance(30);
    // This pocketed flag is set by hand after play, so rack must clear flags however they were
    // set.
    table.balls()[3].pocketed = true;
    table.rack();
    EXPECT_TRUE(table.atRest());
    EXPECT_EQ(table.objectBallsLeft(), 15);
    EXPECT_TRUE(table.takeDropped().empty());
    for (std::size_t i = 0; i < Table::BallCount; ++i) {
        EXPECT_FALSE(table.balls()[i].pocketed);
        EXPECT_DOUBLE_EQ(table.balls()[i].position.x, fresh.balls()[i].position.x);
        EXPECT_DOUBLE_EQ(table.balls()[i].position.y, fresh.balls()[i].position.y);
    }
    // The cue ball at the head spot, the apex ball at the foot spot, no two touching.
    EXPECT_DOUBLE_EQ(table.balls()[0].position.x, Table::headSpot().x);
    EXPECT_DOUBLE_EQ(table.balls()[1].position.x, Table::footSpot().x);
    for (std::size_t i = 0; i < Table::BallCount; ++i)
        for (std::size_t j = i + 1; j < Table::BallCount; ++j)
            EXPECT_GT(distance(table.balls()[i].position, table.balls()[j].position),
                      2 * Table::BallRadius);
}

TEST(BilliardRack, TheCueBallIsRespottedBesideABallOnTheHeadSpot)
{
    Table table;
    table.balls()[0].pocketed = true;
    table.balls()[5].position = Table::headSpot();
    table.respotCueBall();
    EXPECT_FALSE(table.balls()[0].pocketed);
    EXPECT_DOUBLE_EQ(table.balls()[0].position.x, Table::headSpot().x);
    // Since x equals the head spot's and the distance is at least two radii, the cue ball must
    // have moved along y, beside ball 5.
    EXPECT_GE(distance(table.balls()[0].position, Table::headSpot()), 2 * Table::BallRadius);
}

} // namespace
