#include "Widgets.h"

const TProgramIdentity ProgramIdentity{.Name = "Quorvane", .DesktopId = "org.quorvane.Quorvane"};
