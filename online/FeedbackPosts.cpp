/*
 * Builds small JSON texts from what the user entered and posts them on background threads; apart
 * from that it keeps the list of templates already rated. A StartSend function makes its body on
 * the calling thread and hands it to start, which moves it into a TThreadSendPost, so the thread
 * needs nothing more from the caller. gFeedbackPosts counts these thread objects from constructor
 * to destructor. Sending a rate does not record it in the file: AddUserRate does that in a
 * separate call.
 */
#include "FeedbackPosts.h"

#include "CommonUtils.h"
#include "HttpClient.h"
#include "TextFiles.h"
#include "Threads.h"
#include "TrackingUtils.h"
#include "WebLinks.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <atomic>

namespace {

std::atomic<int> gFeedbackPosts{0};

// Gives the escaped text without quotation marks; the body functions put those around it.
QByteArray q(const QString& text) {
    return EscapeText(text).toUtf8();
}

class TThreadSendPost : public TThread {
public:
    explicit TThreadSendPost(QByteArray body) : Body(std::move(body)) {
        // Counted in the constructor, before Start, so there is no gap in which a started post is
        // missed.
        ++gFeedbackPosts;
        // The object deletes itself after Execute, so the pointer must not be used once Start has
        // been called.
        FreeOnTerminate = true;
    }
    ~TThreadSendPost() override { --gFeedbackPosts; }

protected:
    void Execute() override {
        try {
            HttpPostJson(Gate, Body);
        } catch (...) {
        }
    }

private:
    QByteArray Body;
    // Taken when the post starts: the user-interface thread may swap the links.
    QString Gate = WebLink(TWebLink::FeedbackGate);
};

void start(QByteArray body) {
    // No gateway, no thread: nothing would be sent anyway.
    if (WebLink(TWebLink::FeedbackGate).trimmed().isEmpty()) return;
    (new TThreadSendPost(std::move(body)))->Start();
}

} // namespace

QByteArray RateBody(const QString& TemplateName, const QString& TemplateCat, const QString& TemplateId,
                    int Rate, const QString& Comment, const QString& Email, const QString& HashPC,
                    bool IsVideoButton) {
    // Rate and IsVideoButton travel as quoted text, not as a JSON number or boolean: 5 and true
    // become "5" and "True".
    return QByteArray("{\"RateData\": {") + "\"TemplateName\": \"" + q(TemplateName) + "\"," +
           "\"TemplateCat\": \"" + q(TemplateCat) + "\"," + "\"TemplateId\": \"" + q(TemplateId) + "\"," +
           "\"Rate\": \"" + QByteArray::number(Rate) + "\"," + "\"Comment\": \"" + q(Comment) + "\"," +
           "\"Email\": \"" + q(Email) + "\"," + "\"HashPC\": \"" + q(HashPC) + "\"," +
           "\"IsVideoButton\": \"" + (IsVideoButton ? "True" : "False") + "\"" + "}}";
}

QByteArray WishBody(const QString& Comment, const QString& Email) {
    return QByteArray("{\"WishData\": {") + "\"Comment\": \"" + q(Comment) + "\"," + "\"Email\": \"" +
           q(Email) + "\"" + "}}";
}

QByteArray SurveyBody(const QString& Options, const QString& Comment) {
    return QByteArray("{\"WishData2\": {") + "\"Options\": \"" + q(Options) + "\"," + "\"CloseComment\": \"" +
           q(Comment) + "\"" + "}}";
}

void StartSendRate(int Rate, bool FromVideoButton, const QString& TemplateId,
                   const QString& ActiveTemplateShow, const QString& Email, const QString& Comment) {
    // "Weddings\Classic" gives the category "Weddings" in parts[0] and the template "Classic" in
    // parts[1]; further parts are ignored.
    const std::vector<QString> parts = SplitText(ActiveTemplateShow, QStringLiteral("\\"));
    if (parts.size() < 2) return;
    start(RateBody(parts[1], parts[0], TemplateId, Rate, Comment, Email, GetHardID(), FromVideoButton));
}

void StartSendRequest(const QString& Comment, const QString& Email) {
    start(WishBody(Comment, Email));
}

void StartSendSurveyWizard(const QString& Options, const QString& Comment) {
    start(SurveyBody(Options, Comment));
}

int RunningFeedbackPosts() {
    return gFeedbackPosts.load();
}

QString UserRatesFile(const QString& AppDirectory) {
    return QDir(AppDirectory).filePath(QStringLiteral("Templates/Shows/UserRates.dat"));
}

QStringList ReadUserRates(const QString& AppDirectory) {
    QStringList lines;
    if (!ReadTextLines(UserRatesFile(AppDirectory), &lines)) return {};
    return lines;
}

bool IsTemplateRated(const QStringList& Rates, const QString& ActiveTemplateShow) {
    const QString name = ActiveTemplateShow.toLower();
    for (const QString& line : Rates) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.left(eq).toLower() == name) return true;
    }
    return false;
}

bool AddUserRate(const QString& AppDirectory, const QString& ActiveTemplateShow, int Stars) {
    QStringList lines = ReadUserRates(AppDirectory);
    // The name is stored in lower case. A second rating of the same template adds another line
    // instead of replacing the first.
    lines.append(ActiveTemplateShow.toLower() + QLatin1Char('=') + QString::number(Stars));
    const QString file = UserRatesFile(AppDirectory);
    // The folder may not exist before the first rating, and writing the file does not rely on it
    // being there.
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) return false;
    return WriteTextLines(file, lines, TTextEncoding::teUtf16LE);
}

TRateOffer DecideRateOffer(int CountBefore, bool VidEncFound, bool FromVideoButton) {
    TRateOffer offer;
    // Counts 0, 1 and 2 give the offers 1, 2 and 3; from 3 on the result stays 4, which is not
    // shown. A negative count is taken as 0. Offer 3 also needs VidEncFound or FromVideoButton.
    offer.N = std::clamp(CountBefore, 0, 3) + 1;
    offer.Show = offer.N <= 3 && (offer.N != 3 || VidEncFound || FromVideoButton);
    return offer;
}
