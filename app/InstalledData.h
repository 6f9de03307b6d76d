#pragma once

#include <QIcon>
#include <QString>

namespace floquist {

// Where an installed program keeps its data: share/floquist under the prefix the window
// program is installed in (/usr/share/floquist for /usr/libexec/floquist/floquist-windows),
// found from the program's own location so that an install under any prefix, or unpacked
// anywhere, finds its files.
QString installedDataFolder();

// The logo the main window shows: "Logo.gif" in the current folder when there is one, else
// the one installed with the program. Empty when neither exists.
QString logoFilePath();

// The program's icon for its windows: the desktop theme's "floquist" icon, else the picture
// installed with the program; an empty icon when the program runs from its build tree.
QIcon programIcon();

}  // namespace floquist
