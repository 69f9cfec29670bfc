#pragma once
// The descriptors the maker's site serves to the news pop-up and the update
// check, read without any window: the text, the areas, the buttons and the
// decisions taken on them. Everything here comes from the network and is
// read defensively (any text gives a result, never a crash or a long loop).

#include <QByteArray>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// A rectangle in picture pixels: left and top inclusive, right and bottom
// exclusive.
struct TArea {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool Contains(const QPoint& p) const {
        return p.x() >= Left && p.x() < Right && p.y() >= Top && p.y() < Bottom;
    }
    bool operator==(const TArea&) const = default;
};

// The lines of a UTF-16 LE text; a byte-order mark is skipped.
QStringList DescriptorLines(const QByteArray& Utf16Le);
// The value after the first "=" of the first line whose name equals Name
// (ignoring case); empty when there is none.
QString DescriptorValue(const QStringList& Lines, const QString& Name);
// Whether a link from the network may be handed to the desktop opener: only
// http and https addresses are.
bool IsWebAddress(const QString& Link);

// The number of templates the site's counter file gives: UTF-16 LE after a
// two-byte mark (an odd last byte dropped), trimmed, a decimal number; 0 for
// anything else.
int ReadTemplateCount(const QByteArray& Body);

// The largest banner picture (news or update) the site may serve. A banner
// is shown at its own size in a window of that size, so one stating more is
// left out rather than decoded (ReadPictureBytes, on the checking thread).
inline constexpr QSize kLargestBanner{1920, 1200};

// ---- news ------------------------------------------------------------------

// "(left,top,right,bottom)": the area, or Default when the text is anything else.
TArea ReadNewsArea(const QString& Text, const TArea& Default);

struct TNewsPlan {
    bool Show = false;
    int NewsId = -1;
    QString Title;
    std::vector<TArea> ButtonRects;
    QStringList ButtonURLs;
    QString ActiveABTest;
    QString GifArea; // the area text of the variant's animation
};
// What the news window does with a descriptor: Picture is the size of the
// fetched picture (empty: none), LastShownId the highest news shown so far.
TNewsPlan PlanNews(const QStringList& Lines, const QSize& Picture, int LastShownId, bool IsBTest,
                   const QString& ProductKey);
// The first button under Point, -1 for none.
int NewsHitTest(const std::vector<TArea>& Rects, const QPoint& Point);
// The link with the tracking tags of the news window.
QString DecorateNewsLink(const QString& Link, const QString& ProductKey, const QString& TestName,
                         bool GifShown);

// ---- update check ----------------------------------------------------------

struct TButtonInfo {
    TArea Rect{-1, -1, -1, -1};
    QString CmdType, Hint, DataStr;
};
using TButtonInfoDynArray = std::vector<TButtonInfo>;

void ClearButtonInfo(TButtonInfo& Info);
// "(l,t,r,b)" into Rect field by field; a part that is no number, or is
// missing, keeps the field as it was.
void ReadButtonRect(const QString& Text, TArea& Rect);
// "CmdType|||(l,t,r,b)|||Hint|||DataStr".
TButtonInfo ReadButtonInfo(const QString& Line);
// The last button under Point (later lines win), -1 for none.
int UpdateHitTest(const TButtonInfoDynArray& Buttons, const QPoint& Point);

struct TUpdateDescriptor {
    double AppVersion = -1, SiteVersion = -1;
    QString SiteVersionStr, SiteVersionDate, UTMMarkAB;
    TButtonInfoDynArray Buttons;
    bool VariantB = false;
};
// A version text with "." read in the user's locale (its decimal separator);
// Fallback when it does not read.
double ReadVersionNumber(const QString& Text, double Fallback);
// The version as stored: two decimals with the user's decimal separator.
QString FormatVersionNumber(double Version);
// Reads the update descriptor's lines. ChooseVariant (version text) -> true
// for variant B is asked only when the descriptor is an A/B test.
TUpdateDescriptor ReadUpdateDescriptor(const QStringList& Lines, const QString& ProgramVersion,
                                       const std::function<bool(const QString&)>& ChooseVariant);
// The download page with the variant's tracking tags.
QString DownloadLinkWithUtm(const QString& Link, const QString& UTMMarkAB);
