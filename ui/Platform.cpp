/*
 * Wraps the platform's dialog hooks with rules shared by every platform, and converts the
 * "Description|*.ext" filters the program uses. After each dialog returns, focus is handed back to
 * the asking window on the next turn of the event loop. A save path without an extension then gets
 * the one from the filter's first pattern.
 */
#include "ui/Platform.h"

#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace floquist {

namespace {

// Gives the keyboard focus back to the asking window once the caller has finished with the
// dialog's answer (a caller may disable its window while the dialog is open).
void returnFocusAfterDialog(QWidget* owner) {
    if (owner == nullptr) {
        return;
    }
    QPointer<QWidget> window = owner->window();
    // The zero delay lets this run after the caller has handled the answer and re-enabled its
    // window. The QPointer context drops the call if the window is destroyed first, and the check
    // inside skips a window that is hidden or still disabled.
    QTimer::singleShot(0, window, [window] {
        if (window && window->isVisible() && window->isEnabled()) {
            window->raise();
            window->activateWindow();
        }
    });
}

}  // namespace

QString Platform::openFileName(QWidget* owner, const QString& title, const QString& filter) {
    const QString path = openFileDialog(owner, title, filter);
    returnFocusAfterDialog(owner);
    return path;
}

QString Platform::saveFileName(QWidget* owner, const QString& title, const QString& filter) {
    const QString path = saveFileDialog(owner, title, filter);
    returnFocusAfterDialog(owner);
    // A cancelled save stays empty rather than becoming a bare extension.
    return path.isEmpty() ? path : withFilterExtension(path, filter);
}

bool Platform::printerDialog(QWidget* owner, QPrinter& printer) {
    const bool accepted = showPrinterDialog(owner, printer);
    returnFocusAfterDialog(owner);
    return accepted;
}

QString toQtFilter(const QString& filter) {
    const QStringList parts = filter.split('|');
    QStringList out;
    // Parts are read in description|pattern pairs, and a trailing unpaired part is ignored:
    // "A|*.a|B|*.b" gives "A (*.a);;B (*.b)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString shown = QStringLiteral("(%1)").arg(parts[i + 1]);
        out << (parts[i].trimmed().endsWith(shown) ? parts[i].trimmed()
                                                   : QStringLiteral("%1 %2").arg(parts[i], shown));
    }
    return out.join(QStringLiteral(";;"));
}

QString filterExtension(const QString& filter) {
    // Takes the text between the first and second '|', then its first ';'-separated pattern:
    // "Graph|*.grf;*.gr" gives "*.grf", then "grf".
    const QString pattern = filter.section('|', 1, 1).section(';', 0, 0).trimmed();
    if (!pattern.startsWith(QLatin1String("*."))) {
        return {};
    }
    const QString extension = pattern.mid(2);
    if (extension.isEmpty() || extension.contains('*') || extension.contains('?')) {
        return {};
    }
    return extension;
}

QString withFilterExtension(const QString& path, const QString& filter) {
    const QString extension = filterExtension(filter);
    const QFileInfo info(path);
    // The path is left alone when the filter names no extension, when the path has no file name
    // part, or when it already has a suffix: "plant.dat" stays as it is under a .grf filter.
    if (extension.isEmpty() || info.fileName().isEmpty() || !info.suffix().isEmpty()) {
        return path;
    }
    // "myplant." has an empty extension: it becomes "myplant.grf", not "myplant..grf".
    return (path.endsWith('.') ? path : path + '.') + extension;
}

}  // namespace floquist
