#include "Widgets.h"

// Never destroyed. The program ends its forms and the toolkit itself, in Run (or Finalize);
// an end of the process from inside the toolkit (the X11 platform plugin calls exit() when the
// display's connection breaks) must find nothing of ours that a static destructor would take
// down after the toolkit's own globals are gone, just as a toolkit program's objects on main's
// stack are never destroyed then. Built before main, touching no toolkit.
TApplication* Application = new TApplication;
