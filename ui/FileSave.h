#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "ui/Platform.h"

class QWidget;

namespace floquist {

// A window's Save, in the order every window that keeps a file follows: check the fields,
// ask for the name through the platform, write the whole file or nothing, and only once the
// file is written take the new name (caption, report title, work kept).
struct FileSave {
    QString dialogTitle;  // "Save Tree File"
    QString filter;       // "Floquist TreeCalc (*.tre)|*.tre"
    QString errorTitle;   // the title of the window's error messages
    Platform::Icon errorIcon = Platform::Icon::None;
    // Whether the window is disabled while the dialog is open (the tool windows are).
    bool disableOwnerWhileAsking = true;
    // Before the dialog: false stops the save, the check having told the user why. None
    // when every field the file keeps can be written as it stands.
    std::function<bool()> checkFields;
    // After the name is chosen, before writing: a question the texts raise (double quotes
    // saved as two apostrophes); false stops the save. None when there is no question.
    std::function<bool()> agree;
    // Writes the whole file at `path` (the dialog's answer; an atomic replace) or nothing:
    // the error, or nullopt.
    std::function<std::optional<std::string>(const QString& path)> write;
    // The file is written: the window takes `fullPath` as its file.
    std::function<void(const QString& fullPath)> written;
};

// Runs the steps of `save` for the window `owner`; true when the file was written. After a
// failed write the message names what is left: "Nothing was saved." for a new name, and
// "Nothing was saved; the file "<path>" is unchanged." when a file of that name was there.
bool saveThroughDialog(Platform& platform, QWidget* owner, const FileSave& save);

// What a failed save left behind, the text added after the write's own error.
QString unsavedOutcome(const QString& fullPath, bool existed);

}  // namespace floquist
