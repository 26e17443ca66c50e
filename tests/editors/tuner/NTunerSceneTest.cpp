// The scenes of the tuner: the single-note view of a slightly sharp A4 and
// the multi-string view of a strummed chord with D3 20 cents flat and G3 10 cents sharp,
// both in their own fonts, painted by their window's painter through the
// software drawer, written as PNGs under the build folder and compared with
// the committed references.

#include <gtest/gtest.h>

#include "editors/tuner/TunerFixture.h"

#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA EDITORS_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

using namespace tunertest;

class NTunerSceneTest : public TunerTest {
protected:
  void PaintScene(const char* name) {
    control->StyleElement = 1;
    control->Pos = {0, 0};
    control->Size = {400, 200};
    Layout(*window);
    NBitmap scene;
    scene.Create(400, 200);
    scene.Fill(0xFFF4F4F0u);
    NDrawerToNBitmap painter(&scene);
    Paint(*window, painter);
    ExpectSceneMatchesReference(name, scene, 8, 60);
  }
};

TEST_F(NTunerSceneTest, SingleNoteViewPaintsAsTheReferenceShows) {
  control->DisplayFlags = NTunerDisplay::kOwnFonts | NTunerDisplay::kMultiStringOff;
  Feed(Strings({69.12}, 1.0));
  PaintScene("tuner-single");
}

TEST_F(NTunerSceneTest, MultiStringViewPaintsAsTheReferenceShows) {
  control->DisplayFlags = NTunerDisplay::kOwnFonts;
  Feed(Strings({40, 45, 50 - 0.2, 55 + 0.1, 59, 64}, 1.0));
  PaintScene("tuner-strings");
}

} // namespace
