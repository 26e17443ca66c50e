/*
 * Draws the standard icons as alpha masks, each from a few filled, stroked and cut shapes on a
 * grid 26 units wide, centred on (13, 13), with y running down. DrawStyleIcon looks the design up
 * through DesignOf, hands its draw function a pen turned as the table row asks, and copies out the
 * canvas's alpha. The pen works cumulatively: += adds a shape and -= takes one away from what is
 * already there, so the order of statements within a design matters. Between calls only the
 * constant table and a lookup by index, built on first use, are kept.
 */
#include "StyleIcons.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "IconPen.h"
#include "gui/descriptions/NStandardNames.h"

namespace {

using Pen = IconPen;
// Stroke widths are in grid units like the coordinates, so they keep their proportion to the icon
// at whatever size it is drawn.
constexpr float kThin = 1.6f;
constexpr float kBold = 3.2f;

// Directional pictures are drawn pointing right and turned.
enum Turn { kRight = 0, kDown = 1, kLeft = 2, kUp = 3 };

// One shape serves eight table rows: two widths times four turns.
void Chevron(Pen& p, float width) {
  p += p.Path({9.5f, 5, 17.5f, 13, 9.5f, 21}, width);
}

void DoubleChevron(Pen& p) {
  p += p.Path({6, 6, 13, 13, 6, 20});
  p += p.Path({13, 6, 20, 13, 13, 20});
}

// Less wide than Play, which fills most of the grid; the four directional triangle icons share it
// through their turns.
void SmallTriangle(Pen& p) {
  p += p.Poly({8.5f, 6, 19, 13, 8.5f, 20});
}

void Play(Pen& p) {
  p += p.Poly({7, 4, 22, 13, 7, 22});
}

void Rewind(Pen& p) {
  p += p.Poly({4, 6, 13, 13, 4, 20});
  p += p.Poly({13, 6, 22, 13, 13, 20});
}

// The triangles and the bar span x from 3 to 23, evenly about the centre 13, so the half turn that
// makes "prevsong" of it leaves the picture in the same place.
void NextSong(Pen& p) {
  p += p.Poly({3, 6, 11, 13, 3, 20});
  p += p.Poly({11, 6, 19, 13, 11, 20});
  p += p.Box(19.5f, 6, 23, 20);
}

// The lens is centred on (11, 11), not on the grid. The zoom icons place their signs around that
// point, so moving the ring means moving those too.
void Magnifier(Pen& p) {
  p += p.Ring(11, 11, 6.5f);
  // The handle starts at the lens rim: on the diagonal the ring's radius of 6.5 reaches 11 + 6.5 *
  // 0.707 = 15.6.
  p += p.Line(16, 16, 22.5f, 22.5f, 3.6f);
}

// Keeps to the left half, up to x = 12, because "mute" and "sound" add their cross and waves to
// the right of it.
void Speaker(Pen& p) {
  p += p.Box(3, 10, 7, 16);
  // The cone starts at 6.5 while the box ends at 7; the overlap keeps a seam from showing between
  // the two.
  p += p.Poly({6.5f, 10, 12, 5, 12, 21, 6.5f, 16});
}

void Folder(Pen& p) {
  p += p.Poly({3, 5, 10, 5, 12.5f, 8, 23, 8, 23, 21, 3, 21});
}

// Fills and cuts alternate: the shutter's opening is cut from the body and its slot is then filled
// back in. The label cut runs down to 22, the body's lower edge, so it is open at the bottom.
void Floppy(Pen& p) {
  p += p.Poly({4, 4, 19, 4, 22, 7, 22, 22, 4, 22});
  p -= p.Box(8, 4, 17.5f, 10.5f);
  p += p.Box(13.5f, 5.5f, 16, 9);
  p -= p.Box(7.5f, 14, 18.5f, 22);
}

// A pencil from its tip at (ax, ay) to its end at (bx, by).
Shape PencilShape(const Pen& p, float ax, float ay, float bx, float by, float hw) {
  // The two ends must differ, as the direction is divided by their distance. They should also lie
  // more than 7 units apart, since the shaft starts 7 units from the tip.
  const float dx = bx - ax, dy = by - ay, length = std::hypot(dx, dy);
  // (ux, uy) is the unit vector from tip to end, and (nx, ny) is perpendicular to it with length
  // hw. For Pencil, from (4, 22) to (21.5, 4.5) with hw 3, they are (0.71, -0.71) and (2.12,
  // 2.12).
  const float ux = dx / length, uy = dy / length, nx = -uy * hw, ny = ux * hw;
  const float tx = ax + ux * 6, ty = ay + uy * 6;
  // The point ends 6 units along and the shaft begins at 7; the unit between stays empty and parts
  // the two.
  const float sx = ax + ux * 7, sy = ay + uy * 7;
  // Returned as a shape instead of being drawn, so that "saveas" can also grow it and cut it out.
  return Union(p.Poly({ax, ay, tx + nx, ty + ny, tx - nx, ty - ny}),
               p.Poly({sx + nx, sy + ny, bx + nx, by + ny, bx - nx, by - ny, sx - nx, sy - ny}));
}

void Pencil(Pen& p) {
  p += PencilShape(p, 4, 22, 21.5f, 4.5f, 3);
}

void Tray(Pen& p) {
  p += p.Path({4, 16, 4, 22, 22, 22, 22, 16});
}

// Only the shackle's place differs between the icons. "lock" puts it at x = 13, so its legs at 8
// and 18 both enter the body, which spans 5 to 21. "unlock" puts it at 18 and higher, so one leg
// enters at 13 and the other hangs free at 23.
void Padlock(Pen& p, float shackleX, float shackleY) {
  // Arc angles are in degrees, clockwise from the top: -90 is the left end and 90 the right, just
  // where the two legs begin.
  p += p.Arc(shackleX, shackleY, 5, -90, 90);
  p += p.Line(shackleX - 5, shackleY, shackleX - 5, 13);
  // The legs end at 13, one unit inside the body that starts at 12, so the parts join without a
  // gap.
  p += p.Line(shackleX + 5, shackleY, shackleX + 5, 13);
  p += p.Box(5, 12, 21, 23, 2);
  // The keyhole has to be cut after the body is filled, or the body would cover it again.
  p -= p.Disc(13, 16.5f, 1.9f);
  p -= p.Line(13, 16.5f, 13, 20, 1.6f);
}

// Takes its position because "input" and "output" have the jack on opposite sides, at 18.5 and
// 7.5, while the arrow points right in both; mirroring the whole icon would turn the arrow as
// well.
void Jack(Pen& p, float x) {
  p += p.Ring(x, 13, 5, 2.2f);
  p += p.Disc(x, 13, 1.6f);
}

// Shared by the three check box icons, so the box stays put when the state changes and only the
// mark differs.
void CheckBox(Pen& p) {
  p += p.Frame(4, 4, 22, 22, 2, 2);
}

// Ten corners, 36 degrees apart, alternate between the outer radius 10.5 and the inner 4.4. Corner
// 0 is the top point (13, 3.5) and corner 1 the notch at about (15.6, 10.4).
Shape Star(const Pen& p) {
  std::vector<float> points;
  for (int i = 0; i < 10; ++i) {
    const float a = float(i) * std::numbers::pi_v<float> / 5;
    const float r = i % 2 ? 4.4f : 10.5f;
    points.push_back(13 + r * std::sin(a));
    // The centre is at 14 and not 13 because the lower points reach down only 10.5 * cos(36°) =
    // 8.5. The star then spans 3.5 to 22.5, which is even about 13.
    points.push_back(14 - r * std::cos(a));
  }
  return p.Poly(std::move(points));
}

Shape Heart(const Pen& p) {
  // The discs overlap across x = 13, and the triangle's top edge at 12.2 is about as wide as both
  // discs at that height, so the sides run on into the point without a step.
  return Union(Union(p.Disc(8.8f, 10, 5), p.Disc(17.2f, 10, 5)),
               p.Poly({4.2f, 12.2f, 21.8f, 12.2f, 13, 22}));
}

// Also gives "thumbdown", by a half turn together with mirroring. The two amount to a flip from
// top to bottom, so the cuff stays on the left.
void Thumb(Pen& p) {
  p += p.Box(3, 12, 7, 23, 1);
  p += p.Box(9, 12, 21, 23, 3);
  p += p.Line(11.5f, 13, 13.5f, 5, 3.8f);
}

void Gear(Pen& p) {
  // The body's radius is 7.5 while the teeth run from 6 to 10, so each tooth is rooted inside the
  // body.
  p += p.Disc(13, 13, 7.5f);
  for (int i = 0; i < 8; ++i) {
    // Eight teeth, 45 degrees apart, counted clockwise from the top: tooth 0 points up to (13, 3)
    // and tooth 2 right to (23, 13).
    const float a = float(i) * std::numbers::pi_v<float> / 4;
    const float c = std::cos(a), s = std::sin(a);
    p += p.Line(13 + 6 * s, 13 - 6 * c, 13 + 10 * s, 13 - 10 * c, 3.6f);
  }
  p -= p.Disc(13, 13, 3);
}

using Draw = void (*)(Pen&);

// A design is drawn as the standard icon of its name.
struct Icon {
  // Must be a name that StdIconFromName knows and that no other row uses; DesignOf throws
  // otherwise.
  const char* name;
  // A plain function pointer, so the lambdas in the table can capture nothing and depend on the
  // pen alone.
  Draw draw;
  // Quarter turns clockwise, as the values of Turn count them. The pen applies them, so the draw
  // function itself always draws the unturned picture.
  int turn = kRight;
  bool mirrored = false;
};

// The rows may stand in any order, as DesignOf sorts them by name. A new row needs a standard icon
// to go with it, because the number of rows is checked against kStyleIconCount below.
const Icon kIcons[] = {
    {"left", [](Pen& p) { Chevron(p, kBold); }, kLeft},
    {"right", [](Pen& p) { Chevron(p, kBold); }, kRight},
    {"up", [](Pen& p) { Chevron(p, kBold); }, kUp},
    {"down", [](Pen& p) { Chevron(p, kBold); }, kDown},
    {"leftthin", [](Pen& p) { Chevron(p, kThin); }, kLeft},
    {"rightthin", [](Pen& p) { Chevron(p, kThin); }, kRight},
    {"upthin", [](Pen& p) { Chevron(p, kThin); }, kUp},
    {"downthin", [](Pen& p) { Chevron(p, kThin); }, kDown},
    {"righttriangle", SmallTriangle, kRight},
    {"lefttriangle", SmallTriangle, kLeft},
    {"uptriangle", SmallTriangle, kUp},
    {"downtriangle", SmallTriangle, kDown},
    {"add",
     [](Pen& p) {
       p += p.Line(13, 5, 13, 21, 3);
       p += p.Line(5, 13, 21, 13, 3);
     }},
    {"delete",
     [](Pen& p) {
       p += p.Line(4.5f, 6.5f, 21.5f, 6.5f, 2.2f);
       p += p.Path({10, 6, 10, 3.5f, 16, 3.5f, 16, 6}, 1.8f);
       p += p.Path({6.5f, 9, 8, 23, 18, 23, 19.5f, 9}, 2.2f);
       p += p.Line(11, 12, 11.3f, 19.5f, 1.7f);
       p += p.Line(15, 12, 14.7f, 19.5f, 1.7f);
     }},
    {"duplicate",
     [](Pen& p) {
       p += p.Frame(3, 3, 17, 17, 2, 2);
       // Clears the place of the front sheet from the back one. The cut starts at 8 and the front
       // sheet at 9.5, which leaves a gap of 1.5 between them.
       p -= p.Box(8, 8, 24, 24, 3);
       p += p.Box(9.5f, 9.5f, 23, 23, 2);
       // The plus sign is cut centred on 16.25, the middle of the front sheet's 9.5 to 23.
       p -= p.Line(16.25f, 12.5f, 16.25f, 20, 2);
       p -= p.Line(12.5f, 16.25f, 20, 16.25f, 2);
     }},
    {"report",
     [](Pen& p) {
       p += p.Edge(p.Poly({6, 3, 16, 3, 21, 8, 21, 23, 6, 23}), 2);
       p += p.Path({16, 3, 16, 8, 21, 8}, 1.6f);
       p += p.Line(9.5f, 12, 17.5f, 12, 1.6f);
       p += p.Line(9.5f, 15.5f, 17.5f, 15.5f, 1.6f);
       p += p.Line(9.5f, 19, 14.5f, 19, 1.6f);
     }},
    {"list",
     [](Pen& p) {
       for (float y : {6.5f, 13.0f, 19.5f}) {
         p += p.Disc(5, y, 1.9f);
         p += p.Line(10, y, 22, y, 2.2f);
       }
     }},
    {"eye",
     [](Pen& p) {
       // The eye's outline is the lens shared by two large discs. They overlap from y = 9 to 17
       // and meet at corners near x = 3.4 and 22.6.
       p += p.Edge(Intersect(p.Disc(13, 22.5f, 13.5f), p.Disc(13, 3.5f, 13.5f)), 2);
       p += p.Disc(13, 13, 3.4f);
     }},
    {"rotate-left", [](Pen& p) { p += p.ArcArrow(12.5f, 14, 8, 90, 355, true); }, kRight, true},
    {"rotate-right", [](Pen& p) { p += p.ArcArrow(12.5f, 14, 8, 90, 355, true); }},
    {"reorder",
     [](Pen& p) {
       p += p.Arrow(8.5f, 22, 8.5f, 3);
       p += p.Arrow(17.5f, 4, 17.5f, 23);
     }},
    {"sort",
     [](Pen& p) {
       p += p.Line(3.5f, 7, 8, 7, 2.4f);
       p += p.Line(3.5f, 13, 11, 13, 2.4f);
       p += p.Line(3.5f, 19, 14, 19, 2.4f);
       p += p.Arrow(19.5f, 22, 19.5f, 3.5f);
     }},
    {"sortdown",
     [](Pen& p) {
       p += p.Line(3.5f, 7, 14, 7, 2.4f);
       p += p.Line(3.5f, 13, 11, 13, 2.4f);
       p += p.Line(3.5f, 19, 8, 19, 2.4f);
       p += p.Arrow(19.5f, 4, 19.5f, 22.5f);
     }},
    {"minus", [](Pen& p) { p += p.Line(5, 13, 21, 13, 3); }},
    {"mul",
     [](Pen& p) {
       p += p.Line(7.5f, 7.5f, 18.5f, 18.5f, 3);
       p += p.Line(18.5f, 7.5f, 7.5f, 18.5f, 3);
     }},
    {"div",
     [](Pen& p) {
       p += p.Line(5, 13, 21, 13, 2.6f);
       p += p.Disc(13, 6.5f, 2.3f);
       p += p.Disc(13, 19.5f, 2.3f);
     }},
    {"close",
     [](Pen& p) {
       p += p.Line(5, 5, 21, 21, 2.2f);
       p += p.Line(21, 5, 5, 21, 2.2f);
     }},
    {"maximize",
     [](Pen& p) {
       p += p.Frame(4, 5, 22, 21, 1, 2);
       p += p.Box(4, 5, 22, 9.5f);
     }},
    {"unmaximize",
     [](Pen& p) {
       // Only the part of the back window that shows is drawn, as an open path that stops short of
       // the front window, so nothing has to be cut away.
       p += p.Path({9, 8, 9, 4, 22, 4, 22, 17, 18, 17}, 2);
       p += p.Frame(4, 9, 17, 22, 1, 2);
       p += p.Box(4, 9, 17, 12.5f);
     }},
    {"minimize", [](Pen& p) { p += p.Line(6, 19.5f, 20, 19.5f, 3); }},
    {"help",
     [](Pen& p) {
       p += p.Arc(13, 9, 5, -90, 135, 2.8f);
       // Starts where the arc ends: 135 degrees at radius 5 about (13, 9) is (16.5, 12.5).
       p += p.Path({16.5f, 12.5f, 13, 15, 13, 17}, 2.8f);
       p += p.Disc(13, 21.5f, 1.9f);
     }},
    {"collapse", DoubleChevron, kUp},
    {"collapseh", DoubleChevron, kLeft},
    {"fullscreen",
     [](Pen& p) {
       p += p.Path({4, 10, 4, 4, 10, 4});
       p += p.Path({16, 4, 22, 4, 22, 10});
       p += p.Path({22, 16, 22, 22, 16, 22});
       p += p.Path({10, 22, 4, 22, 4, 16});
     }},
    {"showpopup",
     [](Pen& p) {
       p += p.Frame(3, 6, 23, 20, 2, 2);
       p += p.Poly({8.5f, 11, 17.5f, 11, 13, 16});
     }},
    {"load",
     [](Pen& p) {
       p += p.Poly({3, 5, 9, 5, 11, 7, 19, 7, 19, 10, 6, 10, 3, 18});
       const Shape flap = p.Poly({6.5f, 11.5f, 24, 11.5f, 20, 21.5f, 2.5f, 21.5f});
       // The flap's outline is cut before the flap is filled; in the other order the cut would eat
       // the flap's own edge.
       p -= p.Edge(flap, 2);
       p += flap;
     }},
    {"save", Floppy},
    {"saveas",
     [](Pen& p) {
       // A second pen on the same picture at 0.72 of the size, which shrinks the floppy towards
       // the top left and leaves the lower right for the pencil.
       Pen small = p.Placed(0.72f, 0, 0);
       Floppy(small);
       // Clears a margin of 1.8 around the pencil so that it stands out from the floppy. Grow
       // knows nothing of the pen's grid, so the margin is converted by p.Length first.
       p -= Grow(PencilShape(p, 11, 24, 24, 11, 2.6f), p.Length(1.8f));
       p += PencilShape(p, 11, 24, 24, 11, 2.6f);
     }},
    {"download",
     [](Pen& p) {
       p += p.Arrow(13, 3, 13, 18);
       Tray(p);
     }},
    {"upload",
     [](Pen& p) {
       p += p.Arrow(13, 18, 13, 3);
       Tray(p);
     }},
    {"export",
     [](Pen& p) {
       p += p.Path({13, 4, 4, 4, 4, 22, 13, 22});
       p += p.Arrow(8.5f, 13, 23.5f, 13);
     }},
    {"import",
     [](Pen& p) {
       p += p.Path({13, 4, 22, 4, 22, 22, 13, 22});
       p += p.Arrow(2.5f, 13, 17.5f, 13);
     }},
    {"directory", Folder},
    {"directoryup",
     [](Pen& p) {
       Folder(p);
       // The arrow is cut out of the filled folder, so it has to follow Folder.
       p -= p.Arrow(13, 19.5f, 13, 9.5f, 2.5f, 6);
     }},
    {"drive",
     [](Pen& p) {
       p += p.Box(3, 8, 23, 18, 2);
       p -= p.Disc(18.5f, 13, 1.7f);
       p -= p.Line(6.5f, 13, 12.5f, 13, 1.8f);
     }},
    {"ok",
     [](Pen& p) {
       p += p.Path({5, 13.5f, 10.5f, 19, 21, 7}, kBold);
     }},
    {"cancel",
     [](Pen& p) {
       p += p.Ring(13, 13, 9, 2.4f);
       p += p.Line(9.5f, 9.5f, 16.5f, 16.5f, 2.4f);
       p += p.Line(16.5f, 9.5f, 9.5f, 16.5f, 2.4f);
     }},
    {"enable",
     [](Pen& p) {
       // The arc runs clockwise from 40 to 320 degrees and so leaves 80 degrees open at the top,
       // where the vertical bar passes through.
       p += p.Arc(13, 14, 8.5f, 40, 320, 2.6f);
       p += p.Line(13, 3, 13, 12, 2.6f);
     }},
    {"pencil", Pencil},
    {"selector",
     [](Pen& p) {
       p += p.Path({3, 8, 3, 3, 8, 3}, 2);
       p += p.Path({18, 3, 23, 3, 23, 8}, 2);
       p += p.Path({23, 18, 23, 23, 18, 23}, 2);
       p += p.Path({8, 23, 3, 23, 3, 18}, 2);
       p += p.Line(11, 3, 15, 3, 2);
       p += p.Line(11, 23, 15, 23, 2);
       p += p.Line(3, 11, 3, 15, 2);
       p += p.Line(23, 11, 23, 15, 2);
     }},
    {"eraser",
     [](Pen& p) {
       p += p.Edge(p.Poly({3, 16, 14, 5, 22, 13, 11, 24}), 2);
       // Fills exactly half of the outlined block: (8.5, 10.5) and (16.5, 18.5) are the midpoints
       // of its two long sides.
       p += p.Poly({3, 16, 8.5f, 10.5f, 16.5f, 18.5f, 11, 24});
     }},
    {"hand",
     [](Pen& p) {
       p += p.Box(7, 12, 20, 23.5f, 4);
       p += p.Line(8.5f, 14, 8.5f, 7, 2.6f);
       p += p.Line(12, 12, 12, 4, 2.6f);
       p += p.Line(15.5f, 12, 15.5f, 4.5f, 2.6f);
       p += p.Line(19, 13, 19, 7.5f, 2.6f);
       p += p.Line(8, 18, 3.5f, 13, 2.6f);
     }},
    {"aim",
     [](Pen& p) {
       p += p.Ring(13, 13, 7, 2);
       p += p.Line(13, 2, 13, 8, 2);
       p += p.Line(13, 18, 13, 24, 2);
       p += p.Line(2, 13, 8, 13, 2);
       p += p.Line(18, 13, 24, 13, 2);
       p += p.Disc(13, 13, 1.7f);
     }},
    {"arrow",
     [](Pen& p) {
       p +=
           p.Poly({7, 2.5f, 7, 21, 11.5f, 17, 14.5f, 23.5f, 17.5f, 22, 14.8f, 15.8f, 20.5f, 15.5f});
     }},
    {"undo", [](Pen& p) { p += p.ArcArrow(13, 15, 7, -90, 90, false); }},
    {"redo", [](Pen& p) { p += p.ArcArrow(13, 15, 7, -90, 90, false); }, kRight, true},
    {"snaphorizontal",
     [](Pen& p) {
       p += p.Line(3, 13, 23, 13, 2);
       p += p.Poly({8.5f, 3.5f, 17.5f, 3.5f, 13, 9.5f});
       p += p.Poly({8.5f, 22.5f, 17.5f, 22.5f, 13, 16.5f});
     }},
    {"snapvertical",
     [](Pen& p) {
       p += p.Line(13, 3, 13, 23, 2);
       p += p.Poly({3.5f, 8.5f, 3.5f, 17.5f, 9.5f, 13});
       p += p.Poly({22.5f, 8.5f, 22.5f, 17.5f, 16.5f, 13});
     }},
    {"grid",
     [](Pen& p) {
       p += p.Frame(3, 3, 23, 23, 1, 2);
       // The lines stand at the thirds of the frame: 3 + 20 / 3 = 9.67 and 3 + 40 / 3 = 16.33.
       for (float c : {9.67f, 16.33f}) {
         p += p.Line(c, 3, c, 23, 1.6f);
         p += p.Line(3, c, 23, c, 1.6f);
       }
     }},
    {"fadeout",
     [](Pen& p) {
       p += p.Poly({3, 4, 23, 21.5f, 3, 21.5f});
     }},
    {"fadein",
     [](Pen& p) {
       p += p.Poly({3, 21.5f, 23, 4, 23, 21.5f});
     }},
    {"lock", [](Pen& p) { Padlock(p, 13, 9.5f); }},
    {"unlock", [](Pen& p) { Padlock(p, 18, 6.5f); }},
    {"clipboardcopy",
     [](Pen& p) {
       p += p.Frame(9, 3, 22, 18, 1.5f, 2);
       // The cut is 1.5 larger than the front frame on every side, so the back frame breaks off
       // before it reaches the front one.
       p -= p.Box(2.5f, 6.5f, 18.5f, 24.5f, 2);
       p += p.Frame(4, 8, 17, 23, 1.5f, 2);
     }},
    {"clipboardpaste",
     [](Pen& p) {
       p += p.Frame(4, 5, 22, 23.5f, 2, 2);
       p += p.Box(8.5f, 2.5f, 17.5f, 7.5f, 1.5f);
       p += p.Line(8, 13, 18, 13, 1.8f);
       p += p.Line(8, 17.5f, 15, 17.5f, 1.8f);
     }},
    {"play", Play},
    {"mute",
     [](Pen& p) {
       Speaker(p);
       p += p.Line(15.5f, 10, 22, 16.5f, 2.2f);
       p += p.Line(22, 10, 15.5f, 16.5f, 2.2f);
     }},
    {"pause",
     [](Pen& p) {
       p += p.Box(6, 5, 11, 21, 1);
       p += p.Box(15, 5, 20, 21, 1);
     }},
    {"record", [](Pen& p) { p += p.Disc(13, 13, 8); }},
    {"start",
     [](Pen& p) {
       p += p.Box(5, 6, 8.5f, 20);
       p += p.Poly({21, 6, 9.5f, 13, 21, 20});
     }},
    {"stop", [](Pen& p) { p += p.Box(6, 6, 20, 20, 1.5f); }},
    {"repeat",
     [](Pen& p) {
       // The strokes end at 17 and 9, well before the arrow heads' positions at 23 and 3, so their
       // blunt ends stay hidden under the heads.
       p += p.Path({4, 15, 4, 7, 17, 7}, 2.2f);
       p += p.Head(23, 7, 1, 0, 6.5f);
       p += p.Path({22, 11, 22, 19, 9, 19}, 2.2f);
       p += p.Head(3, 19, -1, 0, 6.5f);
     }},
    {"rewindleft", Rewind, kLeft},
    {"rewindright", Rewind, kRight},
    {"nextsong", NextSong, kRight},
    {"prevsong", NextSong, kLeft},
    {"input",
     [](Pen& p) {
       Jack(p, 18.5f);
       p += p.Arrow(2, 13, 12, 13, 2.2f, 6);
     }},
    {"sidechain",
     [](Pen& p) {
       p += p.Arrow(3, 8, 23.5f, 8, 2.2f, 6);
       p += p.Path({3, 20, 14, 20}, 2.2f);
       p += p.Arrow(14, 20, 14, 10.5f, 2.2f, 6);
     }},
    {"output",
     [](Pen& p) {
       Jack(p, 7.5f);
       p += p.Arrow(14, 13, 24, 13, 2.2f, 6);
     }},
    {"invertphase",
     [](Pen& p) {
       p += p.Ring(13, 13, 7, 2.2f);
       p += p.Line(6, 22, 20, 4, 2.2f);
     }},
    {"panic",
     [](Pen& p) {
       p += p.Poly({13, 2.5f, 24.5f, 22.5f, 1.5f, 22.5f});
       p -= p.Line(13, 9.5f, 13, 15.5f, 2.6f);
       p -= p.Disc(13, 19, 1.6f);
     }},
    {"sound",
     [](Pen& p) {
       Speaker(p);
       // Both waves are centred on 90 degrees, so they open to the right, away from the cone.
       p += p.Arc(13, 13, 4.5f, 45, 135, 2);
       p += p.Arc(13, 13, 8.5f, 40, 140, 2);
     }},
    {"zoomin",
     [](Pen& p) {
       Magnifier(p);
       p += p.Line(8, 11, 14, 11, 2);
       p += p.Line(11, 8, 11, 14, 2);
     }},
    {"zoomout",
     [](Pen& p) {
       Magnifier(p);
       p += p.Line(8, 11, 14, 11, 2);
     }},
    {"zoomdefault",
     [](Pen& p) {
       Magnifier(p);
       p += p.Box(9, 9, 13, 13);
     }},
    {"parallel",
     [](Pen& p) {
       p += p.Disc(3.5f, 13, 2.3f);
       p += p.Disc(22.5f, 13, 2.3f);
       p += p.Path({3.5f, 13, 8, 6.5f, 18, 6.5f, 22.5f, 13}, 2);
       p += p.Path({3.5f, 13, 8, 19.5f, 18, 19.5f, 22.5f, 13}, 2);
     }},
    {"serial",
     [](Pen& p) {
       for (float x : {2.0f, 10.25f, 18.5f})
         p += p.Box(x, 9.5f, x + 5.5f, 16.5f, 1);
       p += p.Line(2, 13, 24, 13, 1.6f);
     }},
    {"swap",
     [](Pen& p) {
       p += p.Arrow(3, 8.5f, 23, 8.5f);
       p += p.Arrow(23, 17.5f, 3, 17.5f);
     }},
    {"feedback",
     [](Pen& p) {
       p += p.Arrow(2, 7, 24, 7, 2.2f, 6);
       p += p.Path({19, 7, 19, 19, 7, 19}, 2.2f);
       p += p.Arrow(7, 19, 7, 9.5f, 2.2f, 6);
     }},
    {"bullet1", [](Pen& p) { p += p.Disc(13, 13, 4.5f); }},
    {"bullet2", [](Pen& p) { p += p.Ring(13, 13, 4, 2.2f); }},
    {"bullet3", [](Pen& p) { p += p.Box(9, 9, 17, 17); }},
    {"checkboxoff", CheckBox},
    {"checkboxon",
     [](Pen& p) {
       CheckBox(p);
       p += p.Path({8, 13, 11.5f, 16.5f, 18, 9.5f}, 2.6f);
     }},
    {"checkboxgrayed",
     [](Pen& p) {
       CheckBox(p);
       p += p.Box(8.5f, 8.5f, 17.5f, 17.5f, 1);
     }},
    {"www",
     [](Pen& p) {
       p += p.Ring(13, 13, 9.8f, 1.8f);
       // The meridians are the edge of two overlapping discs: the lens spans x from 9 to 17 and
       // its corners, near y = 3.5 and 22.5, touch the globe's ring.
       p += p.Edge(Intersect(p.Disc(3.7f, 13, 13.3f), p.Disc(22.3f, 13, 13.3f)), 1.6f);
       p += p.Line(3.5f, 13, 22.5f, 13, 1.6f);
       p += p.Line(5, 8, 21, 8, 1.4f);
       p += p.Line(5, 18, 21, 18, 1.4f);
     }},
    {"mail",
     [](Pen& p) {
       p += p.Frame(3, 6, 23, 20, 1.5f, 2);
       p += p.Path({4, 7.5f, 13, 14, 22, 7.5f}, 2);
     }},
    {"message",
     [](Pen& p) {
       p += p.Box(3, 4, 23, 17.5f, 3.5f);
       p += p.Poly({7, 16, 7, 23, 13.5f, 16});
       for (float x : {8.5f, 13.0f, 17.5f})
         p -= p.Disc(x, 10.75f, 1.6f);
     }},
    {"phone",
     [](Pen& p) {
       p += p.Box(7, 2, 19, 24, 2.5f);
       p -= p.Box(9, 5, 17, 18.5f);
       p -= p.Disc(13, 21.3f, 1.2f);
     }},
    {"video",
     [](Pen& p) {
       p += p.Box(2, 7, 17, 19, 2);
       p += p.Poly({16, 13, 24, 7.5f, 24, 18.5f});
     }},
    {"audio",
     [](Pen& p) {
       // Half heights: each bar reaches this far both above and below the middle line at 13.
       const float heights[] = {2.5f, 6, 9.5f, 5, 8, 3};
       for (int i = 0; i < 6; ++i) {
         const float x = 3.5f + 3.8f * float(i);
         p += p.Line(x, 13 - heights[i], x, 13 + heights[i], 2.2f);
       }
     }},
    {"midi",
     [](Pen& p) {
       p += p.Ring(13, 13, 9.8f, 2);
       // The five pins sit on a half circle, in degrees clockwise from the top: -90 gives (7.7,
       // 13.5), 0 gives (13, 8.2) and 90 gives (18.3, 13.5).
       for (float a : {-90.0f, -45.0f, 0.0f, 45.0f, 90.0f}) {
         const float r = a * std::numbers::pi_v<float> / 180;
         p += p.Disc(13 + 5.3f * std::sin(r), 13.5f - 5.3f * std::cos(r), 1.5f);
       }
       p += p.Box(11.5f, 19.5f, 14.5f, 22.5f);
     }},
    {"facebook",
     [](Pen& p) {
       p += p.Box(3, 3, 23, 23, 4);
       // The stem runs down to 23, the lower edge of the box, so the cut letter is open at the
       // bottom.
       p -= p.Path({19, 7.5f, 16.5f, 7.5f, 14.5f, 9.5f, 14.5f, 23}, 2.8f);
       p -= p.Line(11, 13.5f, 18.5f, 13.5f, 2.4f);
     }},
    {"twitter",
     [](Pen& p) {
       p += Intersect(p.Disc(11, 9, 12), p.Disc(13, 17, 7));
       p += p.Disc(18.5f, 9.5f, 3.8f);
       p += p.Poly({20, 6.5f, 25, 5.5f, 21.5f, 10});
       p += p.Poly({9, 12, 2.5f, 6, 4, 15});
       p -= p.Disc(19, 8.5f, 0.9f);
     }},
    {"youtube",
     [](Pen& p) {
       p += p.Box(2, 5, 24, 21, 5);
       p -= p.Poly({10.5f, 9, 18, 13, 10.5f, 17});
     }},
    {"thumbup", Thumb},
    {"thumbdown", Thumb, kLeft, true},
    {"starfull", [](Pen& p) { p += Star(p); }},
    {"starempty", [](Pen& p) { p += p.Edge(Star(p), 1.8f); }},
    {"heartfull", [](Pen& p) { p += Heart(p); }},
    {"heartempty", [](Pen& p) { p += p.Edge(Heart(p), 1.8f); }},
    {"presets",
     [](Pen& p) {
       p += p.Box(3, 12, 23, 22.5f, 2);
       p += p.Line(5, 8.5f, 21, 8.5f, 2);
       p += p.Line(7.5f, 4.5f, 18.5f, 4.5f, 2);
     }},
    {"randomize",
     [](Pen& p) {
       p += p.Box(3, 3, 23, 23, 4);
       const float dots[][2] = {{8, 8}, {18, 8}, {13, 13}, {8, 18}, {18, 18}};
       for (const auto& dot : dots)
         p -= p.Disc(dot[0], dot[1], 2);
     }},
    {"process",
     [](Pen& p) {
       p += p.Poly({15.5f, 2, 5, 15, 12, 15, 10, 24, 21, 10.5f, 14, 10.5f, 17.5f, 2});
     }},
    {"settings", Gear},
    {"menu",
     [](Pen& p) {
       for (float y : {6.5f, 13.0f, 19.5f})
         p += p.Line(5, y, 21, y, 2.6f);
     }},
    {"reset",
     [](Pen& p) {
       p += p.ArcArrow(13, 13, 8, 30, 320, true, 2.2f);
       p += p.Disc(13, 13, 2);
     }},
    {"meters",
     [](Pen& p) {
       const float tops[] = {10, 4, 14};
       for (int i = 0; i < 3; ++i) {
         const float x = 6 + 7 * float(i);
         p += p.Box(x - 2.5f, tops[i], x + 2.5f, 23);
       }
       // Cuts the finished bars into segments at y = 19.5, 16, 12.5, 9 and 5.5. The lines cross
       // the full grid width, so the segments of all three bars line up.
       for (float y = 19.5f; y > 4; y -= 3.5f)
         p -= p.Line(0, y, 26, y, 1);
     }},
    {"metervu",
     [](Pen& p) {
       p += p.Arc(13, 19, 10, -60, 60, 2);
       // The needle is about 10.7 long and the scale's radius is 10, so its tip just crosses the
       // scale, some 28 degrees right of the middle.
       p += p.Line(13, 19, 18, 9.5f, 2);
       p += p.Disc(13, 19, 2.3f);
       p += p.Line(3, 23, 23, 23, 1.6f);
     }},
    {"analyse",
     [](Pen& p) {
       const float tops[] = {14, 8.5f, 5, 8, 12, 15.5f, 18.5f};
       for (int i = 0; i < 7; ++i) {
         const float x = 3.5f + 3.2f * float(i);
         p += p.Box(x - 1.1f, tops[i], x + 1.1f, 23);
       }
     }},
    {"normalize",
     [](Pen& p) {
       p += p.Line(3, 3.5f, 23, 3.5f, 2);
       p += p.Arrow(8, 23, 8, 7.5f, 2.4f, 6);
       p += p.Arrow(18, 23, 18, 7.5f, 2.4f, 6);
       p += p.Line(3, 23, 23, 23, 1.6f);
     }},
    {"search",
     [](Pen& p) {
       p += p.Ring(11, 11, 7.2f, 2.8f);
       p += p.Line(16.5f, 16.5f, 22.5f, 22.5f, 4);
     }},
    {"dragndrop",
     [](Pen& p) {
       p += p.Arrow(13, 13, 13, 2.5f, 2.2f, 6);
       p += p.Arrow(13, 13, 13, 23.5f, 2.2f, 6);
       p += p.Arrow(13, 13, 2.5f, 13, 2.2f, 6);
       p += p.Arrow(13, 13, 23.5f, 13, 2.2f, 6);
     }},
    {"keyboard",
     [](Pen& p) {
       p += p.Frame(2, 4, 24, 22, 1, 1.8f);
       // Full height, as no black key stands on this border; the other two borders begin at 14,
       // just under the black keys' ends at 14.5.
       p += p.Line(18.5f, 4, 18.5f, 22, 1.6f);
       for (float x : {7.5f, 13.0f})
         p += p.Box(x - 2, 4, x + 2, 14.5f);
       p += p.Line(7.5f, 14, 7.5f, 22, 1.4f);
       p += p.Line(13, 14, 13, 22, 1.4f);
     }},
    {"tap",
     [](Pen& p) {
       p += p.Disc(13, 13, 3.2f);
       p += p.Ring(13, 13, 6.8f, 1.7f);
       p += p.Ring(13, 13, 10.5f, 1.7f);
     }},
    {"eq",
     [](Pen& p) {
       const float knobs[] = {16, 8, 13};
       for (int i = 0; i < 3; ++i) {
         const float x = 6 + 7 * float(i);
         p += p.Line(x, 3, x, 23, 1.6f);
         p += p.Box(x - 3, knobs[i] - 2, x + 3, knobs[i] + 2, 1);
       }
     }},
    {"graph",
     [](Pen& p) {
       p += p.Path({3, 3, 3, 23, 23, 23}, 2);
       p += p.Path({6.5f, 18, 10, 11, 14, 15, 18, 6.5f, 22.5f, 9}, 2);
     }},
    {"clock",
     [](Pen& p) {
       p += p.Ring(13, 13, 9.5f, 2.2f);
       p += p.Path({13, 7, 13, 13, 17.5f, 15.5f}, 2.2f);
     }},
    {"layout",
     [](Pen& p) {
       p += p.Frame(3, 3, 23, 23, 1.5f, 2);
       p += p.Line(3, 9, 23, 9, 2);
       p += p.Line(10.5f, 9, 10.5f, 23, 2);
     }},
    {"morphing",
     [](Pen& p) {
       p += p.Disc(7.5f, 7.5f, 5);
       p += p.Box(13.5f, 13.5f, 23.5f, 23.5f, 1);
       p += p.Arrow(14, 5, 20.5f, 10.5f, 2, 5);
       p += p.Arrow(12, 21, 5.5f, 15.5f, 2, 5);
     }},
    {"network",
     [](Pen& p) {
       p += p.Line(13, 5, 5, 20, 1.8f);
       p += p.Line(13, 5, 21, 20, 1.8f);
       p += p.Line(5, 20, 21, 20, 1.8f);
       p += p.Disc(13, 5, 3.2f);
       p += p.Disc(5, 20, 3.2f);
       p += p.Disc(21, 20, 3.2f);
     }},
    {"link",
     [](Pen& p) {
       p += p.Edge(p.Pill(6.5f, 19.5f, 11, 15, 3.8f), 2);
       p += p.Edge(p.Pill(15, 11, 19.5f, 6.5f, 3.8f), 2);
       p += p.Line(10.5f, 15.5f, 15.5f, 10.5f, 2);
     }},
    {"bypass",
     [](Pen& p) {
       p += p.Frame(9.5f, 14, 16.5f, 21, 1, 1.8f);
       p += p.Line(2, 17.5f, 9.5f, 17.5f, 2);
       p += p.Line(16.5f, 17.5f, 24, 17.5f, 2);
       // The arc's ends, at x = 13 - 8 and 13 + 8 on y = 17.5, land on the two signal lines, so
       // the path visibly leads around the box.
       p += p.Arc(13, 17.5f, 8, -90, 90, 2);
     }},
    {"user",
     [](Pen& p) {
       p += p.Disc(13, 8, 4.8f);
       // The shoulders are the top of a large disc, cut off flat at 23.5 by intersecting it with a
       // box.
       p += Intersect(p.Disc(13, 25, 10.5f), p.Box(0, 0, 26, 23.5f));
     }},
    {"signal",
     [](Pen& p) {
       const float pi = std::numbers::pi_v<float>;
       // One full sine period over the 20 units from x = 3 to 23. The sign is negative because y
       // runs down: the crest at x = 8 is at y = 6 and the trough at x = 18 is at y = 20.
       auto y = [pi](float x) { return 13 - 7 * std::sin(2 * pi * (x - 3) / 20); };
       // Twenty straight pieces, each starting where the last one ended. The whole numbers are
       // exact in float, so the loop ends precisely at 23.
       for (float x = 3; x < 23; x += 1)
         p += p.Line(x, y(x), x + 1, y(x + 1), 2.2f);
     }},
    {"pin",
     [](Pen& p) {
       // The triangle starts at 13.5 because tangents from the point (13, 24) touch the disc at
       // that height, about 6 to either side. Its sides therefore continue the circle without a
       // kink.
       p += Union(p.Disc(13, 10, 7), p.Poly({7.2f, 13.5f, 18.8f, 13.5f, 13, 24}));
       p -= p.Disc(13, 10, 2.8f);
     }},
    {"bell",
     [](Pen& p) {
       p += Union(p.Disc(13, 10.5f, 6), p.Box(7, 10.5f, 19, 18));
       p += p.Poly({3.5f, 19.5f, 22.5f, 19.5f, 19, 16, 7, 16});
       p += p.Disc(13, 22, 2.2f);
       p += p.Disc(13, 3.8f, 1.6f);
     }},
    {"stepsequencer",
     [](Pen& p) {
       const bool on[2][4] = {{true, false, true, false}, {false, true, false, true}};
       for (int row = 0; row < 2; ++row)
         for (int column = 0; column < 4; ++column) {
           // Columns start at 2, 8, 14 and 20 and rows at 6 and 14. With cells of 4.5 by 6, that
           // leaves gaps of 1.5 across and 2 down.
           const float x = 2 + 6 * float(column), y = 6 + 8 * float(row);
           if (on[row][column])
             p += p.Box(x, y, x + 4.5f, y + 6, 0.8f);
           else
             p += p.Frame(x, y, x + 4.5f, y + 6, 0.8f, 1.4f);
         }
     }},
};

// Together with the check for doubles in DesignOf this ensures full coverage: as many rows as
// icons, with no two on the same index, leave no index without a design.
static_assert(std::size(kIcons) == kStyleIconCount);

// The design of each standard icon, in the order of the icon names; every
// design names a standard icon of its own.
const Icon& DesignOf(int32_t index) {
  // Built once, on the first call. If a bad name makes the initialiser throw, the static stays
  // uninitialised and the next call tries again.
  static const std::vector<const Icon*> designs = [] {
    std::vector<const Icon*> byIndex(kStyleIconCount, nullptr);
    for (const Icon& icon : kIcons) {
      // A negative result means that the name is unknown. Any other is used directly as an index,
      // so it has to be below kStyleIconCount.
      const int32_t standard = StdIconFromName(NString::FromAnsi(icon.name));
      if (standard < 0 || byIndex[standard])
        throw std::runtime_error(std::string("the icon design \"") + icon.name +
                                 "\" names no standard icon of its own");
      // Pointing into the table is sound, as kIcons is constant and lives as long as the program.
      byIndex[standard] = &icon;
    }
    return byIndex;
  }();
  // The index is not checked here; callers must keep it from 0 to kStyleIconCount - 1.
  return *designs[index];
}

} // namespace

// Returns size * size bytes, one alpha value per pixel, row by row from y = 0. Colour is dropped,
// so the result is a pure mask. The size must not be negative, and the index must be that of a
// standard icon.
std::vector<uint8_t> DrawStyleIcon(int32_t index, int32_t size) {
  ImageCanvas canvas(size, size);
  const Icon& icon = DesignOf(index);
  // Turning and mirroring are set on the pen before drawing, so the canvas needs no rotation
  // afterwards and the strokes are drawn directly in their final place.
  IconPen pen = IconPen(canvas).Turned(icon.turn, icon.mirrored);
  icon.draw(pen);
  // The size is widened to size_t before multiplying, so the product is not computed in 32 bits on
  // a 64-bit platform.
  std::vector<uint8_t> coverage(size_t(size) * size);
  for (int32_t y = 0; y < size; ++y)
    for (int32_t x = 0; x < size; ++x)
      coverage[x + size_t(y) * size] = canvas.Alpha(x, y);
  return coverage;
}
