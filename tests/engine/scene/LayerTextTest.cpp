// The 3-D text layer's layout and meshes, on the generated fonts, without GL.
#include "LayerText.h"
#include "VectorFonts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class LayerTextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { LoadVectorFonts(); }

    // A layer built once with key frame 0's values current.
    static std::unique_ptr<TLayerText> Built(const QString& text, TLayerTextAlignment alignment,
                                             const std::function<void(TLayerText&)>& setup = {}) {
        auto layer = std::make_unique<TLayerText>();
        layer->fText = text;
        layer->fAlignment = alignment;
        if (setup) setup(*layer);
        layer->createGeometry(true);
        return layer;
    }
    static double Advance(const TLayerText& l, QChar c) {
        return l.Font.FindSymbol(c.unicode())->Metrics.gmCellIncX * l.fScaleCharX;
    }
    static TAABB2 Box6() {
        TAABB2 b;
        b.min = {-3, -3};
        b.max = {3, 3};
        return b;
    }
};

} // namespace

TEST_F(LayerTextTest, DefaultFontIsTheFirstLoaded) {
    // Asking for the default reads the fonts the start-up listed.
    EXPECT_EQ(TLayerText().fFont, QStringLiteral("Liberation Sans"));
    EXPECT_FALSE(VectorFonts.Fonts.empty());
}

TEST_F(LayerTextTest, EmptyTextOrUnknownFontBuildsNothing) {
    for (auto setup :
         {std::function<void(TLayerText&)>([](TLayerText&) {}),
          std::function<void(TLayerText&)>([](TLayerText& l) { l.fFont = QStringLiteral("None"); })}) {
        auto l = Built(QString(), TLayerTextAlignmentCenter, setup);
        EXPECT_TRUE(l->geom.vertices.empty());
        EXPECT_TRUE(l->mGeomZ.vertices.empty());
        EXPECT_FALSE(l->aabb.valid());
        EXPECT_TRUE(l->mWasCreate);
    }
    auto unknown = Built(QStringLiteral("Hi"), TLayerTextAlignmentCenter,
                         [](TLayerText& l) { l.fFont = QStringLiteral("x"); });
    EXPECT_TRUE(unknown->geom.vertices.empty());
}

TEST_F(LayerTextTest, RightAlignedLineEndsAtTheBoxWidth) {
    for (const QString& text : {QStringLiteral("AW"), QStringLiteral("W")}) {
        auto l = Built(text, TLayerTextAlignmentRight);
        const qsizetype n = text.size();
        EXPECT_NEAR(l->MoveSymbol[size_t(n - 1)].x + Advance(*l, text.back()), 6.0, 1e-4) << qPrintable(text);
        // The placement carries the text centre's offset from the box centre.
        EXPECT_NEAR(l->fTranslateX, (l->fMoveAllX - 6) / 2, 1e-6);
        EXPECT_GT(l->fTranslateX, 0);
        // The meshes are centred on 0.
        EXPECT_NEAR(l->aabb.min.x + l->aabb.max.x, 0, 1e-4);
    }
}

TEST_F(LayerTextTest, CentredLinesAreEachCentredOnTheirOwnWidth) {
    const QString text = QStringLiteral("WW\rI");
    auto l = Built(text, TLayerTextAlignmentCenter, [](TLayerText& t) { t.fSpacingY = 1.5; });
    const double w1 = 2 * Advance(*l, 'W'), w2 = Advance(*l, 'I');
    EXPECT_NEAR(l->MoveSymbol[0].x, (6 - w1) / 2, 1e-4);
    EXPECT_NEAR(l->MoveSymbol[1].x, (6 - w1) / 2 + w1 / 2, 1e-4);
    EXPECT_NEAR(l->MoveSymbol[3].x, (6 - w2) / 2, 1e-4);
    EXPECT_NEAR(l->MoveSymbol[0].y, 0, 1e-6);
    // The glyph height of the text is fHigh / 128 units; lines are that times the spacing apart.
    EXPECT_NEAR(l->MoveSymbol[3].y, 60.0 / 128 * 1.5, 1e-3);
}

TEST_F(LayerTextTest, UnderlineAddsABarWithWallsButNoBorder) {
    auto plain = Built(QStringLiteral("ab"), TLayerTextAlignmentSimple);
    auto under =
        Built(QStringLiteral("ab"), TLayerTextAlignmentSimple, [](TLayerText& l) { l.fUnderline = true; });
    EXPECT_EQ(under->geom.vertices.size(), plain->geom.vertices.size() + 8);
    EXPECT_EQ(under->geom.indices.size(), plain->geom.indices.size() + 12);
    // Top and bottom edge of each bar: two walls of two triangles each.
    EXPECT_EQ(under->mGeomZ.indices.size(), plain->mGeomZ.indices.size() + 2 * 2 * 6);
    EXPECT_EQ(under->mGeomZAlias.indices.size(), plain->mGeomZAlias.indices.size());
    EXPECT_EQ(under->mGeomBorder.indices.size(), plain->mGeomBorder.indices.size());
    // The bar reaches 7 glyph units under the baseline ("ab" only just crosses it).
    const double grow = (under->aabb.max.y - under->aabb.min.y) - (plain->aabb.max.y - plain->aabb.min.y);
    EXPECT_GT(grow, 5 * under->fScaleCharY);
    EXPECT_LT(grow, 7.01 * under->fScaleCharY);
}

TEST_F(LayerTextTest, FormsAreFlatAtZeroAndTheWaveMakesOnePeriod) {
    for (TLayerTextForm form : {TLayerTextFormSin, TLayerTextFormVipukl, TLayerTextFormIzgib}) {
        auto l = Built(QStringLiteral("Wave"), TLayerTextAlignmentCenter, [&](TLayerText& t) {
            t.fForm = form;
            t.SetKeyFrameValue(KeyFrameValueFormValue2, 0);
        });
        for (size_t i = 0; i < l->geom.vertices.size(); ++i)
            ASSERT_FLOAT_EQ(l->geom.vertices[i].position.y, l->fGeom[i].y);
    }
    auto wave = Built(QStringLiteral("Wave"), TLayerTextAlignmentCenter, [](TLayerText& t) {
        t.fForm = TLayerTextFormSin;
        t.SetKeyFrameValue(KeyFrameValueFormValue1, 2 * M_PI);
        t.SetKeyFrameValue(KeyFrameValueFormValue2, 0.5);
    });
    const TAABB2& box = wave->fAabbText;
    double atQuarter = 0, atThreeQuarters = 0;
    for (size_t i = 0; i < wave->geom.vertices.size(); ++i) {
        const double t = (wave->fGeom[i].x - box.min.x) / (box.max.x - box.min.x);
        const double dy = wave->geom.vertices[i].position.y - wave->fGeom[i].y;
        if (t < 0.01 || t > 0.99) {
            EXPECT_NEAR(dy, 0, 0.04);
        }
        if (std::abs(t - 0.25) < 0.02) atQuarter = dy;
        if (std::abs(t - 0.75) < 0.02) atThreeQuarters = dy;
    }
    EXPECT_NEAR(atQuarter, 0.5, 0.01);
    EXPECT_NEAR(atThreeQuarters, -0.5, 0.01);
}

TEST_F(LayerTextTest, ValueChangesPatchAndOnlyABoxChangeRebuilds) {
    auto l = Built(QStringLiteral("Hi"), TLayerTextAlignmentCenter);
    const TAABB2 box = Box6();
    l->updateGeometry(0, box, 0, 0, 1, 0, 0);
    const int builds = l->buildCount();
    l->SetKeyFrameValue(KeyFrameValueColorX, 0.25);
    l->update(0, 0, 1);
    l->updateGeometry(0, box, 0, 0, 1, 0, 0);
    EXPECT_EQ(l->buildCount(), builds);
    EXPECT_FLOAT_EQ(l->geom.vertices[0].color.x, 0.25f);
    EXPECT_FLOAT_EQ(l->mGeomZ.vertices[0].color.x, 0.7f); // the sides keep their colour

    TAABB2 nudged = box;
    nudged.max.x += 0.00005f;
    l->updateGeometry(0, nudged, 0, 0, 1, 0, 0);
    EXPECT_EQ(l->buildCount(), builds);
    nudged.max.x = box.max.x + 0.001f;
    l->updateGeometry(0, nudged, 0, 0, 1, 0, 0);
    EXPECT_EQ(l->buildCount(), builds + 1);
    EXPECT_NEAR(l->fScaleX, 6.001, 1e-5);
}

TEST_F(LayerTextTest, BorderIsABandAroundEveryContour) {
    auto thin = Built(QStringLiteral("O"), TLayerTextAlignmentCenter);
    auto thick = Built(QStringLiteral("O"), TLayerTextAlignmentCenter,
                       [](TLayerText& t) { t.SetKeyFrameValue(KeyFrameValueBorder, 6); });
    ASSERT_FALSE(thick->mGeomBorder.indices.empty());
    // Width 0 gives no extent; a band of 5 glyph units widens the box by about that on each side.
    const double grow = (thick->aabb.max.x - thick->aabb.min.x) - (thin->aabb.max.x - thin->aabb.min.x);
    EXPECT_NEAR(grow, 2 * 5 * thick->fScaleCharX, 2 * 5 * thick->fScaleCharX * 0.2);
}

// A height of 60 makes the text's glyph range 60 / 128 units high. Lit by the
// default light (phi 30, theta -50 degrees), the face, turned to the viewer,
// takes the share cos 30 / |(cos 50 sin 30, sin 50, cos 30)| = 0.7217 of its colour.
TEST_F(LayerTextTest, HeightAndLightOfTheFace) {
    auto plain = Built(QStringLiteral("Hg"), TLayerTextAlignmentCenter);
    EXPECT_NEAR(plain->aabb.max.y - plain->aabb.min.y, 60.0 / 128, 1e-4);
    EXPECT_FLOAT_EQ(plain->geom.vertices[0].color.x, 1);

    auto lit =
        Built(QStringLiteral("Hg"), TLayerTextAlignmentCenter, [](TLayerText& l) { l.fUseLighting = true; });
    const double d30 = M_PI / 6, d50 = 50 * M_PI / 180;
    const double share = std::cos(d30) / std::sqrt(std::pow(std::cos(d50) * std::sin(d30), 2) +
                                                   std::pow(std::sin(d50), 2) + std::pow(std::cos(d30), 2));
    EXPECT_NEAR(share, 0.7217, 1e-4);
    for (size_t i = 0; i < lit->geom.vertices.size(); i += 7) {
        EXPECT_NEAR(lit->geom.vertices[i].color.x, share, 1e-5) << i;
        EXPECT_FLOAT_EQ(lit->geom.vertices[i].color.w, 1) << i;
    }
}
