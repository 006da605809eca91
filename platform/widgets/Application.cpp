#include "Widgets.h"

// Never destroyed. Under Qt the program's end (Run) destroys nothing, and tests release the
// forms and the toolkit through Finalize; an end of the process from inside the toolkit (the X11
// platform plugin calls exit() when the display's connection breaks) must find nothing of ours that
// a static destructor would take down after the toolkit's own globals are gone, just as a toolkit
// program's objects on main's stack are never destroyed then. Built before main, touching no
// toolkit.
TApplication* Application = new TApplication;
