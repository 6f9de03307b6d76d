/*
 * Runs a window's save through the optional hooks in FileSave in a fixed order: field check, file
 * dialog, agreement, write, then the written callback. A hook that refuses, or a cancelled dialog,
 * stops the save with false, and a failed write is reported together with what it left on disk.
 */
#include "ui/FileSave.h"

#include <QFileInfo>
#include <QWidget>

#include "ui/QtText.h"

namespace floquist {

QString unsavedOutcome(const QString& fullPath, bool existed) {
    return existed ? QStringLiteral("\n\nNothing was saved; the file \"%1\" is unchanged.")
                         .arg(fullPath)
                   : QStringLiteral("\n\nNothing was saved.");
}

bool saveThroughDialog(Platform& platform, QWidget* owner, const FileSave& save) {
    if (save.checkFields && !save.checkFields()) {
        return false;
    }
    if (save.disableOwnerWhileAsking) {
        owner->setEnabled(false);
    }
    const QString path = platform.saveFileName(owner, save.dialogTitle, save.filter);
    if (save.disableOwnerWhileAsking) {
        owner->setEnabled(true);
    }
    if (path.isEmpty() || (save.agree && !save.agree())) {
        return false;
    }
    const QString fullPath = QFileInfo(path).absoluteFilePath();
    // Taken before the write, so the error message can tell whether a file of that name already
    // stood there and was left unchanged.
    const bool existed = QFileInfo(path).isFile();
    if (const std::optional<std::string> error = save.write(path)) {
        platform.message(owner, qs(*error) + unsavedOutcome(fullPath, existed), save.errorTitle,
                         Platform::Buttons::Ok, save.errorIcon);
        return false;
    }
    if (save.written) {
        save.written(fullPath);
    }
    return true;
}

}  // namespace floquist
