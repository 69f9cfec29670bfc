// The effects catalogue's files (first byte: which): 0 the cache Effects.dat,
// 1 an effect's Info.txt met by the folder scan, 2 a category's Info.txt,
// 3 Favorites.dat, 4..6 the counter files TrackView.dat, TrackApply.dat,
// TrackFavorites.dat, 7 an effect's Params.dat. Damaged files must give a
// bounded catalogue whose paths stay two plain folder levels, and counter
// messages that are one JSON object.
#include "FuzzSupport.h"

#include "ActionsEffects.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <cstdlib>

namespace {

// Asserts the rules every loaded catalogue must keep, aborting on a breach so that the fuzzer
// records the input. It runs on the first load and again on the reload after saving.
void check(const TEffectsSlideManager& m) {
    for (const TEffectSlideInfo& e : m.Effects) {
        // The two lists are parallel: entry i of one belongs with entry i of the other, so their
        // lengths must match.
        if (e.Categorys.size() != e.SubCategorys.size()) std::abort();
        // An empty path is accepted. Otherwise it needs exactly two slashes: "Cat/Effect/" passes,
        // while "Cat/Effect" has one and "a/b/c/" three, so both abort.
        if (!e.Path.isEmpty() && (e.Path.contains(QLatin1String("..")) ||
                                  e.Path.startsWith(QLatin1Char('/')) || e.Path.count(QLatin1Char('/')) != 2))
            std::abort();
    }
    for (const TEffectsSlideCategory& c : m.EffectsCategorys)
        if (!c.Path.isEmpty() &&
            (c.Path.contains(QLatin1String("..")) || c.Path.count(QLatin1Char('/')) != 2))
            std::abort();
    (void)m.GetEffectsFromSearch(QStringLiteral("е (ё)"));
    (void)m.GetEffectsFromCategory(QStringLiteral("a"), QString());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    wcfuzz::Input in(data, size);
    const int kind = in.Small(0, 7);
    const QByteArray payload = in.RestBytes();
    wcfuzz::ClearScratch();
    const QString root = wcfuzz::Home() + QStringLiteral("catalogue/Effects2/");
    // Files written or saved for an earlier input would otherwise be loaded along with this one,
    // and a failure would depend on the order of runs.
    QDir(wcfuzz::Home() + QStringLiteral("catalogue")).removeRecursively();
    // Opening a file for writing doesn't create its folders, so the whole path must exist before
    // put is called.
    QDir().mkpath(root + QStringLiteral("Cat/Effect"));
    // The file is closed when the lambda returns, so the bytes are on disk before a loader opens
    // it.
    auto put = [](const QString& name, const QByteArray& bytes) {
        QFile f(name);
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    };
    switch (kind) {
    case 0:
        put(root + QStringLiteral("Effects.dat"), payload);
        break;
    case 1:
        put(root + QStringLiteral("Cat/Effect/Info.txt"), payload);
        break;
    case 2:
        put(root + QStringLiteral("Cat/Info.txt"), payload);
        break;
    case 3:
        put(root + QStringLiteral("Favorites.dat"), payload);
        break;
    case 4:
        put(root + QStringLiteral("TrackView.dat"), payload);
        break;
    case 5:
        put(root + QStringLiteral("TrackApply.dat"), payload);
        break;
    case 6:
        put(root + QStringLiteral("TrackFavorites.dat"), payload);
        break;
    default:
        put(root + QStringLiteral("Cat/Effect/Params.dat"), payload);
        break;
    }
    if (kind <= 3) {
        TEffectsSlideManager m;
        m.Language = QStringLiteral("Russian");
        m.LoadEffects(root, false);
        check(m);
        // The tags are passed without looking at the catalogue's size, so an empty one gets them
        // too.
        for (int tag : {0, -999, 1000})
            m.AddFavorite(tag);
        m.SaveEffects(root);
        // A fresh manager reads what was just saved into the same folder; it must keep the same
        // rules, but isn't compared with the first.
        TEffectsSlideManager again;
        again.LoadEffects(root, false);
        check(again);
    } else if (kind <= 6) {
        // Just one of the three counter files exists here, so the load also meets two absent ones.
        TMiniTrackingEffects t;
        t.LoadEffects(root);
        // The quote and the backslash need escaping in JSON: left raw, the quote would end its
        // string early and \a is no valid escape.
        t.AddViewEffect(QStringLiteral("ID"), QStringLiteral("C\"at"), QStringLiteral("N\\ame"));
        t.SaveEffects(root);
        t.ViewEffectsListStr = t.ViewEffectsList.join(QStringLiteral("\r\n"));
        t.ApplyEffectsListStr = t.ApplyEffectsList.join(QStringLiteral("\r\n"));
        t.FavoritesEffectsListStr = t.FavoritesEffectsList.join(QStringLiteral("\r\n"));
        QJsonParseError error;
        // Text after the first complete value is a parse error too, as is an empty body.
        QJsonDocument::fromJson(t.BuildBody(), &error);
        if (error.error != QJsonParseError::NoError) std::abort();
    } else {
        (void)ReadEffectReplaceTime(root + QStringLiteral("Cat/Effect"));
    }
    return 0;
}
