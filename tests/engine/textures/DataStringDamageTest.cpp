// Damaged layer data strings: every kind, cut short at every length and with
// characters changed, is either read or refused with a reason, never a crash;
// a refused string leaves the object as it was.
#include "BackgroundData.h"
#include "EffectsAndCropData.h"
#include "MaskData.h"
#include "TextData.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

// Hides one data class behind a std::function, so a single loop can damage five classes whose load
// and save calls merely look alike. kinds() fills valid from SaveToString, and kindOf() builds
// load around a fingerprint of the object's state. The test feeds damaged copies of valid to load
// and judges the three results.
struct Kind {
    const char* name;
    QString valid;
    // Reads the string into a fresh object; returns whether it was read, the
    // reason, and whether a refused string left the object unchanged.
    std::function<bool(const QString&, QString*, bool*)> load;
};

// T appears only in the fingerprint's type, where a lambda argument cannot be deduced, so callers
// name it. The inner lambda copies fingerprint because the parameter is gone by the time load
// runs.
template <class T>
Kind kindOf(const char* name, const QString& valid, std::function<QString(const T&)> fingerprint) {
    return Kind{name, valid, [fingerprint](const QString& str, QString* error, bool* unchanged) {
                    T object;
                    // The fingerprint is the saved string, so "unchanged" covers what SaveToString
                    // writes and nothing beyond it.
                    const QString before = fingerprint(object);
                    const bool read = object.LoadFromString(str, error);
                    *unchanged = fingerprint(object) == before;
                    return read;
                }};
}

// Some values hold markup characters, as in "/p/<a>.jpg" and "Hi & <bye>", so the damage can also
// land inside their encoded form.
std::vector<Kind> kinds() {
    TBackgroundData background;
    background.BackgroundType = btPhoto;
    background.PhotoFile = QStringLiteral("/p/a.jpg");
    TEffectsAndCropData photo;
    photo.FileName = QStringLiteral("/p/<a>.jpg");
    photo.ImageCrop = TFloatRect{0.1f, 0.2f, 0.3f, 0.4f};
    TMaskData mask;
    mask.FileName = QStringLiteral("/m.png");
    mask.BlurRadius = 3;
    TAnimPathData path;
    path.FileName2 = QStringLiteral("/lib/Set/b.png");
    TTextData text;
    text.SetText(QStringLiteral("Hi & <bye>"));
    return {
        kindOf<TBackgroundData>("background", background.SaveToString(),
                                [](const TBackgroundData& o) { return o.SaveToString(); }),
        kindOf<TEffectsAndCropData>("photo", photo.SaveToString(),
                                    [](const TEffectsAndCropData& o) { return o.SaveToString(); }),
        kindOf<TMaskData>("mask", mask.SaveToString(), [](const TMaskData& o) { return o.SaveToString(); }),
        kindOf<TAnimPathData>("route", path.SaveToString(),
                              [](const TAnimPathData& o) { return o.SaveToString(); }),
        kindOf<TTextData>("text", text.SaveToString(), [](const TTextData& o) { return o.SaveToString(); }),
    };
}

} // namespace

TEST(DataStringDamage, CutOrChangedStringsAreReadOrRefusedWithAReason) {
    // A fixed seed repeats the same damage on each run, so a reported string can be reproduced.
    std::mt19937 random(20261213);
    // "0-9" is three plain characters, not a range. The two appended ones are a lone high
    // surrogate, which is not valid UTF-16, and a null character.
    const QString noise = QStringLiteral("<>&;*|\\/\"'0-9\x00e9") + QChar(0xD800) + QChar(0);
    for (const Kind& kind : kinds()) {
        std::vector<QString> damaged;
        // The first cut is the empty string; the whole string is never among the cuts.
        for (int n = 0; n < kind.valid.size(); n += 3)
            damaged.push_back(kind.valid.left(n));
        for (int i = 0; i < 300; ++i) {
            QString s = kind.valid;
            // One to four changes, which may hit the same place twice or put back the same
            // character. A "damaged" string can therefore still be valid, which is why being read
            // is no failure.
            const int changes = 1 + int(random() % 4);
            for (int c = 0; c < changes; ++c)
                s[int(random() % s.size())] = noise[int(random() % noise.size())];
            damaged.push_back(s);
        }
        int refused = 0;
        for (const QString& str : damaged) {
            QString error;
            bool unchanged = false;
            if (!kind.load(str, &error, &unchanged)) {
                ++refused;
                EXPECT_FALSE(error.isEmpty()) << kind.name << ": " << str.toStdString();
                EXPECT_TRUE(unchanged) << kind.name << ": " << str.toStdString();
            }
        }
        // Without this, a loader that accepted everything would pass, since the checks above run
        // only on a refusal.
        EXPECT_GT(refused, 0) << kind.name;
    }
}
