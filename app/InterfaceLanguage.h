#pragma once
// The interface language and the texts that depend on it: which language file
// is loaded at start-up and when the user picks one, the reading of every
// interface text (InterfaceTexts.h) and the web links of that language
// (WebLinks.h), the installation's A/B mode and the welcome and new-features
// links. The language number and the pseudo-language mode are kept in the
// shared settings key ("Language", "PseudoLangMode"); the A/B mode's moment in
// "ABMode2600"; the installer's promotion code is read from "PromoVal".
// User-interface thread only.

#include <QString>

#include <functional>

// On: the welcome link follows the user's interface language for the
// countries that have a section of the web site but no translation (set at
// every start-up, then taken from the settings; cleared by a menu pick).
extern bool PseudoLangMode;
// "close" or "open"; empty until LoadABMode ran.
extern QString ABMode;

// The primary language ID of the user's interface language (5 Czech, 7 German,
// 9 English, 10 Spanish, 12 French, 14 Hungarian, 16 Italian, 19 Dutch,
// 20 Norwegian, 21 Polish, 22 Portuguese, 25 Russian, 29 Swedish; 0 others),
// from the system locale unless a test set its own source.
int UserUiLanguageId();
void SetUiLanguageIdSource(std::function<int()> Source);
// The language number chosen for a primary language ID (0 English for any
// language without a translation of its own).
int LanguageNumberOfUiLanguage(int PrimaryId);

// Start-up: pseudo mode on, A/B mode, news texts, language, colour dialog
// texts, last-fonts key word. An exception ends the sequence quietly.
void InitInterfaceTexts();
// Chooses and loads the language (settings, else the interface language),
// writes "Language" at the first start, then LoadInterfaceTexts and LoadABMode.
void InitLanguage();
// The user picked a language: stores it (and the pseudo mode, cleared when
// picked from the menu) and loads it. Callers re-translate open windows.
void SaveLanguageChoice(int Number, bool FromMenu);
// Sets identity texts and links for the loaded language and reads every
// interface text; a key the file lacks keeps the variable's current value.
void LoadInterfaceTexts();
// "close", or "open" when the minute of the stored first-start moment is odd.
void LoadABMode();
// The interface language's ID when it is one of the six countries with a site
// section but no translation (14, 19, 20, 21, 22, 29), else 0.
int GetLinksLanguageID();
// Defaults of the news window's three texts.
void InitNewsTexts();

// "psp=<letters>&adv=<digits>" of the stored promotion code (see PromoParamsOf).
QString GetPromoParams();
// The promotion part of Value: letters and digits up to the first other
// character; "psp=" + letters, then "&adv=" + digits when there are digits;
// empty without letters or for a blank value.
QString PromoParamsOf(const QString& Value);
// Version without its points, with a "0" added when fewer than two
// characters follow the first point ("26.0" gives "2600").
QString VersionCode(const QString& Version);
// The welcome link (URL when it is a web address, else the welcome page),
// its query replaced by the A/B mode, promotion and version; empty when there
// is no web site address.
QString GetWelcomeURL(const QString& URL = QString());
// The new-features link with its campaign parameters; empty without a site.
QString GetNewFeaturesURL(const QString& Source, const QString& Medium);
