#pragma once
// The web links of the program: complete addresses of the maker's pages for
// the current language. The host is the site address set as "SiteAddress" in
// the program's own settings key; without it every link is empty, and opening
// an empty link does nothing (ShellOpen).
//
// Worker threads (update checks, downloads, feedback posts) read the links
// while the user-interface thread may replace them on a change of language,
// so the links are one immutable snapshot: readers take a copy of the current
// one, the language loading builds a new one and swaps it in one step.

#include <QString>

#include <array>
#include <memory>

enum class TWebLink {
    Site,
    Support,
    Update,
    Download,
    Download2,
    Welcome,
    NewFeatures,
    UpdatesTxt,
    Updates2Txt,
    UpdatesFull1,
    UpdatesFull2,
    UpdatesFull1AB,
    UpdatesFull2AB,
    Tutorial,
    AddNewFeature,
    Editing,
    CreateTransitions,
    WelcomeTransitions,
    Camera,
    EffectsSlide,
    EffectsGlow,
    CropPhotosVideo,
    CropVideoLesson,
    MaskLayersLesson,
    LayersTransitions,
    PanZoomVideo,
    FramesVideo,
    FiltersPhotosVideo,
    Effects,
    Codecs,
    AnimatedTravelRoutes,
    TextAnimationTutorial,
    VideoBackgroundsFull,
    ConstructSlideshow,
    AnimPhotoVideo,
    MasterCourse,
    GetGuide,
    DataTemplate,
    NewTemplatesWizard,
    NewTemplatesMenu,
    NewTemplates3Run,
    PremiumTemplates,
    FacebookCommunity,
    FacebookCommunity2,
    YoutubeCommunity,
    FacebookSubscribe,
    YoutubeSubscribe,
    SaveShowTemplateHelp,
    Events,
    CrossSales,
    Survey,
    DvdFolders,
    DvdIso,
    AddTestimonial,
    SlideshowFreezes,
    TutorialInApp,
    AddRate,
    // Other endpoints of the maker, never replaced per language.
    BuiltInTemplates,
    FeedbackGate,
    SurveyGate,
    StatisticsGate,
    ShowsEmptyTemplates,
    NewsData,
    NewsPictureA,
    NewsPictureB,
    NewsAnimationA,
    NewsAnimationB,
    Count
};

// Site sections that replace a link for a language.
enum TWebLinkLanguage : unsigned {
    wlNone = 0,
    wlFr = 1,
    wlDe = 2,
    wlIt = 4,
    wlEs = 8,
    wlCz = 16,
    wlDeItEs = wlDe | wlIt | wlEs,
};

// One page: its path below the site address and the languages with their own
// variant (a French variant may have a page name of its own).
struct TWebPage {
    TWebLink Link;
    const char* Path;
    unsigned Languages;
    const char* FrenchPath; // null: the same path
};
// Every link once, in the order of TWebLink.
extern const std::array<TWebPage, static_cast<size_t>(TWebLink::Count)> WebPages;

struct TWebLinks {
    QString SiteAddress; // the main site's address with a trailing "/", empty when none is set
    std::array<QString, static_cast<size_t>(TWebLink::Count)> Url;
    const QString& operator[](TWebLink link) const { return Url[static_cast<size_t>(link)]; }
    QString& operator[](TWebLink link) { return Url[static_cast<size_t>(link)]; }
};

// The main site's links for SiteAddress (a "/" is added when missing; empty
// gives empty links). The site link itself is the address.
TWebLinks DefaultWebLinks(const QString& SiteAddress);
// Replaces the links of a language number (1 French, 2 German, 3 Italian,
// 6 Spanish, 7 Czech; others change nothing) by its site section.
void ApplyLanguageWebLinks(TWebLinks& Links, int Language);

// The current snapshot (any thread); never null.
std::shared_ptr<const TWebLinks> CurrentWebLinks();
// A copy of one link of the current snapshot (any thread).
QString WebLink(TWebLink Link);
// Swaps in a new snapshot (user-interface thread).
void SetWebLinks(TWebLinks Links);
