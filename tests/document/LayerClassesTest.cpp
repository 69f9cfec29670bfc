// The table of layer classes that documents dispatch on: stored names are
// exact, later rows replace earlier ones of the same name or class, aliases
// select a row, and a class without a row of its own takes its nearest
// registered base.
#include "LayerClasses.h"

#include "DocumentTestSupport.h"
#include "LayerCamera.h"
#include "LayerSnow.h"

#include <gtest/gtest.h>

namespace {

// A class the table has never heard of.
class TUnlistedSnow : public TLayerSnow {};

} // namespace

TEST(LayerClasses, StoredNamesSelectRowsExactly) {
    doctest::RegisterTestLayerClasses();
    TLayerCamera camera;
    EXPECT_EQ(StoredLayerClassName(camera), QStringLiteral("TLayerCamera"));
    ASSERT_TRUE(LayerClassByStoredName(QStringLiteral("TLayerCamera")));
    EXPECT_FALSE(LayerClassByStoredName(QStringLiteral("tlayercamera")));
    EXPECT_FALSE(LayerClassByStoredName(QStringLiteral("TNoSuchLayer")));
    const std::unique_ptr<TLayer> made = LayerClassByStoredName(QStringLiteral("TTestPhotoLayer"))->Create();
    EXPECT_TRUE(dynamic_cast<doctest::TTestPhotoLayer*>(made.get()));

    // A derived class without a row is written as its nearest base.
    TUnlistedSnow unlisted;
    EXPECT_EQ(StoredLayerClassName(unlisted), QStringLiteral("TLayerSnow"));
}

TEST(LayerClasses, LaterRowsReplaceAndAliasesSelect) {
    // An application class stored under an older scene name, read by both.
    class TAppSnow : public TLayerSnow {};
    // The table is the process's: the scene's row comes back at the end.
    const TLayerClassRow sceneRow = *LayerClassByStoredName(QStringLiteral("TLayerSnow"));
    TLayerClassRow row = MakeLayerClassRow<TAppSnow>(QStringLiteral("TLayerSnow"));
    row.ReadAliases = QStringList{QStringLiteral("TAppSnow")};
    row.WritesBackgroundKey = false;
    RegisterLayerClass(row);
    TAppSnow snow;
    EXPECT_EQ(StoredLayerClassName(snow), QStringLiteral("TLayerSnow"));
    for (const char* name : {"TLayerSnow", "TAppSnow"}) {
        const TLayerClassRow* found = LayerClassByStoredName(QString::fromLatin1(name));
        ASSERT_TRUE(found) << name;
        EXPECT_FALSE(found->WritesBackgroundKey) << name;
        EXPECT_TRUE(found->IsA(snow));
    }
    // The scene's own row of that name is gone: one name, one class.
    TLayerSnow plain;
    EXPECT_NE(LayerClassOf(plain), LayerClassByStoredName(QStringLiteral("TLayerSnow")));
    RegisterLayerClass(sceneRow);
    EXPECT_EQ(StoredLayerClassName(plain), QStringLiteral("TLayerSnow"));
    EXPECT_FALSE(LayerClassByStoredName(QStringLiteral("TAppSnow")));
}
