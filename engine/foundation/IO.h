#pragma once
// Two more array types of the mesh readers and writers.
//
// No floating-point control word is set here: on x86-64 every floating-point
// exception is masked by default (SSE MXCSR), so arithmetic already yields
// infinities and NaNs instead of trapping, in every thread.

#include "SimpleTypes.h"

#include <vector>

using TVector2Array = std::vector<TVector2>;
using TVector3Array = std::vector<TVector3>;
