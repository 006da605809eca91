// What assistive technology sees of the report list: a table of rows whose cells carry their
// text, and a selection it can read and change.
#pragma once

namespace QtBackend {

// Makes every report list made from now on answer as a table. Called once, before the first
// list is built; later calls do nothing.
void InstallReportListAccessibility();

} // namespace QtBackend
