/*
 * Finds the program's installed files by starting from the folder the running program sits in and
 * following a relative data path fixed at build time. Both the logo and the icon are looked up
 * under the resulting shared data folder. The logo prefers a copy in the current folder, and the
 * icon prefers the desktop theme's icon.
 */
#include "app/InstalledData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace floquist {

namespace {

constexpr const char* kLogoFile = "Logo.gif";

// The installed data folder (share/), from the window program's own folder.
QString sharedData(const char* below) {
    // cleanPath folds the "x/../" steps of the build-time relative path. The result is therefore
    // an absolute path without dot segments, whatever prefix the program was installed or unpacked
    // under.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + '/' +
                           QStringLiteral(FLOQUIST_DATA_FROM_PROGRAM) + '/' +
                           QString::fromUtf8(below));
}

}  // namespace

QString installedDataFolder() {
    return sharedData("floquist");
}

QString logoFilePath() {
    const QString local = QString::fromUtf8(kLogoFile);
    // A relative name is resolved against the current working folder, so a logo placed next to
    // where the program is started wins over the installed one.
    if (QFileInfo(local).isFile()) {
        return local;
    }
    const QString installed = installedDataFolder() + '/' + QString::fromUtf8(kLogoFile);
    return QFileInfo(installed).isFile() ? installed : QString();
}

QIcon programIcon() {
    const QString installed = sharedData("icons/hicolor/256x256/apps/floquist.png");
    const QIcon fallback = QFileInfo(installed).isFile() ? QIcon(installed) : QIcon();
    return QIcon::fromTheme(QStringLiteral("floquist"), fallback);
}

}  // namespace floquist
