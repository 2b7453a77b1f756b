#pragma once
// How a scroll view's content moves along one axis once the finger has let go, as the phone
// moves it:
// - a coast: the speed falls by the normal deceleration rate, 0.998 a millisecond
//   (v(t) = v0 * 0.998^(1000 t)), so the content comes to rest v0 / (1000 * -ln 0.998), about
//   half the release speed's points, past where it was let go;
// - a spring: content left past an edge (or coasting into one) returns to that edge on a
//   critically damped spring that ends after kSpringSeconds. Let go past an edge, it sets off
//   back at once (see letGo) instead of gathering speed from a standstill.
// Both are closed forms of the time since they began; the scroll view asks for the offset
// at each tick of its clock. A coast that reaches an edge turns into a spring from that edge
// with the speed it had there (or stops at the edge when the view does not bounce).
//
// The edges may move while a motion runs (rows reloaded, a refresh strip giving its room
// back): the motion goes on from where it last showed the content. A coast that finds what it
// showed past an edge springs back to that edge from there, with its speed then, bouncing or
// not; a spring whose edge moved springs on from where it was, with the speed it had or, when
// that is less, at kEdgeMovedLaunch times its rate times the distance to the edge's new place
// (but at least a point a frame), so content the edge left behind sets off after it at once.
// With the edges staying as they are, a motion rests by endTime() at the latest, at the place
// restingOffset() names.
//
// While a finger drags content past an edge, the content follows less and less: the
// rubber band shows (1 - 1 / (x * 0.55 / d + 1)) * d of a finger's x points past the edge,
// d being the view's size along the axis.
namespace kit {

class ScrollMotion {
 public:
  static constexpr double kDecelerationRate = 0.998;  // of the speed kept each millisecond
  static constexpr double kRubberBandFactor = 0.55;
  static constexpr double kSpringSeconds = 0.45;
  // A coast stops once less than this is left to go (points); the content is then put at
  // its resting place.
  static constexpr double kRestDistance = 0.5;

  // How far past an edge content shows when the finger is `beyond` points past it.
  static double rubberBand(double beyond, double dimension);
  // The finger distance past an edge that shows content `shown` points past it (the inverse
  // of rubberBand; content at or past the band's reach, d, gets the farthest finger distance).
  static double fingerDistanceFor(double shown, double dimension);
  // The share of the finger's speed that content `shown` points past an edge follows with
  // (the rubber band's slope there).
  static double rubberBandSlope(double shown, double dimension);
  // How far a coast released at `velocity` (points a second) goes before it rests.
  static double coastDistance(double velocity);
  // Whether content let go at `velocity` coasts at all (has more than kRestDistance to go).
  static bool coasts(double velocity);

  enum class Edge { Low, High };

  // At rest.
  ScrollMotion() = default;
  // A coast from `offset` at `velocity` (points a second, the offset's direction), begun at
  // clock time `start`.
  static ScrollMotion coast(double offset, double velocity, double start);
  // A spring from `offset` back to `edge`, which is at `edgeOffset` now, moving at `velocity`.
  static ScrollMotion spring(Edge edge, double edgeOffset, double offset, double velocity, double start);
  // Content a finger lets go at `offset` moving at `velocity`, the edges being `low` and
  // `high`: within them a coast; past one a spring back to it that sets off towards the edge
  // at once, at kLetGoLaunch times the spring's rate times the distance past it but at least
  // kLetGoLeastSpeed (or as fast as it can go without passing the edge, when that is less), or
  // faster when it was moving back faster; content still moving outwards turns back at once.
  // So the first frame after the release already moves about an eighth of the way back (a
  // quarter, a point or so, for content a few points past), and the content does not pass the
  // edge unless let go moving back at over the spring's rate times the distance.
  static ScrollMotion letGo(double offset, double low, double high, double velocity, double start);
  static constexpr double kLetGoLaunch = 0.4;
  static constexpr double kLetGoLeastSpeed = 60;  // points a second: a point a frame
  // A spring whose edge moves is already under way: half a let-go's launch keeps its speed
  // at the most about what a spring from a standstill reaches.
  static constexpr double kEdgeMovedLaunch = kLetGoLaunch / 2;

  bool isMoving() const { return phase_ != Phase::Rest; }
  bool isCoasting() const { return phase_ == Phase::Coast; }

  // The offset at clock time `now`, the edges being `low` and `high` now. Comes to rest once
  // the motion has arrived (the answer is then its resting place).
  double offsetAt(double now, double low, double high, bool bounces);
  // Where the motion would rest, the edges being as given: the answer of a call at its end.
  double restingOffset(double low, double high) const;
  // The clock time by which the motion rests at the latest, the edges staying as they are.
  double endTime() const;

 private:
  enum class Phase { Rest, Coast, Spring };

  // The coast's offset `elapsed` seconds in, and its speed then.
  double coastOffset(double elapsed) const;
  double coastSpeed(double elapsed) const;
  double coastSeconds() const;
  // When, between `earliest` and `latest` seconds in, the coast passes `edgeOffset`.
  double coastCrossing(double edgeOffset, double earliest, double latest) const;
  // Turns the coast into a spring back to `edge` (at `edgeOffset`) from where it is
  // `elapsed` seconds in.
  void springFromCoast(Edge edge, double edgeOffset, double elapsed);
  double coastOffsetAt(double now, double low, double high, bool bounces);
  double springDisplacement(double elapsed) const;
  double springSpeed(double elapsed) const;
  // The spring's edge is now at `edgeOffset`: it goes on from where it is at `now`.
  void moveSpringEdge(double edgeOffset, double now);
  // The speed a spring from `offset` back to an edge at `edgeOffset` sets off with, content
  // moving at `velocity`: at least `share` of the spring's rate times the distance towards the
  // edge, and a point a frame (see letGo).
  static double settingOff(double offset, double edgeOffset, double velocity, double share);
  double springOffsetAt(double now, double low, double high);

  Phase phase_ = Phase::Rest;
  double start_ = 0;
  double from_ = 0;      // a coast's starting offset; a spring's displacement from its edge
  double velocity_ = 0;  // at start_
  // How far into the coast it last showed the content (seconds).
  double shown_ = 0;
  Edge edge_ = Edge::Low;
  double edgeOffset_ = 0;  // where a spring's edge was when it last moved the content
  double rest_ = 0;        // where it rests once it has arrived
};

}  // namespace kit
