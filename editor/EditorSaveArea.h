#pragma once
// The slide editor's save area: "Сохранить" and "Добавить в шаблоны"
// (DlgEditorSave.cpp). The two buttons sit in the window's bottom bar, which
// the window builds; the area connects and runs them.

#include <QObject>
#include <QString>

class TFormEditor;

class TEditorSaveArea : public QObject {
public:
    explicit TEditorSaveArea(TFormEditor& Window) : W(Window) {}

    // Connects the area's commands once the window's controls exist.
    void createSaveArea();
    // Renders the slide's final frame and keeps it as the slide's thumbnail;
    // a template (or transition) is written into its folder. The window
    // closes with erSaved only after something was written.
    void ButtonSaveClick();
    // "Добавить в шаблоны": the edited slide as a new user slide template,
    // the editor staying open.
    void ButtonAddTemplateClick();

private:
    TFormEditor& W;
    // The name typed for a save that then failed: the next name dialog
    // offers it again instead of an empty field.
    QString FFailedName;
};
