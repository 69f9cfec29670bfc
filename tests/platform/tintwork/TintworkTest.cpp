/*
 * Checks the picture functions and the colour-table format against results worked out by hand.
 * Most tests write colours as Px lists, which pixels() turns into raw memory; the function under
 * test changes that memory in place, and at() reads single pixels back for comparison. Two
 * parameterised suites run one pixel through a list of settings or shipped tables. The table tests
 * also damage files and headers to see them refused, and the last one compares the shipped tables
 * with freshly generated ones. No test depends on another, so they run in any order.
 */
#include "Tintwork.h"
#include "TestSupport.h"
#include "TintworkLut.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

// Channels are int, so differences between them keep their sign. Three values are enough for an
// opaque pixel.
struct Px {
    int r, g, b, a = 255;
};

// Pixel memory as the program passes it: blue, green, red, alpha per pixel.
std::vector<uint8_t> pixels(const std::vector<Px>& list) {
    // The casts keep the low byte only, so a list must stay within 0 … 255; 256 would become 0.
    std::vector<uint8_t> out;
    for (const Px& p : list)
        out.insert(out.end(), {uint8_t(p.b), uint8_t(p.g), uint8_t(p.r), uint8_t(p.a)});
    return out;
}
// Here i counts pixels, not bytes: pixel 2 starts at byte 8 and has its red at byte 10. The index
// is not checked against the size.
Px at(const std::vector<uint8_t>& mem, size_t i) {
    return {mem[4 * i + 2], mem[4 * i + 1], mem[4 * i], mem[4 * i + 3]};
}

// The tolerance covers rounding of the colours only; alpha has to match exactly.
void expectNear(const Px& got, const Px& want, int tolerance, const char* what) {
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
    EXPECT_EQ(got.a, want.a) << what << ": alpha must not change";
}

QString shippedLutDir() {
    return wctest::sourceDir() + QStringLiteral("/resources/Resources/Filters/Tintwork/lut");
}

std::string shippedLut(const char* name) {
    // Appended in place: g++ 12 at -O1 mistakes the temporary of a + chain for an overflow.
    std::string path = shippedLutDir().toStdString();
    path += '/';
    path += name;
    return path;
}

TEST(Tintwork, AverageBrightnessIsTheMeanLuma) {
    // Starting from -1, which no mean luma can be, shows that the function wrote a result.
    int32_t out = -1;
    auto mem = pixels({{100, 100, 100}, {200, 200, 200}});
    avrBright(2, 1, mem.data(), &out);
    EXPECT_EQ(out, 150);
    mem = pixels({{255, 0, 0}});
    avrBright(1, 1, mem.data(), &out);
    EXPECT_EQ(out, 76); // 0.299 · 255
    // An empty picture writes 0 over the 76 left by the call before.
    avrBright(0, 0, mem.data(), &out);
    EXPECT_EQ(out, 0);
    avrBright(1, 1, mem.data(), nullptr); // ignored, no crash
}

// The numbers stand in the order of tintwork's parameters and are filled in by position, so a new
// field in the middle shifts every case below. INT_MIN as avr stands for a mean that was not
// computed; contrast then turns around 128.
struct TintCase {
    const char* what;
    int sat, vib, clar, temp, tint, expo, cont, avr, bw, inv;
    Px blurred;
    Px expected;
};

class TintworkSettings : public ::testing::TestWithParam<TintCase> {};

// One pixel (200, 100, 50), luma 124.2; expected values by hand from the
// formulas of Tintwork.h.
TEST_P(TintworkSettings, ChangesAKnownPixelAsDocumented) {
    const TintCase& c = GetParam();
    auto mem = pixels({{200, 100, 50, 77}});
    auto soft = pixels({c.blurred});
    tintwork(1, 1, mem.data(), soft.data(), c.sat, c.vib, c.clar, c.temp, c.tint, c.expo, c.cont, c.avr, c.bw,
             c.inv);
    // The input's alpha of 77 differs from Px's default, so a function that resets alpha to 255 is
    // caught.
    Px want = c.expected;
    want.a = 77;
    expectNear(at(mem, 0), want, 1, c.what);
}

// Exposure 100 doubles: 200 clips at 255, 100 gives 200. Warm multiplies red by 1.2 and blue by
// 0.8, magenta red and blue by 1.1 and green by 0.8. Contrast 100 doubles the distance from avr:
// 100 + 2 · (50 - 100) = 0. Clarity adds the distance from the blurred pixel: 200 + (200 - 150) =
// 250. Vibrance spreads the channels around the luma by about 1.41: 124.2 + 75.8 · 1.41 = 231.
INSTANTIATE_TEST_SUITE_P(
    Tintwork, TintworkSettings,
    ::testing::Values(
        TintCase{"neutral", 0, 0, 0, 0, 0, 0, 0, INT_MIN, 0, 0, {0, 0, 0}, {200, 100, 50}},
        TintCase{"saturation -100", -100, 0, 0, 0, 0, 0, 0, 128, 0, 0, {0, 0, 0}, {124, 124, 124}},
        TintCase{"grey mode", 0, 0, 0, 0, 0, 0, 0, 128, 1, 0, {0, 0, 0}, {124, 124, 124}},
        TintCase{"negative mode", 0, 0, 0, 0, 0, 0, 0, 128, 0, 1, {0, 0, 0}, {55, 155, 205}},
        TintCase{"exposure +1 stop", 0, 0, 0, 0, 0, 100, 0, 128, 0, 0, {0, 0, 0}, {255, 200, 100}},
        TintCase{"warm", 0, 0, 0, 100, 0, 0, 0, 128, 0, 0, {0, 0, 0}, {240, 100, 40}},
        TintCase{"magenta", 0, 0, 0, 0, 100, 0, 0, 128, 0, 0, {0, 0, 0}, {220, 80, 55}},
        TintCase{"contrast up", 0, 0, 0, 0, 0, 0, 100, 100, 0, 0, {0, 0, 0}, {255, 100, 0}},
        TintCase{"contrast flat", 0, 0, 0, 0, 0, 0, -100, 100, 0, 0, {0, 0, 0}, {100, 100, 100}},
        TintCase{
            "contrast, mean not computed", 0, 0, 0, 0, 0, 0, -100, INT_MIN, 0, 0, {0, 0, 0}, {128, 128, 128}},
        TintCase{"clarity", 0, 0, 100, 0, 0, 0, 0, 128, 0, 0, {150, 100, 100}, {250, 100, 0}},
        TintCase{"vibrance", 0, 100, 0, 0, 0, 0, 0, 128, 0, 0, {0, 0, 0}, {231, 90, 19}},
        TintCase{
            "out-of-range values clamp", 0, 0, 0, 0, 0, 0, -1000000, 100, 0, 0, {0, 0, 0}, {100, 100, 100}}));

// The picture serves as its own blurred copy, so each difference that clarity would add is zero.
TEST(Tintwork, ClarityAgainstItselfChangesNothing) {
    auto mem = pixels({{200, 100, 50}, {10, 20, 30}});
    const auto before = mem;
    tintwork(2, 1, mem.data(), mem.data(), 0, 0, 100, 0, 0, 0, 0, INT_MIN, 0, 0);
    EXPECT_EQ(mem, before);
}

// The step lies between x = 9 and x = 10. The row's ends must keep exactly 0 and 250, so the blur
// may not visibly reach ten pixels far.
TEST(Tintwork, BlurSoftensAnEdgeAndKeepsFlatAreas) {
    constexpr int w = 20, h = 4;
    std::vector<Px> list;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            list.push_back(x < w / 2 ? Px{0, 0, 0, 9} : Px{250, 250, 250, 9});
    auto mem = pixels(list);
    blur(w, h, mem.data());
    EXPECT_EQ(at(mem, 0).r, 0);
    EXPECT_EQ(at(mem, w - 1).r, 250);
    EXPECT_GT(at(mem, w / 2 - 1).r, 0);
    EXPECT_LT(at(mem, w / 2).r, 250);
    // Indices below w lie in the first row; a blur that overshot at the edge would break the
    // rising order.
    for (int x = 1; x < w; ++x)
        EXPECT_GE(at(mem, x).r, at(mem, x - 1).r) << "monotone at " << x;
    EXPECT_EQ(at(mem, 5).a, 9);
}

TEST(Tintwork, AutoImproveStretchesLevelsAndBalancesColour) {
    // A dull grey ramp 100 … 150.
    std::vector<Px> ramp;
    for (int i = 0; i <= 50; ++i)
        ramp.push_back({100 + i, 100 + i, 100 + i});
    auto mem = pixels(ramp);
    // The last two arguments are the strengths of levels and colour balance; each is tried alone,
    // so that one cannot hide the other.
    autoImprove(51, 1, mem.data(), 100, 0);
    EXPECT_LE(at(mem, 0).r, 2);
    EXPECT_GE(at(mem, 50).r, 253);
    EXPECT_EQ(at(mem, 25).r, at(mem, 25).b) << "levels keep greys grey";

    // A red cast: grey world pulls the channel means together.
    auto cast = pixels({{180, 100, 100}, {160, 80, 80}});
    autoImprove(2, 1, cast.data(), 0, 100);
    const Px p = at(cast, 0);
    // Red leads green by 80 before the call, 180 against 100, and has to lose more than 20 of
    // that.
    EXPECT_LT(std::abs(p.r - p.g), 80 - 20);

    auto untouched = pixels({{180, 100, 100}});
    const auto before = untouched;
    autoImprove(1, 1, untouched.data(), 0, 0);
    EXPECT_EQ(untouched, before);
}

// Nothing is compared: the test passes if the calls return. The first one has a valid size, so the
// null pointer has to be noticed by itself.
TEST(Tintwork, NullOrEmptyPicturesAreIgnored) {
    tintwork(10, 10, nullptr, nullptr, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    blur(-1, 5, nullptr);
    autoImprove(0, 0, nullptr, 50, 50);
    lut3d(5, 5, nullptr, "x", 100);
}

struct LutCase {
    const char* file;
    Px in;
    Px out;
};
class ShippedLuts : public ::testing::TestWithParam<LutCase> {};

// Lattice points are exact, so known colours map to the look's formula.
TEST_P(ShippedLuts, MapKnownColours) {
    const LutCase& c = GetParam();
    auto mem = pixels({c.in});
    lut3d(1, 1, mem.data(), shippedLut(c.file).c_str(), 100);
    expectNear(at(mem, 0), c.out, 1, c.file);
}

// All inputs are corners of the colour cube, which are lattice points whatever the table's size.
// Pure red in black and white gives 0.299 · 255 = 76, pure blue 0.114 · 255 = 29.
INSTANTIATE_TEST_SUITE_P(Tintwork, ShippedLuts,
                         ::testing::Values(LutCase{"BlackWhite.cube.bin", {255, 0, 0}, {76, 76, 76}},
                                           LutCase{"BlackWhite.cube.bin", {0, 0, 255}, {29, 29, 29}},
                                           LutCase{"Warm.cube.bin", {255, 255, 255}, {255, 255, 224}},
                                           LutCase{"Cool.cube.bin", {255, 255, 255}, {230, 255, 255}},
                                           LutCase{"Faded.cube.bin", {0, 0, 0}, {20, 20, 20}},
                                           LutCase{"Faded.cube.bin", {255, 255, 255}, {235, 235, 235}},
                                           LutCase{"Sepia.cube.bin", {0, 0, 255}, {48, 43, 33}}));

TEST(Tintwork, LutOpacityMixesAndBadTablesChangeNothing) {
    auto mem = pixels({{255, 0, 0}});
    lut3d(1, 1, mem.data(), shippedLut("BlackWhite.cube.bin").c_str(), 50);
    // Half strength is the middle of input and table result: (255 + 76) / 2 = 165.5 for red, (0 +
    // 76) / 2 = 38 for the others.
    expectNear(at(mem, 0), {166, 38, 38}, 1, "half strength");

    const auto before = pixels({{12, 34, 56}});
    mem = before;
    lut3d(1, 1, mem.data(), shippedLut("BlackWhite.cube.bin").c_str(), 0);
    EXPECT_EQ(mem, before);
    lut3d(1, 1, mem.data(), "/nonexistent/None.cube.bin", 100);
    EXPECT_EQ(mem, before);

    // A truncated copy is rejected as a whole.
    wctest::TempDir dir;
    QFile::copy(QString::fromStdString(shippedLut("BlackWhite.cube.bin")), dir.file("Cut.cube.bin"));
    QFile cut(dir.file("Cut.cube.bin"));
    ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
    // One missing byte is enough for refusal. The file is closed before lut3d opens it, so the
    // shortened length is on disk by then.
    cut.resize(cut.size() - 1);
    cut.close();
    lut3d(1, 1, mem.data(), dir.file("Cut.cube.bin").toUtf8().constData(), 100);
    EXPECT_EQ(mem, before);
}

TEST(Tintwork, IdentityTableInterpolatesExactly) {
    twlut::Lut3D lut;
    lut.size = 2;
    // Red runs fastest and blue slowest. Each of the eight corners stores its own coordinates, so
    // interpolating between them returns the input colour.
    for (int b = 0; b < 2; ++b)
        for (int g = 0; g < 2; ++g)
            for (int r = 0; r < 2; ++r)
                lut.data.insert(lut.data.end(), {float(r), float(g), float(b)});
    const auto bytes = twlut::serializeLut(lut);
    twlut::Lut3D back;
    ASSERT_TRUE(twlut::parseLut(bytes, back));
    EXPECT_EQ(back.size, 2);

    wctest::TempDir dir;
    const std::string path = dir.file("Id.cube.bin").toStdString();
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // when lut3d reads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    auto mem = pixels({{12, 34, 56}, {250, 128, 3}});
    const auto before = mem;
    lut3d(2, 1, mem.data(), path.c_str(), 100);
    EXPECT_EQ(mem, before);

    // Headers that lie about the size are rejected.
    auto bad = bytes;
    bad[8] = 70;
    EXPECT_FALSE(twlut::parseLut(bad, back));
    bad = bytes;
    bad[12] = 3;
    EXPECT_FALSE(twlut::parseLut(bad, back));
    bad = bytes;
    bad[0] = 'X';
    EXPECT_FALSE(twlut::parseLut(bad, back));

    // Inputs outside 0 … 1, NaN included, sample the nearest edge.
    float out[3];
    // The table is still the identity from the first parse, so this also relies on refused parses
    // leaving back as it was. NaN samples as 0, 7 as 1 and -3 as 0.
    twlut::sampleLut(back, std::nanf(""), 7.0f, -3.0f, out);
    EXPECT_NEAR(out[0], 0.0f, 1e-4f);
    EXPECT_NEAR(out[1], 1.0f, 1e-4f);
    EXPECT_NEAR(out[2], 0.0f, 1e-4f);
}

TEST(Tintwork, ShippedTablesMatchTheGenerator) {
    wctest::TempDir dir;
    ASSERT_TRUE(wctest::runProgram(wctest::testsBinDir() + QStringLiteral("/TintworkLutGen"), {dir.path()}));
    // Both listings are sorted by name, so they compare directly and a table too many or too few
    // on either side shows up.
    const QStringList made =
        QDir(dir.path()).entryList({QStringLiteral("*.cube.bin")}, QDir::Files, QDir::Name);
    const QStringList shipped =
        QDir(shippedLutDir()).entryList({QStringLiteral("*.cube.bin")}, QDir::Files, QDir::Name);
    EXPECT_EQ(made, shipped);
    for (const QString& name : made) {
        QFile a(dir.file(name)), b(shippedLutDir() + QLatin1Char('/') + name);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        // The comparison is byte for byte, so a change to the generator's output has to come with
        // regenerated tables in the resources.
        EXPECT_EQ(a.readAll(), b.readAll()) << name.toStdString();
    }
}

} // namespace
