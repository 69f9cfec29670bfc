#pragma once
// A language for a test's windows: the language file of the program folder
// loaded and the interface texts read from it, as the program does on a
// change of language; when the scope ends, no language and the texts as
// they were before.

#include "InterfaceTexts.h"
#include "Localization.h"
#include "ProgramFolder.h"
#include "TestSupport.h"

#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace wctest {

class LanguageScope {
public:
    // Index as LoadLanguage takes it: 0 English, 2 German, ...
    explicit LanguageScope(int Index) {
        for (const TInterfaceTextRead& read : InterfaceTextReads)
            FSaved.push_back(*read.Variable);
        LoadLanguage(Index);
        for (const TInterfaceTextRead& read : InterfaceTextReads)
            *read.Variable =
                GetLangText(QString::fromLatin1(read.Section), QString::fromLatin1(read.Key), *read.Variable);
    }
    ~LanguageScope() {
        UnloadLanguage();
        size_t i = 0;
        for (const TInterfaceTextRead& read : InterfaceTextReads)
            *read.Variable = FSaved[i++];
    }
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;

private:
    std::vector<QString> FSaved;
};

// A language read from the built program's language files while the test
// has a program folder of its own (which has none); -1: none, the Russian
// texts.
inline std::unique_ptr<LanguageScope> BuiltProgramLanguage(int Index) {
    if (Index < 0) return nullptr;
    const QString folder = ProgramFolder();
    SetProgramFolder(programDir() + QLatin1Char('/'));
    auto scope = std::make_unique<LanguageScope>(Index);
    SetProgramFolder(folder);
    return scope;
}

// A text the program shows (a message box's above all) comes from the
// language table: while English is loaded, a Russian letter in it fails the
// running test. The tests' message-box hooks call it with every text.
inline void expectShownInLanguage(const QString& Text) {
    static const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
    if (LangIni && LangIndex == 0 && Text.contains(cyrillic))
        ADD_FAILURE() << "a Russian text shown under English: " << Text.toStdString();
}

} // namespace wctest
