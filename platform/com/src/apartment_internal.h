// What other parts of the runtime learn about apartments.
#pragma once

#include <functional>

#include "com/apartment.h"

namespace folio::com::detail {

// Called on the apartment's own thread when an apartment ends (the last
// CoUninitialize of a single-threaded apartment, or of the last thread of
// the multithreaded one), before its queue closes.
void OnApartmentEnd(std::function<void(ApartmentId)> listener);

// Whether a single-threaded apartment is alive.
bool ApartmentAlive(ApartmentId id);

}  // namespace folio::com::detail
