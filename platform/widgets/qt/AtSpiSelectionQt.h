// The AT-SPI Selection interface on the report list where Qt's bridge does not offer it.
#pragma once

namespace QtBackend {

// Qt before 6.5 has no notion of an accessible selection, and its AT-SPI bridge offers no
// Selection interface for any object. With such a Qt, this answers that interface for the
// report list's table itself, beside the bridge, from the moment the bridge joins the
// accessibility bus. With a later Qt, whose bridge offers it from the table's own selection,
// it does nothing.
void OfferAtSpiSelection();

} // namespace QtBackend
