#pragma once
// Helpers of the slide editor's save tests: the name dialog answered as a
// user answers it, the user's template folders emptied, and a folder's files
// taken whole for a byte-for-byte comparison.

#include "ActionsTitles.h"
#include "FormSaveTemplateSlide.h"
#include "ScreenGrab.h"
#include "VeyAppDataUtils.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace editorsavetest {

// Answers the next name dialog once it is the active modal window: runs
// Inside with it, types Name into its edit and presses "Сохранить" (an empty
// Name presses "Отмена").
inline void answerNameDialog(const QString& Name, std::function<void(TFormSaveTemplateSlide*)> Inside = {}) {
    wctest::whenModalShown([Name, Inside](QWidget* w) {
        auto* dialog = qobject_cast<TFormSaveTemplateSlide*>(w);
        if (!dialog) return false;
        if (Inside) Inside(dialog);
        if (Name.isEmpty()) {
            dialog->ButtonCancel->click();
            return true;
        }
        dialog->Edit->clear();
        QTest::keyClicks(dialog->Edit, Name);
        dialog->ButtonOk->click();
        return true;
    });
}

// The name dialogs open now.
inline int openNameDialogs() {
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        count += qobject_cast<TFormSaveTemplateSlide*>(w) && w->isVisible() ? 1 : 0;
    return count;
}

// The application-data folders of the user's transitions and slide templates.
inline QString userTransitions() {
    return AppDataManager->AppDirectory + UserTransitionsFolder();
}
inline QString userSlides() {
    return AppDataManager->AppDirectory + UserSlidesFolder();
}
// Each test starts without user templates.
inline void clearUserTemplates() {
    if (!AppDataManager) InitAppDataManager();
    QDir(userTransitions()).removeRecursively();
    QDir(userSlides()).removeRecursively();
}

// Every file under Folder (relative name → content) and every folder (→ "/").
inline QMap<QString, QByteArray> folderBytes(const QString& Folder) {
    QMap<QString, QByteArray> all;
    QDirIterator it(Folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(Folder).relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            all[name] = "/";
        } else {
            QFile f(path);
            all[name] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("unreadable");
        }
    }
    return all;
}

} // namespace editorsavetest
