#pragma once
// The show-template catalogue: every template folder of the catalogue folder
// (<category>/<template>) with its names, search words, supported frame
// proportions and the rank the template wizard lists it by (the shipped
// Order.dat rates, the season and the new-material marks).
//
// Every file is optional: a missing or unreadable one leaves the defaults.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TActionsNewMaterials;

// The further proportions a template may have, each a sub-folder of its own.
bool IsShowTemplateRatio(const QString& Ratio);

class TTemplateInfoHold {
public:
    QString ID;
    QString URL;
    QString VersionApp; // the tier word the download needs; empty when on disk
    bool IsNewTemplate = false;
    QString PathName;
    QString UserName;
    QString Path; // "<category>\<template>"
    double Rate = 0;
    std::vector<int> Months;
    QString Tags;
    bool RatioDefaultSupport = true;
    QString RatiosSupport; // only "16-9", "9-16", "1-1" are kept

    void ParseMonths(const QString& Str);
    void UpdateRate(int CurrentMonth, bool IsNew);
    bool FoundMonth(int Month) const;
    // Str is lower case already; an empty Str never matches.
    bool CheckForSearchStr(const QString& Str) const;
    // The preview relative to the catalogue folder ("\" separated); Ratio is
    // "16-9", "9-16", "1-1" or empty for no filter. Empty: not offered.
    QString GetPreviewForRatio(const QString& Ratio) const;
    int SupportRatios() const;
};

class TTemplatesList {
public:
    std::vector<std::unique_ptr<TTemplateInfoHold>> ListTemplates;

    void Clear() { ListTemplates.clear(); }
    // Rebuilds the catalogue from Path (the catalogue folder). LanguageName
    // picks Lang.txt's section; ProgramShows is the program's own
    // Templates/Shows folder (Order.dat, NewMaterials.dat, Lang.dat);
    // CurrentMonth 1..12, 0 for today's. Equal rates keep the folder order.
    void FillFromPath(const QString& Path, TActionsNewMaterials* ActionsNewMaterials,
                      const QString& LanguageName, const QString& ProgramShows, int CurrentMonth = 0);
    TTemplateInfoHold* GetTemplateInfoHold(const QString& Path) const;
    TTemplateInfoHold* GetTemplateInfoHold(int Index) const;
    std::vector<TTemplateInfoHold*> GetTemplatesFromFolder(const QString& Folder) const;
    std::vector<TTemplateInfoHold*> GetTemplatesFromSearch(const QString& Str) const;
    std::vector<TTemplateInfoHold*> GetTemplatesForMonthWithNegativeRate(int CurrentMonth,
                                                                         double& MinPositiveRate) const;
};

// A category's displayed name from the catalogue's Lang.dat (section
// LanguageName); the folder name when it has none.
QString ShowCategoryLocalName(const QString& LangDatFile, const QString& LanguageName,
                              const QString& Category);
