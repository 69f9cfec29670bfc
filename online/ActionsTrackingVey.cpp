/*
 * Gathers feature words, picture counts and the current project kind in the object's fields until
 * a closing or sending call turns them into a named event. Each event leaves through send, which
 * picks the sink or the global client. The editor and explorer lists are cleared once reported, so
 * the next session starts empty, while the start dialog reports only once.
 */
#include "ActionsTrackingVey.h"

#include "TrackingSDK.h"

namespace {

bool isBlank(const QString& text) {
    return text.trimmed().isEmpty();
}

// A zero count becomes an empty value, not "0"; 3 becomes "3".
QString countOrEmpty(int32_t count) {
    return count > 0 ? QString::number(count) : QString();
}

} // namespace

namespace {
TActionsTracking actionsTracking;
}
TActionsTracking* const ActionsTracking = &actionsTracking;

TActionsTracking::TActionsTracking(TEventSink sink) : mSink(std::move(sink)) {}

// The global client is looked up at each send, not at construction, so the static instance can be
// built before it.
void TActionsTracking::send(const QString& eventName, const QStringList& values) {
    if (mSink)
        mSink(eventName, values);
    else
        TrackingAPI->SendEvent(eventName, values);
}

void TActionsTracking::addFeature(QString& list, const QString& word) {
    if (list.contains(word, Qt::CaseInsensitive)) return;
    list += word + QLatin1Char(';');
}

void TActionsTracking::StartNewProject(const QString& typeProject, const QString& addParamValue) {
    // The old project must be reported before its fields are overwritten. This happens even when
    // the new kind is blank.
    if (!LastTypeProject.isEmpty()) EndCurrentProject(QStringLiteral("Cancel"));
    if (isBlank(typeProject)) return;
    LastTypeProject = typeProject;
    AddTypeProjectParamValue = addParamValue;
}

void TActionsTracking::EndCurrentProject(const QString& modeEnd) {
    if (isBlank(LastTypeProject) || isBlank(modeEnd)) return;
    // The project kind is itself the event name, so the reset has to follow the send.
    send(LastTypeProject, {modeEnd, AddTypeProjectParamValue});
    ResetLastTypeProject();
}

void TActionsTracking::ResetLastTypeProject() {
    LastTypeProject.clear();
    AddTypeProjectParamValue.clear();
}

void TActionsTracking::NewProjectCancelDialog(const QString& typeProject, const QString& pageName) {
    if (isBlank(typeProject)) return;
    send(typeProject, {QStringLiteral("CancelDialog"), QString(), pageName});
}

void TActionsTracking::CloseEditSlide(int modalResult, bool isModified) {
    const QString list = EditorFeaturesList.trimmed();
    // An unmodified slide gives "NoChange" whatever the button; modalResult counts only after a
    // change.
    const QString outcome = !isModified        ? QStringLiteral("NoChange")
                            : modalResult == 1 ? QStringLiteral("Save")
                                               : QStringLiteral("Cancel");
    send(QStringLiteral("EdSlideDialog"), {outcome, list});
    EditorFeaturesList.clear();
}

void TActionsTracking::AddImageSize(int w, int h) {
    // A picture without height never divides: equal sides are square, else
    // the wider side decides.
    const bool square = w == h || (h != 0 && double(w) / h >= 0.9 && double(w) / h <= 1.1);
    // 1000 x 950 gives 1.05 and counts as square; 1000 x 800 gives 1.25 and counts as landscape.
    if (square)
        ++CounterQuad;
    else if (w > h)
        ++CounterHorz;
    else
        ++CounterVert;
}

void TActionsTracking::SendExplorerFeaturesEvent() {
    // The picture counts travel only with the add-file features; without any, they are still reset
    // below.
    if (!isBlank(AddFilesFeaturesList))
        send(QStringLiteral("AddFile"), {AddFilesFeaturesList, countOrEmpty(CounterHorz),
                                         countOrEmpty(CounterVert), countOrEmpty(CounterQuad)});
    if (!isBlank(ExplorerFeaturesList)) send(QStringLiteral("UseFolderRoot"), {ExplorerFeaturesList});
    AddFilesFeaturesList.clear();
    ExplorerFeaturesList.clear();
    CounterVert = CounterHorz = CounterQuad = 0;
}

void TActionsTracking::SendCreateVideoEvent(int value) {
    static const char* const outputs[] = {"HD", "Device", "TV", "AVI", "Other", "DVD", "Internet"};
    // Values are 1-based: 1 is "HD" and 7 is "Internet". Others would index outside the table.
    if (value < 1 || value > 7) return;
    send(QStringLiteral("SaveAsVideo"), {QLatin1String(outputs[value - 1])});
}

void TActionsTracking::SendCreateVideo2Event(const QString& params) {
    static const char* const kinds[] = {"Formats", "Devices", "Sites", "DVD"};
    const int separator = int(params.indexOf(QLatin1Char(';')));
    if (separator < 0) return;
    bool isNumber = false;
    const int number = params.left(separator).trimmed().toInt(&isNumber);
    if (!isNumber || number < 1 || number > 4) return;
    QStringList values{QLatin1String(kinds[number - 1])};
    // Padding gives each kind its own position for the item: "3;abc" sends "Sites", two empty
    // values, then "abc", while "1;abc" sends "Formats", "abc".
    while (values.size() < number)
        values << QString();
    values << params.mid(separator + 1);
    send(QStringLiteral("SaveAsVideo - NewWizard"), values);
}

void TActionsTracking::SendStartDlgEvent(const QString& result, const QString& subAction1,
                                         const QString& subAction2) {
    // An empty result does not use up the single report; a later call with a result still sends
    // it.
    if (FoundStartDlgEvent || result.isEmpty()) return;
    FoundStartDlgEvent = true;
    send(QStringLiteral("StartDlg-New"), {result, subAction1, subAction2, StartDlgFeaturesList});
}

void TActionsTracking::SendEventEditSlideText(bool foundText, bool foundEdited) {
    if (foundText)
        send(QStringLiteral("EdSlideText"),
             {QStringLiteral("Text - Found"),
              foundEdited ? QStringLiteral("Text Edited") : QStringLiteral("Cancel")});
    else
        send(QStringLiteral("EdSlideText"), {QStringLiteral("Text - NotFound")});
}
