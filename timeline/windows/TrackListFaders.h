#pragma once
// The volume-and-fades window's values read from, and written back to, a
// show's music list and voice list (fades in seconds there, in milliseconds
// in the lists).

#include "DlgFaders.h"

class TTrackList;

TMusicFaders FadersOfLists(const TTrackList& Music, const TTrackList& Records);
void WriteFadersToLists(const TMusicFaders& Values, TTrackList& Music, TTrackList& Records);
