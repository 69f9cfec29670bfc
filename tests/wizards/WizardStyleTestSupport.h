#pragma once
// Pictures and styles the tests of the empty-template wizard's style parts
// share: a one-colour picture file and a style string that is easy to tell
// by pixels.
#include "TestSupport.h"
#include "VeyEffects.h"

#include <QColor>
#include <QImage>
#include <QString>

namespace wizardstyletest {

// A one-colour picture file of W x H in Dir.
inline QString plainPicture(const wctest::TempDir& Dir, const QString& Name, QColor Colour, int W = 160,
                            int H = 120) {
    QImage im(W, H, QImage::Format_RGB32);
    im.fill(Colour);
    const QString file = Dir.file(Name);
    im.save(file);
    return file;
}

// A settings string with only the negative effect on.
inline QString negativeEffects() {
    TEffectsManager m;
    for (const auto& e : m.FEffects)
        if (dynamic_cast<TNegativeEffect*>(e.get())) e->Enabled = true;
    return m.SaveToString();
}

} // namespace wizardstyletest
