#pragma once

#include <array>
#include <vector>

// The physics of a pool table, without drawing: sixteen balls (the cue ball first) on a
// table of TableWidth x TableHeight units with cushions on all four sides and six
// pockets, rolling friction, ball-to-ball collisions and the rack.
class BilliardTable final
{
public:
    struct Vec
    {
        double x = 0;
        double y = 0;
    };
    struct Ball
    {
        Vec position;
        Vec velocity;
        bool pocketed = false;
    };

    static constexpr double TableWidth = 800;
    static constexpr double TableHeight = 400;
    static constexpr double BallRadius = 10;
    // A ball whose centre comes this close to a pocket's centre drops.
    static constexpr double PocketRadius = 22;
    // Rolling friction: speed lost per second, in units per second.
    static constexpr double Deceleration = 180;
    // Share of the speed a ball keeps at a cushion and at a collision.
    static constexpr double CushionKeeps = 0.8;
    static constexpr double CollisionKeeps = 0.95;
    // The strongest shot, in units per second.
    static constexpr double MaxShotSpeed = 1500;
    static constexpr int BallCount = 16;
    static constexpr int CueBall = 0;

    BilliardTable();

    // The fifteen object balls in a triangle at the foot spot and the cue ball at the
    // head spot, all at rest.
    void rack();
    // Strikes the cue ball towards `direction` at `power` (0 to 1) of the strongest shot.
    // Ignored while balls are moving or when the cue ball is down.
    void shoot(Vec direction, double power);
    // Moves the balls on by `seconds`, in small steps.
    void advance(double seconds);
    bool atRest() const;

    // The cue ball back on the table after it dropped: at the head spot, or the nearest
    // free place along the head string.
    void respotCueBall();

    const std::array<Ball, BallCount>& balls() const { return m_balls; }
    std::array<Ball, BallCount>& balls() { return m_balls; }
    static std::array<Vec, 6> pockets();
    static Vec headSpot() { return {TableWidth / 4, TableHeight / 2}; }
    static Vec footSpot() { return {TableWidth * 3 / 4, TableHeight / 2}; }
    // Where the cue ball's path along `direction` first touches another ball, if it does.
    bool firstContact(Vec direction, Vec* contact) const;
    // The balls dropped since the last call, the cue ball among them, in the order they fell.
    std::vector<int> takeDropped();
    int objectBallsLeft() const;

private:
    void step(double seconds);
    void applyFriction(Ball& ball, double seconds);
    void collideWithCushions(Ball& ball);
    void collide(Ball& a, Ball& b);
    void dropIntoPockets(int index);
    bool freeAt(Vec position, int except) const;

    std::array<Ball, BallCount> m_balls;
    std::vector<int> m_dropped;
};
