#pragma once
// The project writer: the scene as a project document. SaveSlideShowToFile
// saves the whole show into a file; SaveSlideShowToXML writes it into an
// open container; SaveSlideToXML writes one slide under an element (also the
// slide writer of templates and undo snapshots); the last two write the
// settings and one track list.
//
// Media collection (see MediaPaths.h): with ExportMedia false and no lists
// the names are stored as the scene holds them (plain save); with both
// lists every media file gets a numbered name beside the document and is
// recorded for the caller to copy (collect, for templates); with ExportMedia
// the names go below "Images\", "Videos\", "Audio\" or "Others\" (export).
//
// Everything runs on the user-interface thread and holds the scene lock
// while it reads the scene.

#include <QString>

#include <cstdint>

#include <QStringList>
class TElementDocXML;
class TLayerParticles;
class TLayerSnow;
class TLayerText;
class TProjectFile;
class TSlide;
class TSlideShowSettings;
class TTrackList;
class TBackgroundData;
class TEffectsAndCropData;
struct TSaveAsTemplateInfo;

// What a layer class's own keys are written with.
struct TLayerWriteContext {
    TProjectFile& ProjectFile;
    int GpuNum = 0;
    bool EmbedCropFiles = false;
    bool ExportMedia = false;
    QStringList* SourceFiles = nullptr;
    QStringList* NewNames = nullptr;
    // The layer's entry of the placeholder pass, when a template is written.
    const TSaveAsTemplateInfo* Info = nullptr;
    // Whether names are converted (a source list or export).
    bool Collects() const { return SourceFiles || ExportMedia; }
    // RelocateMediaPath with this context's mode; Row as in MediaPaths.h.
    QString Relocate(const QString& Path, int Row = 0) const;
};

// Building blocks of the class keys, for the rows of the layer classes.
// "BackgroundData" of Data, its Texture and Photo converted when collecting.
void WriteBackgroundDataBlock(TLayerWriteContext& Context, const TBackgroundData& Data,
                              TElementDocXML* Element);
// "EffectsCropData" of Data: the crop file omitted when media are collected,
// else a name or (EmbedCropFiles) embedded; FN converted when collecting,
// with the placeholder's file when the layer is one.
void WriteEffectsCropBlock(TLayerWriteContext& Context, const TEffectsAndCropData& Data,
                           TElementDocXML* Element);
// "TextData": a text data string with its fill texture converted.
void WriteTextDataKey(TLayerWriteContext& Context, const QString& TextDataString, TElementDocXML* Element);
// The 3-D text keys Txt .. SpacY.
void WriteText3DKeys(TLayerWriteContext& Context, const TLayerText& Layer, TElementDocXML* Element);
// "SnowTexture": the cache's data string of the snow texture, converted.
void WriteSnowTextureKey(TLayerWriteContext& Context, const TLayerSnow& Layer, TElementDocXML* Element);
// The particle keys PartTexture .. PartProp<n-1>; the keys of the
// application's particle class (PartMask1 .. PartSzDisp) only with Extras.
struct TParticleExtraKeys {
    QString LastTextMask;
    bool SpeedUseOtherParams = false;
    int32_t SpeedDispersion = 0;
    int32_t SizeDispersion = 0;
};
void WriteParticleKeys(TLayerWriteContext& Context, const TLayerParticles& Layer, TElementDocXML* Element,
                       const TParticleExtraKeys* Extras);

// Saves the show into FileName through a temporary file beside it that
// replaces FileName only once complete: a failure leaves the old file as it
// was and returns false. Empties SourceFiles first.
bool SaveSlideShowToFile(int GpuNum, const QString& FileName, TTrackList* Tracks, TTrackList* Records,
                         TSlideShowSettings* Settings, bool EmbedCropFiles, bool ExportMedia,
                         QStringList* SourceFiles, QStringList* NewNames, bool WritePreview,
                         bool SaveAsUserShowTemplate, bool SetAutoCropForGroupLayers,
                         bool SupportVideoLayersForTemplate);
// False only without a container.
bool SaveSlideShowToXML(int GpuNum, TProjectFile* ProjectFile, TTrackList* Tracks, TTrackList* Records,
                        TSlideShowSettings* Settings, bool EmbedCropFiles, bool ExportMedia,
                        QStringList* SourceFiles, QStringList* NewNames, bool WritePreview,
                        bool SaveAsUserShowTemplate, bool SetAutoCropForGroupLayers,
                        bool SupportVideoLayersForTemplate);
void SaveSlideToXML(int GpuNum, TSlide* Slide, TProjectFile* ProjectFile, TElementDocXML* Element,
                    bool EmbedCropFiles, bool ExportMedia, QStringList* SourceFiles, QStringList* NewNames,
                    bool WritePreview, bool SaveAsUserShowTemplate, bool SetAutoCropForGroupLayers,
                    bool SupportVideoLayersForTemplate);
void SaveSlideShowSettingsToXML(TProjectFile* ProjectFile, TElementDocXML* Element,
                                TSlideShowSettings* Settings, bool ExportMedia, QStringList* SourceFiles,
                                QStringList* NewNames);
void SaveTrackListToXML(TProjectFile* ProjectFile, TElementDocXML* Element, TTrackList* TrackList,
                        bool ExportMedia, QStringList* SourceFiles, QStringList* NewNames);
