#pragma once
// Turns what the user does into usage events for the tracking client: the
// kind of project being worked on until it is saved or abandoned, the
// features used in the slide editor, while adding files and in the browser,
// the shapes of added pictures, and the output chosen for a video. The
// bookkeeping runs whether or not the client sends anything.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class TActionsTracking {
public:
    // Where events go: name and Value1..Value8 (empty values are left out).
    using TEventSink = std::function<void(const QString& eventName, const QStringList& values)>;

    // Without a sink, events go to the global TrackingAPI.
    explicit TActionsTracking(TEventSink sink = {});

    QString LastTypeProject;
    QString AddTypeProjectParamValue;
    QString EditorFeaturesList;
    QString AddFilesFeaturesList;
    QString ExplorerFeaturesList;
    int32_t CounterVert = 0, CounterHorz = 0, CounterQuad = 0;
    bool FoundStartDlgEvent = false;
    QString StartDlgFeaturesList;

    // Ends a remembered project as "Cancel" first.
    void StartNewProject(const QString& typeProject, const QString& addParamValue = QString());
    // Nothing when the kind or the mode is blank.
    void EndCurrentProject(const QString& modeEnd);
    void ResetLastTypeProject();
    void NewProjectCancelDialog(const QString& typeProject, const QString& pageName);
    void StartEditorSlide() { EditorFeaturesList.clear(); }
    void AddFeatureFromEditorSlide(const QString& str) { addFeature(EditorFeaturesList, str); }
    // modalResult 1 is OK.
    void CloseEditSlide(int modalResult, bool isModified);
    void AddFeatureAddFile(const QString& str) { addFeature(AddFilesFeaturesList, str); }
    void AddFeatureExplorer(const QString& str) { addFeature(ExplorerFeaturesList, str); }
    void StartDlgAddFeature(const QString& str) { addFeature(StartDlgFeaturesList, str); }
    // Counts a picture as square, landscape or portrait.
    void AddImageSize(int w, int h);
    void SendExplorerFeaturesEvent();
    void SendCreateVideoEvent(int value);
    // "<number>;<item>".
    void SendCreateVideo2Event(const QString& params);
    void SendStartDlgEvent(const QString& result, const QString& subAction1, const QString& subAction2);
    void SendEventEditSlideText(bool foundText, bool foundEdited);
    // One event with one value (a template pasted from the templates page).
    void SendValueEvent(const QString& eventName, const QString& value) { send(eventName, {value}); }
    // One event with its values in order (the wizards' close events).
    void SendValuesEvent(const QString& eventName, const QStringList& values) { send(eventName, values); }

private:
    // Appends word + ";" unless the list already contains it (ignoring case),
    // also inside a longer word.
    static void addFeature(QString& list, const QString& word);
    void send(const QString& eventName, const QStringList& values);

    TEventSink mSink;
};

// The one instance of the program.
extern TActionsTracking* const ActionsTracking;
