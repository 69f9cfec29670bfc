#pragma once
// How a new picture layer is placed on the output: whole inside it
// (letterboxed), covering it, or covering it only when the picture is at
// least as wide as high. The project keeps the user's choice.

enum TFitPhotosMode { fpmFit, fmpStretch, fmpStretchOnlyHorz };
