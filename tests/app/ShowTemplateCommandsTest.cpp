// The host window's export and save-as-show-template commands on the hidden
// window with its real controllers: both reach the show-template controller.
#include "ProjectTestSupport.h"

#include "FormSaveShowTemplate.h"
#include "InterfaceTexts.h"
#include "MessageAnswer.h"
#include "ScreenGrab.h"
#include "VeyAppDataUtils.h"
#include "VeyMessageDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

using projecttest::ProjectFixture;

namespace {

class ShowTemplateCommands : public ProjectFixture {
protected:
    void SetUp() override {
        saved = TMainForm::CommandSlots();
        ProjectFixture::SetUp();
    }
    void TearDown() override {
        ProjectFixture::TearDown();
        TMainForm::CommandSlots() = saved;
    }
    void trigger(const char* Name) {
        QAction* item = form->findChild<QAction*>(QLatin1String(Name));
        ASSERT_NE(item, nullptr) << Name;
        item->trigger();
    }
    TMainForm::TCommandSlots saved;
};

} // namespace

// The export writes the project with its pictures into a folder of its name
// below the chosen one and says so.
TEST_F(ShowTemplateCommands, ExportWritesTheProjectIntoTheChosenFolder) {
    addPictures(2);
    wctest::TempDir target;
    TMainForm::CommandSlots().SelectExportFolder = [&target](const QString&) { return target.path(); };
    QString said;
    wctest::answerMessage(mbOK, &said);
    trigger("ItemSaveExport");
    EXPECT_EQ(said, MSG_INF_EXPORT_PROJECT_FINISH);
    const QStringList folders = QDir(target.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(folders.size(), 1);
    const QDir folder(target.path() + QLatin1Char('/') + folders[0]);
    EXPECT_EQ(folder.entryList({QStringLiteral("*.qvxp")}, QDir::Files).size(), 1);
    int pictures = 0;
    for (QDirIterator it(folder.path(), {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext(); it.next())
        ++pictures;
    EXPECT_EQ(pictures, 2);
}

// Both save-as-template items open the controller's dialog over the show
// (the general one with the extended boxes); cancelled, nothing is saved.
TEST_F(ShowTemplateCommands, SaveAsTemplateItemsOpenTheDialog) {
    addPictures(3);
    for (const char* item : {"ItemSaveProjectAsTemplate", "ItemSaveProjectAsUserTemplate"}) {
        SCOPED_TRACE(item);
        bool opened = false, extended = false;
        wctest::whenModalShown([&](QWidget* shown) {
            auto* dialog = qobject_cast<TFormSaveShowTemplate*>(shown);
            if (!dialog) return false;
            opened = true;
            extended = !dialog->PanelParamsEx->isHidden();
            EXPECT_TRUE(dialog->ButtonNextSlide1->isEnabled());
            dialog->ButtonCancel->click();
            return true;
        });
        trigger(item);
        EXPECT_TRUE(opened);
        EXPECT_EQ(extended, QByteArray(item) == "ItemSaveProjectAsTemplate");
    }
    EXPECT_FALSE(QFileInfo::exists(AppDataManager->AppDirectory + QStringLiteral("Templates/Shows/User")));
}
