/*
 * Builds and manages a tool window: a dialog owned by the main window, laid out from twip
 * coordinates, that places itself over the main window's paper each time it opens. Child controls
 * are found by name and kind through a cache that is checked again before each use. The named line
 * edits and checkable buttons are written out as `name=value` lines, and comparing two such texts
 * tells whether the saved work or the shown results are out of date. settleUnsavedWork walks a
 * list of such works, asking before each changed one is lost.
 */
#include "ui/ToolWindow.h"

#include <QCheckBox>
#include <QFileInfo>
#include <algorithm>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/Product.h"
#include "ui/Platform.h"
#include "ui/Program.h"

namespace floquist {

ToolWindow::ToolWindow(Program& program, WindowId id, const QString& caption, QWidget* owner)
    // A window owned by the main window, kept above it, that answers only its own keys: the
    // toolkit passes the keys of a "tool" window on to its owner's menu bar, where the menu
    // titles' access keys (Alt+D for Data) would compete with this window's own (Calc&Dem).
    : QWidget(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      program_(program),
      designCaption_(caption) {
    setObjectName(windowName(id));
    setWindowTitle(caption);
    // Results stand in disabled fields: their text must stay readable.
    setPalette(withReadableDisabledText(palette()));
}

namespace {

// How far inside the paper's top-left corner a tool window opens, pixels: clear of the
// paper's border and of the top pressure label beside it.
constexpr int kPaperInset = 24;

// Moves a rectangle's top-left so that the rectangle lies inside `area` wherever it fits;
// a rectangle larger than the area keeps its top-left corner on the area.
QPoint keptInside(QRect rect, const QRect& area) {
    // An empty area gives nothing to keep to, so the rectangle stays where it is.
    if (area.isEmpty()) {
        return rect.topLeft();
    }
    // Example: area x 0..99, rectangle x 80..119 moves right to 60..99; one 150 wide ends at x -50
    // and the `max` below brings its left back to 0.
    if (rect.right() > area.right()) {
        rect.moveRight(area.right());
    }
    if (rect.bottom() > area.bottom()) {
        rect.moveBottom(area.bottom());
    }
    return QPoint(std::max(rect.left(), area.left()), std::max(rect.top(), area.top()));
}

}  // namespace

QPoint ToolWindow::openingPosition() const {
    // With no main window there is nothing to place against, so the window stays where it is.
    const ProgramWindow* main = program_.hasMainWindow() ? &program_.mainWindowLink() : nullptr;
    if (main == nullptr) {
        return pos();
    }
    // The const_cast only gets at `widget()`; the widget is only read here.
    const QWidget& mainWidget = const_cast<ProgramWindow*>(main)->widget();
    const QRect paper = main->paperArea();
    // The main window's client area on the screen (it covers the work area), from the top of
    // the paper down, so that the menu bar stays free.
    QRect allowed(mainWidget.mapToGlobal(QPoint(0, 0)), mainWidget.size());
    // With no paper, the top of the client area is the limit.
    if (!paper.isEmpty()) {
        allowed.setTop(std::max(allowed.top(), paper.top()));
    }
    // The main window's frame may reach past the work area by its border: stay on the screen.
    if (const QSize area = main->workArea(); !area.isEmpty()) {
        // The work area is measured from the frame's top-left, so a frame reaching past it is cut
        // back to it.
        allowed = allowed.intersected(QRect(mainWidget.frameGeometry().topLeft(), area));
    }
    // `expandedTo` makes the rectangle at least the client size in each dimension.
    QRect window(QPoint(0, 0), frameGeometry().size().expandedTo(size()));
    if (placement_ == Placement::CentredOnOwner || paper.isEmpty()) {
        window.moveCenter(mainWidget.frameGeometry().center());
    } else {
        // Example: paper top-left at (100, 80) opens the window at (124, 104).
        window.moveTopLeft(paper.topLeft() + QPoint(kPaperInset, kPaperInset));
    }
    return keptInside(window, allowed);
}

void ToolWindow::setVisible(bool visible) {
    // Only a change from hidden to shown places the window; showing it again or hiding it leaves
    // it where the user put it.
    const bool opening = visible && !isVisible();
    if (opening) {
        move(openingPosition());
    }
    QWidget::setVisible(visible);
    // A window whose layout settles its size only when shown is placed again at that size.
    if (opening && pos() != openingPosition()) {
        move(openingPosition());
    }
}

void ToolWindow::showAndFocus() {
    show();
    // A window that is already open but behind others comes to the front and takes the focus.
    raise();
    activateWindow();
}

QWidget* ToolWindow::cachedChild(const QString& name, const QMetaObject& kind) const {
    const QPair<const QMetaObject*, QString> key(&kind, name);
    // The key holds both the kind and the name, so a name looked up as two kinds gets two entries.
    // A kept pointer is used only while it is non-null, still has the name and still lies under
    // this window; otherwise a fresh search replaces it.
    if (const auto found = children_.constFind(key); found != children_.cend()) {
        QWidget* kept = found->data();
        if (kept && kept->objectName() == name && isAncestorOf(kept)) {
            return kept;
        }
    }
    // What findChild<T*>(name) does, for the kind given at run time.
    auto* found = qobject_cast<QWidget*>(
        qt_qFindChild_helper(this, name, kind, Qt::FindChildrenRecursively));
    // A failed search is stored as null and searched again next time, as null never passes the
    // check above.
    children_.insert(key, found);
    return found;
}

void ToolWindow::setCaption(const QString& controlName, const QString& text) {
    // A missing control, or one of a kind not listed here, is left unchanged.
    QWidget* w = control(controlName);
    if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(text);
    } else if (auto* frame = qobject_cast<QGroupBox*>(w)) {
        frame->setTitle(text);
    } else if (auto* field = qobject_cast<QLineEdit*>(w)) {
        field->setText(text);
    }
}

// A missing control, or one of a kind not listed here, reads as an empty string.
QString ToolWindow::captionOf(const QString& controlName) const {
    QWidget* w = control(controlName);
    if (auto* label = qobject_cast<QLabel*>(w)) {
        return label->text();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        return button->text();
    }
    if (auto* frame = qobject_cast<QGroupBox*>(w)) {
        return frame->title();
    }
    if (auto* field = qobject_cast<QLineEdit*>(w)) {
        return field->text();
    }
    return {};
}

namespace {

// Each of the four twip values becomes pixels on its own.
void place(QWidget* w, double left, double top, double width, double height) {
    w->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                   twipsToPixels(height));
}

}  // namespace

EntryField* ToolWindow::addField(const QString& name, const QString& defaultText, double left,
                                 double top, double width, double height) {
    auto* field = new EntryField(name, defaultText, this);
    place(field, left, top, width, height);
    return field;
}

OutputField* ToolWindow::addOutput(const QString& name, const QString& pattern, double left,
                                   double top, double width, double height) {
    auto* field = new OutputField(name, pattern, this);
    place(field, left, top, width, height);
    return field;
}

QLabel* ToolWindow::addLabel(const QString& name, const QString& caption, double left, double top,
                             double width, double height) {
    auto* label = new QLabel(caption, this);
    label->setObjectName(name);
    place(label, left, top, width, height);
    return label;
}

GrowingText* ToolWindow::addGrowingText(const QString& name, double left, double top,
                                        double width, double height) {
    auto* text = new GrowingText(name, this);
    place(text, left, top, width, height);
    return text;
}

QPushButton* ToolWindow::addButton(const QString& name, const QString& caption, double left,
                                   double top, double width, double height) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    place(button, left, top, width, height);
    return button;
}

QRadioButton* ToolWindow::addOption(const QString& name, const QString& caption, double left,
                                    double top, double width, double height, QWidget* parent) {
    // Radio buttons in one parent exclude one another, so options given a frame as parent form
    // their own group, placed relative to that frame.
    auto* option = new QRadioButton(caption, parent ? parent : this);
    option->setObjectName(name);
    place(option, left, top, width, height);
    return option;
}

QCheckBox* ToolWindow::addCheck(const QString& name, const QString& caption, double left,
                                double top, double width, double height) {
    auto* check = new QCheckBox(caption, this);
    check->setObjectName(name);
    place(check, left, top, width, height);
    return check;
}

QGroupBox* ToolWindow::addFrame(const QString& name, const QString& caption, double left,
                                double top, double width, double height) {
    auto* frame = new QGroupBox(caption, this);
    frame->setObjectName(name);
    place(frame, left, top, width, height);
    return frame;
}

void ToolWindow::setDesignSize(double width, double height) {
    // The window keeps this size; the user cannot resize it.
    setFixedSize(twipsToPixels(width), twipsToPixels(height));
}

void ToolWindow::showError(const QString& text, const QString& title) {
    program_.platform().message(this, text, title, Platform::Buttons::Ok);
}

// ---- Field states -------------------------------------------------------------------------

namespace {

// The named controls of `window` itself, in name order (not those of an owned window).
template <class Control>
QList<Control*> ownControls(const QWidget* window) {
    QList<Control*> controls;
    for (Control* control : window->findChildren<Control*>()) {
        // `window() == window` leaves out controls of a window nested inside this one; unnamed
        // controls are left out too.
        if (!control->objectName().isEmpty() && control->window() == window) {
            controls.append(control);
        }
    }
    // Sorting by name keeps the state text in the same order on every call, so two states compare
    // equal whenever their values do.
    std::sort(controls.begin(), controls.end(), [](const Control* a, const Control* b) {
        return a->objectName() < b->objectName();
    });
    return controls;
}

}  // namespace

// Line edits come first, then checkable buttons. Example: field `a` holding 5 and box `b` checked
// give "a=5\nb=1\n".
QString ToolWindow::fieldsState(const QSet<QString>& except) const {
    QString state;
    for (const QLineEdit* field : ownControls<QLineEdit>(this)) {
        if (!except.contains(field->objectName())) {
            state += field->objectName() + QLatin1Char('=') + field->text() + QLatin1Char('\n');
        }
    }
    for (const QAbstractButton* button : ownControls<QAbstractButton>(this)) {
        if (button->isCheckable() && !except.contains(button->objectName())) {
            state += button->objectName() + (button->isChecked() ? QStringLiteral("=1\n")
                                                                 : QStringLiteral("=0\n"));
        }
    }
    return state;
}

// Without a work name, or before the work was ever marked kept, nothing counts as changed.
bool ToolWindow::workChanged() const {
    return !workName().isEmpty() && keptWork_ && workState() != *keptWork_;
}

void ToolWindow::markWorkKept() {
    keptWork_ = workState();
}

void ToolWindow::markOutputsCurrent() {
    resultInputs_ = inputsState();
}

void ToolWindow::checkOutputsCurrent() {
    // Nothing happens while quieted, when no results are recorded as current, or when the inputs
    // still match the ones the results came from.
    if (quiet_ > 0 || !resultInputs_ || inputsState() == *resultInputs_) {
        return;
    }
    // Forgetting the inputs first means later edits do not clear the outputs again; the quiet
    // guard keeps changes made by clearOutputs from coming back into this check.
    resultInputs_.reset();
    const QuietInputs quiet(*this);
    clearOutputs();
}

void ToolWindow::watchInputs(const QSet<QString>& except) {
    // Only controls that exist when this is called are watched.
    for (QLineEdit* field : ownControls<QLineEdit>(this)) {
        if (!except.contains(field->objectName())) {
            connect(field, &QLineEdit::textChanged, this, &ToolWindow::checkOutputsCurrent);
        }
    }
    for (QAbstractButton* button : ownControls<QAbstractButton>(this)) {
        if (button->isCheckable() && !except.contains(button->objectName())) {
            connect(button, &QAbstractButton::toggled, this, &ToolWindow::checkOutputsCurrent);
        }
    }
}

// ---- Unsaved work -------------------------------------------------------------------------

UnsavedWork unsavedWorkOf(ToolWindow& window) {
    // Both functions hold a reference to the window, so the returned value must not outlive it.
    return {window.workName(), [&window] { return window.workChanged(); },
            [&window] { window.saveWork(); }};
}

bool settleUnsavedWork(Platform& platform, QWidget* owner, const std::vector<UnsavedWork>& works,
                       const QString& action) {
    // Unchanged works are skipped, and answering No moves on to the next work and leaves this one
    // unsaved.
    for (const UnsavedWork& work : works) {
        if (!work.changed()) {
            continue;
        }
        const Platform::Reply reply = platform.message(
            owner, QStringLiteral("Save changes to %1 before %2?").arg(work.name, action),
            QString::fromUtf8(kProductName.data(), static_cast<qsizetype>(kProductName.size())),
            Platform::Buttons::YesNoCancel);
        if (reply == Platform::Reply::Cancel) {
            return false;
        }
        if (reply == Platform::Reply::Yes) {
            work.save();
            // A save that leaves the work still changed stops the whole action, so none of the
            // remaining works is asked about.
            if (work.changed()) {
                return false;  // not saved: the work stays, and so does everything else
            }
        }
    }
    // Each work was unchanged, saved, or given up by answering No.
    return true;
}

void ToolWindow::showRefusedFileValues(const QString& path,
                                       std::span<const FileFieldProblem> problems,
                                       UnitSystem fileUnits, UnitSystem windowUnits,
                                       const QString& title) {
    // With nothing refused, no message is shown.
    if (problems.empty()) {
        return;
    }
    QString text = QStringLiteral("The file \"%1\" holds values that are refused:\n\n")
                       .arg(QFileInfo(path).absoluteFilePath()) +
                   QString::fromStdString(describeFileProblems(problems));
    // The note on units appears only when the file's units differ from the window's, so the user
    // does not mistake the values shown for the window's units.
    if (fileUnits != windowUnits) {
        text += QStringLiteral("\nThe values are as the file states them, in %1 units.")
                    .arg(fileUnits == UnitSystem::English ? QStringLiteral("English")
                                                          : QStringLiteral("International"));
    }
    showError(text + QStringLiteral("\nThe file was opened so that they can be mended."), title);
}

}  // namespace floquist
