/*
 * Builds the web address of each page the program links to and shares the current set between
 * threads. A constant table gives each link its path and the languages that have their own copy.
 * DefaultWebLinks fills a set with main site addresses, ApplyLanguageWebLinks then overwrites
 * those the chosen language has, and SetWebLinks publishes the result. Readers get an immutable
 * snapshot through CurrentWebLinks or WebLink, so a change of language replaces the whole set at
 * once and never alters one that is being read.
 */
#include "WebLinks.h"

#include <mutex>

namespace {
constexpr unsigned kFrDeItEs = wlFr | wlDeItEs;
// Czech is kept out of the narrower mask because just three rows carry it: Site, Support and
// Welcome.
constexpr unsigned kAllSites = kFrDeItEs | wlCz;
} // namespace

// The array size comes from the enum: a surplus row does not compile, but a missing one does and
// leaves a default-filled row at the end, so each new TWebLink value needs its row here. Paths are
// joined straight onto an address ending in a slash and must not start with one. They are copied
// as they stand, including the [xxx] in the Survey path.
const std::array<TWebPage, static_cast<size_t>(TWebLink::Count)> WebPages = {{
    {TWebLink::Site, "", kAllSites, nullptr},
    {TWebLink::Support, "support.php", kAllSites, nullptr},
    {TWebLink::Update, "update.php", kFrDeItEs, nullptr},
    {TWebLink::Download, "download.php", wlFr, nullptr},
    {TWebLink::Download2, "download2.php", kFrDeItEs, nullptr},
    {TWebLink::Welcome, "welcome.php", kAllSites, nullptr},
    {TWebLink::NewFeatures, "new-features.php", wlFr, nullptr},
    {TWebLink::UpdatesTxt, "updates.txt", wlNone, nullptr},
    {TWebLink::Updates2Txt, "updates2.txt", kFrDeItEs, nullptr},
    {TWebLink::UpdatesFull1, "updates-full-1.png", kFrDeItEs, nullptr},
    {TWebLink::UpdatesFull2, "updates-full-2.png", kFrDeItEs, nullptr},
    {TWebLink::UpdatesFull1AB, "updates-full-1-ab.png", kFrDeItEs, nullptr},
    {TWebLink::UpdatesFull2AB, "updates-full-2-ab.png", kFrDeItEs, nullptr},
    {TWebLink::Tutorial, "tutorial.php", wlFr, nullptr},
    {TWebLink::AddNewFeature, "add-new-feature.php", wlFr, nullptr},
    {TWebLink::Editing, "editing.php", wlFr, nullptr},
    {TWebLink::CreateTransitions, "create-transitions.php", wlFr, nullptr},
    {TWebLink::WelcomeTransitions, "welcome-transitions.php", wlFr, nullptr},
    {TWebLink::Camera, "camera.php", wlFr, nullptr},
    {TWebLink::EffectsSlide, "effects-slide.php", wlFr, nullptr},
    {TWebLink::EffectsGlow, "effects-glow.php", wlFr, nullptr},
    {TWebLink::CropPhotosVideo, "crop-photos-video.php", wlFr, nullptr},
    {TWebLink::CropVideoLesson, "crop-video-lesson.php", wlFr, nullptr},
    {TWebLink::MaskLayersLesson, "mask-layers-lesson.php", wlFr, nullptr},
    {TWebLink::LayersTransitions, "layers-transitions.php", wlFr, nullptr},
    {TWebLink::PanZoomVideo, "panzoom-video.php", wlFr, nullptr},
    {TWebLink::FramesVideo, "frames-video.php", wlFr, nullptr},
    {TWebLink::FiltersPhotosVideo, "filters-photos-video.php", wlFr, nullptr},
    {TWebLink::Effects, "effects.php", wlFr, nullptr},
    {TWebLink::Codecs, "codecs.php", wlFr, nullptr},
    {TWebLink::AnimatedTravelRoutes, "animated-travel-routes.php", wlFr, nullptr},
    {TWebLink::TextAnimationTutorial, "text-animation-tutorial.php", wlFr, nullptr},
    {TWebLink::VideoBackgroundsFull, "video-backgrounds-full.php", wlFr, nullptr},
    {TWebLink::ConstructSlideshow, "construct-slideshow.php", kFrDeItEs, nullptr},
    {TWebLink::AnimPhotoVideo, "anim-photo-video.php", kFrDeItEs, nullptr},
    {TWebLink::MasterCourse, "master-pictavio-pro.php", wlFr, nullptr},
    {TWebLink::GetGuide, "get-guide.php?utm_source=qxpsoft&utm_medium=insoft&utm_campaign=duvuvid1", wlFr,
     nullptr},
    {TWebLink::DataTemplate, "data-template.txt", wlFr, nullptr},
    {TWebLink::NewTemplatesWizard,
     "new-templates.php?utm_source=reruravu&utm_medium=store&utm_campaign=wizard", wlFr, nullptr},
    {TWebLink::NewTemplatesMenu, "new-templates.php?utm_source=reruravu&utm_medium=store&utm_campaign=menu",
     wlNone, nullptr},
    {TWebLink::NewTemplates3Run, "new-templates.php?utm_source=reruravu&utm_medium=store&utm_campaign=3run",
     wlFr, nullptr},
    {TWebLink::PremiumTemplates,
     "premium-templates.php?utm_source=reruravu&utm_medium=store&utm_campaign=button", wlFr, nullptr},
    {TWebLink::FacebookCommunity,
     "add-facebook.php?utm_source=socialmenu&utm_medium=social&utm_campaign=community", wlFr, nullptr},
    {TWebLink::FacebookCommunity2,
     "add-facebook.php?utm_source=socialmenu&utm_medium=social&utm_campaign=community", wlFr, nullptr},
    {TWebLink::YoutubeCommunity,
     "add-youtube.php?utm_source=socialmenu&utm_medium=social&utm_campaign=community", wlFr, nullptr},
    {TWebLink::FacebookSubscribe, "add-facebook.php", wlFr, nullptr},
    {TWebLink::YoutubeSubscribe, "add-youtube.php", wlFr, nullptr},
    {TWebLink::SaveShowTemplateHelp, "how-to-save-slideshow-template.php", wlFr,
     "comment-enregistrer-modele-diaporama.php"},
    {TWebLink::Events, "events/", wlFr, nullptr},
    {TWebLink::CrossSales, "cross-sales.php", kFrDeItEs, nullptr},
    {TWebLink::Survey, "survey[xxx].php", wlFr, nullptr},
    {TWebLink::DvdFolders, "dvd-folders.php", wlFr, nullptr},
    {TWebLink::DvdIso, "dvd-iso.php", wlFr, nullptr},
    {TWebLink::AddTestimonial, "add-testimonial.php", wlFr, nullptr},
    {TWebLink::SlideshowFreezes, "slideshow-conversion-freezes.php", wlFr, nullptr},
    {TWebLink::TutorialInApp, "tutorial-in-app.php", wlFr, nullptr},
    {TWebLink::AddRate, "add-rate.php", kFrDeItEs, nullptr},
    {TWebLink::BuiltInTemplates, "data/built-in/", wlNone, nullptr},
    {TWebLink::FeedbackGate, "gate.php", wlNone, nullptr},
    {TWebLink::SurveyGate, "gate.php", wlNone, nullptr},
    {TWebLink::StatisticsGate, "gate2.php", wlNone, nullptr},
    {TWebLink::ShowsEmptyTemplates, "data/vistaloom/templates/showsempty/", wlNone, nullptr},
    {TWebLink::NewsData, "noadv/noadv.dat", wlNone, nullptr},
    {TWebLink::NewsPictureA, "noadv/noadv_a.png", wlNone, nullptr},
    {TWebLink::NewsPictureB, "noadv/noadv_b.png", wlNone, nullptr},
    {TWebLink::NewsAnimationA, "noadv/noadv_a.gif", wlNone, nullptr},
    {TWebLink::NewsAnimationB, "noadv/noadv_b.gif", wlNone, nullptr},
}};

// Gives each link its main site address, whatever languages its row lists; FrenchPath plays no
// part here. A SiteAddress of " host " becomes "host/", and Support becomes "host/support.php".
TWebLinks DefaultWebLinks(const QString& SiteAddress) {
    TWebLinks links;
    QString site = SiteAddress.trimmed();
    // SiteAddress stays unset in this result, which makes ApplyLanguageWebLinks return without
    // building addresses out of bare paths.
    if (site.isEmpty()) return links;
    if (!site.endsWith(QLatin1Char('/'))) site += QLatin1Char('/');
    links.SiteAddress = site;
    for (const TWebPage& page : WebPages)
        links[page.Link] = site + QString::fromLatin1(page.Path);
    return links;
}

// Changes Links in place and leaves every page without the chosen language's flag as it was. Start
// from a fresh DefaultWebLinks result when switching: applying 1 and then 2 to the same set would
// leave Tutorial on its "fr/" address, since that row has no German flag.
void ApplyLanguageWebLinks(TWebLinks& Links, int Language) {
    if (Links.SiteAddress.isEmpty()) return;
    unsigned flag = wlNone;
    QString section;
    switch (Language) {
    case 1:
        flag = wlFr;
        section = QStringLiteral("fr/");
        break;
    case 2:
        flag = wlDe;
        section = QStringLiteral("de/");
        break;
    case 3:
        flag = wlIt;
        section = QStringLiteral("it/");
        break;
    case 6:
        flag = wlEs;
        section = QStringLiteral("es/");
        break;
    case 7:
        flag = wlCz;
        section = QStringLiteral("cz/");
        break;
    default:
        // Any other number keeps the main site addresses.
        return;
    }
    // The French site is a site of its own (its address is its home page);
    // the other languages are sections of the main site with an index page.
    const QString base = Links.SiteAddress + section;
    for (const TWebPage& page : WebPages) {
        if (!(page.Languages & flag)) continue;
        if (page.Link == TWebLink::Site) {
            Links[page.Link] = flag == wlFr ? base : base + QStringLiteral("index.php");
            continue;
        }
        // A French file name replaces the common one where the row has it, as for
        // SaveShowTemplateHelp; other languages use Path even then. With Language 2, Support
        // becomes the site address plus "de/support.php".
        const char* path = flag == wlFr && page.FrenchPath ? page.FrenchPath : page.Path;
        Links[page.Link] = base + QString::fromLatin1(path);
    }
}

namespace {
// A function-local static is built on first use, so the lock also works for callers that run
// during static initialization.
std::mutex& webLinksLock() {
    static std::mutex lock;
    return lock;
}
// Use the returned reference only while holding webLinksLock. The pointer starts with a default
// TWebLinks rather than null, so readers may dereference their copy without a check, even before
// the first SetWebLinks.
std::shared_ptr<const TWebLinks>& webLinksSnapshot() {
    static std::shared_ptr<const TWebLinks> snapshot = std::make_shared<const TWebLinks>();
    return snapshot;
}
} // namespace

// The pointer is copied before the guard releases the lock. The caller's copy keeps that set alive
// and unchanged after a later SetWebLinks.
std::shared_ptr<const TWebLinks> CurrentWebLinks() {
    std::lock_guard<std::mutex> guard(webLinksLock());
    return webLinksSnapshot();
}

// Each call takes its own snapshot, so two calls may straddle a SetWebLinks. Code that needs
// several links from the same set should hold one CurrentWebLinks result.
QString WebLink(TWebLink Link) {
    return (*CurrentWebLinks())[Link];
}

void SetWebLinks(TWebLinks Links) {
    // Allocated before the lock is taken, to keep the locked part down to a pointer swap.
    auto next = std::make_shared<const TWebLinks>(std::move(Links));
    std::lock_guard<std::mutex> guard(webLinksLock());
    // After the swap next holds the old set. Being declared before the guard, it is destroyed
    // after the unlock, so freeing the old set never holds up readers.
    webLinksSnapshot().swap(next);
}
