// Flat text sources: the data string (every field, defaults of missing
// values, strings that are not text data) and the choice of the font height
// that makes the picture fit 2048 x 2048 in video and preview mode, also for
// a text that can never fit.
#include "TextData.h"

#include "SourceDataUtils.h"
#include "TestSupport.h"
#include "VeyProjectFile.h"

#include <gtest/gtest.h>

namespace {

// Compares through the getters with EXPECT, so one run reports each field that differs. Floats get
// the tolerant comparison because they travel as text. A field added to TTextData needs a line
// here and a value in the round trip test, or its loss goes unnoticed.
void expectSameFields(const TTextData& a, const TTextData& b) {
    EXPECT_EQ(a.Text(), b.Text());
    EXPECT_EQ(a.FontName(), b.FontName());
    EXPECT_FLOAT_EQ(a.FontHeight(), b.FontHeight());
    EXPECT_EQ(a.FontStyle(), b.FontStyle());
    EXPECT_EQ(a.CoreHAlign(), b.CoreHAlign());
    EXPECT_EQ(a.CoreVAlign(), b.CoreVAlign());
    EXPECT_EQ(a.ShadowEnable(), b.ShadowEnable());
    EXPECT_EQ(a.FillMode(), b.FillMode());
    EXPECT_EQ(a.FillSolid(), b.FillSolid());
    EXPECT_EQ(a.FillGradient().Color1(), b.FillGradient().Color1());
    EXPECT_EQ(a.FillGradient().Color2(), b.FillGradient().Color2());
    EXPECT_EQ(a.FillGradient().Style(), b.FillGradient().Style());
    EXPECT_EQ(a.FillTextureName(), b.FillTextureName());
    EXPECT_EQ(a.FillTextureSize(), b.FillTextureSize());
    EXPECT_EQ(a.ContureEnable(), b.ContureEnable());
    EXPECT_FLOAT_EQ(a.ContureLength(), b.ContureLength());
    EXPECT_EQ(a.ContureColor(), b.ContureColor());
    EXPECT_FLOAT_EQ(a.CoreAngle(), b.CoreAngle());
}

} // namespace

TEST(TextData, DataStringRoundTripsEveryField) {
    TTextData t;
    // The values differ from the defaults the next test expects, such as Arial, texture size 12
    // and an opaque black fill, so a field that is dropped on the way shows up. The text adds
    // non-Latin letters, markup characters, quotes and a line break.
    t.SetText(QStringLiteral("Привет <world> & \"you\"\nsecond line"));
    t.SetFontName(QStringLiteral("DejaVu Serif"));
    t.SetFontHeight(41.5f);
    t.SetFontStyle(fsBold | fsUnderline);
    t.SetCoreHAlign(tahRight);
    t.SetCoreVAlign(tavTop);
    t.SetShadowEnable(true);
    t.SetFillMode(tfmGradient);
    t.SetFillSolid(0x80112233u);
    t.FillGradient().SetColor1(0xFF00FF00u);
    t.FillGradient().SetColor2(0x10FF0000u);
    t.FillGradient().SetStyle(gsDiamond);
    t.SetFillTextureName(QStringLiteral("/tex/a.jpg"));
    t.SetFillTextureSize(33);
    t.SetContureEnable(true);
    t.SetContureLength(2.25f);
    t.SetContureColor(0xFFABCDEFu);
    t.SetCoreAngle(-12.5f);
    // 41.5, 2.25 and -12.5 have fractions, so a separator mismatch between writing and reading
    // would change them.
    for (const QChar sep : {QChar('.'), QChar(',')}) {
        const QChar saved = TProjectFile::DecimalSeparator();
        TProjectFile::SetDecimalSeparator(sep);
        const QString str = t.SaveToString();
        EXPECT_TRUE(str.startsWith(QStringLiteral("**ot**?xml")));
        EXPECT_EQ(DataStringKind(str), TDataStringKind::Text);
        TTextData back;
        EXPECT_TRUE(back.LoadFromString(str));
        expectSameFields(back, t);
        // Saving the loaded copy must give the same string, so repeated saves cause no drift.
        EXPECT_EQ(back.SaveToString(), str);
        TProjectFile::SetDecimalSeparator(saved);
    }
}

TEST(TextData, MissingValuesTakeTheirDefaultsAndOtherStringsAreRefused) {
    // Builds a body that holds nothing but the text, so each other field has to come from its
    // default.
    TProjectFile xml;
    xml.WriteString(xml.AddElementXML(QStringLiteral("TEXTDATA")), QStringLiteral("Text"),
                    QStringLiteral("Hi"));
    TTextData t;
    // Set before loading to show the difference: a missing font name goes back to Arial, while a
    // missing height keeps the 50 already in the object.
    t.SetFontName(QStringLiteral("Courier"));
    t.SetFontHeight(50);
    ASSERT_TRUE(t.LoadFromString(EscapeLayerXml(xml.SimploXML()->AsString())));
    EXPECT_EQ(t.Text(), QStringLiteral("Hi"));
    EXPECT_EQ(t.FontName(), QStringLiteral("Arial"));
    EXPECT_FLOAT_EQ(t.FontHeight(), 50); // the current height
    EXPECT_EQ(t.FillSolid(), 0xFF000000u);
    EXPECT_EQ(t.FillGradient().Color2(), 0xFF7F7F7Fu);
    EXPECT_EQ(t.FillTextureSize(), 12);
    EXPECT_FALSE(t.ContureEnable());
    EXPECT_FLOAT_EQ(t.ContureLength(), 1);
    EXPECT_EQ(t.CoreHAlign(), tahCenter);

    // The strings are refused for being cut short, unescaped, led by another marker or without a
    // root element. After each one the text loaded above must still be there.
    for (const QString& bad : {QString(), QStringLiteral("**ot**?xml"), QStringLiteral("<?xml version"),
                               QStringLiteral("*IMAGEDATA***ot**?xml version=\"1.0\"?**ct**"),
                               QStringLiteral("**ot**?xml version=\"1.0\"?**ct** no root here")}) {
        QString error;
        EXPECT_FALSE(t.LoadFromString(bad, &error)) << bad.toStdString();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(t.Text(), QStringLiteral("Hi"));
    }
}

TEST(TextData, PreviewKeepsHeight96AndVideoEnlargesOnce) {
    TTextData t;
    t.SetText(QStringLiteral("Hello"));
    // Measured first as the reference for the preview. The upper bound of 1000 makes sure the
    // video call has room to enlarge.
    const TPoint at96 = t.GetTextSizeForFont96();
    ASSERT_GT(at96.X, 0);
    ASSERT_LT(at96.X, 1000);
    // The last argument selects video mode. With false the picture has exactly the size measured
    // at height 96.
    const auto preview = t.CreateBitmap32(true, 0, false);
    EXPECT_FLOAT_EQ(t.FontHeight(), 96);
    EXPECT_EQ(preview->Width(), at96.X);
    EXPECT_EQ(preview->Height(), at96.Y);

    const auto video = t.CreateBitmap32(false, 0, true);
    // The call writes the height it chose back into the object.
    EXPECT_GT(t.FontHeight(), 96);
    // Nine tenths of 2048 in the limiting direction.
    const double fill = std::max(video->Width(), video->Height()) / 2048.0;
    // The larger side should be near 0.9 * 2048 = 1843; the tolerance admits about 1761 to 1925.
    EXPECT_NEAR(fill, 0.9, 0.04);
    EXPECT_LE(video->Width(), 2048);
    bool drawn = false;
    // Looks at every fourth pixel of every fourth row and stops at the first that is not fully
    // transparent, which is enough to rule out a blank picture.
    for (int y = 0; y < video->Height() && !drawn; y += 4)
        for (int x = 0; x < video->Width() && !drawn; x += 4)
            drawn = AlphaComponent(video->Pixel(x, y)) > 0;
    EXPECT_TRUE(drawn);
    EXPECT_EQ(t.CreateBitmap(true, 0, true).format(), QImage::Format_ARGB32);
}

TEST(TextData, TooWideTextShrinksToTheFirstHeightThatFits) {
    TTextData t;
    // 120 characters, too wide at height 96, as the next line makes sure.
    t.SetText(QString(QStringLiteral("wide text ")).repeated(12));
    ASSERT_GT(t.GetTextSizeForFont96().X, 2048);
    const float height = t.GetFontHeigthSize();
    EXPECT_LT(height, 96);
    // The search goes down from 96 in steps of 0.5, so the distance from 96 must be a whole number
    // of steps: a height of 60.5 would give 35.5 and remainder 0.
    EXPECT_FLOAT_EQ(std::fmod(96 - height, 0.5f), 0);
    const auto fits = t.CreateBitmap32(true, 0, true);
    EXPECT_FLOAT_EQ(t.FontHeight(), height);
    EXPECT_LE(fits->Width(), 2048);
    // Preview mode shrinks the same way (no enlargement to undo).
    t.CreateBitmap32(true, 0, false);
    // Drawing again must land on the same height and not shrink further from the last result.
    EXPECT_FLOAT_EQ(t.FontHeight(), height);
}

TEST(TextData, ATextThatCanNeverFitEnds) {
    TTextData t;
    t.SetText(QStringLiteral("x"));
    t.SetContureEnable(true);
    // The contour does not shrink with the font, so no height helps and only the floor
    // kMinFontHeight ends the search.
    t.SetContureLength(1e6f); // even at the smallest height the contour is wider than 2048
    const auto bitmap = t.CreateBitmap32(true, 0, true);
    EXPECT_FLOAT_EQ(t.FontHeight(), TTextData::kMinFontHeight);
    // The text does not fit even at the floor, yet the bitmap itself must stay within 2048 in both
    // directions.
    EXPECT_LE(bitmap->Width(), 2048);
    EXPECT_LE(bitmap->Height(), 2048);
    EXPECT_FLOAT_EQ(t.GetFontHeigthSize(), TTextData::kMinFontHeight);
}
