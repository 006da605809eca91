#include "Widgets.h"

namespace {

// Built before main and destroyed after it; neither step touches the toolkit, which lives only
// from Initialize to the end of Run (or Finalize).
TApplication TheApplication;

} // namespace

TApplication* Application = &TheApplication;
