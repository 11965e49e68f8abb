#pragma once

namespace Morvide {

// Qt and its image plugins speak on standard error of files they read all the same (libtiff, under Qt's TIFF plugin,
// of tags it does not know; the core hands those to Qt's messages): noise among the program's own messages. Unless
// verbose, none of it is printed.
void routeLibraryMessages(bool verbose);

} // namespace Morvide
