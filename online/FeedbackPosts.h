#pragma once
// The feedback posts (template rating, template wish, wizard survey): their
// JSON bodies, the fire-and-forget threads that send them to the feedback
// gateway, the file of rated templates and the decision whether a rating is
// offered. A post is sent only when the gateway link is set.

#include <QString>
#include <QStringList>

// The bodies, exactly as the gateway reads them (every text escaped).
QByteArray RateBody(const QString& TemplateName, const QString& TemplateCat, const QString& TemplateId,
                    int Rate, const QString& Comment, const QString& Email, const QString& HashPC,
                    bool IsVideoButton);
QByteArray WishBody(const QString& Comment, const QString& Email);
QByteArray SurveyBody(const QString& Options, const QString& Comment);

// Start a thread that posts the body and frees itself; the answer and every
// error are ignored. The rating is not sent when ActiveTemplateShow has no
// "category\template" form.
void StartSendRate(int Rate, bool FromVideoButton, const QString& TemplateId,
                   const QString& ActiveTemplateShow, const QString& Email, const QString& Comment);
void StartSendRequest(const QString& Comment, const QString& Email);
void StartSendSurveyWizard(const QString& Options, const QString& Comment);
// Posts still running (tests wait for them).
int RunningFeedbackPosts();

// Templates\Shows\UserRates.dat under AppDirectory: "template=stars" lines.
QString UserRatesFile(const QString& AppDirectory);
QStringList ReadUserRates(const QString& AppDirectory);
bool IsTemplateRated(const QStringList& Rates, const QString& ActiveTemplateShow);
bool AddUserRate(const QString& AppDirectory, const QString& ActiveTemplateShow, int Stars);

// The offer's first steps, without the window: for a template not yet rated,
// CountBefore the stored "FormRateTemplateCount". Gives the offer number n
// (at most 4) and whether the window is shown.
struct TRateOffer {
    int N = 0;
    bool Show = false;
};
TRateOffer DecideRateOffer(int CountBefore, bool VidEncFound, bool FromVideoButton);
