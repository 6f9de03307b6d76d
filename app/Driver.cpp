/*
 * Plays a JSON script of user steps on the real windows and reports what they show afterwards.
 * runScriptFile checks the script, builds a fresh ScriptedPlatform, Program, main window and tool
 * windows, and starts the program. It hands each step to runStep, which looks up the step's verb
 * and calls the member that performs it. Controls are named "Window.control": topWindow finds the
 * window, findControl finds the control inside it, and unusable says whether a user could reach
 * it. state gathers the platform's recorded questions, every window's named controls, the graph's
 * maxima and history, the drawn primitives and the margin table into one JSON object.
 */
#include "app/Driver.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QAbstractItemModel>
#include <QMetaProperty>
#include <QTabWidget>
#include <QTableView>
#include <cmath>
#include <optional>
#include <ostream>

#include "ui/Canvas.h"
#include "ui/Controls.h"
#include "app/MainWindow.h"
#include "app/MarginPanel.h"
#include "ui/Program.h"
#include "ui/ScriptedPlatform.h"
#include "ui/ToolWindow.h"
#include "app/Windows.h"

namespace floquist {

namespace {

QString colourName(graph::Colour c) {
    // QColor::name gives "#rrggbb" in lower-case hex, so red (255, 0, 0) becomes "#ff0000".
    return QColor(c.r, c.g, c.b).name();
}

QString styleName(graph::LineStyle style) {
    switch (style) {
        case graph::LineStyle::Solid:
            return QStringLiteral("solid");
        case graph::LineStyle::Dash:
            return QStringLiteral("dash");
        case graph::LineStyle::Dot:
            return QStringLiteral("dot");
        case graph::LineStyle::DashDot:
            return QStringLiteral("dashdot");
        case graph::LineStyle::DashDotDot:
            return QStringLiteral("dashdotdot");
    }
    // Reached only for a value outside the five named styles, and gives an empty name.
    return {};
}

QJsonObject primitiveJson(const graph::Primitive& p) {
    using Kind = graph::Primitive::Kind;
    QJsonObject o;
    switch (p.kind) {
        case Kind::Line:
        case Kind::Box:
        case Kind::FilledBox:
            o["kind"] = p.kind == Kind::Line ? "line" : p.kind == Kind::Box ? "box" : "filledbox";
            o["x1"] = p.x1;
            o["y1"] = p.y1;
            o["x2"] = p.x2;
            o["y2"] = p.y2;
            break;
        case Kind::Circle:
        case Kind::Arc:
            o["kind"] = p.kind == Kind::Circle ? "circle" : "arc";
            // Circles and arcs keep their centre in x1, y1 and their radius in x2, which is why
            // the keys are renamed here.
            o["x"] = p.x1;
            o["y"] = p.y1;
            o["radius"] = p.x2;
            if (p.kind == Kind::Arc) {
                o["start"] = p.startAngle;
                o["end"] = p.endAngle;
            }
            break;
        case Kind::Text:
            o["kind"] = "text";
            o["x"] = p.x1;
            o["y"] = p.y1;
            o["text"] = QString::fromStdString(p.text);
            o["font"] = QJsonObject{{"name", QString::fromStdString(p.font.name)},
                                    {"size", p.font.size},
                                    {"bold", p.font.bold},
                                    {"italic", p.font.italic}};
            break;
    }
    // A filled box reports its fill colour, and every other kind reports its pen colour.
    if (p.kind == Kind::FilledBox) {
        o["colour"] = colourName(p.fill);
    } else {
        o["colour"] = colourName(p.pen.colour);
    }
    // Filled boxes and texts get no width or style here. invert is written only when it is set, so
    // ordinary lines lack the key.
    if (p.kind != Kind::FilledBox && p.kind != Kind::Text) {
        o["width"] = p.pen.width;
        o["style"] = styleName(p.pen.style);
        if (p.pen.invert) {
            o["invert"] = true;
        }
    }
    return o;
}

// A table's texts: row 0 the empty corner and the column headings, then per row its label
// and its cells; an empty table (no columns) has none.
QJsonArray tableCells(const QAbstractItemModel* model) {
    QJsonArray rows;
    // A null model and a model without columns both give an empty array; a model with columns but
    // no rows gives only the heading row.
    if (!model || model->columnCount() == 0) {
        return rows;
    }
    const int columns = model->columnCount();
    // Two columns A and B with one row labelled 1 holding x and y give [["", "A", "B"], ["1", "x",
    // "y"]].
    QJsonArray headings{QString()};
    for (int c = 0; c < columns; ++c) {
        headings.append(model->headerData(c, Qt::Horizontal).toString());
    }
    rows.append(headings);
    for (int r = 0; r < model->rowCount(); ++r) {
        QJsonArray row{model->headerData(r, Qt::Vertical).toString()};
        for (int c = 0; c < columns; ++c) {
            row.append(model->index(r, c).data().toString());
        }
        rows.append(row);
    }
    return rows;
}

QJsonObject widgetJson(const QWidget* w, const QWidget* window) {
    QJsonObject o;
    // The casts are tried in order and the first match decides what is read. A table view without
    // the labelled-cells property falls through to the general item-view branch, and a widget
    // matching none reports only its visible and enabled state.
    if (auto* field = qobject_cast<const QLineEdit*>(w)) {
        o["text"] = field->text();
    } else if (auto* label = qobject_cast<const QLabel*>(w)) {
        o["text"] = label->text();
    } else if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
        o["text"] = button->text();
        if (button->isCheckable()) {
            o["checked"] = button->isChecked();
        }
    } else if (auto* frame = qobject_cast<const QGroupBox*>(w)) {
        o["text"] = frame->title();
    } else if (auto* table = qobject_cast<const QTableView*>(w);
               table && table->property(kLabelledCells).toBool()) {
        // A results table read as it is shown: the heading row first and the label column
        // first in each row.
        o["cells"] = tableCells(table->model());
    } else if (auto* view = qobject_cast<const QAbstractItemView*>(w); view && view->model()) {
        // A table of a model: its headings, every cell's text, the reasons beside refused
        // cells, and the current cell.
        const QAbstractItemModel& model = *view->model();
        // Headings use the display role. Marks list only cells whose tooltip text is not empty,
        // each with its row and column counted from 0.
        QJsonArray headings;
        for (int c = 0; c < model.columnCount(); ++c) {
            headings.append(model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
        }
        QJsonArray rows;
        QJsonArray marks;
        for (int r = 0; r < model.rowCount(); ++r) {
            QJsonArray row;
            for (int c = 0; c < model.columnCount(); ++c) {
                const QModelIndex at = model.index(r, c);
                row.append(model.data(at, Qt::DisplayRole).toString());
                const QString tip = model.data(at, Qt::ToolTipRole).toString();
                if (!tip.isEmpty()) {
                    marks.append(QJsonObject{{"row", r}, {"column", c}, {"text", tip}});
                }
            }
            rows.append(row);
        }
        o["headings"] = headings;
        o["cells"] = rows;
        o["marks"] = marks;
        const QModelIndex current = view->currentIndex();
        // An empty array when no cell is current.
        o["current"] = current.isValid() ? QJsonArray{current.row(), current.column()}
                                         : QJsonArray();
    } else if (const QMetaProperty user = w->metaObject()->userProperty();
               user.isValid() && user.typeId() == QMetaType::QString) {
        // A control whose value is a text of its own (the network drawing's selected item).
        o["value"] = user.read(w).toString();
    }
    // Both are judged relative to the window. A control reads as visible when it would show with
    // its window, even while the window itself is hidden, and a tab page that is not in front
    // reads as hidden.
    o["visible"] = w->isVisibleTo(window);
    o["enabled"] = w->isEnabledTo(window);
    return o;
}

QJsonObject windowJson(const QWidget* window, const QString& caption) {
    QJsonObject controls;
    // Controls are keyed by object name, so of two controls with one name, the later in the search
    // order replaces the earlier.
    for (const QWidget* child : window->findChildren<QWidget*>()) {
        const QString name = child->objectName();
        // Left out: unnamed widgets, Qt's own qt_ parts, menus, and controls that belong to
        // another top-level window such as an owned tool window.
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) ||
            qobject_cast<const QMenu*>(child) || child->window() != window) {
            continue;
        }
        controls[name] = widgetJson(child, window);
    }
    QJsonObject o;
    o["visible"] = window->isVisible();
    o["enabled"] = window->isEnabled();
    o["caption"] = caption;
    // The frame geometry includes the window frame, so x, y, width and height are those of the
    // framed window.
    const QRect frame = window->frameGeometry();
    o["geometry"] = QJsonArray{frame.x(), frame.y(), frame.width(), frame.height()};
    o["controls"] = controls;
    return o;
}

}  // namespace

Driver::Driver(Program& program, MainWindow& graph, ScriptedPlatform& platform)
    : program_(program), graph_(graph), platform_(platform) {}

QWidget* Driver::topWindow(const QString& name) const {
    // Graph is the main window itself, and Splash1 is a child found by name under it. Every other
    // name is asked of the program, which can give null; callers treat null as an unknown window.
    if (name == QLatin1String("Graph")) {
        return &graph_;
    }
    if (name == QLatin1String("Splash1")) {
        return graph_.findChild<QWidget*>(name);
    }
    return program_.window(name);
}

// Why a user could not type into (or press) the control, or an empty text when they can.
QString Driver::unusable(const QWidget* control, bool mustBeVisible) {
    const QWidget* window = control->window();
    // Hidden is checked first, so a control both hidden and disabled reports "is hidden". Clicks
    // and table cells pass false and skip the visibility test.
    if (mustBeVisible && !control->isVisibleTo(window)) {
        return QStringLiteral("is hidden");
    }
    if (!control->isEnabledTo(window)) {
        return QStringLiteral("is disabled");
    }
    return {};
}

QWidget* Driver::findControl(const QString& qualifiedName, QString* error) const {
    const qsizetype dot = qualifiedName.indexOf('.');
    // -1 means no dot and 0 a leading dot, and both are refused. Only the first dot splits, so
    // "Pump.Table.1.2" asks for a control named "Table.1.2".
    if (dot <= 0) {
        *error = QStringLiteral("\"%1\" does not name Window.control").arg(qualifiedName);
        return nullptr;
    }
    const QString windowName = qualifiedName.left(dot);
    const QString controlName = qualifiedName.mid(dot + 1);
    QWidget* window = topWindow(windowName);
    if (!window) {
        *error = QStringLiteral("unknown window \"%1\"").arg(windowName);
        return nullptr;
    }
    QWidget* control = nullptr;
    // Descendants are searched at every depth in findChildren's order, so the first same-named
    // control of this window wins.
    for (QWidget* candidate : window->findChildren<QWidget*>(controlName)) {
        if (candidate->window() == window) {  // not a control of an owned tool window
            control = candidate;
            break;
        }
    }
    if (!control) {
        *error =
            QStringLiteral("unknown control \"%1\" in window \"%2\"").arg(controlName, windowName);
    }
    return control;
}

// Brings the tab pages that hold `control` to the front, as a user clicks their tabs.
static void bringForward(QWidget* control) {
    // For each widget on the path up to the window, the nearest enclosing tab widget is asked for
    // that widget's page index. Only a page itself is found there, so each tab level on the path,
    // outer pages included, is brought to the front once.
    for (QWidget* child = control; child && child->parentWidget(); child = child->parentWidget()) {
        for (QWidget* p = child->parentWidget(); p; p = p->parentWidget()) {
            if (auto* tabs = qobject_cast<QTabWidget*>(p)) {
                if (const int page = tabs->indexOf(child); page >= 0) {
                    tabs->setCurrentIndex(page);
                }
                // The search for this widget stops at the first tab widget even when the widget is
                // not its page, and never goes past the window.
                break;
            }
            if (p->isWindow()) {
                break;
            }
        }
    }
}

// Returns nullopt when the name is not a cell address, and the step is then handled as an ordinary
// control. An empty text means the cell was set; any other text is the error.
std::optional<QString> Driver::setTableCell(const QString& name, const QJsonValue& text) const {
    // "Window.Table.ROW.COLUMN", rows and columns from 0.
    const QStringList parts = name.split('.');
    if (parts.size() != 4) {
        return std::nullopt;
    }
    bool rowOk = false;
    bool columnOk = false;
    // A row or column that is not a number also gives nullopt, so "Pump.Table.a.2" is treated as a
    // control name.
    const int row = parts[2].toInt(&rowOk);
    const int column = parts[3].toInt(&columnOk);
    if (!rowOk || !columnOk) {
        return std::nullopt;
    }
    QString error;
    QWidget* control = findControl(parts[0] + '.' + parts[1], &error);
    auto* view = qobject_cast<QAbstractItemView*>(control);
    // A name that does not reach an item view with a model also gives nullopt. The lookup error is
    // dropped here because enterText looks the name up again and reports it.
    if (!view || !view->model()) {
        return std::nullopt;
    }
    // From here on the name is a cell, so a wrong text or state is reported rather than passed on.
    if (!text.isString()) {
        return QStringLiteral("\"text\" of \"%1\" is not a string").arg(name);
    }
    if (const QString why = unusable(view, false); !why.isEmpty()) {
        return QStringLiteral("\"%1\" %2").arg(name, why);
    }
    QAbstractItemModel& model = *view->model();
    if (row < 0 || column < 0 || column >= model.columnCount()) {
        return QStringLiteral("\"%1\" names no cell of the table").arg(name);
    }
    // A cell below the last row: the rows between are added, as typing there does.
    if (row >= model.rowCount() && !model.insertRows(model.rowCount(), row + 1 - model.rowCount())) {
        return QStringLiteral("\"%1\" names no cell of the table").arg(name);
    }
    const QModelIndex at = model.index(row, column);
    if (!(model.flags(at) & Qt::ItemIsEditable)) {
        return QStringLiteral("\"%1\" is read-only").arg(name);
    }
    // The cell's tab page is brought forward and the cell made current before the value goes in
    // through the edit role.
    bringForward(view);
    view->setCurrentIndex(at);
    model.setData(at, text.toString(), Qt::EditRole);
    return QString();
}

// ---- The verbs: each does one kind of step and says why it could not ---------------------

QString Driver::chooseMenu(const QJsonObject& step) {
    const QString name = step["menu"].toString();
    // A submenu name opens and closes that menu at once, emitting aboutToShow then aboutToHide,
    // and nothing is triggered.
    if (QMenu* submenu = graph_.menu(name)) {
        emit submenu->aboutToShow();
        emit submenu->aboutToHide();
        return {};
    }
    QAction* item = graph_.action(name);
    if (!item) {
        return QStringLiteral("unknown menu item \"%1\"").arg(name);
    }
    // Choosing an item opens the submenus that hold it first.
    for (QObject* holder : item->associatedObjects()) {
        if (auto* m = qobject_cast<QMenu*>(holder)) {
            emit m->aboutToShow();
        }
    }
    item->trigger();
    return {};
}

QString Driver::pressKey(const QJsonObject& step) {
    const QKeySequence key(step["key"].toString());
    bool unknownKey = false;  // a name Qt does not know ("Ctrl+Foo")
    // Each key of the sequence is checked, so one unknown part of a chord makes the whole key
    // unknown.
    for (int i = 0; i < key.count(); ++i) {
        unknownKey = unknownKey || key[i].key() == Qt::Key_unknown;
    }
    if (key.isEmpty() || unknownKey) {
        return QStringLiteral("unknown key \"%1\"").arg(step["key"].toString());
    }
    // Only the main window's actions are searched. The first enabled one whose shortcut equals the
    // whole sequence is triggered, and a key that no action has still counts as a success.
    for (QAction* a : graph_.findChildren<QAction*>()) {
        if (a->shortcut() == key && a->isEnabled()) {
            a->trigger();
            break;
        }
    }
    return {};
}

// `set` writes the whole text at once, `type` one character at a time.
QString Driver::enterText(const QJsonObject& step) {
    // A step holding both keys uses "type", even though runStep chose this member because of
    // "set".
    const bool byCharacter = step.contains("type");
    const QString name = step[byCharacter ? "type" : "set"].toString();
    // A cell address is tried first; nullopt falls through to the control lookup.
    if (const std::optional<QString> cellError = setTableCell(name, step["text"]); cellError) {
        return *cellError;
    }
    QString error;
    QWidget* control = findControl(name, &error);
    if (!control) {
        return error;
    }
    if (!step["text"].isString()) {
        return QStringLiteral("\"text\" of \"%1\" is not a string").arg(name);
    }
    const QString text = step["text"].toString();
    if (const QString why = unusable(control, true); !why.isEmpty()) {
        return QStringLiteral("\"%1\" %2").arg(name, why);
    }
    // EntryField is tried first, typing by character or as a whole text. A plain QLineEdit has its
    // whole text selected, so the insert replaces it. The last resort is a writable text user
    // property.
    if (auto* field = qobject_cast<EntryField*>(control); field && byCharacter) {
        field->typeCharacters(text);
    } else if (field) {
        field->typeText(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->selectAll();
        edit->insert(text);
    } else if (const QMetaProperty user = control->metaObject()->userProperty();
               user.isValid() && user.isWritable() && user.typeId() == QMetaType::QString) {
        user.write(control, text);
    } else {
        return QStringLiteral("\"%1\" is not a text field").arg(name);
    }
    return {};
}

QString Driver::click(const QJsonObject& step) {
    QString error;
    QWidget* control = findControl(step["click"].toString(), &error);
    if (!control) {
        return error;
    }
    // Buttons are clicked through their own click() and need only be enabled, so a hidden button
    // can still be clicked.
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        if (const QString why = unusable(control, false); !why.isEmpty()) {
            return QStringLiteral("\"%1\" %2").arg(step["click"].toString(), why);
        }
        button->click();
        return {};
    }
    // At the centre, or at "at": [x, y] in the control's own pixels.
    const QJsonArray at = step["at"].toArray();
    // Any "at" that is not two elements falls back to the centre, so a 200 by 100 control is
    // clicked at (100, 50).
    const QPointF point = at.size() == 2
                              ? QPointF(at[0].toDouble(), at[1].toDouble())
                              : QPointF(control->width() / 2.0, control->height() / 2.0);
    // Other controls get a raw left press and release with no usability check. The release carries
    // no held buttons, as after a real release.
    QMouseEvent press(QEvent::MouseButtonPress, point, control->mapToGlobal(point),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, point, control->mapToGlobal(point),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(control, &press);
    QApplication::sendEvent(control, &release);
    return {};
}

QString Driver::doubleClick(const QJsonObject& step) {
    QString error;
    QWidget* control = findControl(step["dblclick"].toString(), &error);
    if (!control) {
        return error;
    }
    const QPointF centre(control->width() / 2.0, control->height() / 2.0);
    // Only the double-click event is sent, at the control's centre, with no press or release
    // before it.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, centre, control->mapToGlobal(centre),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(control, &dbl);
    return {};
}

QString Driver::fillClipboard(const QJsonObject& step) {
    platform_.setClipboardText(step["clipboard"].toString());
    return {};
}

QString Driver::queueAnswer(const QJsonObject& step) {
    // Going through a variant turns numbers and booleans into text: 3 becomes "3" and true becomes
    // "true".
    platform_.queueReply(step["answer"].toVariant().toString());
    return {};
}

// The canvas's own mouse signals, as its mouse handlers raise them.
QString Driver::moveMouse(const QJsonObject& step) {
    Canvas& canvas = graph_.canvas();
    const QString kind = step["mouse"].toString();
    // The double gesture replays Qt's order: press, release, click, double click, release. With
    // Annotation, the press records the point, the click pushes a snapshot and the double click
    // writes its text at that point.
    if (kind == QLatin1String("double")) {
        const QJsonArray at = step["at"].toArray();
        // Missing coordinates read as 0.
        const double x = at.at(0).toDouble(), y = at.at(1).toDouble();
        emit canvas.mousePressed(1, x, y);
        emit canvas.mouseReleased(1, x, y);
        emit canvas.clicked();
        emit canvas.doubleClicked(x, y);
        emit canvas.mouseReleased(1, x, y);
        return {};
    }
    if (kind == QLatin1String("left") || kind == QLatin1String("right")) {
        const int button = kind == QLatin1String("left") ? 1 : 2;
        const QJsonArray from = step["from"].toArray(), to = step["to"].toArray();
        // A drag is one move straight to the end point, so the rubber band is drawn once. With
        // Annotation, "right" from [100, 200] to [400, 200] ends level and leaves no callout.
        emit canvas.mousePressed(button, from.at(0).toDouble(), from.at(1).toDouble());
        emit canvas.mouseMoved(button, to.at(0).toDouble(), to.at(1).toDouble());
        emit canvas.mouseReleased(button, to.at(0).toDouble(), to.at(1).toDouble());
        emit canvas.clicked();
        return {};
    }
    return QStringLiteral("unknown mouse gesture \"%1\"").arg(kind);
}

QString Driver::saveCanvas(const QJsonObject& step) {
    if (!graph_.canvas().picture().save(step["canvas"].toString())) {
        return QStringLiteral("the canvas picture could not be written to \"%1\"")
            .arg(step["canvas"].toString());
    }
    return {};
}

QString Driver::grabWindow(const QJsonObject& step) {
    const QString name = step["grab"].toString();
    QWidget* window = topWindow(name);
    if (!window) {
        return QStringLiteral("unknown window \"%1\"").arg(name);
    }
    // grab renders the window as it stands now into a picture, which is saved to the "to" path.
    if (!window->grab().save(step["to"].toString())) {
        return QStringLiteral("the picture of \"%1\" could not be written to \"%2\"")
            .arg(name, step["to"].toString());
    }
    return {};
}

QString Driver::runStep(const QJsonObject& step, int index) {
    // A step is done by the first verb it holds, in this order.
    static constexpr struct {
        const char* name;
        QString (Driver::*run)(const QJsonObject&);
    } kVerbs[] = {{"menu", &Driver::chooseMenu},     {"key", &Driver::pressKey},
                  {"set", &Driver::enterText},       {"type", &Driver::enterText},
                  {"click", &Driver::click},         {"dblclick", &Driver::doubleClick},
                  {"clipboard", &Driver::fillClipboard}, {"answer", &Driver::queueAnswer},
                  {"mouse", &Driver::moveMouse},     {"canvas", &Driver::saveCanvas},
                  {"grab", &Driver::grabWindow}};
    for (const auto& verb : kVerbs) {
        if (step.contains(QLatin1String(verb.name))) {
            // A verb reports failure as a non-empty text, which gets the step's number counted
            // from 1: index 0 gives "step 1: ...".
            if (const QString why = (this->*verb.run)(step); !why.isEmpty()) {
                return QStringLiteral("step %1: %2").arg(index + 1).arg(why);
            }
            // Pending events are processed after each successful step, so the windows settle
            // before the next step or the final state.
            QApplication::processEvents();
            return {};
        }
    }
    // An empty object, or one with only unknown keys, ends here.
    return QStringLiteral("step %1: unknown verb").arg(index + 1);
}

QJsonObject Driver::state() const {
    QJsonArray messages;
    for (const ScriptedPlatform::Question& q : platform_.questions()) {
        messages.append(QJsonObject{
            {"kind", q.kind}, {"title", q.title}, {"text", q.text}, {"reply", q.reply}});
    }

    QJsonObject windows;
    QJsonObject graphWindow = windowJson(&graph_, graph_.windowTitle());
    QJsonObject graphControls = graphWindow["controls"].toObject();
    // The main window's actions join its controls, keyed by object name. Each has its text,
    // visibility and enabled state, plus its shortcut when it has one.
    for (const QAction* a : graph_.allActions()) {
        QJsonObject item{
            {"text", a->text()}, {"visible", a->isVisible()}, {"enabled", a->isEnabled()}};
        if (!a->shortcut().isEmpty()) {
            item["shortcut"] = a->shortcut().toString();
        }
        graphControls[a->objectName()] = item;
    }
    graphWindow["controls"] = graphControls;
    windows["Graph"] = graphWindow;
    for (const ToolWindow* w : program_.windows()) {
        windows[w->objectName()] = windowJson(w, w->windowTitle());
    }
    // The splash window is listed only while it exists, with an empty caption.
    if (const QWidget* splash = graph_.findChild<QWidget*>(QStringLiteral("Splash1"))) {
        windows["Splash1"] = windowJson(splash, QString());
    }

    const graph::PlotMaxima& m = const_cast<MainWindow&>(graph_).maxima();
    const PictureHistory& h = const_cast<MainWindow&>(graph_).history();
    // The supply, demand and pump maxima and the history positions come straight from the main
    // window, along with the canvas size.
    QJsonObject graph{{"MaxSupplyFlow", m.MaxSupplyFlow},   {"MaxSupplyPres", m.MaxSupplyPres},
                      {"DemandFlow", m.DemandFlow},         {"DemandPres", m.DemandPres},
                      {"MaxMDemandFlow", m.MaxMDemandFlow}, {"MaxMDemandPres", m.MaxMDemandPres},
                      {"MaxPumpFlow", m.MaxPumpFlow},       {"MaxPumpPres", m.MaxPumpPres},
                      {"HistoryPos", h.HistoryPos},         {"HistoryTop", h.HistoryTop},
                      {"width", graph_.canvas().width()},   {"height", graph_.canvas().height()}};

    QJsonArray drawn;
    for (const graph::Primitive& p : graph_.canvas().drawn().items()) {
        drawn.append(primitiveJson(p));
    }

    // The margin table as its texts.
    const MarginPanel& panel = graph_.marginPanel();
    auto textsJson = [](const graph::MarginRowTexts& texts) {
        QJsonArray row;
        for (const std::string& t : texts) {
            row.append(QString::fromStdString(t));
        }
        return row;
    };
    QJsonArray marginRows;
    for (const graph::MarginRowTexts& row : panel.table().rows) {
        marginRows.append(textsJson(row));
    }
    // Headings are always given; rows only when the panel has a table.
    const QJsonObject margins{{"visible", panel.isVisible()},
                              {"headings", textsJson(panel.table().headings)},
                              {"rows", panel.hasTable() ? marginRows : QJsonArray()}};

    QJsonArray urls;
    for (const QString& u : platform_.openedUrls()) {
        urls.append(u);
    }
    QJsonArray help;
    for (int topic : platform_.helpTopics()) {
        help.append(topic);
    }
    // ended is true when the platform has recorded a request to quit, which is also what stops the
    // step loop.
    return QJsonObject{{"messages", messages},
                       {"windows", windows},
                       {"graph", graph},
                       {"drawn", drawn},
                       {"margins", margins},
                       {"urls", urls},
                       {"help", help},
                       {"ended", platform_.quitRequested()}};
}

int Driver::runScriptFile(const QString& path, std::ostream& out, std::ostream& err) {
    QFile file(path);
    // Failures before the windows exist return 2 and print no state.
    if (!file.open(QIODevice::ReadOnly)) {
        err << "floquist drive: cannot read " << path.toStdString() << '\n';
        return 2;
    }
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    // The script must be a JSON object with a "steps" array. The parser's message and byte offset
    // are added only for a syntax error.
    if (parseError.error != QJsonParseError::NoError || !doc.isObject() ||
        !doc.object()["steps"].isArray()) {
        err << "floquist drive: " << path.toStdString()
            << " is not a script: expected {\"steps\": [...]}"
            << (parseError.error != QJsonParseError::NoError
                    ? " (" + parseError.errorString().toStdString() + " at offset " +
                          std::to_string(parseError.offset) + ")"
                    : std::string())
            << '\n';
        return 2;
    }
    const QJsonObject script = doc.object();

    // Each run builds its own platform, program and windows, and they end when this function
    // returns.
    ScriptedPlatform platform;
    Program program(platform);
    MainWindow graph(program);
    createToolWindows(program, &graph);
    if (script.contains("workarea")) {
        // Two whole numbers of pixels, no larger than any real screen.
        constexpr int kLargestScreenSide = 16384;
        const QJsonArray area = script["workarea"].toArray();
        const auto side = [&](int i) {
            const double v = area.size() == 2 ? area[i].toDouble(-1) : -1;
            return v >= 1 && v <= kLargestScreenSide && v == std::floor(v) ? int(v) : 0;
        };
        if (side(0) == 0 || side(1) == 0) {
            err << "floquist drive: \"workarea\" must be [width, height] in whole pixels from 1 "
                   "to "
                << kLargestScreenSide << '\n';
            return 2;
        }
        graph.setWorkAreaOverride(QSize(side(0), side(1)));
    }
    // The window is shown and started, and its events processed, before the first step, as a user
    // would find it.
    graph.show();
    graph.startUp();
    QApplication::processEvents();

    Driver driver(program, graph, platform);
    const QJsonArray steps = script["steps"].toArray();
    int status = 0;
    // The loop stops at the first bad step with status 2, or without error once the platform has
    // recorded a quit request. Either way, the state below is still printed.
    for (int i = 0; i < steps.size() && !platform.quitRequested(); ++i) {
        if (!steps[i].isObject()) {
            err << "floquist drive: step " << i + 1 << ": not an object\n";
            status = 2;
            break;
        }
        const QString error = driver.runStep(steps[i].toObject(), i);
        if (!error.isEmpty()) {
            err << "floquist drive: " << error.toStdString() << '\n';
            status = 2;
            break;
        }
    }
    // The indented JSON of state goes to out whatever the status.
    out << QJsonDocument(driver.state()).toJson(QJsonDocument::Indented).toStdString();
    return status;
}

}  // namespace floquist
