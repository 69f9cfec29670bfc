#pragma once
// The project reader: a project document back into the scene.
// LoadSlideShowFromFile reads a whole project into a scene container;
// LoadSlideFromXML reads one slide element (of a project, a template, an undo
// snapshot or a pasted title) and is the core of every reader;
// LoadSlideTemplateFile reads a slide template (Template.tmpfs);
// LoadSlideShowSettingsFromXML and LoadTrackListFromXML read the settings and
// one track list. Reading is forgiving: a missing key keeps the default, a
// missing element or an unknown class skips that piece, and slides of older
// versions (1 to 3) are converted into the present form.
//
// A document is outside input: the counts it states never drive a loop by
// themselves (only the elements present are read), a stored transition kind
// outside the known kinds reads as saEmpty, and in template mode no media name
// opens a file outside the template's folder and the program's content.
//
// Two behaviours are kept on purpose: a slide in the show whose gradient or
// brush transition has no mask file gets one of the shipped masks at random
// (the process-wide seedable Random), and the 3-D text of element "Layer7" of
// the show's slide 35 is moved 0.000001 deeper, which keeps one shipped
// template's text from fighting another layer over the same depth.
//
// Everything runs on the user-interface thread. LoadSlideShowFromFile holds
// the scene lock for the whole read and runs no event loop meanwhile: with a
// progress record it repaints the bar directly and honours the stop flag.

#include <QString>

#include <cstdint>
#include <memory>

class TElementDocXML;
class TLayer;
class TLayerParticles;
class TLayerText;
class TLayerSnow;
class TProjectFile;
class TSlide;
class TSlideContainer;
class TSlideShowSettings;
class TTrackList;
class TBackgroundData;
struct TProgressData;

// The options a read passes on to every slide it reads.
struct TSlideReadOptions {
    // The slides' "Preview" pictures are read.
    bool ReadPreview = false;
    // Media names resolve in template mode (grey placeholders become the
    // language's pictures; a crop file counts as missing).
    bool IsTemplate = false;
    // Every photo with active effects or crop renders its crop file anew.
    bool RecreateCropFiles = false;
    // Slide layers keep their blur-border mode as read.
    bool EditTemplateMode = false;
    // Photos get no texture and no crop file, no layer builds its geometry:
    // the document is read only for its data.
    bool SkipTextures = false;
    // The media names are a template's (also when a template is read for
    // editing, without template mode): they reach only the document's folder
    // and the program's content, and names inside data strings are resolved.
    bool TemplateNames = false;
    bool Confined() const { return IsTemplate || TemplateNames; }
};

// What the class keys of a layer are read with (the reading counterpart of
// TLayerWriteContext).
struct TLayerReadContext {
    TProjectFile& ProjectFile;
    TSlideContainer* SlideShow = nullptr;
    TSlide* Slide = nullptr;
    // The document's folder, ending in a separator (may be empty).
    QString Folder;
    TSlideReadOptions Options;
    // The next placeholder group of the slide being read (starts at 1).
    int32_t* PlaceholderCounter = nullptr;
    // The file a stored media name stands for (ResolveMediaPath with the
    // document's folder and template mode).
    QString Resolve(const QString& Stored) const;
    // The slide's document version (1 to 4) as read.
    int32_t EngineVersion() const;
};

// Building blocks of the class keys, for the rows of the layer classes.
// "BackgroundData" of Element with its media names resolved, into Data.
void ReadBackgroundDataBlock(TLayerReadContext& Context, TBackgroundData& Data, TElementDocXML* Element);
// The 3-D text keys Txt .. SpacY (present values as defaults); the font made
// a loaded vector font.
void ReadText3DKeys(TLayerReadContext& Context, TLayerText& Layer, TElementDocXML* Element);
// "SnowTexture": found under the shipped snow effects when it has moved,
// loaded unless it is a data string.
void ReadSnowTextureKey(TLayerReadContext& Context, TLayerSnow& Layer, TElementDocXML* Element);
// The particle texture and emission mask (found among the shipped ones when
// they have moved), then the other particle keys.
void ReadParticleKeys(TLayerReadContext& Context, TLayerParticles& Layer, TElementDocXML* Element);

// Reads the project FileName into SlideShow (emptied first), Tracks, Records
// and Settings. False, with SlideShow, the lists and the settings as they
// were, when the file cannot be opened or holds no document; with Progress,
// also false when stopped (the slides read so far stay) or when the project
// has no slides. SlideShow holds at least one slide afterwards.
bool LoadSlideShowFromFile(const QString& FileName, TSlideContainer* SlideShow, TTrackList* Tracks,
                           TTrackList* Records, TSlideShowSettings* Settings, bool ReadPreview,
                           bool IsTemplate, bool RecreateCropFiles, TProgressData* Progress,
                           bool SkipTextures);

// Reads one slide element into Slide (whose layers the caller has emptied
// when it wants only the element's). Index is the slide's index in SlideShow,
// or -1 when the slide is not in it (a template, an undo record): no
// transition mask is loaded then. Folder is the document's folder. The names
// of a template's root element are a template's names whatever IsTemplate
// says. Nothing without Slide or ProjectFile.
void LoadSlideFromXML(TSlideContainer* SlideShow, TSlide* Slide, int32_t Index, bool ReadPreview,
                      TProjectFile* ProjectFile, TElementDocXML* Element, const QString& Folder,
                      bool IsTemplate, bool RecreateCropFiles, bool EditTemplateMode, bool SkipTextures);

// Reads a slide template into Slide (emptied first). True when the slide then
// holds a layer; false for a missing file, a root other than the template
// root (exact letter case) or any failure.
bool LoadSlideTemplateFile(TSlideContainer* SlideShow, TSlide* Slide, const QString& FileName,
                           bool ReadPreview, bool IsTemplate, bool RecreateCropFiles, bool EditTemplateMode,
                           bool SkipTextures);

// The "Settings" element into Settings (cleared first).
void LoadSlideShowSettingsFromXML(TProjectFile* ProjectFile, TElementDocXML* Element,
                                  TSlideShowSettings* Settings, const QString& Folder, bool IsTemplate);

// A "Tracks" or "Records" element into TrackList (emptied, its settings
// reset). A track whose file does not exist is left out.
void LoadTrackListFromXML(TProjectFile* ProjectFile, TElementDocXML* Element, TTrackList* TrackList,
                          const QString& Folder);

// A new layer of the class a stored name selects (exact letter case), or null.
std::unique_ptr<TLayer> CreateLayerByClassName(const QString& ClassName);

// Ties the start of videos and animated texts in "previous transition" mode
// to the previous slide's transition, from the current slide on.
TSlideContainer* UpdateLayerStartTimes(TSlideContainer* SlideShow);
