// What the picture sources share: the texture size limit, the kinds and
// escapes of layer data strings, the reader of their XML bodies with its
// errors, missing pictures, the one-line crop information and stored colours.
#include "SourceDataUtils.h"

#include "ProgramFolder.h"
#include "SceneState.h"
#include "TestSupport.h"
#include "VeyProjectFile.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Sets the global MaxTextureType for one scope and puts the previous value back in the destructor,
// so neither the next table row nor a later test inherits the setting.
struct MaxTextureTypeScope {
    explicit MaxTextureTypeScope(uint8_t type) : saved(MaxTextureType.load()) { MaxTextureType = type; }
    ~MaxTextureTypeScope() { MaxTextureType = saved; }
    uint8_t saved;
};

} // namespace

TEST(SourceDataUtils, ClampTextureSizeByModeQualityAndSetting) {
    // A limit only lowers a size: 800 and 1500 come back unchanged. With both flags false, 3000
    // drops to 1024 for each of the three types. With video on, type 0 stays at 1024, type 1 gets
    // 2048 and type 2 gets 4096, so 3000 passes whole under type 2 but 5000 is cut. The best flag
    // alone lifts type 1 to 2048.
    const struct {
        int type, size;
        bool video, best;
        int expected;
    } table[] = {
        {1, 3000, false, false, 1024}, {0, 3000, false, false, 1024}, {2, 3000, false, false, 1024},
        {1, 3000, false, true, 2048},  {1, 3000, true, false, 2048},  {2, 3000, true, false, 3000},
        {2, 5000, true, false, 4096},  {0, 3000, true, false, 1024},  {0, 800, false, false, 800},
        {1, 1024, false, false, 1024}, {1, 1500, false, true, 1500},
    };
    for (const auto& row : table) {
        // Declared inside the loop body, so the setting is restored before the next row installs
        // its own.
        MaxTextureTypeScope scope(uint8_t(row.type));
        EXPECT_EQ(ClampTextureSize(row.size, row.video, row.best), row.expected)
            << "type " << row.type << " size " << row.size << " video " << row.video << " best " << row.best;
    }
}

TEST(SourceDataUtils, KindsByExactFirstCharacters) {
    // The comparison respects case, so "*bgdata*;" is taken for a file name. File is the fallback
    // for a string that starts with no known marker.
    const struct {
        const char* str;
        TDataStringKind kind;
    } table[] = {
        {"*BGDATA*;0;", TDataStringKind::Background},
        {"**ot**?xml version", TDataStringKind::Text},
        {"*TEXTMASK*Hi||||Arial||||0000", TDataStringKind::TextMask},
        {"*IMAGEDATA*x", TDataStringKind::Image},
        {"*MASKDATA*x", TDataStringKind::Mask},
        {"*ANIMPATHDATA*x", TDataStringKind::AnimPath},
        {"/pics/a.jpg", TDataStringKind::File},
        {"*bgdata*;", TDataStringKind::File},
        {"", TDataStringKind::File},
    };
    for (const auto& row : table)
        EXPECT_EQ(DataStringKind(QString::fromUtf8(row.str)), row.kind) << row.str;
}

TEST(SourceDataUtils, EscapesLeaveNoAngleBracketsAndUndo) {
    // The input mixes real brackets with entities that are already there. Brackets turn into the
    // ot and ct marks, while "&lt;" becomes "&lmpt;" so that undoing can tell an entity from a
    // tag. "&amp;" passes through unchanged.
    const QString xml = QStringLiteral("<a>x &lt; y &gt; z &amp; w</a>");
    const QString escaped = EscapeLayerXml(xml);
    EXPECT_EQ(escaped, QStringLiteral("**ot**a**ct**x &lmpt; y &gmpt; z &amp; w**ot**/a**ct**"));
    EXPECT_FALSE(escaped.contains(QLatin1Char('<')) || escaped.contains(QLatin1Char('>')));
    EXPECT_EQ(UnescapeLayerXml(escaped), xml);
    // The text layer variant has to undo the same escape, because text strings are written with it
    // too.
    EXPECT_EQ(UnescapeTextLayerXml(escaped), xml);
    // The escape is not itself escaped: "**ot**" in a value reads back as "<".
    EXPECT_EQ(UnescapeLayerXml(EscapeLayerXml(QStringLiteral("**ot**"))), QStringLiteral("<"));
}

TEST(SourceDataUtils, XmlBodyRoundTripsAndDamagedStringsSayWhy) {
    // The callback fills the root that SaveXmlDataString hands it. The value holds brackets and an
    // ampersand, which must survive both the XML layer and the escape laid over the whole body.
    const QString str =
        SaveXmlDataString(kMaskMarker, QStringLiteral("Root"), [](TProjectFile& xml, TElementDocXML* root) {
            xml.WriteString(xml.AddElementXML(QStringLiteral("Item"), root), QStringLiteral("V"),
                            QStringLiteral("a<b>&c"));
        });
    ASSERT_TRUE(str.startsWith(kMaskMarker));
    QString value;
    // Writes into the outer value by reference, and the damaged rows below reuse it. If it ran for
    // one of them it would overwrite value, at the least with the empty default, so an unchanged
    // value shows that the reader was not called.
    auto read = [&](TProjectFile& xml, TElementDocXML* root) {
        value =
            xml.ReadString(xml.GetElementXML(QStringLiteral("Item"), root), QStringLiteral("V"), QString());
    };
    QString error;
    EXPECT_TRUE(LoadXmlDataString(str, kMaskMarker, QStringLiteral("Item"), read, &error))
        << error.toStdString();
    EXPECT_EQ(value, QStringLiteral("a<b>&c"));

    // Each reason is a fragment expected in the error text. The row built by SaveXmlDataString is
    // well formed but lacks the Item element. The last row opens 5000 nested elements and closes
    // none, so it has to end in an error however deep the nesting; its empty reason matches any
    // message, and the isEmpty check is what demands one.
    const struct {
        QString str;
        const char* reason;
    } damaged[] = {
        {QStringLiteral("*MASKDAT"), "Not a"},
        {kImageMarker + QStringLiteral("abc"), "Not a"},
        {kMaskMarker + QStringLiteral("x"), "Not a"}, // 11 characters: too short
        {kMaskMarker + QStringLiteral("**ot**?xml version=\"1.0\"?**ct****ot**Root**ct**"), "data string"},
        {kMaskMarker + QStringLiteral("garbage that is no XML at all"), "cannot be read"},
        {SaveXmlDataString(kMaskMarker, QStringLiteral("Root"), [](TProjectFile&, TElementDocXML*) {}),
         "no element"},
        {kMaskMarker + QString(QStringLiteral("**ot**a**ct**")).repeated(5000), ""},
    };
    for (const auto& row : damaged) {
        // Both are reset for each row, otherwise a message left by the row before could satisfy
        // the checks.
        value = QStringLiteral("untouched");
        error.clear();
        EXPECT_FALSE(LoadXmlDataString(row.str, kMaskMarker, QStringLiteral("Item"), read, &error))
            << row.str.left(60).toStdString();
        EXPECT_EQ(value, QStringLiteral("untouched"));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(error.contains(QLatin1String(row.reason))) << error.toStdString();
    }
}

TEST(SourceDataUtils, MissingPicturesAreLookedUpUnderTheProjectThenReplaced) {
    wctest::TempDir dir;
    QDir().mkpath(dir.file(QStringLiteral("project")));
    // One byte is enough, since the lookup is expected to return the path without the file being a
    // readable picture. secret.jpg does exist one level above the project, so simply joining the
    // folder and "../secret.jpg" would find it.
    ASSERT_TRUE(wctest::writeFileBytes(dir.file(QStringLiteral("project/a.jpg")), "x"));
    ASSERT_TRUE(wctest::writeFileBytes(dir.file(QStringLiteral("secret.jpg")), "x"));
    // The folder is a global shared with other tests. The checks up to the restore are EXPECTs,
    // not ASSERTs, so a failure there cannot return early and leave it changed.
    const QString savedFolder = CurrentProjectFolder;
    CurrentProjectFolder = dir.file(QStringLiteral("project/"));
    QString missing;
    EXPECT_EQ(ResolveSourcePicture(dir.file(QStringLiteral("project/a.jpg")), &missing),
              dir.file(QStringLiteral("project/a.jpg")));
    EXPECT_TRUE(missing.isEmpty());
    // A relative name is tried under the project folder, and a picture found there does not count
    // as missing.
    EXPECT_EQ(ResolveSourcePicture(QStringLiteral("a.jpg"), &missing),
              dir.file(QStringLiteral("project/a.jpg")));
    EXPECT_TRUE(missing.isEmpty());
    // Neither a name that climbs out of the project folder nor a lost file is read.
    for (const QString& name :
         {QStringLiteral("../secret.jpg"), QStringLiteral("..\\secret.jpg"), QStringLiteral("/gone/b.jpg")}) {
        missing.clear();
        const QString file = ResolveSourcePicture(name, &missing);
        EXPECT_TRUE(file.endsWith(QStringLiteral("_NoImage.jpg"))) << file.toStdString();
        // The caller gets the name exactly as it was asked for, with its own slashes, and not the
        // placeholder's path.
        EXPECT_EQ(missing, name);
    }
    CurrentProjectFolder = savedFolder;
    // Every language code has its placeholder; the placeholder exists.
    EXPECT_TRUE(QFile::exists(PlaceholderPictureFile())) << PlaceholderPictureFile().toStdString();
    for (const char* code : {"EN", "FR", "GR", "IT", "PL", "RU", "SP", "CZ", "NL", "PT"})
        EXPECT_TRUE(QFile::exists(ProgramFolder() + QStringLiteral("Lang/Images/") + QLatin1String(code) +
                                  QStringLiteral("_NoImage.jpg")))
            << code;
}

TEST(SourceDataUtils, CropInformationRoundTripsAndParses) {
    TCropInfo info;
    info.Rect = TFloatRect{0.125f, 0.25f, 0.75f, 0.875f};
    info.ProportionIndex = 3;
    info.Proportion = 1.5f;
    info.Rotation = 90;
    // 0.3 and 0.6 have no exact binary form, so the text must carry enough digits for the values
    // read back to compare equal.
    info.FocusPoint = TFloatPoint{0.3f, 0.6f};
    // The decimal separator is global. Under a comma setting the text must still use points, and
    // reading must accept them, so both directions run before the separator is restored.
    for (const QChar sep : {QChar('.'), QChar(',')}) {
        const QChar saved = TProjectFile::DecimalSeparator();
        TProjectFile::SetDecimalSeparator(sep);
        const QString text = CropInfoToString(info);
        const TCropInfo back = CropInfoFromString(text);
        TProjectFile::SetDecimalSeparator(saved);
        EXPECT_FALSE(text.contains(QLatin1Char(','))) << text.toStdString();
        EXPECT_EQ(back.Rect, info.Rect);
        EXPECT_EQ(back.ProportionIndex, 3);
        EXPECT_EQ(back.Proportion, 1.5f);
        EXPECT_EQ(back.Rotation, 90);
        EXPECT_EQ(back.FocusPoint, info.FocusPoint);
    }
    // Seven values set no focus point; an empty string is the whole picture;
    // text that is no number takes that value's default.
    const TCropInfo seven = CropInfoFromString(QStringLiteral(" 0.1||0.2||0.9||0.8||1||2||180 "));
    EXPECT_EQ(seven.Rect, (TFloatRect{0.1f, 0.2f, 0.9f, 0.8f}));
    EXPECT_EQ(seven.Rotation, 180);
    EXPECT_EQ(seven.FocusPoint, (TFloatPoint{-1, -1}));
    EXPECT_EQ(CropInfoFromString(QString()).Rect, (TFloatRect{0, 0, 1, 1}));
    // Each value falls back on its own: the edges to 0, 0, 1, 1, the proportion to -1 and the
    // focus to -1, -1.
    const TCropInfo junk = CropInfoFromString(QStringLiteral("a||b||c||d||e||f||g||h||i"));
    EXPECT_EQ(junk.Rect, (TFloatRect{0, 0, 1, 1}));
    EXPECT_EQ(junk.Proportion, -1.0f);
    EXPECT_EQ(junk.FocusPoint, (TFloatPoint{-1, -1}));
}

TEST(SourceDataUtils, CenterCropRectMovesOntoTheFocusAndStaysInside) {
    // The focus lies at 0.9 * 400 = 360 and 0.5 * 300 = 150. Centring the 100 wide rectangle there
    // gives 310 to 410, which passes the right edge, so it slides back to 300 to 400. Vertically
    // 100 to 200 fits as it is.
    EXPECT_EQ(CenterCropRect(TFloatRect{0, 0, 100, 100}, 400, 300, TFloatPoint{0.9f, 0.5f}),
              (TFloatRect{300, 100, 400, 200}));
    // The focus at (4, 3) would put the left edge at -46 and the top at -47. The rectangle is
    // moved to 0, 0 and keeps its size instead of being cut.
    EXPECT_EQ(CenterCropRect(TFloatRect{100, 100, 200, 200}, 400, 300, TFloatPoint{0.01f, 0.01f}),
              (TFloatRect{0, 0, 100, 100}));
    // Without a focus point, or with a picture width of zero as in the next check, the rectangle
    // comes back as it was.
    EXPECT_EQ(CenterCropRect(TFloatRect{10, 10, 20, 20}, 400, 300, TFloatPoint{-1, -1}),
              (TFloatRect{10, 10, 20, 20}));
    EXPECT_EQ(CenterCropRect(TFloatRect{10, 10, 20, 20}, 0, 300, TFloatPoint{0.5f, 0.5f}),
              (TFloatRect{10, 10, 20, 20}));
}

TEST(SourceDataUtils, StoredColoursHaveRedInTheLowByte) {
    // The low and third bytes swap places and full alpha is added: 0x0000FF becomes 0xFFFF0000.
    EXPECT_EQ(StoredColorToColor32(0x0000FF), 0xFFFF0000u);
    EXPECT_EQ(StoredColorToColor32(0xFF0000), 0xFF0000FFu);
    EXPECT_EQ(StoredColorToColor32(0xFFFFFF), 0xFFFFFFFFu);
    // With the top bit set, the low part is a system colour index and not a colour. The cast is
    // there because the constant does not fit a signed 32-bit int. Index 0xFF therefore gives
    // opaque black, not red.
    EXPECT_EQ(StoredColorToColor32(int32_t(0x80000005)), 0xFFFFFFFFu); // the window colour
    EXPECT_EQ(StoredColorToColor32(int32_t(0x800000FF)), 0xFF000000u); // unknown system colour
}

TEST(SourceDataUtils, HeaderGivesSizeAndDepthWithoutDecoding) {
    wctest::TempDir dir;
    QImage rgb(40, 30, QImage::Format_RGB32);
    rgb.fill(Qt::red);
    ASSERT_TRUE(rgb.save(dir.file(QStringLiteral("a.jpg"))));
    ASSERT_TRUE(rgb.save(dir.file(QStringLiteral("a.png"))));
    QImage alpha(20, 10, QImage::Format_ARGB32);
    alpha.fill(Qt::transparent);
    ASSERT_TRUE(alpha.save(dir.file(QStringLiteral("t.tif"))));
    // One reader serves every row, so nothing of the file before may linger: none.jpg comes after
    // a 20 x 10 picture and must still report 0 x 0, with 24 as its depth. The opaque PNG counts
    // as 32, the JPEG as 24.
    QImageReader reader;
    const struct {
        const char* name;
        int w, h, colorNum;
    } table[] = {{"a.jpg", 40, 30, 24}, {"a.png", 40, 30, 32}, {"t.tif", 20, 10, 32}, {"none.jpg", 0, 0, 24}};
    for (const auto& row : table) {
        const TPictureHeader header = ReadPictureHeader(reader, dir.file(QLatin1String(row.name)));
        EXPECT_EQ(header.Width, row.w) << row.name;
        EXPECT_EQ(header.Height, row.h) << row.name;
        EXPECT_EQ(header.ColorNum, row.colorNum) << row.name;
    }
}
