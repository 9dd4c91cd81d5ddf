/*
 * Simulates the table in fixed small steps. advance splits elapsed time into steps, and each step
 * moves and slows every ball on the table, then resolves each touching pair, then drops balls into
 * pockets or bounces them off cushions. Balls are indexed by number, with the cue ball at index 0,
 * so rack places each object ball by its number. A pocketed ball keeps its flag and sits at the
 * pocket centre, and every later pass skips it. Drops wait in m_dropped until takeDropped hands
 * them over, and shoot only acts once atRest holds.
 */
#include "billiardtable.h"

#include <algorithm>
#include <cmath>

namespace {

using Vec = BilliardTable::Vec;

Vec operator+(Vec a, Vec b)
{
    return {a.x + b.x, a.y + b.y};
}
Vec operator-(Vec a, Vec b)
{
    return {a.x - b.x, a.y - b.y};
}
Vec operator*(Vec a, double k)
{
    return {a.x * k, a.y * k};
}
double dot(Vec a, Vec b)
{
    return a.x * b.x + a.y * b.y;
}
double length(Vec a)
{
    return std::hypot(a.x, a.y);
}

// Steps short enough that a ball at the strongest shot moves less than a third of its
// radius, so it never passes through another ball or a cushion.
constexpr double StepSeconds = 1.0 / 600;
// Slower than this a ball is at rest.
constexpr double RestSpeed = 1.0;

} // namespace

BilliardTable::BilliardTable()
{
    rack();
}

void BilliardTable::rack()
{
    m_dropped.clear();
    // Neighbouring balls start 0.2 units apart, so the first step has no overlaps for collide to
    // push apart. Rows are spacing·√3/2 ≈ 17.49 apart, the height of an equilateral triangle.
    const double spacing = BallRadius * 2 + 0.2;
    const double rowStep = spacing * std::sqrt(3.0) / 2;
    // The usual order: the 1 at the apex, the 8 in the middle of the third row.
    const std::array<int, 15> order{1, 9, 2, 10, 8, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15};
    // next walks through order as the rows fill. Row r holds r+1 balls centred on the foot spot's
    // line. In row 2, i = 0, 1, 2 gives offsets −1, 0 and +1 spacing, so the 8, fifth in order,
    // lands in the middle.
    int next = 0;
    for (int row = 0; row < 5; ++row)
        for (int i = 0; i <= row; ++i) {
            // m_balls is indexed by ball number, so order decides which numbered ball goes where.
            Ball& ball = m_balls[std::size_t(order[std::size_t(next++)])];
            ball.position = {footSpot().x + row * rowStep,
                             footSpot().y + (i - row / 2.0) * spacing};
            ball.velocity = {};
            ball.pocketed = false;
        }
    // This also clears the cue ball's pocketed flag, so a rack after a scratch starts with all
    // sixteen balls.
    m_balls[CueBall] = Ball{headSpot(), {}, false};
}

void BilliardTable::shoot(Vec direction, double power)
{
    const double len = length(direction);
    // A zero direction has no heading, and the division below needs a nonzero length.
    if (!atRest() || m_balls[CueBall].pocketed || len <= 0)
        return;
    power = std::clamp(power, 0.0, 1.0);
    // Dividing by the length makes only the heading count. Direction (3, 4) at power 0.5 gives
    // speed 750 and velocity (450, 600).
    m_balls[CueBall].velocity = direction * (power * MaxShotSpeed / len);
}

bool BilliardTable::atRest() const
{
    return std::all_of(m_balls.begin(), m_balls.end(), [](const Ball& b) {
        // Comparing with exact zero works because applyFriction sets velocity to exactly zero
        // below RestSpeed.
        return b.pocketed || (b.velocity.x == 0 && b.velocity.y == 0);
    });
}

// Each step is at most 1/600 s, so a ball at 1500 units per second moves 2.5 units per step, a
// quarter of its radius. Once everything is at rest the loop ends and any remaining time is
// dropped.
void BilliardTable::advance(double seconds)
{
    while (seconds > 0 && !atRest()) {
        const double dt = std::min(seconds, StepSeconds);
        step(dt);
        seconds -= dt;
    }
}

// Every ball moves before any collision is resolved, so all pairs are judged at the same instant.
// Pockets are tested before cushions, so a ball in a pocket's mouth drops instead of bouncing off
// the cushion line.
void BilliardTable::step(double seconds)
{
    for (std::size_t i = 0; i < m_balls.size(); ++i) {
        Ball& ball = m_balls[i];
        if (ball.pocketed)
            continue;
        ball.position = ball.position + ball.velocity * seconds;
        applyFriction(ball, seconds);
    }
    for (std::size_t i = 0; i < m_balls.size(); ++i)
        for (std::size_t j = i + 1; j < m_balls.size(); ++j)
            if (!m_balls[i].pocketed && !m_balls[j].pocketed)
                collide(m_balls[i], m_balls[j]);
    for (std::size_t i = 0; i < m_balls.size(); ++i) {
        if (m_balls[i].pocketed)
            continue;
        dropIntoPockets(int(i));
        // A ball that just dropped sits at the pocket centre, outside the cushion limits. Without
        // this check it would be clamped back onto the table.
        if (!m_balls[i].pocketed)
            collideWithCushions(m_balls[i]);
    }
}

void BilliardTable::applyFriction(Ball& ball, double seconds)
{
    const double speed = length(ball.velocity);
    // Speed falls by 180 per second, so at 100 units per second one step leaves 99.7. Anything
    // below RestSpeed becomes exactly zero. That includes a ball already at rest, where slower is
    // negative, and it also avoids dividing by a zero speed.
    const double slower = speed - Deceleration * seconds;
    if (slower < RestSpeed)
        ball.velocity = {};
    else
        ball.velocity = ball.velocity * (slower / speed);
}

void BilliardTable::collideWithCushions(Ball& ball)
{
    // The direction is mirrored at the cushion; the ball loses speed as a whole.
    bool bounced = false;
    // Each axis is handled separately, so a ball in a corner reverses both components. Clamping
    // puts it back on the cushion line so it is not bounced again while still outside.
    if (ball.position.x < BallRadius || ball.position.x > TableWidth - BallRadius) {
        ball.position.x = std::clamp(ball.position.x, BallRadius, TableWidth - BallRadius);
        ball.velocity.x = -ball.velocity.x;
        bounced = true;
    }
    if (ball.position.y < BallRadius || ball.position.y > TableHeight - BallRadius) {
        ball.position.y = std::clamp(ball.position.y, BallRadius, TableHeight - BallRadius);
        ball.velocity.y = -ball.velocity.y;
        bounced = true;
    }
    // A bounce on both axes in one step still costs the speed only once, leaving 0.8 of it.
    if (bounced)
        ball.velocity = ball.velocity * CushionKeeps;
}

void BilliardTable::collide(Ball& a, Ball& b)
{
    const Vec between = b.position - a.position;
    const double distance = length(between);
    // At zero distance there is no line of centres to push along, so coincident balls are left as
    // they are.
    if (distance >= 2 * BallRadius || distance == 0)
        return;
    const Vec normal = between * (1 / distance);
    // Apart first, so that the balls never stick together.
    const double overlap = 2 * BallRadius - distance;
    // Each ball moves half the overlap, so their midpoint stays put.
    a.position = a.position - normal * (overlap / 2);
    b.position = b.position + normal * (overlap / 2);
    const double approaching = dot(a.velocity - b.velocity, normal);
    // If the balls are already separating along the normal, no impulse is added.
    if (approaching <= 0)
        return;
    // Equal masses: the balls exchange their speeds along the line of centres.
    const Vec impulse = normal * (approaching * (1 + CollisionKeeps) / 2);
    a.velocity = a.velocity - impulse;
    b.velocity = b.velocity + impulse;
}

std::array<Vec, 6> BilliardTable::pockets()
{
    return {Vec{0, 0},           Vec{TableWidth / 2, 0},           Vec{TableWidth, 0},
            Vec{0, TableHeight}, Vec{TableWidth / 2, TableHeight}, Vec{TableWidth, TableHeight}};
}

void BilliardTable::dropIntoPockets(int index)
{
    Ball& ball = m_balls[std::size_t(index)];
    for (const Vec& pocket : pockets())
        if (length(ball.position - pocket) < PocketRadius) {
            ball.pocketed = true;
            ball.velocity = {};
            ball.position = pocket;
            m_dropped.push_back(index);
            return;
        }
}

bool BilliardTable::freeAt(Vec position, int except) const
{
    // The 0.5 margin keeps a respotted cue ball from starting in contact with a neighbour.
    for (std::size_t i = 0; i < m_balls.size(); ++i)
        if (int(i) != except && !m_balls[i].pocketed &&
            length(m_balls[i].position - position) < 2 * BallRadius + 0.5)
            return false;
    return true;
}

void BilliardTable::respotCueBall()
{
    Ball& cue = m_balls[CueBall];
    cue.velocity = {};
    cue.pocketed = false;
    // Tries offsets 0, ±10, ±20 and so on up to 190 along the head string, with the +y side first
    // at each offset. If every spot is taken, the head spot is used even when it is occupied.
    for (double offset = 0; offset < TableHeight / 2; offset += BallRadius)
        for (double sign : {1.0, -1.0}) {
            const Vec spot{headSpot().x, headSpot().y + sign * offset};
            if (freeAt(spot, CueBall)) {
                cue.position = spot;
                return;
            }
        }
    cue.position = headSpot();
}

bool BilliardTable::firstContact(Vec direction, Vec* contact) const
{
    const Ball& cue = m_balls[CueBall];
    const double len = length(direction);
    if (cue.pocketed || len <= 0)
        return false;
    const Vec d = direction * (1 / len);
    double nearest = -1;
    // Starts at 1 to skip the cue ball itself.
    for (std::size_t i = 1; i < m_balls.size(); ++i) {
        if (m_balls[i].pocketed)
            continue;
        // Where the cue ball's centre comes within two radii of this ball's centre.
        const Vec toBall = m_balls[i].position - cue.position;
        // Each object ball is treated as a circle of radius 2·BallRadius and met by the cue ball's
        // centre line. Example: cue at (0,0), d = (1,0), ball at (100,5): along is 100, across2 is
        // 25 and travel is 100 − √375 ≈ 80.6.
        const double along = dot(toBall, d);
        const double across2 = dot(toBall, toBall) - along * along;
        const double reach2 = 4 * BallRadius * BallRadius;
        // Balls behind the cue ball, or farther than two radii off its line, cannot be touched.
        if (along <= 0 || across2 > reach2)
            continue;
        const double travel = along - std::sqrt(reach2 - across2);
        if (nearest < 0 || travel < nearest)
            nearest = travel;
    }
    if (nearest < 0)
        return false;
    *contact = cue.position + d * nearest;
    return true;
}

std::vector<int> BilliardTable::takeDropped()
{
    std::vector<int> dropped;
    // Swapping leaves m_dropped empty, so each drop is reported only once.
    dropped.swap(m_dropped);
    return dropped;
}

int BilliardTable::objectBallsLeft() const
{
    return int(std::count_if(m_balls.begin() + 1, m_balls.end(),
                             [](const Ball& b) { return !b.pocketed; }));
}
