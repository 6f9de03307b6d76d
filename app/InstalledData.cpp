#include "app/InstalledData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace floquist {

namespace {
constexpr const char* kLogoFile = "Logo.gif";
}

QString installedDataFolder() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../share/floquist"));
}

QString logoFilePath() {
    const QString local = QString::fromUtf8(kLogoFile);
    if (QFileInfo(local).isFile()) {
        return local;
    }
    const QString installed = installedDataFolder() + '/' + QString::fromUtf8(kLogoFile);
    return QFileInfo(installed).isFile() ? installed : QString();
}

QIcon programIcon() {
    const QString installed = QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                              QStringLiteral("/../share/icons/hicolor/256x256/"
                                                             "apps/floquist.png"));
    const QIcon fallback = QFileInfo(installed).isFile() ? QIcon(installed) : QIcon();
    return QIcon::fromTheme(QStringLiteral("floquist"), fallback);
}

}  // namespace floquist
