// The slide editor's photo dialog as the user meets it: Qt's own dialog in
// the interface language (its labels and buttons from Qt's translations),
// and opened in the folder the user last chose a file in, also after the
// program was started again. Screenshots in English and German, at the
// dialog's minimum and default size (also as real X windows).
#include "EditorTestSupport.h"

#include "CommonUtils.h"
#include "LanguageScope.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QUrl>

namespace {

using editortest::EditorFixture;

class EditorFileDialog : public EditorFixture {
protected:
    // Opens the photo dialog from the add menu and hands the shown dialog to
    // Look; the dialog is cancelled afterwards.
    void openPhotoDialog(const std::function<void(QFileDialog&)>& Look) {
        bool seen = false;
        wctest::whenModalShown([&](QWidget* W) {
            auto* dialog = qobject_cast<QFileDialog*>(W);
            if (!dialog) return false;
            seen = true;
            Look(*dialog);
            dialog->reject();
            return true;
        });
        editor->AddArea.ItemAddImage->trigger();
        EXPECT_TRUE(seen) << "no file dialog was shown";
    }
    static QString labelText(QFileDialog& Dialog, const char* Name) {
        auto* label = Dialog.findChild<QLabel*>(QLatin1String(Name));
        return label ? label->text() : QString();
    }
};

TEST_F(EditorFileDialog, QtsOwnDialogSpeaksTheInterfaceLanguage) {
    slideWithBackground();
    struct TCase {
        int Language;
        const char* Code;
        QString LookIn, FileName, Cancel;
    };
    const TCase cases[] = {
        {0, "en", QStringLiteral("Look in:"), QStringLiteral("File &name:"), QStringLiteral("Cancel")},
        {2, "de", QStringLiteral("Suchen in:"), QStringLiteral("Datei&name:"), QStringLiteral("Abbrechen")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Code);
        wctest::LanguageScope scope(c.Language);
        open(); // the editor in the language, as after a change of it
        openPhotoDialog([&](QFileDialog& d) {
            EXPECT_EQ(labelText(d, "lookInLabel"), c.LookIn);
            EXPECT_EQ(labelText(d, "fileNameLabel"), c.FileName);
            auto* buttons = d.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            ASSERT_NE(buttons, nullptr);
            EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), c.Cancel);
            const QSize defaultSize = d.size();
            auto* lookIn = d.findChild<QLabel*>(QStringLiteral("lookInLabel"));
            QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
            for (const QSize& size : {d.minimumSizeHint(), defaultSize}) {
                d.resize(size);
                // Drawn at this size and in this language (a grab may hold the last drawing).
                const QImage shot = wctest::grabWhen(d, [&](const QImage& S) {
                    return S.size() == d.size() &&
                           wctest::showsOwnDrawing(S, *lookIn, lookIn->rect(), lookIn->mapTo(&d, QPoint())) &&
                           wctest::showsOwnDrawing(S, *cancel, cancel->rect(), cancel->mapTo(&d, QPoint()));
                });
                wctest::saveScreenshot(shot, QStringLiteral("photo-file-dialog-%1-%2")
                                                 .arg(QLatin1String(c.Code), size == defaultSize
                                                                                 ? QStringLiteral("default")
                                                                                 : QStringLiteral("min")));
            }
        });
    }
    // No language: Qt's own English again.
    open();
    openPhotoDialog(
        [&](QFileDialog& d) { EXPECT_EQ(labelText(d, "lookInLabel"), QStringLiteral("Look in:")); });
}

// Qt keeps the folder of the last dialog with its settings when a dialog
// closes; a new run hands it back, so the photo dialog opens there and not
// in the folder the program was started in.
TEST_F(EditorFileDialog, ThePhotoDialogOpensInTheFolderLastUsedInAnEarlierRun) {
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("holiday photos"));
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QSettings qtSettings(QSettings::UserScope, QStringLiteral("QtProject"));
        qtSettings.setValue(QStringLiteral("FileDialog/lastVisited"), QUrl::fromLocalFile(folder));
    }
    RestoreLastFileDialogFolder();
    slideWithBackground();
    open();
    openPhotoDialog([&](QFileDialog& d) { EXPECT_EQ(d.directory().absolutePath(), folder); });
}

} // namespace
