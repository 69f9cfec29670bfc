// The animated-text library through dlopen by absolute path.
#include "Kinetra.h"
#include "SharedLibrary.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The pointers are null until SetUpTestSuite has opened lib and bound each one by its exported
// name.
struct Api {
    TSharedLibrary lib;
    KinetraAdd add = nullptr;
    KinetraErase erase = nullptr;
    KinetraReadFromString readFromString = nullptr;
    KinetraWriteToString writeToString = nullptr;
    KinetraSetSymbolUpdate setSymbolUpdate = nullptr;
    KinetraSetSymbolBound setMin = nullptr, setMax = nullptr;
    KinetraGenerateName generateName = nullptr;
    KinetraGetSymbolValues getValues = nullptr;
    KinetraSet set = nullptr;
    KinetraGetAllocatedSize sizes = nullptr;
    KinetraUpdate update = nullptr;
};

// Buffers for one drawn text: v and i hold the face vertices and their indices, ov and oi those of
// the outlines. A vertex takes 14 floats with x and y first, so vertex 3 has its x at v[42] and
// its y at v[43].
struct Mesh {
    std::vector<float> v, ov;
    std::vector<uint32_t> i, oi;
    float x(size_t k) const { return v[k * 14]; }
    float y(size_t k) const { return v[k * 14 + 1]; }
    size_t vertices() const { return v.size() / 14; }
};

class Kinetra : public ::testing::Test {
protected:
    // A function-local static gives all tests of the process the same Api, built on first use.
    static Api& api() {
        static Api a;
        return a;
    }
    static void SetUpTestSuite() {
        Api& a = api();
        // The Api outlives the suite, so a repeated set-up in the same process finds the library
        // open and keeps the pointers bound before.
        if (a.lib.IsOpen()) return;
        ASSERT_TRUE(a.lib.Open(QDir(wctest::programDir()).absoluteFilePath(QStringLiteral("libKinetra.so"))));
        // Looking up the whole list first makes a missing export fail under its own name, before a
        // pointer to it is used.
        for (const char* name : KinetraExports)
            ASSERT_NE(a.lib.Symbol(name), nullptr) << name;
        a.add = a.lib.Bind<KinetraAdd>("add");
        a.erase = a.lib.Bind<KinetraErase>("erase");
        a.readFromString = a.lib.Bind<KinetraReadFromString>("readFromString");
        a.writeToString = a.lib.Bind<KinetraWriteToString>("writeToString");
        a.setSymbolUpdate = a.lib.Bind<KinetraSetSymbolUpdate>("setSymbolUpdate");
        a.setMin = a.lib.Bind<KinetraSetSymbolBound>("setSymbolMinValue");
        a.setMax = a.lib.Bind<KinetraSetSymbolBound>("setSymbolMaxValue");
        a.generateName = a.lib.Bind<KinetraGenerateName>("generateSymbolValuesName");
        a.getValues = a.lib.Bind<KinetraGetSymbolValues>("getSymbolValues");
        a.set = a.lib.Bind<KinetraSet>("set");
        a.sizes = a.lib.Bind<KinetraGetAllocatedSize>("getAllocatedSize");
        a.update = a.lib.Bind<KinetraUpdate>("update");
    }

    // Adds a centred text and hands its id to the caller, who has to erase it. A zero id is
    // reported here but still returned, so the test goes on unless it checks the id itself.
    static int32_t make(const char16_t* text, int size = 60, int form = atfSimple) {
        const int32_t id = api().add(text, u"Times New Roman", 0, 0, size, form, AllignCenter, nullptr);
        EXPECT_NE(id, 0);
        return id;
    }
    // Asks for the four counts and makes buffers of just that length. The order is face indices,
    // face vertices, outline vertices, outline indices; only the vertex counts are multiplied by
    // 14.
    static Mesh sized(int32_t id) {
        int32_t n[4]{};
        EXPECT_TRUE(api().sizes(id, &n[0], &n[1], &n[2], &n[3]));
        Mesh m;
        m.i.resize(size_t(n[0])), m.v.resize(size_t(n[1]) * 14), m.ov.resize(size_t(n[2]) * 14),
            m.oi.resize(size_t(n[3]));
        return m;
    }
    // Box 8 x 4.8 (pixel scale 0.01), layer centred.
    static bool draw(int32_t id, Mesh& m, float time, float boxW = 8, float boxH = 4.8f) {
        // The scale follows the box height: 4.8 / 480 = 0.01. The call gets bare pointers without
        // lengths, so m must come from sized() for the text as it is now. Here vertices go before
        // indices, unlike in the counts.
        return api().update(id, boxH / 480, nullptr, 1, time, 0, 1, m.v.data(), m.i.data(), m.ov.data(),
                            m.oi.data(), 1, 0, 0, 1, 1, boxW, boxH, 0, 0);
    }
    // Centre x of letter k of a text whose letters are all the same glyph.
    static float letterX(const Mesh& m, size_t k, size_t letters) {
        // Equal glyphs have equally many vertices, so letter k owns the k-th equal share: with 6
        // letters, letter 2 runs from 2 * per up to 3 * per. The result is the middle of that
        // share's extent in x.
        const size_t per = m.vertices() / letters;
        float lo = 1e9f, hi = -1e9f;
        for (size_t j = k * per; j < (k + 1) * per; ++j)
            lo = std::min(lo, m.x(j)), hi = std::max(hi, m.x(j));
        return (lo + hi) / 2;
    }
    // Builds key frames that lead from position x at time 0 to position 0 at introTime. Minimum
    // and maximum are the same in both frames, which leaves no range for the letters to differ in.
    static std::string intro(const char* x, float introTime) {
        const std::string block =
            std::string("<MinValue><Position>") + x +
            " 0 0</Position><Angles>0 0 0</Angles>"
            "<Color>1 1 1 1</Color><Scale>1</Scale></MinValue><MaxValue><Position>" +
            x + " 0 0</Position><Angles>0 0 0</Angles><Color>1 1 1 1</Color><Scale>1</Scale></MaxValue>";
        return "<?xml version=\"1.0\" "
               "encoding=\"utf-8\"?>\r\n<KeyFrames>\r\n<N0>\r\n<Time>0,0000</Time>\r\n" +
               block + "\r\n</N0>\r\n<N1>\r\n<Time>" + std::to_string(introTime) + "</Time>\r\n" +
               "<MinValue><Position>0 0 0</Position></MinValue><MaxValue><Position>0 0 "
               "0</Position></MaxValue>\r\n"
               "</N1>\r\n</KeyFrames>";
    }
};

// Doubling the font size from 30 to 60 has to double the width of the mesh, give or take a tenth.
TEST_F(Kinetra, MeshGrowsWithTheFontSizeAndOutlinesLieOnTheFaces) {
    float widths[2];
    const int sizes[2] = {30, 60};
    for (int s = 0; s < 2; ++s) {
        const int32_t id = make(u"Ab\rc", sizes[s]);
        ASSERT_NE(id, KinetraNoObjectLayer);
        Mesh m = sized(id);
        ASSERT_GT(m.i.size(), 0u);
        ASSERT_GT(m.oi.size(), 0u);
        ASSERT_TRUE(draw(id, m, 1));
        float lo = 1e9f, hi = -1e9f;
        for (size_t k = 0; k < m.vertices(); ++k)
            lo = std::min(lo, m.x(k)), hi = std::max(hi, m.x(k));
        widths[s] = hi - lo;
        // An index at or past the vertex count would make a renderer read beyond the buffer.
        for (uint32_t k : m.i)
            ASSERT_LT(k, m.vertices());
        // Every outline point is a point of the face triangles.
        for (size_t k = 0; k < m.ov.size() / 14; ++k) {
            const float* p = &m.ov[k * 14];
            bool found = false;
            for (size_t j = 0; j < m.vertices() && !found; ++j)
                found = std::abs(m.x(j) - p[0]) < 1e-5f && std::abs(m.y(j) - p[1]) < 1e-5f;
            ASSERT_TRUE(found) << k;
        }
        // Texture coordinates span the text.
        float umax = 0;
        for (size_t k = 0; k < m.vertices(); ++k)
            umax = std::max(umax, m.v[k * 14 + 6]);
        EXPECT_NEAR(umax, 1.0f, 1e-4f);
        EXPECT_TRUE(api().erase(id));
    }
    EXPECT_NEAR(widths[1] / widths[0], 2.0f, 0.2f);
}

// Each run adds a new text with the same bounds, so equal values in both runs mean that the
// generator starts over instead of carrying on.
TEST_F(Kinetra, LetterValuesStayInTheirBoundsAndRepeatWithTheSeed) {
    std::vector<float> first;
    for (int run = 0; run < 2; ++run) {
        const int32_t id = make(u"Wavy text");
        for (int kf = 0; kf < 2; ++kf) {
            ASSERT_TRUE(api().setMin(id, kf, 6, 0.2f));
            ASSERT_TRUE(api().setMax(id, kf, 6, 0.4f));
            ASSERT_TRUE(api().generateName(id, kf, 6));
        }
        EXPECT_FALSE(api().setMin(id, 0, 11, 1)); // no such value
        std::vector<float> got;
        float v[KinetraValueCount];
        // getValues refuses the first index past the last letter, which ends the loop and makes
        // the size of got the letter count.
        for (int letter = 0; api().getValues(id, letter, 0, v); ++letter) {
            EXPECT_GE(v[6], 0.2f);
            EXPECT_LE(v[6], 0.4f);
            got.push_back(v[6]);
        }
        EXPECT_EQ(got.size(), 8u); // the space has no letter
        // Identical values for all letters would pass the bounds above, so some spread is demanded
        // too.
        EXPECT_GT(*std::max_element(got.begin(), got.end()) - *std::min_element(got.begin(), got.end()),
                  0.0f);
        if (run == 0)
            first = got;
        else
            EXPECT_EQ(got, first);
        api().erase(id);
    }
}

TEST_F(Kinetra, OffScreenLettersStartLeftOfTheBoxAndArriveAtTheIntroTime) {
    const int32_t id = make(u"III");
    ASSERT_TRUE(api().readFromString(id, intro("-100000", 0.3f).c_str(), nullptr));
    Mesh m = sized(id);
    ASSERT_TRUE(draw(id, m, 0));
    // The box is 8 wide around 0, so its left edge is at -4; the 1e-4 allows for rounding.
    for (size_t k = 0; k < m.vertices(); ++k)
        ASSERT_LE(m.x(k), -4.0f + 1e-4f);
    // The copy only provides buffers of the right size; draw fills them anew.
    Mesh end = m;
    ASSERT_TRUE(draw(id, end, 1));
    ASSERT_TRUE(draw(id, m, 0.3f));
    // Exact equality shows that the letters have fully arrived at 0.3 and do not move afterwards.
    EXPECT_EQ(m.v, end.v);
    for (size_t k = 0; k < m.vertices(); ++k)
        ASSERT_GT(m.x(k), -4.0f);
    // A comma decimal separator in the key-frame text reads too.
    std::vector<char> text(size_t(api().writeToString(id, nullptr, 0)) + 1);
    // The call without a buffer returned the length without the closing zero, hence the extra
    // char; the second call returns that same length.
    ASSERT_EQ(api().writeToString(id, text.data(), int32_t(text.size())), int32_t(text.size()) - 1);
    EXPECT_NE(std::string(text.data()).find("<Time>0,0000</Time>"), std::string::npos);
    api().erase(id);
}

TEST_F(Kinetra, ForwardRunsLettersOneAfterAnotherAndRandomInAnotherOrder) {
    const size_t n = 6;
    // Tells for each letter whether it has moved right between time 0 and 0.4 of a one-second
    // intro, a moment when an ordered mode has some letters under way and others still waiting.
    auto moved = [&](int mode) {
        const int32_t id = make(u"IIIIII");
        api().readFromString(id, intro("-100000", 1).c_str(), nullptr);
        api().setSymbolUpdate(id, mode, 1, 0);
        Mesh start = sized(id), now = start;
        draw(id, start, 0);
        draw(id, now, 0.4f);
        std::vector<bool> out;
        for (size_t k = 0; k < n; ++k)
            out.push_back(letterX(now, k, n) > letterX(start, k, n) + 1e-4f);
        api().erase(id);
        return out;
    };
    const auto simple = moved(SymbolUpdateSimple);
    EXPECT_EQ(std::count(simple.begin(), simple.end(), true), long(n));
    const auto forward = moved(SymbolUpdateForward);
    EXPECT_TRUE(forward.front());
    EXPECT_FALSE(forward.back());
    // With std::greater, sorted means that no letter that moved follows one that has not, as in 1
    // 1 0 0 0 0.
    EXPECT_TRUE(std::is_sorted(forward.begin(), forward.end(), std::greater<>()));
    const auto backward = moved(SymbolUpdateBackward);
    EXPECT_EQ(backward, std::vector<bool>(forward.rbegin(), forward.rend()));
    const auto random = moved(SymbolUpdateRandom);
    // Random order changes which letters have moved by then, not how many.
    EXPECT_EQ(std::count(random.begin(), random.end(), true),
              std::count(forward.begin(), forward.end(), true));
    EXPECT_NE(random, forward);
}

// Between the refused draw and the accepted one only the sizes are asked for again and the buffers
// remade. Since update cannot see buffer lengths, that query has to follow every change of text;
// six letters written into room for two would overrun it.
TEST_F(Kinetra, UpdateRefusesSizesThatNoLongerFit) {
    const int32_t id = make(u"ab");
    Mesh m = sized(id);
    ASSERT_TRUE(draw(id, m, 0.5f));
    ASSERT_TRUE(api().set(id, nullptr, u"abcdef", u"Times New Roman", 1, 0, 60, atfSin, AllignLeft, 0));
    EXPECT_FALSE(draw(id, m, 0.5f));
    m = sized(id);
    EXPECT_TRUE(draw(id, m, 0.5f));
    api().erase(id);
    EXPECT_FALSE(draw(id, m, 0.5f)); // erased
    EXPECT_FALSE(api().erase(id));
}

} // namespace
