#pragma once

namespace Morvide {

// libtiff, under Qt's TIFF plugin, prints its warnings and errors itself (of tags it does not know, say): noise on
// standard error beside a program's own messages. Once this has been called they go to Qt's messages instead, which
// a program may silence. libtiff is loaded here, by the name the plugin loads it by, only when a picture is about to
// be read through Qt's plugins: a program that reads none does not load it at all.
void routeTiffMessages();

} // namespace Morvide
