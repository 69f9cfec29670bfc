// The document's encodings (packed colours, unsigned numbers, Booleans,
// doubles with "."), the key-frame block with one new-position group per key
// frame, and counts that a document states but does not hold.
#include "DocumentFormat.h"

#include "KeyFrames.h"
#include "SimploXML.h"
#include "VeyProjectFile.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

QString TextOf(TElementDocXML* e, const QString& key) {
    TElementDocXML* child = NthChildCI(e, key, 0);
    return child ? child->Text() : QStringLiteral("<missing>");
}

} // namespace

// Walks a table through both packers, then goes back through the unpackers. The three-part form
// keeps x in the lowest byte, so (1, 0.5, 0) is 0x80FF = 33023. The four-part form keeps w in the
// highest byte, followed by x, y and z, so the same colour with w = 1 is 0xFFFF8000. A NaN
// component counts as 0 and must not spoil the others.
TEST(DocumentFormat, ColoursPackWithHalvesToEven) {
    struct {
        double x, y, z, w;
        uint32_t packed3, packed4;
    } const table[] = {
        // 0.5 * 255 = 127.5 rounds to the even 128.
        {1, 0.5, 0, 1, 33023u, 0xFFFF8000u},
        {0, 0, 1, 0, 0xFF0000u, 0x000000FFu},
        // 1.5 / 255 * 255 = 1.5 rounds to 2; 2.5 to 2.
        {1.5 / 255, 2.5 / 255, 0, 0.5, 0x000202u, 0x80020200u},
        {std::numeric_limits<double>::quiet_NaN(), 0, 0, 0, 0u, 0u},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.packed3);
        EXPECT_EQ(PackColor3(row.x, row.y, row.z), row.packed3);
        EXPECT_EQ(PackColor4(row.x, row.y, row.z, row.w), row.packed4);
    }
    double x = 0, y = 0, z = 0, w = 0;
    // Unpacking cannot give 0.5 back, because the byte holds 128; the expected value is therefore
    // 128 / 255. Packing that again yields the same byte, which the three-part round trip below
    // relies on.
    UnpackColor4(0xFFFF8000u, x, y, z, w);
    EXPECT_EQ(x, 1.0);
    EXPECT_DOUBLE_EQ(y, 128.0 / 255);
    EXPECT_EQ(z, 0.0);
    EXPECT_EQ(w, 1.0);
    UnpackColor3(33023u, x, y, z);
    EXPECT_EQ(PackColor3(x, y, z), 33023u);
}

TEST(DocumentFormat, UnsignedBooleanAndDoubleTexts) {
    // Set on the class before any double is written, so that the expected text "2.5" does not
    // depend on the machine's locale.
    TProjectFile::SetDecimalSeparator(QLatin1Char('.'));
    TProjectFile pf;
    TElementDocXML* root = pf.AddElementXML(QStringLiteral("R"));
    // The largest 32-bit value shows that the id is written unsigned; through a signed integer it
    // would come out as -1.
    WriteUInt32(pf, root, QStringLiteral("UniqueId"), 4294967295u);
    pf.WriteBoolean(root, QStringLiteral("B"), true);
    pf.WriteDouble(root, QStringLiteral("D"), 2.5);
    EXPECT_EQ(TextOf(root, QStringLiteral("UniqueId")), QStringLiteral("4294967295"));
    EXPECT_EQ(TextOf(root, QStringLiteral("B")), QStringLiteral("-1"));
    EXPECT_EQ(TextOf(root, QStringLiteral("D")), QStringLiteral("2.5"));
    EXPECT_EQ(ReadUInt32(pf, root, QStringLiteral("UniqueId"), 0), 4294967295u);
    // Older documents wrote the id sign-extended.
    pf.WriteInteger(root, QStringLiteral("Old"), -1);
    // -1 taken modulo 2^32 is 4294967295, so the sign-extended text still names the same id.
    EXPECT_EQ(ReadUInt32(pf, root, QStringLiteral("Old"), 0), 4294967295u);
    // A document of a "," machine reads the same.
    pf.WriteString(root, QStringLiteral("Comma"), QStringLiteral("2,5"));
    EXPECT_EQ(pf.ReadDouble(root, QStringLiteral("Comma"), 0), 2.5);
}

TEST(DocumentFormat, EveryKeyFrameKeepsItsOwnNewPositionGroup) {
    // A new list already holds one key frame, so two additions make the three that the loops
    // index.
    TKeyFrames frames;
    frames.Add(std::make_unique<TKeyFrame>());
    frames.Add(std::make_unique<TKeyFrame>());
    for (int j = 0; j < 3; ++j) {
        TKeyFrame& k = *frames.GetItems(j);
        k.time = j * 0.5;
        // Only the middle frame is false, and the other fields vary with j, so a group read from
        // the wrong frame shows up.
        k.IsFoundNewPosition = j != 1;
        k.NewPosition = TFloatRect{0.1f * float(j), 0.2f, 0.7f, 0.9f};
        k.NewPositionScreenSize = TPoint{1600 + j, 900};
        k.NewScale = TFloatPoint{float(j + 1), 2};
    }
    TProjectFile pf;
    TElementDocXML* layer = pf.AddElementXML(QStringLiteral("Layer0"));
    WriteKeyFramesToXML(pf, layer, frames);
    // The groups lie side by side under the layer and share their element names, so only their
    // order ties a group to its key frame; the KeyFrame elements carry their index in the name.
    EXPECT_EQ(layer->ElementsByName(QStringLiteral("FNPos")).size(), 3u);
    EXPECT_EQ(layer->ElementsByName(QStringLiteral("KeyFrame2")).size(), 1u);
    EXPECT_EQ(ReadBoundedCount(pf, layer, QStringLiteral("KeyFrameCount"), QStringLiteral("KeyFrame")), 3);

    // Key frame j reads the j-th copy; its own values fill what is missing.
    for (int j = 0; j < 3; ++j) {
        TKeyFrame read;
        ReadNewPositionGroup(pf, layer, j, read);
        EXPECT_EQ(read.IsFoundNewPosition, j != 1) << j;
        EXPECT_FLOAT_EQ(read.NewPosition.Left, 0.1f * float(j)) << j;
        EXPECT_EQ(read.NewPositionScreenSize.X, 1600 + j) << j;
        EXPECT_FLOAT_EQ(read.NewScale.X, float(j + 1)) << j;
    }
    // Index 3 is past the last of the three groups, so the preset -7 has to survive the read.
    TKeyFrame beyond;
    beyond.NewPositionScreenSize = TPoint{-7, -7};
    ReadNewPositionGroup(pf, layer, 3, beyond);
    EXPECT_EQ(beyond.NewPositionScreenSize.X, -7);
}

TEST(DocumentFormat, KeyFrameElementStoresColoursPackedAndNoBlur) {
    TKeyFrame k;
    k.KeyFrameValue[KeyFrameValueShadowColorX] = 1;
    k.KeyFrameValue[KeyFrameValueShadowColorY] = 0.5;
    k.KeyFrameValue[KeyFrameValueShadowColorZ] = 0;
    k.KeyFrameValue[KeyFrameValueShadowColorW] = 1;
    k.KeyFrameValue[KeyFrameValueColorX] = 1;
    k.KeyFrameValue[KeyFrameValueColorY] = 0.5;
    k.KeyFrameValue[KeyFrameValueColorZ] = 0;
    // A value that no other field set here uses, so finding its text in any child would mean that
    // blur was written.
    k.KeyFrameValue[KeyFrameValueBlur] = 0.75;
    TProjectFile pf;
    TElementDocXML* e = pf.AddElementXML(QStringLiteral("KeyFrame0"));
    WriteKeyFrameToXML(pf, e, k);
    // Pins the number of stored keys; adding or dropping one in the writer has to be matched here.
    EXPECT_EQ(e->Elements().size(), 34u);
    EXPECT_EQ(TextOf(e, QStringLiteral("shCol")), QString::number(0xFFFF8000u));
    EXPECT_EQ(TextOf(e, QStringLiteral("color")), QStringLiteral("33023"));
    for (const TElementDocXML* child : e->Elements())
        EXPECT_NE(child->Text(), QStringLiteral("0.75"));
}

TEST(DocumentFormat, StatedCountsAreBoundByWhatIsPresent) {
    TProjectFile pf;
    TElementDocXML* e = pf.AddElementXML(QStringLiteral("SL"));
    // Only PT0 and pt1 count as items: the letter case does not matter, PV0 has another prefix and
    // PTX has no number. Two items are thus present, which caps the stated 2000000000 at 2, while
    // a smaller stated 1 stays 1.
    pf.WriteInteger(e, QStringLiteral("PT0"), 5);
    pf.WriteInteger(e, QStringLiteral("PV0"), 50);
    pf.WriteInteger(e, QStringLiteral("pt1"), 9);
    pf.WriteInteger(e, QStringLiteral("PTX"), 1); // not an item
    struct {
        const char* stored;
        int expected;
    } const table[] = {{"2", 2}, {"1", 1}, {"2000000000", 2}, {"-5", 0}, {"junk", 0}};
    for (const auto& row : table) {
        // Each row gets a fresh holder with copies of the items, so that it has just one Count
        // element.
        TElementDocXML holder(QStringLiteral("H"));
        for (const TElementDocXML* c : e->Elements())
            holder.AddElement(c->Name())->SetText(c->Text());
        holder.AddElement(QStringLiteral("Count"))->SetText(QString::fromLatin1(row.stored));
        EXPECT_EQ(ReadBoundedCount(pf, &holder, QStringLiteral("Count"), QStringLiteral("PT")), row.expected)
            << row.stored;
    }
    EXPECT_EQ(ReadBoundedCount(pf, nullptr, QStringLiteral("Count"), QStringLiteral("PT")), 0);
}
