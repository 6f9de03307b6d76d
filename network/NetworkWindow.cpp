/*
 * Gathers a fire-sprinkler network from a settings form, project fields and two input tables
 * (nodes and pipes), solves it on Calc, and shows the results in read-only tables beside the
 * inputs and in a NetworkView drawing. Edits pass through inputsEdited, which marks the last
 * result out of date and starts a zero-interval single-shot timer, so a burst of edits rebuilds
 * the drawing once. Calc reads the cells into a network, may search a design area first, solves on
 * a worker thread with Cancel, and keeps the table rows it solved (solvedNodeRows_,
 * solvedPipeRows_) to place each result against its row and drawn item. The flag settingUp_
 * silences edit signals while the window fills its own controls, syncing_ stops selection echoes
 * between tables and drawing, and one undo stack serves both input tables.
 */
#include "network/NetworkWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <future>
#include <initializer_list>
#include <unordered_map>

#include "core/NumberFormat.h"
#include "ui/BusyPointer.h"
#include "ui/FileSave.h"
#include "ui/Platform.h"
#include "ui/Program.h"
#include "ui/QtText.h"
#include "ui/ReportPrinter.h"
#include "supplydemand/DemandWindow.h"
#include "supplydemand/SupplyWindow.h"
#include "network/EpanetInput.h"
#include "network/NetworkDesignPanel.h"
#include "network/NetworkFile.h"
#include "network/NetworkLayout.h"
#include "network/NetworkPackage.h"
#include "network/NetworkReport.h"
#include "network/NetworkTableModel.h"
#include "network/NetworkView.h"

namespace floquist {

namespace {

using network::NodeCol;
using network::PipeCol;
using network::Table;

// The window's title, the caption of its messages and the title of the Solving box; a loaded
// file's path is appended after " - ".
const QString kCaption = QStringLiteral("Network Calculator");
const QString kErrorTitle = QStringLiteral("Network Calculator Error");
// Description and pattern entries alternate, separated by "|"; openFile tells an EPANET input from
// a network file by the chosen file's suffix alone.
const QString kOpenFilter = QStringLiteral(
    "Network or EPANET Files|*.net *.inp|Network Files|*.net|EPANET Input Files|*.inp");
const QString kSaveFilter = QStringLiteral("Network Files|*.net");
// The window's size when the screen has room for it, pixels.
const QSize kDesignSize(1880, 980);
// Blank rows a new or cleared window offers for typing.
constexpr int kBlankRows = 20;
// Cell problems listed in the message of a refused Calc; the rest are marked in the tables.
constexpr int kListedProblems = 8;
// Rows a table measures to size its columns to their contents.
constexpr int kMeasuredRows = 200;
// A solve that ends within this time is awaited without a word; a longer one shows a box
// with Cancel, which is looked at this often.
constexpr std::chrono::milliseconds kQuietSolve(250);
// Each turn of the wait waits this long for the solve and then lets the event loop run for up to
// 10 ms, so the Cancel button and painting stay live.
constexpr std::chrono::milliseconds kPollSolve(15);
// Changes of the tables that Undo takes back.
constexpr int kUndoSteps = 500;

// Each column as wide as its heading and its contents, at least as wide as a number and at
// most three numbers wide (a long name shows whole in its tip and its cell's editor).
void fitColumns(QTableView* view, int numberWidth) {
    // Each column is measured to its contents, given 8 pixels of room and then clamped: with
    // numberWidth 60, a measured 40 becomes 60 and a measured 300 becomes 180.
    for (int c = 0; c < view->model()->columnCount(); ++c) {
        view->resizeColumnToContents(c);
        const int fitted = view->horizontalHeader()->sectionSize(c);
        view->horizontalHeader()->resizeSection(
            c, std::clamp(fitted + 8, numberWidth, 3 * numberWidth));
    }
}

// kBlankRows rows, each constructed with `columns` default cells, for a new or cleared table.
network::CellTable blankTable(int columns) {
    return network::CellTable(kBlankRows, network::CellRow(columns));
}

// The unit's name for a quantity in a unit system, as a Qt string for captions and messages.
QString unitText(UnitQuantity quantity, UnitSystem units) {
    return qs(unitName(quantity, units));
}

// The editor of an input cell ends as a spreadsheet's does: Enter keeps the text and moves
// down the column, Tab moves across the row (and out of the table after its last cell).
class CellDelegate : public QStyledItemDelegate {
  public:
    using KeyHandler = std::function<bool(QWidget* editor, QKeyEvent* key)>;
    // The handler sees every key pressed in an editor first; returning true swallows the key.
    CellDelegate(KeyHandler handler, QObject* parent)
        : QStyledItemDelegate(parent), handler_(std::move(handler)) {}

    // Keeps the editor's text in the table and closes it, as Enter or Tab does.
    void finish(QWidget* editor) {
        // The text is committed to the model before the editor is closed, so the typed value is
        // kept; NoHint leaves the move to the caller.
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    }

  protected:
    // Qt installs the delegate as the filter of each editor it creates; only key presses reach the
    // handler, the rest go to the default handling.
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor && event->type() == QEvent::KeyPress &&
            handler_(editor, static_cast<QKeyEvent*>(event))) {
            return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

  private:
    // Bound in createTableView to NetworkWindow::editorKey for the view that owns this delegate.
    KeyHandler handler_;
};

// Return or keypad Enter, with or without Shift; with Ctrl or Alt held the key is left to other
// handlers.
bool isEnter(const QKeyEvent* key) {
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// Backtab counts because Shift+Tab arrives as Backtab; Ctrl+Tab is excluded so the window's
// table-switching shortcut still gets it.
bool isTab(const QKeyEvent* key) {
    return (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

}  // namespace

// createControls must run first: resetDesignState uses the undo stack, the models, the view and
// the labels it creates.
NetworkWindow::NetworkWindow(Program& program, QWidget* owner)
    : ToolWindow(program, WindowId::Network, kCaption, owner) {
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
    setPlacement(Placement::CentredOnOwner);
    createControls();
    resetDesignState();
}

// ---- Controls -----------------------------------------------------------------------------

void NetworkWindow::createControls() {
    // One stack for both input models, so Undo takes back the last change in either table, up to
    // kUndoSteps changes.
    undo_ = new QUndoStack(this);
    undo_->setUndoLimit(kUndoSteps);
    nodes_ = new NetworkTableModel(Table::Nodes, this);
    pipes_ = new NetworkTableModel(Table::Pipes, this);
    nodes_->setUndoStack(undo_);
    pipes_->setUndoStack(undo_);
    nodeResults_ = new NetworkResultModel(this);
    pipeResults_ = new NetworkResultModel(this);
    // A single-shot timer with zero interval fires once the event loop is idle; refreshDrawing
    // stops it, and calcCommand checks isActive to learn whether a redraw is still pending.
    redraw_ = new QTimer(this);
    redraw_->setSingleShot(true);
    redraw_->setInterval(0);
    connect(redraw_, &QTimer::timeout, this, &NetworkWindow::refreshDrawing);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(createSettings());
    design_ = new NetworkDesignPanel(this);
    layout->addWidget(design_);
    // Changes of the design panel count as input edits, like the tables' and the settings'.
    connect(design_, &NetworkDesignPanel::edited, this, &NetworkWindow::inputsEdited);
    // Picking a candidate in the panel outlines that candidate's heads in the drawing.
    connect(design_, &NetworkDesignPanel::candidateChosen, this,
            [this](const network::DesignCandidate& c) { showDesignArea(c.heads); });

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("Split"));
    split->setChildrenCollapsible(false);
    split->addWidget(createTables());
    view_ = new NetworkView(split);
    view_->setObjectName(QStringLiteral("Drawing"));
    split->addWidget(view_);
    // The tables take two parts of any extra width and the drawing one.
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 1);
    split->setSizes({1220, 640});
    // Stretch 1 gives the splitter all spare height; the labels and button bar keep their natural
    // height.
    layout->addWidget(split, 1);

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("Summary"));
    summary_->setWordWrap(true);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(summary_);
    problems_ = new QLabel(this);
    problems_->setObjectName(QStringLiteral("Problems"));
    problems_->setWordWrap(true);
    problems_->setStyleSheet(QStringLiteral("color: #a00000"));
    layout->addWidget(problems_);
    layout->addWidget(createButtons());

    // The tables' edit signals are connected only now that the models and the view exist.
    connect(nodes_, &NetworkTableModel::edited, this, &NetworkWindow::inputsEdited);
    connect(pipes_, &NetworkTableModel::edited, this, &NetworkWindow::inputsEdited);
    // Needs the table views' selection models and view_, which exist only after createTables and
    // the view's creation.
    connectSelection();
    createShortcuts();
    // The full design size; setVisible trims it to the screen's work area when the window is first
    // shown.
    resize(kDesignSize);
}

void NetworkWindow::createShortcuts() {
    // WindowShortcut makes each key sequence work whenever this window is active, whichever child
    // has focus.
    const auto shortcut = [this](QKeySequence keys, auto command) {
        auto* s = new QShortcut(keys, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, command);
    };
    // Ctrl+Tab and Ctrl+PgDn show the next table, Ctrl+Shift+Tab and Ctrl+PgUp the one before.
    const auto otherTable = [this] {
        // From Nodes this shows Pipes, and from any other tab it shows Nodes, so all four
        // sequences switch the same way.
        showTable(tabs_->currentIndex() == 0 ? Table::Pipes : Table::Nodes);
    };
    // Ctrl+Shift+Tab is written with Key_Backtab because Shift+Tab is delivered as Backtab.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown),
          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
          QKeySequence(Qt::CTRL | Qt::Key_PageUp)}) {
        shortcut(keys, otherTable);
    }
}

// Tab 0 holds the nodes and tab 1 the pipes; a table with no current cell gets its first cell, so
// the focus lands on something.
void NetworkWindow::showTable(Table table) {
    tabs_->setCurrentIndex(table == Table::Nodes ? 0 : 1);
    QTableView* view = table == Table::Nodes ? nodesView_ : pipesView_;
    if (!view->currentIndex().isValid()) {
        view->setCurrentIndex(view->model()->index(0, 0));
    }
    view->setFocus();
}

// canUndo is checked first because both the buttons and the Ctrl+Z keys reach here, whatever the
// stack holds.
void NetworkWindow::undoCommand() {
    if (undo_->canUndo()) {
        undo_->undo();
    }
}

void NetworkWindow::redoCommand() {
    if (undo_->canRedo()) {
        undo_->redo();
    }
}

// Sizing happens only when a hidden window is shown and a main window exists to report a work
// area; e.g. a work area of 1600 x 900 gives min(1880, 1576) x min(980, 820) = 1576 x 820.
void NetworkWindow::setVisible(bool visible) {
    if (visible && !isVisible() && program().hasMainWindow()) {
        const QSize area = program().mainWindowLink().workArea();
        if (!area.isEmpty()) {
            // Room for the frame and the main window's menu bar.
            resize(kDesignSize.boundedTo(area - QSize(24, 80)));
        }
    }
    ToolWindow::setVisible(visible);
}

QWidget* NetworkWindow::createSettings() {
    // Every control here is found later by its object name (settings, setSettings,
    // updateSolveFields), so names must match those lookups.
    auto* box = new QGroupBox(QStringLiteral("Network"), this);
    box->setObjectName(QStringLiteral("Settings"));
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(8, 4, 8, 4);

    auto* titleLabel = new QLabel(QStringLiteral("Title"), box);
    titleLabel->setObjectName(QStringLiteral("TitleLabel"));
    auto* title = new QLineEdit(box);
    title->setObjectName(QStringLiteral("Title"));
    titleLabel->setBuddy(title);
    grid->addWidget(titleLabel, 0, 0);
    grid->addWidget(title, 0, 1, 1, 3);

    auto* unitsBox = new QWidget(box);
    auto* unitsRow = new QHBoxLayout(unitsBox);
    unitsRow->setContentsMargins(0, 0, 0, 0);
    auto* english = new QRadioButton(QStringLiteral("En&glish"), unitsBox);
    english->setObjectName(QStringLiteral("English"));
    auto* international = new QRadioButton(QStringLiteral("&International"), unitsBox);
    international->setObjectName(QStringLiteral("International"));
    unitsRow->addWidget(new QLabel(QStringLiteral("Units:"), unitsBox));
    unitsRow->addWidget(english);
    unitsRow->addWidget(international);
    unitsRow->addStretch();
    grid->addWidget(unitsBox, 0, 4, 1, 3);
    // clicked, unlike toggled, fires only for a user's click; setSettings checks these buttons
    // without calling switchUnits.
    connect(english, &QRadioButton::clicked, this, [this] { switchUnits(UnitSystem::English); });
    connect(international, &QRadioButton::clicked, this,
            [this] { switchUnits(UnitSystem::International); });

    auto* modeBox = new QWidget(box);
    auto* modeRow = new QHBoxLayout(modeBox);
    modeRow->setContentsMargins(0, 0, 0, 0);
    modeRow->addWidget(new QLabel(QStringLiteral("Solve:"), modeBox));
    // The object names are the ones settings() and setSettings look up to read and set the mode.
    const struct {
        const char* name;
        const char* caption;
    } modes[] = {
        {"SolveDemand", "De&mand"}, {"SolvePressure", "Press&ure"}, {"SolveSupply", "Suppl&y"}};
    for (const auto& m : modes) {
        auto* option = new QRadioButton(QString::fromUtf8(m.caption), modeBox);
        option->setObjectName(QString::fromUtf8(m.name));
        modeRow->addWidget(option);
        // toggled fires for the button turned off as well as the one turned on; `on` keeps one
        // call per change. It also fires when setSettings checks a button, where inputsEdited
        // returns early but the fields are still enabled.
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on) {
                updateSolveFields();
                inputsEdited();
            }
        });
    }
    modeRow->addStretch();
    grid->addWidget(modeBox, 1, 0, 1, 4);

    auto* lossLabel = new QLabel(QStringLiteral("&Head loss:"), box);
    lossLabel->setObjectName(QStringLiteral("HeadLossLabel"));
    // settings() takes index 1 as the EPANET form and anything else as the program's form, so the
    // item order matters.
    auto* loss = new QComboBox(box);
    loss->setObjectName(QStringLiteral("HeadLoss"));
    loss->addItem(QStringLiteral("Hazen-Williams (program)"));
    loss->addItem(QStringLiteral("Hazen-Williams (EPANET)"));
    lossLabel->setBuddy(loss);
    grid->addWidget(lossLabel, 1, 4);
    grid->addWidget(loss, 1, 5, 1, 2);
    // Also fires when setSettings sets the index; inputsEdited ignores it while settingUp_ is set.
    connect(loss, &QComboBox::currentIndexChanged, this, [this] { inputsEdited(); });

    // In the order of `typedSettings_`.
    const struct {
        const char* label;
        const char* labelText;
        const char* field;
        int row;
        int column;
    } numbers[kNumberSettings] = {
        {"SourcePresLabel", "Source pressure (psi)", "SourcePres", 2, 0},
        {"StaticLabel", "Static (psi)", "Static", 2, 2},
        {"ResidualLabel", "Residual (psi)", "Residual", 2, 4},
        {"TestFlowLabel", "at Flow (gpm)", "TestFlow", 3, 4},
    };
    // The entries' order must match typedSettings_ and the texts and quantities arrays in
    // switchUnits, which pair by index i.
    for (int i = 0; i < kNumberSettings; ++i) {
        const auto& n = numbers[i];
        auto* label = new QLabel(QString::fromUtf8(n.labelText), box);
        label->setObjectName(QString::fromUtf8(n.label));
        // Fields start at "0" and are right-aligned like numbers in the tables.
        auto* field = new QLineEdit(QStringLiteral("0"), box);
        field->setObjectName(QString::fromUtf8(n.field));
        field->setMaximumWidth(110);
        field->setAlignment(Qt::AlignRight);
        grid->addWidget(label, n.row, n.column);
        grid->addWidget(field, n.row, n.column + 1);
        // textEdited fires for typing only, not for setCaption; the field's entry in
        // typedSettings_ is emptied before the edit is counted, and switchUnits later passes that
        // entry to switchedText.
        connect(field, &QLineEdit::textEdited, this, [this, i] {
            typedSettings_[i].clear();
            inputsEdited();
        });
    }
    // The title only marks the work unsaved; it does not make results out of date.
    connect(title, &QLineEdit::textEdited, this, [this] { changed_ = true; });
    auto* fromSupply = new QPushButton(QStringLiteral("&From Supply Window"), box);
    fromSupply->setObjectName(QStringLiteral("FromSupply"));
    grid->addWidget(fromSupply, 3, 2, 1, 2);
    connect(fromSupply, &QPushButton::clicked, this, &NetworkWindow::fromSupplyCommand);
    // Column 6, the last used, takes the spare width so the fields keep their set widths.
    grid->setColumnStretch(6, 1);
    return box;
}

QTableView* NetworkWindow::createTableView(const QString& name, QAbstractItemModel* model,
                                           bool editable) {
    auto* view = new QTableView(this);
    view->setObjectName(name);
    view->setModel(model);
    view->setWordWrap(false);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are fixed at the font's height plus 6 pixels, so row heights never need measuring.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Each column as wide as its heading, at least as wide as a number.
    const int numberWidth = view->fontMetrics().horizontalAdvance(QStringLiteral("000000.00"));
    view->horizontalHeader()->setDefaultSectionSize(numberWidth);
    // Contents are measured on the rows near the top only, so a long table sizes as fast.
    view->horizontalHeader()->setResizeContentsPrecision(kMeasuredRows);
    // The lambda holds the view and the width by value, so it stays valid in the connections after
    // this function returns.
    const auto fit = [view, numberWidth] { fitColumns(view, numberWidth); };
    fit();
    // Headings change with the units and the results' columns, so a horizontal heading change or a
    // reset refits every column.
    connect(model, &QAbstractItemModel::headerDataChanged, view,
            [fit](Qt::Orientation orientation) {
                if (orientation == Qt::Horizontal) {
                    fit();
                }
            });
    connect(model, &QAbstractItemModel::modelReset, view, fit);
    // Input tables select single cells for editing; result tables switch to whole rows below.
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->setTabKeyNavigation(true);
    if (editable) {
        view->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                              QAbstractItemView::EditKeyPressed);
        // Key presses in an input view go to NetworkWindow::eventFilter first, for the spreadsheet
        // keys.
        view->installEventFilter(this);
        // The delegate belongs to the view; its key handler sends Enter and Tab pressed in an
        // editor to editorKey for this view.
        auto* delegate = new CellDelegate(
            [this, view](QWidget* editor, QKeyEvent* key) { return editorKey(view, editor, key); },
            view);
        view->setItemDelegate(delegate);
    } else {
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    return view;
}

// The fields of the calculation package that the calculation does not read: the project's,
// the supply test's date, place and elevation, and whether the worksheet shows velocity
// pressures.
namespace {
// A control made by createProjectPage: a line edit named `name` with a label named `name` +
// "Label".
struct PackageField {
    const char* name;     // the control's object name
    const char* caption;  // its label
};
// settings() and setSettings pair these with network::kProjectFields by index, so the order must
// match; the static_assert checks the count only.
constexpr PackageField kProjectControls[] = {{"Project", "Project"},
                                             {"Location", "Location"},
                                             {"Owner", "Owner"},
                                             {"Contractor", "Contractor"},
                                             {"Designer", "Designer"},
                                             {"Hazard", "Hazard"},
                                             {"Authority", "Authority having jurisdiction"},
                                             {"Date", "Date"}};
// settings() and setSettings read and set these three by their names directly.
constexpr PackageField kSupplyTestControls[] = {{"SupplyDate", "Supply test date"},
                                                {"SupplyLocation", "Supply test location"},
                                                {"SupplyElevation", "Supply test elevation"}};
static_assert(std::size(kProjectControls) == network::kProjectFields.size());
}  // namespace

QWidget* NetworkWindow::createProjectPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("ProjectPage"));
    auto* grid = new QGridLayout(page);
    int row = 0;
    // Each call adds one label and field on the next grid row; `row` is captured by reference so
    // it keeps counting.
    const auto add = [&](const PackageField& f) {
        auto* label = new QLabel(QString::fromUtf8(f.caption), page);
        // e.g. "SupplyElevationLabel", which setSettings recaptions with the length unit.
        label->setObjectName(QString::fromUtf8(f.name) + QStringLiteral("Label"));
        auto* field = new QLineEdit(page);
        field->setObjectName(QString::fromUtf8(f.name));
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        // These fields only mark the work unsaved; they do not make results out of date.
        connect(field, &QLineEdit::textEdited, this, [this] { changed_ = true; });
        ++row;
    };
    for (const PackageField& f : kProjectControls) {
        add(f);
    }
    for (const PackageField& f : kSupplyTestControls) {
        add(f);
    }
    auto* velocity =
        new QCheckBox(QStringLiteral("Worksheet shows &velocity and normal pressures"), page);
    velocity->setObjectName(QStringLiteral("VelocityPressure"));
    connect(velocity, &QCheckBox::toggled, this, [this] { changed_ = true; });
    // With 8 project and 3 supply test fields the checkbox takes row 11 and row 12 takes the spare
    // height.
    grid->addWidget(velocity, row++, 1);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

QWidget* NetworkWindow::createTables() {
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("Tables"));
    nodesView_ = createTableView(QStringLiteral("Nodes"), nodes_, true);
    pipesView_ = createTableView(QStringLiteral("Pipes"), pipes_, true);
    nodeResultsView_ = createTableView(QStringLiteral("NodeResults"), nodeResults_, false);
    pipeResultsView_ = createTableView(QStringLiteral("PipeResults"), pipeResults_, false);
    // The inputs take the room their columns need, the results the rest.
    const auto page = [this](QTableView* input, QTableView* results, int inputWidth,
                             int resultsWidth) {
        auto* split = new QSplitter(Qt::Horizontal, tabs_);
        split->setChildrenCollapsible(false);
        split->addWidget(input);
        split->addWidget(results);
        split->setStretchFactor(0, inputWidth);
        split->setStretchFactor(1, resultsWidth);
        split->setSizes({inputWidth, resultsWidth});
        // The results scroll with the inputs, row for row.
        connect(input->verticalScrollBar(), &QScrollBar::valueChanged, results->verticalScrollBar(),
                &QScrollBar::setValue);
        connect(results->verticalScrollBar(), &QScrollBar::valueChanged, input->verticalScrollBar(),
                &QScrollBar::setValue);
        return split;
    };
    // Tabs 0 and 1 must stay Nodes and Pipes: showTable, currentTable and the selection links
    // address them by index.
    tabs_->addTab(page(nodesView_, nodeResultsView_, 780, 420), QStringLiteral("&Nodes"));
    tabs_->addTab(page(pipesView_, pipeResultsView_, 820, 380), QStringLiteral("Pip&es"));
    tabs_->addTab(createProjectPage(), QStringLiteral("Pro&ject"));
    tabs_->addTab(&design_->candidatesTable(), QStringLiteral("Design Area"));

    auto* holder = new QWidget(this);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    auto* rowButtons = new QHBoxLayout();
    // Each button calls a member command through its pointer; the Undo and Redo buttons below
    // follow the same pattern.
    const struct {
        const char* name;
        const char* caption;
        void (NetworkWindow::*command)();
    } buttons[] = {{"AddRow", "&Add Row", &NetworkWindow::addRowCommand},
                   {"InsertRow", "Insert Ro&w", &NetworkWindow::insertRowCommand},
                   {"DeleteRows", "&Delete Rows", &NetworkWindow::deleteRowsCommand}};
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.caption), holder);
        button->setObjectName(QString::fromUtf8(b.name));
        connect(button, &QPushButton::clicked, this, b.command);
        rowButtons->addWidget(button);
    }
    auto* pasteCells = new QPushButton(QStringLiteral("Paste Ce&lls"), holder);
    pasteCells->setObjectName(QStringLiteral("PasteCells"));
    pasteCells->setToolTip(
        QStringLiteral("Paste cells copied from a spreadsheet at the current cell (Ctrl+V)"));
    // The clipboard is read through the platform layer when the button is pressed.
    connect(pasteCells, &QPushButton::clicked, this,
            [this] { pasteCellsCommand(program().platform().clipboardText()); });
    rowButtons->addWidget(pasteCells);
    const struct {
        const char* name;
        const char* caption;
        const char* tip;
        void (NetworkWindow::*command)();
    } history[] = {
        {"Undo", "Undo", "Undo the last change of the tables (Ctrl+Z)",
         &NetworkWindow::undoCommand},
        {"Redo", "Redo", "Redo the change undone last (Ctrl+Y)", &NetworkWindow::redoCommand}};
    for (const auto& h : history) {
        auto* button = new QPushButton(QString::fromUtf8(h.caption), holder);
        button->setObjectName(QString::fromUtf8(h.name));
        button->setToolTip(QString::fromUtf8(h.tip));
        // Both start disabled and follow the stack through canUndoChanged and canRedoChanged.
        button->setEnabled(false);
        connect(button, &QPushButton::clicked, this, h.command);
        // The signal is chosen by comparing the member pointer, so each button follows its own
        // command's availability.
        connect(undo_,
                h.command == &NetworkWindow::undoCommand ? &QUndoStack::canUndoChanged
                                                         : &QUndoStack::canRedoChanged,
                button, &QPushButton::setEnabled);
        rowButtons->addWidget(button);
    }
    rowButtons->addStretch();
    column->addLayout(rowButtons);
    // The tab widget takes the column's spare height; the row of buttons keeps its own.
    column->addWidget(tabs_, 1);
    return holder;
}

QWidget* NetworkWindow::createButtons() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    const struct {
        const char* name;
        const char* caption;
        void (NetworkWindow::*command)();
    } buttons[] = {
        {"Calc", "&Calc", &NetworkWindow::calcCommand},
        {"Open", "&Open", &NetworkWindow::openCommand},
        {"Save", "&Save", &NetworkWindow::saveCommand},
        {"Print", "Prin&t", &NetworkWindow::printCommand},
        {"Paste", "&Paste", &NetworkWindow::pasteCommand},
        {"Clear", "Clea&r", &NetworkWindow::clearCommand},
        {"Exit", "E&xit", &NetworkWindow::exitButtonCommand},
    };
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.caption), bar);
        button->setObjectName(QString::fromUtf8(b.name));
        // Button order in the table is the order on the bar, left to right.
        connect(button, &QPushButton::clicked, this, b.command);
        row->addWidget(button);
    }
    row->addStretch();
    return bar;
}

// syncing_ is set while one side updates the other, so a selection change caused by that update is
// not sent back again.
void NetworkWindow::connectSelection() {
    const auto tableToDrawing = [this](Table table, QTableView* view) {
        connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this, table](const QModelIndex& current) {
                    // An invalid current index, as after a model reset, selects nothing in the
                    // drawing.
                    if (syncing_ || !current.isValid()) {
                        return;
                    }
                    syncing_ = true;
                    view_->selectRow(table, current.row());
                    syncing_ = false;
                });
    };
    tableToDrawing(Table::Nodes, nodesView_);
    tableToDrawing(Table::Pipes, pipesView_);
    // A pick in the drawing brings up the right tab and moves that table's current cell to the
    // picked row.
    connect(view_, &NetworkView::itemSelected, this, [this](Table table, int row) {
        if (syncing_) {
            return;
        }
        syncing_ = true;
        QTableView* view = table == Table::Nodes ? nodesView_ : pipesView_;
        tabs_->setCurrentIndex(table == Table::Nodes ? 0 : 1);
        // The current cell keeps its column: a pick in the drawing changes the row only.
        const QModelIndex current = view->currentIndex();
        // Only a different row is moved to, so a repeat pick keeps the cell and its selection as
        // they are.
        if (!current.isValid() || current.row() != row) {
            const QModelIndex at =
                view->model()->index(row, current.isValid() ? current.column() : 0);
            view->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
            view->scrollTo(at);
        }
        syncing_ = false;
    });
}

// ---- State --------------------------------------------------------------------------------

network::SettingTexts NetworkWindow::settings() const {
    // Reads every control by its object name into texts, unconverted; the calculation reads and
    // checks them later.
    network::SettingTexts s;
    s.units = units_;
    s.title = captionOf(QStringLiteral("Title")).toStdString();
    // A missing button counts as unchecked rather than failing.
    const auto checked = [this](const char* name) {
        auto* option = findChild<QRadioButton*>(QString::fromUtf8(name));
        return option && option->isChecked();
    };
    // Demand is the fallback when neither Pressure nor Supply is checked.
    s.solve = checked("SolvePressure") ? network::SolveMode::Pressure
              : checked("SolveSupply") ? network::SolveMode::Supply
                                       : network::SolveMode::Demand;
    s.headLoss = findChild<QComboBox*>(QStringLiteral("HeadLoss"))->currentIndex() == 1
                     ? network::HeadLossForm::Epanet
                     : network::HeadLossForm::Program;
    s.sourcePressure = captionOf(QStringLiteral("SourcePres")).toStdString();
    s.staticPressure = captionOf(QStringLiteral("Static")).toStdString();
    s.residualPressure = captionOf(QStringLiteral("Residual")).toStdString();
    s.testFlow = captionOf(QStringLiteral("TestFlow")).toStdString();
    // Each project field is written through the member pointer at the same index in
    // kProjectFields.
    for (std::size_t i = 0; i < network::kProjectFields.size(); ++i) {
        s.project.*network::kProjectFields[i].field =
            captionOf(QString::fromUtf8(kProjectControls[i].name)).toStdString();
    }
    s.supplyDate = captionOf(QStringLiteral("SupplyDate")).toStdString();
    s.supplyLocation = captionOf(QStringLiteral("SupplyLocation")).toStdString();
    s.supplyElevation = captionOf(QStringLiteral("SupplyElevation")).toStdString();
    s.velocityPressure = findChild<QCheckBox*>(QStringLiteral("VelocityPressure"))->isChecked();
    // The design panel adds its own settings to the same texts.
    design_->readInto(s);
    return s;
}

// The caller's settingUp_ is saved and restored, so a call from setTables or switchUnits, which
// set it already, leaves it set for them; while set, the signals fired below count as no edit.
void NetworkWindow::setSettings(const network::SettingTexts& s) {
    const bool wasSettingUp = settingUp_;
    settingUp_ = true;
    units_ = s.units;
    setCaption(QStringLiteral("Title"), qs(s.title));
    // Radio buttons in one parent are exclusive, so checking one unchecks the other.
    findChild<QRadioButton*>(units_ == UnitSystem::English ? QStringLiteral("English")
                                                           : QStringLiteral("International"))
        ->setChecked(true);
    const char* mode = s.solve == network::SolveMode::Pressure ? "SolvePressure"
                       : s.solve == network::SolveMode::Supply ? "SolveSupply"
                                                               : "SolveDemand";
    findChild<QRadioButton*>(QString::fromUtf8(mode))->setChecked(true);
    findChild<QComboBox*>(QStringLiteral("HeadLoss"))
        ->setCurrentIndex(s.headLoss == network::HeadLossForm::Epanet ? 1 : 0);
    setCaption(QStringLiteral("SourcePres"), qs(s.sourcePressure));
    setCaption(QStringLiteral("Static"), qs(s.staticPressure));
    setCaption(QStringLiteral("Residual"), qs(s.residualPressure));
    setCaption(QStringLiteral("TestFlow"), qs(s.testFlow));
    for (std::size_t i = 0; i < network::kProjectFields.size(); ++i) {
        setCaption(QString::fromUtf8(kProjectControls[i].name),
                   qs(s.project.*network::kProjectFields[i].field));
    }
    setCaption(QStringLiteral("SupplyDate"), qs(s.supplyDate));
    setCaption(QStringLiteral("SupplyLocation"), qs(s.supplyLocation));
    setCaption(QStringLiteral("SupplyElevation"), qs(s.supplyElevation));
    // Labels are recaptioned with the current unit names, e.g. "Static (psi)" in English units.
    setCaption(
        QStringLiteral("SupplyElevationLabel"),
        QStringLiteral("Supply test elevation (%1)").arg(unitText(UnitQuantity::Length, units_)));
    findChild<QCheckBox*>(QStringLiteral("VelocityPressure"))->setChecked(s.velocityPressure);
    const QString p = unitText(UnitQuantity::Pressure, units_);
    setCaption(QStringLiteral("SourcePresLabel"), QStringLiteral("Source pressure (%1)").arg(p));
    setCaption(QStringLiteral("StaticLabel"), QStringLiteral("Static (%1)").arg(p));
    setCaption(QStringLiteral("ResidualLabel"), QStringLiteral("Residual (%1)").arg(p));
    setCaption(QStringLiteral("TestFlowLabel"),
               QStringLiteral("at Flow (%1)").arg(unitText(UnitQuantity::Flow, units_)));
    // The panel, both models and the view take the units before the solve fields are enabled for
    // the mode just set.
    design_->show(s);
    nodes_->setUnits(units_);
    pipes_->setUnits(units_);
    view_->setUnits(units_);
    updateSolveFields();
    settingUp_ = wasSettingUp;
}

void NetworkWindow::updateSolveFields() {
    // The whole form is read back just for the mode, so this must run after the mode button is
    // set.
    const network::SolveMode mode = settings().solve;
    const bool pressure = mode == network::SolveMode::Pressure;
    const bool supply = mode == network::SolveMode::Supply;
    // The source pressure is used only in Pressure mode and the flow test and its button only in
    // Supply mode; Demand mode disables all of them.
    for (const char* name : {"SourcePres", "SourcePresLabel"}) {
        control(QString::fromUtf8(name))->setEnabled(pressure);
    }
    for (const char* name : {"Static", "StaticLabel", "Residual", "ResidualLabel", "TestFlow",
                             "TestFlowLabel", "FromSupply"}) {
        control(QString::fromUtf8(name))->setEnabled(supply);
    }
}

network::CellReading NetworkWindow::reading(network::SettingScope scope) const {
    // Reads the form and both tables into a network plus any setting and cell problems; opening
    // and saving ask for SettingScope::All.
    return network::readCells(settings(), nodes_->cells(), pipes_->cells(), 1000, scope);
}

void NetworkWindow::setNetwork(const network::Network& network) {
    // The network is turned back into texts and cells, the same form the user types.
    setTables(network::settingTexts(network), network::nodeCells(network),
              network::pipeCells(network));
}

void NetworkWindow::setTables(const network::SettingTexts& settings, network::CellTable nodes,
                              network::CellTable pipes) {
    // Commands on the stack refer to the old cells, so they are dropped; typedSettings_ is emptied
    // with them.
    undo_->clear();
    typedSettings_ = {};
    // While set, any edit signal the models send during loading is ignored by inputsEdited.
    settingUp_ = true;
    setSettings(settings);
    nodes_->setCells(std::move(nodes));
    pipes_->setCells(std::move(pipes));
    settingUp_ = false;
    // Old results and problem text go before the drawing is rebuilt, so refreshDrawing maps no
    // stale result onto the new picture.
    clearResults();
    problems_->clear();
    refreshDrawing();
    // Fitting runs after setPicture so the view fits the new network's extent.
    view_->fitToView();
    fitTableColumns();
}

void NetworkWindow::fitTableColumns() {
    // The same number width as createTableView uses, taken from the window's font.
    const int numberWidth = fontMetrics().horizontalAdvance(QStringLiteral("000000.00"));
    for (QTableView* view : {nodesView_, pipesView_, nodeResultsView_, pipeResultsView_}) {
        fitColumns(view, numberWidth);
    }
}

const network::NetworkResult* NetworkWindow::currentResult() const {
    // Null when nothing was calculated or the inputs changed since; printing and pasting use only
    // a current result.
    return result_ && !outOfDate_ ? &*result_ : nullptr;
}

// Loading sets settingUp_, so only a user's change marks the work unsaved and the result out of
// date.
void NetworkWindow::inputsEdited() {
    if (settingUp_) {
        return;
    }
    changed_ = true;
    markOutOfDate();
    // start restarts the single-shot timer, so a burst of edits ends in one refreshDrawing.
    redraw_->start();
}

void NetworkWindow::markOutOfDate() {
    // Runs once per result: the summary is prefixed only on the first edit after a Calc.
    if (!result_ || outOfDate_) {
        return;
    }
    outOfDate_ = true;
    nodeResults_->setOutOfDate(true);
    pipeResults_->setOutOfDate(true);
    view_->setOutOfDate(true);
    // The old summary stays after the notice, so the last figures can still be read.
    summary_->setText(QStringLiteral("Results out of date: the network was changed after Calc. ") +
                      summary_->text());
}

void NetworkWindow::refreshDrawing() {
    // Stopping the timer lets a direct call stand for a pending one; the picture is rebuilt from
    // the cells as they now stand.
    redraw_->stop();
    view_->setPicture(network::pictureOf(nodes_->cells(), pipes_->cells()));
    // Results are mapped again because picture indices follow the cells and may have shifted.
    if (result_) {
        showResultsInDrawing();
    }
}

void NetworkWindow::clearResults() {
    // Drops the result, the design search and its area, and empties both result tables and the
    // drawing's values.
    result_.reset();
    outOfDate_ = false;
    nodeResults_->clear();
    pipeResults_->clear();
    view_->clearResults();
    search_.reset();
    design_->clearSearch();
    view_->setDesignArea({});
    summary_->setText(QStringLiteral("Not calculated."));
}

// ---- Results ------------------------------------------------------------------------------

void NetworkWindow::showResults() {
    // Needs result_ set; units come from the solved network, in which the result was computed.
    const network::NetworkResult& result = *result_;
    const UnitSystem u = solved_.units;
    // Results row for row beside the inputs.
    QStringList nodeHeads;
    for (const std::string& h : network::nodeResultHeadings(u)) {
        nodeHeads << qs(h);
    }
    // Node results have two columns, pressure and discharge, each with its own formatter.
    nodeResults_->setColumns(nodeHeads, {[u](double v) { return network::pressureText(v, u); },
                                         [](double v) { return network::flowText(v); }});
    // One entry per table row; rows with no result stay empty. solvedNodeRows_ maps result index
    // to row: with rows {0, 2, 3} solved, result node 1 fills row 2.
    std::vector<std::vector<double>> nodeValues(nodes_->rowCount());
    // Bounded by both sizes, so a result and a row map of different lengths never index past
    // either.
    for (std::size_t v = 0; v < result.nodes.size() && v < solvedNodeRows_.size(); ++v) {
        nodeValues[solvedNodeRows_[v]] = {result.nodes[v].pressure, result.nodes[v].discharge};
    }
    nodeResults_->setValues(std::move(nodeValues));
    QStringList pipeHeads;
    for (const std::string& h : network::pipeResultHeadings(u)) {
        pipeHeads << qs(h);
    }
    pipeResults_->setColumns(pipeHeads, {[](double v) { return network::flowText(v); },
                                         [](double v) { return network::velocityText(v); },
                                         [u](double v) { return network::lossText(v, u); },
                                         [](double v) { return network::lengthText(v); }});
    std::vector<std::vector<double>> pipeValues(pipes_->rowCount());
    for (std::size_t k = 0; k < result.pipes.size() && k < solvedPipeRows_.size(); ++k) {
        const network::PipeResult& p = result.pipes[k];
        pipeValues[solvedPipeRows_[k]] = {p.flow, p.velocity, p.loss, p.totalLength};
    }
    pipeResults_->setValues(std::move(pipeValues));
    // Rows of nodes whose pressure falls below their minimum, each with a message giving that
    // minimum and its unit.
    std::unordered_map<int, QString> failed;
    for (int v : result.belowMinimum) {
        // Each index is checked against the row map and the solved nodes before use.
        if (v >= 0 && v < static_cast<int>(solvedNodeRows_.size()) &&
            v < static_cast<int>(solved_.nodes.size())) {
            failed[solvedNodeRows_[v]] =
                QStringLiteral("Below its minimum of %1 %2")
                    .arg(qs(network::pressureText(solved_.nodes[v].minPressure, u)),
                         unitText(UnitQuantity::Pressure, u));
        }
    }
    nodeResults_->setFailedRows(std::move(failed));
    showResultsInDrawing();
}

// The row maps are inverted first (table row to result index), then each picture item, which
// carries its table row, finds its result.
void NetworkWindow::showResultsInDrawing() {
    const network::NetworkResult& result = *result_;
    // The result index of each table row, then of each drawn item.
    std::vector<int> nodeOfRow(nodes_->rowCount(), -1);
    for (std::size_t v = 0; v < solvedNodeRows_.size(); ++v) {
        // Rows beyond the current table, as after rows were deleted since the solve, are skipped.
        if (solvedNodeRows_[v] < static_cast<int>(nodeOfRow.size())) {
            nodeOfRow[solvedNodeRows_[v]] = static_cast<int>(v);
        }
    }
    std::vector<int> pipeOfRow(pipes_->rowCount(), -1);
    for (std::size_t k = 0; k < solvedPipeRows_.size(); ++k) {
        if (solvedPipeRows_[k] < static_cast<int>(pipeOfRow.size())) {
            pipeOfRow[solvedPipeRows_[k]] = static_cast<int>(k);
        }
    }
    const network::NetworkPicture& picture = view_->picture();
    NetworkView::Results drawn;
    drawn.units = solved_.units;
    // NaN marks a drawn item with no result, such as a node added after Calc.
    drawn.nodePressure.assign(picture.nodes.size(), std::nan(""));
    drawn.pipeFlow.assign(picture.pipes.size(), std::nan(""));
    drawn.pipeVelocity.assign(picture.pipes.size(), std::nan(""));
    for (std::size_t v = 0; v < picture.nodes.size(); ++v) {
        const int row = picture.nodes[v].row;
        const int index = row < static_cast<int>(nodeOfRow.size()) ? nodeOfRow[row] : -1;
        if (index >= 0 && index < static_cast<int>(result.nodes.size())) {
            drawn.nodePressure[v] = result.nodes[index].pressure;
            // The most demanding sprinkler is converted from a result index to a picture index for
            // the view.
            if (index == result.mostDemanding) {
                drawn.mostDemanding = static_cast<int>(v);
            }
        }
    }
    for (std::size_t k = 0; k < picture.pipes.size(); ++k) {
        const int row = picture.pipes[k].row;
        const int index = row < static_cast<int>(pipeOfRow.size()) ? pipeOfRow[row] : -1;
        if (index >= 0 && index < static_cast<int>(result.pipes.size())) {
            drawn.pipeFlow[k] = result.pipes[index].flow;
            drawn.pipeVelocity[k] = result.pipes[index].velocity;
        }
    }
    view_->setResults(std::move(drawn));
    // After an edit the view draws the values grey as out of date.
    view_->setOutOfDate(outOfDate_);
}

// ---- Commands -----------------------------------------------------------------------------

// The solve runs beside the window's thread: a quick one is simply awaited; a longer one shows
// a busy pointer and a "Solving" box with Cancel, and the window keeps painting meanwhile.
network::NetworkResult NetworkWindow::solveWithCancel(const network::Network& network) {
    // Each path returns through solving.get(), so this frame, with cancel, options and the network
    // the task refers to, outlives the solve.
    std::atomic<bool> cancel{false};
    network::SolveOptions options;
    options.cancel = &cancel;
    std::future<network::NetworkResult> solving =
        std::async(std::launch::async,
                   [&network, &options] { return network::solveNetwork(network, options); });
    // A solve done within kQuietSolve returns without any box or pointer change.
    if (solving.wait_for(kQuietSolve) == std::future_status::ready) {
        return solving.get();
    }
    // The busy pointer stays until the function returns.
    const BusyPointer busy;
    // A range of 0 to 0 makes the box a busy indicator with no percentage.
    QProgressDialog progress(QStringLiteral("Solving the network..."), QStringLiteral("Cancel"), 0,
                             0, this);
    progress.setObjectName(QStringLiteral("Solving"));
    progress.setWindowTitle(kCaption);
    // Application modal: events keep flowing for painting and Cancel, but no other window takes
    // input during the solve.
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.show();
    // Cancel only sets the flag; the loop still waits for the solver to return, so the solver must
    // read the flag to stop early.
    while (solving.wait_for(kPollSolve) != std::future_status::ready) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        if (progress.wasCanceled()) {
            cancel = true;
        }
    }
    return solving.get();
}

void NetworkWindow::calcCommand() {
    // Cell problems are set on both tables even when there are none, which clears old marks.
    const network::CellReading read = reading();
    nodes_->setProblems(read.cells);
    pipes_->setProblems(read.cells);
    if (!read.ok()) {
        showProblems(read, QStringLiteral("Nothing was calculated"));
        return;
    }
    problems_->clear();
    // With the search, the most demanding area's heads flow (or those set open by hand);
    // otherwise the open sprinklers, the density raising their minimums.
    network::Network toSolve = network::designNetwork(read.network);
    std::optional<network::DesignAreaSearch> search;
    if (read.network.design.search) {
        const BusyPointer busy;
        const network::DesignCriteria criteria = network::designCriteria(read.network);
        search = network::searchDesignArea(read.network, criteria);
        // A failed search drops any earlier result and reports both in the problems label and a
        // message box.
        if (!search->ok) {
            clearResults();
            const QString why =
                QStringLiteral("The design area cannot be searched: ") + qs(search->message);
            problems_->setText(why);
            showError(why, kErrorTitle);
            return;
        }
        // The chosen area's heads are opened and the solve is forced to Demand mode.
        toSolve = network::withOpenHeads(read.network, criteria, search->chosen().heads);
        toSolve.solve = network::SolveMode::Demand;
    }
    network::NetworkResult result = solveWithCancel(toSolve);
    // On failure the old result is cleared; a pending redraw runs first so that markProblemNodes
    // selects nodes in a picture of the current cells.
    if (!result.solved()) {
        clearResults();
        problems_->setText(qs(result.message));
        if (redraw_->isActive()) {
            refreshDrawing();  // the drawing shows the nodes the message names
        }
        markProblemNodes(read, result);
        showError(QStringLiteral("The network could not be solved:\n\n") + qs(result.message),
                  kErrorTitle);
        return;
    }
    // The solved network and row maps are kept with the result; they tie values to rows as they
    // stood at Calc, even after later edits.
    solved_ = toSolve;
    solvedNodeRows_ = read.nodeRows;
    solvedPipeRows_ = read.pipeRows;
    result_ = std::move(result);
    outOfDate_ = false;
    // A pending redraw is done here with setPicture rather than refreshDrawing, which would map
    // the results once more before showResults does.
    if (redraw_->isActive()) {
        redraw_->stop();
        view_->setPicture(network::pictureOf(nodes_->cells(), pipes_->cells()));
    }
    showResults();
    // search_ must be set before designSummary, which reads it.
    search_ = std::move(search);
    QStringList warnings;
    const QString designText = designSummary(warnings);
    // With a search, its candidates are shown and their tab is brought forward.
    if (search_) {
        design_->showSearch(*search_, solved_);
        showDesignArea(search_->chosen().heads);
        tabs_->setCurrentWidget(&design_->candidatesTable());
    } else {
        design_->clearSearch();
        view_->setDesignArea({});
    }

    const network::NetworkResult& r = *result_;
    const UnitSystem u = solved_.units;
    const QString q = unitText(UnitQuantity::Flow, u);
    const QString p = unitText(UnitQuantity::Pressure, u);
    // Supply mode reports the operating point on the supply; the other modes report the source's
    // flow and pressure.
    const bool supply = r.mode == network::SolveMode::Supply;
    QString text = QStringLiteral("%1 %2 %3 at %4 %5")
                       .arg(supply ? QStringLiteral("Operating point:") : QStringLiteral("Source:"),
                            qs(network::flowText(r.sourceFlow)), q,
                            qs(network::pressureText(r.sourcePressure, u)), p);
    // The most demanding sprinkler is named only when its index lies within the solved nodes.
    if (r.mostDemanding >= 0 && r.mostDemanding < static_cast<int>(solved_.nodes.size())) {
        text += QStringLiteral("; most demanding sprinkler %1 at %2 %3")
                    .arg(qs(solved_.nodes[r.mostDemanding].name),
                         qs(network::pressureText(r.nodes[r.mostDemanding].pressure, u)), p);
    }
    // In supply mode the demand point and the margin between it and the supply follow.
    if (supply) {
        text += QStringLiteral("; demand %1 %2 at %3 %4, margin %5 %6")
                    .arg(qs(network::flowText(r.demandFlow)), q,
                         qs(network::pressureText(r.demandPressure, u)), p,
                         qs(network::pressureText(r.margin, u)), p);
        if (r.belowRequiredMargin) {
            warnings << QStringLiteral("The margin %1 %2 is %3.")
                            .arg(qs(network::pressureText(r.margin, u)), p,
                                 qs(network::belowRequiredText(r.requiredMargin, u)));
        }
    }
    // The solver's step count and largest flow and energy imbalances close the summary.
    text += QStringLiteral(". Newton steps %1, largest imbalance %2 %3 and %4 %5.")
                .arg(r.newtonSteps)
                .arg(qs(network::residualText(r.flowResidual)), q,
                     qs(network::residualText(r.energyResidual)), p);
    for (const std::string& note : r.notes) {
        text += QStringLiteral(" ") + qs(note);
    }
    // designText is empty without a search, so the summary then starts with the source figures.
    summary_->setText(designText + text);
    QStringList unsound;
    for (const std::string& reason : r.unsoundReasons) {
        unsound << qs(reason);
    }
    unsound << warnings;
    // The problems label is empty for a sound design, else it lists the solver's reasons and then
    // the margin warnings.
    problems_->setText(unsound.isEmpty() ? QString()
                                         : QStringLiteral("Not a sound design: ") +
                                               unsound.join(QLatin1Char(' ')));
}

// Returns the design area's opening sentence and adds its warnings to `warnings`; without a search
// it returns empty text and adds none.
QString NetworkWindow::designSummary(QStringList& warnings) const {
    if (!search_) {
        return {};
    }
    const network::DesignAreaSearch& s = *search_;
    const network::DesignCandidate& chosen = s.chosen();
    const UnitSystem u = solved_.units;
    const QString p = unitText(UnitQuantity::Pressure, u);
    // Heads set open by hand are described as checked against the candidates; a search's own
    // choice as the most demanding of them.
    QString text =
        search_->byHand
            ? QStringLiteral("Design area: %1 sprinklers set open, checked against %2 candidates. ")
                  .arg(chosen.heads.size())
                  .arg(s.candidates)
            : QStringLiteral("Design area: %1 sprinklers, the most demanding of %2 candidates. ")
                  .arg(chosen.heads.size())
                  .arg(s.candidates);
    // A non-null result means a searched area needs more than the one set by hand, which is warned
    // about by its corner node and pressure.
    if (const network::DesignCandidate* other = s.moreDemandingThanByHand()) {
        warnings << QStringLiteral(
                        "Another area is more demanding than the sprinklers set open: "
                        "%1 sprinklers from %2 at %3 %4.")
                        .arg(other->heads.size())
                        .arg(qs(solved_.nodes[other->corner].name),
                             qs(network::pressureText(other->pressure, u)), p);
    }
    if (chosen.belowRequired) {
        warnings << QStringLiteral("The design area's margin %1 %2 is %3.")
                        .arg(qs(network::pressureText(chosen.margin, u)), p,
                             qs(network::belowRequiredText(chosen.requiredMargin, u)));
    }
    return text;
}

// Head indices are solved node indices and become table rows through solvedNodeRows_; out-of-range
// indices are dropped.
void NetworkWindow::showDesignArea(const std::vector<int>& heads) {
    NetworkView::DesignArea area;
    for (int v : heads) {
        if (v >= 0 && v < static_cast<int>(solvedNodeRows_.size())) {
            area.headRows.push_back(solvedNodeRows_[v]);
        }
    }
    if (search_) {
        // The pads follow the branch direction: along X, head spacing 12 and line spacing 15 give
        // padX 6 and padY 7.5; along Y the two swap.
        const bool alongX = solved_.design.branches == network::BranchDirection::X;
        area.padX = (alongX ? search_->headSpacing : search_->lineSpacing) / 2;
        area.padY = (alongX ? search_->lineSpacing : search_->headSpacing) / 2;
    }
    view_->setDesignArea(std::move(area));
}

// Marks the Name cell of each node the solver named, with the solver's message, and replaces the
// nodes table's marks with these.
void NetworkWindow::markProblemNodes(const network::CellReading& read,
                                     const network::NetworkResult& result) {
    std::vector<network::CellProblem> marks;
    for (int node : result.problemNodes) {
        if (node >= 0 && node < static_cast<int>(read.nodeRows.size())) {
            marks.push_back({Table::Nodes, read.nodeRows[node], NodeCol::Name, result.message});
        }
    }
    nodes_->setProblems(marks);
    if (!marks.empty()) {
        // The first named node is selected in the table, and so in the drawing.
        showTable(Table::Nodes);
        const QModelIndex at = nodes_->index(marks.front().row, NodeCol::Name);
        nodesView_->setCurrentIndex(at);
        nodesView_->scrollTo(at);
        view_->selectRow(Table::Nodes, marks.front().row);
    }
}

// Lists up to kListedProblems messages, setting problems before cell problems.
void NetworkWindow::showProblems(const network::CellReading& read, const QString& outcome) {
    QStringList lines;
    for (const network::SettingProblem& s : read.settings) {
        if (lines.size() < kListedProblems) {
            lines << qs(s.message);
        }
    }
    for (const network::CellProblem& c : read.cells) {
        if (lines.size() >= kListedProblems) {
            break;
        }
        // Rows are shown counted from 1, as the table's heading shows them.
        lines << QStringLiteral("%1 row %2: %3")
                     .arg(c.table == Table::Nodes ? QStringLiteral("Nodes")
                                                  : QStringLiteral("Pipes"))
                     .arg(c.row + 1)
                     .arg(qs(c.message));
    }
    // A setting's problem is a field's; the rest (no nodes, no source) the whole network's.
    const int fields = static_cast<int>(std::count_if(
        read.settings.begin(), read.settings.end(), [](const network::SettingProblem& p) {
            for (const std::string_view field :
                 {network::kSourcePressureSetting, network::kSupplySetting, network::kTitleSetting,
                  network::kDensitySetting, network::kAreaSetting, network::kHoseSetting,
                  network::kSafetyMarginSetting}) {
                if (p.setting == field) {
                    return true;
                }
            }
            return false;
        }));
    const int wholeNetwork = static_cast<int>(read.settings.size()) - fields;
    const int cells = static_cast<int>(read.cells.size());
    // e.g. 2 fields, 3 cells and 1 network problem read "Nothing was calculated: 2 fields and 3
    // cells (marked in the tables) and 1 problem of the whole network need mending."
    const int total = fields + cells + wholeNetwork;
    const auto count = [](int n, const char* one, const char* many) {
        return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? one : many));
    };
    QStringList parts;
    if (fields > 0) {
        parts << count(fields, "field", "fields");
    }
    if (cells > 0) {
        parts << count(cells, "cell", "cells") + QStringLiteral(" (marked in the tables)");
    }
    if (wholeNetwork > 0) {
        parts << count(wholeNetwork, "problem of the whole network",
                       "problems of the whole network");
    }
    QString text = QStringLiteral("%1: %2 %3 mending.")
                       .arg(outcome, parts.join(QStringLiteral(" and ")),
                            total == 1 ? QStringLiteral("needs") : QStringLiteral("need"));
    // The label holds the summary and the first listed message only; the box below lists them all.
    problems_->setText(text + QStringLiteral(" ") + lines.value(0));
    // e.g. 12 problems with 8 listed adds "… and 4 more.".
    if (total > static_cast<int>(lines.size())) {
        lines << QStringLiteral("… and %1 more.").arg(total - lines.size());
    }
    showError(text + QStringLiteral("\n\n") + lines.join(QLatin1Char('\n')), kErrorTitle);
    // A refused Calc, save or print leaves any earlier result out of date.
    markOutOfDate();
    // The first refused cell takes the focus.
    if (!read.cells.empty()) {
        const network::CellProblem& first = read.cells.front();
        QTableView* view = first.table == Table::Nodes ? nodesView_ : pipesView_;
        tabs_->setCurrentIndex(first.table == Table::Nodes ? 0 : 1);
        // A problem with a negative column is placed in the row's first cell.
        const QModelIndex at = view->model()->index(first.row, std::max(0, first.column));
        view->setCurrentIndex(at);
        view->scrollTo(at);
        view->setFocus();
    }
}

// Converts the number settings, the design panel and both tables to the other unit system;
// choosing the current system does nothing.
void NetworkWindow::switchUnits(UnitSystem units) {
    if (units == units_) {
        return;
    }
    const UnitSystem from = units_;
    // Read before converting, so the texts are still in the old units.
    network::SettingTexts s = settings();
    using Q = calcfile::Quantity;
    s.units = units;
    // Parallel to the numbers table in createSettings: three pressures then the test flow.
    const std::array<std::string*, kNumberSettings> texts = {&s.sourcePressure, &s.staticPressure,
                                                             &s.residualPressure, &s.testFlow};
    const std::array<Q, kNumberSettings> quantities = {Q::Pressure, Q::Pressure, Q::Pressure,
                                                       Q::Flow};
    for (int i = 0; i < kNumberSettings; ++i) {
        *texts[i] = network::switchedText(*texts[i], typedSettings_[i], quantities[i], from, units);
    }
    design_->switchUnits(s, from, units);
    // No conversion below counts as an edit; changed_ is set by hand further on.
    settingUp_ = true;
    setSettings(s);
    nodes_->switchUnits(from, units);
    pipes_->switchUnits(from, units);
    settingUp_ = false;
    // The changes kept for Undo hold texts in the other units.
    undo_->clear();
    // The result and the search are dropped with the old texts.
    clearResults();
    problems_->clear();
    changed_ = true;
    refreshDrawing();
}

// "TreeCalc" and "GridCalc" name their calculators; any other caller counts as the Demand window.
// Units are taken from the caller only while the window is untouched: no unsaved change and no
// result.
void NetworkWindow::openFrom(const QString& caller, UnitSystem units) {
    opener_ = caller == QLatin1String("TreeCalc")   ? Opener::Tree
              : caller == QLatin1String("GridCalc") ? Opener::Grid
                                                    : Opener::Demand;
    if (!changed_ && !result_) {
        network::SettingTexts s = settings();
        s.units = units;
        setSettings(s);
    }
}

// Opened from the menu, the window takes the program's units under the same condition.
void NetworkWindow::openFromMenu() {
    opener_ = Opener::Menu;
    if (!changed_ && !result_) {
        network::SettingTexts s = settings();
        s.units = program().units();
        setSettings(s);
    }
}

bool NetworkWindow::openNetwork(const network::Network& network, Opener opener,
                                const QString& caption) {
    // If the user declines to settle unsaved work, nothing changes and false is returned.
    if (!settleChanges(QStringLiteral("opening the design's network"))) {
        return false;
    }
    opener_ = opener;
    setNetwork(network);
    filePath_.clear();
    // The window title shows the caption given, since there is no file path.
    changed_ = true;  // a network built here is not saved anywhere yet
    setWindowTitle(kCaption + QStringLiteral(" - ") + caption);
    showAndFocus();
    return true;
}

void NetworkWindow::openCommand() {
    if (!settleChanges(QStringLiteral("opening another network"))) {
        return;
    }
    // The window is disabled while the file dialog is open.
    setEnabled(false);
    const QString path =
        program().platform().openFileName(this, QStringLiteral("Open Network"), kOpenFilter);
    setEnabled(true);
    if (path.isEmpty()) {
        return;
    }
    const QString error = openFile(path);
    if (!error.isEmpty()) {
        showError(error + QStringLiteral("\n\nThe file was not opened; nothing was changed."),
                  kErrorTitle);
    }
}

// Returns an error text, empty on success; a .inp suffix in any case is read as EPANET input, any
// other as a network file.
QString NetworkWindow::openFile(const QString& path) {
    const bool epanet =
        QFileInfo(path).suffix().compare(QLatin1String("inp"), Qt::CaseInsensitive) == 0;
    network::NetworkFileReading file;
    std::vector<std::string> notes;
    if (epanet) {
        network::EpanetReading reading = network::openEpanetInput(toPath(path));
        file = std::move(reading.file);
        notes = std::move(reading.notes);
    } else {
        file = network::openNetworkFile(toPath(path));
    }
    // With neither a network nor cells the file is refused and the window is left as it was.
    if (!file.network && !file.cells) {
        return qs(file.error);
    }
    if (file.network) {
        setNetwork(*file.network);
    } else {
        // Refused for its values: every text in the tables, the faults marked.
        setTables(file.cells->settings, std::move(file.cells->nodes), std::move(file.cells->pipes));
    }
    filePath_ = QFileInfo(path).absoluteFilePath();
    changed_ = false;
    setFileCaption(filePath_);
    // A file read only as cells is read again with every setting checked, so all its problems are
    // marked and listed.
    if (!file.network) {
        const network::CellReading read = reading(network::SettingScope::All);
        nodes_->setProblems(read.cells);
        pipes_->setProblems(read.cells);
        showProblems(read, qs(file.error) +
                               QStringLiteral("\n\nThe file was opened for mending; Calc waits "
                                              "until it is mended, and nothing was calculated"));
    }
    // Notes of the EPANET reading are shown once, after the network is in place.
    if (!notes.empty()) {
        QStringList lines;
        for (const std::string& note : notes) {
            lines << qs(note);
        }
        program().platform().message(this, lines.join(QLatin1Char('\n')), kCaption,
                                     Platform::Buttons::Ok, Platform::Icon::Information);
    }
    return {};
}

// Saving for the unsaved-work prompt goes through the same dialog and checks as the Save button.
void NetworkWindow::saveWork() {
    saveCommand();
}

void NetworkWindow::saveCommand() {
    // Shared by reference between checkFields, which fills it through saveable, and write, which
    // writes its network.
    network::CellReading read;
    saveThroughDialog(program().platform(), this,
                      {.dialogTitle = QStringLiteral("Save Network"),
                       .filter = kSaveFilter,
                       .errorTitle = kErrorTitle,
                       .checkFields = [&] { return saveable(read); },
                       .write =
                           [&](const QString& path) {
                               return network::writeNetworkFile(toPath(path), read.network);
                           },
                       .written =
                           [this](const QString& fullPath) {
                               filePath_ = fullPath;
                               changed_ = false;
                               setFileCaption(fullPath);
                           }});
}

// Reads with every setting checked and marks the tables; returns false, after reporting, if
// anything is refused.
bool NetworkWindow::saveable(network::CellReading& read) {
    read = reading(network::SettingScope::All);
    nodes_->setProblems(read.cells);
    pipes_->setProblems(read.cells);
    if (!read.ok()) {
        // A network file is read back only when the network passes its checks: a faulty
        // network saved would be a file that cannot be opened again.
        showProblems(read, QStringLiteral("Nothing was saved"));
        return false;
    }
    return true;
}

void NetworkWindow::setFileCaption(const QString& path) {
    setWindowTitle(kCaption + QStringLiteral(" - ") + path);
}

// Offers to save this window's unsaved work before `what`; false means the user chose not to go
// on.
bool NetworkWindow::settleChanges(const QString& what) {
    return settleUnsavedWork(program().platform(), this, {unsavedWorkOf(*this)}, what);
}

void NetworkWindow::printCommand() {
    // Any problem, cell or setting, refuses printing and is reported as for Calc.
    const network::CellReading read = reading();
    if (!read.cells.empty() || !read.settings.empty()) {
        nodes_->setProblems(read.cells);
        pipes_->setProblems(read.cells);
        showProblems(read, QStringLiteral("Nothing was printed"));
        return;
    }
    // Without a current result the report shows the inputs with the drawing; with one it is the
    // calculation package.
    const network::NetworkResult* result = currentResult();
    const QImage drawing = printedDrawing();
    if (result == nullptr) {
        // Not calculated: the inputs as they stand.
        network::NetworkReportInput input;
        input.network = &read.network;
        input.fileName = filePath_.toStdString();
        const ReportPrinter::Pictures pictures{{QStringLiteral("logo"), program().logoImage()},
                                               {qs(network::kDrawingPictureName), drawing}};
        ReportPrinter::print(program().platform(), this, network::buildNetworkReport(input),
                             pictures);
        return;
    }
    // The calculation package of the result, with the project's fields as they now stand.
    network::Network packaged = solved_;
    packaged.project = read.network.project;
    packaged.supplyTest = read.network.supplyTest;
    packaged.velocityPressure = read.network.velocityPressure;
    const network::NetworkPackage package =
        network::buildNetworkPackage({.network = &packaged,
                                      .result = result,
                                      .fileName = filePath_.toStdString(),
                                      .withGraph = true});
    ReportPrinter::print(program().platform(), this, package.document, {});
}

// The drawing at the size and proportions of its place on the landscape page, at 200 dots
// per inch, drawn as the screen draws it at 96: names, symbols and their spacing keep the
// proportions they have on the screen.
QImage NetworkWindow::printedDrawing() const {
    // The drawing's size is given in twips, 1440 to the inch: a width of 14,400 twips would become
    // 14,400 * 200 / 1440 = 2000 pixels.
    constexpr double kPrintDpi = 200;
    constexpr double kScreenDpi = 96;
    const double pixelsPerTwip = kPrintDpi / 1440.0;
    QImage drawing(QSize(static_cast<int>(network::kDrawingWidth * pixelsPerTwip),
                         static_cast<int>(network::kDrawingHeight * pixelsPerTwip)),
                   QImage::Format_RGB32);
    // 96 dpi is about 3779 dots per metre; fonts sized in points then take the pixel sizes they
    // take on the screen.
    drawing.setDotsPerMeterX(static_cast<int>(kScreenDpi / 0.0254));
    drawing.setDotsPerMeterY(static_cast<int>(kScreenDpi / 0.0254));
    drawing.fill(Qt::white);
    QPainter painter(&drawing);
    // The painter scales by 200 / 96, about 2.08, so the view lays out in an area of the image's
    // size divided by that scale, in screen pixels.
    const double scale = kPrintDpi / kScreenDpi;
    painter.scale(scale, scale);
    view_->renderFitted(painter, QRectF(QPointF(0, 0), QSizeF(drawing.size()) / scale));
    painter.end();
    return drawing;
}

// The demand point goes to the Demand window: the flow and pressure the sprinklers need at
// the source (in supply mode too, never the operating point on the supply), converted into
// the Demand window's units. An edited network is calculated first; a result that is not a
// sound design is refused.
void NetworkWindow::pasteCommand() {
    // Without a current result Calc runs first; if it still leaves none, its own message has
    // already explained why.
    if (!currentResult()) {
        calcCommand();
        if (!currentResult()) {
            return;
        }
    }
    const network::NetworkResult& result = *currentResult();
    // A result with unsound reasons is refused, and the reasons are listed.
    if (!result.sound()) {
        QStringList reasons;
        for (const std::string& reason : result.unsoundReasons) {
            reasons << qs(reason);
        }
        showError(QStringLiteral("The result is not a design the supply can be checked "
                                 "against, so nothing was pasted:\n\n") +
                      reasons.join(QLatin1Char('\n')),
                  kErrorTitle);
        return;
    }
    // Nothing happens when the Demand window cannot be had.
    auto* demand = program().windowAs<Demand>(WindowId::Demand);
    if (!demand) {
        return;
    }
    // The Demand window's elevation is the demand's height above the supply: that of the
    // most demanding sprinkler above the source (none below the source).
    double sourceElevation = 0;
    // The last Source node found gives the source elevation; with none it stays 0.
    for (const network::Node& node : solved_.nodes) {
        if (node.kind == network::NodeKind::Source) {
            sourceElevation = node.elevation;
        }
    }
    // Without a most demanding sprinkler the difference is 0; a sprinkler below the source also
    // gives 0 through the max.
    const double demandElevation =
        result.mostDemanding >= 0 && result.mostDemanding < static_cast<int>(solved_.nodes.size())
            ? solved_.nodes[result.mostDemanding].elevation
            : sourceElevation;
    const bool supply = result.mode == network::SolveMode::Supply;
    // The point carries the solved units with its values.
    const data::DemandPoint point{
        .units = solved_.units,
        .flow = supply ? result.demandFlow : result.sourceFlow,
        .pressure = supply ? result.demandPressure : result.sourcePressure,
        .elevation = std::max(0.0, demandElevation - sourceElevation)};
    // The calculator that opened this window (the tree or the grid) stays hidden.
    hide();
    demand->receive(point);
    opener_ = Opener::Demand;
}

// The Supply window's flow test is converted from its units to this window's and written into the
// Static, Residual and TestFlow fields.
void NetworkWindow::fromSupplyCommand() {
    auto* supply = program().windowAs<Supply>(WindowId::Supply);
    if (!supply) {
        return;
    }
    const UnitSystem supplyUnits = supply->units();
    using Q = calcfile::Quantity;
    const Supply::FlowTestTexts test = supply->flowTest();
    const auto take = [&](const QString& text, const char* to, Q quantity) {
        setCaption(QString::fromUtf8(to),
                   qs(network::convertedNumber(text.toStdString(), quantity, supplyUnits, units_)));
    };
    take(test.staticPressure, "Static", Q::Pressure);
    take(test.residualPressure, "Residual", Q::Pressure);
    take(test.flow, "TestFlow", Q::Flow);
    // The fields were set by setCaption, not typed, so the change is counted as an edit here.
    typedSettings_ = {};
    inputsEdited();
}

// Empties the window to blank tables and default settings in the current units, with no file, no
// result and nothing unsaved.
void NetworkWindow::resetDesignState() {
    undo_->clear();
    typedSettings_ = {};
    settingUp_ = true;
    network::SettingTexts s;
    s.units = units_;
    setSettings(s);
    nodes_->setCells(blankTable(NodeCol::Count));
    pipes_->setCells(blankTable(PipeCol::Count));
    settingUp_ = false;
    clearResults();
    problems_->clear();
    filePath_.clear();
    changed_ = false;
    setWindowTitle(kCaption);
    refreshDrawing();
}

void NetworkWindow::clearCommand() {
    if (!settleChanges(QStringLiteral("clearing the window"))) {
        return;
    }
    resetDesignState();
}

// Opened from the menu, the main window is enabled again; otherwise the calculator or Demand
// window that opened this one is shown.
void NetworkWindow::showOpener() {
    if (opener_ == Opener::Menu) {
        program().mainWindow().setEnabled(true);
        return;
    }
    const WindowId opener = opener_ == Opener::Demand ? WindowId::Demand
                            : opener_ == Opener::Tree ? WindowId::Tree
                                                      : WindowId::Grid;
    if (ToolWindow* w = program().window(opener)) {
        w->showAndFocus();
    }
}

void NetworkWindow::exitButtonCommand() {
    if (settleChanges(QStringLiteral("closing the window"))) {
        exitCommand();
    }
}

// The window is emptied as it closes; the opener resets to Menu for the next opening.
void NetworkWindow::exitCommand() {
    hide();
    resetDesignState();
    showOpener();
    opener_ = Opener::Menu;
}

// ---- Rows and cells -----------------------------------------------------------------------

QTableView* NetworkWindow::currentTable() const {
    // Tab 1 is Pipes; every other tab, Project and Design Area included, counts as Nodes.
    return tabs_->currentIndex() == 1 ? pipesView_ : nodesView_;
}

NetworkTableModel* NetworkWindow::modelOf(QTableView* view) const {
    return view == pipesView_ ? pipes_ : nodes_;
}

// Adds a row at the bottom of the current table and makes its first cell current.
void NetworkWindow::addRowCommand() {
    NetworkTableModel* model = modelOf(currentTable());
    model->insertRows(model->rowCount(), 1);
    QTableView* view = currentTable();
    const QModelIndex at = model->index(model->rowCount() - 1, 0);
    view->setCurrentIndex(at);
    view->scrollTo(at);
    view->setFocus();
}

void NetworkWindow::insertRowCommand() {
    QTableView* view = currentTable();
    NetworkTableModel* model = modelOf(view);
    // The new row goes above the current row, or at the top when there is none.
    const int row = view->currentIndex().isValid() ? view->currentIndex().row() : 0;
    model->insertRows(row, 1);
    view->setCurrentIndex(model->index(row, 0));
    view->setFocus();
}

void NetworkWindow::deleteRowsCommand() {
    QTableView* view = currentTable();
    NetworkTableModel* model = modelOf(view);
    std::vector<int> rows;
    // Selected indexes are cells, so a row appears once for each selected cell; sorting and unique
    // leave each row once.
    for (const QModelIndex& at : view->selectionModel()->selectedIndexes()) {
        rows.push_back(at.row());
    }
    if (rows.empty() && view->currentIndex().isValid()) {
        rows.push_back(view->currentIndex().row());
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // From the bottom up, a run of neighbouring rows at a time, undone as one.
    undo_->beginMacro(QStringLiteral("Delete Rows"));
    // Runs are removed from the bottom so each removal leaves the rows still to go in place: rows
    // {2, 3, 4, 7} remove row 7, then rows 2 to 4 in one call.
    for (auto it = rows.rbegin(); it != rows.rend();) {
        int last = *it;
        int first = last;
        ++it;
        while (it != rows.rend() && *it == first - 1) {
            first = *it;
            ++it;
        }
        model->removeRows(first, last - first + 1);
    }
    undo_->endMacro();
}

// The block is read against the current cell's column, or column 0 with none, and pasted from the
// current row, or row 0.
void NetworkWindow::pasteCellsCommand(const QString& block) {
    QTableView* view = currentTable();
    NetworkTableModel* model = modelOf(view);
    const QModelIndex at = view->currentIndex();
    const network::CellBlock cells =
        network::readCellBlock(model->table(), block.toStdString(), at.isValid() ? at.column() : 0);
    if (!cells.error.empty()) {
        showError(qs(cells.error), kErrorTitle);
        return;
    }
    const int covered = model->pasteBlock(at.isValid() ? at.row() : 0, cells);
    // The complaint is made only when a non-blank block without a heading covered no cell; an
    // empty clipboard stays silent.
    if (covered == 0 && !cells.heading && !block.trimmed().isEmpty()) {
        showError(QStringLiteral("The clipboard holds no cells to paste here."), kErrorTitle);
    }
}

// Spreadsheet keys in the input tables: Enter moves down, Tab across (wrapping to the next
// row), Delete empties the selected cells, Ctrl+V pastes a block, Ctrl+C copies one.
bool NetworkWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only key events of the two input views are handled here; everything else goes to the base
    // filter.
    auto* view = qobject_cast<QTableView*>(watched);
    const bool keyEvent =
        event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (!keyEvent || (view != nodesView_ && view != pipesView_)) {
        return ToolWindow::eventFilter(watched, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    // Ctrl+Z and Ctrl+Y (Ctrl+Shift+Z) in a table are the tables' Undo and Redo, before any
    // shortcut of the program's.
    const bool undo = key->matches(QKeySequence::Undo);
    const bool redo = key->matches(QKeySequence::Redo) ||
                      key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y);
    // Accepting the override makes Ctrl+Z and Ctrl+Y come to the view as key presses instead of
    // firing a program shortcut; they are then handled below.
    if (event->type() == QEvent::ShortcutOverride) {
        if (undo || redo) {
            event->accept();
            return true;
        }
        return ToolWindow::eventFilter(watched, event);
    }
    if (undo || redo) {
        undo ? undoCommand() : redoCommand();
        return true;
    }
    NetworkTableModel* model = modelOf(view);
    const QModelIndex at = view->currentIndex();
    if (key->matches(QKeySequence::Paste)) {
        pasteCellsCommand(program().platform().clipboardText());
        return true;
    }
    // Copies the rectangle round the selection: cells (2, 1) and (4, 3) copy rows 2 to 4 and
    // columns 1 to 3.
    if (key->matches(QKeySequence::Copy)) {
        const QModelIndexList selected = view->selectionModel()->selectedIndexes();
        if (!selected.isEmpty()) {
            int top = selected.front().row(), bottom = top;
            int left = selected.front().column(), right = left;
            for (const QModelIndex& i : selected) {
                top = std::min(top, i.row());
                bottom = std::max(bottom, i.row());
                left = std::min(left, i.column());
                right = std::max(right, i.column());
            }
            program().platform().setClipboardText(model->copyBlock(top, left, bottom, right));
        }
        return true;
    }
    // With no current cell the key goes back to the view by returning false.
    if (!at.isValid()) {
        return false;
    }
    // These are Enter and Tab outside an editor; inside one, CellDelegate sends them to editorKey.
    if ((isEnter(key) || isTab(key)) && moveAfterKey(view, key)) {
        return true;
    }
    // Delete empties every selected cell without opening an editor.
    if (key->key() == Qt::Key_Delete) {
        model->clearCells(view->selectionModel()->selectedIndexes());
        return true;
    }
    return ToolWindow::eventFilter(watched, event);
}

// Any other key returns false and goes on to the editor.
bool NetworkWindow::editorKey(QTableView* view, QWidget* editor, QKeyEvent* key) {
    if (!isEnter(key) && !isTab(key)) {
        return false;
    }
    // The cast holds because editorKey is reached only from the CellDelegate that createTableView
    // installed on this view.
    static_cast<CellDelegate*>(view->itemDelegate())->finish(editor);
    moveAfterKey(view, key);
    return true;
}

// Enter moves down the column (adding a row below the last), Tab to the next cell of the row
// and then the next row's first, Shift+Tab back; Tab leaves the table after its last cell.
bool NetworkWindow::moveAfterKey(QTableView* view, const QKeyEvent* key) {
    NetworkTableModel* model = modelOf(view);
    const QModelIndex at = view->currentIndex();
    if (!at.isValid()) {
        return false;
    }
    // Enter, with Shift too, moves down; on the last row a new row is added first.
    if (isEnter(key)) {
        if (at.row() + 1 >= model->rowCount()) {
            model->insertRows(model->rowCount(), 1);
        }
        view->setCurrentIndex(model->index(at.row() + 1, at.column()));
        return true;
    }
    // Back covers Backtab and Tab with Shift held.
    const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
    const int lastColumn = model->columnCount() - 1;
    // Tab on the last cell and Shift+Tab on the first hand the focus to the next or previous
    // control instead of wrapping.
    if (!back && at.row() == model->rowCount() - 1 && at.column() == lastColumn) {
        focusNextChild();
        return true;
    }
    if (back && at.row() == 0 && at.column() == 0) {
        focusPreviousChild();
        return true;
    }
    int row = at.row();
    int column = at.column() + (back ? -1 : 1);
    // With 5 columns, Tab on (2, 4) goes to (3, 0), and Shift+Tab on (3, 0) goes back to (2, 4).
    if (column > lastColumn) {
        column = 0;
        ++row;
    } else if (column < 0) {
        column = lastColumn;
        --row;
    }
    view->setCurrentIndex(model->index(row, column));
    return true;
}

}  // namespace floquist
